// Shortest and longest paths of the list graph.
#include <algorithm>
#include <vector>

#include "planning/U_BASE_GRAPHES.h"
#include "planning/U_GRAPHES_liste.h"

namespace tarnivo {

namespace {

// Every label infinite and every node unreached, then s at 0 as its own predecessor. Answers
// false, leaving nothing reached, when s is no node of the graph.
bool StartLabels(Node n, Node s, TNodeCost& V, TNodeInfo& P) {
  V.fill(kInfinity);
  P.fill(0);
  if (s < 1 || s > n) return false;
  V[s] = 0;
  // Being its own predecessor sets s apart from unreached nodes, whose P stays 0, so a walk back
  // through P can tell the start from a node with no path.
  P[s] = s;
  return true;
}

}  // namespace

// Each pass lowers every label from the arcs entering its node, in place, so a label improved
// early in a pass already serves later nodes. A cheapest path without circuits has at most N-1
// arcs, so with no negative circuit within reach of s the N-th pass changes nothing. Circuits that
// s cannot reach go unreported.
void T_GRAPHE_LISTE::Bellman(const TArcCost& W, Node s, TNodeCost& V, TNodeInfo& P, bool& NegCirc) const {
  const Node n = Order();
  NegCirc = false;
  if (!StartLabels(n, s, V, P)) return;
  const TPredLists preds = BuildPredLists();
  bool bChanged = true;
  for (Node pass = 1; pass <= n && bChanged; ++pass) {
    bChanged = false;
    for (Node y = 1; y <= n; ++y)
      for (ArcNum i = preds.Head[y]; i < preds.Head[y + 1]; ++i) {
        const Node x = preds.From[i];
        // Infinity is only a marker here: adding a negative cost to it would give a smaller number
        // and make y look reached.
        if (V[x] == kInfinity) continue;
        const TCost v = V[x] + W[preds.Arc[i]];
        if (v < V[y]) {
          V[y] = v;
          P[y] = x;
          bChanged = true;
        }
      }
  }
  // Labels still falling in the N-th pass come from a circuit of negative cost.
  NegCirc = bChanged;
}

// Settles the unsettled node of smallest label by a plain scan, then relaxes its arcs. Costs must
// not be negative, since the arcs of a settled node are not looked at again. After stopping at t,
// labels of unsettled nodes are only upper bounds; a t that is no node lets the search run to the
// end.
void T_GRAPHE_LISTE::Dijkstra(const TArcCost& W, Node s, Node t, TNodeCost& V, TNodeInfo& P) const {
  const Node n = Order();
  if (!StartLabels(n, s, V, P)) return;
  std::vector<bool> settled(n + 1u, false);
  for (;;) {
    Node x = 0;
    for (Node y = 1; y <= n; ++y)
      if (!settled[y] && (x == 0 || V[y] < V[x])) x = y;
    if (x == 0 || V[x] == kInfinity) break;
    settled[x] = true;
    if (x == t) break;
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      const Node y = SUCC[k];
      const TCost v = V[x] + W[k];
      if (v < V[y]) {
        V[y] = v;
        P[y] = x;
      }
    }
  }
}

void T_GRAPHE_LISTE::DijHeap(const TArcCost& W, Node s, Node /*t*/, TNodeCost& V, TNodeInfo& P) const {
  if (!StartLabels(Order(), s, V, P)) return;
  T_Heap heap;
  heap.HeapInsert(V, s);
  while (!heap.HeapIsEmpty()) {
    Node x = 0;
    heap.HeapMin(V, x);
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      const Node y = SUCC[k];
      const TCost v = V[x] + W[k];
      if (v >= V[y]) continue;
      // The label changes before the heap is told, because MoveUp and HeapInsert place y according
      // to V.
      V[y] = v;
      P[y] = x;
      if (heap.InHeap(y))
        heap.MoveUp(V, y);
      else
        heap.HeapInsert(V, y);
    }
  }
}

void T_GRAPHE_LISTE::Bucket(const TArcCost& W, Node s, Node t, TNodeCost& V, TNodeInfo& P) const {
  // Labels waiting in the buckets lie within 1023 of the current one, so a label's bucket is
  // the label modulo 1024; a cost outside 0..1023 would break that.
  for (ArcNum k = 1; k <= M; ++k)
    if (W[k] < 0 || W[k] >= static_cast<std::int32_t>(kBuckets)) Error("Bucket: cout hors de [0,1023]");
  if (!StartLabels(Order(), s, V, P)) return;
  auto bucketOf = [](TCost v) { return static_cast<BuckNo>(v % kBuckets); };
  T_BuckSpace buckets;
  buckets.PushInto(0, s);
  std::size_t cur = 0, emptyInARow = 0;
  // A full turn of empty buckets means no node waits any more; one shorter could miss a label that
  // wrapped round.
  while (emptyInARow < kBuckets) {
    if (buckets.LIRE_First(static_cast<BuckNo>(cur)) == 0) {
      cur = (cur + 1) % kBuckets;
      ++emptyInARow;
      continue;
    }
    emptyInARow = 0;
    Node x = 0;
    buckets.PopFrom(static_cast<BuckNo>(cur), x);
    if (x == t) break;
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      const Node y = SUCC[k];
      const TCost v = V[x] + W[k];
      if (v >= V[y]) continue;
      // The old label tells which bucket holds y, so removal comes before the overwrite. With 1024
      // buckets, from a label of 1000 an arc of cost 30 lowers y from 1500 to 1030: y leaves
      // bucket 476 and enters bucket 6.
      if (V[y] != kInfinity) buckets.RemoveFrom(bucketOf(V[y]), y);
      V[y] = v;
      P[y] = x;
      buckets.PushInto(bucketOf(v), y);
    }
  }
}

