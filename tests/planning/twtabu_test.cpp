/*
 * Checks time-window ordering at three levels: the cost of one fixed order, the search over a
 * hand-built graph, and the entry points that take planning items or tour steps. The cost tests
 * fill a graph through Graph and price the order from Identity with CoutCycle2, so no search can
 * blur a wrong figure. The search tests use windows that leave one sensible order and compare the
 * resulting sequence. Costs go in as seconds, while windows, durations and lateness are in
 * minutes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "builders.h"
#include "disttime_fixture.h"
#include "graph_fixture.h"
#include "planning/U_GRAPHES.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"
#include "planning/u_twtabu.h"

namespace tarnivo {
namespace {

using test::LoadCosts;
using test::Order;

// Windows and lengths in minutes of the reference day.
struct TNodeSpec {
  // The default window of 0..1000 is wider than these short tours need, so a node given as {} adds
  // no lateness.
  int iDebut = 0, iFin = 1000, iDuree = 0;
  // Nodes that leave these alone share transport 0 and order 1, and such equal orders do not get a
  // tour rejected.
  int iTransport = 0, iOrder = 1, iLink = 0;
};

// A time-window graph over hand costs (seconds) with the default lateness settings: 60 past
// the tolerance of 10 minutes, 2.0 per minute late.
void Graph(T_GRAPHE_MATRICIEL& g, const std::vector<std::vector<TCost>>& seconds, const std::vector<TNodeSpec>& specs) {
  LoadCosts(g, seconds);
  // Nodes are numbered from 1, hence one extra slot; spec i describes node i + 1, which is also
  // row i of the costs.
  g.Noeuds.assign(specs.size() + 1, TXNode{});
  for (std::size_t i = 0; i < specs.size(); ++i) {
    TXNode& x = g.Noeuds[i + 1];
    x.Noeud = std::to_string(i + 1);
    x.TypeNode = 1;
    x.Debut = specs[i].iDebut;
    x.Fin = specs[i].iFin;
    x.Duree = specs[i].iDuree;
    x.NoTransport = specs[i].iTransport;
    x.NoOrder = specs[i].iOrder;
    x.TypeLink = specs[i].iLink;
  }
  // Slot 0 repeats node 1, so this copy has to follow the loop that fills node 1.
  g.Noeuds[0] = g.Noeuds[1];
  g.iPENALITERETARD = 60;
  g.iRETARDADMISSIBLE = 10;
  g.iCOEFLEGERRETARD = 2.0f;
}

// Visits the nodes in numeric order from position 1; position 0 and those past n stay zero.
TNodeInfo Identity(int n) {
  TNodeInfo c{};
  for (int p = 1; p <= n; ++p) c[p] = static_cast<Node>(p);
  return c;
}

// Ten minutes between consecutive nodes.
const std::vector<std::vector<TCost>> kThree{{0, 600, 1200}, {600, 0, 600}, {1200, 600, 0}};
const std::vector<std::vector<TCost>> kFour{
    {0, 600, 1200, 1800}, {600, 0, 600, 1200}, {1200, 600, 0, 600}, {1800, 1200, 600, 0}};

TEST(TWTabuCostTest, LatenessTiersLunchAndStartDelay) {
  struct TCase {
    const char* sCase;
    std::vector<TNodeSpec> specs;
    int iPauseBegin, iPauseLength;
    TTWCost cost;
  };
  // Expected costs read penalty, duration, driving. The duration of 20 is the legs 1-2 and 2-3
  // only: the way back from 3 to 1 is not counted. In the last row node 2 is reached at 200, lunch
  // moves that to 230, and 30 minutes late cost 60 + 30 x 2.0 = 120. Node 1 adds nothing there,
  // although its window ends at 0.
  const TCase cases[] = {
      {"on time", {{0, 0}, {0, 10}, {}}, 0, 0, {0, 20, 20}},
      {"5 minutes late: 5 x 2.0", {{0, 0}, {0, 5}, {}}, 0, 0, {10, 20, 20}},
      {"15 minutes late: 60 + 15 x 2.0", {{0, 0}, {0, -5}, {}}, 0, 0, {90, 20, 20}},
      {"lunch after the second node", {{0, 0}, {0, 10}, {}}, 15, 30, {0, 50, 20}},
      // The start waits 190 minutes so as to reach node 2 at the end of its window; lunch at
      // 150 then makes it late.
      {"start delayed to the latest", {{0, 0}, {100, 200}, {}}, 150, 30, {120, 20, 20}},
  };
  for (const TCase& c : cases) {
    T_GRAPHE_MATRICIEL g;
    Graph(g, kThree, c.specs);
    g.iBeginPause = c.iPauseBegin;
    g.iDurationPause = c.iPauseLength;
    const TTWCost cost = g.CoutCycle2(Identity(3));
    EXPECT_EQ(cost.iPenalty, c.cost.iPenalty) << c.sCase;
    EXPECT_EQ(cost.iDuration, c.cost.iDuration) << c.sCase;
    EXPECT_DOUBLE_EQ(cost.dDriving, c.cost.dDriving) << c.sCase;
  }

  // Lunch is taken once.
  T_GRAPHE_MATRICIEL g;
  Graph(g, kFour, {{0, 0}, {0, 10}, {}, {}});
  g.iBeginPause = 15;
  g.iDurationPause = 30;
  // Three legs of 10 minutes plus one lunch of 30 make 60; a lunch taken again at the last node
  // would give 90.
  EXPECT_EQ(g.CoutCycle2(Identity(4)).iDuration, 60);
}

TEST(TWTabuCostTest, PrecedenceOfATransport) {
  struct TCase {
    const char* sCase;
    TNodeSpec second, third;
    bool bRejected;
  };
  // The last numbers of a spec are transport, order and link. The second node is visited before
  // the third, so within transport 7 an order falling from 2 to 0 is rejected. With link 1 the
  // order must also follow directly: 0 then 1 passes, 0 then 2 does not.
  const TCase cases[] = {
      {"pick-up before delivery", {0, 1000, 0, 7, 0}, {0, 1000, 0, 7, 2}, false},
      {"delivery before pick-up", {0, 1000, 0, 7, 2}, {0, 1000, 0, 7, 0}, true},
      {"linked step right after its pick-up", {0, 1000, 0, 7, 0}, {0, 1000, 0, 7, 1, 1}, false},
      {"linked step two orders on", {0, 1000, 0, 7, 0}, {0, 1000, 0, 7, 2, 1}, true},
      {"other transports", {0, 1000, 0, 7, 2}, {0, 1000, 0, 8, 0}, false},
  };
  for (const TCase& c : cases) {
    T_GRAPHE_MATRICIEL g;
    Graph(g, kFour, {{0, 0}, c.second, c.third, {}});
    const TTWCost cost = g.CoutCycle2(Identity(4));
    // Driving is left out of the comparison, so rejection is recognised by penalty and duration
    // alone.
    EXPECT_EQ(cost.iPenalty == kTWRejected.iPenalty && cost.iDuration == kTWRejected.iDuration, c.bRejected) << c.sCase;
  }
}

TEST(TWTabuCostTest, OrdersCompareByPenaltyThenDurationThenDriving) {
  EXPECT_LT((TTWCost{0, 900, 900}), (TTWCost{1, 10, 10}));
  EXPECT_LT((TTWCost{1, 10, 900}), (TTWCost{1, 11, 10}));
  EXPECT_LT((TTWCost{1, 10, 9.5}), (TTWCost{1, 10, 10}));
  // The comparison is strict: an equal cost does not count as cheaper.
  EXPECT_FALSE((TTWCost{1, 10, 10}) < (TTWCost{1, 10, 10}));
}

TEST(TWTabuSearchTest, WindowsGiveTheOrder) {
  // Three steps given in the order A (window 60..70), B (20..30), C (40..50), ten minutes apart
  // from each other and from both depots.
  std::vector<std::vector<TCost>> a(5, std::vector<TCost>(5, 600));
  // All legs between different nodes cost the same, so every order drives equally far and only the
  // windows can decide.
  for (int i = 0; i < 5; ++i) a[i][i] = 0;
  T_GRAPHE_MATRICIEL g;
  Graph(g, a, {{0, 0}, {60, 70}, {20, 30}, {40, 50}, {0, 1000}});
  TNodeInfo cycle{};
  TCost c = 0;
  int iter = 0;
  Tabnoeuds nodes;
  g.Tabu(20, 100, 100, cycle, c, iter, nodes);
  EXPECT_EQ(Order(cycle, 5), (std::vector<Node>{1, 3, 4, 2, 5}));
  // The search hands back the duration alone as its cost; the penalty has to be asked for
  // separately.
  EXPECT_EQ(c, g.CoutCycle2(cycle).iDuration);
  EXPECT_EQ(g.CoutCycle2(cycle).iPenalty, 0);
  // Five nodes from index 1 make six entries. They follow the visiting order, so index 2 holds
  // node 3, the first step visited.
  ASSERT_EQ(nodes.size(), 6u);
  EXPECT_EQ(nodes[2].Noeud, "3");
}

// Items of a tour on 2026-03-02 (a Monday): depots at (45, 4), steps north of it.
class TWTabuItemsTest : public test::DistTimeTest {
protected:
  // Day number of 2026-03-02 as a TDateTime; times of day are added as fractions, so 480 / 1440.0
  // is 08:00.
  static constexpr TDateTime kDay = 46083;
  // iFrom and iTo are minutes after midnight. The item begins when its window opens, and the
  // depots in these tests are built as pitStep items too.
  std::unique_ptr<TZYLFullPlanningItem> Item(int id, int iFrom, int iTo, double kmNorth,
                                             TZYLPlanningItemType type = pitStep) {
    auto item = std::make_unique<TZYLFullPlanningItem>();
    item->iId = id;
    item->PlnType = type;
    item->dtBegin = kDay + iFrom / 1440.0;
    item->dtEnd = item->dtBegin + 1 / 1440.0;
    item->dtLength = 10 / 1440.0;
    item->dtSooner = kDay + iFrom / 1440.0;
    item->dtLater = kDay + iTo / 1440.0;
    item->dLati = 45 + test::KmNorth(kmNorth);
    item->dLongi = 4;
    item->iUnitBreakLength = 0;
    return item;
  }
  static std::vector<int> Ids(const std::vector<TZYLFullPlanningItem*>& items) {
    std::vector<int> ids;
    for (const auto* item : items) ids.push_back(item->iId);
    return ids;
  }
};

// With two depots and a single step there is nothing to reorder, and the missing night break is
// not logged either.
TEST_F(TWTabuItemsTest, FewerThanFourItemsStayAsTheyAre) {
  TZYLFullPlanning items;
  items.push_back(Item(0, 480, 480, 0));
  items.push_back(Item(5, 600, 620, 2));
  items.push_back(Item(9, 1000, 1080, 0));
  std::vector<TZYLFullPlanningItem*> result;
  TWTabuPlanningItems(items, result);
  EXPECT_EQ(Ids(result), (std::vector<int>{0, 5, 9}));
  EXPECT_TRUE(test::LogRows("NUITEE").empty());
}

// By distance the steps would run 3, 1, 2 (0.8, 1, 1.2 km); the windows opening at 500, 600 and
// 700 ask for 2, 3, 1. The first and last items keep their places.
TEST_F(TWTabuItemsTest, WindowsOrderTheStepsAndAMissingNightBreakIsReported) {
  TZYLFullPlanning items;
  items.push_back(Item(0, 480, 480, 0));
  items.push_back(Item(1, 700, 720, 1));
  items.push_back(Item(2, 500, 520, 1.2));
  items.push_back(Item(3, 600, 620, 0.8));
  items.push_back(Item(9, 480, 1080, 0));
  std::vector<TZYLFullPlanningItem*> result;
  TWTabuPlanningItems(items, result);
  EXPECT_EQ(Ids(result), (std::vector<int>{0, 2, 3, 1, 9}));
  // The result holds plain pointers to objects owned by the planning, which must therefore outlive
  // it.
  EXPECT_EQ(result[1], items[2].get());  // the same objects
  EXPECT_EQ(test::LogRows("NUITEE NON TROUVEE!").size(), 1u);
}

TEST_F(TWTabuItemsTest, LatenessSettingsAndTheirDefaults) {
  T_GRAPHE_MATRICIEL g;
  // Read before anything is configured, so this call shows the defaults; the second read must
  // replace all three.
  ReadTWTabuSettings(g);
  EXPECT_EQ(g.iPENALITERETARD, 60);
  EXPECT_EQ(g.iRETARDADMISSIBLE, 10);
  EXPECT_FLOAT_EQ(g.iCOEFLEGERRETARD, 2.0f);
  Config("TRNVO_PENALITE_RETARD", "45");
  Config("TRNVO_RETARD_ADMISSIBLE", "5");
  // The coefficient is configured in tenths: 35 is read as 3.5.
  Config("TRNVO_COEF_LEGER_RETARD", "35");
  ReadTWTabuSettings(g);
  EXPECT_EQ(g.iPENALITERETARD, 45);
  EXPECT_EQ(g.iRETARDADMISSIBLE, 5);
  EXPECT_FLOAT_EQ(g.iCOEFLEGERRETARD, 3.5f);
}

TEST_F(TWTabuItemsTest, TourStepsTakeTheOrdersOfTheSearch) {
  auto res = test::NewResource(
      {.dLati = 45, .dLongi = 4, .dDestLati = 45, .dDestLongi = 4, .iDayBegin = 480, .iDayEnd = 1080});
  res->iIsSameDepDest = 1;
  TPlanifDetailList steps;
  const double kmNorth[] = {1, 1.2, 0.8};
  const int windows[][2] = {{700, 720}, {500, 520}, {600, 620}};
  for (int i = 0; i < 3; ++i)
    steps.Add(test::NewStep({.iId = 11 + i,
                             .iOrder = i + 1,
                             .dLati = 45 + test::KmNorth(kmNorth[i]),
                             .dLongi = 4,
                             .iSooner = windows[i][0],
                             .iLater = windows[i][1],
                             .dDuration = 10,
                             .dtStart = kDay,
                             .dtFrom = kDay,
                             .dtTo = kDay}));
  // The outcome is written into iStepOrder of the given steps; the opening times 700, 500 and 600
  // of steps 11, 12 and 13 give them orders 3, 1 and 2.
  TWTabuOrderTourSteps(steps, *res, kDay, 0);
  EXPECT_EQ((std::vector<int>{steps.GetItemById(11)->iStepOrder, steps.GetItemById(12)->iStepOrder,
                              steps.GetItemById(13)->iStepOrder}),
            (std::vector<int>{3, 1, 2}));
}

}  // namespace
}  // namespace tarnivo
