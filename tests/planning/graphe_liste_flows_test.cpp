/*
 * Checks maximum flow, least-cost flow and bipartite matching on the graph held as arc lists.
 * Capacities, costs and flows are arrays indexed by arc number from 1, and the graph's own W often
 * serves as the capacities. The three maximum-flow methods share one signature, so a table of
 * member pointers runs them all on the same networks. CheckFlow then judges whether a flow is
 * valid, while hand answers, or agreement between the methods, show that it is the largest.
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

using TMaxFlow = void (T_GRAPHE_LISTE::*)(const TArcCost&, Node, Node, TCost&, TArcCost&) const;
struct TFlowMethod {
  const char* name;
  TMaxFlow run;
};
const TFlowMethod kMaxFlows[] = {
    {"Fulkerson", &T_GRAPHE_LISTE::Fulkerson},
    {"Scaling", &T_GRAPHE_LISTE::Scaling},
    {"Ahuja", &T_GRAPHE_LISTE::Ahuja},
};

// Capacities in the graph's own array; the maximum flow from 1 to 6 is 23.
void LoadNetwork(T_GRAPHE_LISTE& g) {
  // The arcs 2-4, 5-4 and 5-6 are the only way into nodes 4 and 6, and 12 + 7 + 4 = 23, so no flow
  // can be larger.
  LoadArcs(g, 6,
           {{1, 2, 16},
            {1, 3, 13},
            {2, 3, 10},
            {3, 2, 4},
            {2, 4, 12},
            {4, 3, 9},
            {3, 5, 14},
            {5, 4, 7},
            {4, 6, 20},
            {5, 6, 4}});
}

TEST(MaxFlow, EveryMethodFindsTheHandAnswerAndAValidFlow) {
  T_GRAPHE_LISTE g;
  LoadNetwork(g);
  for (const TFlowMethod& m : kMaxFlows) {
    TArcCost phi;
    TCost f = -1;
    (g.*m.run)(*g.W, 1, 6, f, phi);
    EXPECT_EQ(f, 23) << m.name;
    EXPECT_NO_THROW(g.CheckFlow(*g.W, 1, 6, f, phi)) << m.name;
    (g.*m.run)(*g.W, 6, 1, f, phi);  // nothing leaves 6
    EXPECT_EQ(f, 0) << m.name;
  }
}

TEST(MaxFlow, TheMethodsAgreeOnRandomNetworks) {
  struct Network {
    bool layered;  // no circuit, from 1 to 80
    double p;
  } networks[] = {{false, 0.05}, {false, 0.3}, {true, 0.1}, {true, 0.3}};
  int seed = 0;
  for (const Network& net : networks)
    for (int round = 0; round < 3; ++round) {
      // Each round has its own seed, 1 to 12, and the messages print it, so a failing network can
      // be built again.
      ++seed;
      T_GRAPHE_LISTE g;
      g.RandGraph(80, 0, false, true, net.layered, 0, 40, net.p, seed, false);
      // In a layered graph arcs run only from lower to higher nodes, so the last node is the sink
      // there.
      const Node s = 1, t = net.layered ? 80 : 40;
      TCost reference = -1;
      for (const TFlowMethod& m : kMaxFlows) {
        TArcCost phi;
        TCost f = -1;
        (g.*m.run)(*g.W, s, t, f, phi);
        EXPECT_NO_THROW(g.CheckFlow(*g.W, s, t, f, phi)) << m.name << " seed " << seed;
        // The first method sets the reference and the others must match it. A valid flow need not
        // be the largest, so the value is compared as well as checked.
        if (reference < 0) reference = f;
        EXPECT_EQ(f, reference) << m.name << " seed " << seed;
      }
      // Without this, networks where 1 cannot reach t would let the methods agree on 0 and prove
      // nothing.
      EXPECT_GT(reference, 0) << seed;
      // A flow request above the maximum gets the maximum.
      TArcCost phi, cost;
      TCost f = 0, k = 0;
      // cost is left as constructed and stands for zero costs, hence the expected total of 0.
      g.Busacker(*g.W, cost, s, t, 1000000, f, k, phi);
      EXPECT_EQ(f, reference) << seed;
      EXPECT_EQ(k, 0);
    }
}

TEST(MaxFlow, UnknownEndsAreRefused) {
  T_GRAPHE_LISTE g;
  LoadNetwork(g);
  TArcCost phi;
  TCost f = 0, k = 0;
  for (const TFlowMethod& m : kMaxFlows) {
    EXPECT_EQ(GraphError([&] { (g.*m.run)(*g.W, 0, 6, f, phi); }), std::string(m.name) + ": source inconnue");
    EXPECT_EQ(GraphError([&] { (g.*m.run)(*g.W, 1, 7, f, phi); }), std::string(m.name) + ": puits inconnu");
  }
  EXPECT_EQ(GraphError([&] { g.Busacker(*g.W, *g.W, 7, 6, 1, f, k, phi); }), "Busacker: source inconnue");
  EXPECT_EQ(GraphError([&] { g.Busacker(*g.W, *g.W, 1, 0, 1, f, k, phi); }), "Busacker: puits inconnu");
}

TEST(CheckFlow, NamesTheFirstRuleBroken) {
  // s = 1, t = 3; 1 -> 2 carries 3, 2 -> 1 carries 1 back, 2 -> 3 carries 2.
  T_GRAPHE_LISTE g;
  LoadArcs(g, 3, {{1, 2, 5}, {2, 1, 5}, {2, 3, 5}});
  TArcCost phi;
  phi[1] = 3;
  phi[2] = 1;
  phi[3] = 2;
  EXPECT_EQ(GraphError([&] { g.CheckFlow(*g.W, 1, 3, 3, phi); }), "CheckFlow: flot vers t <> F");
  // The flow into node 3 is now right at 2. Flow out of node 1 is counted in full as 3, without
  // taking off the 1 that comes back, so the source is named.
  EXPECT_EQ(GraphError([&] { g.CheckFlow(*g.W, 1, 3, 2, phi); }), "CheckFlow: flot de s <> F");
  struct Case {
    ArcNum arc;
    std::int32_t flow;
    std::string message;
  } cases[] = {
      {2, -1, "CheckFlow: flot negatif sur un arc"},
      {3, 6, "CheckFlow: flot excedant capacite en 3"},
      {3, 1, "CheckFlow : Node 2. In=3. Out=2"},
  };
  for (const Case& c : cases) {
    TArcCost broken = phi;
    broken[c.arc] = c.flow;
    EXPECT_EQ(GraphError([&] { g.CheckFlow(*g.W, 1, 3, 3, broken); }), c.message);
  }
}

TEST(Busacker, SendsTheRequestedFlowAlongTheCheapestPaths) {
  // From 1 to 4: 1-2-4 costs 2 (room 1), then 1-2-3-4 costs 2 (room 1), then 1-3-4 costs 3.
  T_GRAPHE_LISTE g;
  LoadArcs(g, 4, {{1, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 4}});
  TArcCost capacity, cost;
  // Entry 0 is a filler, since arcs are numbered from 1 in the order loaded above.
  const std::int32_t caps[] = {0, 2, 2, 1, 1, 3}, costs[] = {0, 1, 2, 0, 1, 1};
  for (ArcNum k = 1; k <= 5; ++k) {
    capacity[k] = caps[k];
    cost[k] = costs[k];
  }
  struct Case {
    TCost required, flow, total;
  } cases[] = {{1, 1, 2}, {3, 3, 7}, {10, 4, 10}, {0, 0, 0}};
  for (const Case& c : cases) {
    TArcCost phi;
    TCost f = -1, k = -1;
    g.Busacker(capacity, cost, 1, 4, c.required, f, k, phi);
    EXPECT_EQ(f, c.flow) << c.required;
    EXPECT_EQ(k, c.total) << c.required;
    EXPECT_NO_THROW(g.CheckFlow(capacity, 1, 4, f, phi));
  }
}

TEST(BipMatch, AugmentsTheGreedyMatching) {
  // Greedy takes 1-4 and 3-5; 2 then gets 4 through the path 2-4-1-5-3-6.
  T_GRAPHE_LISTE g;
  LoadArcs(g, 6, {{1, 4}, {1, 5}, {2, 4}, {3, 5}, {3, 6}}, true);
  // The arcs are loaded for six nodes in all; NX and NY then split them into 1 to 3 on the left
  // and 4 to 6 on the right. They are set after each load.
  g.NX = 3;
  g.NY = 3;
  Node card = 0;
  TNodeInfo mate{};
  g.BipMatch(card, mate);
  EXPECT_EQ(card, 3);
  EXPECT_EQ(Slice(mate, 1, 6), (std::vector<int>{5, 4, 6, 2, 1, 3}));

  // Three left nodes compete for node 4, so one pair is the most possible. card and mate hold the
  // previous answer and must be reset, with 0 for unmatched nodes, including node 5, which has no
  // arc.
  LoadArcs(g, 5, {{1, 4}, {2, 4}, {3, 4}}, true);
  g.NX = 3;
  g.NY = 2;
  g.BipMatch(card, mate);
  EXPECT_EQ(card, 1);
  EXPECT_EQ(Slice(mate, 1, 5), (std::vector<int>{4, 0, 0, 1, 0}));
  g.NX = 5;
  g.NY = 0;
  EXPECT_EQ(GraphError([&] { g.BipMatch(card, mate); }), "BipMatch: graphe non biparti");
}

}  // namespace
}  // namespace tarnivo