void T_GRAPHE_LISTE::ESOPO(const TArcCost& W, Node s, TNodeCost& V, TNodeInfo& P) const {
  LabelCorrecting(W, s, V, P, true);
}

void T_GRAPHE_LISTE::FIFO(const TArcCost& W, Node s, TNodeCost& V, TNodeInfo& P) const {
  LabelCorrecting(W, s, V, P, false);
}

// Nodes whose label falls wait to have their arcs scanned again, until no label changes. Negative
// costs are allowed, but a negative circuit within reach of s would keep the queue from ever
// emptying.
void T_GRAPHE_LISTE::LabelCorrecting(const TArcCost& W, Node s, TNodeCost& V, TNodeInfo& P,
                                     bool bRelabelledFirst) const {
  if (!StartLabels(Order(), s, V, P)) return;
  T_PILE_FILE queue;
  queue.EnQueue(s);
  while (!queue.SetIsEmpty()) {
    Node x = 0;
    queue.DeQueue(x);
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      const Node y = SUCC[k];
      const TCost v = V[x] + W[k];
      if (v >= V[y]) continue;
      // Read before V[y] is overwritten, as afterwards a first visit looks like any other.
      const bool bFirst = V[y] == kInfinity;
      V[y] = v;
      P[y] = x;
      if (bRelabelledFirst && !bFirst)
        queue.Push(y);  // nothing happens when y waits already
      else
        queue.EnQueue(y);
    }
  }
}

void T_GRAPHE_LISTE::Floyd(const TArcCost& W, CostMatrix& V, NodeMatrix& P, bool& NegCirc) const {
  const Node n = Order();
  if (V.Rows() < n + 1u || V.Cols() < n + 1u) Error("Floyd: matrice trop petite");
  NegCirc = false;
  for (Node i = 1; i <= n; ++i) {
    for (Node j = 1; j <= n; ++j) {
      V[i][j] = kInfinity;
      P[i][j] = 0;
    }
    V[i][i] = 0;
    P[i][i] = i;
  }
  for (Node x = 1; x <= n; ++x)
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      const Node y = SUCC[k];
      if (y == x) {
        if (W[k] < 0) {
          NegCirc = true;
          return;
        }
        // A loop of cost zero or more cannot beat the 0 on the diagonal.
        continue;
      }
      if (W[k] < V[x][y]) {  // the cheapest of parallel arcs
        V[x][y] = W[k];
        P[x][y] = x;
      }
    }
  for (Node k = 1; k <= n; ++k) {
    const TCost* rowK = V[k];
    // Looks for a negative circuit through k before the round updates anything: V[l][k] = 4 and
    // V[k][l] = -5 give -1. Passing this test keeps V[k][k] at 0, so row k and column k stay fixed
    // during the round and one matrix is enough. On a return here the matrices are left half
    // computed.
    for (Node l = 1; l <= n; ++l)
      if (V[l][k] != kInfinity && rowK[l] != kInfinity && V[l][k] + rowK[l] < 0) {
        NegCirc = true;
        return;
      }
    for (Node i = 1; i <= n; ++i) {
      const TCost vik = V[i][k];
      if (vik == kInfinity || i == k) continue;
      TCost* rowI = V[i];
      Node* predI = P[i];
      const Node* predK = P[k];
      for (Node j = 1; j <= n; ++j) {
        if (rowK[j] == kInfinity) continue;
        const TCost v = vik + rowK[j];
        if (v < rowI[j]) {
          rowI[j] = v;
          // The new path ends with the stretch from k to j, so the node before j is the one on
          // that stretch, not k itself.
          predI[j] = predK[j];
        }
      }
    }
  }
}

void T_GRAPHE_LISTE::Schedule(const TArcCost& W, Node Alpha, Node Omega, TNodeCost& V, TNodeInfo& P) const {
  RequireKind(false, "Schedule: graphe simple interdit");
  const Node n = Order();
  Node NLayer = 0;
  TNodeInfo Layer{}, Sorted{};
  GetLayers(NLayer, Layer, Sorted);
  if (NLayer == 0) Error("Schedule: graphe avec circuit");
  auto aloneIn = [&](Node x, Node layer) {
    return x >= 1 && x <= n && Layer[x] == layer &&
           std::count_if(Layer.begin() + 1, Layer.begin() + n + 1, [&](Node l) { return l == layer; }) == 1;
  };
  if (!aloneIn(Alpha, 1)) Error("Schedule: Alpha doit etre seul dans le niveau 1");
  if (!aloneIn(Omega, NLayer)) Error("Schedule: Omega doit etre seul dans le dernier niveau");
  V.fill(-kInfinity);
  P.fill(0);
  V[Alpha] = 0;
  P[Alpha] = Alpha;
  // Sorted must place each node before its successors; a label is then final when its arcs are
  // scanned, and one sweep suffices. With arcs Alpha to a of 3, a to Omega of 4 and Alpha to Omega
  // of 5, Omega first gets 5, then 7 by way of a.
  for (Node i = 1; i <= n; ++i) {
    const Node x = Sorted[i];
    if (V[x] == -kInfinity) continue;
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      const Node y = SUCC[k];
      const TCost v = V[x] + W[k];
      if (v > V[y]) {
        V[y] = v;
        P[y] = x;
      }
    }
  }
}

}  // namespace tarnivo
