/*
 * Checks the methods of T_GRAPHE_LISTE that explore a graph: components, breadth-first and
 * depth-first search, two-colouring, reversed arcs, circuits and layers. Each test loads a small
 * graph, calls the method and compares the used part of its node arrays, from index 1, with
 * numbers worked out by hand. Arcs are loaded in a chosen order, since the visiting numbers depend
 * on it. Most methods accept one kind of graph, directed or undirected, and are also called with
 * the other kind to check the error text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "list_graph_fixture.h"
#include "planning/U_GRAPHES_liste.h"

namespace tarnivo {
namespace {

using test::GraphError;
using test::LoadArcs;
using test::Slice;

// Components are numbered in the order of their smallest node, so an isolated node such as 3 or 7
// counts as one. The directed graph loaded at the end is refused.
TEST(AllCC, NumbersComponentsFromTheLowestNode) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 7, {{1, 4}, {4, 6}, {2, 5}, {6, 1}}, true);  // {1,4,6}, {2,5}, {3}, {7}
  Node ncc = 0;
  TNodeInfo cc{};
  g.AllCC(ncc, cc);
  EXPECT_EQ(ncc, 4);
  EXPECT_EQ(Slice(cc, 1, 7), (std::vector<int>{1, 2, 3, 1, 2, 1, 4}));
  LoadArcs(g, 2, {{1, 2}});
  EXPECT_EQ(GraphError([&] { g.AllCC(ncc, cc); }), "AllCC: graphe non simple");
}

// The search from 1 finishes {4,5} first, so it gets 1 and {1,2,3} gets 2, then 6 and 7 follow. In
// this example an arc between two components goes from the higher number to the lower, as 3 to 4
// and 7 to 1 show.
TEST(AllSCC, NumbersAComponentWhenItsRootFinishes) {
  T_GRAPHE_LISTE g;
  // 1 -> 2 -> 3 -> 1, 3 -> 4 <-> 5, 6 alone, 7 -> 1.
  LoadArcs(g, 7, {{1, 2}, {2, 3}, {3, 1}, {3, 4}, {4, 5}, {5, 4}, {7, 1}});
  Node n = 0;
  TNodeInfo scc{};
  g.AllSCC(n, scc);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(Slice(scc, 1, 7), (std::vector<int>{2, 2, 2, 1, 1, 3, 4}));
}

// Numbers give the order of visit and 0 marks an unreached node; the source is its own father.
// Breadth first visits 1, 2, 3, 4, 5. Depth first goes down through 2 to 4 and 5 before it comes
// to 3, which is thus numbered 5.
TEST(Search, BreadthAndDepthFirstNumbersAndFathers) {
  T_GRAPHE_LISTE g;
  // 1 -> 2, 1 -> 3, 2 -> 4, 3 -> 4, 4 -> 5; 6 unreached.
  LoadArcs(g, 6, {{1, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 5}, {6, 1}});
  TNodeInfo num{}, father{};
  g.BFS(1, num, father);
  EXPECT_EQ(Slice(num, 1, 6), (std::vector<int>{1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(Slice(father, 1, 6), (std::vector<int>{1, 1, 1, 2, 4, 0}));
  g.DFS(1, num, father);
  EXPECT_EQ(Slice(num, 1, 6), (std::vector<int>{1, 2, 5, 3, 4, 0}));
  EXPECT_EQ(Slice(father, 1, 6), (std::vector<int>{1, 1, 1, 2, 4, 0}));
  // The arrays still hold the search from 1, so the zeros for nodes 1 and 2 show that a new search
  // clears them.
  g.DFS(3, num, father);
  EXPECT_EQ(Slice(num, 1, 6), (std::vector<int>{0, 0, 1, 2, 3, 0}));
}

// Node 5 is isolated and takes colour 1, like the first node of the other component. The triangle
// cannot be coloured; its colours are not compared, just the flag.
TEST(Bipartite, ColoursEvenCircuitsAndStopsOnAnOddOne) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 5, {{1, 2}, {2, 3}, {3, 4}, {4, 1}}, true);
  bool bip = false;
  TNodeInfo color{};
  g.Bipartite(bip, color);
  EXPECT_TRUE(bip);
  EXPECT_EQ(Slice(color, 1, 5), (std::vector<int>{1, 2, 1, 2, 1}));
  LoadArcs(g, 3, {{1, 2}, {2, 3}, {3, 1}}, true);
  g.Bipartite(bip, color);
  EXPECT_FALSE(bip);
  LoadArcs(g, 2, {{1, 2}});
  EXPECT_EQ(GraphError([&] { g.Bipartite(bip, color); }), "Bipartite: graphe non simple");
}

// Arcs 1 to 4 of g are (1,2), (1,3), (2,3) and (3,3). Reversed, node 1 has none, 2 has one and 3
// has three, hence the heads 1, 1, 2, 5, the last being M + 1. The inverse table gives, for each
// arc of h, its number in g.
TEST(BuildPreds, ReversesEveryArcAndNamesItsOrigin) {
  T_GRAPHE_LISTE g, h;
  LoadArcs(g, 3, {{1, 2}, {1, 3}, {2, 3}, {3, 3}});
  TInverse inv;
  g.BuildPreds(h, &inv);
  EXPECT_EQ(h.NX, 3);
  EXPECT_EQ(h.M, 4u);
  EXPECT_EQ(Slice(h.HEAD, 1, 4), (std::vector<int>{1, 1, 2, 5}));
  EXPECT_EQ(Slice(h.SUCC, 1, 4), (std::vector<int>{1, 1, 2, 3}));
  EXPECT_EQ(Slice(inv, 1, 4), (std::vector<int>{1, 2, 3, 4}));
  LoadArcs(g, 2, {{1, 2}}, true);
  EXPECT_EQ(GraphError([&] { g.BuildPreds(h, nullptr); }), "BuildPreds: graphe simple");
}

// In the first case the path 1, 2, 3, 4 comes back to 2, so node 1 is left out of the circuit. Two
// ways to the same node, as in the second case, do not make one, while a loop is a circuit of one
// node.
TEST(GetCircuit, FollowsThePathFromTheNodeItClosesOn) {
  struct Case {
    std::vector<test::TArc> arcs;
    std::vector<int> circuit;
  } cases[] = {
      {{{1, 2}, {2, 3}, {3, 4}, {4, 2}}, {2, 3, 4}},
      {{{1, 2}, {1, 3}, {3, 4}, {2, 4}}, {}},
      {{{1, 2}, {3, 3}}, {3}},
      {{{1, 2}, {2, 4}, {3, 1}, {4, 3}}, {1, 2, 4, 3}},
  };
  for (const Case& c : cases) {
    T_GRAPHE_LISTE g;
    LoadArcs(g, 4, c.arcs);
    TNodeInfo circuit{};
    // Starts at a wrong value, so the case without a circuit passes only if the call sets the size
    // to 0.
    Node size = 9;
    g.GetCircuit(circuit, size);
    EXPECT_EQ(Slice(circuit, 1, size), c.circuit);
  }
  T_GRAPHE_LISTE u;
  LoadArcs(u, 2, {{1, 2}}, true);
  TNodeInfo circuit{};
  Node size = 0;
  EXPECT_EQ(GraphError([&] { u.GetCircuit(circuit, size); }), "GetCircuit: graphe non orient‚");
}

// A node enters a layer once its predecessors are all in earlier ones: 4 has an arc from 1 but
// waits for 3, and so falls in layer 3. The sorted array lists the nodes layer by layer: 1, 2, 6,
// then 3, 4, 5.
TEST(GetLayers, LayersNodesFreedByThePreviousLayer) {
  T_GRAPHE_LISTE g;
  // 1 -> 3, 2 -> 3, 3 -> 4, 1 -> 4, 4 -> 5; 6 has no arc.
  LoadArcs(g, 6, {{1, 3}, {1, 4}, {2, 3}, {3, 4}, {4, 5}});
  Node nLayer = 0;
  TNodeInfo layer{}, sorted{};
  g.GetLayers(nLayer, layer, sorted);
  EXPECT_EQ(nLayer, 4);
  EXPECT_EQ(Slice(layer, 1, 6), (std::vector<int>{1, 1, 2, 3, 4, 1}));
  EXPECT_EQ(Slice(sorted, 1, 6), (std::vector<int>{1, 2, 6, 3, 4, 5}));

  // Nodes 2 and 3 wait for each other, so the nodes cannot all be layered; a count of 0 reports
  // the circuit instead of an error.
  LoadArcs(g, 4, {{1, 2}, {2, 3}, {3, 2}, {3, 4}});
  g.GetLayers(nLayer, layer, sorted);
  EXPECT_EQ(nLayer, 0);
  LoadArcs(g, 2, {{1, 2}}, true);
  EXPECT_EQ(GraphError([&] { g.GetLayers(nLayer, layer, sorted); }), "GetLayers: graphe simple");
}

}  // namespace
}  // namespace tarnivo
