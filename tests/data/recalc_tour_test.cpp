#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Commun/connection_strings.h"
#include "data/d_data.h"
#include "fakes/ui_fake.h"
#include "planning/u_planif_basis_disttime.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "planning/builders.h"
#include "test_support.h"
#include "working_set_recorder.h"

namespace tarnivo {
namespace {

constexpr double kOrigin = 0, kDestination = 9;  // latitudes of the resource's depots
constexpr int kRes = 3;
const TDateTime kMonday = EncodeDate(2026, 3, 2);

using test::Minutes;

struct TLegCall {
  std::string sProfile;
  bool bRouteOption;
  double lat1, lat2;
  double dSpeedFactor;
  bool bZero, bUseMatrix;
};

// Legs by (from latitude, to latitude): km and minutes; the time is scaled by the speed factor
// as the real provider does. A leg the test did not give fails the test.
class FakeDistances {
public:
  FakeDistances() {
    previous_ =
        SetDistTimeProvider([this](const std::string& sProfile, bool bRoute, double& dDist, double lat1, double,
                                   double lat2, double, double dFactor, double& dTime, bool bZero, bool bUseMatrix) {
          calls.push_back({sProfile, bRoute, lat1, lat2, dFactor, bZero, bUseMatrix});
          const auto it = legs.find({lat1, lat2});
          if (it == legs.end()) {
            ADD_FAILURE() << "unexpected leg " << lat1 << " -> " << lat2;
            dDist = dTime = 0;
            return;
          }
          dDist = it->second.first;
          dTime = it->second.second / 1440 * dFactor;
        });
  }
  ~FakeDistances() { SetDistTimeProvider(previous_); }
  void Leg(double from, double to, double km, double minutes) { legs[{from, to}] = {km, minutes}; }

  std::map<std::pair<double, double>, std::pair<double, double>> legs;
  std::vector<TLegCall> calls;

private:
  TDistTimeProvider previous_;
};

// While it lives, the leg from latitude 1 to 2 raises, as the straight-line estimate does on a
// speed setting of 0; the other legs are the provider's before it.
class TFailingLeg {
public:
  TFailingLeg() {
    SetDistTimeProvider([this](const std::string& p, bool r, double& d, double la1, double lo1, double la2, double lo2,
                               double f, double& t, bool z, bool m) {
      if (la1 == 1 && la2 == 2) throw Exception("Floating point division by zero");
      inner_(p, r, d, la1, lo1, la2, lo2, f, t, z, m);
    });
  }
  ~TFailingLeg() { SetDistTimeProvider(inner_); }
  TFailingLeg(const TFailingLeg&) = delete;
  TFailingLeg& operator=(const TFailingLeg&) = delete;

private:
  TDistTimeProvider inner_ = SetDistTimeProvider({});
};

struct StepSpec {
  int id;
  double lat;  // also names the step's position in the legs
  int sooner = 0;
  double duration = 0;
  std::string res = "3";
  std::string tour = "T1";
  int order = 0;
  TDateTime from = 0, to = 0;  // 0: the Monday
};

// A working set on a temporary database: resource 3 with its origin at latitude 0 and its
// destination at 9, 08:00 to 18:00 every day, and the steps each test adds.
class RecalcTourTest : public test::DatabaseTest {
protected:
  RecalcTourTest() {
    dm.slProfils = {"Camion|Poids lourd|2010|truck|0"};
    dm.WorkingSet.SetResourcesSelected(std::make_unique<TResourceList>());
    auto res = test::NewResource({.iId = kRes,
                                  .dLati = kOrigin,
                                  .dLongi = 4,
                                  .dDestLati = kDestination,
                                  .dDestLongi = 4,
                                  .iDayBegin = 480,
                                  .iDayEnd = 1080,
                                  .sProfilName = "camion"});
    pRes = res.get();
    dm.WorkingSet.ResourcesSelected()->Add(std::move(res));
  }

