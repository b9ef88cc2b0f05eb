// Spanning trees and arborescences of the list graph.
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "planning/U_GRAPHES_liste.h"

namespace tarnivo {

namespace {

struct TEdge {
  TCost cost;
  Node x, y;
};

// A binary heap of edges by cost with the node heap's rules: strict comparisons, the left child
// on equal costs, so equal edges never swap.
class TEdgeHeap {
public:
  explicit TEdgeHeap(std::size_t capacity) {
    body_.reserve(capacity + 1);
    body_.push_back({});
  }
  bool Empty() const { return body_.size() == 1; }
  void Insert(const TEdge& e) {
    std::size_t a = body_.size();
    body_.push_back(e);
    while (a > 1 && e.cost < body_[a / 2].cost) {
      body_[a] = body_[a / 2];
      a /= 2;
    }
    body_[a] = e;
  }
  TEdge Min() {
    const TEdge top = body_[1];
    const TEdge last = body_.back();
    body_.pop_back();
    const std::size_t num = body_.size() - 1;
    if (num == 0) return top;
    std::size_t a = 1;
    for (;;) {
      std::size_t i = 2 * a;
      if (i > num) break;
      if (i < num && body_[i + 1].cost < body_[i].cost) ++i;
      if (!(body_[i].cost < last.cost)) break;
      body_[a] = body_[i];
      a = i;
    }
    body_[a] = last;
    return top;
  }

private:
  std::vector<TEdge> body_;  // positions 1..
};

void ClearTree(TCost& Weight, Node& NEdge, TNodeInfo& Node1, TNodeInfo& Node2) {
  Weight = 0;
  NEdge = 0;
  Node1.fill(0);
  Node2.fill(0);
}

}  // namespace

void T_GRAPHE_LISTE::KRUSKAL(const TArcCost& W, TCost& Weight, Node& NEdge, TNodeInfo& Node1, TNodeInfo& Node2) const {
  RequireKind(true, "Kruskal: graphe non simple");
  const Node n = Order();
  ClearTree(Weight, NEdge, Node1, Node2);
  TEdgeHeap heap(M / 2);
  for (Node x = 1; x <= n; ++x)
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k)
      if (x < SUCC[k]) heap.Insert({W[k], x, SUCC[k]});
  // Union by size; a graph without edges ends here with no tree edge and weight 0.
  std::vector<Node> root(n + 1u);
  std::iota(root.begin(), root.end(), Node{0});
  std::vector<Node> size(n + 1u, 1);
  auto find = [&](Node x) {
    while (root[x] != x) x = root[x];
    return x;
  };
  while (NEdge + 1 < n && !heap.Empty()) {
    const TEdge e = heap.Min();
    Node a = find(e.x), b = find(e.y);
    if (a == b) continue;
    if (size[a] < size[b]) std::swap(a, b);
    root[b] = a;
    size[a] = static_cast<Node>(size[a] + size[b]);
    ++NEdge;
    Node1[NEdge] = e.x;
    Node2[NEdge] = e.y;
    Weight += e.cost;
  }
}

void T_GRAPHE_LISTE::PRIM(const TArcCost& W, TCost& Weight, Node& NEdge, TNodeInfo& Node1, TNodeInfo& Node2) const {
  RequireKind(true, "Prim: graphe non simple");
  const Node n = Order();
  ClearTree(Weight, NEdge, Node1, Node2);
  if (n == 0) return;
  std::vector<TCost> key(n + 1u, 0);
  std::vector<Node> near(n + 1u, 0);  // the tree node of the cheapest edge, 0 when none yet
  std::vector<bool> inTree(n + 1u, false);
  auto join = [&](Node x) {
    inTree[x] = true;
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      const Node y = SUCC[k];
      if (!inTree[y] && (near[y] == 0 || W[k] < key[y])) {
        key[y] = W[k];
        near[y] = x;
      }
    }
  };
  join(1);
  for (;;) {
    Node x = 0;
    for (Node y = 1; y <= n; ++y)
      if (!inTree[y] && near[y] != 0 && (x == 0 || key[y] < key[x])) x = y;
    if (x == 0) break;
    ++NEdge;
    Node1[NEdge] = x;
    Node2[NEdge] = near[x];
    Weight += key[x];
    join(x);
  }
}

