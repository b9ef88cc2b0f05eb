#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "list_graph_fixture.h"
#include "planning/U_GRAPHES_liste.h"
#include "planning/random_generator.h"

namespace tarnivo {
namespace {

using test::GraphError;
using test::LoadArcs;
using test::Slice;

// ---- Spanning trees ----

TEST(SpanningTree, KruskalAndPrimFindTheHandTree) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 5, {{1, 2, 1}, {1, 3, 4}, {2, 3, 2}, {2, 4, 6}, {3, 4, 3}, {4, 5, 5}, {3, 5, 7}}, true);
  TCost weight = 0;
  Node nEdge = 0;
  TNodeInfo a{}, b{};
  g.KRUSKAL(*g.W, weight, nEdge, a, b);
  EXPECT_EQ(weight, 11);
  EXPECT_EQ(Slice(a, 1, nEdge), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Slice(b, 1, nEdge), (std::vector<int>{2, 3, 4, 5}));
  g.PRIM(*g.W, weight, nEdge, a, b);
  EXPECT_EQ(weight, 11);
  EXPECT_EQ(Slice(a, 1, nEdge), (std::vector<int>{2, 3, 4, 5}));  // the node joining
  EXPECT_EQ(Slice(b, 1, nEdge), (std::vector<int>{1, 2, 3, 4}));  // its tree neighbour
}

TEST(SpanningTree, ForestsAndGraphsWithoutEdges) {
  T_GRAPHE_LISTE g;
  TCost weight = -1;
  Node nEdge = 9;
  TNodeInfo a{}, b{};
  LoadArcs(g, 3, {}, true);
  g.KRUSKAL(*g.W, weight, nEdge, a, b);
  EXPECT_EQ(weight, 0);
  EXPECT_EQ(nEdge, 0);
  LoadArcs(g, 5, {{1, 2, 4}, {3, 4, 1}, {4, 5, 2}, {3, 5, 3}}, true);
  g.KRUSKAL(*g.W, weight, nEdge, a, b);
  EXPECT_EQ(nEdge, 3);  // a forest of two trees
  EXPECT_EQ(weight, 7);
  g.PRIM(*g.W, weight, nEdge, a, b);  // only node 1's component
  EXPECT_EQ(nEdge, 1);
  EXPECT_EQ(weight, 4);
  LoadArcs(g, 2, {{1, 2, 1}});
  EXPECT_EQ(GraphError([&] { g.KRUSKAL(*g.W, weight, nEdge, a, b); }), "Kruskal: graphe non simple");
  EXPECT_EQ(GraphError([&] { g.PRIM(*g.W, weight, nEdge, a, b); }), "Prim: graphe non simple");
}

TEST(SpanningTree, KruskalAndPrimAgreeOnRandomGraphs) {
  for (int seed = 1; seed <= 10; ++seed) {
    T_GRAPHE_LISTE g;
    g.RandGraph(120, 0, true, true, false, -50, 50, seed % 2 ? 0.08 : 0.5, seed, false);
    Node ncc = 0;
    TNodeInfo cc{};
    g.AllCC(ncc, cc);
    ASSERT_EQ(ncc, 1) << seed;
    TCost wk = 0, wp = 1;
    Node nk = 0, np = 0;
    TNodeInfo a{}, b{};
    g.KRUSKAL(*g.W, wk, nk, a, b);
    g.PRIM(*g.W, wp, np, a, b);
    EXPECT_EQ(nk, 119);
    EXPECT_EQ(np, 119);
    EXPECT_EQ(wk, wp) << seed;
  }
}

// ---- Arborescences ----

TEST(Edmonds, ContractsACircuitOfCheapestArcs) {
  // 2 and 3 choose each other; entering the pair through 1 -> 2 costs 5 - 2, through 1 -> 3
  // costs 6 - 1, so 2 is entered from 1 and 3 keeps 2 -> 3.
  T_GRAPHE_LISTE g;
  LoadArcs(g, 5, {{1, 2, 5}, {1, 3, 6}, {2, 3, 1}, {3, 2, 2}, {3, 4, 3}, {5, 1, 1}});
  TCost weight = 0;
  TNodeInfo pred{};
  g.EDMONDS(*g.W, 1, weight, pred);
  EXPECT_EQ(weight, 9);
  EXPECT_EQ(Slice(pred, 1, 5), (std::vector<int>{1, 1, 2, 3, 0}));  // 5 is not reachable
}