  void Add(const StepSpec& spec) {
    test::InsertStep({.iId = spec.id,
                      .sLabel = "S" + std::to_string(spec.id),
                      .sRes = spec.res,
                      .sTour = spec.tour,
                      .iOrder = spec.order ? spec.order : spec.id,
                      .dLati = spec.lat,
                      .dLongi = 4,
                      .iGeocoded = 100,
                      .iSooner = spec.sooner,
                      .dDuration = spec.duration,
                      .dtFrom = spec.from ? spec.from : kMonday,
                      .dtTo = spec.to ? spec.to : kMonday,
                      .dKMAfter = 77,  // stale values the timing must replace
                      .dTimeAfter = 77});
  }
  // The working set as the main window loads it (by resource, tour and order).
  void Load() {
    dm.WorkingSet.SetPDLSelected(std::make_unique<TPlanifDetailList>());
    ASSERT_TRUE(dm.WorkingSet.PDLSelected()->LoadFromDB(1, 0, 0, 0, MainPlanifDb()));
  }
  void Recalc(TDateTime day = kMonday, const std::string& res = "3", const std::string& tour = "T1",
              bool bLoad = true) {
    if (bLoad) Load();
    TPlanifTour t;
    t.sResCode = res;
    t.sTourCode = tour;
    t.dtBegin = day + 0.3;  // only the day counts
    dm.RecalcTour(t);
  }
  // Steps 1 and 2 of tour 3/T1 at latitudes 1 and 2, every leg of the tour 10 km and 30 minutes.
  void AddTwoSteps() {
    Add({.id = 1, .lat = 1});
    Add({.id = 2, .lat = 2});
    legs.Leg(kOrigin, 1, 10, 30);
    legs.Leg(1, 2, 10, 30);
    legs.Leg(2, kDestination, 10, 30);
  }
  static std::int64_t LogRowsLike(const std::string& sPattern) {
    TDbQuery q(MainConnectionString, "SELECT COUNT(*) FROM TBS_LOG WHERE LOGERRORDETAIL LIKE :t");
    q.SetParam("t", sPattern);
    q.Open();
    return q.Field(0).AsInt64();
  }
  TPlanifDetail Stored(int id) { return test::StoredStep(id); }
  // The start of a stored step in minutes from the Monday.
  double StartOf(int id) { return Minutes(Stored(id).dtStart - kMonday); }

  TdmData dm;
  TResourceDetail* pRes = nullptr;
  test::TFakeUserInterface ui;
  FakeDistances legs;
};

TEST_F(RecalcTourTest, TheFirstStepWaitsForItsWindowTheNextOnesDoNot) {
  Add({.id = 1, .lat = 1, .sooner = 600, .duration = 15});
  Add({.id = 2, .lat = 2, .sooner = 660});
  Add({.id = 5, .lat = 5, .res = "4"});  // another tour, passed over
  legs.Leg(kOrigin, 1, 25, 30);
  legs.Leg(1, 2, 12, 20);
  legs.Leg(2, kDestination, 40, 45);
  Load();
  test::TRecordingWorkingSetListener listener(dm.WorkingSet);
  Recalc(kMonday, "3", "T1", false);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"change steps"}));

  const TPlanifDetail a = Stored(1), b = Stored(2);
  EXPECT_NEAR(StartOf(1), 600, 1e-6);  // arrival 08:30, waits until 10:00
  EXPECT_NEAR(StartOf(2), 635, 1e-6);  // 10:00 + 15 + 20, although its window opens at 11:00
  EXPECT_DOUBLE_EQ(a.dKMBefore, 25);   // from the origin
  EXPECT_NEAR(Minutes(a.dTimeBefore), 30, 1e-9);
  EXPECT_DOUBLE_EQ(a.dKMAfter, 12);
  EXPECT_NEAR(Minutes(a.dTimeAfter), 20, 1e-9);
  EXPECT_DOUBLE_EQ(b.dKMBefore, 12);
  EXPECT_DOUBLE_EQ(b.dKMAfter, 40);  // to the destination
  EXPECT_NEAR(Minutes(b.dTimeAfter), 45, 1e-9);
  EXPECT_EQ(a.sLastStatus, kStepStatusPlanned);
  EXPECT_EQ(b.sLastStatus, kStepStatusPlanned);
  EXPECT_EQ(Stored(5).sLastStatus, kStepStatusCreated);
  EXPECT_DOUBLE_EQ(Stored(5).dKMAfter, 77);

  // The working set keeps the values it wrote.
  const TPlanifDetail* inMemory = dm.WorkingSet.PDLSelected()->GetItemById(2);
  EXPECT_EQ(inMemory->dtStart, b.dtStart);
  EXPECT_EQ(inMemory->dKMAfter, 40);

  // The bar counts the steps of the tour, the work done, not the steps of the list: each is
  // timed, then its row stored.
  ASSERT_EQ(ui.waitWindows.size(), 1u);
  EXPECT_EQ(ui.waitWindows[0]->iMaximum, 4);
  EXPECT_EQ(ui.waitWindows[0]->progress, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(ui.waitWindows[0]->bOpen);
}

