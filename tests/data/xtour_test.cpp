/*
 * Checks the optimisation calls of the data module from end to end: what they send to the tour
 * service, how they store its answer, and what remains when either step fails. A typical test
 * fills the working set with AddResource and AddStep, gives the fake server an answer, and runs
 * XTourOptimize for the whole run or XTourOptimizeOneTour for one tour. It then reads the request
 * back through Sent, or the steps from memory and from the database, since both copies must change
 * together or not at all. The fake user interface keeps the message boxes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "Commun/u_zyl_conv.h"
#include "data/d_data.h"
#include "fakes/http_server.h"
#include "fakes/ui_fake.h"
#include "fakes/xtour_server.h"
#include "planning/builders.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/db_health.h"
#include "platform/http.h"
#include "platform/soap/transport.h"
#include "platform/sysutils.h"
#include "services/WS_OrvaneXTour.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// A day number as TDateTime counts them. 1970-01-01 is day 25569, so this is 45306 - 25569 = 19737
// days later, and 19737 x 86400 = 1705276800, the constant below.
constexpr int kMonday = 45306;                    // 2024-01-15
constexpr std::int32_t kMondayUnix = 1705276800;  // its midnight as Unix seconds of the wall clock
constexpr std::int32_t kHour = 3600;

// iDuration is not always iTo - iFrom: a break of 45 minutes to be taken between 12:00 and 13:00
// has 2700 in a window of 3600 seconds. The default comparison lets a test check a whole list at
// once.
struct TInterval {
  std::int32_t iFrom, iTo, iDuration;
  bool operator==(const TInterval&) const = default;
};

// Copies a list of the request into plain values; it takes any element type that has these three
// fields.
template <class T>
std::vector<TInterval> Intervals(const TSpecifiedArray<T>& list) {
  std::vector<TInterval> v;
  for (std::size_t i = 0; i < list.Count(); ++i) v.push_back({list[i]->iFrom, list[i]->iTo, list[i]->iDuration});
  return v;
}

// Found by GoogleTest when a comparison fails, so that the intervals are printed as numbers and
// not as raw bytes.
std::ostream& operator<<(std::ostream& os, const TInterval& i) {
  return os << "[" << i.iFrom << ", " << i.iTo << ", " << i.iDuration << "]";
}

// Appends one planned step and returns a reference into the answer, for tests that set further
// fields. The order of the calls matters: the first entry of a service tour becomes order 1, the
// next one order 2.
XT_Order_Planned& Entry(XT_PlanningOptimize_Response& answer, int idPln, int idTour, int idUnit) {
  XT_Order_Planned& e = answer.ordersPlanned.AddNew();
  e.idPln = idPln;
  e.idTour = idTour;
  e.idUnit = idUnit;
  return e;
}

class XTourTest : public test::DatabaseTest {
protected:
  // The run is inserted first because the tests load its row back to read the counters. The two
  // lists start empty, and AddResource and AddStep fill them.
  XTourTest() {
    run.iTicketId = 1;
    EXPECT_TRUE(run.InsertIntoDB(MainPlanifDb()));
    dm.WorkingSet.SetPSSelected(&run);
    dm.WorkingSet.SetResourcesSelected(std::make_unique<TResourceList>());
    dm.WorkingSet.SetPDLSelected(std::make_unique<TPlanifDetailList>());
    dm.SetUpXTourService(server.Url());
    dm.iDateFrom = kMonday;
    // The end of the range is excluded: kMonday to kMonday + 1 is one day, and the tests with
    // longer ranges set kMonday plus the number of days.
    dm.iDateTo = kMonday + 1;
    dm.sAccount = "acme";
    dm.sLogin = "jo";
    dm.sPwd = "s3cret";
    dm.bUseHourConstraint = true;
  }

  // Resource id at latitude 48.5 (origin) / 49.5 (destination), 08:00 to 18:00 every day.
  TResourceDetail& AddResource(int id) {
    // The day's bounds are minutes since midnight: 480 / 60 = 8 and 1080 / 60 = 18.
    auto r = test::NewResource(
        {.iId = id, .dLati = 48.5, .dLongi = 2, .dDestLati = 49.5, .dDestLongi = 3, .iDayBegin = 480, .iDayEnd = 1080});
    r->sLabel = "R" + std::to_string(id);
    // Taken before the move. The list then owns the object, which stays where it is, so the test
    // can go on changing it through this reference.
    TResourceDetail& res = *r;
    dm.WorkingSet.ResourcesSelected()->Add(std::move(r));
    return res;
  }
  // A stored step, loaded into the working set as the main window loads it.
  TPlanifDetail& AddStep(test::TStepSpec spec) {
    // The label matters: order names such as DEP_S7 and the reports on steps left out are built
    // from it.
    if (spec.sLabel.empty()) spec.sLabel = "S" + std::to_string(spec.iId);
    test::InsertStep(spec);
    auto step = std::make_unique<TPlanifDetail>();
    // Read back from the row just inserted and not filled from spec, so memory and database start
    // out equal. What a test changes through the returned reference stays in memory, which is
    // where the request is built from.
    EXPECT_TRUE(step->LoadFromDB(1, spec.iId, MainPlanifDb()));
    TPlanifDetail& s = *step;
    dm.WorkingSet.PDLSelected()->Add(std::move(step));
    return s;
  }
  // Dereferences the result of the search at once, so id must be in the list.
  TPlanifDetail& Step(int id) { return *dm.WorkingSet.PDLSelected()->GetItemById(id); }
  // The one tour T1 of res optimised with its question: the answer plans step idPlanned and
  // leaves the case's steps out; the user answers as the case says. The one box it showed.
  void OptimiseOneTourAsking(TResourceDetail& res, const std::vector<std::int32_t>& unscheduled, int idPlanned,
                             bool bAnswer) {
    XT_PlanningOptimize_Response answer;
    answer.unscheduledOrdersId.Set(unscheduled);
    // Vehicle 3 is the resource that the calling tests add, and the 1 is the service's own tour
    // number, not the code T1.
    Entry(answer, idPlanned, 1, 3);
    server.Answer(answer);
    ui.boxes.clear();
    // Scripted before the call, because the question is asked while it runs.
    ui.ScriptAnswers({bAnswer});
    // True for a declined answer too: the call itself worked, and the user's no merely leaves the
    // steps as they were.
    EXPECT_TRUE(dm.XTourOptimizeOneTour(&res, "T1", true));
    // A failed ASSERT leaves this helper but not the test that called it, which is why the callers
    // check the boxes again before they read the first one.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkConfirmation);
  }

  // Null if nothing was sent. The failure is recorded but the test goes on, so the pointer has to
  // be checked before it is used.
  std::unique_ptr<XT_PlanningOptimize_Request> Sent() {
    auto r = server.LastRequest();
    EXPECT_TRUE(r) << "no request";
    return r;
  }
  // Points into r, so r must outlive the result; null if the step was not sent.
  const XT_Order* SentOrder(const XT_PlanningOptimize_Request& r, int id) {
    for (std::size_t i = 0; i < r.orders.Count(); ++i)
      if (r.orders[i]->idPln == id) return r.orders[i];
    return nullptr;
  }
  // Keeps the order of the request, so one comparison checks which steps were sent and in what
  // sequence.
  std::vector<int> SentOrderIds(const XT_PlanningOptimize_Request& r) {
    std::vector<int> ids;
    for (std::size_t i = 0; i < r.orders.Count(); ++i) ids.push_back(r.orders[i]->idPln);
    return ids;
  }

  // Declared before dm, whose working set holds its address, so it is destroyed after dm.
  TPlanifSimu run;
  test::FakeXTourServer server;  // outlives the module's proxy and its open connection
  TdmData dm;
  test::TFakeUserInterface ui;
  // Collects pairs of numbers. Where a test looks at the last one it is (7, 100), after a success,
  // a failed call and an exception alike.
  test::TRecordingOptimProgressSink progress;
};

TEST_F(XTourTest, TheRequestCarriesTheCredentialsAndTheSettingsInTheServiceUnits) {
  dm.bReducTour = true;
  dm.bOptimStep = false;
  // The limits take the distinct values 3 to 10, so a field of the request filled from the wrong
  // setting shows.
  dm.iNbMinuteTimeMachineMax = 3;
  dm.iNbMaxTour = 4;
  dm.iNbMaxStepPerTour = 5;
  dm.iDureeMax = 6;
  dm.iDureeMaxConduite = 7;
  dm.iDistanceMax = 8;
  dm.iDistanceMaxConsecutif = 9;
  dm.iDistanceMaxFirstLast = 10;
  dm.bBalance = true;
  dm.iBalanceType = 1;
  dm.iBalanceImportance = 60;
  dm.iPriorityNbVehicle = 1;
  dm.iPriorityNbTour = 2;
  dm.iPriorityDurationTour = 3;
  dm.iPriorityDurationDriving = 4;
  dm.iPriorityDistance = 5;
  dm.iPriorityUnplanned = 6;
  // Neither a vehicle nor a step is needed: the request is sent with an empty working set too.
  EXPECT_TRUE(dm.XTourOptimize());
  const auto r = Sent();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sAccount.Value(), "acme");
  EXPECT_EQ(r->sUserName.Value(), "jo");
  EXPECT_EQ(r->sPassword.Value(), "s3cret");
  // A day number, unlike the times of the intervals, which are Unix seconds.
  EXPECT_EQ(r->iDateOptimization, kMonday);
  EXPECT_TRUE(r->bAddUnscheduledOrders && r->bPlanAllOrders && r->bUsePriority);
  EXPECT_FALSE(r->bDebug);
  EXPECT_TRUE(r->bTourReductionStep);
  EXPECT_FALSE(r->bImprovmentStep);
  // The settings in minutes are multiplied by 60 and the distances by 1000: 3 x 60 = 180 here, 6 x
  // 60 = 360 for the period and 8 x 1000 = 8000 for the distance. The two counts go through
  // unchanged.
  EXPECT_EQ(r->iAvailableMachineTimeSec, 180);
  EXPECT_EQ(r->iMaxTourCount, 4);
  EXPECT_EQ(r->iMaxTransportPointCountPerTour, 5);
  EXPECT_EQ(r->iMaxPeriod, 360);
  EXPECT_EQ(r->iMaxDrivingPeriod, 420);
  EXPECT_EQ(r->iMaxDistance, 8000);
  EXPECT_EQ(r->iMaxDistanceBetweenTransportPoints, 9000);
  EXPECT_EQ(r->iMaxDistanceFromFirstToLastTransportPoint, 10000);
  EXPECT_TRUE(r->bBalancingTour);
  EXPECT_EQ(r->iBalancingGoal, 1);
  EXPECT_EQ(r->iBalancingImportance, 60);
  // The third rank, iChainPeriodRank, gets none of the six priorities and stays 0, so the priority
  // of the tour's duration goes to the fourth.
  EXPECT_EQ((std::vector<int>{r->iVehicleCountRank, r->iTourCountRank, r->iChainPeriodRank, r->iTourPeriodRank,
                              r->iTourDrivingPeriodRank, r->iTourDistanceRank, r->iUnplannedOrdersRank}),
            (std::vector<int>{1, 2, 0, 3, 4, 5, 6}));
  // Nothing of the request reaches the boxes or the event log.
  for (const auto& box : ui.boxes) EXPECT_EQ(box.sText.find("s3cret"), std::string::npos);
}

struct TVehicleEndCase {
  int iDays, iIsSameDepDest, iReturnToDepot;
  bool bOneTour;
  double dLatitudeTo;
  int iMustFit;
};

TEST_F(XTourTest, TheVehicleEndsAtItsOwnDepotOnlyOnAOneDayRange) {
  // A latitude of 49.5 is the destination and 48.5 the origin. The first and third cases differ in
  // their days alone: one day ends at 49.5, two days end back at 48.5. In the whole run the
  // must-fit flag follows iIsSameDepDest on one day and iReturnToDepot on two; for one tour it is
  // 0 in both cases.
  const TVehicleEndCase cases[] = {
      {1, 0, 1, false, 49.5, 0}, {1, 1, 0, false, 48.5, 1}, {2, 0, 1, false, 48.5, 1},
      {2, 0, 0, false, 48.5, 0}, {1, 1, 0, true, 48.5, 0},  {1, 0, 0, true, 49.5, 0},
  };
  TResourceDetail& res = AddResource(3);
  for (const TVehicleEndCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.iDays << " day(s), same depot " << c.iIsSameDepDest << ", one tour "
                                    << c.bOneTour);
    dm.iDateTo = kMonday + c.iDays;
    res.iIsSameDepDest = c.iIsSameDepDest;
    res.iReturnToDepot = c.iReturnToDepot;
    if (c.bOneTour)
      ASSERT_TRUE(dm.XTourOptimizeOneTour(&res, "T1", false));
    else
      ASSERT_TRUE(dm.XTourOptimize());
    const auto r = Sent();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->vehicules.Count(), 1u);
    EXPECT_EQ(r->vehicules[0]->dLatitudeFrom, 48.5);
    EXPECT_EQ(r->vehicules[0]->dLatitudeTo, c.dLatitudeTo);
    EXPECT_EQ(r->vehicules[0]->iToursMustFitIntoSingleOperatingInterval, c.iMustFit);
  }
}

TEST_F(XTourTest, NoPositionIsSentAsOneAndWhatHasNoneIsLeftOutAndSaid) {
  TResourceDetail& noDestination = AddResource(3);  // its own end asked for, on one day
  noDestination.dDestLati = kNoLatitude;
  noDestination.dDestLongi = kNoLongitude;
  TResourceDetail& noOrigin = AddResource(4);
  noOrigin.dLati = kNoLatitude;
  noOrigin.dLongi = kNoLongitude;
  TResourceDetail& nowhere = AddResource(5);  // as the track import makes them
  for (double* d : {&nowhere.dLati, &nowhere.dDestLati}) *d = kNoLatitude;
  for (double* d : {&nowhere.dLongi, &nowhere.dDestLongi}) *d = kNoLongitude;
  AddStep({.iId = 1, .dLati = 48.8, .dLongi = 2.3});
  AddStep({.iId = 2, .dLati = kNoLatitude, .dLongi = kNoLongitude});
  ASSERT_TRUE(dm.XTourOptimize());
  const auto r = Sent();
  ASSERT_TRUE(r);
  // Vehicle 5 has no position at either end and is left out. A vehicle with one known end is still
  // sent and uses that end for both.
  ASSERT_EQ(r->vehicules.Count(), 2u);
  const auto ends = [](const XT_Depot& v) {
    return std::vector<double>{v.dLatitudeFrom, v.dLongitudeFrom, v.dLatitudeTo, v.dLongitudeTo};
  };
  EXPECT_EQ(ends(*r->vehicules[0]), (std::vector<double>{48.5, 2, 48.5, 2}));  // back to its origin
  EXPECT_EQ(ends(*r->vehicules[1]), (std::vector<double>{49.5, 3, 49.5, 3}));  // from its destination
  EXPECT_EQ(SentOrderIds(*r), (std::vector<int>{1}));
  ASSERT_FALSE(ui.boxes.empty());
  const std::string& sReport = ui.boxes.back().sText;
  EXPECT_NE(sReport.find("ressource 5 (R5) : sans position, non envoyée à l'optimisation."), std::string::npos)
      << sReport;
  EXPECT_NE(sReport.find("étape 2 (S2) : sans position, non envoyée à l'optimisation."), std::string::npos) << sReport;

  // An answer that plans the step left out is refused, as for any step not sent.
  XT_PlanningOptimize_Response answer;
  Entry(answer, 2, 1, 3);
  // Calls the storing step directly, without the service. A null resource with an empty tour code
  // stands for the whole run.
  EXPECT_THROW(dm.StoreXTourAnswer(answer, nullptr, {}), EXTourAnswerRefused);
}

TEST_F(XTourTest, VehicleDaysSkipADayOffAndBreaksThatAreNone) {
  // The resource's "camion" finds this "Camion", so case does not count, and the third field,
  // 2010, is what the vehicle is sent with as iDimaId.
  dm.slProfils = {"Camion|Poids lourd|2010|truck|0"};
  TResourceDetail& res = AddResource(3);
  res.sProfilName = "camion";
  res.iCapacity = 12;
  // A percentage: 120 becomes the factor 1.2, while the service factor, which the test does not
  // set, becomes 1.0.
  res.iDrivingPeriodFactor = 120;
  res.iUserDriverRegulation = 1;
  res.iBreakBegin1 = 720;  // Monday 12:00 to 13:00, 45 minutes
  res.iBreakEnd1 = 780;
  res.iBreakLength1 = 45;
  res.iBegin2 = res.iEnd2 = 0;              // Tuesday off
  res.iBreakBegin3 = res.iBreakEnd3 = 720;  // Wednesday: a break that begins where it ends
  res.iBreakLength3 = 30;
  // Monday to Wednesday, so the day off lies between two working days.
  dm.iDateTo = kMonday + 3;
  AddStep({.iId = 7, .sRes = "3", .sTour = "T1", .sStatus = kStepStatusPlanned});

  const std::int32_t mon = kMondayUnix, wed = kMondayUnix + 2 * 24 * kHour;
  ASSERT_TRUE(dm.XTourOptimize());
  auto r = Sent();
  ASSERT_TRUE(r);
  const XT_Depot& v = *r->vehicules[0];
  EXPECT_EQ(v.id, 3);
  EXPECT_EQ(v.sName.Value(), "DEP_R3");
  EXPECT_EQ(v.iFrom, 480 * 60);  // seconds since midnight of the first day, not Unix time
  EXPECT_EQ(v.iTo, 1080 * 60);
  // The break's length comes first, then its bounds, all turned from minutes into seconds: 45 x 60
  // = 2700.
  EXPECT_EQ((std::vector<int>{v.iDayBreakLength, v.iDayBreakBegin, v.iDayBreakEnd}),
            (std::vector<int>{2700, 720 * 60, 780 * 60}));
  EXPECT_EQ(v.categories.Values(), std::vector<std::int32_t>{12});
  EXPECT_EQ(v.iDimaId, 2010);
  EXPECT_EQ(v.iUseDriverRegulations, 1);
  EXPECT_DOUBLE_EQ(v.drivingPeriodFactor, 1.2);
  EXPECT_DOUBLE_EQ(v.servicePeriodFactor, 1.0);
  EXPECT_EQ(v.fixedOrders.Values(), std::vector<std::int32_t>{7});
  // Specified and empty is a state of its own: the list is there but has no interval, and the days
  // go into the From and To lists instead.
  EXPECT_TRUE(v.openingIntervals.IsSpecified());
  EXPECT_EQ(v.openingIntervals.Count(), 0u);
  // Two intervals for three days, as Tuesday begins and ends at 0 and is skipped. Each lasts 18 -
  // 8 = 10 hours.
  const std::vector<TInterval> days = {{mon + 8 * kHour, mon + 18 * kHour, 10 * kHour},
                                       {wed + 8 * kHour, wed + 18 * kHour, 10 * kHour}};
  EXPECT_EQ(Intervals(v.openingIntervalsFrom), days);
  EXPECT_EQ(Intervals(v.openingIntervalsTo), days);
  EXPECT_EQ(Intervals(v.operatingIntervals), days);
  // Wednesday's break has a length of 30 but begins and ends at 720, so Monday's is the one that
  // is sent.
  EXPECT_EQ(Intervals(v.breakIntervals), (std::vector<TInterval>{{mon + 12 * kHour, mon + 13 * kHour, 2700}}));

  // One tour: every day has its interval, the day off from midnight to midnight.
  const std::int32_t tue = kMondayUnix + 24 * kHour;
  ASSERT_TRUE(dm.XTourOptimizeOneTour(&res, "T1", false));
  r = Sent();
  ASSERT_TRUE(r);
  EXPECT_EQ(Intervals(r->vehicules[0]->operatingIntervals), (std::vector<TInterval>{days[0], {tue, tue, 0}, days[1]}));
  // For one tour the service may reorder everything: step 7 is planned on this vehicle but is not
  // fixed to it.
  EXPECT_TRUE(r->vehicules[0]->fixedOrders.IsSpecified());
  EXPECT_EQ(r->vehicules[0]->fixedOrders.Count(), 0u);
}

// The steps of each vehicle, gathered in one pass over the day's list: each vehicle its own,
// in list order, wherever the list holds them.
TEST_F(XTourTest, EachVehicleFixesItsOwnStepsInListOrder) {
  AddResource(3);
  AddResource(5);
  // The first step belongs to the second vehicle and its other step comes last, so neither the ids
  // nor the list follow the order of the vehicles.
  AddStep({.iId = 1, .sRes = "5", .sTour = "T2", .sStatus = kStepStatusPlanned});
  AddStep({.iId = 2, .sRes = "3", .sTour = "T1", .sStatus = kStepStatusPlanned});
  // Not planned on a vehicle, so it must appear in neither list.
  AddStep({.iId = 3});
  AddStep({.iId = 4, .sRes = "5", .sTour = "T2", .sStatus = kStepStatusPlanned});
  ASSERT_TRUE(dm.XTourOptimize());
  const auto r = Sent();
  ASSERT_TRUE(r);
  ASSERT_EQ(r->vehicules.Count(), 2u);
  EXPECT_EQ(r->vehicules[0]->fixedOrders.Values(), std::vector<std::int32_t>{2});
  EXPECT_EQ(r->vehicules[1]->fixedOrders.Values(), (std::vector<std::int32_t>{1, 4}));
}

struct TWindowCase {
  const char* sName;
  bool bHourConstraint;
  int iSooner, iLater, iDays;
  std::vector<TInterval> expected;  // offsets from the Monday's midnight
};

TEST_F(XTourTest, OrderDayWindowsFollowTheHourConstraint) {
  const std::int32_t d = 24 * kHour;
  // A window closes one second before its end: 08:00 to 10:00 runs to 10 x 3600 - 1 and lasts 7199
  // seconds. 1440 is the midnight that ends the day, which gives d - 1. With the constraint off,
  // or with 0 for both bounds, the whole day is open, 0 to 86399. Each day of the range gets its
  // own interval.
  const TWindowCase cases[] = {
      {"window", true, 480, 600, 1, {{8 * kHour, 10 * kHour - 1, 2 * kHour - 1}}},
      {"constraint off", false, 480, 600, 1, {{0, d - 1, d - 1}}},
      {"no window", true, 0, 0, 1, {{0, d - 1, d - 1}}},
      {"two days",
       true,
       480,
       1440,
       2,
       {{8 * kHour, d - 1, 16 * kHour - 1}, {d + 8 * kHour, 2 * d - 1, 16 * kHour - 1}}},
  };
  AddResource(3);
  TPlanifDetail& step = AddStep({.iId = 7, .dLati = 48.7, .dLongi = 2.3, .dDuration = 12.5, .iQuantity = 5});
  step.iFlux = -1;  // a pick-up
  step.iPriority = 2;
  for (const TWindowCase& c : cases) {
    SCOPED_TRACE(c.sName);
    dm.bUseHourConstraint = c.bHourConstraint;
    dm.iDateTo = kMonday + c.iDays;
    step.iBeginSooner = c.iSooner;
    step.iBeginLater = c.iLater;
    ASSERT_TRUE(dm.XTourOptimize());
    const auto r = Sent();
    ASSERT_TRUE(r);
    const XT_Order* o = SentOrder(*r, 7);
    ASSERT_TRUE(o);
    std::vector<TInterval> expected;
    for (const TInterval& i : c.expected) expected.push_back({kMondayUnix + i.iFrom, kMondayUnix + i.iTo, i.iDuration});
    EXPECT_EQ(Intervals(o->openingIntervals), expected);
    // The order's own times lie on the first day of the range.
    EXPECT_EQ(o->iFrom, kMondayUnix + c.iSooner * 60);
    // Unlike the interval, the order's own end is not brought back by one second: 600 gives 36000
    // and not 35999. It also keeps the step's hours when the constraint is off.
    EXPECT_EQ(o->iTo, kMondayUnix + c.iLater * 60);
  }
  // The request of the last case. The fields checked from here on do not depend on the windows
  // that the cases vary.
  const auto r = Sent();
  const XT_Order& o = *SentOrder(*r, 7);
  // A flux of -1 turns the sign of the quantity: 5 x -1.
  EXPECT_EQ(o.quantities.Values(), std::vector<std::int32_t>{-5});
  // 12.5 minutes x 60.
  EXPECT_EQ(o.iDuration, 750);
  EXPECT_EQ(o.iPriority, 2);
  EXPECT_EQ(o.sName.Value(), "DEP_S7");
  EXPECT_EQ(o.idOpe, 7);
  EXPECT_DOUBLE_EQ(o.dLatitude, 48.7);
}

TEST_F(XTourTest, AnOrderOfEightOClockOnTheFifteenthOfJanuaryStartsAt1705305600) {
  AddResource(3);
  // 480 minutes are 28800 seconds, and 1705276800 + 28800 = 1705305600. The two bounds are equal,
  // yet the order still has an opening interval that starts there.
  AddStep({.iId = 7, .iSooner = 480, .iLater = 480});
  ASSERT_TRUE(dm.XTourOptimize());
  const auto r = Sent();
  ASSERT_TRUE(r);
  // Written out and not computed from kMondayUnix, so a wrong constant at the top could not hide a
  // wrong conversion.
  EXPECT_EQ(SentOrder(*r, 7)->iFrom, 1705305600);
  EXPECT_EQ(SentOrder(*r, 7)->openingIntervals[0]->iFrom, 1705305600);
}

TEST_F(XTourTest, ActiveStepsOfActiveResourcesAreSentAndPlannedOnesStayOnTheirVehicle) {
  AddResource(3);
  AddResource(4).iActive = 0;
  AddStep({.iId = 1});                                                             // unplanned: free
  AddStep({.iId = 2, .sRes = "3", .sTour = "T1", .sStatus = kStepStatusPlanned});  // stays on 3
  AddStep({.iId = 3, .sRes = "3", .sTour = "T1"});                                 // "Créé": free again
  // Switched off after it was stored, in memory alone; the request follows the copy in memory.
  AddStep({.iId = 4, .sRes = "3", .sTour = "T1", .sStatus = kStepStatusPlanned}).iActive = 0;
  AddStep({.iId = 5, .sRes = "4", .sTour = "T2", .sStatus = kStepStatusPlanned});  // inactive vehicle
  AddStep({.iId = 6, .sRes = "9", .sTour = "T3", .sStatus = kStepStatusPlanned});  // unknown vehicle
  AddStep({.iId = 7, .sRes = "3", .sTour = "T1", .sStatus = "Envoyé"});            // sent, still on 3
  ASSERT_TRUE(dm.XTourOptimize());
  auto r = Sent();
  ASSERT_TRUE(r);
  ASSERT_EQ(r->vehicules.Count(), 1u);  // the inactive resource is left out
  // This list and the orders are chosen by different rules. Step 4 is fixed here though it is
  // inactive and not sent as an order; step 3 is sent as an order but not fixed, as its status is
  // not a planned one.
  EXPECT_EQ(r->vehicules[0]->fixedOrders.Values(), (std::vector<std::int32_t>{2, 3, 4, 7}));
  // Step 4 is missing because it is inactive, steps 5 and 6 because their vehicles are inactive or
  // unknown.
  EXPECT_EQ(SentOrderIds(*r), (std::vector<int>{1, 2, 3, 7}));
  // A fixed step carries its vehicle, 1 and status 3; a free one carries -1, 0 and status 2.
  const auto fixed = [](const XT_Order& o) { return std::vector<int>{o.idUnit, o.bIsUnitFixed, o.iStatusId}; };
  EXPECT_EQ(fixed(*SentOrder(*r, 1)), (std::vector<int>{-1, 0, 2}));
  EXPECT_EQ(fixed(*SentOrder(*r, 2)), (std::vector<int>{3, 1, 3}));
  EXPECT_EQ(fixed(*SentOrder(*r, 3)), (std::vector<int>{-1, 0, 2}));

  // One tour: its planned steps whatever their activity and what the terminal was told, none
  // fixed.
  ASSERT_TRUE(dm.XTourOptimizeOneTour(dm.WorkingSet.ResourcesSelected()->GetItemById(3), "T1", false));
  r = Sent();
  ASSERT_TRUE(r);
  // Step 3 carries T1 and vehicle 3 as well, but it is not planned and so is no part of the tour
  // that is sent. The inactive step 4 is.
  EXPECT_EQ(SentOrderIds(*r), (std::vector<int>{2, 4, 7}));
  EXPECT_EQ(fixed(*SentOrder(*r, 2)), (std::vector<int>{-1, 0, 2}));
}

TEST_F(XTourTest, TheAnswerNumbersToursFromTwoAndChainsTheLegsOfEachTour) {
  AddResource(3);
  // Starting values that show what the answer replaces and what it leaves alone: order 9, 77 km
  // and half a day.
  for (int id = 1; id <= 6; ++id)
    AddStep({.iId = id, .iOrder = 9, .dtStart = kMonday + 0.9, .dKMAfter = 77, .dTimeAfter = 0.5});
  XT_PlanningOptimize_Response answer;
  // Driving times and delays are in seconds, distances in metres, and starts are offsets from
  // Monday's midnight. Id 99 is no step of the run: it is not refused, and its leg becomes the way
  // after step 3.
  const struct {
    int idPln, idTour, idUnit, iDriving, iMetres, iStart, iDelay;
  } entries[] = {
      {1, 70, 3, 600, 5000, 9 * kHour, 89},   {2, 70, 3, 300, 2500, 10 * kHour, 90},
      {3, 70, 3, 120, 1000, 11 * kHour, 150}, {99, 70, 3, 900, 7000, 0, 0},  // the way back
      {4, 71, 4, 60, 500, 9 * kHour, 0},      {5, 71, 4, 30, 250, 10 * kHour, 0},
  };
  for (const auto& e : entries) {
    XT_Order_Planned& p = Entry(answer, e.idPln, e.idTour, e.idUnit);
    p.iDrivingPeriod = e.iDriving;
    p.iDrivingDistance = e.iMetres;
    p.iStartServiceTime = kMondayUnix + e.iStart;
    p.iDelay = e.iDelay;
  }
  // 1234 is no step of the run either. The answer is still stored, and the closing box counts one
  // step left out, not two.
  answer.unscheduledOrdersId.Set({6, 1234});
  server.Answer(answer);
  ASSERT_TRUE(dm.XTourOptimize());

  // Service tours 70 and 71 become numbers 002 and 003 after the date. The leg before a step is
  // also the leg after the one ahead of it: step 1 has 5000 m before it and the 2500 m of step 2
  // after it. Step 5 ends its tour with no way back in the answer, so it keeps its 77 km after.
  const struct {
    int id;
    const char *sRes, *sTour;
    int iOrder;
    double dKMBefore, dKMAfter;
    // Seconds rounded to minutes, with halves going to the even number: 89 gives 1, 90 is 1.5 and
    // gives 2, 150 is 2.5 and gives 2 as well.
    int iDelay;
  } expected[] = {
      {1, "3", "240115-002", 1, 5, 2.5, 1},   {2, "3", "240115-002", 2, 2.5, 1, 2},
      {3, "3", "240115-002", 3, 1, 7, 2},     {4, "4", "240115-003", 1, 0.5, 0.25, 0},
      {5, "4", "240115-003", 2, 0.25, 77, 0},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.id);
    // The copy in memory, then the stored row: both must hold the new plan.
    for (const TPlanifDetail& s : {Step(e.id), test::StoredStep(e.id)}) {
      EXPECT_EQ(s.sResCode, e.sRes);
      EXPECT_EQ(s.sTourCode, e.sTour);
      EXPECT_EQ(s.iStepOrder, e.iOrder);
      EXPECT_EQ(s.sLastStatus, kStepStatusPlanned);
      EXPECT_DOUBLE_EQ(s.dKMBefore, e.dKMBefore);
      EXPECT_DOUBLE_EQ(s.dKMAfter, e.dKMAfter);
      EXPECT_EQ(s.iDelay, e.iDelay);
    }
  }
  // Times are fractions of a day, so x 86400 gives back the answer's seconds: 600 for the leg to
  // step 1, 300 for the leg to step 2.
  EXPECT_NEAR(Step(1).dTimeBefore * 86400, 600, 1e-6);
  EXPECT_NEAR(Step(1).dTimeAfter * 86400, 300, 1e-6);
  // The 900 seconds of the way back, entry 99.
  EXPECT_NEAR(Step(3).dTimeAfter * 86400, 900, 1e-6);
  EXPECT_NEAR(Step(2).dtStart, kMonday + 10.0 / 24, 1e-9);
  EXPECT_DOUBLE_EQ(Step(1).dResLati, 48.5);  // its vehicle's origin
  EXPECT_DOUBLE_EQ(Step(4).dResLati, -91);   // vehicle 4 is no resource of the run

  // Left out: unplanned, with its order, start and legs as they were.
  const TPlanifDetail left = test::StoredStep(6);
  EXPECT_EQ(left.sResCode, kUnplannedCode);
  EXPECT_EQ(left.sTourCode, kUnplannedCode);
  EXPECT_EQ(left.sLastStatus, kStepStatusCreated);
  EXPECT_EQ(left.iStepOrder, 9);
  EXPECT_DOUBLE_EQ(left.dKMAfter, 77);

  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
  // The planned steps 1 to 5, without the one left out.
  EXPECT_EQ(stored.iNbSecto1, 5);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkInformation);
  // It counts what the working set holds then: two tours and the step left out.
  EXPECT_EQ(ui.boxes[0].sText,
            "Optimisation terminée (Durée d'optimisation: 00:00:00)\nNb tournées : 2\nNb étapes optimisées : 5"
            "\nEtapes non planifiées : 1");
  EXPECT_FALSE(ui.bHourglassOn);
  ASSERT_FALSE(progress.received.empty());
  EXPECT_EQ(progress.received.front().first, 1);
  EXPECT_EQ(progress.received.back(), std::make_pair(7, 100));
}

// The whole run's answer plans the steps it orders, except those sent to their terminal, which
// keep what their status says the terminal holds.
TEST_F(XTourTest, TheAnswerKeepsTheStatusOfTheStepsSentToTheirTerminal) {
  AddResource(3);
  // Indexed by id - 1: steps 1 and 2 have not been sent to a terminal, steps 3 and 4 have.
  const char* statuses[] = {kStepStatusCreated, kStepStatusPlanned, "Envoyé", "Reçu"};
  XT_PlanningOptimize_Response answer;
  for (int id = 1; id <= 4; ++id) {
    AddStep({.iId = id,
             .sRes = "3",
             .sTour = "T1",
             .iOrder = id,
             .dLati = 48.6,
             .dLongi = 2.1,
             .sStatus = statuses[id - 1]});
    Entry(answer, id, 1, 3);
  }
  server.Answer(answer);
  ASSERT_TRUE(dm.XTourOptimize());
  for (int id = 1; id <= 4; ++id) {
    // Only the status is protected: the created step becomes planned and the two sent ones keep
    // theirs, while the tour order is taken from the answer for all four.
    const std::string sWant = id <= 2 ? kStepStatusPlanned : statuses[id - 1];
    EXPECT_EQ(Step(id).sLastStatus, sWant) << id;
    EXPECT_EQ(test::StoredStep(id).sLastStatus, sWant) << id;
    EXPECT_EQ(test::StoredStep(id).iStepOrder, id) << id;
  }
}

TEST_F(XTourTest, BeyondNineHundredAndNinetyEightToursTheCodeIsCutButOrdersStillRestart) {
  AddResource(3);
  XT_PlanningOptimize_Response answer;
  constexpr int kTours = 1000;
  for (int id = 1; id <= kTours; ++id) {
    // Added in memory alone, without a stored row for each of the thousand steps; the checks below
    // read memory. Each step is a tour of its own, whose number equals the step's id.
    dm.WorkingSet.PDLSelected()->Add(test::NewStep({.iId = id}));
    Entry(answer, id, id, 3);
  }
  Entry(answer, kTours + 1, kTours, 3);  // a second step of the last tour
  dm.WorkingSet.PDLSelected()->Add(test::NewStep({.iId = kTours + 1}));
  server.Answer(answer);
  ASSERT_TRUE(dm.XTourOptimize());
  // Numbering starts at 002, so the n-th tour gets n + 1: tour 998 is the last whose number fits
  // three digits.
  EXPECT_EQ(Step(998).sTourCode, "240115-999");
  EXPECT_EQ(Step(999).sTourCode, "240115-100");  // tour 1000, cut to 10 characters
  // Tour 99 has the number 100 by right, so after the cut it shares its code with tours 999 and
  // 1000.
  EXPECT_EQ(Step(99).sTourCode, "240115-100");
  EXPECT_EQ(Step(999).iStepOrder, 1);
  // Tours 999 and 1000 follow each other with the same cut code. Order 1 here shows that the
  // numbering restarts with the service's tour and not with a change of code.
  EXPECT_EQ(Step(kTours).iStepOrder, 1);
  EXPECT_EQ(Step(kTours + 1).iStepOrder, 2);
}

TEST_F(XTourTest, OneTourKeepsItsCodeAndOneNumberingAcrossTheServiceTours) {
  TResourceDetail& res = AddResource(3);
  // Steps 1, 2 and 3 start with orders 3, 2 and 1, so the tour runs 3, 2, 1 before the call and 2,
  // 3, 1 after it.
  for (int id = 1; id <= 3; ++id)
    AddStep({.iId = id, .sRes = "3", .sTour = "T1", .iOrder = 4 - id, .sStatus = kStepStatusPlanned});
  XT_PlanningOptimize_Response answer;
  Entry(answer, 2, 50, 3);
  Entry(answer, 3, 50, 3);
  Entry(answer, 1, 51, 3);  // the service split the tour in two
  server.Answer(answer);
  ASSERT_TRUE(dm.XTourOptimizeOneTour(&res, "T1", false));
  // The numbering runs on through both service tours: step 1 is the first of tour 51 but gets
  // order 3.
  EXPECT_EQ((std::vector<int>{Step(2).iStepOrder, Step(3).iStepOrder, Step(1).iStepOrder}),
            (std::vector<int>{1, 2, 3}));
  for (int id = 1; id <= 3; ++id) EXPECT_EQ(test::StoredStep(id).sTourCode, "T1");
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(progress.received.size() >= 2u);
  EXPECT_EQ(progress.received.front(), std::make_pair(1, 0));
}

// The steps the answer does not order (without a position, never sent) follow in their tour the
// ones it ordered: each tour's orders run 1..N once each, for the one tour and for the whole run.
TEST_F(XTourTest, TheStepsLeftOutOfTheAnswerFollowTheOrderedOnes) {
  TResourceDetail& res = AddResource(3);
  // For the second half of the test, where the whole run moves steps from vehicle 3 to this one.
  AddResource(4);
  for (int id = 1; id <= 4; ++id)
    AddStep({.iId = id,
             .sRes = "3",
             .sTour = "T1",
             .iOrder = id,
             .dLati = 48.6,
             .dLongi = 2,
             .sStatus = kStepStatusPlanned});
  // Takes the latitude away in memory, after the rows were stored. The request is built from
  // memory, so these two steps are not sent.
  for (int id : {2, 3}) Step(id).dLati = kNoLatitude;
  XT_PlanningOptimize_Response answer;
  Entry(answer, 4, 50, 3);
  Entry(answer, 1, 50, 3);
  server.Answer(answer);
  ASSERT_TRUE(dm.XTourOptimizeOneTour(&res, "T1", false));
  // The answer gives step 4 order 1 and step 1 order 2. Steps 2 and 3 come after them in the order
  // they had, as 3 and 4.
  const std::vector<int> expected{2, 3, 4, 1};  // steps 1..4
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(test::StoredStep(id).iStepOrder, expected[id - 1]) << id;

  // The whole run: the ordered steps go to the service's tours, the one left behind is its old
  // tour's only step.
  XT_PlanningOptimize_Response whole;
  Entry(whole, 1, 60, 4);
  Entry(whole, 4, 60, 4);
  Entry(whole, 2, 60, 4);
  // Gives step 2 its position back, so that it is sent again; an answer naming a step that was not
  // sent would be refused.
  Step(2).dLati = 48.6;
  server.Answer(whole);
  ASSERT_TRUE(dm.XTourOptimize());
  EXPECT_EQ(test::StoredStep(3).sTourCode, "T1");
  // Alone in T1 now, it moves up from order 4 to 1.
  EXPECT_EQ(test::StoredStep(3).iStepOrder, 1);
  for (const auto& [id, iOrder] : {std::pair{1, 1}, std::pair{4, 2}, std::pair{2, 3}})
    EXPECT_EQ(test::StoredStep(id).iStepOrder, iOrder) << id;
}

// A sent step the answer leaves out is still on its terminal: it keeps its vehicle, tour and
// status, numbered after the ordered ones; a step never sent that is left out is unplanned.
TEST_F(XTourTest, ASentStepLeftOutKeepsItsTourAndStatus) {
  AddResource(3);
  const char* statuses[] = {kStepStatusPlanned, kStepStatusPlanned, "Reçu", kStepStatusPlanned, "Envoyé"};
  for (int id = 1; id <= 5; ++id)
    AddStep(
        {.iId = id, .sRes = "3", .sTour = "T1", .iOrder = id, .dLati = 48.6, .dLongi = 2, .sStatus = statuses[id - 1]});
  XT_PlanningOptimize_Response answer;
  Entry(answer, 2, 60, 3);
  Entry(answer, 1, 60, 3);
  // All three are reported as left out, but steps 3 and 5 were already sent to their terminal and
  // step 4 was not. This alone decides which of them is unplanned.
  answer.unscheduledOrdersId.Set({3, 4, 5});
  server.Answer(answer);
  ASSERT_TRUE(dm.XTourOptimize());
  // Steps 1 and 2 have moved to the service's tour, so the steps still in T1 are numbered from 1
  // there: step 3 gets 1 and step 5 gets 2.
  const struct {
    int id;
    const char *res, *tour, *status;
    int order;
  } expected[] = {
      {3, "3", "T1", "Reçu", 1},
      {5, "3", "T1", "Envoyé", 2},
      {4, kUnplannedCode, kUnplannedCode, kStepStatusCreated, -1},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.id);
    const TPlanifDetail stored = test::StoredStep(e.id);
    EXPECT_EQ(stored.sResCode, e.res);
    EXPECT_EQ(stored.sTourCode, e.tour);
    EXPECT_EQ(stored.sLastStatus, e.status);
    // The -1 of step 4 means that its order is not compared, as the step is in no tour any more.
    if (e.order > 0) {
      EXPECT_EQ(stored.iStepOrder, e.order);
    }
    EXPECT_EQ(Step(e.id).sLastStatus, e.status);
  }
}

struct TConfirmCase {
  std::vector<std::int32_t> unscheduled;
  bool bAnswer;
  const char* sQuestion;
};

TEST_F(XTourTest, OneTourAsksBeforeSavingAnAnswerThatLeavesStepsOut) {
  const TConfirmCase cases[] = {
      {{1}, false, "1 étape n'a pas été intégrée.\r\n\r\nVoulez-vous enregister la tournée ?"},
      {{1, 2, 3}, false, "3 étapes n'ont pas été intégrées.\r\n\r\nVoulez-vous enregister la tournée ?"},
      {{1}, true, "1 étape n'a pas été intégrée.\r\n\r\nVoulez-vous enregister la tournée ?"},
  };
  TResourceDetail& res = AddResource(3);
  for (int id = 1; id <= 4; ++id)
    AddStep({.iId = id, .sRes = "3", .sTour = "T1", .iOrder = id, .sStatus = kStepStatusPlanned});
  // The tour has four steps, so 8 cannot come from a count. It stays after a declined answer and
  // becomes 1 after the accepted one, which shows whether the counters were stored.
  run.iNbSecto1 = 8;
  ASSERT_TRUE(run.UpdateToDB(MainPlanifDb()));
  // The cases share the same stored steps, so the accepted answer must come last: it is the one
  // that changes them.
  for (const TConfirmCase& c : cases) {
    SCOPED_TRACE(c.sQuestion);
    OptimiseOneTourAsking(res, c.unscheduled, 4, c.bAnswer);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes[0].sText, c.sQuestion);
    const TPlanifDetail first = test::StoredStep(1);
    EXPECT_EQ(first.sResCode, c.bAnswer ? kUnplannedCode : "3");
    // Once the three others have gone or moved behind it, step 4 goes from order 4 to 1.
    EXPECT_EQ(test::StoredStep(4).iStepOrder, c.bAnswer ? 1 : 4);
    TPlanifSimu stored;
    ASSERT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
    // A declined answer changes no step, nor their count.
    EXPECT_EQ(stored.iNbSecto1, c.bAnswer ? 1 : 8);
  }
}

// A step the request could not send (no position) is missing from the tour as much as one the
// answer left out: the question names it, and asks even when the answer planned all it was sent.
TEST_F(XTourTest, OneTourNamesInItsQuestionTheStepsItLeftOut) {
  // A step that was not sent is named on a line of its own and is not part of the number: "1
  // étape" stands for step 1 alone, though step 4 is missing as well.
  const TConfirmCase cases[] = {
      {{},
       false,
       "étape 4 (S4) : sans position, non envoyée à l'optimisation.\r\n\r\nVoulez-vous enregister la tournée ?"},
      {{1},
       false,
       "1 étape n'a pas été intégrée.\nétape 4 (S4) : sans position, non envoyée à l'optimisation.\r\n\r\n"
       "Voulez-vous enregister la tournée ?"},
  };
  TResourceDetail& res = AddResource(3);
  for (int id = 1; id <= 3; ++id)
    AddStep({.iId = id, .sRes = "3", .sTour = "T1", .iOrder = id, .sStatus = kStepStatusPlanned});
  AddStep({.iId = 4,
           .sRes = "3",
           .sTour = "T1",
           .iOrder = 4,
           .dLati = kNoLatitude,
           .dLongi = kNoLongitude,
           .sStatus = kStepStatusPlanned});
  for (const TConfirmCase& c : cases) {
    SCOPED_TRACE(c.sQuestion);
    // The answer plans step 3 and says nothing of step 2, which the question does not mention
    // either: its number counts the steps that the service lists as left out.
    OptimiseOneTourAsking(res, c.unscheduled, 3, c.bAnswer);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes[0].sText, c.sQuestion);
    EXPECT_EQ(test::StoredStep(3).iStepOrder, 3);  // declined: nothing stored
  }
  // Unattended, as the watched folder runs it: no box.
  XT_PlanningOptimize_Response answer;
  Entry(answer, 3, 1, 3);
  server.Answer(answer);
  ui.boxes.clear();
  // The last argument asks for the question. With false, the same missing step raises none.
  EXPECT_TRUE(dm.XTourOptimizeOneTour(&res, "T1", false));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(XTourTest, OneTourWithoutResourceOrTourCodeDoesNothing) {
  TResourceDetail& res = AddResource(3);
  EXPECT_FALSE(dm.XTourOptimizeOneTour(nullptr, "T1", false));
  EXPECT_FALSE(dm.XTourOptimizeOneTour(&res, "", false));
  // Turned down before any work begins: no request, no hourglass and no progress.
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(ui.hourglass.empty());
  EXPECT_TRUE(progress.received.empty());
}

TEST_F(XTourTest, AServiceThatCannotBeReachedChangesNoStep) {
  AddResource(3);
  AddStep({.iId = 1, .sRes = "3", .sTour = "T1", .iOrder = 1, .sStatus = kStepStatusPlanned});
  run.iNbSecto1 = 8;
  ASSERT_TRUE(run.UpdateToDB(MainPlanifDb()));
  // A port on which nothing listens, so the connection fails without waiting for a time-out.
  dm.HTTPRIO_XTOUR->SetURL("http://127.0.0.1:" + std::to_string(test::FakeHttpServer::ClosedPort()) + "/x.asmx");
  EXPECT_FALSE(dm.XTourOptimize());
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
  // rfind with position 0 looks at the start of the text alone, so this tests how the message
  // begins.
  EXPECT_EQ(ui.boxes[0].sText.rfind("Une erreur s'est produite pendant la phase d'optimisation\r\n\r\n", 0), 0u)
      << ui.boxes[0].sText;
  EXPECT_NE(ui.boxes[0].sText.find("ERROR_INTERNET_CANNOT_CONNECT"), std::string::npos);
  EXPECT_EQ(test::StoredStep(1).sTourCode, "T1");
  EXPECT_EQ(Step(1).iStepOrder, 1);
  // The error box is the end: no "Optimisation terminée", and the planned count stays.
  ASSERT_EQ(ui.boxes.size(), 1u);
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
  EXPECT_EQ(stored.iNbSecto1, 8);
  // The progress runs to its end after an error too, so a view that follows it is not left half
  // way.
  EXPECT_EQ(progress.received.back(), std::make_pair(7, 100));

  // The watched folder's call only logs.
  ui.boxes.clear();
  EXPECT_FALSE(dm.XTourOptimizeOneTour(dm.WorkingSet.ResourcesSelected()->GetItemById(3), "T1", false));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(XTourTest, AnAnswerThatCannotBeStoredEndsWithTheErrorAndKeepsTheCount) {
  TResourceDetail& res = AddResource(3);
  for (int id = 1; id <= 2; ++id)
    AddStep({.iId = id, .sRes = "3", .sTour = "T1", .iOrder = id, .sStatus = kStepStatusPlanned});
  run.iNbSecto1 = 8;
  ASSERT_TRUE(run.UpdateToDB(MainPlanifDb()));
  // The trigger makes SQLite abort every update of a step's row, so the service answers well and
  // the failure comes while the answer is stored.
  ExecScript(MainConnectionString,
             "CREATE TRIGGER refuse BEFORE UPDATE ON TBPLANIFDETAIL "
             "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;");
  // Builds a new answer for each case. It swaps the two steps, so step 1 would get order 2 if
  // anything were stored; the order 1 checked below shows that nothing was.
  const auto answer = [] {
    XT_PlanningOptimize_Response a;
    Entry(a, 2, 1, 3);
    Entry(a, 1, 1, 3);
    return a;
  };
  const struct {
    const char* sCase;
    bool bOneTour;
  } cases[] = {{"every tour", false}, {"one tour", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sCase);
    server.Answer(answer());
    ui.boxes.clear();
    EXPECT_FALSE(c.bOneTour ? dm.XTourOptimizeOneTour(&res, "T1", false) : dm.XTourOptimize());
    // No "Optimisation terminée" over rows that were not written: the error box alone, or
    // nothing but the event log for the one tour.
    if (c.bOneTour) {
      EXPECT_TRUE(ui.boxes.empty());
    } else {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
      EXPECT_EQ(ui.boxes[0].sText.rfind("Une erreur s'est produite pendant la phase d'optimisation\r\n\r\n", 0), 0u)
          << ui.boxes[0].sText;
    }
    EXPECT_EQ(test::StoredStep(1).iStepOrder, 1);
    TPlanifSimu stored;
    ASSERT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
    EXPECT_EQ(stored.iNbSecto1, 8);
  }
}

// Another program holds a write on the database when the answer comes: the box says which
// database and that it is in use, nothing is stored.
TEST_F(XTourTest, AnAnswerTheDatabaseCannotTakeSaysWhichDatabaseAndWhy) {
  AddResource(3);
  for (int id = 1; id <= 2; ++id)
    AddStep({.iId = id, .sRes = "3", .sTour = "T1", .iOrder = id, .sStatus = kStepStatusPlanned});
  XT_PlanningOptimize_Response answer;
  Entry(answer, 2, 1, 3);
  Entry(answer, 1, 1, 3);
  server.Answer(answer);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(sMainFile.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // Takes SQLite's write lock at once without changing anything. The module can still read what it
  // needs for the request, but its own write finds the database busy.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(dm.XTourOptimize());
  // Releases the lock whatever the call returned, before the rows are read again and the database
  // is taken down.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(other);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].sText.find(kXTourNotStoredText), std::string::npos) << ui.boxes[0].sText;
  // The message gives the resolved path of the database, so the expected text is built from the
  // canonical one.
  EXPECT_NE(ui.boxes[0].sText.find(DatabaseFailureText(std::filesystem::canonical(sMainFile).string(), SQLITE_BUSY)),
            std::string::npos)
      << ui.boxes[0].sText;
  EXPECT_EQ(test::StoredStep(1).iStepOrder, 1);
}

// An answer that names a step twice, or a step it was not sent, is refused whole, as a failed
// call is: no step changes, in memory or stored, and the error says which step.
TEST_F(XTourTest, AnAnswerNamingAStepTwiceOrOneNotSentIsRefusedWhole) {
  TResourceDetail& res = AddResource(3);
  // Orders 5 and 6 are not what a numbering from 1 would give, so a renumbering of these steps
  // would show.
  AddStep({.iId = 1, .iOrder = 5});
  AddStep({.iId = 2, .iOrder = 6}).iActive = 0;  // never sent
  AddStep({.iId = 3, .sRes = "3", .sTour = "T1", .iOrder = 1, .sStatus = kStepStatusPlanned});
  const struct {
    const char* sCase;
    // The two lists are checked together: a step that is planned and also left out counts as named
    // twice.
    std::vector<int> planned, unscheduled;
    bool bOneTour;
    const char* sText;
  } cases[] = {
      {"planned twice", {1, 3, 1}, {}, false, "nomme l'étape 1 plus d'une fois"},
      {"planned and left out", {1}, {1}, false, "nomme l'étape 1 plus d'une fois"},
      {"left out twice", {}, {3, 3}, false, "nomme l'étape 3 plus d'une fois"},
      {"an inactive step", {1, 2}, {}, false, "nomme l'étape 2, qui ne lui a pas été envoyée"},
      {"a step of another tour", {3, 1}, {}, true, "nomme l'étape 1, qui ne lui a pas été envoyée"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sCase);
    XT_PlanningOptimize_Response answer;
    for (int id : c.planned) Entry(answer, id, 1, 3);
    answer.unscheduledOrdersId.Set(std::vector<std::int32_t>(c.unscheduled.begin(), c.unscheduled.end()));
    server.Answer(answer);
    ui.boxes.clear();
    if (c.bOneTour) {
      EXPECT_FALSE(dm.XTourOptimizeOneTour(&res, "T1", false));
      EXPECT_TRUE(ui.boxes.empty());
    } else {
      EXPECT_FALSE(dm.XTourOptimize());
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
      EXPECT_NE(ui.boxes[0].sText.find(c.sText), std::string::npos) << ui.boxes[0].sText;
    }
    // Each step's starting order, compared in memory and in its row after every refusal.
    for (const auto& [id, iOrder] : {std::pair{1, 5}, {2, 6}, {3, 1}}) {
      EXPECT_EQ(Step(id).iStepOrder, iOrder);
      EXPECT_EQ(test::StoredStep(id).iStepOrder, iOrder);
    }
    EXPECT_EQ(Step(1).sResCode, kUnplannedCode);
    EXPECT_EQ(Step(3).sTourCode, "T1");
    // Given to the module directly, the answer is refused the same way.
    try {
      dm.StoreXTourAnswer(answer, c.bOneTour ? &res : nullptr, c.bOneTour ? "T1" : "");
      // Reached if the call returned, which means that the answer was accepted.
      ADD_FAILURE() << "stored";
    } catch (const EXTourAnswerRefused& e) {
      EXPECT_NE(std::string(e.what()).find(c.sText), std::string::npos) << e.what();
    }
    EXPECT_EQ(Step(1).iStepOrder, 5);
  }
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
  EXPECT_EQ(stored.iNbSecto1, 0);
}

// Without the proxy the start builds, a call is an error said, and nothing is sent anywhere: no
// proxy is made at a placeholder address without the settings' time-out.
TEST_F(XTourTest, AServiceNotSetUpIsAnErrorAndSendsNothing) {
  AddResource(3);
  AddStep({.iId = 1, .sRes = "3", .sTour = "T1", .iOrder = 1, .sStatus = kStepStatusPlanned});
  // Drops the proxy that the fixture's constructor set up.
  dm.HTTPRIO_XTOUR.reset();
  EXPECT_FALSE(dm.XTourOptimize());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
  EXPECT_EQ(ui.boxes[0].sText.rfind(kXTourErrorText, 0), 0u) << ui.boxes[0].sText;
  EXPECT_NE(ui.boxes[0].sText.find("not set up"), std::string::npos) << ui.boxes[0].sText;
  // The failed call did not put a new proxy in its place.
  EXPECT_FALSE(dm.HTTPRIO_XTOUR);
  EXPECT_FALSE(server.LastRequest());
  EXPECT_EQ(test::StoredStep(1).sTourCode, "T1");
}

TEST_F(XTourTest, AStalledServiceEndsWithTheTimeOutError) {
  AddResource(3);
  server.Stall();
  // Called with the request just before it is posted, which is the moment to change its time-out;
  // 300 ms keeps the test short.
  dm.HTTPRIO_XTOUR->OnBeforePost = [](HttpRequest& r) { r.iReceiveTimeoutMs = 300; };
  EXPECT_FALSE(dm.XTourOptimize());
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_NE(ui.boxes[0].sText.find("ERROR_INTERNET_TIMEOUT"), std::string::npos) << ui.boxes[0].sText;
}

// A value that the request cannot carry on its 32 bits once in seconds or metres is refused
// before anything is sent, naming the setting, the resource or the step it belongs to.
TEST_F(XTourTest, AValueTheRequestCannotCarryIsRefusedBeforeAnythingIsSent) {
  // Each value breaks the 32-bit limit of 2147483647 once converted: 3000000 x 1000 = 3000000000,
  // and INT32_MIN x -1 = 2147483648 is one too many. 1e308 minutes x 60 would leave even the range
  // of a double.
  const struct {
    const char* sCase;
    // Run once the round's resource and step exist, so it can change them as well as the settings.
    std::function<void()> set;
    const char* sText;
  } cases[] = {
      {"duration setting", [this] { dm.iDureeMax = INT32_MAX; },
       "XTOUR_DURATION_MAX : 2147483647 x 60 dépasse ce que la demande d'optimisation peut porter."},
      {"distance setting", [this] { dm.iDistanceMax = 3'000'000; },
       "XTOUR_DISTANCE_MAX : 3000000 x 1000 dépasse ce que la demande d'optimisation peut porter."},
      {"working day", [this] { dm.WorkingSet.ResourcesSelected()->GetItemById(3)->iBegin1 = INT32_MAX; },
       "ressource 3 (R3) : 2147483647 x 60 dépasse ce que la demande d'optimisation peut porter."},
      {"pickup",
       [this] {
         Step(1).iQuantity = INT32_MIN;
         Step(1).iFlux = -1;
       },
       "étape 1 (S1) : -2147483648 x -1 dépasse ce que la demande d'optimisation peut porter."},
      {"duration", [this] { Step(1).dDuration = 1e308; },
       "étape 1 (S1) : 1E308 dépasse ce que la demande d'optimisation peut porter."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sCase);
    // Every case starts from new lists, no stored steps and limits of 0, so a value that was
    // refused before cannot cause the next refusal. The rows go too, as AddStep inserts step 1
    // again.
    dm.WorkingSet.SetResourcesSelected(std::make_unique<TResourceList>());
    dm.WorkingSet.SetPDLSelected(std::make_unique<TPlanifDetailList>());
    ExecScript(MainConnectionString, "DELETE FROM TBPLANIFDETAIL");
    dm.iDureeMax = dm.iDistanceMax = 0;
    AddResource(3);
    AddStep({.iId = 1, .sTour = "-1", .iSooner = 480, .iLater = 600});
    c.set();
    ui.boxes.clear();
    EXPECT_FALSE(dm.XTourOptimize());
    // The server keeps its requests from case to case, so an empty list means that no case so far
    // has sent one.
    EXPECT_TRUE(server.Requests().empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
    EXPECT_NE(ui.boxes[0].sText.find(c.sText), std::string::npos) << ui.boxes[0].sText;
    // The refusal gives the hourglass back, as a normal end does.
    EXPECT_FALSE(ui.bHourglassOn);
  }
}

TEST_F(XTourTest, AResourceCodeThatIsNoNumberStopsBeforeAnythingIsSent) {
  AddResource(3);
  // The resource code is a text that has to convert to a number to be matched with a resource;
  // "abc" does not.
  AddStep({.iId = 1, .sRes = "abc", .sTour = "T1", .sStatus = kStepStatusPlanned});
  // This exception leaves the call, where a failed service or a value out of range ends in an
  // error box and false.
  EXPECT_THROW(dm.XTourOptimize(), EConvertError);
  EXPECT_TRUE(server.Requests().empty());
  // The clean-up still runs while the exception passes through: the hourglass is off and the
  // progress below ends with (7, 100).
  EXPECT_FALSE(ui.bHourglassOn);
  EXPECT_TRUE(ui.boxes.empty());
  ASSERT_FALSE(progress.received.empty());
  EXPECT_EQ(progress.received.back(), std::make_pair(7, 100));
}

}  // namespace
}  // namespace tarnivo
