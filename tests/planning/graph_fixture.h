#pragma once
// Graphs built from hand-written cost tables for the optimiser tests.
#include <initializer_list>
#include <vector>

#include "planning/U_GRAPHES.h"

namespace tarnivo::test {

// A graph of rows.size() nodes whose A[i][j] is rows[i-1][j-1]; undirected as the tour
// ordering sets it up.
inline void LoadCosts(T_GRAPHE_MATRICIEL& g, const std::vector<std::vector<TCost>>& rows) {
  const auto n = rows.size();
  g.A.SetLength(n + 1, n + 1);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) g.ECRIRE_A(static_cast<Node>(i + 1), static_cast<Node>(j + 1), rows[i][j]);
  g.p_NX(static_cast<Node>(n));
  g.p_Simple(true);
}

inline std::vector<Node> Order(const TNodeInfo& cycle, int n) { return {cycle.begin() + 1, cycle.begin() + n + 1}; }

}  // namespace tarnivo::test