TEST_F(RecalcTourTest, EveryLegUsesTheResourcesProfileAndDrivingFactor) {
  pRes->iDrivingPeriodFactor = 150;
  Add({.id = 1, .lat = 1});
  legs.Leg(kOrigin, 1, 10, 20);
  legs.Leg(1, kDestination, 10, 20);
  Recalc();
  ASSERT_EQ(legs.calls.size(), 2u);
  for (const TLegCall& c : legs.calls) {
    EXPECT_EQ(c.sProfile, "truck");
    EXPECT_FALSE(c.bRouteOption);
    EXPECT_DOUBLE_EQ(c.dSpeedFactor, 1.5);
    EXPECT_FALSE(c.bZero);
    EXPECT_TRUE(c.bUseMatrix);
  }
  EXPECT_NEAR(StartOf(1), 480 + 30, 1e-6);
  // One step: its leg after is the drive to the destination.
  EXPECT_DOUBLE_EQ(Stored(1).dKMAfter, 10);
  EXPECT_NEAR(Minutes(Stored(1).dTimeAfter), 30, 1e-9);
}

TEST_F(RecalcTourTest, AFirstStepValidOnlyBeforeTheTourDayIsPlannedOnItsLastDay) {
  const TDateTime friday = kMonday - 3;
  Add({.id = 1, .lat = 1, .from = friday - 1, .to = friday});
  pRes->iBegin5 = 420;  // Friday's own begin
  legs.Leg(kOrigin, 1, 10, 30);
  legs.Leg(1, kDestination, 10, 30);
  Recalc();
  EXPECT_NEAR(Minutes(Stored(1).dtStart - friday), 420 + 30, 1e-6);
}

TEST_F(RecalcTourTest, TheTourDayNeverTakesAStepBeforeItsValidity) {
  struct Case {
    const char* name;
    TDateTime from, to;
    TDateTime expectedDay;
  };
  const Case cases[] = {
      {"valid from Wednesday", kMonday + 2, kMonday + 4, kMonday + 2},
      // A step stored without validity dates keeps the tour's day, not 30/12/1899.
      {"no validity", 0, 0, kMonday},
  };
  legs.Leg(kOrigin, 1, 10, 30);
  legs.Leg(1, 2, 10, 30);
  legs.Leg(2, kDestination, 10, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDbQuery(MainConnectionString, "DELETE FROM TBPLANIFDETAIL").ExecSQL();
    for (int id : {1, 2})
      test::InsertStep({.iId = id,
                        .sRes = "3",
                        .sTour = "T1",
                        .iOrder = id,
                        .dLati = static_cast<double>(id),
                        .dLongi = 4,
                        .iGeocoded = 100,
                        .dtFrom = c.from,
                        .dtTo = c.to});
    Recalc();
    EXPECT_NEAR(Minutes(Stored(1).dtStart - c.expectedDay), 480 + 30, 1e-6);
    EXPECT_NEAR(Minutes(Stored(2).dtStart - c.expectedDay), 480 + 60, 1e-6);
  }
}

