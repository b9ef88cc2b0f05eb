// Search and connectivity of the list graph.
#include <algorithm>
#include <vector>

#include "planning/U_GRAPHES_liste.h"

namespace tarnivo {

// Labels components by breadth-first search from the lowest unlabelled node, so component numbers
// rise with their smallest node. An isolated node gets a number of its own. Edges must appear in
// the lists of both ends, otherwise the labels would depend on where a search starts.
void T_GRAPHE_LISTE::AllCC(Node& NCC, TNodeInfo& CC) const {
  RequireKind(true, "AllCC: graphe non simple");
  const Node n = Order();
  CC.fill(0);
  NCC = 0;
  std::vector<Node> queue(n + 1u);
  for (Node s = 1; s <= n; ++s) {
    if (CC[s] != 0) continue;
    // A node is labelled when it is queued, not when it leaves the queue. That keeps it from being
    // queued twice, so n + 1 slots are enough.
    CC[s] = ++NCC;
    std::size_t head = 0, tail = 0;
    queue[tail++] = s;
    while (head < tail) {
      const Node x = queue[head++];
      for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k)
        if (CC[SUCC[k]] == 0) {
          CC[SUCC[k]] = NCC;
          queue[tail++] = SUCC[k];
        }
    }
  }
}

// Tarjan's algorithm with explicit stacks in place of recursion: path is the call chain, component
// holds nodes not yet assigned to a component. A component is numbered when it is complete, after
// those it can reach: with the single arc 1->2, SCC[2] = 1 and SCC[1] = 2.
void T_GRAPHE_LISTE::AllSCC(Node& NSCC, TNodeInfo& SCC) const {
  const Node n = Order();
  SCC.fill(0);
  NSCC = 0;
  std::vector<Node> num(n + 1u, 0), low(n + 1u, 0);
  std::vector<bool> onStack(n + 1u, false);
  // Next arc to try for a node, so a scan resumes where it stopped when the search comes back to
  // it.
  std::vector<ArcNum> cur(HEAD.begin(), HEAD.begin() + n + 2);
  std::vector<Node> path, component;
  path.reserve(n);
  component.reserve(n);
  Node counter = 0;
  auto reach = [&](Node x) {
    num[x] = low[x] = ++counter;
    component.push_back(x);
    onStack[x] = true;
    path.push_back(x);
  };
  for (Node r = 1; r <= n; ++r) {
    if (num[r] != 0) continue;
    reach(r);
    while (!path.empty()) {
      const Node x = path.back();
      if (cur[x] < HEAD[x + 1]) {
        const Node y = SUCC[cur[x]++];
        if (num[y] == 0)
          reach(y);
        else if (onStack[y])
          low[x] = std::min(low[x], num[y]);
        continue;
      }
      path.pop_back();
      // No arc from the subtree of x leads to an older open node, so x and what lies above it in
      // component form one component.
      if (low[x] == num[x]) {
        ++NSCC;
        Node z = 0;
        do {
          z = component.back();
          component.pop_back();
          onStack[z] = false;
          SCC[z] = NSCC;
        } while (z != x);
      }
      if (!path.empty()) low[path.back()] = std::min(low[path.back()], low[x]);
    }
  }
}

// BFN is the order of discovery, not the distance from s. Father[s] = s marks the root, which
// GetPath tests, and 0 marks an unreached node. An s outside 1..n leaves both arrays zero.
void T_GRAPHE_LISTE::BFS(Node s, TNodeInfo& BFN, TNodeInfo& Father) const {
  BFN.fill(0);
  Father.fill(0);
  const Node n = Order();
  if (s < 1 || s > n) return;
  std::vector<Node> queue(n + 1u);
  std::size_t head = 0, tail = 0;
  Node counter = 1;
  BFN[s] = 1;
  Father[s] = s;
  queue[tail++] = s;
  while (head < tail) {
    const Node x = queue[head++];
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      const Node y = SUCC[k];
      if (BFN[y] != 0) continue;
      BFN[y] = ++counter;
      Father[y] = x;
      queue[tail++] = y;
    }
  }
}

// Numbers nodes in preorder. A node stays on the stack until its arcs are used up, so a child's
// subtree is finished before the next arc of its parent is tried.
void T_GRAPHE_LISTE::DFS(Node s, TNodeInfo& DFN, TNodeInfo& Father) const {
  DFN.fill(0);
  Father.fill(0);
  const Node n = Order();
  if (s < 1 || s > n) return;
  std::vector<ArcNum> cur(HEAD.begin(), HEAD.begin() + n + 2);
  std::vector<Node> stack;
  stack.reserve(n);
  Node counter = 1;
  DFN[s] = 1;
  Father[s] = s;
  stack.push_back(s);
  while (!stack.empty()) {
    const Node x = stack.back();
    if (cur[x] == HEAD[x + 1]) {
      stack.pop_back();
      continue;
    }
    const Node y = SUCC[cur[x]++];
    if (DFN[y] != 0) continue;
    DFN[y] = ++counter;
    Father[y] = x;
    stack.push_back(y);
  }
}

