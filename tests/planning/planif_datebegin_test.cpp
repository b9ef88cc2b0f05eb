/*
 * Tests date-begin planning in three layers. Option text made of name=value items joined by
 * underscores is read into integer weights. Those weights price the appending of a step to a slot,
 * measured from where and when the slot's last step ends. The planner then places the dated steps
 * of a run into iNbResource slots and stores the slot number as resource and tour code. The option
 * and cost tests work in memory, while the planner tests check the rows and run state read back
 * from the database.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders.h"
#include "fakes/ui_fake.h"
#include "planif_db.h"
#include "planning/u_planif_basis.h"
#include "planning/u_planif_option.h"

namespace tarnivo {
namespace {

using test::KmNorth;

// The fields are all int and are filled by position, so their order must match PropsOf and each
// brace list below; a swap would still compile.
struct TProps {
  int iFirst, iKm, iVisits, iLate, iEarly, iSpeed, iBefore, iAfter;
};

TProps PropsOf(const TPlanifDateBeginOption& o) {
  return {o.CostFirstAssignment(),
          o.CostKm(),
          o.CostNbVisites(),
          o.CostMinRetard(),
          o.CostMinAvance(),
          o.AverageSpeed(),
          o.NbMinutesDelayAllowedBefore(),
          o.NbMinutesDelayAllowedAfter()};
}

// Uses EXPECT throughout, so one bad case reports each wrong field, labelled with sCase.
void ExpectProps(const TProps& a, const TProps& e, const std::string& sCase) {
  EXPECT_EQ(a.iFirst, e.iFirst) << sCase;
  EXPECT_EQ(a.iKm, e.iKm) << sCase;
  EXPECT_EQ(a.iVisits, e.iVisits) << sCase;
  EXPECT_EQ(a.iLate, e.iLate) << sCase;
  EXPECT_EQ(a.iEarly, e.iEarly) << sCase;
  EXPECT_EQ(a.iSpeed, e.iSpeed) << sCase;
  EXPECT_EQ(a.iBefore, e.iBefore) << sCase;
  EXPECT_EQ(a.iAfter, e.iAfter) << sCase;
}

constexpr TProps kDefaults{50, 1, 0, 1, 0, 35, 20, 20};

TEST(PlanifOptionTest, NewDateBeginOptionHoldsTheDefaultText) {
  TPlanifDateBeginOption o;
  ExpectProps(PropsOf(o), kDefaults, "new");
  EXPECT_EQ(o.GetParamValue("AverageSpeed"), "35");
  EXPECT_EQ(o.GetParamValue("NbMinutesDelayAllowedAfter"), "20");
}

TEST(PlanifOptionTest, ItemsOfTheText) {
  struct TCase {
    const char* sText;
    const char* sName;
    const char* sValue;  // GetParamValue of sName
    TProps props;
  };
  // An item without an equals sign sets nothing, and a second equals sign ends the value, so
  // "CostKm=4=9" reads as 4. Spaces around names and values are dropped. An absent item leaves its
  // default, but an item that is present without a number counts as 0: "AverageSpeed=fast" gives
  // 0, not 35.
  const TCase cases[] = {
      {"CostKm=3", "CostKm", "3", {50, 3, 0, 1, 0, 35, 20, 20}},
      {"costkm=3", "CostKm", "", kDefaults},  // letter case counts
      {"CostKm=4=9", "CostKm", "4", {50, 4, 0, 1, 0, 35, 20, 20}},
      {"CostKm4_AverageSpeed=50", "CostKm4", "", {50, 1, 0, 1, 0, 50, 20, 20}},
      {"CostKm=2__AverageSpeed=50", "AverageSpeed", "50", {50, 2, 0, 1, 0, 50, 20, 20}},
      {"  CostMinAvance = 7 _ CostFirstAssignment=0 ", "CostMinAvance", "7", {0, 1, 0, 1, 7, 35, 20, 20}},
      {"AverageSpeed=fast", "AverageSpeed", "fast", {50, 1, 0, 1, 0, 0, 20, 20}},
      {"CostKm=", "CostKm", "", {50, 0, 0, 1, 0, 35, 20, 20}},
  };
  for (const TCase& c : cases) {
    TPlanifDateBeginOption o;
    o.SetParamString(c.sText);
    EXPECT_EQ(o.GetParamValue(c.sName), c.sValue) << c.sText;
    ExpectProps(PropsOf(o), c.props, c.sText);
  }
}

TEST(PlanifOptionTest, TextReplacesTheItemsAndBlankTextChangesNothing) {
  TPlanifDateBeginOption o;
  o.SetParamString("CostKm=3");
  // GetParamValue sees only the items of the current text, while the typed getters fall back to
  // defaults: after the same text, the first case above still expects a speed of 35.
  EXPECT_EQ(o.GetParamValue("AverageSpeed"), "");  // the defaults are no longer items
  for (const char* sBlank : {"", "   ", "\t"}) {
    o.SetParamString(sBlank);
    EXPECT_EQ(o.GetParamValue("CostKm"), "3");
    EXPECT_EQ(o.CostKm(), 3);
  }
  TPlanifOption plain;
  plain.SetParamString("A=1_B=2_A=3");
  EXPECT_EQ(plain.GetParamValue("A"), "1");  // the first of the name
  plain.SetParamString("");
  EXPECT_EQ(plain.GetParamValue("A"), "");
}

// A run whose option gives every cost a weight of its own: 3 per step already in the slot,
// 1 per km, 1 per minute late, 2 per minute early, 60 km/h, 20 minutes either way.
class DateBeginCostTest : public ::testing::Test {
protected:
  // The cost tests call GetDateBeginCost directly, without a planner run, so the option object is
  // created and given its text here.
  DateBeginCostTest() {
    run.sPlanifOption =
        "CostFirstAssignment=50_CostKm=1_CostNbVisites=3_CostMinRetard=1_CostMinAvance=2_AverageSpeed=60_"
        "NbMinutesDelayAllowedBefore=20_NbMinutesDelayAllowedAfter=20";
    run.FPlanifDateBeginOption = std::make_unique<TPlanifDateBeginOption>();
    run.FPlanifDateBeginOption->SetParamString(run.sPlanifOption);
    // The slot's last step ends at 08:30 at (45, 4).
    slot.Add(test::NewStep({.iId = 1, .dLati = 45, .dLongi = 4, .dDuration = 30, .dtStart = At(8 * 60)}));
  }
  // TDateTime counts in days, hence the division by the 1440 minutes of a day: 510 minutes is
  // 08:30.
  static TDateTime At(int iMinutes) { return kDay + iMinutes / 1440.0; }
  // A step 30 km north of the last one: reached at 09:00, for 3 + 30 before any penalty.
  std::unique_ptr<TPlanifDetail> StepAt(int iMinutes) {
    return test::NewStep({.iId = 2, .dLati = 45 + KmNorth(30), .dLongi = 4, .dtStart = At(iMinutes)});
  }

  static constexpr TDateTime kDay = 46083;
  TPlanifSimu run;
  TPlanifDetailList slot;
};

TEST_F(DateBeginCostTest, CostOfAppendingAStep) {
  struct TCase {
    const char* sCase;
    int iStart;  // minutes of the day
    double dCost;
  };
  // Arrival is at 09:00 in each case and only the wanted start moves. A start at 09:30 allows
  // 09:10 at the earliest, so 10 minutes early at 2 each add 20. A start at 08:40 allows up to
  // 09:00 exactly, which is free. A start at 08:30 allows up to 08:50, so 10 minutes late at 1
  // each add 10.
  const TCase cases[] = {
      {"early: 10 minutes before its earliest start", 9 * 60 + 30, 33 + 2 * 10},
      {"on time", 9 * 60, 33},
      {"within the allowance after its start", 8 * 60 + 45, 33},
      {"at the end of the allowance", 8 * 60 + 40, 33},
      {"late: 10 minutes beyond the allowance", 8 * 60 + 30, 33 + 10},
  };
  for (const TCase& c : cases)
    EXPECT_NEAR(run.GetDateBeginCost(&slot, StepAt(c.iStart).get()), c.dCost, 1e-6) << c.sCase;
}

TEST_F(DateBeginCostTest, ImpossibleAndFirstAssignment) {
  const auto step = StepAt(9 * 60);
  TPlanifDetailList empty;
  // The first step of a slot costs the flat CostFirstAssignment; neither distance nor time enters.
  EXPECT_EQ(run.GetDateBeginCost(&empty, step.get()), 50);
  EXPECT_EQ(run.GetDateBeginCost(&slot, nullptr), kImpossibleCost);
  EXPECT_EQ(run.GetDateBeginCost(nullptr, step.get()), kImpossibleCost);

  run.iNbTourVisiteMax = 1;  // the slot holds one already
  EXPECT_EQ(run.GetDateBeginCost(&slot, step.get()), kImpossibleCost);
  // One step held and two allowed leaves room, so the normal price returns: 30 km at 1 plus 3 for
  // the step already there.
  run.iNbTourVisiteMax = 2;
  EXPECT_NEAR(run.GetDateBeginCost(&slot, step.get()), 33, 1e-6);

  // This text replaces the whole option, so the 50 expected for the empty slot below is now the
  // default first-assignment cost. At speed 0 no leg can be timed, which makes the occupied slot
  // impossible.
  run.FPlanifDateBeginOption->SetParamString("AverageSpeed=0");
  EXPECT_EQ(run.GetDateBeginCost(&slot, step.get()), kImpossibleCost);
  EXPECT_EQ(run.GetDateBeginCost(&empty, step.get()), 50);  // an empty slot needs no leg
}

TEST(DateBeginDefaultCostTest, StepTenMinutesAfterTheLastEndsAtTheSamePlaceCostsNothing) {
  TPlanifSimu run;
  run.FPlanifDateBeginOption = std::make_unique<TPlanifDateBeginOption>();
  run.FPlanifDateBeginOption->SetParamString(TPlanifDateBeginOption::kDefaultText);
  TPlanifDetailList slot;
  const TDateTime day = 46083;
  slot.Add(test::NewStep({.iId = 1, .dLati = 45, .dLongi = 4, .dDuration = 30, .dtStart = day + 0.25}));
  // The last step runs from 06:00 to 06:30 and this one starts at 06:40. Being 10 minutes early is
  // within the 20 allowed, there is no distance, and the default weight per step held is 0, so
  // nothing adds up.
  const auto step = test::NewStep({.iId = 2, .dLati = 45, .dLongi = 4, .dtStart = day + 0.25 + 40 / 1440.0});
  EXPECT_NEAR(run.GetDateBeginCost(&slot, step.get()), 0, 1e-9);
}

// A run of the date-begin type over steps placed north of (45, 4), starting on kDay.
class DateBeginPlannerTest : public test::PlanifDbTest {
protected:
  // The run is stored first because the tests later load ticket 3 to check its saved state. EXPECT
  // is used since a fatal ASSERT cannot return from a constructor.
  DateBeginPlannerTest() {
    run.iTicketId = 3;
    run.sName = "Dates";
    run.SimuType = pstPlanifDateBegin;
    run.iNbResource = 2;
    EXPECT_TRUE(run.InsertIntoDB(MainPlanifDb()));
  }
  // Each step starts out on resource and tour R9 with order 5, values no slot produces, so a test
  // can tell a step the planner rewrote from one it left alone. Negative minutes store a start of
  // 0, meaning no start date.
  void AddStep(int id, int iMinutes, double kmNorth, double dDuration = 30) {
    test::InsertStep({.iTicket = 3,
                      .iId = id,
                      .sRes = "R9",
                      .sTour = "R9",
                      .iOrder = 5,
                      .dLati = 45 + KmNorth(kmNorth),
                      .dLongi = 4,
                      .iGeocoded = 100,
                      .dDuration = dDuration,
                      .dtStart = iMinutes < 0 ? 0 : kDay + iMinutes / 1440.0});
  }
  // Resource code (equal to the tour code) and order of each step as stored.
  std::vector<std::pair<std::string, int>> Stored(const std::vector<int>& ids) {
    // Reads from the database, not from the run, so it shows what was saved. The pair can leave
    // out the tour code because its equality with the resource code is checked here.
    std::vector<std::pair<std::string, int>> v;
    for (int id : ids) {
      const TPlanifDetail s = test::StoredStep(id, 3);
      EXPECT_EQ(s.sResCode, s.sTourCode) << id;
      v.emplace_back(s.sResCode, s.iStepOrder);
    }
    return v;
  }
  using TPlaces = std::vector<std::pair<std::string, int>>;

  static constexpr TDateTime kDay = 46083;
  TPlanifSimu run;
  test::TFakeUserInterface ui;
};

// With the default weights, step 2 would reach its place about 86 minutes after 08:30, some 91
// minutes past its allowance; with 50 km that is about 141, against 50 for an empty slot. Step 3
// costs 0 behind step 1.
TEST_F(DateBeginPlannerTest, EachStepGoesToItsCheapestSlot) {
  AddStep(1, 8 * 60, 0);
  AddStep(2, 8 * 60 + 5, 50);  // far from step 1: a slot of its own is cheaper
  AddStep(3, 9 * 60, 0);       // where step 1 ended, in time
  ASSERT_TRUE(run.PlanifOptimize(MainPlanifDb())) << run.sError;
  EXPECT_EQ(Stored({1, 2, 3}), (TPlaces{{"0", 1}, {"1", 1}, {"0", 2}}));
  EXPECT_EQ(run.iState, pssDataOptimized);
  EXPECT_EQ(run.iInProgress, 100);
  // Counts the steps that were given a slot.
  EXPECT_EQ(run.iNbSecto1, 3);
  EXPECT_FALSE(run.FCurPlanifDetailList);
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(3, MainPlanifDb()));
  EXPECT_EQ(stored.iState, pssDataOptimized);
  EXPECT_EQ(stored.iNbSecto1, 3);
}

TEST_F(DateBeginPlannerTest, StepsWithoutStartOrSlotStayUnassigned) {
  AddStep(1, 8 * 60, 0);
  AddStep(2, -1, 0);  // no start
  ASSERT_TRUE(run.PlanifDateBegin(MainPlanifDb()));
  EXPECT_EQ(Stored({1, 2}), (TPlaces{{"0", 1}, {"-1", -1}}));
  EXPECT_EQ(run.iNbSecto1, 1);

  // Having no slots is not a failure: the run still ends as optimized, and step 1 loses the place
  // it got from the previous run.
  run.iNbResource = 0;
  ASSERT_TRUE(run.PlanifDateBegin(MainPlanifDb()));
  EXPECT_EQ(Stored({1, 2}), (TPlaces{{"-1", -1}, {"-1", -1}}));
  EXPECT_EQ(run.iState, pssDataOptimized);
  EXPECT_EQ(run.iNbSecto1, 0);

  run.iNbResource = 1;
  // Step 3 would fit behind step 1 in time and place, so only the limit of one visit per tour
  // keeps it out.
  run.iNbTourVisiteMax = 1;
  AddStep(3, 9 * 60, 0);
  ASSERT_TRUE(run.PlanifDateBegin(MainPlanifDb()));
  EXPECT_EQ(Stored({1, 2, 3}), (TPlaces{{"0", 1}, {"-1", -1}, {"-1", -1}}));
}

// The three 09:00 steps lie 20, 5 and 10 km out. Taking them by id would store orders 2, 3 and 4,
// so the expected 4, 2 and 3 show that cost from the slot's current end decides between equal
// starts.
TEST_F(DateBeginPlannerTest, OneSlotTakesTheNearestOfEqualStarts) {
  run.iNbResource = 1;
  AddStep(1, 8 * 60, 0);
  AddStep(2, 9 * 60, 20);
  AddStep(3, 9 * 60, 5);
  AddStep(4, 9 * 60, 10);
  ASSERT_TRUE(run.PlanifDateBegin(MainPlanifDb()));
  // From step 1 the nearest is 3, from 3 it is 4, then 2.
  EXPECT_EQ(Stored({1, 2, 3, 4}), (TPlaces{{"0", 1}, {"0", 4}, {"0", 2}, {"0", 3}}));
}

TEST_F(DateBeginPlannerTest, OtherTypesAndFailures) {
  AddStep(1, 8 * 60, 0);
  // An unsupported type must be refused before anything is touched: the state stays pssCreated and
  // the step keeps R9 and order 5.
  for (int type : {pstClustering, pstNone}) {
    run.SimuType = type;
    EXPECT_FALSE(run.PlanifOptimize(MainPlanifDb()));
    EXPECT_EQ(run.iState, pssCreated);
    EXPECT_EQ(Stored({1}), (TPlaces{{"R9", 5}}));
  }

  // Only the step table goes. The run's own table remains, so the error state and text can still
  // be saved and are read back below.
  Exec("DROP TABLE TBPLANIFDETAIL");
  EXPECT_FALSE(run.PlanifDateBegin(MainPlanifDb()));
  EXPECT_EQ(run.iState, pssError);
  EXPECT_FALSE(run.sError.empty());
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(3, MainPlanifDb()));
  EXPECT_EQ(stored.iState, pssError);
  EXPECT_EQ(stored.sError, run.sError);
}

}  // namespace
}  // namespace tarnivo