TEST_F(RecalcTourTest, AVehicleWithoutOriginOrDestinationSendsNoLegThere) {
  struct Case {
    const char* name;
    bool bOrigin, bDestination;
  } cases[] = {{"no destination", true, false}, {"no origin", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDbQuery(MainConnectionString, "DELETE FROM TBPLANIFDETAIL").ExecSQL();
    pRes->dLati = c.bOrigin ? kOrigin : -91;
    pRes->dLongi = c.bOrigin ? 4 : -181;
    pRes->dDestLati = c.bDestination ? kDestination : -91;
    pRes->dDestLongi = c.bDestination ? 4 : -181;
    legs.calls.clear();
    AddTwoSteps();
    Recalc();
    for (const TLegCall& call : legs.calls) {
      EXPECT_NE(call.lat1, -91);
      EXPECT_NE(call.lat2, -91);
    }
    EXPECT_EQ(legs.calls.size(), 2u);
    const TPlanifDetail a = Stored(1), b = Stored(2);
    EXPECT_EQ(a.dKMBefore, c.bOrigin ? 10 : 0);
    EXPECT_EQ(b.dKMAfter, c.bDestination ? 10 : 0);
    // Without the leg from the origin the first step starts at the day's begin.
    EXPECT_NEAR(StartOf(1), c.bOrigin ? 510 : 480, 1e-6);
  }
}

TEST_F(RecalcTourTest, ArrivalsAgainstTheWorkingDay) {
  struct Case {
    const char* name;
    int mondayEnd, tuesdayBegin;
    int firstWindow;  // the first step starts then (its leg is 30 minutes)
    double firstDuration;
    double legMinutes;  // to the second step
    double expected;    // second step's start, minutes from the Monday
  };
  const Case cases[] = {
      // 18:30 is 30 minutes past the end: they are driven after Tuesday's begin of 07:30.
      {"carried over", 1080, 450, 1020, 60, 30, 1440 + 450 + 30},
      {"exactly at the end", 1080, 450, 1020, 40, 20, 1080},
      {"a minute before the end", 1080, 450, 1020, 40, 19, 1079},
      // Monday works till midnight; the drive arrives at 06:00 on Tuesday, which begins at 07:00.
      {"before the day begin", 1440, 420, 1410, 0, 390, 1440 + 420},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDbQuery(MainConnectionString, "DELETE FROM TBPLANIFDETAIL").ExecSQL();
    pRes->iEnd1 = c.mondayEnd;
    pRes->iBegin2 = c.tuesdayBegin;
    legs.legs.clear();
    Add({.id = 1, .lat = 1, .sooner = c.firstWindow, .duration = c.firstDuration});
    Add({.id = 2, .lat = 2});
    legs.Leg(kOrigin, 1, 10, 30);
    legs.Leg(1, 2, 10, c.legMinutes);
    legs.Leg(2, kDestination, 10, 30);
    Recalc();
    EXPECT_NEAR(StartOf(1), c.firstWindow, 1e-6);
    EXPECT_NEAR(StartOf(2), c.expected, 1e-6);
  }
}

TEST_F(RecalcTourTest, ATourWithoutAResourceIsTimedFromItsDayAndEndsAtItsLastStep) {
  struct Case {
    const char* res;
    TDateTime from, to;
    TDateTime expectedDay;
  };
  const Case cases[] = {
      {"99", kMonday - 1, kMonday + 1, kMonday},      // a code that names no resource
      {"R", kMonday + 2, kMonday + 4, kMonday + 2},   // not a number; clamped up to dtFrom
      {"99", kMonday - 4, kMonday - 3, kMonday - 3},  // clamped down to dtTo
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.res);
    TDbQuery(MainConnectionString, "DELETE FROM TBPLANIFDETAIL").ExecSQL();
    legs.calls.clear();
    Add({.id = 1, .lat = 1, .duration = 30, .res = c.res, .from = c.from, .to = c.to});
    Add({.id = 2, .lat = 2, .res = c.res, .from = c.from, .to = c.to});
    legs.Leg(1, 2, 12, 20);
    Recalc(kMonday, c.res);
    const TPlanifDetail a = Stored(1), b = Stored(2);
    EXPECT_DOUBLE_EQ(a.dtStart, c.expectedDay);  // no working day, no time of day
    EXPECT_NEAR(Minutes(b.dtStart - c.expectedDay), 30 + 20, 1e-6);
    EXPECT_EQ(a.dKMBefore, 0);
    EXPECT_EQ(a.dTimeBefore, 0);
    EXPECT_EQ(a.dKMAfter, 12);
    EXPECT_EQ(b.dKMAfter, 0);  // no destination: nothing after the last step
    EXPECT_EQ(b.dTimeAfter, 0);
    EXPECT_EQ(b.sLastStatus, kStepStatusPlanned);
    ASSERT_EQ(legs.calls.size(), 1u);
    EXPECT_EQ(legs.calls[0].sProfile, "carfast");
    EXPECT_TRUE(legs.calls[0].bRouteOption);
    EXPECT_DOUBLE_EQ(legs.calls[0].dSpeedFactor, 1.0);
  }

  // So the summary of such a tour counts its one leg and ends with its last step.
  const TArrayOfPlanifTour tours = dm.aGetTours();
  ASSERT_EQ(tours.size(), 1u);
  EXPECT_DOUBLE_EQ(tours[0]->dTotalKM, 12);
  EXPECT_DOUBLE_EQ(tours[0]->dtEnd, dm.WorkingSet.PDLSelected()->GetItemById(2)->dtStart);
}

