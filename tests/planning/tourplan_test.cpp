#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "builders.h"
#include "Commun/connection_strings.h"
#include "disttime_fixture.h"
#include "fakes/ui_fake.h"
#include "planning/u_planif_basis.h"
#include "planning/u_planif_basis_resource.h"
#include "platform/db.h"

namespace tarnivo {
namespace {

using test::KmNorth;
using test::Minutes;

constexpr double kLat = 45.0, kLon = 4.0;
constexpr int kRes = 7;

// One run, one resource (origin and destination at one depot, 08:00 to 18:00 every day) and
// the steps of its tour "T1", each placed by its distance north of the depot.
class TourPlanTest : public test::DatabaseTest {
protected:
  TourPlanTest() {
    run.iTicketId = 1;
    run.sName = "Essai";
    EXPECT_TRUE(run.InsertIntoDB(MainPlanifDb()));
    ResetOptimProgress();
  }

  void AddStep(int id, double kmNorth, int order, int quality = 100, int sooner = 0, double duration = 0) {
    test::InsertStep({.iId = id,
                      .sRes = IntToStr(kRes),
                      .sTour = "T1",
                      .iOrder = order,
                      .dLati = kLat + KmNorth(kmNorth),
                      .dLongi = kLon,
                      .iGeocoded = quality,
                      .iSooner = sooner,
                      .dDuration = duration,
                      .dtStart = kDay,
                      .dtFrom = kDay,
                      .dtTo = kDay});
  }
  TPlanifDetail Step(int id) { return test::StoredStep(id); }
  bool Plan(const TResourceDetail* pRes) {
    return run.TourPlanWithTabu(pRes, "", true, IntToStr(kRes), "T1", kDay, 0, aoTabu, MainPlanifDb());
  }
  bool Plan() { return Plan(&res); }
  int StoredRunState() {
    TPlanifSimu stored;
    EXPECT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
    return stored.iState;
  }

