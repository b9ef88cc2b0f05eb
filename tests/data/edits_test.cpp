/*
 * Checks how TdmData builds order ids and how its edits change planned tours: unplanning,
 * inserting, renumbering, moving a tour to another day and deleting a run. Only the id tests do
 * without a database. In the others a fixture selects run 1 in the working set, helpers insert
 * steps, the edit runs, and the stored rows are read back, so an edit that changes just the list
 * in memory fails. A trigger records which rows an edit updates. The edits of single steps look
 * them up in the selected list, which has to be loaded after the steps are inserted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "data/d_data.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "planning/builders.h"
#include "test_support.h"
#include "working_set_recorder.h"

namespace tarnivo {
namespace {

// ---- Order ids (no database) ----

TEST(OrderIds, StepOrderIdByIdOrCodeWithPrefixAndCut) {
  struct Case {
    TTypeIdentifyMissionMode mode;
    const char* prefix;
    int id;
    const char* code;
    const char* expected;
  };
  // The id is padded to four digits but not shortened, a prefix is joined with an underscore, and
  // the whole is cut to 20 characters: "AGENCE-NORD_" takes 12, which leaves 8 for "LIVRAISO".
  const Case cases[] = {
      {timmID, "", 7, "C7", "0007"},
      {timmID, "", 12345, "", "12345"},
      {timmID, "", 0, "", "0000"},
      {timmCode, "", 7, "", "0007"},  // an empty code falls back to the id
      {timmCode, "", 7, "LIV-7", "LIV-7"},
      {timmID, "AG1", 7, "", "AG1_0007"},
      {timmCode, "AG1", 7, "LIV-7", "AG1_LIV-7"},
      {timmCode, "AGENCE-NORD", 7, "LIVRAISON-0007", "AGENCE-NORD_LIVRAISO"},
      {timmCode, "", 7, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST"},
      {timmCode, "Dépôt", 7, "ÉtapeNuméro123456", "Dépôt_ÉtapeNuméro123"},  // characters, not bytes
  };
  for (const Case& c : cases) {
    TdmData dm;
    dm.timmIdentifyMissionMode = c.mode;
    dm.sTTWPrefix = c.prefix;
    // The first argument, 99, turns up in none of the expected ids.
    EXPECT_EQ(dm.GetTTWOrderUniqueID(99, c.id, c.code), c.expected) << c.prefix << "/" << c.id << "/" << c.code;
  }
}

TEST(OrderIds, ItineraryOrderIdIsMonthDayAndId) {
  TPlanifDetail step;
  step.iId = 42;
  step.dtStart = EncodeDateTime(2026, 3, 5, 14, 35, 0, 0);
  // The mode below asks for codes, yet the expected ids hold 42 and not this text: an itinerary
  // order is identified by its id in both modes. The time of day, 14:35, leaves no trace either.
  step.sCode = "IGNORED";
  struct Case {
    const char* prefix;
    const char* expected;
  };
  // The same cut at 20 characters applies: 14 letters, an underscore and "0305_" fill it, so the
  // step's id is lost entirely.
  const Case cases[] = {{"", "0305_0042"}, {"P", "P_0305_0042"}, {"ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN_0305_"}};
  for (const Case& c : cases) {
    TdmData dm;
    dm.timmIdentifyMissionMode = timmCode;
    dm.sTTWPrefix = c.prefix;
    EXPECT_EQ(dm.GetTTWItiOrderUniqueID(step), c.expected) << c.prefix;
  }
}

// ---- Edits on a real database ----

using test::KmNorth;

// Origin of resource 3. The steps lie due north of it, so the leg between two of them is the
// difference of their kilometres: from 10 to 30 km makes 20.
constexpr double kLat0 = 45.0;
constexpr double kLon0 = 2.0;
const TDateTime kDay = EncodeDate(2026, 12, 14);  // a Monday

// Row() fills this by position, so the order of the fields has to match its return list. The legs
// are doubles side by side, and two of them swapped would still compile.
struct TRow {
  std::string sRes, sTour;
  int iOrder = 0;
  double dKMBefore = 0, dTimeBefore = 0, dKMAfter = 0, dTimeAfter = 0;
  TDateTime dtStart = 0, dtFrom = 0, dtTo = 0, dtLastStatus = 0;
  std::string sStatus;
};

class EditsTest : public test::DatabaseTest {
protected:
  EditsTest() {
    simu.iTicketId = 1;
    // The working set gets the address of a member here, while the two lists below are handed over
    // with their ownership.
    dm.WorkingSet.SetPSSelected(&simu);
    dm.WorkingSet.SetPDLSelected(std::make_unique<TPlanifDetailList>());
    dm.WorkingSet.SetResourcesSelected(std::make_unique<TResourceList>());
    dm.WorkingSet.ResourcesSelected()->Add(test::NewResource({.iId = 3, .dLati = kLat0, .dLongi = kLon0}));
    // Logs the id of each step row that an UPDATE touches, even when the new values equal the old
    // ones. Inserts and deletes are not logged. This is how the tests tell a row left alone from a
    // row rewritten unchanged.
    Exec(
        "CREATE TABLE WRITTEN(ID INTEGER);"
        "CREATE TRIGGER written AFTER UPDATE ON TBPLANIFDETAIL BEGIN INSERT INTO WRITTEN VALUES (NEW.PLNDID); END;");
  }

  void Exec(const std::string& sql) { ExecScript(MainConnectionString, sql); }

  // A step `km` kilometres north of resource 3's origin; a planned one carries the legs of a
  // tour whose steps lie 10 km apart.
  void AddStep(int id, const char* res, const char* tour, int order, double km, TDateTime start = 0, int ticket = 1) {
    // An order of 0 or less leaves the step unplanned: it gets no start, status or legs from here.
    // A start of 0 means the default for a planned step, 8 o'clock plus the order in hours, so
    // order 1 starts at 9:00 and order 2 at 10:00.
    test::TStepSpec spec{.iTicket = ticket,
                         .iId = id,
                         .sCode = "S" + IntToStr(id),
                         .sRes = res,
                         .sTour = tour,
                         .iOrder = order,
                         .dLati = kLat0 + KmNorth(km),
                         .dLongi = kLon0,
                         .dtFrom = kDay,
                         .dtTo = kDay + 1};
    if (order > 0) {
      spec.dtStart = start ? start : kDay + (8 + order) / 24.0;
      spec.sStatus = kStepStatusPlanned;
      spec.dKMBefore = spec.dKMAfter = 10;
      spec.dTimeBefore = spec.dTimeAfter = 0.01;
    }
    test::InsertStep(spec);
    // Empties the log, so that Written() reports the edit under test alone. A step added after an
    // edit would wipe that edit's record.
    Exec("DELETE FROM WRITTEN");
  }

  // The tour ("3","T1") of four steps 11..14 at 10, 20, 30, 40 km, a tour ("3","T2") of one
  // step 21, and two unplanned steps 31, 32.
  void AddFourStepTour() {
    for (int i = 1; i <= 4; ++i) AddStep(10 + i, "3", "T1", i, 10.0 * i);
    // Step 21 lies at 5 km but is stored with a leg of 10. If an edit of another tour recomputed
    // this one, the leg would turn into 5 and the checks that expect 10 would fail.
    AddStep(21, "3", "T2", 1, 5);
    AddStep(31, "-1", "-1", -1, 15);
    AddStep(32, "-1", "-1", -1, 25);
  }

  // The zero dates put no limit on the days, so the whole run is loaded. A failed ASSERT in a
  // helper ends the helper only: the test is marked as failed but its body goes on.
  void LoadTicket() { ASSERT_TRUE(dm.WorkingSet.PDLSelected()->LoadFromDB(1, 0, 0, 0, MainPlanifDb())); }

  // Reads the database and not the selected list, so it shows what an edit has really stored.
  TRow Row(int id, int ticket = 1) {
    const TPlanifDetail s = test::StoredStep(id, ticket);
    return {s.sResCode.str(), s.sTourCode.str(), s.iStepOrder, s.dKMBefore, s.dTimeBefore,        s.dKMAfter,
            s.dTimeAfter,     s.dtStart,         s.dtFrom,     s.dtTo,      s.dtLastStatusChange, s.sLastStatus};
  }

  // A set, so a row updated twice by one edit counts once; the tests check which rows were
  // written, not how often.
  std::set<int> Written() {
    std::set<int> ids;
    TDbQuery q(MainConnectionString, "SELECT ID FROM WRITTEN");
    for (q.Open(); !q.Eof(); q.Next()) ids.insert(q.FieldByName("ID").AsInteger());
    return ids;
  }

  std::vector<int> ListIds() {
    std::vector<int> ids;
    for (int i = 0; i < dm.WorkingSet.PDLSelected()->Count(); ++i)
      ids.push_back(dm.WorkingSet.PDLSelected()->GetItem(i)->iId);
    return ids;
  }

  // Codes and order of "-1" and -1 are the same marks that AddFourStepTour gives to its unplanned
  // steps 31 and 32.
  void ExpectUnplanned(int id) {
    const TRow r = Row(id);
    EXPECT_EQ(r.sRes, "-1") << id;
    EXPECT_EQ(r.sTour, "-1") << id;
    EXPECT_EQ(r.iOrder, -1) << id;
    EXPECT_EQ(r.dtStart, 0) << id;
    EXPECT_EQ(r.sStatus, kStepStatusCreated) << id;
    EXPECT_EQ(r.dKMBefore + r.dTimeBefore + r.dKMAfter + r.dTimeAfter, 0) << id;
  }

  // Reads the first field without testing for the end of the result, so the query has to return a
  // row, as COUNT(*) does even on an empty table.
  int Count(const std::string& sql) {
    TDbQuery q(MainConnectionString, sql);
    q.Open();
    return q.Field(0).AsInteger();
  }

  // Declared before dm and therefore destroyed after it, since dm's working set was given its
  // address.
  TPlanifSimu simu;
  TdmData dm;
};

// A kmBefore of -1 stands for a leg marked as still to be computed, 0 for a step without a leg.
struct TExpectedStep {
  int id;
  int order;
  double kmBefore;
};

class EditsTourTest : public EditsTest {
public:
  // Checks the listed steps only; a step left out of the list can change unnoticed. The tolerance
  // of a metre is there because recomputed legs come from coordinates.
  void Expect(const std::vector<TExpectedStep>& steps, const std::string& context) {
    for (const TExpectedStep& e : steps) {
      const TRow r = Row(e.id);
      EXPECT_EQ(r.iOrder, e.order) << context << " step " << e.id;
      EXPECT_NEAR(r.dKMBefore, e.kmBefore, 0.001) << context << " step " << e.id;
    }
  }
};

TEST_F(EditsTourTest, StepUnPlanRenumbersTheTourItLeavesAndWritesOnlyWhatChanged) {
  struct Case {
    int unplanned;
    std::vector<TExpectedStep> remaining;
    std::set<int> written;
  };
  // With 12 gone, 13 at 30 km follows 11 at 10 km and gets a leg of 20. Step 11 is written too,
  // for its leg after, and 14 for its new order. Unplanning the last step touches no other row.
  const Case cases[] = {
      // The new head gets its leg from the origin.
      {11, {{12, 1, 20}, {13, 2, 10}, {14, 3, 10}}, {11, 12, 13, 14}},
      // The follower's leg now comes from step 1.
      {12, {{11, 1, 10}, {13, 2, 20}, {14, 3, 10}}, {11, 12, 13, 14}},
      {14, {{11, 1, 10}, {12, 2, 10}, {13, 3, 10}}, {14}},
  };
  for (const Case& c : cases) {
    // Each case needs the untouched tour again, because the edit before has renumbered it.
    Exec("DELETE FROM TBPLANIFDETAIL");
    AddFourStepTour();
    LoadTicket();
    const std::string context = "unplanning " + IntToStr(c.unplanned);
    dm.StepUnPlan(c.unplanned, true);
    ExpectUnplanned(c.unplanned);
    Expect(c.remaining, context);
    Expect({{21, 1, 10}, {31, -1, 0}, {32, -1, 0}}, context);
    EXPECT_EQ(Written(), c.written) << context;
    EXPECT_EQ(dm.WorkingSet.PDLSelected()->Count(), 7) << context;  // every step of the run, reloaded
  }
  // The head's leg after it is the leg to the new second step.
  Exec("DELETE FROM TBPLANIFDETAIL");
  AddFourStepTour();
  LoadTicket();
  dm.StepUnPlan(12, true);
  EXPECT_NEAR(Row(11).dKMAfter, 20, 0.001);
  // Both sides of a leg have to hold the same travel time, hence the tight tolerance. The check
  // below rules out that they agree merely by being 0.
  EXPECT_NEAR(Row(11).dTimeAfter, Row(13).dTimeBefore, 1e-12);
  EXPECT_GT(Row(13).dTimeBefore, 0);
}

TEST_F(EditsTourTest, StepUnPlanWithoutRenumberingMarksOnlyTheFollower) {
  AddFourStepTour();
  LoadTicket();
  // Attached after the load, so the reload of LoadTicket is not among the recorded calls.
  test::TRecordingWorkingSetListener listener(dm.WorkingSet);
  dm.StepUnPlan(12, false);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"change steps"}));  // the same steps, in place
  ExpectUnplanned(12);
  // Step 13 keeps its order 3, which leaves a gap at 2. Its leg is marked with -1 and its time set
  // to 0, while 14 still follows 13 and keeps its 10 km.
  Expect({{11, 1, 10}, {13, 3, -1}, {14, 4, 10}}, "no renumbering");
  EXPECT_EQ(Row(13).dTimeBefore, 0);
  EXPECT_EQ(Written(), (std::set<int>{12, 13}));
}

TEST_F(EditsTourTest, StepUnPlanLeavesNoStaleTourPositionForColouring) {
  AddFourStepTour();
  LoadTicket();
  // Asked once before the edit so that a position remembered from this call would show up in the
  // second one.
  ASSERT_EQ(dm.getIndexTour("3", "T2"), 1);
  dm.StepUnPlan(21, false);  // the tour's only step: the tour is gone without a reload
  EXPECT_EQ(dm.getIndexTour("3", "T2"), -1);
}

TEST_F(EditsTourTest, UnplanningUnplannedStepsNumbersNoTour) {
  AddFourStepTour();
  LoadTicket();
  // Steps 31 and 32 share the codes "-1" and "-1", which look like a tour of their own. Were they
  // numbered as one, they would get orders 1 and 2, and 32 would be among the written rows.
  dm.StepUnPlan(31, true);
  dm.StepsUnPlan({31}, true);
  Expect({{31, -1, 0}, {32, -1, 0}, {11, 1, 10}, {14, 4, 10}}, "unplanned again");
  EXPECT_EQ(Written(), (std::set<int>{31}));
}

TEST_F(EditsTourTest, AStepOrIdNotInTheListChangesNothing) {
  AddFourStepTour();
  LoadTicket();
  // Id 99 belongs to no step: neither edit throws, and neither writes a row.
  dm.StepUnPlan(99, true);
  dm.StepInsert(99, "3", "T1", 1);
  EXPECT_TRUE(Written().empty());
}

TEST_F(EditsTourTest, StepsUnPlanAcrossTwoToursRenumbersBoth) {
  AddFourStepTour();
  // Resource 4 is not among the run's resources: its head gets no leg.
  AddStep(41, "4", "T2", 1, 5);
  AddStep(42, "4", "T2", 2, 15);
  AddStep(43, "4", "T2", 3, 25);
  LoadTicket();
  // The unplanned step listed last must not make the unplanned steps a tour.
  dm.StepsUnPlan({12, 41, 31}, true);
  ExpectUnplanned(12);
  ExpectUnplanned(41);
  Expect({{11, 1, 10}, {13, 2, 20}, {14, 3, 10}}, "tour 3/T1");
  // Step 42 becomes the head, and without an origin for resource 4 its leg is 0. Step 43 needs no
  // origin: from 15 to 25 km it is 10 from 42.
  Expect({{42, 1, 0}, {43, 2, 10}}, "tour 4/T2");
  Expect({{21, 1, 10}, {31, -1, 0}, {32, -1, 0}}, "others");
  const TRow unplanned = Row(12);
  // Compared exactly: the steps of one call share a single time of change, even across tours.
  EXPECT_EQ(unplanned.dtLastStatus, Row(41).dtLastStatus);
  EXPECT_GT(unplanned.dtLastStatus, 0);
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->Count(), 10);
}

TEST_F(EditsTourTest, StepsUnPlanMarksTheStepsThatFollowTheSelection) {
  struct Case {
    std::vector<int> selection;
    std::set<int> marked;
  };
  // A step is marked when the step before it was selected and it was not itself. For 12 and 13
  // that is 14 alone; 14 has no follower, so 14 and 11 give only 12. The last case also shows that
  // the selection need not be in tour order.
  const Case cases[] = {{{12, 13}, {14}}, {{13, 14}, {}}, {{11}, {12}}, {{14, 11}, {12}}};
  for (const Case& c : cases) {
    Exec("DELETE FROM TBPLANIFDETAIL");
    AddFourStepTour();
    LoadTicket();
    dm.StepsUnPlan(c.selection, false);
    for (int id = 11; id <= 14; ++id) {
      const std::string context = "selection starting " + IntToStr(c.selection.front()) + ", step " + IntToStr(id);
      if (std::find(c.selection.begin(), c.selection.end(), id) != c.selection.end()) {
        ExpectUnplanned(id);
      } else {
        const TRow r = Row(id);
        EXPECT_EQ(r.iOrder, id - 10) << context;  // no renumbering asked
        EXPECT_EQ(r.dKMBefore, c.marked.contains(id) ? -1 : 10) << context;
      }
    }
  }
}

TEST_F(EditsTourTest, AResourceCodeThatIsNotANumberStopsBeforeAnyChange) {
  AddStep(51, "R1", "T1", 1, 10);
  AddStep(52, "R1", "T1", 2, 20);
  AddStep(31, "-1", "-1", -1, 15);
  LoadTicket();
  // The code has to convert to a number, and "R1" does not. The four edits share one check of the
  // log below, so none of them may write a row before it throws.
  EXPECT_THROW(dm.StepUnPlan(51, true), EConvertError);
  EXPECT_THROW(dm.StepsUnPlan({51}, true), EConvertError);
  EXPECT_THROW(dm.StepUpdateTour("R1", "T1"), EConvertError);
  EXPECT_THROW(dm.StepInsert(31, "R1", "T1", 1), EConvertError);
  EXPECT_TRUE(Written().empty());
  EXPECT_EQ(Row(51).iOrder, 1);
}

TEST_F(EditsTourTest, StepUpdateTourNumbersFromOneAndComputesMarkedLegs) {
  AddStep(11, "3", "T1", 2, 10);
  AddStep(12, "3", "T1", 5, 20);
  AddStep(13, "3", "T1", 9, 40);
  AddStep(21, "3", "T2", 4, 5);
  // The raw UPDATE sets off the trigger as well, so the log has to be emptied again.
  Exec("UPDATE TBPLANIFDETAIL SET PLNDKMBEFORE=-1 WHERE PLNDID=13; DELETE FROM WRITTEN;");
  test::TRecordingWorkingSetListener listener(dm.WorkingSet);
  // No LoadTicket before this call, as the edit loads the steps itself. Orders 2, 5 and 9 become
  // 1, 2 and 3, and the marked leg of 13 is computed as 40 - 20 = 20. Step 21 belongs to T2 and
  // keeps order 4.
  dm.StepUpdateTour("3", "T1");
  // Loaded before the numbering and again after its writes.
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"reload steps", "reload steps"}));
  Expect({{11, 1, 10}, {12, 2, 10}, {13, 3, 20}, {21, 4, 10}}, "renumbered");
  EXPECT_NEAR(Row(12).dKMAfter, 20, 0.001);
  EXPECT_EQ(Written(), (std::set<int>{11, 12, 13}));
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->Count(), 4);
}

TEST_F(EditsTourTest, StepInsertAtAPositionOfTheTour) {
  struct Case {
    int position;
    std::vector<TExpectedStep> steps;  // the inserted step 31 first
    std::set<int> written;
  };
  // Step 31 lies at 15 km. At position 1 it is 15 from the origin and 11 is then 5 from it. At
  // position 3 it is 5 from step 12 and 15 from step 13; there 11 is not written, since neither
  // its order nor its legs change, while 12 gets a new leg after.
  const Case cases[] = {
      {1, {{31, 1, 15}, {11, 2, 5}, {12, 3, 10}, {13, 4, 10}}, {31, 11, 12, 13}},
      {3, {{31, 3, 5}, {11, 1, 10}, {12, 2, 10}, {13, 4, 15}}, {12, 31, 13}},
      // After the last step: no step holds that position and the step stays unplanned.
      {4, {{31, -1, 0}, {11, 1, 10}, {12, 2, 10}, {13, 3, 10}}, {}},
  };
  for (const Case& c : cases) {
    Exec("DELETE FROM TBPLANIFDETAIL");
    for (int i = 1; i <= 3; ++i) AddStep(10 + i, "3", "T1", i, 10.0 * i);
    AddStep(31, "-1", "-1", -1, 15);
    LoadTicket();
    const std::string context = "position " + IntToStr(c.position);
    dm.StepInsert(31, "3", "T1", c.position);
    Expect(c.steps, context);
    EXPECT_EQ(Written(), c.written) << context;
    const TRow b = Row(31);
    if (c.position <= 3) {
      EXPECT_EQ(b.sRes, "3") << context;
      EXPECT_EQ(b.sTour, "T1") << context;
      // The leg after the inserted step is the next step's leg before.
      const int next = c.position == 1 ? 11 : 13;
      EXPECT_NEAR(b.dKMAfter, Row(next).dKMBefore, 1e-9) << context;
      EXPECT_NEAR(b.dTimeAfter, Row(next).dTimeBefore, 1e-12) << context;
    } else {
      EXPECT_EQ(b.sRes, "-1") << context;
    }
  }
}

TEST_F(EditsTourTest, StepInsertOfAPlannedStepLeavesItsTourFirst) {
  for (int i = 1; i <= 3; ++i) AddStep(10 + i, "3", "T1", i, 10.0 * i);
  AddStep(21, "3", "T2", 1, 15);
  AddStep(22, "3", "T2", 2, 25);
  LoadTicket();
  // Step 21 at 15 km goes between 11 and 12, 5 from each. In the tour it leaves, 22 moves up to
  // order 1 and its leg now runs from the origin, 25 km.
  dm.StepInsert(21, "3", "T1", 2);
  Expect({{11, 1, 10}, {21, 2, 5}, {12, 3, 5}, {13, 4, 10}, {22, 1, 25}}, "moved to 3/T1");
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->Count(), 5);
}

// The day's tour moves whole, its validities with it, and is timed on its new day; the same
// codes on another day, and another run, stay.
TEST_F(EditsTest, TourChangeDateMovesTheDaysTourAndItsValiditiesAndTimesItThere) {
  // Replaces the fixture's resource by one with working hours: 480 and 1080 are minutes of the
  // day, 8:00 and 18:00.
  dm.WorkingSet.ResourcesSelected()->ClearList();
  dm.WorkingSet.ResourcesSelected()->Add(
      test::NewResource({.iId = 3, .dLati = kLat0, .dLongi = kLon0, .iDayBegin = 480, .iDayEnd = 1080}));
  AddStep(11, "3", "T1", 1, 10, kDay + 8 / 24.0);
  AddStep(12, "3", "T1", 2, 20, kDay + 9.5 / 24.0);
  AddStep(13, "3", "T1", 3, 30, kDay + 1 + 7 / 24.0);  // carried into the next day
  AddStep(31, "3", "T1", 1, 10, kDay + 3 + 8 / 24.0);  // the same codes on a day of their own
  AddStep(21, "3", "T2", 1, 5, kDay + 10 / 24.0);
  AddStep(61, "3", "T1", 1, 10, kDay + 8 / 24.0, 2);  // another run
  dm.iDateFrom = static_cast<int>(kDay);
  dm.iDateTo = static_cast<int>(kDay) + 1;
  dm.WorkingSet.PDLSelected()->LoadFromDB(1, dm.iDateFrom, dm.iDateTo, 0, MainPlanifDb());
  std::map<int, TRow> before;
  for (int id : {11, 12, 13, 31, 21}) before[id] = Row(id);
  before[61] = Row(61, 2);

  // The time of day in the target, 0.9, is dropped: the steps land on kDay - 2 itself. Step 13,
  // which started a day after the others, has to end up on that same day and still last.
  EXPECT_TRUE(dm.TourChangeDate("3", "T1", kDay - 2 + 0.9));
  TDateTime previous = 0;
  for (int id : {11, 12, 13}) {
    const TRow r = Row(id);
    EXPECT_EQ(DateOf(r.dtStart), kDay - 2) << id;
    EXPECT_GT(r.dtStart, previous) << id;
    EXPECT_DOUBLE_EQ(r.dtFrom, before[id].dtFrom - 2) << id;
    EXPECT_DOUBLE_EQ(r.dtTo, before[id].dtTo - 2) << id;
    previous = r.dtStart;
  }
  EXPECT_GE(Row(11).dtStart, kDay - 2 + 8 / 24.0);  // from the vehicle's day begin
  for (int id : {31, 21}) EXPECT_EQ(Row(id).dtStart, before[id].dtStart) << id;
  EXPECT_EQ(Row(61, 2).dtStart, before[61].dtStart);
  // Reloaded for the date range: the moved tour has left it.
  EXPECT_EQ(ListIds(), (std::vector<int>{21}));
}

TEST_F(EditsTest, TourChangeDateStoresTheMoveAndTheTimingTogetherOrNotAtAll) {
  AddStep(11, "3", "T1", 1, 10, kDay + 8 / 24.0);
  AddStep(12, "3", "T1", 2, 20, kDay + 9.5 / 24.0);
  dm.iDateFrom = static_cast<int>(kDay);
  dm.iDateTo = static_cast<int>(kDay) + 1;
  dm.WorkingSet.PDLSelected()->LoadFromDB(1, dm.iDateFrom, dm.iDateTo, 0, MainPlanifDb());
  // The move's write passes, the timing's (a new time of day for step 12) fails.
  Exec(
      fmt::format("CREATE TRIGGER refuse BEFORE UPDATE ON TBPLANIFDETAIL WHEN NEW.PLNDID=12 AND "
                  "ABS(NEW.PLNDDTSTART-{})>1e-6 BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                  kDay + 1 + 9.5 / 24.0));
  const TRow before11 = Row(11), before12 = Row(12);
  // The failure comes back as false, not as an exception, and step 11, which the trigger does not
  // refuse, has to be back at its old values too.
  EXPECT_FALSE(dm.TourChangeDate("3", "T1", kDay + 1));
  EXPECT_EQ(Row(11).dtStart, before11.dtStart);
  EXPECT_EQ(Row(11).dtFrom, before11.dtFrom);
  EXPECT_EQ(Row(12).dtStart, before12.dtStart);
  EXPECT_EQ(ListIds(), (std::vector<int>{11, 12}));
}

TEST_F(EditsTest, TourChangeDateToTheSameDayOrAnUnknownTourOnlyReloads) {
  AddStep(11, "3", "T1", 1, 10, kDay + 8 / 24.0);
  AddStep(12, "3", "T1", 2, 20, kDay + 9.5 / 24.0);
  dm.iDateFrom = static_cast<int>(kDay);
  dm.iDateTo = static_cast<int>(kDay) + 1;
  LoadTicket();
  test::TRecordingWorkingSetListener listener(dm.WorkingSet);
  (void)dm.TourChangeDate("3", "T1", kDay + 0.99);  // what it wrote is checked below
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"reload steps"}));
  EXPECT_TRUE(Written().empty());
  EXPECT_EQ(Row(12).dtStart, kDay + 9.5 / 24.0);
  EXPECT_EQ(ListIds(), (std::vector<int>{11, 12}));

  // Emptied by hand, so the two ids found at the end prove that even an unknown tour leads to a
  // reload.
  dm.WorkingSet.PDLSelected()->ClearList();
  (void)dm.TourChangeDate("9", "T9", kDay + 3);  // what it wrote is checked below
  EXPECT_TRUE(Written().empty());
  EXPECT_EQ(ListIds(), (std::vector<int>{11, 12}));
}

TEST_F(EditsTest, TourUnPlanUnplansEveryStepOfTheTourInTheSelectedRun) {
  ScopedFakeClock clock(kDay + 0.75);
  AddStep(11, "3", "T1", 1, 10);
  AddStep(12, "3", "T1", 2, 20);
  AddStep(21, "3", "T2", 1, 5);
  AddStep(13, "3", "T1", 1, 10, 0, 2);
  // Nothing was loaded into the selected list: this edit finds its steps in the database. Step 13
  // has the same codes but belongs to run 2, so it has to keep its tour.
  dm.TourUnPlan("3", "T1");
  ExpectUnplanned(11);
  ExpectUnplanned(12);
  EXPECT_NEAR(Row(12).dtLastStatus, kDay + 0.75, 1e-9);
  EXPECT_EQ(Row(21).sTour, "T2");
  EXPECT_EQ(Row(13, 2).sTour, "T1");
}

// Adds whole runs, each with one row in the step, resource and run tables, so a complete run
// counts as {1, 1, 1} and a deleted one as {0, 0, 0}.
class PlanifRecordTest : public EditsTest {
protected:
  void AddRun(int ticket) {
    TDbQuery q(MainConnectionString, "INSERT INTO TBPLANIFSIMU(PLNSTICKETID, PLNSNAME) VALUES (:t, :n)");
    q.SetParam("t", ticket).SetParam("n", "Run " + IntToStr(ticket));
    q.ExecSQL();
    TDbQuery r(MainConnectionString, "INSERT INTO TBRESOURCE(RESTICKETID, RESID) VALUES (:t, 1)");
    r.SetParam("t", ticket);
    r.ExecSQL();
    // The step id is derived from the run, 50 for run 5, so two runs never share one.
    AddStep(ticket * 10, "-1", "-1", -1, 0, 0, ticket);
  }
  std::vector<int> RowsOf(int ticket) {
    const std::string t = IntToStr(ticket);
    return {Count("SELECT COUNT(*) FROM TBPLANIFDETAIL WHERE PLNDTICKETID=" + t),
            Count("SELECT COUNT(*) FROM TBRESOURCE WHERE RESTICKETID=" + t),
            Count("SELECT COUNT(*) FROM TBPLANIFSIMU WHERE PLNSTICKETID=" + t)};
  }
};

TEST_F(PlanifRecordTest, GetNextTicketIdIsAlwaysTheWorkingRun) {
  // The answer is 1 with no run stored, stays 1 beside runs 5 and 6, and does not advance when
  // asked twice.
  EXPECT_EQ(dm.GetNextTicketId(), 1);
  AddRun(5);
  AddRun(6);
  EXPECT_EQ(dm.GetNextTicketId(), 1);
  EXPECT_EQ(dm.GetNextTicketId(), 1);
}

TEST_F(PlanifRecordTest, DBDeletePlanifSimuDeletesOneRun) {
  AddRun(5);
  AddRun(6);
  EXPECT_EQ(dm.DBDeletePlanifSimu(5), 0);
  EXPECT_EQ(RowsOf(5), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(RowsOf(6), (std::vector<int>{1, 1, 1}));
}

TEST_F(PlanifRecordTest, DBDeletePlanifSimuDeletesNothingWhenOneDeleteFails) {
  // The refusal is placed on each table in turn, so whichever delete comes last, the rows removed
  // before it have to come back.
  for (const char* table : {"TBPLANIFDETAIL", "TBRESOURCE", "TBPLANIFSIMU"}) {
    // The log is emptied as well, because exactly one matching entry is expected per table.
    Exec("DELETE FROM TBPLANIFDETAIL; DELETE FROM TBRESOURCE; DELETE FROM TBPLANIFSIMU; DELETE FROM TBS_LOG;");
    AddRun(5);
    Exec(std::string("CREATE TRIGGER refuse BEFORE DELETE ON ") + table +
         " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_EQ(dm.DBDeletePlanifSimu(5), -1) << table;
    EXPECT_EQ(RowsOf(5), (std::vector<int>{1, 1, 1})) << table;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBS_LOG WHERE LOGERRORDETAIL LIKE '%DBDeletePlanifSimu%refused%'"), 1)
        << table;
    // Has to go before the next round, whose clean-up deletes from the same tables and would be
    // refused.
    Exec("DROP TRIGGER refuse");
  }
}

}  // namespace
}  // namespace tarnivo