TEST_F(RecalcTourTest, ATourWithNoStepInTheListWritesNothing) {
  Add({.id = 1, .lat = 1});
  Load();
  test::TRecordingWorkingSetListener listener(dm.WorkingSet);
  Recalc(kMonday, "3", "T2", false);
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_EQ(Stored(1).sLastStatus, kStepStatusCreated);
  EXPECT_TRUE(legs.calls.empty());
  ASSERT_EQ(ui.waitWindows.size(), 1u);
  EXPECT_FALSE(ui.waitWindows[0]->bOpen);
  // Nothing to store: the window never says it stores.
  EXPECT_EQ(ui.waitWindows[0]->messages, std::vector<std::string>{"Evaluation des tournées en cours..."});

  dm.WorkingSet.SetPDLSelected(nullptr);  // nothing loaded yet
  dm.RecalcTour(TPlanifTour{});
  EXPECT_EQ(ui.waitWindows.size(), 2u);
}

TEST_F(RecalcTourTest, AFailingDistanceIsLoggedAndEndsTheWalk) {
  Add({.id = 1, .lat = 1});
  Add({.id = 2, .lat = 2});
  legs.Leg(kOrigin, 1, 10, 30);
  legs.Leg(1, kDestination, 10, 30);
  {
    const TFailingLeg failing;  // the second leg
    EXPECT_NO_THROW(Recalc());
  }

  EXPECT_EQ(Stored(1).sLastStatus, kStepStatusPlanned);  // written before the failure
  EXPECT_EQ(Stored(2).sLastStatus, kStepStatusCreated);
  EXPECT_EQ(LogRowsLike("%TdmData.RecalcTour/ERROR: Floating point division by zero%"), 1);
  ASSERT_EQ(ui.waitWindows.size(), 1u);
  EXPECT_FALSE(ui.waitWindows[0]->bOpen);
}

TPlanifTour Tour(const std::string& res, const std::string& tour) {
  TPlanifTour t;
  t.sResCode = res;
  t.sTourCode = tour;
  t.dtBegin = kMonday;
  return t;
}

