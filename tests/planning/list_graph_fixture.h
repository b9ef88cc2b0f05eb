#pragma once
// Small list graphs built from hand-written arc lists for the graph library tests.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "planning/U_GRAPHES_liste.h"

namespace tarnivo::test {

struct TArc {
  Node x, y;
  std::int32_t c = 0;
};

// Loads n nodes and the arcs into g, the costs into g's own array. Arcs keep their order within
// each start node. With bSimple each edge is given once and stored both ways.
inline void LoadArcs(T_GRAPHE_LISTE& g, Node n, std::vector<TArc> arcs, bool bSimple = false) {
  if (bSimple) {
    const std::size_t given = arcs.size();
    for (std::size_t i = 0; i < given; ++i) arcs.push_back({arcs[i].y, arcs[i].x, arcs[i].c});
  }
  std::stable_sort(arcs.begin(), arcs.end(), [](const TArc& a, const TArc& b) { return a.x < b.x; });
  g.NX = n;
  g.NY = 0;
  g.Simple = bSimple;
  g.M = static_cast<ArcNum>(arcs.size());
  ArcNum k = 0;
  for (Node x = 1; x <= n + 1; ++x) {
    g.HEAD[x] = k + 1;
    while (k < arcs.size() && arcs[k].x == x) {
      ++k;
      g.SUCC[k] = arcs[k - 1].y;
      (*g.W)[k] = arcs[k - 1].c;
    }
  }
}

// The arcs of g as (x, y, cost) from the given cost array, sorted, so graphs can be compared
// whatever their arc numbering.
inline std::vector<std::tuple<int, int, int>> ArcSet(const T_GRAPHE_LISTE& g, const TArcCost& w) {
  std::vector<std::tuple<int, int, int>> r;
  for (Node x = 1; x <= g.NX + g.NY; ++x)
    for (ArcNum k = g.HEAD[x]; k < g.HEAD[x + 1]; ++k) r.emplace_back(x, g.SUCC[k], w[k]);
  std::sort(r.begin(), r.end());
  return r;
}

template <class F>
std::string GraphError(F&& f) {
  try {
    f();
  } catch (const E_EXCEPTION_U_GRAPHES& e) {
    return std::string(e.what()).substr(std::char_traits<char>::length(kGraphErrorPrefix));
  }
  return "(nothing raised)";
}

template <class N>
std::vector<int> Slice(const N& a, int from, int to) {
  std::vector<int> r;
  for (int i = from; i <= to; ++i) r.push_back(static_cast<int>(a[i]));
  return r;
}

}  // namespace tarnivo::test
