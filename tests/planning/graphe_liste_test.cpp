/*
 * Checks how T_GRAPHE_LISTE graphs are read from text, written back, converted, made undirected
 * and drawn at random. Arcs are numbered from 1 and those of node x run from HEAD[x] to HEAD[x +
 * 1] - 1, with cost arrays indexed by the same numbers; most expected lists follow from this.
 * Reading tests go through a fixture that writes a file and loads it, and one writing test closes
 * the loop by reading its own output back. The random tests use fixed seeds, so their results can
 * be repeated exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "fakes/ui_fake.h"
#include "list_graph_fixture.h"
#include "planning/U_GRAPHES_liste.h"
#include "planning/random_generator.h"
#include "platform/text_file.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using test::ArcSet;
using test::GraphError;
using test::LoadArcs;
using test::Slice;

// Ends each line with CR LF, the last one too, so the texts below have one entry per file line and
// the line numbers in error messages can be counted from 1.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string r;
  for (const auto& l : lines) r += l + "\r\n";
  return r;
}

// Gives each test a folder, a graph and two cost arrays of its own. The graph lives through the
// whole test, so a second Read replaces what the first one loaded.
class ReadGraphTest : public ::testing::Test {
protected:
  // Writes the text as g.gra in the test folder and reads it by the name "g".
  void Read(const std::string& sText, PTArcCost w1 = nullptr, PTArcCost w2 = nullptr) {
    // The parameters hide the members of the same name: a test that leaves them out passes null
    // and asks for no costs, even though the fixture owns two arrays.
    test::WriteFileBytes(dir.file("g.gra"), sText);
    // The name is given without its extension, which ReadGraph must add to find g.gra.
    g.ReadGraph(dir.file("g"), w1, w2, nullptr);
  }
  // Returns the text of the error raised by the read, with the same file and arrays as Read.
  std::string ReadError(const std::string& sText, PTArcCost w1 = nullptr, PTArcCost w2 = nullptr) {
    return GraphError([&] { Read(sText, w1, w2); });
  }

  test::TempDir dir;
  T_GRAPHE_LISTE g;
  TArcCost w1, w2;
};

// Comment and blank lines are skipped and arcs are numbered in file order. Node 1 has arcs 1 and
// 2, nodes 2 and 3 one each, and HEAD[4] = M + 1 = 5 closes the last list.
TEST_F(ReadGraphTest, ReadsTheUndirectedExample) {
  Read(Lines({"* an example", "NX=3, NY=0, COSTS=1, M=4, SIMPLE", "", "1 :2(5),3(7)", "2 :1(5)", "3 :1(7)"}), &w1);
  EXPECT_EQ(g.NX, 3);
  EXPECT_TRUE(g.Simple);
  EXPECT_EQ(g.M, 4u);
  EXPECT_EQ(Slice(g.HEAD, 1, 4), (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(Slice(g.SUCC, 1, 4), (std::vector<int>{2, 3, 1, 1}));
  EXPECT_EQ(Slice(w1, 1, 4), (std::vector<int>{5, 7, 5, 7}));
}

// Three successive lines feed node 1, with a trailing comma on one and a bare colon on the next,
// and give it arcs 1 to 3. The header is in lower case with blanks and has no M.
TEST_F(ReadGraphTest, NodesNotListedHaveNoArcsAndLinesWithoutHeadContinue) {
  Read(Lines({"nx = 4", "1: 3", "   4,", ": 2", "3 : 1"}));
  EXPECT_FALSE(g.Simple);
  EXPECT_EQ(Slice(g.SUCC, 1, 4), (std::vector<int>{3, 4, 2, 1}));
  // An empty list has equal heads: HEAD[2] = HEAD[3] = 4 for node 2, and HEAD[4] = HEAD[5] = 5 for
  // node 4.
  EXPECT_EQ(Slice(g.HEAD, 1, 5), (std::vector<int>{1, 4, 4, 5, 5}));  // nodes 2 and 4: none
}

TEST_F(ReadGraphTest, TheSecondCostGoesToTheSecondArray) {
  // The first array is null, so the first cost of each pair is read past and just the second is
  // stored. The values cover a sign of either kind and the largest 32-bit cost.
  Read(Lines({"NX=2,COSTS=2", "1:2(4,-6)", "2:1(+1,2147483647)"}), nullptr, &w2);
  EXPECT_EQ(Slice(w2, 1, 2), (std::vector<int>{-6, 2147483647}));
}

// Three arcs are given from nodes 1 and 2; the reader adds the reverses with the same costs, which
// makes six and leaves the graph undirected although the header does not say SIMPLE.
TEST_F(ReadGraphTest, ABipartiteFileOfTheFirstSideGetsTheReverseArcs) {
  Read(Lines({"NX=2, NY=2, COSTS=1, BIPARTI", "1:3(4),4(6)", "2:3(1)"}), &w1);
  EXPECT_TRUE(g.Simple);
  EXPECT_EQ(g.M, 6u);
  using A = std::tuple<int, int, int>;
  EXPECT_EQ(ArcSet(g, w1), (std::vector<A>{{1, 3, 4}, {1, 4, 6}, {2, 3, 1}, {3, 1, 4}, {3, 2, 1}, {4, 1, 6}}));
  // Each node keeps its own arcs first, in file order.
  EXPECT_EQ(Slice(g.SUCC, 1, 3), (std::vector<int>{3, 4, 3}));
}

TEST_F(ReadGraphTest, AFileOfMoreArcsThanTheGraphHoldsIsRefused) {
  // Loops at node 1, 100 to a line from line 3: arc 1,001,002 comes on line 10,013.
  std::string text = "NX=1\n1:\n";
  const std::string line = [] {
    std::string l;
    for (int i = 0; i < 100; ++i) l += "1,";
    return l + "\n";
  }();
  for (int i = 0; i < 10011; ++i) text += line;
  EXPECT_EQ(ReadError(text), "ReadGraph: trop d'arcs ligne 10013");
  // The count stops at the limit, so the arc that was refused has not been stored.
  EXPECT_EQ(g.M, kMaxArc);
}

// Blanks are dropped from the name and case is ignored, so "My Graph" opens mygraph.gra. A missing
// file gives the same message as an empty one.
TEST_F(ReadGraphTest, TheNameLosesItsBlanksAndIsFoundWithoutRegardToCase) {
  test::WriteFileBytes(dir.file("mygraph.gra"), Lines({"NX=1"}));
  g.ReadGraph(dir.file("My Graph"), nullptr, nullptr, nullptr);
  EXPECT_EQ(g.NX, 1);
  EXPECT_EQ(GraphError([&] { g.ReadGraph(dir.file("other"), nullptr, nullptr, nullptr); }),
            "Lecture de graphe: fichier non trouve ou vide");
}

TEST_F(ReadGraphTest, ErrorsNameTheirLine) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "Lecture de graphe: fichier non trouve ou vide"},
      {Lines({"* " + std::string(252, 'x') + "!"}), "Lecture de graphe:ligne trop longue"},
      {Lines({"NY=3"}), "Lecture de graphe: NX manquant"},
      {Lines({"* only a comment"}), "Lecture de graphe: NX manquant"},
      {Lines({"NX=0,NY=2"}), "Lecture de graphe: mauvais NY"},
      {Lines({"NX=600,NY=401"}), "Lecture de graphe: NX+NY trop grand"},
      {Lines({"NX=1001"}), "Lecture de graphe: nombre invalide ligne 1"},
      {Lines({"NX=+-3"}), "Lecture de graphe: nombre invalide ligne 1"},
      {Lines({"NX="}), "Lecture de graphe: entier attendu ligne 1"},
      {Lines({"NX=A"}), "Lecture de graphe: caractŠre ill‚gal ligne 1"},
      {Lines({"NX=2,COSTS=4"}), "Lecture de graphe: nombre invalide ligne 1"},
      {Lines({"NX=3", "*", "2"}), "ReadGraph: tete de liste manquante ligne 3"},
      {Lines({"NX=3", "2:1", "2:3"}), "ReadGraph: tete de liste non triee ligne 3"},
      {Lines({"NX=3", "2:1", "1:3"}), "ReadGraph: tete de liste non triee ligne 3"},
      {Lines({"NX=3", "1:4"}), "Lecture de graphe: nombre invalide ligne 2"},
      {Lines({"NX=3", "0:1"}), "Lecture de graphe: nombre invalide ligne 2"},
      {Lines({"NX=3", "1:2;3"}), "Lecture de graphe: caractŠre ill‚gal ligne 2"},
      {Lines({"NX=3", "1X:2"}), "Lecture de graphe: caractŠre ill‚gal ligne 2"},
      {Lines({"NX=2,NY=2", "1:2"}), "ReadGraph: graphe non biparti ligne 2"},
      {Lines({"NX=2,NY=2", "3:4"}), "ReadGraph: graphe non biparti ligne 2"},
      {Lines({"NX=2,COSTS=1", "1:2"}), "ReadGraph: couts annonces non trouves ligne 2"},
      {Lines({"NX=2", "1:2(3)"}), "ReadGraph: couts non annonces ligne 2"},
      {Lines({"NX=2,COSTS=1", "1:2(3"}), "ReadGraph: \")\" attendu ligne 2"},
      {Lines({"NX=2,COSTS=2", "1:2(3,"}), "Lecture de graphe: entier attendu ligne 2"},
      {Lines({"NX=2,COSTS=2", "1:2(3)"}), "Lecture de graphe: caractŠre ill‚gal ligne 2"},
      {Lines({"NX=2,COSTS=1", "1:2(2147483648)"}), "Lecture de graphe: nombre invalide ligne 2"},
      {Lines({"NX=2,SIMPLE", "1:2"}), "ReadGraph: graphe non simple"},
      {Lines({"NX=2,SIMPLE", "1:1", "2:2"}), "ReadGraph: graphe non simple"},
      {Lines({"NX=2,SIMPLE", "1:2,2", "2:1,1"}), "GraphIsSimple: arcs multiples detectes"},
      {Lines({"NX=1,NY=2", "1:2,2"}), "MakeGraphSimple: arcs multiples detectes"},
  };
  // A fresh file is written for each case but the graph object is the same, so a read must not
  // depend on what a failed one left behind.
  for (const Case& c : cases) EXPECT_EQ(ReadError(c.text), c.message) << c.text;

  // A 254-character line is accepted.
  Read(Lines({"* " + std::string(252, 'x'), "NX=1"}));
  // Costs are compared in the arrays asked for.
  EXPECT_EQ(ReadError(Lines({"NX=2,COSTS=1,SIMPLE", "1:2(3)", "2:1(4)"}), &w1), "ReadGraph: graphe non simple");
  // The same file as above, without cost arrays: the two directions still differ in cost, but
  // there is nothing to compare, so it is accepted.
  Read(Lines({"NX=2,COSTS=1,SIMPLE", "1:2(3)", "2:1(4)"}));
  // Asking for the second cost of a file that announces one is refused, even when the first array
  // is null.
  EXPECT_EQ(ReadError(Lines({"NX=2,COSTS=1", "1:2(3)"}), nullptr, &w2),
            "ReadGraph: trop de couts demandes par rapport a NCOSTS");
}

// ---- Writing ----

TEST(WriteGraph, WritesTheHeaderTheRulerAndOneLinePerNode) {
  // An undirected load stores both directions, so two arcs give M=4 and nodes 2 and 3 each list
  // node 1.
  T_GRAPHE_LISTE g;
  LoadArcs(g, 3, {{1, 2, 5}, {1, 3, 7}}, true);
  // Holds a line beforehand to show that WriteGraph replaces the content instead of adding to it.
  std::vector<std::string> memo{"old"};
  g.WriteGraph(memo, g.LIRE_COUTS(), nullptr, nullptr, nullptr, "exemple", 80, 0);
  EXPECT_EQ(memo, (std::vector<std::string>{"", "* exemple", "NX=3, NY=0, COSTS=1, M=4, SIMPLE",
                                            "* Noeud: Successeurs (Couts)", "*------:" + std::string(20, '-'),
                                            "1 :2(5),3(7)", "2 :1(5)", "3 :1(7)"}));

  // Directed, no costs, costs read through Inv: the title and ruler change.
  T_GRAPHE_LISTE d;
  LoadArcs(d, 12, {{1, 2}, {1, 3}, {12, 1}});
  // A title that already begins with a star is kept as it is, where "exemple" above was given one.
  // An empty title, as in the next call, writes no title line.
  g.WriteGraph(memo, nullptr, nullptr, nullptr, nullptr, "* titre", 80, 0);
  EXPECT_EQ(memo[1], "* titre");
  d.WriteGraph(memo, nullptr, nullptr, nullptr, nullptr, "", 80, 0);
  // Nodes 2 to 11 have no arcs and get no line. The ruler has as many dashes as the heading has
  // characters after its colon: 12 for " Successeurs", 20 when " (Couts)" follows.
  EXPECT_EQ(memo, (std::vector<std::string>{"", "NX=12, NY=0, COSTS=0, M=3", "* Noeud: Successeurs",
                                            "*------:" + std::string(12, '-'), "1 :2,3", "12 :1"}));
  // With an inverse table, arc k takes its cost from w[inv[k]]. Here inv[k] = 4 - k and w[k] = 100
  // * k, so arc 1 shows w[3] = 300, arc 2 shows 200 and arc 3, the one of node 12, shows 100.
  TInverse inv;
  TArcCost w;
  for (ArcNum k = 1; k <= 3; ++k) {
    inv[k] = 4 - k;
    w[k] = static_cast<std::int32_t>(100 * k);
  }
  d.WriteGraph(memo, &w, nullptr, nullptr, &inv, "", 80, 0);
  EXPECT_EQ(memo.back(), "12 :1(100)");
  // Entries 0 to 3 are the empty line, the header, the heading and the ruler, so node 1 is at 4.
  EXPECT_EQ(memo[4], "1 :2(300),3(200)");
}

TEST(WriteGraph, EmptyAndIsolatedGraphsSaySo) {
  // A graph just constructed counts as empty, with no nodes and no arcs.
  T_GRAPHE_LISTE g;
  std::vector<std::string> memo;
  g.WriteGraph(memo, nullptr, nullptr, nullptr, nullptr, "", 80, 0);
  EXPECT_EQ(memo, (std::vector<std::string>{"", "NX=0, NY=0, COSTS=0, M=0", "* Graphe vide!"}));
  LoadArcs(g, 2, {});
  // Splits the two loaded nodes into one on each side. The total stays 2, so the heads set by
  // LoadArcs still cover the graph, and the header now says BIPARTI.
  g.NY = 1;
  g.NX = 1;
  g.WriteGraph(memo, nullptr, nullptr, nullptr, nullptr, "", 80, 0);
  EXPECT_EQ(memo, (std::vector<std::string>{"", "NX=1, NY=1, COSTS=0, M=0, BIPARTI",
                                            "* Graphe n'ayant que des sommets isoles!"}));
  // The cost arrays must be given from the first on: a second one without the first is refused.
  EXPECT_EQ(GraphError([&] { g.WriteGraph(memo, nullptr, g.LIRE_COUTS(), nullptr, nullptr, "", 80, 0); }),
            "WriteGraph: tableaux de couts non consecutifs");
}

TEST(WriteGraph, AsksToContinueEveryBreakLines) {
  // WriteGraph is not given this object, yet its message boxes end up here, so it must exist
  // before the call.
  test::TFakeUserInterface ui;
  T_GRAPHE_LISTE g;
  LoadArcs(g, 6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}});
  std::vector<std::string> memo;
  // The last argument is the pause interval; the other tests pass 0 and so set none.
  g.WriteGraph(memo, nullptr, nullptr, nullptr, nullptr, "", 80, 4);
  // 8 lines after the header: counting from 3, a pause at 4, then every third line.
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[0].sText, "Cliquer pour continuer");
  // Four lines before the list and one for each of the six nodes: the pauses add nothing to the
  // text.
  EXPECT_EQ(memo.size(), 10u);
}

TEST(WriteGraph, ARandomGraphWrittenInNarrowLinesReadsBackTheSame) {
  test::TempDir dir;
  T_GRAPHE_LISTE g;
  // With probability 0.5 a node has about 30 successors, each written with its cost, far more than
  // fits in 72 characters, so lists have to be split. Costs of both signs are covered.
  g.RandGraph(60, 0, true, true, false, -5000, 5000, 0.5, 11, false);
  std::vector<std::string> memo;
  g.WriteGraph(memo, g.LIRE_COUTS(), nullptr, nullptr, nullptr, "random", 72, 0);
  std::size_t longest = 0;
  for (const auto& line : memo) longest = std::max(longest, line.size());
  EXPECT_LE(longest, 72u);
  EXPECT_GT(memo.size(), 4u + 60u);  // some successor lists went on continuation lines
  // Written in upper case with bare LF ends and read back in lower case with the extension, so the
  // test also covers those variations of name and line end.
  test::WriteFileBytes(dir.file("R.GRA"), JoinLines(memo, "\n"));
  T_GRAPHE_LISTE back;
  TArcCost w;
  back.ReadGraph(dir.file("r.gra"), &w, nullptr, nullptr);
  EXPECT_TRUE(back.Simple);
  // Compares the arcs as triples of origin, end and cost, where the costs read back are in a
  // separate array and the originals in the graph's own.
  EXPECT_EQ(ArcSet(back, w), ArcSet(g, *g.LIRE_COUTS()));
}

// ---- Matrix, degrees ----

TEST(UnPack, CopiesTheArcsIntoACostMatrix) {
  // The argument of UnPack marks the pairs without an arc, so it must differ from the costs: 6 is
  // refused because arc (2,3) costs 6. Rows are NX + 1 = 4, as index 0 is unused.
  T_GRAPHE_LISTE g;
  LoadArcs(g, 3, {{1, 2, 4}, {2, 3, 6}, {3, 3, 1}, {1, 2, 9}});
  auto m = g.UnPack(-1);
  EXPECT_EQ(m->NX, 3);
  EXPECT_EQ(m->NoArc, -1);
  EXPECT_EQ(m->A.Rows(), 4u);
  EXPECT_EQ(m->LIRE_A(1, 2), 9);  // the last parallel arc
  EXPECT_EQ(m->LIRE_A(2, 3), 6);
  EXPECT_EQ(m->LIRE_A(3, 1), -1);
  EXPECT_EQ(m->CountLoops(), 1);
  EXPECT_EQ(GraphError([&] { g.UnPack(6); }), "UnPack: un cout est egal a Empty");

  T_GRAPHE_LISTE b;  // bipartite: the columns are the second side
  LoadArcs(b, 3, {{1, 3, 5}, {2, 3, 7}}, true);
  // Turns the three loaded nodes into sides {1,2} and {3}. Columns are then numbered within the
  // second side, so node 3 becomes column 3 - 2 = 1, and there are NY + 1 = 2 of them.
  b.NX = 2;
  b.NY = 1;
  // An empty mark of 0 is allowed here, since the costs are 5 and 7.
  auto mb = b.UnPack(0);
  EXPECT_EQ(mb->A.Cols(), 2u);
  EXPECT_EQ(mb->LIRE_A(1, 1), 5);
  EXPECT_EQ(mb->LIRE_A(2, 1), 7);
}

// A loop counts as an entering and a leaving arc of its node, so node 3 has two loops and the arc
// from 1, which gives it an in-degree of 3.
TEST(Degrees, CountEnteringLeavingArcsAndLoops) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 4, {{1, 2}, {1, 3}, {1, 1}, {3, 2}, {3, 3}, {3, 3}});
  TNodeInfo d{};
  g.InDegrees(d);
  EXPECT_EQ(Slice(d, 1, 4), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(g.OutDegree(1), 3);
  EXPECT_EQ(g.OutDegree(2), 0);
  EXPECT_EQ(g.MaxOutDegree(), 3);
  // There are three loop arcs, but the two parallel ones at node 3 count once.
  EXPECT_EQ(g.CountLoops(), 2);
}

// ---- Undirected graphs ----

TEST(MakeGraphSimple, AddsMissingReversesDropsLoopsAndRenumbersCosts) {
  // Arcs 1 and 2 already form a pair with cost 5, arc 3 is a loop and goes, and arc 4, from 3 to
  // 1, gains its reverse with cost 7. The total is four again, but numbered differently, so the
  // costs must move with their arcs.
  T_GRAPHE_LISTE g;
  LoadArcs(g, 3, {{1, 2, 5}, {2, 1, 5}, {2, 2, 8}, {3, 1, 7}});
  TArcCost w2;
  // Gives each arc a different second cost, so a cost moved to the wrong arc shows. The 40 of arc
  // 4 must end on both (1,3) and (3,1), and the 30 of the loop must vanish.
  for (ArcNum k = 1; k <= 4; ++k) w2[k] = static_cast<std::int32_t>(10 * k);
  w2[2] = 10;  // the reverse of arc 1 must agree in every array given
  g.MakeGraphSimple(g.LIRE_COUTS(), &w2, nullptr);
  EXPECT_TRUE(g.Simple);
  using A = std::tuple<int, int, int>;
  EXPECT_EQ(ArcSet(g, *g.LIRE_COUTS()), (std::vector<A>{{1, 2, 5}, {1, 3, 7}, {2, 1, 5}, {3, 1, 7}}));
  EXPECT_EQ(ArcSet(g, w2), (std::vector<A>{{1, 2, 10}, {1, 3, 40}, {2, 1, 10}, {3, 1, 40}}));
  // The result must pass the test for undirected graphs with the same arrays, which checks that
  // the costs agree in both directions.
  EXPECT_TRUE(g.GraphIsSimple(g.LIRE_COUTS(), &w2, nullptr));
}

// A reverse that exists with another cost is an error, not something to overwrite: 3 one way and 4
// the other. Parallel arcs are refused even when no cost array is given.
TEST(MakeGraphSimple, RefusesParallelAndAsymmetricArcs) {
  T_GRAPHE_LISTE g;
  LoadArcs(g, 2, {{1, 2, 3}, {2, 1, 4}});
  EXPECT_EQ(GraphError([&] { g.MakeGraphSimple(g.LIRE_COUTS(), nullptr, nullptr); }),
            "MakeGraphSimple: asymetrie sur (1,2)");
  LoadArcs(g, 2, {{1, 2, 3}, {1, 2, 3}});
  EXPECT_EQ(GraphError([&] { g.MakeGraphSimple(nullptr, nullptr, nullptr); }),
            "MakeGraphSimple: arcs multiples detectes");
}

// An even number of arcs is not enough: the third case has two arcs that are not each other's
// reverse, and the fourth has a valid pair plus two loops, which are never allowed. A graph
// without arcs passes.
TEST(GraphIsSimple, NeedsEveryArcPairedWithAnEqualReverse) {
  struct Case {
    std::vector<test::TArc> arcs;
    bool simple;
  } cases[] = {
      {{{1, 2, 1}, {2, 1, 1}, {2, 3, 4}, {3, 2, 4}}, true},
      {{{1, 2, 1}, {2, 1, 2}}, false},  // costs differ
      {{{1, 2, 1}, {2, 3, 1}}, false},  // even, but no reverse
      {{{1, 2, 1}, {2, 1, 1}, {3, 3, 0}, {3, 3, 0}}, false},
      {{{1, 2, 1}}, false},
      {{}, true},
  };
  for (const Case& c : cases) {
    T_GRAPHE_LISTE g;
    LoadArcs(g, 3, c.arcs);
    EXPECT_EQ(g.GraphIsSimple(g.LIRE_COUTS(), nullptr, nullptr), c.simple) << c.arcs.size();
  }
}

// ---- Random graphs ----

TEST(RandGraph, RefusesInconsistentArguments) {
  // Each case breaks one rule and keeps to the others, so the message expected is not affected by
  // the order of the checks. The probability must be above 0 and at most 1, and 900 + 101 = 1001
  // nodes is one over the limit.
  struct Case {
    Node nx, ny;
    bool simple, loopLess, layered;
    int cMin, cMax;
    double p;
    std::string message;
  } cases[] = {
      {5, 5, false, true, false, 0, 1, 0.5, "RandGraph: graphe biparti mais oriente"},
      {5, 0, true, true, true, 0, 1, 0.5, "RandGraph: graphe en couches mais non orient‚"},
      {5, 0, false, false, true, 0, 1, 0.5, "RandGraph: graphe en couches avec boucles permises"},
      {5, 0, true, false, false, 0, 1, 0.5, "RandGraph: graphe simple avec boucles permises"},
      {5, 0, false, true, false, 0, 1, 0.0, "RandGraph: probabilit‚ invalide"},
      {5, 0, false, true, false, 0, 1, 1.5, "RandGraph: probabilit‚ invalide"},
      {5, 0, false, true, false, 2, 1, 0.5, "RandGraph: intervalle [CMin,CMax] invalide"},
      {900, 101, true, true, false, 0, 1, 0.5, "RandGraph: NX+NY trop grand"},
  };
  for (const Case& c : cases) {
    T_GRAPHE_LISTE g;
    EXPECT_EQ(
        GraphError([&] { g.RandGraph(c.nx, c.ny, c.simple, c.loopLess, c.layered, c.cMin, c.cMax, c.p, 1, false); }),
        c.message);
  }
}

// A combination of arguments that RandGraph accepts. A second side comes with simple set, layered
// graphs are directed, and both exclude loops.
struct TKind {
  Node nx, ny;
  bool simple, loopLess, layered;
  // Probability of each candidate arc, from which the expected number of arcs is worked out below.
  double p;
};

// Dense and sparse draws of each kind of graph.
const TKind kKinds[] = {
    {30, 0, false, false, false, 0.3},   {30, 0, false, true, false, 0.3},  {30, 0, true, true, false, 0.3},
    {30, 0, false, true, true, 0.3},     {20, 25, true, true, false, 0.3},  {200, 0, false, false, false, 0.03},
    {200, 0, false, true, false, 0.03},  {200, 0, true, true, false, 0.03}, {200, 0, false, true, true, 0.03},
    {100, 120, true, true, false, 0.05},
};

TEST(RandGraph, DrawsEachCandidateArcThenEachCostFromTheSeed) {
  // Seed 2024: one real draw per candidate j != i in increasing order (an arc when below 0.5),
  // then one draw in [0, 9) per arc for its cost.
  T_GRAPHE_LISTE g;
  // Four nodes with three candidates each take 12 draws for the arcs; seven are kept and take 7
  // more for their costs. A cost is 1 plus a draw in [0, 9), so it lies from 1 to 9.
  g.RandGraph(4, 0, false, true, false, 1, 9, 0.5, 2024, false);
  using A = std::tuple<int, int, int>;
  EXPECT_EQ(ArcSet(g, *g.LIRE_COUTS()),
            (std::vector<A>{{1, 3, 2}, {1, 4, 8}, {2, 3, 8}, {2, 4, 3}, {3, 2, 9}, {4, 2, 6}, {4, 3, 6}}));
  // Replays 12 + 7 = 19 draws on a separate generator with the same seed and compares the states.
  // An extra, missing or repeated draw in RandGraph would leave the shared generator elsewhere and
  // change what later draws give.
  EXPECT_EQ(GlobalRandom().RandSeed, [] {
    TRandomGenerator r(2024);
    for (int i = 0; i < 12 + 7; ++i) r.Random();
    return r.RandSeed;
  }());
}

TEST(RandGraph, TheSameSeedGivesTheSameGraph) {
  for (const TKind& k : kKinds) {
    T_GRAPHE_LISTE a, b;
    a.RandGraph(k.nx, k.ny, k.simple, k.loopLess, k.layered, 1, 99, k.p, 42, false);
    b.RandGraph(k.nx, k.ny, k.simple, k.loopLess, k.layered, 1, 99, k.p, 42, false);
    // Without an arc the comparisons below would hold for empty lists and prove nothing.
    ASSERT_GT(a.M, 0u);
    EXPECT_EQ(a.M, b.M);
    // One entry more than there are nodes, to include the closing head.
    EXPECT_EQ(Slice(a.HEAD, 1, a.NX + a.NY + 1), Slice(b.HEAD, 1, b.NX + b.NY + 1));
    EXPECT_EQ(Slice(a.SUCC, 1, static_cast<int>(a.M)), Slice(b.SUCC, 1, static_cast<int>(b.M)));
    EXPECT_EQ(Slice(*a.W, 1, static_cast<int>(a.M)), Slice(*b.W, 1, static_cast<int>(b.M)));
    b.RandGraph(k.nx, k.ny, k.simple, k.loopLess, k.layered, 1, 99, k.p, 43, false);
    // Both slices have the length of a, so the difference must come from the successors and not
    // from the number of arcs.
    EXPECT_NE(Slice(a.SUCC, 1, static_cast<int>(a.M)), Slice(b.SUCC, 1, static_cast<int>(a.M)));
  }
}

// Walks through the arcs of one graph of each kind and checks the rules that its flags promise,
// then the number of arcs against the probability.
TEST(RandGraph, ArcsFollowTheKindOfGraph) {
  for (const TKind& k : kKinds) {
    SCOPED_TRACE(testing::Message() << k.nx << " " << k.ny << " " << k.simple << k.loopLess << k.layered << " " << k.p);
    T_GRAPHE_LISTE g;
    g.RandGraph(k.nx, k.ny, k.simple, k.loopLess, k.layered, -3, 3, k.p, 5, false);
    const TArcCost& w = *g.LIRE_COUTS();
    // Holds the pairs already met: a failed insertion means that the same arc was drawn twice.
    std::set<std::pair<int, int>> pairs;
    for (Node x = 1; x <= g.NX + g.NY; ++x)
      for (ArcNum a = g.HEAD[x]; a < g.HEAD[x + 1]; ++a) {
        const Node y = g.SUCC[a];
        EXPECT_TRUE(pairs.emplace(x, y).second) << "parallel arc " << x << "-" << y;
        EXPECT_GE(w[a], -3);
        EXPECT_LE(w[a], 3);
        if (k.loopLess) {
          EXPECT_NE(x, y);
        }
        if (k.layered) {
          // Arcs of a layered graph go from a lower number to a higher one, which rules out
          // circuits.
          EXPECT_LT(x, y);
        }
        if (k.ny > 0) {
          // The two comparisons differ exactly when the ends lie on opposite sides.
          EXPECT_NE(x <= k.nx, y <= k.nx);
        }
      }
    EXPECT_EQ(g.Simple, k.simple);
    if (k.simple) {
      EXPECT_TRUE(g.GraphIsSimple(g.LIRE_COUTS(), nullptr, nullptr));
    }
    // Each candidate arc is drawn with probability p: the count stays near p times their number.
    const double candidates = k.ny > 0                ? double(k.nx) * k.ny
                              : k.simple || k.layered ? k.nx * (k.nx - 1) / 2.0
                              : k.loopLess            ? double(k.nx) * (k.nx - 1)
                                                      : double(k.nx) * k.nx;
    // An undirected graph stores each drawn arc in both directions, so its count is halved before
    // it is compared with the number of candidates.
    const double drawn = k.simple ? g.M / 2.0 : g.M;
    // The spread of such a count is at most the square root of its mean, so the margin is at least
    // five standard deviations. For 30 nodes, directed and without loops, there are 30 * 29 = 870
    // candidates: 261 arcs are expected, give or take about 80.
    EXPECT_NEAR(drawn, k.p * candidates, 5 * std::sqrt(k.p * candidates));
  }
}

TEST(RandGraph, ASparseDrawOfMoreArcsThanCandidatesEnds) {
  // 50 first-side nodes with a single candidate each, drawn 50 arcs by their expected degree:
  // several nodes are drawn twice, and each keeps one arc to its only candidate.
  T_GRAPHE_LISTE g;
  // Probability 1.0 is the highest accepted. A drawing loop that insisted on a new arc each time
  // would not end here, once a node had used its single candidate.
  g.RandGraph(50, 1, true, true, false, 0, 9, 1.0, 7, false);
  EXPECT_TRUE(g.GraphIsSimple(g.LIRE_COUTS(), nullptr, nullptr));
  // Fewer than 50 pairs shows that repeated draws were merged; the lower bound shows that the
  // graph is not nearly empty.
  EXPECT_LT(g.M / 2, 50u);
  EXPECT_GT(g.M / 2, 20u);
  // Node 51 is the whole second side, so it is an end of each pair and its out-degree equals their
  // number.
  EXPECT_EQ(g.OutDegree(51), g.M / 2);
}

}  // namespace
}  // namespace tarnivo