TEST_F(RecalcTourTest, SeveralToursAreOneCommandEachTourTimedAsAlone) {
  Add({.id = 1, .lat = 1, .duration = 10});
  Add({.id = 2, .lat = 2, .tour = "T2"});
  Add({.id = 3, .lat = 3, .tour = "T2"});
  Add({.id = 4, .lat = 4});              // T1 again, apart from its first step in the list
  Add({.id = 5, .lat = 5, .res = "4"});  // a tour not asked for
  for (double lat : {1, 2, 4}) legs.Leg(kOrigin, lat, 10, 30);
  legs.Leg(1, 4, 5, 10);
  legs.Leg(2, 3, 5, 10);
  for (double lat : {3, 4}) legs.Leg(lat, kDestination, 20, 40);
  // The list in the order of the ids, so that T1 is split.
  auto list = std::make_unique<TPlanifDetailList>();
  for (int id = 1; id <= 5; ++id) list->Add(std::make_unique<TPlanifDetail>(Stored(id)));
  dm.WorkingSet.SetPDLSelected(std::move(list));
  test::TRecordingWorkingSetListener listener(dm.WorkingSet);
  EXPECT_TRUE(dm.RecalcTours({Tour("3", "T1"), Tour("3", "T2")}));

  EXPECT_EQ(listener.calls, (std::vector<std::string>{"change steps"}));
  ASSERT_EQ(ui.waitWindows.size(), 1u);
  // The timing of each step, then the store of each row.
  EXPECT_EQ(ui.waitWindows[0]->iMaximum, 8);
  EXPECT_EQ(ui.waitWindows[0]->progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(ui.waitWindows[0]->messages,
            (std::vector<std::string>{"Evaluation des tournées en cours...", "Enregistrement des temps en cours..."}));
  EXPECT_NEAR(StartOf(1), 510, 1e-6);
  EXPECT_NEAR(StartOf(4), 510 + 10 + 10, 1e-6);
  EXPECT_DOUBLE_EQ(Stored(1).dKMAfter, 5);   // the leg to step 4, not a way back
  EXPECT_DOUBLE_EQ(Stored(4).dKMAfter, 20);  // the way back
  EXPECT_NEAR(StartOf(2), 510, 1e-6);
  EXPECT_NEAR(StartOf(3), 520, 1e-6);
  EXPECT_DOUBLE_EQ(Stored(3).dKMAfter, 20);
  EXPECT_EQ(Stored(5).sLastStatus, kStepStatusCreated);
}

TEST_F(RecalcTourTest, AFailingLegEndsOnlyItsOwnTour) {
  Add({.id = 1, .lat = 1});
  Add({.id = 2, .lat = 2});
  Add({.id = 3, .lat = 3, .tour = "T2"});
  legs.Leg(kOrigin, 1, 10, 30);
  legs.Leg(kOrigin, 3, 10, 30);
  legs.Leg(3, kDestination, 10, 30);
  Load();
  {
    const TFailingLeg failing;
    (void)dm.RecalcTours({Tour("3", "T1"), Tour("3", "T2")});  // what it stored is checked below
  }
  EXPECT_EQ(Stored(1).sLastStatus, kStepStatusPlanned);
  EXPECT_EQ(Stored(2).sLastStatus, kStepStatusCreated);
  EXPECT_EQ(Stored(3).sLastStatus, kStepStatusPlanned);
  EXPECT_NEAR(StartOf(3), 510, 1e-6);
}

TEST_F(RecalcTourTest, ARowThatCannotBeWrittenLeavesEveryRowOfTheCommandAsItWas) {
  AddTwoSteps();
  TDbQuery(MainConnectionString,
           "CREATE TRIGGER refuse BEFORE UPDATE ON TBPLANIFDETAIL WHEN NEW.PLNDID = 2 "
           "BEGIN SELECT RAISE(ABORT, 'step 2 refused'); END;")
      .ExecSQL();
  Load();
  test::TRecordingWorkingSetListener listener(dm.WorkingSet);
  Recalc(kMonday, "3", "T1", false);
  // Step 1 was timed and its row would have been written first: it is not half a tour.
  for (int id : {1, 2}) {
    EXPECT_EQ(Stored(id).sLastStatus, kStepStatusCreated) << id;
    EXPECT_DOUBLE_EQ(Stored(id).dKMAfter, 77) << id;
  }
  EXPECT_EQ(LogRowsLike("%UpdateStepsToDB/ERROR: step 2 refused%"), 1);
  // The working set shows the times it computed.
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->GetItemById(1)->sLastStatus, kStepStatusPlanned);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"change steps"}));
  // The command answers that nothing was stored, so that no success is told over it.
  EXPECT_FALSE(dm.RecalcTours({Tour("3", "T1")}));
}