// The cheapest choice of one entering arc per node reached from s that leads every node back
// to s, by trying them all.
TCost BruteArborescence(const T_GRAPHE_LISTE& g, Node s) {
  const Node n = g.NX;
  TNodeInfo seen{}, father{};
  g.BFS(s, seen, father);
  std::vector<Node> nodes;
  std::vector<std::vector<ArcNum>> entering(n + 1);
  std::vector<Node> tail(g.M + 1);
  for (Node x = 1; x <= n; ++x)
    for (ArcNum k = g.HEAD[x]; k < g.HEAD[x + 1]; ++k) {
      tail[k] = x;
      if (seen[x] && g.SUCC[k] != s && g.SUCC[k] != x) entering[g.SUCC[k]].push_back(k);
    }
  for (Node x = 1; x <= n; ++x)
    if (seen[x] && x != s) nodes.push_back(x);
  TCost best = -1;
  std::vector<std::size_t> pick(nodes.size(), 0);
  for (;;) {
    std::vector<Node> from(n + 1, 0);
    TCost w = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const ArcNum k = entering[nodes[i]][pick[i]];
      from[nodes[i]] = tail[k];
      w += (*g.W)[k];
    }
    bool ok = true;
    for (Node x : nodes) {
      Node y = x;
      for (int steps = 0; y != s && steps <= n; ++steps) y = from[y];
      ok &= y == s;
    }
    if (ok && (best < 0 || w < best)) best = w;
    std::size_t i = 0;
    while (i < nodes.size() && ++pick[i] == entering[nodes[i]].size()) pick[i++] = 0;
    if (i == nodes.size()) break;
  }
  return best;
}

TEST(Edmonds, FindsTheCheapestArborescenceOfSmallRandomGraphs) {
  for (int seed = 1; seed <= 150; ++seed) {
    T_GRAPHE_LISTE g;
    g.RandGraph(6, 0, false, true, false, 0, 9, 0.5, seed, false);
    TCost weight = 0;
    TNodeInfo pred{};
    g.EDMONDS(*g.W, 1, weight, pred);
    TNodeInfo seen{}, father{};
    g.BFS(1, seen, father);
    TCost sum = 0;
    for (Node x = 2; x <= 6; ++x) {
      ASSERT_EQ(pred[x] != 0, seen[x] != 0) << seed;
      if (pred[x] == 0) continue;
      for (ArcNum k = g.HEAD[pred[x]]; k < g.HEAD[pred[x] + 1]; ++k)
        if (g.SUCC[k] == x) sum += (*g.W)[k];  // random graphs have no parallel arcs
    }
    EXPECT_EQ(weight, sum) << seed;
    EXPECT_EQ(weight, BruteArborescence(g, 1)) << seed;
  }
}

TEST(Edmonds, RunsOutOfPseudoNodesPastTheNodeRange) {
  // 512 nodes below the root in pairs of blocks: each block's first node is entered from its
  // sibling block's first node at a cost that grows with the block size, so every level
  // contracts: 511 circuits, more than the 487 pseudo-node numbers left above 513.
  std::vector<test::TArc> arcs;
  for (Node x = 2; x <= 513; ++x) arcs.push_back({1, x, 1000000});
  for (int size = 1, cost = 1; size < 512; size *= 2, ++cost)
    for (int first = 0; first < 512; first += 2 * size) {
      const Node a = static_cast<Node>(2 + first), b = static_cast<Node>(2 + first + size);
      arcs.push_back({a, b, cost});
      arcs.push_back({b, a, cost});
    }
  T_GRAPHE_LISTE g;
  LoadArcs(g, 513, arcs);
  TCost weight = 0;
  TNodeInfo pred{};
  EXPECT_EQ(GraphError([&] { g.EDMONDS(*g.W, 1, weight, pred); }), "Edmonds: place insuffisante pour pseudo-noeuds");
  // Half of it fits.
  T_GRAPHE_LISTE h;
  std::vector<test::TArc> half;
  for (const auto& a : arcs)
    if (a.x <= 257 && a.y <= 257) half.push_back(a);
  LoadArcs(h, 257, half);
  h.EDMONDS(*h.W, 1, weight, pred);
  EXPECT_EQ(weight, 1000000 + 128 * 1 + 64 * 2 + 32 * 3 + 16 * 4 + 8 * 5 + 4 * 6 + 2 * 7 + 1 * 8);
}

// ---- Walks ----

// The walk uses each arc of the graph exactly once (each edge once for an undirected graph).
void ExpectEulerWalk(const T_GRAPHE_LISTE& g, const TSucc& walk, ArcNum last) {
  std::map<std::pair<Node, Node>, int> arcs;
  for (Node x = 1; x <= g.NX + g.NY; ++x)
    for (ArcNum k = g.HEAD[x]; k < g.HEAD[x + 1]; ++k)
      if (!g.Simple || x <= g.SUCC[k]) ++arcs[{x, g.SUCC[k]}];
  for (ArcNum i = 1; i < last; ++i) {
    Node x = walk[i], y = walk[i + 1];
    if (g.Simple && x > y) std::swap(x, y);
    EXPECT_GT(arcs[std::make_pair(x, y)]--, 0) << "step " << i << ": " << walk[i] << "-" << walk[i + 1];
  }
  for (const auto& [arc, left] : arcs) EXPECT_EQ(left, 0) << arc.first << "-" << arc.second;
}

