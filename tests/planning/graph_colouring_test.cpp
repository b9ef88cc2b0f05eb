/*
 * Tests the colouring methods of T_GRAPHE_LISTE against small graphs with known answers, against
 * an exact search and against upper bounds on the number of colours. A graph is loaded from arcs
 * or drawn from a seed, a method fills a colour for each node and the number of colours used, and
 * Check then raises an error if the two do not form a valid colouring. Nodes and colours count
 * from 1, so colour 0 means not coloured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "list_graph_fixture.h"
#include "planning/U_GRAPHES_liste.h"

namespace tarnivo {
namespace {

using test::GraphError;
using test::LoadArcs;
using test::Slice;

// The undirected graph of n nodes with every pair joined.
std::vector<test::TArc> Complete(Node n) {
  // Pairs are listed once, with x below y, which gives n * (n - 1) / 2 arcs: 10 for five nodes.
  std::vector<test::TArc> arcs;
  for (Node x = 1; x <= n; ++x)
    for (Node y = x + 1; y <= n; ++y) arcs.push_back({x, y});
  return arcs;
}

struct TGraphCase {
  const char* sName;
  Node n;
  std::vector<test::TArc> edges;
  // This is the true minimum and not a bound, so even the heuristics are held to it on these small
  // graphs.
  Node iColours;  // the fewest colours the graph needs
};

const std::vector<TGraphCase>& GraphTable() {
  static const std::vector<TGraphCase> table = {
      {"no arcs", 5, {}, 1},
      {"K5", 5, Complete(5), 5},
      {"C5", 5, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}, 3},
      {"K2,3", 5, {{1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {2, 5}}, 2},
      {"triangle and edge", 5, {{1, 2}, {2, 3}, {3, 1}, {4, 5}}, 3},
  };
  return table;
}

using TMethod = std::function<void(const T_GRAPHE_LISTE&, TNodeInfo&, Node&)>;

// Brings the methods to one signature so that the tests can loop over them. The limits of the
// searches are fixed here, including the seed 17 of SimAn, which keeps its runs repeatable; the
// counts of moves or steps are dropped.
const std::vector<std::pair<const char*, TMethod>>& Methods() {
  static const std::vector<std::pair<const char*, TMethod>> methods = {
      {"FFS", [](const T_GRAPHE_LISTE& g, TNodeInfo& c, Node& nc) { g.FFS(c, nc); }},
      {"LFS", [](const T_GRAPHE_LISTE& g, TNodeInfo& c, Node& nc) { g.LFS(c, nc); }},
      {"SLS", [](const T_GRAPHE_LISTE& g, TNodeInfo& c, Node& nc) { g.SLS(c, nc); }},
      {"DSatur", [](const T_GRAPHE_LISTE& g, TNodeInfo& c, Node& nc) { g.DSatur(c, nc); }},
      {"Local", [](const T_GRAPHE_LISTE& g, TNodeInfo& c, Node& nc) { g.Local(c, nc); }},
      {"SimAn",
       [](const T_GRAPHE_LISTE& g, TNodeInfo& c, Node& nc) {
         int it = 0;
         g.SimAn(nullptr, 4, 0.9, 0.05, 3, 17, false, c, nc, it);
       }},
      {"TabuCol",
       [](const T_GRAPHE_LISTE& g, TNodeInfo& c, Node& nc) {
         int it = 0;
         g.TabuCol(7, 200, c, nc, it);
       }},
      {"Backtrack",
       [](const T_GRAPHE_LISTE& g, TNodeInfo& c, Node& nc) {
         int down = 0;
         g.Backtrack(1000000, c, nc, down);
       }},
  };
  return methods;
}

TEST(GraphColouring, EveryMethodColoursTheTableWithTheFewestColours) {
  for (const auto& gc : GraphTable()) {
    T_GRAPHE_LISTE g;
    LoadArcs(g, gc.n, gc.edges, true);
    for (const auto& [sMethod, method] : Methods()) {
      SCOPED_TRACE(std::string(gc.sName) + " / " + sMethod);
      // Colours and count start afresh for each method, so a result left by the previous one
      // cannot pass for its own.
      TNodeInfo color{};
      Node nc = 0;
      method(g, color, nc);
      EXPECT_EQ(nc, gc.iColours);
      EXPECT_NO_THROW(g.Check(color, nc));
    }
  }
}

TEST(GraphColouring, BoundsOfTheTableAndOfAStar) {
  struct TBoundCase {
    const char* sName;
    Node n;
    std::vector<test::TArc> edges;
    Node bs1, bs2, bs3;
  };
  // The star tells the bounds apart: its centre has four neighbours, which gives 4 + 1 = 5 for
  // BS1, although two colours are enough. In the other graphs the three bounds agree.
  const std::vector<TBoundCase> cases = {
      {"no arcs", 4, {}, 1, 1, 1},
      {"K5", 5, Complete(5), 5, 5, 5},
      {"C5", 5, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}, 3, 3, 3},
      {"star", 5, {{1, 2}, {1, 3}, {1, 4}, {1, 5}}, 5, 2, 2},
  };
  for (const auto& bc : cases) {
    SCOPED_TRACE(bc.sName);
    T_GRAPHE_LISTE g;
    LoadArcs(g, bc.n, bc.edges, true);
    EXPECT_EQ(g.BS1(), bc.bs1);
    EXPECT_EQ(g.BS2(), bc.bs2);
    EXPECT_EQ(g.BS3(), bc.bs3);
  }
}

TEST(GraphColouring, OrdersByDegree) {
  T_GRAPHE_LISTE g;
  // Star around 1, and 5 - 6 - 7: degrees 3, 1, 1, 1, 1, 2, 1.
  LoadArcs(g, 7, {{1, 2}, {1, 3}, {1, 4}, {5, 6}, {6, 7}}, true);
  TNodeInfo v{}, d{};
  g.DegreeOrder(v);
  EXPECT_EQ(v[1], 1);
  EXPECT_EQ(v[2], 6);
  // Five nodes share degree 1 and their order is left open, so the rest is checked just for
  // holding each node once.
  std::vector<int> order = Slice(v, 1, 7);
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

  // Smallest last: the lowest-numbered node of fewest unplaced neighbours goes last.
  LoadArcs(g, 5, {{1, 2}, {1, 3}, {1, 4}, {1, 5}}, true);
  g.SmallestLastOrder(v, d);
  // The order is filled from the end. Nodes 2, 3 and 4 go first, with one unplaced neighbour each;
  // then 1 and 5 tie at one and the lower number, 1, goes next, leaving 5 in front. The second
  // array is indexed by node: 5 had no unplaced neighbour left, hence its 0.
  EXPECT_EQ(Slice(v, 1, 5), (std::vector<int>{5, 1, 4, 3, 2}));
  EXPECT_EQ(Slice(d, 1, 5), (std::vector<int>{1, 1, 1, 1, 0}));
}

TEST(GraphColouring, DSaturStartsTheSecondComponentAtItsLargestDegree) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 7, {{1, 2}, {1, 3}, {1, 4}, {5, 6}, {6, 7}}, true);
  TNodeInfo color{};
  Node nc = 0;
  g.DSatur(color, nc);
  EXPECT_EQ(nc, 2);
  // Node 6 has degree 2 and is coloured first in its component, so it gets 1 and its neighbours 5
  // and 7 get 2. Starting at node 5 would have given 1, 2, 1.
  EXPECT_EQ(Slice(color, 1, 7), (std::vector<int>{1, 2, 2, 2, 2, 1, 2}));
}

TEST(GraphColouring, LocalKeepsAnOptimalLargestFirstColouring) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 5, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}, true);
  TNodeInfo lfs{}, local{};
  Node ncLfs = 0, ncLocal = 0;
  g.LFS(lfs, ncLfs);
  g.Local(local, ncLocal);
  // An odd cycle needs three colours and LFS already finds three, so Local has nothing to gain and
  // must return the same colours node by node.
  EXPECT_EQ(ncLocal, ncLfs);
  EXPECT_EQ(Slice(local, 1, 5), Slice(lfs, 1, 5));
}

TEST(GraphColouring, SeededAnnealingRepeatsItselfAndCountsItsMoves) {
  T_GRAPHE_LISTE g;
  g.RandGraph(40, 0, true, true, false, 1, 1, 0.3, 5, false);
  TNodeInfo first{}, second{};
  Node nc1 = 0, nc2 = 0;
  int it1 = 0, it2 = 0;
  // Pass 1 at 10, 5, 2.5, 1.25; pass 2 from 5 at 5, 2.5, 1.25: 7 moves.
  g.SimAn(nullptr, 10, 0.5, 1, 2, 42, false, first, nc1, it1);
  g.SimAn(nullptr, 10, 0.5, 1, 2, 42, false, second, nc2, it2);
  EXPECT_EQ(it1, 7);
  EXPECT_EQ(it2, 7);
  EXPECT_EQ(nc1, nc2);
  EXPECT_EQ(Slice(first, 1, 40), Slice(second, 1, 40));
  EXPECT_NO_THROW(g.Check(first, nc1));
  TNodeInfo ffs{};
  Node ncFfs = 0;
  g.FFS(ffs, ncFfs);
  EXPECT_LE(nc1, ncFfs);
}

TEST(GraphColouring, SearchesRefuseLimitsThatNeverEnd) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 5, Complete(5), true);
  TNodeInfo color{};
  Node nc = 0;
  int it = 0;
  struct TCase {
    std::function<void()> call;
    const char* sError;
  };
  // The refused values would keep the cooling from ending: a factor of 1 holds the temperature,
  // 1.5 raises it, an infinite start stays infinite when halved, and a limit of 0 or below is not
  // reached by multiplying.
  const std::vector<TCase> cases = {
      {[&] { g.SimAn(nullptr, 10, 1, 0.1, 1, 1, false, color, nc, it); }, "SimAn: Coef doit etre inferieur a 1"},
      {[&] { g.SimAn(nullptr, 10, 1.5, 0.1, 1, 1, false, color, nc, it); }, "SimAn: Coef doit etre inferieur a 1"},
      {[&] { g.SimAn(nullptr, 10, 0.5, 0, 1, 1, false, color, nc, it); }, "SimAn: Eps doit etre positif"},
      {[&] { g.SimAn(nullptr, 10, 0.5, -1, 1, 1, false, color, nc, it); }, "SimAn: Eps doit etre positif"},
      {[&] { g.SimAn(nullptr, std::numeric_limits<double>::infinity(), 0.5, 1, 1, 1, false, color, nc, it); },
       "SimAn: T0 doit etre fini"},
      {[&] { g.TabuCol(102, 10, color, nc, it); }, "TabuCol: liste taboue trop longue"},
      {[&] { g.TabuCol(7, 0, color, nc, it); }, "TabuCol: NItMax doit etre au moins 1"},
      {[&] { g.TabuCol(7, -3, color, nc, it); }, "TabuCol: NItMax doit etre au moins 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(GraphError(c.call), c.sError);
}

TEST(GraphColouring, TabuWithOneMoveKeepsTheSaturationColouring) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 5, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}, true);
  TNodeInfo dsatur{}, tabu{};
  Node ncD = 0, ncT = 0;
  int it = 0;
  g.DSatur(dsatur, ncD);
  // One move cannot improve on three colours, since this cycle has no colouring with two, so the
  // result is still the one DSatur gives.
  g.TabuCol(7, 1, tabu, ncT, it);
  EXPECT_EQ(it, 1);
  EXPECT_EQ(ncT, ncD);
  EXPECT_EQ(Slice(tabu, 1, 5), Slice(dsatur, 1, 5));
}

TEST(GraphColouring, BacktrackWithinItsBudget) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 5, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}, true);
  TNodeInfo color{};
  Node nc = 0;
  int down = 0;
  g.Backtrack(4, color, nc, down);  // below N: no colouring is complete
  // A failed search is reported as N + 1 colours, 5 + 1 = 6, with the nodes left at 0. Callers
  // must look at the count before using the colours.
  EXPECT_EQ(nc, 6);
  EXPECT_EQ(Slice(color, 1, 5), (std::vector<int>(5, 0)));
  EXPECT_EQ(down, 4);
  g.Backtrack(5, color, nc, down);  // exactly one way down
  EXPECT_EQ(nc, 3);
  EXPECT_NO_THROW(g.Check(color, nc));
}

TEST(GraphColouring, MoreThan255Colours) {
  T_GRAPHE_LISTE g;
  // With 44850 arcs joining every pair, each node needs its own colour, so colour numbers must go
  // past what one byte can hold.
  LoadArcs(g, 300, Complete(300), true);
  TNodeInfo color{};
  Node nc = 0;
  int down = 0;
  g.Backtrack(100000000, color, nc, down);
  EXPECT_EQ(nc, 300);
  EXPECT_NO_THROW(g.Check(color, nc));
  g.DSatur(color, nc);
  EXPECT_EQ(nc, 300);
  EXPECT_NO_THROW(g.Check(color, nc));
}

TEST(GraphColouring, CheckNamesTheFirstFault) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 4, {{1, 2}, {2, 3}, {3, 4}}, true);
  struct TCase {
    std::vector<Node> colours;  // nodes 1..4
    Node nc;
    const char* sError;
  };
  // The nodes form the path 1-2-3-4. In the last case the colours are valid and free of conflict,
  // but the count says 3 and colour 3 is used by no node.
  const std::vector<TCase> cases = {
      {{1, 2, 1, 2}, 2, "(nothing raised)"},
      {{1, 0, 1, 2}, 2, "CheckColors: n° couleur invalide"},
      {{1, 2, 3, 2}, 2, "CheckColors: n° couleur invalide"},
      {{1, 1, 3, 2}, 2, "CheckColors: conflit de couleurs"},  // node 1 is tested before node 3
      {{1, 2, 1, 2}, 3, "CheckColors: NC invalide"},
  };
  for (const auto& c : cases) {
    TNodeInfo color{};
    // Node arrays start at index 1 and the vector at 0, hence the shift.
    for (Node x = 1; x <= 4; ++x) color[x] = c.colours[x - 1];
    EXPECT_EQ(GraphError([&] { g.Check(color, c.nc); }), c.sError);
  }
}

// Random graphs of several densities: every result is a colouring, the exact search needs no
// more colours than any heuristic, and the greedy orders stay within their bounds.
TEST(GraphColouring, RandomGraphsAgreeWithTheExactSearchAndTheBounds) {
  for (int seed = 1; seed <= 12; ++seed) {
    T_GRAPHE_LISTE g;
    // The density grows with the seed, from 0.20 for seed 1 to 0.75 for seed 12. Eighteen nodes
    // keep the exact search small enough to finish.
    g.RandGraph(18, 0, true, true, false, 1, 1, 0.15 + 0.05 * seed, seed, false);
    SCOPED_TRACE(seed);
    TNodeInfo exact{};
    Node ncExact = 0;
    int down = 0;
    g.Backtrack(100000000, exact, ncExact, down);
    // The exact result is the yardstick for the methods below, so the test stops here if it is not
    // valid.
    ASSERT_NO_THROW(g.Check(exact, ncExact));
    for (const auto& [sMethod, method] : Methods()) {
      SCOPED_TRACE(sMethod);
      TNodeInfo color{};
      Node nc = 0;
      method(g, color, nc);
      EXPECT_NO_THROW(g.Check(color, nc));
      EXPECT_GE(nc, ncExact);
      EXPECT_LE(nc, g.BS1());
    }
    TNodeInfo color{};
    Node nc = 0;
    // BS2 goes with the order used by LFS and BS3 with that of SLS. The other methods are held to
    // the looser BS1 alone.
    g.LFS(color, nc);
    EXPECT_LE(nc, g.BS2());
    g.SLS(color, nc);
    EXPECT_LE(nc, g.BS3());
  }
}

}  // namespace
}  // namespace tarnivo