TEST_F(RecalcTourTest, EachCommandTakesTheToursAsTheListHoldsThemThen) {
  AddTwoSteps();
  legs.Leg(1, kDestination, 10, 30);
  legs.Leg(kOrigin, 2, 10, 30);
  Recalc();
  EXPECT_EQ(legs.calls.size(), 3u);
  // Step 2 moves to a tour of its own where it is: T1 is step 1 alone now.
  TPlanifDetail& moved = *dm.WorkingSet.PDLSelected()->GetItemById(2);
  moved.sTourCode = "T2";
  dm.WorkingSet.Changed(TWorkingSetPart::wspSteps);
  legs.calls.clear();
  Recalc(kMonday, "3", "T1", false);
  ASSERT_EQ(legs.calls.size(), 2u);
  EXPECT_EQ(legs.calls[1].lat2, kDestination);
  // After a reload the command times the steps loaded then (the stored T1 of step 2).
  TDbQuery(MainConnectionString, "UPDATE TBPLANIFDETAIL SET PLNDLASTSTATUS = :st")
      .SetParam("st", kStepStatusCreated)
      .ExecSQL();
  Load();
  legs.calls.clear();
  Recalc(kMonday, "3", "T1", false);
  EXPECT_EQ(legs.calls.size(), 3u);
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->GetItemById(2)->sLastStatus, kStepStatusPlanned);
  EXPECT_EQ(Stored(2).sLastStatus, kStepStatusPlanned);
}

// Every step keeps to its validity: one valid from the next day is visited then, at the day's
// begin, and the steps after it follow it there.
TEST_F(RecalcTourTest, ALaterStepValidFromTheNextDayIsVisitedThatDay) {
  AddTwoSteps();
  Add({.id = 3, .lat = 3, .from = kMonday + 1, .to = kMonday + 1});
  Add({.id = 4, .lat = 4, .to = kMonday + 1});
  legs.Leg(2, 3, 10, 30);
  legs.Leg(3, 4, 10, 30);
  legs.Leg(4, kDestination, 10, 30);
  Recalc();
  EXPECT_NEAR(StartOf(2), 540, 1e-6);
  EXPECT_NEAR(StartOf(3), 1440 + 480, 1e-6);
  EXPECT_NEAR(StartOf(4), 1440 + 510, 1e-6);
  EXPECT_DOUBLE_EQ(Stored(3).dKMBefore, 10);  // the leg stays the leg from step 2
  // Its wait from its arrival at 09:30 is stored with the times, which the lists and totals read.
  EXPECT_EQ(Stored(3).iWaitingPeriod, 1440 + 480 - 570);
  EXPECT_EQ(Stored(4).iWaitingPeriod, 0);
}

// The range the window shows holds the tour whole: a step that a timing carried into the next
// day is loaded with its tour and timed with it again.
TEST_F(RecalcTourTest, AStepCarriedIntoTheNextDayIsTimedWithItsTour) {
  AddTwoSteps();
  Add({.id = 3, .lat = 3, .to = kMonday + 1});  // valid from the Monday, carried to the Tuesday
  legs.Leg(2, 3, 7, 20);
  legs.Leg(3, kDestination, 5, 15);
  TDbQuery(MainConnectionString, "UPDATE TBPLANIFDETAIL SET PLNDDTSTART=:dt WHERE PLNDID<3")
      .SetParam("dt", kMonday + 0.4)
      .ExecSQL();
  TDbQuery(MainConnectionString, "UPDATE TBPLANIFDETAIL SET PLNDDTSTART=:dt WHERE PLNDID=3")
      .SetParam("dt", kMonday + 1 + 0.35)
      .ExecSQL();
  dm.WorkingSet.SetPDLSelected(std::make_unique<TPlanifDetailList>());
  ASSERT_TRUE(dm.WorkingSet.PDLSelected()->LoadFromDB(1, kMonday, kMonday + 1, -1, MainPlanifDb()));
  ASSERT_EQ(dm.WorkingSet.PDLSelected()->Count(), 3);
  Recalc(kMonday, "3", "T1", false);
  EXPECT_DOUBLE_EQ(Stored(2).dKMAfter, 7);  // on to step 3, not home
  EXPECT_DOUBLE_EQ(Stored(3).dKMBefore, 7);
  EXPECT_DOUBLE_EQ(Stored(3).dKMAfter, 5);
  EXPECT_NEAR(StartOf(3), 510 + 30 + 20, 1e-6);
  ASSERT_EQ(dm.aGetTours().size(), 1u);
  EXPECT_EQ(dm.aGetTours()[0]->iNbStep, 3);
}