  const TDateTime kDay = EncodeDate(2026, 3, 2);  // a Monday
  TPlanifSimu run;
  // Origin and destination at one depot, 08:00 to 18:00 every day.
  TResourceDetail res = *test::NewResource({.iId = kRes,
                                            .dLati = kLat,
                                            .dLongi = kLon,
                                            .dDestLati = kLat,
                                            .dDestLongi = kLon,
                                            .iDayBegin = 480,
                                            .iDayEnd = 1080});
  test::TFakeUserInterface ui;
};

TEST_F(TourPlanTest, OneStepStartsAfterTheDayBeginAndTheLegFromTheOrigin) {
  AddStep(11, 10, 4);
  ASSERT_TRUE(Plan()) << run.sError;
  const TPlanifDetail s = Step(11);
  EXPECT_EQ(s.iStepOrder, 1);  // the tour's only step, whatever order it had
  EXPECT_NEAR(Minutes(s.dtStart - kDay), 480 + 30, 1e-6);
  EXPECT_DOUBLE_EQ(s.dKMBefore, 10.0);
  EXPECT_NEAR(Minutes(s.dTimeBefore), 30, 1e-9);
  EXPECT_DOUBLE_EQ(s.dKMAfter, 10.0);  // back to the destination
  EXPECT_NEAR(Minutes(s.dTimeAfter), 30, 1e-9);
  EXPECT_EQ(s.sLastStatus, kStepStatusPlanned);
  EXPECT_EQ(run.iState, pssDataOptimized);
  EXPECT_EQ(run.iInProgress, 100);
  EXPECT_EQ(StoredRunState(), pssDataOptimized);
  EXPECT_FALSE(run.FCurPlanifDetailList);
  EXPECT_FALSE(ui.bHourglassOn);
}

TEST_F(TourPlanTest, AStepWaitsForItsWindow) {
  AddStep(11, 10, 1, 100, 600);  // opens at 10:00, after the day begin of 08:00
  ASSERT_TRUE(Plan()) << run.sError;
  EXPECT_NEAR(Minutes(Step(11).dtStart - kDay), 600 + 30, 1e-6);
}

// The ordering stores the figures of its times, which the lists, totals and chart read: the wait
// for a window, the lateness past one; none left of an earlier timing's breaks.
TEST_F(TourPlanTest, TheTimesFiguresAreStoredWithThem) {
  const struct {
    int id;
    double km;
    int iSooner, iLater;
    double dStart;  // minutes from the day
    int iWaiting, iDelay, iEarliness;
  } steps[] = {
      {11, 10, 0, 0, 510, 0, 0, 0},
      {12, 20, 600, 620, 600, 60, 0, 0},  // reached at 09:00
      {13, 30, 0, 600, 630, 0, 30, 0},
  };
  for (const auto& c : steps) {
    AddStep(c.id, c.km, c.id - 10);
    TDbQuery(MainConnectionString,
             "UPDATE TBPLANIFDETAIL SET PLNDSOONER=:so, PLNDLATER=:la, PLNDBREAKPERIODONROAD=15 WHERE PLNDID=:id")
        .SetParam("so", c.iSooner)
        .SetParam("la", c.iLater)
        .SetParam("id", c.id)
        .ExecSQL();
  }
  ASSERT_TRUE(Plan()) << run.sError;
  for (const auto& c : steps) {
    SCOPED_TRACE(c.id);
    const TPlanifDetail s = Step(c.id);
    EXPECT_NEAR(Minutes(s.dtStart - kDay), c.dStart, 1e-6);
    EXPECT_EQ(s.iWaitingPeriod, c.iWaiting);
    EXPECT_EQ(s.iDelay, c.iDelay);
    EXPECT_EQ(s.iEarliness, c.iEarliness);
    EXPECT_EQ(s.iBreakOnRoad, 0);
  }
}

TEST_F(TourPlanTest, TwoStepsAreRescheduledNotReordered) {
  AddStep(11, 10, 1, 100, 0, 15);
  AddStep(12, 2, 2);  // nearer to the depot, still second
  ASSERT_TRUE(Plan()) << run.sError;
  const TPlanifDetail a = Step(11), b = Step(12);
  EXPECT_EQ(a.iStepOrder, 1);
  EXPECT_EQ(b.iStepOrder, 2);
  EXPECT_NEAR(Minutes(a.dtStart - kDay), 510, 1e-6);
  // 15 minutes of service, then 8 km at 20 km/h.
  EXPECT_NEAR(Minutes(b.dtStart - kDay), 510 + 15 + 24, 1e-6);
  EXPECT_DOUBLE_EQ(a.dKMAfter, 8.0);
  EXPECT_DOUBLE_EQ(b.dKMBefore, 8.0);
  EXPECT_DOUBLE_EQ(b.dKMAfter, 2.0);
  EXPECT_EQ(b.sLastStatus, kStepStatusPlanned);
}

TEST_F(TourPlanTest, FiveStepsAreOrderedAndWritten) {
  const double km[] = {2, 8, 4, 6, 10};
  for (int i = 0; i < 5; ++i) AddStep(21 + i, km[i], i + 1);
  ASSERT_TRUE(Plan()) << run.sError;
  // Out along the line and back: 2, 4, 6, 8, 10 km.
  const int expectedOrder[] = {1, 4, 2, 3, 5};
  TDateTime previous = 0;
  for (int id : {21, 23, 24, 22, 25}) {
    const TPlanifDetail s = Step(id);
    EXPECT_EQ(s.iStepOrder, expectedOrder[id - 21]) << id;
    EXPECT_GT(s.dtStart, previous) << id;
    previous = s.dtStart;
    EXPECT_DOUBLE_EQ(s.dKMBefore, 2.0) << id;
    EXPECT_EQ(s.sLastStatus, kStepStatusPlanned) << id;
  }
  EXPECT_DOUBLE_EQ(Step(25).dKMAfter, 10.0);
  EXPECT_EQ(StoredRunState(), pssDataOptimized);
}

TEST_F(TourPlanTest, TheTimeWindowSearchOrdersTheStepsByTheirWindows) {
  // Given nearest first (0.8, 1, 1.2 km), the windows ask for 1.2, then 0.8, then 1 km.
  const struct {
    int id;
    double km;
    int iSooner, iLater;
  } steps[] = {{31, 1, 700, 720}, {32, 1.2, 500, 520}, {33, 0.8, 600, 620}};
  for (const auto& s : steps)
    test::InsertStep({.iId = s.id,
                      .sRes = IntToStr(kRes),
                      .sTour = "T1",
                      .iOrder = s.id - 30,
                      .dLati = kLat + KmNorth(s.km),
                      .dLongi = kLon,
                      .iGeocoded = 100,
                      .iSooner = s.iSooner,
                      .iLater = s.iLater,
                      .dDuration = 10,
                      .dtStart = kDay,
                      .dtFrom = kDay,
                      .dtTo = kDay});
  ASSERT_TRUE(run.TourPlanWithTabu(&res, "", true, IntToStr(kRes), "T1", kDay, 0, aoTWTabu, MainPlanifDb()))
      << run.sError;
  EXPECT_EQ((std::vector<int>{Step(31).iStepOrder, Step(32).iStepOrder, Step(33).iStepOrder}),
            (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(StoredRunState(), pssDataOptimized);
}

// Past that weekday's end the rest of the way is driven from the next day's begin, as a tour
// edit's timing carries it.
TEST_F(TourPlanTest, AnArrivalPastTheDayEndMovesToTheNextDay) {
  const struct {
    const char* sName;
    int iMondayEnd, iTuesdayBegin, iSooner;
    double dFirst, dSecond;  // starts of 11 and 12, minutes from the day
  } cases[] = {
      {"every day's hours", 1080, 480, 1050, 1080, 1440 + 510},
      {"Monday ends at 17:00, Tuesday begins at 09:00", 1020, 540, 990, 1020, 1440 + 570},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    TDbQuery(MainConnectionString, "DELETE FROM TBPLANIFDETAIL").ExecSQL();
    res.iEnd1 = c.iMondayEnd;
    res.iBegin2 = c.iTuesdayBegin;
    AddStep(11, 10, 1, 100, c.iSooner);  // reached at its opening + 30 minutes
    AddStep(12, 20, 2);                  // 30 minutes further
    ASSERT_TRUE(Plan()) << run.sError;
    EXPECT_NEAR(Minutes(Step(11).dtStart - kDay), c.dFirst, 1e-6);
    EXPECT_NEAR(Minutes(Step(12).dtStart - kDay), c.dSecond, 1e-6);
  }
}

// A step valid only from the next day is visited that day at the day begin, and the steps after
// it follow it there, as the timing of an edited tour does; a first step so valid takes the whole
// tour there.
TEST_F(TourPlanTest, AStepValidOnlyFromALaterDayIsTimedOnItsFirstDay) {
  struct Case {
    const char* sName;
    int iLater;                   // the step valid only from the next day
    std::vector<double> aStarts;  // of 11, 12, 13 (2, 4 and 6 km north), minutes from the day
  } cases[] = {
      {"in the middle", 12, {486, 1440 + 480, 1440 + 486}},
      {"first", 11, {1440 + 486, 1440 + 492, 1440 + 498}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    TDbQuery(MainConnectionString, "DELETE FROM TBPLANIFDETAIL").ExecSQL();
    for (int i = 0; i < 3; ++i) AddStep(11 + i, 2.0 * (i + 1), 3 - i);
    TDbQuery(MainConnectionString, "UPDATE TBPLANIFDETAIL SET PLNDDTFROM=:dt, PLNDDTTO=:dt WHERE PLNDID=:id")
        .SetParam("dt", kDay + 1)
        .SetParam("id", c.iLater)
        .ExecSQL();
    ASSERT_TRUE(Plan()) << run.sError;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Step(11 + i).iStepOrder, i + 1) << 11 + i;
      EXPECT_NEAR(Minutes(Step(11 + i).dtStart - kDay), c.aStarts[static_cast<std::size_t>(i)], 1e-6) << 11 + i;
    }
  }
}

TEST_F(TourPlanTest, EveryStepOfTheTourIsOrderedWhateverItsTimesOfDay) {
  // As the scheduler import gives them, valid from 08:00 of the day; one of them carried into
  // the next day by an earlier timing.
  for (int i = 0; i < 4; ++i) AddStep(41 + i, 2.0 * (4 - i), i + 1);
  TDbQuery(MainConnectionString, "UPDATE TBPLANIFDETAIL SET PLNDDTFROM=:dt")
      .SetParam("dt", kDay + 480 / 1440.0)
      .ExecSQL();
  TDbQuery(MainConnectionString, "UPDATE TBPLANIFDETAIL SET PLNDDTSTART=:dt WHERE PLNDID=44")
      .SetParam("dt", kDay + 1 + 510 / 1440.0)
      .ExecSQL();
  // One made valid only from the next day, and timed there, is still one of them.
  test::InsertStep({.iId = 45,
                    .sRes = IntToStr(kRes),
                    .sTour = "T1",
                    .iOrder = 5,
                    .dLati = kLat + KmNorth(10),
                    .dLongi = kLon,
                    .iGeocoded = 100,
                    .dtStart = kDay + 1 + 480 / 1440.0,
                    .dtFrom = kDay + 1,
                    .dtTo = kDay + 1});
  // The same codes on a day of their own (a copy of the day) are no part of this day's tour.
  test::InsertStep({.iId = 50,
                    .sRes = IntToStr(kRes),
                    .sTour = "T1",
                    .iOrder = 1,
                    .dLati = kLat + KmNorth(1),
                    .dLongi = kLon,
                    .iGeocoded = 100,
                    .dtStart = kDay + 3,
                    .dtFrom = kDay + 3,
                    .dtTo = kDay + 3});
  ASSERT_TRUE(Plan()) << run.sError;
  EXPECT_EQ(Step(50).iStepOrder, 1);
  EXPECT_EQ(Step(50).dtStart, kDay + 3);
  // Nearest first, each once, timed in that order on the day.
  std::vector<int> orders;
  TDateTime previous = 0;
  for (int id : {44, 43, 42, 41}) {
    const TPlanifDetail s = Step(id);
    orders.push_back(s.iStepOrder);
    EXPECT_GT(s.dtStart, previous) << id;
    EXPECT_LT(s.dtStart, kDay + 1) << id;
    EXPECT_EQ(s.sLastStatus, kStepStatusPlanned) << id;
    previous = s.dtStart;
  }
  EXPECT_EQ(orders, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Step(45).iStepOrder, 5);
}

TEST_F(TourPlanTest, AStepThatIsNotGeocodedIsLeftOutOfTheOrderingAndFollowsIt) {
  AddStep(11, 2, 3);
  AddStep(12, 4, 2);
  AddStep(13, 6, 4);
  AddStep(14, 1, 1, 0);  // first, with an order the ordering gives another step
  AddStep(15, 1, 9, 0);
  ASSERT_TRUE(Plan()) << run.sError;
  EXPECT_EQ((std::vector<int>{Step(11).iStepOrder, Step(12).iStepOrder, Step(13).iStepOrder}),
            (std::vector<int>{1, 2, 3}));
  for (const auto& [id, iOrder] : {std::pair{14, 4}, std::pair{15, 5}}) {
    const TPlanifDetail s = Step(id);
    EXPECT_EQ(s.iStepOrder, iOrder) << id;
    EXPECT_EQ(s.dtStart, kDay) << id;  // not timed
    EXPECT_EQ(s.sLastStatus, kStepStatusCreated) << id;
  }
}

TEST_F(TourPlanTest, NoResourceFails) {
  AddStep(11, 10, 1);
  EXPECT_FALSE(Plan(nullptr));
  EXPECT_EQ(run.sError, "Aucune ressource trouvée");
  EXPECT_EQ(run.iState, pssError);
  EXPECT_EQ(StoredRunState(), pssError);
  EXPECT_EQ(Step(11).sLastStatus, kStepStatusCreated);
  EXPECT_FALSE(ui.bHourglassOn);
}

TEST_F(TourPlanTest, TheLegsTakeTheProfileAndTollGiven) {
  AddStep(11, 10, 1);
  AddStep(12, 20, 2);
  std::set<std::pair<std::string, bool>> asked;
  const TDistTimeProvider previous =
      SetDistTimeProvider([&](const std::string& sProfile, bool bRouteOption, double& dDist, double, double, double,
                              double, double, double& dTime, bool, bool) {
        asked.emplace(sProfile, bRouteOption);
        dDist = 1;
        dTime = 0.01;
      });
  const bool bDone = run.TourPlanWithTabu(&res, "truck", false, IntToStr(kRes), "T1", kDay, 0, aoTabu, MainPlanifDb());
  SetDistTimeProvider(previous);
  ASSERT_TRUE(bDone) << run.sError;
  EXPECT_EQ(asked, (std::set<std::pair<std::string, bool>>{{"truck", false}}));
}

TEST_F(TourPlanTest, AFailingWriteEndsInError) {
  AddStep(11, 2, 1);
  AddStep(12, 4, 2);
  TDbQuery trigger(MainConnectionString,
                   "CREATE TRIGGER TR_FAIL BEFORE UPDATE OF PLNDDTSTART ON TBPLANIFDETAIL "
                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  trigger.ExecSQL();
  EXPECT_FALSE(Plan());
  EXPECT_EQ(run.sError, "Echec de l'enregistrement de l'étape 11");
  EXPECT_EQ(run.iState, pssError);
  EXPECT_EQ(StoredRunState(), pssError);
  EXPECT_FALSE(ui.bHourglassOn);
}

TEST_F(TourPlanTest, ATourLongerThanTheGraphFailsWithAText) {
  {
    TDbTransaction tr(MainConnectionString);
    for (int i = 0; i < 1000; ++i) AddStep(100 + i, 1 + i * 0.01, i + 1);
    tr.Commit();
  }
  EXPECT_FALSE(Plan());
  EXPECT_EQ(run.sError, "Ordonnancement impossible : la tournée compte plus de 999 étapes");
  EXPECT_EQ(run.iState, pssError);
}

TEST_F(TourPlanTest, ATourWithoutStepsIsDone) {
  EXPECT_TRUE(Plan());
  EXPECT_EQ(run.iState, pssDataOptimized);
}

TEST_F(TourPlanTest, ProgressGoesThroughTheMatrixThenTheResults) {
  for (int i = 0; i < 4; ++i) AddStep(21 + i, 2.0 * (i + 1), i + 1);
  test::TRecordingOptimProgressSink sink;
  ASSERT_TRUE(Plan()) << run.sError;
  using P = std::pair<int, int>;
  const auto& r = sink.received;
  ASSERT_GE(r.size(), 8u);
  EXPECT_EQ(r.front(), P(3, 0));
  // After the 36 cells of the matrix: the end of the ordering, then one per step after the first.
  const std::vector<P> tail(r.end() - 6, r.end());
  EXPECT_EQ(tail, (std::vector<P>{{6, 100}, {7, 0}, {7, 25}, {7, 50}, {7, 75}, {7, 100}}));
  EXPECT_EQ(r[r.size() - 7], P(3, 100));
}

}  // namespace
}  // namespace tarnivo
