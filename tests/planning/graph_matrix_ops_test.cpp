/*
 * Checks the graph held as a cost matrix against answers worked out by hand: text files and
 * listings, random matrices, conversion to a list graph, assignment, closed tours, path recovery
 * and loading nodes from a text file. LoadMatrix and LoadCosts fill a graph from a plain table,
 * the operation runs, and CellsOf or Order turns the result back into vectors that compare in one
 * step. Nodes count from 1, so row 0 and column 0 of A stay out of the tables, and the columns of
 * a bipartite graph stand for nodes NX+1 to NX+NY. Refusals are compared as whole messages through
 * ErrorOf and Unit.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Commun/u_geoalgo.h"
#include "fakes/ui_fake.h"
#include "graph_fixture.h"
#include "planning/U_GRAPHES.h"
#include "planning/U_GRAPHES_liste.h"
#include "platform/sysutils.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using test::LoadCosts;
using test::Order;
using TRows = std::vector<std::vector<TCost>>;

// Turns the outcome into text, so one table can hold refused and accepted cases alike. Only the
// graph unit's own exception is caught; another type passes through and fails the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const E_EXCEPTION_U_GRAPHES& e) {
    return e.what();
  }
  return "<no error>";
}

std::string Unit(const std::string& s) { return kGraphErrorPrefix + s; }

// Binary mode keeps the "\r\n" and "\n" of the test texts as written on each platform. The stream
// closes on return, so the file is complete before a reader opens it.
void WriteFile(const std::string& sFile, const std::string& sText) {
  std::ofstream f(sFile, std::ios::binary);
  f << sText;
}

// A matrix of rows x cols cells (cols = NY for a bipartite graph).
void LoadMatrix(T_GRAPHE_MATRICIEL& g, Node nx, Node ny, bool bSimple, TCost noArc, const TRows& rows) {
  g.NX = nx;
  g.NY = ny;
  g.Simple = bSimple;
  g.NoArc = noArc;
  const std::size_t cols = ny > 0 ? ny : nx;
  // One more row and column than the nodes need, because cells are addressed from 1.
  g.A.SetLength(std::size_t{nx} + 1, cols + 1);
  // Goes by the rows given, not by nx: an empty table writes no cell, which the Pack size test
  // uses. A row that is given must hold at least cols values, since its length is not checked.
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < cols; ++j) g.A[i + 1][j + 1] = rows[i][j];
}

// Gives the cells back counted from 0 and without the unused row and column, in the shape
// LoadMatrix takes, so a result compares directly with its source table.
TRows CellsOf(const T_GRAPHE_MATRICIEL& g) {
  const std::size_t cols = g.NY > 0 ? g.NY : g.NX;
  TRows rows(g.NX, std::vector<TCost>(cols));
  for (std::size_t i = 0; i < g.NX; ++i)
    for (std::size_t j = 0; j < cols; ++j) rows[i][j] = g.A[i + 1][j + 1];
  return rows;
}

class MatrixFileTest : public ::testing::Test {
protected:
  test::TempDir dir;
  test::TFakeUserInterface ui;
};

TEST_F(MatrixFileTest, WrittenMatrixReadsBack) {
  struct TCase {
    const char* sCase;
    Node nx, ny;
    bool bSimple;
    TCost noArc;
    TRows rows;
  };
  // Each case has its own NoArc value (-1, 0, 99), so a reader that assumed one would fail. The
  // cost -2147483647 must survive the round trip, while ReadErrors expects the number one below it
  // to be refused.
  const TCase cases[] = {
      {"undirected",
       4,
       0,
       true,
       -1,
       {{-1, 5, 120, -1}, {5, -1, 7, 3}, {120, 7, -1, -2147483647}, {-1, 3, -2147483647, -1}}},
      {"directed", 3, 0, false, 0, {{4, 1, 0}, {9, 0, 2}, {0, 6, 1000000}}},
      {"bipartite", 2, 3, true, 99, {{1, 99, 3}, {4, 5, 99}}},
  };
  for (const TCase& c : cases) {
    T_GRAPHE_MATRICIEL g;
    LoadMatrix(g, c.nx, c.ny, c.bSimple, c.noArc, c.rows);
    const std::string sFile = dir.file("ESSAI.MAT");
    {
      // The inner block ends the stream's life, so the text is flushed to disk before ReadMatrix
      // opens the same file.
      std::ofstream f(sFile);
      g.WriteMatrix(f, "Essai de matrice", 0, 0);
    }
    T_GRAPHE_MATRICIEL back;
    back.ReadMatrix(dir.file("essai"));  // the name is taken in capitals, ".MAT" added
    EXPECT_EQ(back.NX, c.nx) << c.sCase;
    EXPECT_EQ(back.NY, c.ny) << c.sCase;
    EXPECT_EQ(back.Simple, c.bSimple) << c.sCase;
    EXPECT_EQ(back.NoArc, c.noArc) << c.sCase;
    EXPECT_EQ(CellsOf(back), c.rows) << c.sCase;
  }
}

TEST_F(MatrixFileTest, ListingLayout) {
  T_GRAPHE_MATRICIEL g;
  LoadMatrix(g, 2, 0, false, -1, {{0, 12}, {3, -1}});
  std::vector<std::string> memo;
  g.AFFMatrix(memo, "Petit", 0, 0);
  // M is 3 because the 0 in the first cell is a real cost; only the -1 equals NoArc. Numbers are
  // padded to the widest one, two characters here, so the rule under the heading has 2 + 1 + 2 = 5
  // dashes.
  EXPECT_EQ(memo, (std::vector<std::string>{"", "* Petit", "NX=2, NY=0, NOARC=-1, M=3", "* : 1, 2", "*-:-----",
                                            "1 : 0,12", "2 : 3,-1"}));

  // Two columns of three characters do not fit in 8: one is shown.
  memo.clear();
  // The notice about cut lines goes to standard output and not into memo, hence the capture. The
  // title already starts with a star and gets no second one, and M still counts all three arcs
  // though only one column is shown.
  testing::internal::CaptureStdout();
  g.AFFMatrix(memo, "* Coupee", 8, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "* WIDTH trop petit: lignes coupees\n");
  EXPECT_EQ(memo, (std::vector<std::string>{"", "* Coupee", "NX=2, NY=0, NOARC=-1, M=3", "* : 1", "*-:--", "1 : 0",
                                            "2 : 3"}));

  T_GRAPHE_MATRICIEL bip;
  LoadMatrix(bip, 1, 2, true, 0, {{7, 0}});
  memo.clear();
  bip.AFFMatrix(memo, "", 0, 0);
  // The heading shows node numbers: with NX=1 the two columns are nodes 2 and 3. M is 1, as the
  // cell holding 0 equals NoArc.
  EXPECT_EQ(memo, (std::vector<std::string>{"", "NX=1, NY=2, NOARC=0, M=1, BIPARTI", "* :2,3", "*-:---", "1 :7,0"}));
  // With both cells equal to NoArc the graph has nodes but no arc, which the listing tells apart
  // from a graph without nodes, tried next.
  LoadMatrix(bip, 1, 2, true, 0, {{0, 0}});
  memo.clear();
  bip.AFFMatrix(memo, "", 0, 0);
  EXPECT_EQ(memo.back(), "* Graphe n'ayant que des sommets isoles!");
  T_GRAPHE_MATRICIEL empty;
  memo.clear();
  empty.AFFMatrix(memo, "", 0, 0);
  EXPECT_EQ(memo.back(), "* Graphe vide!");
}

TEST_F(MatrixFileTest, ListingPausesEveryBreakLines) {
  T_GRAPHE_MATRICIEL g;
  LoadMatrix(g, 2, 0, false, -1, {{0, 12}, {3, -1}});
  std::ostringstream out;
  g.WriteMatrix(out, "Petit", 0, 3);
  std::vector<std::string> texts;
  // The fake user interface records the boxes, so the pauses can be checked without a click. A
  // break of 3 over eight counted lines gives two pauses, and the closing box follows.
  for (const auto& box : ui.boxes) texts.push_back(box.sText);
  // Four lines counted before the table, then its four lines.
  EXPECT_EQ(texts, (std::vector<std::string>{"Cliquer pour continuer", "Cliquer pour continuer",
                                             "Fin de listing. Click pour continuer..."}));
}

TEST_F(MatrixFileTest, RowsWiderThanTheReaderTakesAreRefused) {
  T_GRAPHE_MATRICIEL g;
  // The prefix "40 :" takes 4 characters, the forty numbers 280 and the commas 39, together 323,
  // well above the limit of 254.
  LoadMatrix(g, 40, 0, false, 0, TRows(40, std::vector<TCost>(40, 1234567)));  // rows of 323 characters
  std::ostringstream out;
  EXPECT_EQ(ErrorOf([&] { g.WriteMatrix(out, "", 0, 0); }),
            Unit("WriteMatrix: lignes de matrice de + de 254 caracteres"));
  std::vector<std::string> memo;
  EXPECT_EQ(ErrorOf([&] { g.AFFMatrix(memo, "", 0, 0); }),
            Unit("WriteMatrix: lignes de matrice de + de 254 caractdres"));
}

TEST_F(MatrixFileTest, ReadErrors) {
  struct TCase {
    const char* sText;
    const char* sError;
  };
  const TCase cases[] = {
      {"NX=3, SIMPLE\n0,5,1\n6,0,2\n1,2,0\n", "ReadMatrix: asymetrie en i=2,j=1"},
      {"NX=2, SIMPLE, NOARC=0\n0,5\n5,4\n", "ReadMatrix: boucle dans graphe simple, i=2"},
      {"NX=3\n1,2,3\n* a comment\n4,5,6\n", "ReadMatrix: matrice incomplete"},
      {"NX=2\n1:1,2\n3:3,4\n", "ReadMatrix: indice ligne invalide,ligne fichier:3"},
      {"NX=2\n1,2\n3\n", "Lecture de graphe: entier attendu ligne 3"},
      {"NX=1\n-2147483648\n", "Lecture de graphe: nombre invalide ligne 2"},
  };
  for (const TCase& c : cases) {
    WriteFile(dir.file("BAD.MAT"), c.sText);
    T_GRAPHE_MATRICIEL g;
    EXPECT_EQ(ErrorOf([&] { g.ReadMatrix(dir.file("BAD.MAT")); }), Unit(c.sError)) << c.sText;
  }
}

TEST(RandMatrixTest, ArgumentsAreChecked) {
  struct TCase {
    Node ny;
    bool bSimple, bLoopLess, bLayered;
    TCost cmin, cmax, noArc;
    double prob;
    const char* sError;
  };
  // Each case breaks a single rule and is valid otherwise, so the expected message does not depend
  // on the order of the checks. In the fifth, for instance, NoArc is 5 and lies within costs 1 to
  // 9, where a real cost could not be told from a missing arc.
  const TCase cases[] = {
      {2, false, true, false, 1, 9, 0, 0.5, "RandMatrix: graphe biparti mais oriente"},
      {0, true, true, true, 1, 9, 0, 0.5, "RandMatrix: graphe en couches mais non oriente"},
      {0, false, false, true, 1, 9, 0, 0.5, "RandMatrix: graphe en couches avec boucles permises"},
      {0, true, false, false, 1, 9, 0, 0.5, "RandMatrix: graphe simple avec boucles permises"},
      {0, false, true, false, 1, 9, 5, 0.5, "RandMatrix: RNoArc dans [CMin,CMax]"},
      {0, false, true, false, 1, 9, 0, 1.5, "RandMatrix: probabilite invalide"},
      {0, false, true, false, 9, 1, 0, 0.5, "RandMatrix: intervalle [CMin,CMax] invalide"},
  };
  for (const TCase& c : cases) {
    T_GRAPHE_MATRICIEL g;
    EXPECT_EQ(ErrorOf([&] {
                g.RandMatrix(4, c.ny, c.bSimple, c.bLoopLess, c.bLayered, c.cmin, c.cmax, c.noArc, c.prob, 1, false);
              }),
              Unit(c.sError))
        << c.sError;
  }
}

TEST(RandMatrixTest, SeededMatricesOfEachKind) {
  T_GRAPHE_MATRICIEL a, b;
  a.RandMatrix(12, 0, true, true, false, 10, 20, -1, 0.6, 42, false);
  // The same arguments and the same seed, 42, must give the same cells in a second graph.
  b.RandMatrix(12, 0, true, true, false, 10, 20, -1, 0.6, 42, false);
  EXPECT_EQ(CellsOf(a), CellsOf(b));
  int arcs = 0;
  for (Node i = 1; i <= 12; ++i) {
    EXPECT_EQ(a.A[i][i], -1);
    for (Node j = 1; j <= 12; ++j) {
      EXPECT_EQ(a.A[i][j], a.A[j][i]);
      if (a.A[i][j] == -1) continue;
      ++arcs;
      EXPECT_GE(a.A[i][j], 10);
      EXPECT_LE(a.A[i][j], 20);
    }
  }
  // Both halves of the symmetric matrix are counted: 12 x 11 = 132 cells off the diagonal, of
  // which a probability of 0.6 fills about 79. The bounds are wide, so they catch a probability
  // that is ignored and not a small change in the draw.
  EXPECT_GT(arcs, 40);
  EXPECT_LT(arcs, 120);

  T_GRAPHE_MATRICIEL layered, bip;
  // Probability 1 and equal cost bounds leave nothing to chance. The layered graph must then have
  // exactly the arcs from a lower to a higher node, and the bipartite one below a 5 in each cell.
  layered.RandMatrix(6, 0, false, true, true, 1, 1, 0, 1, 3, false);
  for (Node i = 1; i <= 6; ++i)
    for (Node j = 1; j <= 6; ++j) EXPECT_EQ(layered.A[i][j], j > i ? 1 : 0) << i << "," << j;
  bip.RandMatrix(2, 3, true, true, false, 5, 5, 0, 1, 3, false);
  EXPECT_EQ(CellsOf(bip), (TRows{{5, 5, 5}, {5, 5, 5}}));
}

TEST(PackTest, ListGraphOfTheMatrix) {
  T_GRAPHE_MATRICIEL bip;
  LoadMatrix(bip, 2, 2, true, -1, {{3, -1}, {4, 5}});
  const auto h = bip.Pack();
  EXPECT_EQ(h->NX, 2);
  EXPECT_EQ(h->NY, 2);
  // Three cells hold a cost, and a simple graph stores each edge in both directions, hence six
  // arcs. Column j becomes node NX+j, so the 5 in cell 2,2 is the edge 2-4.
  EXPECT_EQ(h->M, 6u);
  std::vector<std::pair<Node, int>> arcs;
  for (ArcNum k = 1; k <= h->M; ++k) arcs.emplace_back(h->SUCC[k], (*h->W)[k]);
  EXPECT_EQ(arcs, (std::vector<std::pair<Node, int>>{{3, 3}, {3, 4}, {4, 5}, {1, 3}, {2, 4}, {2, 5}}));
  // HEAD[i] is the first arc of node i and HEAD[i+1] - 1 its last: node 3 owns arcs 4 and 5. The
  // entry after the last node, HEAD[5] = 7 = M+1, closes the list of node 4.
  EXPECT_EQ((std::vector<ArcNum>{h->HEAD[1], h->HEAD[2], h->HEAD[3], h->HEAD[4], h->HEAD[5]}),
            (std::vector<ArcNum>{1, 2, 4, 6, 7}));
}

TEST(PackTest, MoreNodesThanAListGraphHoldsAreRefused) {
  // The limit is on NX+NY together: 600+401 is refused like 1001 nodes on one side, while 500+500
  // passes like 1000.
  const struct {
    Node nx, ny;
    bool bRefused;
  } cases[] = {{1001, 0, true}, {600, 401, true}, {1000, 0, false}, {500, 500, false}};
  for (const auto& c : cases) {
    T_GRAPHE_MATRICIEL g;
    LoadMatrix(g, c.nx, c.ny, c.ny > 0, 0, {});
    g.A[1][1] = 7;
    EXPECT_EQ(ErrorOf([&] { g.Pack(); }), c.bRefused ? Unit("Pack: NX+NY trop grand") : "<no error>") << c.nx;
  }
}

TEST(AssignmentTest, LeastCostMatching) {
  T_GRAPHE_MATRICIEL g;
  // Taking the free cell 2,2 first leads to 6 at best. The least total is 1 + 2 + 2 = 5, with
  // pairs 1-5, 2-4 and 3-6; mate holds each pair from both ends.
  LoadMatrix(g, 3, 3, true, -1, {{4, 1, 3}, {2, 0, 5}, {3, 2, 2}});
  Node card = 0;
  TCost k = 0;
  TNodeInfo mate{};
  g.Assignment(card, k, mate);
  EXPECT_EQ(card, 3);
  EXPECT_EQ(k, 5);
  EXPECT_EQ((std::vector<Node>{mate[1], mate[2], mate[3], mate[4], mate[5], mate[6]}),
            (std::vector<Node>{5, 4, 6, 2, 1, 3}));

  // Row 2 has no arc at all: two pairs.
  LoadMatrix(g, 3, 2, true, -1, {{1, 7}, {-1, -1}, {1, 2}});
  g.Assignment(card, k, mate);
  EXPECT_EQ(card, 2);
  EXPECT_EQ(k, 3);
  EXPECT_EQ((std::vector<Node>{mate[1], mate[2], mate[3]}), (std::vector<Node>{4, 0, 5}));

  T_GRAPHE_MATRICIEL square;
  LoadCosts(square, {{0, 1}, {1, 0}});
  EXPECT_EQ(ErrorOf([&] { square.Assignment(card, k, mate); }), Unit("Assignment: graphe non biparti"));
}

// Nodes on a line at 0, 1, 5 and 6.
const TRows kLine{{0, 1, 5, 6}, {1, 0, 4, 5}, {5, 4, 0, 1}, {6, 5, 1, 0}};
// Five nodes whose nearest-neighbour order 1, 2, 3, 4, 5 costs 23; one 2-opt move gives 8.
const TRows kFive{{0, 1, 5, 2, 9}, {1, 0, 2, 6, 9}, {5, 2, 0, 9, 1}, {2, 6, 9, 0, 2}, {9, 9, 1, 2, 0}};

// Adds the legs up from the matrix, independently of the cost a method reports. It reads c[NX+1],
// so the tour must already be closed with its first node.
TCost ClosedCost(const T_GRAPHE_MATRICIEL& g, const TNodeInfo& c) {
  TCost sum = 0;
  for (int p = 1; p <= g.NX; ++p) sum += g.A[c[p]][c[p + 1]];
  return sum;
}

TEST(ClosedTourTest, InsertionHeuristics) {
  struct TCase {
    const char* sCase;
    TRows rows;
    void (T_GRAPHE_MATRICIEL::*run)(TNodeInfo&, TCost&) const;
    std::vector<Node> tour;
    TCost cost;
  };
  // On the line both orders cost 12, there and back over a length of 6, so only the node order
  // tells the two heuristics apart. With three nodes and symmetric costs there is one possible
  // total, 2 + 4 + 9 = 15.
  const TCase cases[] = {
      {"nearest", kLine, &T_GRAPHE_MATRICIEL::NearestIns, {1, 4, 3, 2, 1}, 12},
      {"farthest", kLine, &T_GRAPHE_MATRICIEL::FarthestIns, {1, 2, 3, 4, 1}, 12},
      {"best on three nodes", {{0, 2, 9}, {2, 0, 4}, {9, 4, 0}}, &T_GRAPHE_MATRICIEL::BestIns, {1, 3, 2, 1}, 15},
  };
  for (const TCase& c : cases) {
    T_GRAPHE_MATRICIEL g;
    LoadCosts(g, c.rows);
    TNodeInfo cycle{};
    TCost cost = -1;
    (g.*c.run)(cycle, cost);
    EXPECT_EQ(Order(cycle, g.NX + 1), c.tour) << c.sCase;
    EXPECT_EQ(cost, c.cost) << c.sCase;
    EXPECT_EQ(cost, ClosedCost(g, cycle)) << c.sCase;
  }
}

TEST(ClosedTourTest, TwoOptClosesTheTourBeforeMeasuringIt) {
  T_GRAPHE_MATRICIEL g;
  LoadCosts(g, kFive);
  TNodeInfo cycle;
  cycle.fill(3);  // what the start order leaves beyond its last node must not count
  TCost cost = 0;
  g.TwoOpt(cycle, cost);
  // The move reverses 4, 5: legs 3-4 and 5-1 (9 + 9) give way to 3-5 and 4-1 (1 + 2), so 23 - 18 +
  // 3 = 8.
  EXPECT_EQ(Order(cycle, 6), (std::vector<Node>{1, 2, 3, 5, 4, 1}));
  EXPECT_EQ(cost, 8);

  // Reversing a stretch of a tour keeps the cost of its inner legs only when costs are the same
  // both ways, so a directed graph must be refused.
  g.Simple = false;
  EXPECT_EQ(ErrorOf([&] { g.TwoOpt(cycle, cost); }), Unit("TwoOpt: graphe orient‚"));
}

TEST(ClosedTourTest, SeededAnnealing) {
  T_GRAPHE_MATRICIEL g;
  LoadCosts(g, kFive);
  TNodeInfo first{}, again{};
  TCost c1 = 0, c2 = 0;
  int n1 = 0, n2 = 0;
  g.SimAn(100, 0.5, 1, 1, 7, false, first, c1, n1);
  g.SimAn(100, 0.5, 1, 1, 7, false, again, c2, n2);
  EXPECT_EQ(Order(first, 6), Order(again, 6));
  EXPECT_EQ(c1, c2);
  EXPECT_EQ(c1, ClosedCost(g, first));
  // 23 is the cost of the nearest-neighbour order, and annealing must not hand back a worse tour.
  EXPECT_LE(c1, 23);
  EXPECT_EQ(first[1], 1);
  EXPECT_EQ(first[6], 1);
  // From 100, halving down to below 1: 7 moves.
  EXPECT_EQ(n1, 7);

  // Passes 1 to 7 start at 100, 50, ..., 1.5625 (7, 6, ..., 1 moves); the 249 others at once
  // below 1 take one move each.
  struct TCase {
    int iPasses, iMoves;
  };
  // The pass count works modulo 256, with 0 meaning 256 passes: 257 gives the same 7 moves as 1,
  // and 2 gives 7 + 6 = 13. For 256 passes the sum is 28 + 249 = 277.
  for (const TCase& c : {TCase{256, 277}, TCase{0, 277}, TCase{257, 7}, TCase{2, 13}}) {
    int moves = 0;
    g.SimAn(100, 0.5, 1, c.iPasses, 7, false, first, c1, moves);
    EXPECT_EQ(moves, c.iMoves) << c.iPasses;
    EXPECT_EQ(c1, ClosedCost(g, first)) << c.iPasses;
  }
}

TEST(ClosedTourTest, AnnealingThatWouldNeverEndIsRefused) {
  T_GRAPHE_MATRICIEL g;
  LoadCosts(g, kFive);
  TNodeInfo cycle{};
  TCost c = 0;
  int n = 0;
  // A factor of 1 holds the temperature at 100, 1.5 raises it, and halving never takes it below a
  // limit of 0, so none of these loops would reach its end.
  for (const auto& [coef, eps] : {std::pair{1.0, 1.0}, std::pair{1.5, 1.0}, std::pair{0.5, 0.0}}) {
    EXPECT_EQ(ErrorOf([&] { g.SimAn(100, coef, eps, 1, 7, false, cycle, c, n); }),
              Unit("SimAn: parametres de refroidissement sans fin"))
        << coef << " " << eps;
  }
  g.Simple = false;
  EXPECT_EQ(ErrorOf([&] { g.SimAn(100, 0.5, 1, 1, 7, false, cycle, c, n); }), Unit("SimAn: graphe oriente"));
}

TEST(GraphUtilitiesTest, GetPathAndCompare) {
  T_GRAPHE_MATRICIEL g;
  g.NX = 5;
  TNodeInfo father{};
  // The source is marked by being its own father. Node 4 keeps father 0, meaning not reached, so
  // its path comes back with last = 0; node 2 has father 1, so it is refused as a source.
  father[1] = 1;
  father[2] = 1;
  father[3] = 2;
  father[5] = 3;
  TNodeInfo path{};
  Node last = 9;
  g.GetPath(1, 5, father, path, last);
  EXPECT_EQ(Order(path, last), (std::vector<Node>{1, 2, 3, 5}));
  g.GetPath(1, 4, father, path, last);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(ErrorOf([&] { g.GetPath(2, 5, father, path, last); }),
            Unit("GetPath: la derniere BFS/DFS n'est pas partie de s"));
  EXPECT_EQ(g.GraphOrder(), 5);

  TNodeCost a{}, b{};
  a[3] = b[3] = 7;
  EXPECT_EQ(ErrorOf([&] { T_GRAPHE::Compare(a, b, 3); }), "<no error>");
  b[2] = 1;
  // Index 3 agrees and index 2 does not, so the message names 2. It ends with a bell character,
  // which is part of the comparison.
  EXPECT_EQ(ErrorOf([&] { T_GRAPHE::Compare(a, b, 3); }), Unit("Compare: A et B different a l'indice 2\a"));
}

TEST(LitNoeudsTest, NodesAndKilometres) {
  test::TempDir dir;
  // Tab-separated, with a heading line and Windows line ends. The row with a blank name must be
  // skipped, so B is node 2 and C node 3.
  WriteFile(dir.file("noeuds.txt"),
            "Noeud\tType\tX\tY\tDuree\tx\tDebut\tFin\r\n"
            "A\t1\t400000\t4500000\t10\t-\t480\t600\r\n"
            " \t1\t0\t0\t0\t-\t0\t0\r\n"
            "B\t0\t400000\t4510000\t5\t-\t500\t700\r\n"
            "C\t1\t410000\t4500000\t0\t-\t0\t1440\r\n");
  T_GRAPHE_MATRICIEL g;
  g.LitNoeuds(dir.file("noeuds.txt"));
  ASSERT_EQ(g.NX, 3);
  EXPECT_TRUE(g.Simple);
  EXPECT_EQ(g.Noeuds[2].Noeud, "B");
  EXPECT_EQ(g.Noeuds[2].TypeNode, 0);
  EXPECT_EQ(g.Noeuds[2].Y, 4510000);
  EXPECT_EQ(g.Noeuds[2].Debut, 500);
  EXPECT_EQ(g.Noeuds[2].Fin, 700);
  EXPECT_EQ(g.Noeuds[0].Noeud, "A");
  EXPECT_EQ(g.A[1][1], 0);
  // X and Y are longitude and latitude times 100000, and the matrix holds whole kilometres: a
  // tenth of a degree of latitude is about 11.1 km, stored as 11.
  EXPECT_EQ(g.A[1][2], Round(GetFlatDistance(45.0, 4.0, 45.1, 4.0) / 1000));
  EXPECT_EQ(g.A[1][2], 11);
  EXPECT_EQ(g.A[3][1], Round(GetFlatDistance(45.0, 4.1, 45.0, 4.0) / 1000));
  EXPECT_THROW(g.LitNoeuds(dir.file("absent.txt")), EInOutError);
}

}  // namespace
}  // namespace tarnivo