void T_GRAPHE_LISTE::Bipartite(bool& Bip, TNodeInfo& Color) const {
  RequireKind(true, "Bipartite: graphe non simple");
  const Node n = Order();
  Color.fill(0);
  Bip = true;
  std::vector<Node> queue(n + 1u);
  for (Node s = 1; s <= n; ++s) {
    if (Color[s] != 0) continue;
    Color[s] = 1;
    std::size_t head = 0, tail = 0;
    queue[tail++] = s;
    while (head < tail) {
      const Node x = queue[head++];
      for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
        const Node y = SUCC[k];
        if (Color[y] == 0) {
          // Swaps colours 1 and 2. On an edge with equal ends the method returns at once and Color
          // stays partly filled.
          Color[y] = static_cast<Node>(3 - Color[x]);
          queue[tail++] = y;
        } else if (Color[y] == Color[x]) {
          Bip = false;
          return;
        }
      }
    }
  }
}

void T_GRAPHE_LISTE::BuildPreds(T_GRAPHE_LISTE& H, PTInverse Inv) const {
  RequireKind(false, "BuildPreds: graphe simple");
  const TPredLists preds = BuildPredLists();
  const Node n = Order();
  const ArcNum m = M;
  H.NX = NX;
  H.NY = NY;
  H.Simple = Simple;
  H.M = m;
  for (Node y = 1; y <= n + 1; ++y) H.HEAD[y] = preds.Head[y];
  for (ArcNum h = 1; h <= m; ++h) {
    H.SUCC[h] = preds.From[h];
    // Inv may be null, and then the arc correspondence is not stored.
    if (Inv) (*Inv)[h] = preds.Arc[h];
  }
}

void T_GRAPHE_LISTE::GetCircuit(TNodeInfo& Circuit, Node& Size) const {
  RequireKind(false, "GetCircuit: graphe non orient‚");
  const Node n = Order();
  Size = 0;
  enum : std::uint8_t { kNew, kOnPath, kDone };
  std::vector<std::uint8_t> state(n + 1u, kNew);
  std::vector<Node> where(n + 1u, 0);  // position on the path
  std::vector<ArcNum> cur(HEAD.begin(), HEAD.begin() + n + 2);
  std::vector<Node> path;
  path.reserve(n);
  for (Node r = 1; r <= NX; ++r) {
    if (state[r] != kNew) continue;
    state[r] = kOnPath;
    path.assign(1, r);
    while (!path.empty()) {
      const Node x = path.back();
      if (cur[x] == HEAD[x + 1]) {
        state[x] = kDone;
        path.pop_back();
        continue;
      }
      const Node y = SUCC[cur[x]++];
      if (state[y] == kOnPath) {
        // An arc back to a node on the path closes the circuit. With path 4, 7, 2 and arc 2->7,
        // where[7] is 1, so Circuit gets 7, 2 and Size is 2. A loop gives Size 1; without a
        // circuit Size stays 0.
        for (std::size_t i = where[y]; i < path.size(); ++i) Circuit[++Size] = path[i];
        return;
      }
      if (state[y] == kNew) {
        state[y] = kOnPath;
        where[y] = static_cast<Node>(path.size());
        path.push_back(y);
      }
    }
  }
}

void T_GRAPHE_LISTE::GetLayers(Node& NLayer, TNodeInfo& Layer, TNodeInfo& Sorted) const {
  RequireKind(false, "GetLayers: graphe simple");
  const Node n = Order();
  std::vector<ArcNum> preds(n + 1u, 0);
  for (ArcNum k = 1; k <= M; ++k) ++preds[SUCC[k]];
  Layer.fill(0);
  Sorted.fill(0);
  NLayer = 0;
  Node count = 0;
  for (Node x = 1; x <= NX; ++x)
    if (preds[x] == 0) {
      Layer[x] = 1;
      Sorted[++count] = x;
    }
  // Sorted is both the result and the queue. A node enters once its last predecessor is handled,
  // which has the highest layer among them: arcs 1->2, 2->3 and 1->3 put node 3 in layer 3.
  for (Node i = 1; i <= count; ++i) {
    const Node x = Sorted[i];
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      const Node y = SUCC[k];
      if (--preds[y] == 0) {
        Layer[y] = static_cast<Node>(Layer[x] + 1);
        Sorted[++count] = y;
      }
    }
  }
  // Nodes on or behind a circuit never reach a zero count, so count stays below n and NLayer
  // remains 0.
  if (count == n && n > 0) NLayer = Layer[Sorted[n]];
}

}  // namespace tarnivo