void T_GRAPHE_LISTE::EDMONDS(const TArcCost& W, Node s, TCost& Weight, TNodeInfo& Pred) const {
  const Node n = Order();
  Weight = 0;
  Pred.fill(0);
  if (s < 1 || s > n) return;
  // Only the nodes s reaches take part: each of them has an entering arc, so every circuit of
  // chosen arcs has an arc entering it from outside.
  TNodeInfo seen{}, father{};
  BFS(s, seen, father);
  const int maxPseudo = std::min(2 * n - 2, int{kMaxGraphOrder});
  const int slots = std::max<int>(n, maxPseudo) + 1;
  std::vector<int> top(slots), parent(slots, 0);  // top: union-find towards the outermost node
  std::iota(top.begin(), top.end(), 0);
  std::vector<ArcNum> in(slots, 0);  // the chosen entering arc
  auto find = [&](int v) {
    int r = v;
    while (top[r] != r) r = top[r];
    while (top[v] != r) v = std::exchange(top[v], r);
    return r;
  };
  std::vector<Node> tail(M + 1u, 0);
  std::vector<TCost> cost(M + 1u, 0);  // a copy, lowered as circuits contract
  for (Node x = 1; x <= n; ++x)
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      tail[k] = x;
      cost[k] = W[k];
    }
  std::vector<int> alive;
  for (Node x = 1; x <= n; ++x)
    if (seen[x] != 0) alive.push_back(x);

  int next = n + 1;
  std::vector<int> walk(slots, 0), inCircuit(slots, 0), still;
  std::vector<std::vector<int>> circuits;
  still.reserve(alive.size());
  for (;;) {
    for (int v : alive) in[v] = 0;
    for (ArcNum k = 1; k <= M; ++k) {
      const Node y = SUCC[k];
      if (seen[tail[k]] == 0 || seen[y] == 0) continue;
      const int u = find(tail[k]), v = find(y);
      if (u == v || v == s) continue;
      if (in[v] == 0 || cost[k] < cost[in[v]]) in[v] = static_cast<ArcNum>(k);
    }
    // Circuits of chosen arcs: walk back from each node until s, a node of an earlier walk, or
    // a node of this walk (a circuit).
    std::fill(walk.begin(), walk.end(), 0);
    circuits.clear();
    for (int v : alive) {
      int w = v;
      while (w != s && walk[w] == 0) {
        walk[w] = v;
        w = find(tail[in[w]]);
      }
      if (w == s || walk[w] != v) continue;
      std::vector<int>& c = circuits.emplace_back();
      int z = w;
      do {
        c.push_back(z);
        z = find(tail[in[z]]);
      } while (z != w);
    }
    if (circuits.empty()) break;

    for (const auto& c : circuits) {
      if (next > maxPseudo) Error("Edmonds: place insuffisante pour pseudo-noeuds");
      const int p = next++;
      for (int v : c) inCircuit[v] = p;
      for (ArcNum k = 1; k <= M; ++k) {
        if (seen[tail[k]] == 0 || seen[SUCC[k]] == 0) continue;
        const int v = find(SUCC[k]);
        if (inCircuit[v] == p && inCircuit[find(tail[k])] != p) cost[k] -= cost[in[v]];
      }
      for (int v : c) {
        parent[v] = p;
        top[v] = p;
      }
    }
    still.clear();
    for (int v : alive)
      if (top[v] == v) still.push_back(v);
    for (int p = next - static_cast<int>(circuits.size()); p < next; ++p) still.push_back(p);
    alive.swap(still);
  }

  // Expand, outermost first: the arc chosen for a pseudo-node enters the member holding its
  // head, which drops its arc of the circuit; the other members keep theirs.
  for (int p = next - 1; p > n; --p) {
    if (in[p] == 0) continue;
    int c = SUCC[in[p]];
    while (parent[c] != p) c = parent[c];
    in[c] = in[p];
  }
  Pred[s] = s;
  for (Node x = 1; x <= n; ++x) {
    if (x == s || in[x] == 0) continue;
    Pred[x] = tail[in[x]];
    Weight += W[in[x]];
  }
}

}  // namespace tarnivo
