// Euler walks and the directed postman tour of the list graph.
#include <algorithm>
#include <tuple>
#include <vector>

#include "planning/U_GRAPHES_liste.h"

namespace tarnivo {

namespace {

// Hierholzer's method: follows unused arcs from start, and when a node has none left, it ends
// the walk read backwards; closed sub-walks met on the way are thereby spliced in. take(x)
// answers the next unused arc leaving x and marks it used (0 when none).
template <class TTake>
void WalkFrom(const T_GRAPHE_LISTE& g, Node start, TTake&& take, TSucc& Walk, ArcNum& Last) {
  std::vector<Node> stack{start};
  Last = 0;
  while (!stack.empty()) {
    const ArcNum k = take(stack.back());
    if (k != 0) {
      stack.push_back(g.SUCC[k]);
      continue;
    }
    Walk[++Last] = stack.back();
    stack.pop_back();
  }
  std::reverse(Walk.data() + 1, Walk.data() + Last + 1);
}

}  // namespace

void T_GRAPHE_LISTE::EulerChain(bool& Found, TSucc& Walk, ArcNum& Last) const {
  RequireKind(true, "EulerChain: graphe orient‚");
  const Node n = Order();
  Found = false;
  Last = 0;
  if (n == 0) return;
  Node start = 0, odd = 0;
  for (Node x = 1; x <= n; ++x)
    if (OutDegree(x) % 2 != 0 && ++odd == 1) start = x;
  if (odd > 2) return;
  if (start == 0) start = 1;

  // Each arc is paired with one of its reverse arcs, so that walking an edge uses both.
  std::vector<ArcNum> twin(M + 1u, 0);
  {
    struct TKey {
      Node lo, hi;
      bool down;  // the arc runs from hi to lo
      ArcNum k;
    };
    std::vector<TKey> keys;
    keys.reserve(M);
    for (Node x = 1; x <= n; ++x)
      for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
        const Node y = SUCC[k];
        keys.push_back({std::min(x, y), std::max(x, y), x > y, k});
      }
    std::sort(keys.begin(), keys.end(), [](const TKey& a, const TKey& b) {
      return std::tie(a.lo, a.hi, a.down, a.k) < std::tie(b.lo, b.hi, b.down, b.k);
    });
    for (std::size_t i = 0; i < keys.size();) {
      std::size_t j = i;
      while (j < keys.size() && keys[j].lo == keys[i].lo && keys[j].hi == keys[i].hi) ++j;
      std::size_t up = i, down = i;
      while (down < j && !keys[down].down) ++down;
      for (std::size_t d = down; up < down && d < j; ++up, ++d) {
        twin[keys[up].k] = keys[d].k;
        twin[keys[d].k] = keys[up].k;
      }
      i = j;
    }
  }
  std::vector<bool> used(M + 1u, false);
  std::vector<ArcNum> cur(HEAD.begin(), HEAD.begin() + n + 2);
  WalkFrom(
      *this, start,
      [&](Node x) -> ArcNum {
        while (cur[x] < HEAD[x + 1] && used[cur[x]]) ++cur[x];
        if (cur[x] == HEAD[x + 1]) return 0;
        const ArcNum k = cur[x]++;
        used[k] = true;
        if (twin[k] != 0) used[twin[k]] = true;
        return k;
      },
      Walk, Last);
  Found = Last == M / 2 + 1;
}

void T_GRAPHE_LISTE::EulerPath(bool& Found, TSucc& Walk, ArcNum& Last) const {
  RequireKind(false, "EulerPath: graphe simple");
  const Node n = Order();
  Found = false;
  Last = 0;
  if (n == 0) return;
  std::vector<ArcNum> in(n + 1u, 0);
  for (ArcNum k = 1; k <= M; ++k) ++in[SUCC[k]];
  Node start = 0, end = 0;
  for (Node x = 1; x <= n; ++x) {
    const std::int64_t diff = std::int64_t{OutDegree(x)} - in[x];
    if (diff == 0) continue;
    if (diff == 1 && start == 0)
      start = x;
    else if (diff == -1 && end == 0)
      end = x;
    else
      return;
  }
  if (start == 0) start = 1;
  std::vector<ArcNum> cur(HEAD.begin(), HEAD.begin() + n + 2);
  WalkFrom(
      *this, start, [&](Node x) -> ArcNum { return cur[x] < HEAD[x + 1] ? cur[x]++ : 0; }, Walk, Last);
  Found = Last == M + 1;
}

