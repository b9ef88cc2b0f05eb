/*
 * Checks the path methods of T_GRAPHE_LISTE on small graphs with answers worked out by hand, then
 * on random graphs where the methods must agree. Methods() wraps the single-source algorithms in
 * one call shape, so a test can loop over them with the same graph, costs and source. Results come
 * back in two arrays indexed by node from 1: a label and a predecessor. The negative-circuit,
 * full-matrix and early-stop behaviour is tested by direct calls, as is Schedule, which computes
 * longest paths between two end nodes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "list_graph_fixture.h"
#include "planning/U_GRAPHES_liste.h"

namespace tarnivo {
namespace {

using test::GraphError;
using test::LoadArcs;
using test::Slice;

// Label of a node that was not reached. The expected lists spell it 2147483647 because Slice is
// compared with a vector of int.
constexpr TCost kInf = kInfinity;

// The single-source methods under one signature; t is 0 (no target) for those that take one.
struct TMethod {
  // Printed when a check fails, to tell which algorithm of the loop gave the wrong result.
  const char* name;
  // Fills the label and predecessor arrays for paths from the given source; the caller passes
  // fresh zeroed arrays.
  std::function<void(const T_GRAPHE_LISTE&, const TArcCost&, Node, TNodeCost&, TNodeInfo&)> run;
};

// With true, the list stops at the four methods that are run on negative arc costs; with false,
// Dijkstra, DijHeap and Bucket are added. A new method that needs costs of 0 or more belongs after
// the early return.
std::vector<TMethod> Methods(bool bNegativeCosts) {
  std::vector<TMethod> m = {
      {"Bellman",
       [](const T_GRAPHE_LISTE& g, const TArcCost& w, Node s, TNodeCost& v, TNodeInfo& p) {
         // Preset to the opposite of the expected answer, so the check below also proves that the
         // call wrote the flag.
         bool neg = true;
         g.Bellman(w, s, v, p, neg);
         EXPECT_FALSE(neg);
       }},
      {"ESOPO",
       [](const T_GRAPHE_LISTE& g, const TArcCost& w, Node s, TNodeCost& v, TNodeInfo& p) { g.ESOPO(w, s, v, p); }},
      {"FIFO",
       [](const T_GRAPHE_LISTE& g, const TArcCost& w, Node s, TNodeCost& v, TNodeInfo& p) { g.FIFO(w, s, v, p); }},
      {"Floyd",
       [](const T_GRAPHE_LISTE& g, const TArcCost& w, Node s, TNodeCost& v, TNodeInfo& p) {
         // Nodes are numbered from 1 across both sides, hence the n + 1 rows and columns: index 0
         // is left unused.
         const Node n = g.NX + g.NY;
         CostMatrix fv;
         fv.SetLength(n + 1u, n + 1u);
         // Passed without a size and read afterwards, so this wrapper relies on Floyd to size it,
         // whereas the cost matrix must be sized by the caller.
         NodeMatrix fp;
         bool neg = true;
         g.Floyd(w, fv, fp, neg);
         EXPECT_FALSE(neg);
         // The arrays are longer than the graph needs; filling them first gives the entries
         // outside 1..n a fixed value too.
         v.fill(kInf);
         p.fill(0);
         // Row s of the two matrices is the single-source answer, so Floyd can be compared with
         // the other methods.
         for (Node j = 1; j <= n; ++j) {
           v[j] = fv[s][j];
           p[j] = fp[s][j];
         }
       }},
  };
  // The methods added below are left out when arcs may have negative costs.
  if (bNegativeCosts) return m;
  m.push_back({"Dijkstra", [](const T_GRAPHE_LISTE& g, const TArcCost& w, Node s, TNodeCost& v, TNodeInfo& p) {
                 g.Dijkstra(w, s, 0, v, p);
               }});
  m.push_back({"DijHeap", [](const T_GRAPHE_LISTE& g, const TArcCost& w, Node s, TNodeCost& v, TNodeInfo& p) {
                 g.DijHeap(w, s, 0, v, p);
               }});
  m.push_back({"Bucket", [](const T_GRAPHE_LISTE& g, const TArcCost& w, Node s, TNodeCost& v, TNodeInfo& p) {
                 g.Bucket(w, s, 0, v, p);
               }});
  return m;
}

// Every reached node other than s has its predecessor's label plus the cost of an arc between them.
void ExpectShortestPathTree(const T_GRAPHE_LISTE& g, const TArcCost& w, Node s, const TNodeCost& v, const TNodeInfo& p,
                            const char* name) {
  for (Node y = 1; y <= g.NX + g.NY; ++y) {
    // The source is its own predecessor and an unreached node has predecessor 0. Both are settled
    // here because neither has an entering arc of the tree to look for.
    if (y == s || v[y] == kInf) {
      EXPECT_EQ(p[y], y == s ? s : 0) << name << " node " << y;
      continue;
    }
    const Node x = p[y];
    bool tight = false;
    // Parallel arcs from x to y may have different costs, so the whole list of x is scanned and
    // one matching arc is enough. In the example below, node 6 has label 11 and predecessor 3: 9 +
    // 2 = 11.
    for (ArcNum k = g.HEAD[x]; k < g.HEAD[x + 1]; ++k) tight |= g.SUCC[k] == y && v[x] + w[k] == v[y];
    EXPECT_TRUE(tight) << name << " node " << y << " from " << x;
  }
}

// The directed example: from 1, 2 costs 7, 3 costs 9, 6 costs 11 (through 3), 4 and 5 cost 20;
// 7 is not reached.
void LoadExample(T_GRAPHE_LISTE& g) {
  LoadArcs(g, 7,
           {{1, 2, 7},
            {1, 3, 9},
            {1, 6, 14},
            {2, 3, 10},
            {2, 4, 15},
            {3, 4, 11},
            {3, 6, 2},
            {4, 5, 6},
            {6, 5, 9},
            {7, 1, 1}});
}

// Each shortest path here is unique, so the predecessors can be compared exactly as well as the
// labels. Node 4 gets 9 + 11 = 20 through 3, against 7 + 15 = 22 through 2, and node 5 gets 11 + 9
// = 20 through 6, against 26 through 4.
TEST(ShortestPaths, EveryMethodFindsTheHandAnswer) {
  T_GRAPHE_LISTE g;
  LoadExample(g);
  for (const TMethod& m : Methods(false)) {
    TNodeCost v{};
    TNodeInfo p{};
    m.run(g, *g.W, 1, v, p);
    EXPECT_EQ(Slice(v, 1, 7), (std::vector<int>{0, 7, 9, 20, 20, 11, 2147483647})) << m.name;
    EXPECT_EQ(Slice(p, 1, 7), (std::vector<int>{1, 1, 1, 3, 6, 3, 0})) << m.name;
  }
}

// The direct arc to node 2 costs 4, but going through 3 costs 2 - 3 = -1, so a label already given
// must be lowered. Node 4 then gets -1 + 1 = 0 instead of 2 + 5 = 7.
TEST(ShortestPaths, NegativeCostsWithoutNegativeCircuit) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 4, {{1, 2, 4}, {1, 3, 2}, {3, 2, -3}, {2, 4, 1}, {3, 4, 5}});
  for (const TMethod& m : Methods(true)) {
    TNodeCost v{};
    TNodeInfo p{};
    m.run(g, *g.W, 1, v, p);
    EXPECT_EQ(Slice(v, 1, 4), (std::vector<int>{0, -1, 2, 0})) << m.name;
    EXPECT_EQ(Slice(p, 1, 4), (std::vector<int>{1, 3, 1, 2})) << m.name;
  }
}

// The labels of nodes not yet settled show where a method stopped: 4 still has 7 + 15 = 22, 6 its
// direct cost 14, and 5 none. The same arrays serve the three calls, so the last one also shows
// that Bucket resets the labels DijHeap left.
TEST(ShortestPaths, DijkstraStopsOnceTheTargetIsSettled) {
  T_GRAPHE_LISTE g;
  LoadExample(g);
  TNodeCost v{};
  TNodeInfo p{};
  g.Dijkstra(*g.W, 1, 3, v, p);  // 1, 2, then 3 are settled; 3's arcs are not followed
  EXPECT_EQ(Slice(v, 1, 6), (std::vector<int>{0, 7, 9, 22, 2147483647, 14}));
  g.DijHeap(*g.W, 1, 3, v, p);  // labels every node whatever the target
  EXPECT_EQ(Slice(v, 1, 6), (std::vector<int>{0, 7, 9, 20, 20, 11}));
  g.Bucket(*g.W, 1, 3, v, p);  // stops as 3 leaves its bucket
  EXPECT_EQ(Slice(v, 1, 6), (std::vector<int>{0, 7, 9, 22, 2147483647, 14}));
}

// The cheapest arc is the middle one, so keeping the first or the last parallel arc would fail.
TEST(ShortestPaths, ParallelArcsTakeTheCheapest) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 2, {{1, 2, 5}, {1, 2, 3}, {1, 2, 4}});
  for (const TMethod& m : Methods(false)) {
    TNodeCost v{};
    TNodeInfo p{};
    m.run(g, *g.W, 1, v, p);
    EXPECT_EQ(v[2], 3) << m.name;
  }
}

TEST(ShortestPaths, BucketRefusesCostsOutsideItsBuckets) {
  T_GRAPHE_LISTE g;
  TNodeCost v{};
  TNodeInfo p{};
  // The two values just outside the accepted range. The refused arc leaves node 2, which node 1
  // reaches at cost 0.
  for (std::int32_t c : {-1, 1024}) {
    LoadArcs(g, 2, {{1, 2, 0}, {2, 1, c}});
    EXPECT_EQ(GraphError([&] { g.Bucket(*g.W, 1, 0, v, p); }), "Bucket: cout hors de [0,1023]");
  }
  // Labels run past 1024 and the buckets wrap round.
  LoadArcs(g, 5, {{1, 2, 1000}, {1, 3, 1020}, {2, 4, 1000}, {3, 4, 1000}, {4, 5, 1023}});
  // Node 4 keeps 1000 + 1000 = 2000 over 1020 + 1000 = 2020, and node 5 gets 2000 + 1023 = 3023,
  // so an arc of the highest accepted cost is followed from a label already past the bucket count.
  g.Bucket(*g.W, 1, 0, v, p);
  EXPECT_EQ(Slice(v, 1, 5), (std::vector<int>{0, 1000, 1020, 2000, 3023}));
}

// Bellman reports a negative circuit when it can be reached from its source, Floyd wherever it
// lies. The first case has the circuit 2, 3, 2 of cost -2 + 1 = -1; a circuit whose cost is
// exactly 0 is not reported by either.
TEST(NegativeCircuit, BellmanAndFloydFindIt) {
  struct Case {
    std::vector<test::TArc> arcs;
    bool bellman;  // from node 1
    bool floyd;
  } cases[] = {
      {{{1, 2, 1}, {2, 3, -2}, {3, 2, 1}}, true, true},
      {{{1, 2, 1}, {3, 4, -2}, {4, 3, 1}}, false, true},   // not reachable from 1
      {{{1, 2, 1}, {2, 2, -1}}, true, true},               // a loop
      {{{1, 2, 1}, {2, 3, -2}, {3, 2, 2}}, false, false},  // a circuit of cost 0
      {{{1, 1, -1}}, true, true},
  };
  for (const Case& c : cases) {
    T_GRAPHE_LISTE g;
    LoadArcs(g, 4, c.arcs);
    TNodeCost v{};
    TNodeInfo p{};
    // Set to the wrong answer before each call, so a flag left unwritten fails.
    bool neg = !c.bellman;
    g.Bellman(*g.W, 1, v, p, neg);
    EXPECT_EQ(neg, c.bellman) << c.arcs.size();
    CostMatrix fv;
    fv.SetLength(5, 5);
    NodeMatrix fp;
    neg = !c.floyd;
    g.Floyd(*g.W, fv, fp, neg);
    EXPECT_EQ(neg, c.floyd) << c.arcs.size();
  }
}

// Row i, column j holds the cost from i to j and the node before j on that path. From 7 to 5 the
// cost is 1 + 9 + 2 + 9 = 21. The diagonal is 0 although node 4 has no loop, and a pair without a
// path has cost kInf and predecessor 0.
TEST(Floyd, GivesEveryPairAndItsPredecessors) {
  T_GRAPHE_LISTE g;
  LoadExample(g);
  CostMatrix v;
  v.SetLength(8, 8);
  NodeMatrix p;
  bool neg = true;
  g.Floyd(*g.W, v, p, neg);
  EXPECT_FALSE(neg);
  EXPECT_EQ(v[7][5], 21);
  EXPECT_EQ(v[5][1], kInf);
  EXPECT_EQ(v[4][4], 0);
  EXPECT_EQ(p[7][5], 6);  // 7 1 3 6 5
  EXPECT_EQ(p[7][6], 3);
  EXPECT_EQ(p[7][3], 1);
  EXPECT_EQ(p[7][1], 7);
  EXPECT_EQ(p[5][1], 0);

  // Seven nodes need indices 0 to 7, so seven rows are one short and the call is refused.
  CostMatrix small;
  small.SetLength(7, 8);
  EXPECT_EQ(GraphError([&] { g.Floyd(*g.W, small, p, neg); }), "Floyd: matrice trop petite");
}

// Costs 0..1023 on random graphs of 200 nodes, sparse and dense, directed and undirected.
TEST(ShortestPaths, EveryMethodAgreesOnRandomGraphs) {
  // Undirected when simple is true; p is the probability of each candidate arc.
  struct Kind {
    bool simple;
    double p;
  } kinds[] = {{false, 0.02}, {false, 0.2}, {true, 0.02}, {true, 0.1}};
  // Runs on across the kinds, so the twelve graphs have seeds 1 to 12 and a failure message
  // identifies its graph.
  int seed = 1;
  for (const Kind& k : kinds)
    for (int round = 0; round < 3; ++round, ++seed) {
      T_GRAPHE_LISTE g;
      // The cost range 0 to 1023 is the one Bucket accepts; widening it would make that method
      // refuse the graph.
      g.RandGraph(200, 0, k.simple, true, false, 0, 1023, k.p, seed, false);
      // Spreads the sources over 1 to 200: seed 1 gives node 38, seed 6 gives 1 + 222 % 200 = 23.
      const Node s = static_cast<Node>(1 + (seed * 37) % 200);
      TNodeCost reference{};
      bool first = true;
      for (const TMethod& m : Methods(false)) {
        TNodeCost v{};
        TNodeInfo p{};
        m.run(g, *g.W, s, v, p);
        // Equal paths may give different predecessors from one method to another, so each tree is
        // checked by itself and only the labels are compared between methods.
        ExpectShortestPathTree(g, *g.W, s, v, p, m.name);
        // The first method of the list supplies the labels the others must match.
        if (first) reference = v;
        first = false;
        EXPECT_EQ(Slice(v, 1, 200), Slice(reference, 1, 200)) << m.name << " seed " << seed;
      }
    }
}

// ---- Schedule ----

TEST(Schedule, GivesTheLongestPathsFromAlpha) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 5, {{1, 2, 3}, {1, 3, 2}, {2, 4, 4}, {3, 4, 6}, {4, 5, 1}});
  TNodeCost v{};
  TNodeInfo p{};
  // Node 4 waits for the longer way in: 2 + 6 = 8 through 3, not 3 + 4 = 7 through 2. Its
  // predecessor is therefore 3, and node 5 follows at 9.
  g.Schedule(*g.W, 1, 5, v, p);
  EXPECT_EQ(Slice(v, 1, 5), (std::vector<int>{0, 3, 2, 8, 9}));
  EXPECT_EQ(Slice(p, 1, 5), (std::vector<int>{1, 1, 1, 3, 4}));
}

// Alpha must be the one node of the first level and Omega the one node of the last. The cases give
// a second node in the first level, an Alpha outside it, two nodes in the last level, an Omega
// before it, and a circuit, which leaves no levels at all.
TEST(Schedule, NeedsAlphaAndOmegaAloneAtTheEnds) {
  struct Case {
    Node n;
    std::vector<test::TArc> arcs;
    Node alpha, omega;
    std::string message;
  } cases[] = {
      {4, {{1, 3}, {2, 3}, {3, 4}}, 1, 4, "Schedule: Alpha doit etre seul dans le niveau 1"},
      {4, {{1, 2}, {2, 3}, {3, 4}}, 2, 4, "Schedule: Alpha doit etre seul dans le niveau 1"},
      {3, {{1, 2}, {1, 3}}, 1, 3, "Schedule: Omega doit etre seul dans le dernier niveau"},
      {4, {{1, 2}, {2, 3}, {3, 4}}, 1, 3, "Schedule: Omega doit etre seul dans le dernier niveau"},
      {3, {{1, 2}, {2, 3}, {3, 2}}, 1, 3, "Schedule: graphe avec circuit"},
  };
  for (const Case& c : cases) {
    T_GRAPHE_LISTE g;
    LoadArcs(g, c.n, c.arcs);
    TNodeCost v{};
    TNodeInfo p{};
    EXPECT_EQ(GraphError([&] { g.Schedule(*g.W, c.alpha, c.omega, v, p); }), c.message);
  }
  // The last argument of LoadArcs makes the graph undirected, which Schedule refuses.
  T_GRAPHE_LISTE u;
  LoadArcs(u, 2, {{1, 2}}, true);
  TNodeCost v{};
  TNodeInfo p{};
  EXPECT_EQ(GraphError([&] { u.Schedule(*u.W, 1, 2, v, p); }), "Schedule: graphe simple interdit");
}

}  // namespace
}  // namespace tarnivo