TEST_F(RecalcTourTest, ARetimingKeepsTheStatusesTheEvaluationPlansThem) {
  AddTwoSteps();
  struct Case {
    std::string sBefore;
    TTimingStatus eStatus;
    std::string sAfter;
  };
  for (const Case& c :
       {Case{"Envoyé", TTimingStatus::tsKeep, "Envoyé"}, Case{"Reçu", TTimingStatus::tsKeep, "Reçu"},
        Case{kStepStatusImported, TTimingStatus::tsKeep, kStepStatusImported},
        Case{kStepStatusCreated, TTimingStatus::tsKeep, kStepStatusPlanned},
        Case{"", TTimingStatus::tsKeep, kStepStatusPlanned},
        // The evaluation plans the steps not sent; a sent one stays as sent.
        Case{kStepStatusImported, TTimingStatus::tsPlanned, kStepStatusPlanned},
        Case{"Envoyé", TTimingStatus::tsPlanned, "Envoyé"}, Case{"Reçu", TTimingStatus::tsPlanned, "Reçu"}}) {
    SCOPED_TRACE(c.sBefore);
    TDbQuery(MainConnectionString, "UPDATE TBPLANIFDETAIL SET PLNDLASTSTATUS=:st, PLNDDTSTART=0")
        .SetParam("st", c.sBefore)
        .ExecSQL();
    Load();
    TPlanifTour t;
    t.sResCode = "3";
    t.sTourCode = "T1";
    t.dtBegin = kMonday;
    ASSERT_TRUE(dm.RecalcTours({t}, c.eStatus));
    for (int id : {1, 2}) {
      EXPECT_EQ(Stored(id).sLastStatus, c.sAfter) << id;
      EXPECT_EQ(dm.WorkingSet.PDLSelected()->GetItemById(id)->sLastStatus, c.sAfter) << id;
    }
    EXPECT_NEAR(StartOf(1), 510, 1e-6);  // timed all the same
  }
}

// The entry point of the local ordering looks up what the planning run is given.
TEST_F(RecalcTourTest, TourOrderingFindsTheResourceAndItsProfile) {
  Add({.id = 1, .lat = 1});
  legs.Leg(kOrigin, 1, 10, 30);
  legs.Leg(1, kDestination, 10, 30);
  TPlanifSimu run;
  run.iTicketId = 1;
  ASSERT_TRUE(run.InsertIntoDB(MainPlanifDb()));

  ASSERT_TRUE(dm.TourPlanWithTabu(run, "3", "T1", kMonday, 0, aoTabu)) << run.sError;
  ASSERT_EQ(legs.calls.size(), 2u);
  for (const TLegCall& c : legs.calls) {
    EXPECT_EQ(c.sProfile, "truck");
    EXPECT_FALSE(c.bRouteOption);
  }
  EXPECT_NEAR(StartOf(1), 480 + 30, 1e-6);

  for (const char* code : {"99", "abc", ""}) {
    SCOPED_TRACE(code);
    legs.calls.clear();
    EXPECT_FALSE(dm.TourPlanWithTabu(run, code, "T1", kMonday, 0, aoTabu));
    EXPECT_EQ(run.sError, "Aucune ressource trouvée");
    EXPECT_EQ(run.iState, pssError);
    EXPECT_TRUE(legs.calls.empty());
  }
}

}  // namespace
}  // namespace tarnivo