void T_GRAPHE_LISTE::Postman(const TArcCost& W, TSucc& Walk, ArcNum& Last, TCost& K) const {
  RequireKind(false, "Postman: graphe simple");
  const Node n = Order();
  Node NSCC = 0;
  TNodeInfo SCC{};
  AllSCC(NSCC, SCC);
  if (NSCC > 1) Error("Postman: graphe non fortement connexe");
  K = 0;
  for (ArcNum k = 1; k <= M; ++k) K += W[k];
  std::vector<std::int64_t> excess(n + 1u, 0);  // entering minus leaving arcs
  for (Node x = 1; x <= n; ++x) {
    excess[x] -= OutDegree(x);
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) ++excess[SUCC[k]];
  }
  bool bFound = false;
  if (std::all_of(excess.begin() + 1, excess.end(), [](std::int64_t e) { return e == 0; })) {
    EulerPath(bFound, Walk, Last);
    return;
  }

  // The transport network: every arc with no capacity limit at its cost, a source N+1 feeding
  // each node with more entering arcs by the difference, each node with more leaving arcs
  // draining to the sink N+2.
  if (n + 2 > kMaxGraphOrder) Error("Postman: trop de sommets");
  constexpr ArcNum kMaxNetworkArcs = 1001000;
  const Node source = static_cast<Node>(n + 1), sink = static_cast<Node>(n + 2);
  T_GRAPHE_LISTE net;
  net.NX = sink;
  TArcCost capacity, cost, flow;
  std::vector<ArcNum> original(1, 0);  // network arc -> arc of this graph (0: source, sink)
  original.reserve(M + n + 1u);
  ArcNum m = 0;
  auto add = [&](Node y, std::int32_t c, std::int32_t w, ArcNum k) {
    if (m == kMaxNetworkArcs) Error("DirectedCPP: trop d'arcs");
    ++m;
    net.SUCC[m] = y;
    capacity[m] = c;
    cost[m] = w;
    original.push_back(k);
  };
  TCost required = 0;
  for (Node x = 1; x <= n; ++x) {
    net.HEAD[x] = m + 1;
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) add(SUCC[k], 2147483647, W[k], k);
    if (excess[x] < 0) add(sink, static_cast<std::int32_t>(-excess[x]), 0, 0);
  }
  net.HEAD[source] = m + 1;
  for (Node x = 1; x <= n; ++x)
    if (excess[x] > 0) {
      add(x, static_cast<std::int32_t>(excess[x]), 0, 0);
      required += excess[x];
    }
  net.HEAD[sink] = net.HEAD[sink + 1] = m + 1;
  net.M = m;
  TCost F = 0, extra = 0;
  net.Busacker(capacity, cost, source, sink, required, F, extra, flow);
  K += extra;

  // The Euler multigraph: every arc once, plus one copy per unit of flow it carries.
  T_GRAPHE_LISTE euler;
  euler.NX = static_cast<Node>(n);
  ArcNum e = 0;
  for (Node x = 1; x <= n; ++x) {
    euler.HEAD[x] = e + 1;
    for (ArcNum a = net.HEAD[x]; a < net.HEAD[x + 1]; ++a) {
      if (original[a] == 0) continue;
      for (std::int64_t copies = 1 + std::int64_t{flow[a]}; copies > 0; --copies) {
        if (e == kMaxNetworkArcs) Error("Postman: trop d'arcs");
        euler.SUCC[++e] = net.SUCC[a];
      }
    }
  }
  euler.HEAD[n + 1] = e + 1;
  euler.M = e;
  euler.EulerPath(bFound, Walk, Last);
}

}  // namespace tarnivo
