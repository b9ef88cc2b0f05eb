/*
 * Checks the nearest-neighbour tour, the loop count and the filling of a cost matrix from
 * positioned nodes, the steps that tour ordering builds on. The first tests use small tables
 * loaded by LoadCosts. The later ones run InitialiserGraphe on four nodes whose first and last are
 * the same depot, and compare the cells with distances or driving times computed separately. They
 * use the distance fixture because a route lookup reads and stores settings in the database.
 */
#include <gtest/gtest.h>

#include "Commun/connection_strings.h"
#include "Commun/u_geoalgo.h"
#include "disttime_fixture.h"
#include "fakes/ui_fake.h"
#include "graph_fixture.h"
#include "planning/U_GRAPHES.h"
#include "planning/u_planif_basis_disttime.h"
#include "planning/u_planif_basis_progress.h"
#include "platform/sysutils.h"

namespace tarnivo {
namespace {

using test::LoadCosts;
using test::Order;

TEST(GraphError, CarriesTheUnitPrefix) {
  try {
    T_GRAPHE::Error("Tabu: graphe oriente");
    // Reached only if Error returns instead of throwing.
    FAIL();
  } catch (const E_EXCEPTION_U_GRAPHES& e) {
    EXPECT_STREQ(e.what(), "Unite: U_GRAPHES, Message : Tabu: graphe oriente");
  }
}

TEST(NearestNeib, ThreeNodesCloseBackToTheStart) {
  T_GRAPHE_MATRICIEL g;
  // The costs differ by direction, so a leg read the wrong way round shows: the closing leg 2 to 1
  // costs 5, not 7. Node 3 is the end depot and comes last although it is the cheapest from node
  // 1.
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
  // The matrix was sized 3 x 3 for two nodes counted from 1; three nodes would need 4 x 4.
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
  // With NY set, cell i,i joins node i to node NX+i, two different nodes, so the same diagonal no
  // longer means loops.
  g.p_NY(2);
  EXPECT_EQ(g.CountLoops(), 0);  // bipartite graphs have no loops
}

}  // namespace
}  // namespace tarnivo

namespace tarnivo {
namespace {

// Stores degrees as whole hundred-thousandths. Truncation can drop a unit, so Flat works from the
// stored integers and not from the degrees given here.
TXNode At(const char* name, const char* group, double lat, double lon) {
  TXNode n;
  n.Noeud = name;
  n.Groupe = group;
  n.X = static_cast<int>(Trunc(lon * 100000));
  n.Y = static_cast<int>(Trunc(lat * 100000));
  return n;
}

// Depot, two steps, the depot again: the tour ordering's shape.
Tabnoeuds FourNodes(const char* group3 = "3") {
  // Slot 0 is a filler, as nodes count from 1. Passing "2" for group3 puts nodes 2 and 3 in one
  // group though they lie apart.
  return {TXNode{}, At("DEPOT", "1", 45.0, 4.0), At("11", "2", 45.1, 4.0), At("12", group3, 45.0, 4.2),
          At("DEPOT", "4", 45.0, 4.0)};
}

TCost Flat(const TXNode& a, const TXNode& b) {
  return Round(GetFlatDistance(a.Y / 1e5, a.X / 1e5, b.Y / 1e5, b.X / 1e5));
}

class InitialiserGrapheTest : public test::DistTimeTest {};

TEST_F(InitialiserGrapheTest, StraightLineMetresWithoutReadingSettings) {
  const Tabnoeuds t = FourNodes();
  T_GRAPHE_MATRICIEL g;
  // The caller sizes A before the call, nodes plus one each way; InitialiserGraphe refuses a
  // matrix that is too small.
  g.A.SetLength(5, 5);
  g.InitialiserGraphe(t, 4, true, 0);
  EXPECT_EQ(g.p_NX(), 4);
  EXPECT_TRUE(g.p_Simple());
  for (Node i = 1; i <= 4; ++i)
    for (Node j = 1; j <= 4; ++j) {
      const TCost expected = (i == j || (i == 1 && j == 4) || (i == 4 && j == 1)) ? 0 : Flat(t[i], t[j]);
      EXPECT_EQ(g.LIRE_A(i, j), expected) << i << "," << j;
    }
  // The two steps are more than 10 km apart, so a matrix in kilometres would fail here.
  EXPECT_GT(g.LIRE_A(2, 3), 10000);
  EXPECT_EQ(test::CountRows(MainConnectionString, "SELECT COUNT(*) FROM TBCONFIG"), 0);
}

TEST_F(InitialiserGrapheTest, NodesOfOneGroupCostNothing) {
  T_GRAPHE_MATRICIEL g;
  g.A.SetLength(5, 5);
  g.InitialiserGraphe(FourNodes("2"), 4, false, 0);
  EXPECT_EQ(g.LIRE_A(2, 3), 0);
  EXPECT_EQ(g.LIRE_A(3, 2), 0);
  EXPECT_GT(g.LIRE_A(1, 3), 0);
}

TEST_F(InitialiserGrapheTest, DrivingSecondsWhenARouteIsAsked) {
  const Tabnoeuds t = FourNodes();
  T_GRAPHE_MATRICIEL g;
  g.A.SetLength(5, 5);
  g.InitialiserGraphe(t, 4, false, 1);
  double km = 0, days = 0;
  GetDistTime("", true, km, t[2].Y / 1e5, t[2].X / 1e5, t[3].Y / 1e5, t[3].X / 1e5, 1, days, false, false);
  // The lookup gives its duration in days, and 86400 turns that into the seconds the matrix holds.
  EXPECT_EQ(g.LIRE_A(2, 3), Round(days * 86400));
  EXPECT_EQ(g.LIRE_A(1, 4), 0);
  EXPECT_EQ(test::CountRows(MainConnectionString, "SELECT COUNT(*) FROM TBCONFIG WHERE CFGKEY LIKE 'AVERAGE_SPEED%'"),
            6);  // the straight line read (and stored) its speed settings
}

TEST_F(InitialiserGrapheTest, ReportsEveryCellInPhaseThree) {
  // Clears earlier progress before the sink starts listening. The sink is not passed to the call,
  // so it has to exist before InitialiserGraphe runs.
  ResetOptimProgress();
  test::TRecordingOptimProgressSink sink;
  T_GRAPHE_MATRICIEL g;
  g.A.SetLength(5, 5);
  g.InitialiserGraphe(FourNodes(), 4, false, 0);
  std::vector<int> percents;
  for (const auto& [phase, percent] : sink.received) {
    EXPECT_EQ(phase, 3);
    percents.push_back(percent);
  }
  // Cells done x 100 / 16, rounded half to even (12.5 -> 12, 37.5 -> 38).
  EXPECT_EQ(percents, (std::vector<int>{0, 6, 12, 19, 25, 31, 38, 44, 50, 56, 62, 69, 75, 81, 88, 94, 100, 100}));
}

TEST_F(InitialiserGrapheTest, RefusesMoreNodesThanTheToursHold) {
  T_GRAPHE_MATRICIEL g;
  const Tabnoeuds t(1003);
  // The matrix is large enough for 1002 nodes, so this refusal comes from the node limit and not
  // from the matrix size.
  g.A.SetLength(1003, 1003);
  EXPECT_THROW(g.InitialiserGraphe(t, 1002, false, 0), E_EXCEPTION_U_GRAPHES);
  g.A.SetLength(3, 3);
  EXPECT_THROW(g.InitialiserGraphe(t, 4, false, 0), E_EXCEPTION_U_GRAPHES);  // the matrix is too small
}

}  // namespace
}  // namespace tarnivo
