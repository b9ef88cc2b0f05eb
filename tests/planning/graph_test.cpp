#include <gtest/gtest.h>

#include "graph_fixture.h"
#include "planning/U_GRAPHES.h"

namespace tarnivo {
namespace {

using test::LoadCosts;
using test::Order;

TEST(GraphError, CarriesTheUnitPrefix) {
  try {
    T_GRAPHE::Error("Tabu: graphe oriente");
    FAIL();
  } catch (const E_EXCEPTION_U_GRAPHES& e) {
    EXPECT_STREQ(e.what(), "Unite: U_GRAPHES, Message : Tabu: graphe oriente");
  }
}

TEST(NearestNeib, ThreeNodesCloseBackToTheStart) {
  T_GRAPHE_MATRICIEL g;
  LoadCosts(g, {{0, 7, 1}, {5, 0, 2}, {1, 3, 0}});
  TNodeInfo cycle{};
  TCost c = -1;
  g.NearestNeib(cycle, c);
  EXPECT_EQ(Order(cycle, 3), (std::vector<Node>{1, 2, 3}));
  EXPECT_EQ(c, 7 + 5);  // A[1][2] + A[2][1]: the closing leg runs to node 1, not to node NX
}

TEST(NearestNeib, EqualCostsTakeTheLowerNode) {
  T_GRAPHE_MATRICIEL g;
  // From node 1, nodes 3 and 4 both cost 2; from 3, node 2 costs 4 and node 4 costs 4 too.
  LoadCosts(g, {{0, 9, 2, 2, 0},  //
                {9, 0, 4, 1, 0},
                {2, 4, 0, 4, 0},
                {2, 1, 4, 0, 0},
                {0, 0, 0, 0, 0}});
  TNodeInfo cycle{};
  TCost c = 0;
  g.NearestNeib(cycle, c);
  EXPECT_EQ(Order(cycle, 5), (std::vector<Node>{1, 3, 2, 4, 5}));
  EXPECT_EQ(c, 2 + 4 + 1 + 2);  // legs 1-3, 3-2, 2-4, then 4 back to 1
}

TEST(NearestNeib, NodesAreNeverTheEndDepotBeforeTheEnd) {
  T_GRAPHE_MATRICIEL g;
  // Node 4 (the end depot) is the cheapest from everywhere but stays last.
  LoadCosts(g, {{0, 5, 6, 0}, {5, 0, 1, 0}, {6, 1, 0, 0}, {0, 0, 0, 0}});
  TNodeInfo cycle{};
  TCost c = 0;
  g.NearestNeib(cycle, c);
  EXPECT_EQ(Order(cycle, 4), (std::vector<Node>{1, 2, 3, 4}));
  EXPECT_EQ(c, 5 + 1 + 6);
}

TEST(NearestNeib, RefusesAMatrixSmallerThanTheGraph) {
  T_GRAPHE_MATRICIEL g;
  LoadCosts(g, {{0, 1}, {1, 0}});
  g.p_NX(3);
  TNodeInfo cycle{};
  TCost c = 0;
  EXPECT_THROW(g.NearestNeib(cycle, c), E_EXCEPTION_U_GRAPHES);
}

TEST(CountLoops, CountsDiagonalCellsOtherThanNoArc) {
  T_GRAPHE_MATRICIEL g;
  LoadCosts(g, {{0, 1, 1}, {1, 4, 1}, {1, 1, -1}});
  g.p_NoArc(-1);
  EXPECT_EQ(g.CountLoops(), 2);  // A[1][1] = 0 and A[2][2] = 4 are arcs; A[3][3] is NoArc
  g.p_NY(2);
  EXPECT_EQ(g.CountLoops(), 0);  // bipartite graphs have no loops
}

}  // namespace
}  // namespace tarnivo
