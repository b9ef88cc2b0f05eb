#include <gtest/gtest.h>

#include <random>

#include "graph_fixture.h"
#include "planning/U_GRAPHES.h"
#include "planning/U_GRAPHES_tabu.h"
#include "planning/u_planif_basis_progress.h"
#include "fakes/ui_fake.h"

namespace tarnivo {
namespace {

using test::LoadCosts;
using test::Order;

struct TabuResult {
  std::vector<Node> order;
  TCost c = 0;
  int nIter = 0;
};

TabuResult RunTabuInitial(T_GRAPHE_MATRICIEL& g, int nt, int nItMax = 0, int nItWI = 0) {
  TNodeInfo cycle{};
  TabuResult r;
  Tabnoeuds unused;
  g.TabuInitial(nt, nItMax, nItWI, cycle, r.c, r.nIter, unused);
  r.order = Order(cycle, g.p_NX());
  return r;
}

// Six nodes whose nearest-neighbour order 1,3,2,4,5,6 no single move improves: the search
// walks through worsening moves, kept from undoing them by the tabu list, and finds the
// cheaper order 1,5,4,3,2,6 at its eighth move.
std::vector<std::vector<TCost>> PlateauCosts() {
  return {{0, 9, 3, 9, 4, 1}, {9, 0, 1, 3, 6, 2}, {3, 1, 0, 3, 6, 7},
          {9, 3, 3, 0, 7, 9}, {4, 6, 6, 7, 0, 4}, {1, 2, 7, 9, 4, 0}};
}

TEST(TabuInitial, OneStepHasNoMove) {
  T_GRAPHE_MATRICIEL g;
  LoadCosts(g, {{0, 4, 0}, {4, 0, 3}, {0, 3, 0}});
  const TabuResult r = RunTabuInitial(g, 1550);
  EXPECT_EQ(r.order, (std::vector<Node>{1, 2, 3}));
  EXPECT_EQ(r.c, 8);
  EXPECT_EQ(r.nIter, 0);
}

TEST(TabuInitial, StopsAtTheFirstCheaperOrderTakingTheEarliestOfEqualMoves) {
  // Chain 1-2-3-4-5-6 with costly legs 4-5 and 5-6: moves (j,k) = (1,4), (1,5), (2,4), (2,5)
  // and (3,5) all save 70; (1,4), the smallest j and then the smallest k, is applied.
  std::vector<std::vector<TCost>> a(6, std::vector<TCost>(6, 20));
  auto set = [&](int i, int j, TCost v) { a[i - 1][j - 1] = a[j - 1][i - 1] = v; };
  for (int i = 1; i <= 6; ++i) a[i - 1][i - 1] = 0;
  set(1, 2, 10);
  set(2, 3, 10);
  set(3, 4, 10);
  set(4, 5, 100);
  set(5, 6, 100);
  T_GRAPHE_MATRICIEL g;
  LoadCosts(g, a);
  const TabuResult r = RunTabuInitial(g, 1550);
  EXPECT_EQ(r.order, (std::vector<Node>{1, 4, 3, 2, 5, 6}));
  EXPECT_EQ(r.c, 150 - 70);  // start cost 10+10+10+100 plus the closing leg 5->1 of 20
  EXPECT_EQ(r.nIter, 1);
}

TEST(TabuInitial, WalksAPlateauWithWorseningMovesUntilACheaperOrder) {
  T_GRAPHE_MATRICIEL g;
  LoadCosts(g, PlateauCosts());
  const TabuResult r = RunTabuInitial(g, 1550);
  EXPECT_EQ(r.order, (std::vector<Node>{1, 5, 4, 3, 2, 6}));
  EXPECT_EQ(r.c, 17);  // start 18, then +1 -1 +3 -3 +3 -3 +4 -5
  EXPECT_EQ(r.nIter, 8);
}

TEST(TabuInitial, TheBoundEndsAPlateauThatTheTabuListCannotBreak) {
  // With one tabu slot the search above would swap between two orders for ever; it stops once
  // it has made as many moves without a new best as the list is long, with the start order.
  struct Case {
    int nt;
    int expectedMoves;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
    T_GRAPHE_MATRICIEL g;
    LoadCosts(g, PlateauCosts());
    const TabuResult r = RunTabuInitial(g, c.nt);
    EXPECT_EQ(r.order, (std::vector<Node>{1, 3, 2, 4, 5, 6})) << "NT " << c.nt;
    EXPECT_EQ(r.c, 18) << "NT " << c.nt;
    EXPECT_EQ(r.nIter, c.expectedMoves) << "NT " << c.nt;
  }
}

TEST(TabuInitial, MoveCountLimits) {
  struct Case {
    int nItMax, nItWI;
    int expectedMoves;
  };
  for (const Case& c : {Case{2, 0, 2}, Case{0, 3, 3}, Case{0, 50, 26}}) {
    T_GRAPHE_MATRICIEL g;
    LoadCosts(g, PlateauCosts());
    const TabuResult r = RunTabuInitial(g, 1550, c.nItMax, c.nItWI);
    EXPECT_EQ(r.nIter, c.expectedMoves) << c.nItMax << "/" << c.nItWI;
  }
}

TEST(TabuInitial, RefusesDirectedGraphsAndOverlongLists) {
  T_GRAPHE_MATRICIEL g;
  LoadCosts(g, PlateauCosts());
  TNodeInfo cycle{};
  TCost c = 0;
  int n = 0;
  Tabnoeuds unused;
  try {
    g.TabuInitial(15002, 0, 0, cycle, c, n, unused);
    FAIL();
  } catch (const E_EXCEPTION_U_GRAPHES& e) {
    EXPECT_STREQ(e.what(), "Unite: U_GRAPHES, Message : Tabu: liste taboue trop longue");
  }
  EXPECT_NO_THROW(g.TabuInitial(15001, 0, 0, cycle, c, n, unused));
  g.p_Simple(false);
  try {
    g.TabuInitial(1550, 0, 0, cycle, c, n, unused);
    FAIL();
  } catch (const E_EXCEPTION_U_GRAPHES& e) {
    EXPECT_STREQ(e.what(), "Unite: U_GRAPHES, Message : Tabu: graphe oriente");
  }
}

TEST(Tabu1, ValuesAnExchangeAndAppliesTheReversal) {
  // Chain 1-2-3-4-5-6 (legs 1, 1, 1, 5, 9): exchanging the nodes at positions 2 and 5 gives
  // 1,5,3,4,2,6 of cost 2+1+1+1+1 = 6, the cheapest exchange; it is applied as the reversal of
  // positions 2..5, whose own cost is 10, and C takes the exchange's value.
  std::vector<std::vector<TCost>> a(6, std::vector<TCost>(6, 9));
  auto set = [&](int i, int j, TCost v) { a[i - 1][j - 1] = a[j - 1][i - 1] = v; };
  for (int i = 1; i <= 6; ++i) a[i - 1][i - 1] = 0;
  set(1, 2, 1);
  set(2, 3, 1);
  set(3, 4, 1);
  set(4, 5, 5);
  set(1, 5, 2);
  set(3, 5, 1);
  set(2, 4, 1);
  set(2, 6, 1);
  T_GRAPHE_MATRICIEL g;
  LoadCosts(g, a);
  TNodeInfo cycle{};
  TCost c = 0;
  int n = 0;
  Tabnoeuds unused;
  g.Tabu1(20, 0, 0, cycle, c, n, unused);
  EXPECT_EQ(Order(cycle, 6), (std::vector<Node>{1, 5, 4, 3, 2, 6}));
  EXPECT_EQ(c, 6);
  EXPECT_EQ(n, 1);
}

TEST(Tabu1, GrowsItsListOnAPlateau) {
  // With one slot TabuInitial gives up on this plateau; Tabu1's list grows by one per move
  // without a new best, so it reaches the cheaper order.
  T_GRAPHE_MATRICIEL g;
  LoadCosts(g, PlateauCosts());
  TNodeInfo cycle{};
  TCost c = 0;
  int n = 0;
  Tabnoeuds unused;
  g.Tabu1(1, 0, 0, cycle, c, n, unused);
  EXPECT_EQ(Order(cycle, 6), (std::vector<Node>{1, 5, 4, 3, 2, 6}));
  EXPECT_EQ(c, 17);
  EXPECT_EQ(n, 13);
}

TEST(Tabu1, ReportsProgressPerPassInPhaseSix) {
  ResetOptimProgress();
  test::TRecordingOptimProgressSink sink;
  T_GRAPHE_MATRICIEL g;
  LoadCosts(g, PlateauCosts());
  TNodeInfo cycle{};
  TCost c = 0;
  int n = 0;
  Tabnoeuds unused;
  g.Tabu1(20, 4, 0, cycle, c, n, unused);
  EXPECT_EQ(n, 4);
  using P = std::pair<int, int>;
  EXPECT_EQ(sink.received, (std::vector<P>{{6, 0}, {6, 0}, {6, 25}, {6, 50}, {6, 75}, {6, 100}}));
  // Without a move limit there is no share to report: every pass sends 0.
  sink.received.clear();
  ResetOptimProgress();
  g.Tabu1(20, 0, 0, cycle, c, n, unused);
  EXPECT_EQ(sink.received.front(), P(6, 0));
  EXPECT_EQ(sink.received.back(), P(6, 100));
  EXPECT_EQ(sink.received.size(), static_cast<std::size_t>(n) + 2);
}

TEST(TabuAttribute, OrdersEachPairAndThePairs) {
  // Move joining a=7 to c=3 and b=2 to d=9: legs {3,7} and {2,9}; {2,9} has the lower node.
  EXPECT_EQ(TabuAttribute(7, 2, 3, 9), TabuAttribute(3, 9, 7, 2));
  EXPECT_EQ(TabuAttribute(7, 2, 3, 9), TabuAttribute(2, 7, 9, 3));
  EXPECT_NE(TabuAttribute(7, 2, 3, 9), TabuAttribute(7, 3, 2, 9));
}

TEST(TabuList, AnswersLikeAScanOfItsSlots) {
  // The hash set beside the ring must agree with a plain scan of the slots in use, through
  // wrap-around, repeated keys, shrinking and growing.
  std::mt19937 rng(7);
  TTabuList list;
  list.Reset(5, 40);
  std::vector<std::uint64_t> slots(41, 0);
  int length = 5, pos = 0;
  for (int step = 0; step < 20000; ++step) {
    const int op = static_cast<int>(rng() % 10);
    if (op == 0) {
      length = static_cast<int>(rng() % 41);
      list.SetLength(length);
    } else if (op < 6) {
      const std::uint64_t key = 1 + rng() % 30;
      list.Push(key);
      if (length > 0) {
        if (++pos > length) pos = 1;
        slots[pos] = key;
      }
    }
    const std::uint64_t probe = 1 + rng() % 30;
    bool inScan = false;
    for (int i = 1; i <= length; ++i) inScan = inScan || slots[i] == probe;
    ASSERT_EQ(list.Contains(probe), inScan) << "step " << step;
  }
}

TEST(TabuList, NoSlotsMeansNothingIsTabu) {
  TTabuList list;
  list.Reset(0, 0);
  list.Push(42);
  EXPECT_FALSE(list.Contains(42));
}

}  // namespace
}  // namespace tarnivo