TEST(EulerChain, WalksEveryEdgeOfAMultigraphFromAnOddNode) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 4, {{1, 2}, {1, 2}, {2, 3}, {3, 1}, {3, 4}, {4, 3}}, true);  // 1 and 2 are odd
  bool found = false;
  TSucc walk;
  ArcNum last = 0;
  g.EulerChain(found, walk, last);
  EXPECT_TRUE(found);
  EXPECT_EQ(last, 7u);
  EXPECT_EQ(walk[1], 1);
  EXPECT_EQ(walk[last], 2);
  ExpectEulerWalk(g, walk, last);

  struct Case {
    Node n;
    std::vector<test::TArc> edges;
  } notFound[] = {
      {4, {{1, 2}, {1, 3}, {1, 4}}},                          // four odd nodes
      {6, {{1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {6, 4}}},  // two circuits apart
  };
  for (const Case& c : notFound) {
    LoadArcs(g, c.n, c.edges, true);
    g.EulerChain(found, walk, last);
    EXPECT_FALSE(found);
  }
  LoadArcs(g, 2, {{1, 2}});
  EXPECT_EQ(GraphError([&] { g.EulerChain(found, walk, last); }), "EulerChain: graphe orient‚");
}

TEST(EulerPath, WalksEveryArcOfADirectedMultigraph) {
  struct Case {
    std::vector<test::TArc> arcs;
    bool found;
    Node first;
  } cases[] = {
      {{{1, 2}, {1, 2}, {2, 1}, {2, 3}, {3, 1}}, true, 1},  // closed
      {{{1, 2}, {2, 3}, {3, 1}, {3, 2}}, true, 3},          // from 3 (one more out) to 2
      {{{1, 2}, {1, 3}}, false, 0},                         // 1 has two more out
      {{{1, 2}, {2, 1}, {3, 4}, {4, 3}}, false, 0},         // balanced but apart
  };
  for (const Case& c : cases) {
    T_GRAPHE_LISTE g;
    LoadArcs(g, 4, c.arcs);
    bool found = !c.found;
    TSucc walk;
    ArcNum last = 0;
    g.EulerPath(found, walk, last);
    EXPECT_EQ(found, c.found) << c.arcs.size();
    if (!c.found) continue;
    EXPECT_EQ(last, c.arcs.size() + 1);
    EXPECT_EQ(walk[1], c.first);
    ExpectEulerWalk(g, walk, last);
  }
  T_GRAPHE_LISTE u;
  LoadArcs(u, 2, {{1, 2}}, true);
  bool found = false;
  TSucc walk;
  ArcNum last = 0;
  EXPECT_EQ(GraphError([&] { u.EulerPath(found, walk, last); }), "EulerPath: graphe simple");
}

TEST(Postman, DuplicatesTheCheapestBalancingPath) {
  // The circuit 1 2 3 4 with the chord 1 -> 3: 3 has one arc too many entering and 1 one too
  // many leaving; the cheapest path from 3 to 1 is 3 4 1, whose two arcs are walked twice.
  T_GRAPHE_LISTE g;
  LoadArcs(g, 4, {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {4, 1, 3}, {1, 3, 4}});
  TSucc walk;
  ArcNum last = 0;
  TCost k = 0;
  g.Postman(*g.W, walk, last, k);
  EXPECT_EQ(k, 11 + 2 + 3);
  ASSERT_EQ(last, 8u);
  EXPECT_EQ(walk[1], walk[last]);
  T_GRAPHE_LISTE doubled;
  LoadArcs(doubled, 4, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 3}, {3, 4}, {4, 1}});
  ExpectEulerWalk(doubled, walk, last);
}

TEST(Postman, ABalancedGraphIsItsOwnTour) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 3, {{1, 2, 4}, {2, 3, 5}, {3, 1, 6}});
  TSucc walk;
  ArcNum last = 0;
  TCost k = 0;
  g.Postman(*g.W, walk, last, k);
  EXPECT_EQ(k, 15);
  EXPECT_EQ(Slice(walk, 1, static_cast<int>(last)), (std::vector<int>{1, 2, 3, 1}));
}

TEST(Postman, NeedsAStronglyConnectedDirectedGraph) {
  T_GRAPHE_LISTE g;
  TSucc walk;
  ArcNum last = 0;
  TCost k = 0;
  LoadArcs(g, 3, {{1, 2, 1}, {2, 1, 1}, {2, 3, 1}});
  EXPECT_EQ(GraphError([&] { g.Postman(*g.W, walk, last, k); }), "Postman: graphe non fortement connexe");
  LoadArcs(g, 2, {{1, 2, 1}}, true);
  EXPECT_EQ(GraphError([&] { g.Postman(*g.W, walk, last, k); }), "Postman: graphe simple");
  // 999 nodes with an imbalance: the network's source and sink do not fit the node range.
  std::vector<test::TArc> circuit{{1, 3, 1}};
  for (Node x = 1; x <= 999; ++x) circuit.push_back({x, static_cast<Node>(x % 999 + 1), 1});
  LoadArcs(g, 999, circuit);
  EXPECT_EQ(GraphError([&] { g.Postman(*g.W, walk, last, k); }), "Postman: trop de sommets");
}

}  // namespace
}  // namespace tarnivo
