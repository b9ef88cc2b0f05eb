// TPlanifSimu::TourPlanWithTabu and the two passes it runs on the loaded tour.
#include "planning/u_planif_basis_tourplan.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "Commun/config_keys.h"
#include "Commun/log_type.h"
#include "Commun/u_wszyl_general_services.h"
#include "planning/U_GRAPHES.h"
#include "planning/u_planif_basis_disttime.h"
#include "planning/u_planif_basis_log.h"
#include "planning/u_planif_basis_progress.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_step.h"
#include "planning/u_planif_basis_steplist.h"
#include "planning/u_twtabu.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

constexpr const char* kNoResource = "Aucune ressource trouvée";
constexpr const char* kTooManySteps = "Ordonnancement impossible : la tournée compte plus de 999 étapes";
constexpr const char* kLoadFailed = "Echec du chargement des étapes de la tournée";
constexpr const char* kOrderWriteFailed = "Echec de l'enregistrement de l'ordre des étapes";
constexpr int kTabuListLength = 1550;

void Check(bool bDone, const char* sError) {
  if (!bDone) throw Exception(sError);
}

double MinutesOfDay(TDateTime dt) { return (dt - DateOf(dt)) * 1440; }

TXNode GraphNode(const std::string& sName, int iNode, double dLat, double dLon) {
  TXNode n;
  n.Noeud = sName;
  n.Groupe = IntToStr(iNode);  // no two nodes share a group
  n.X = static_cast<int>(Trunc(dLon * 100000));
  n.Y = static_cast<int>(Trunc(dLat * 100000));
  return n;
}

// The tour on the working run that the days of the ordering select, from dtFirst to the end of
// dtLast, whole (KeepToursOf): the range selects the tour, it never cuts it (a step valid only
// from a later day, or one that a timing carried into the next day, is still one of its steps).
// Loaded once per ordering: the orders it writes must not make another set of steps the tour.
bool LoadWholeTour(TPlanifDetailList& steps, const std::string& sResCode, const std::string& sTourCode,
                   TDateTime dtFirst, TDateTime dtLast, const TPlanifDb& db) {
  steps.ClearList();
  try {
    TDbQuery q(db.sConnection,
               "SELECT * FROM TBPLANIFDETAIL WHERE (PLNDTICKETID=:tid) AND (PLNDTOURCODE=:sCode) AND "
               "(PLNDRESOURCECODE=:sRes) ORDER BY PLNDSTEPORDER, PLNDID");
    q.SetParam("tid", kWorkingTicketId).SetParam("sCode", sTourCode).SetParam("sRes", sResCode);
    for (q.Open(); !q.Eof(); q.Next()) {
      auto step = std::make_unique<TPlanifDetail>();
      step->LoadFromDB(q);
      steps.Add(std::move(step));
    }
    steps.KeepToursOf(DateOf(dtFirst), DateOf(dtLast) + 1);
    return true;
  } catch (const std::exception& e) {
    WriteLogToDB(db.sConnection, tlError, 0, 1, std::string("TourPlanWithTabu/ERROR: ") + e.what());
    return false;
  }
}

// The tour's steps that the ordering cannot place (not geocoded) follow the iOrdered steps it
// numbered, in their order, so that no two steps of the tour share an order; their times stay.
// All of them or none: a write failing half way would leave two steps at one order.
bool OrderUngeocodedAfter(const TPlanifDetailList& tour, int iOrdered, const TPlanifDb& db) {
  TDbTransaction transaction(db.sConnection);
  for (const auto& step : tour) {
    if (step->iGeocoded >= 1) continue;
    step->iStepOrder = ++iOrdered;
    if (!step->UpdateOnlyResAndTourToDB(db)) return false;
  }
  transaction.Commit();
  return true;
}

}  // namespace

void PlanUnlessSent(TPlanifDetail& step) {
  if (!step.IsSentToIE()) step.sLastStatus = kStepStatusPlanned;
}

TDateTime FitIntoWorkingDay(const TResourceDetail& res, TDateTime start) {
  // Below a millisecond two instants are the same: sums of day fractions must not carry an
  // arrival at the very end of the working day over to the next day.
  constexpr double kSameInstant = 0.5 / kMSecsPerDay;
  const TDateTime day = DateOf(start);
  const double dayEnd = res.GetDayEnd(DayOfTheWeek(day)) / kMinsPerDay;
  if (start - (day + dayEnd) > kSameInstant) {
    const TDateTime next = day + 1;
    start = next + res.GetDayBegin(DayOfTheWeek(next)) / kMinsPerDay + (TimeOf(start) - dayEnd);
  }
  const int dayBegin = res.GetDayBegin(DayOfTheWeek(start));
  if (TimeOf(start) * kMinsPerDay < dayBegin) start = DateOf(start) + dayBegin / kMinsPerDay;
  return start;
}

TDateTime IntoValidity(TDateTime day, const TPlanifDetail& s) {
  if (s.dtTo != 0 && day > s.dtTo) day = s.dtTo;
  if (s.dtFrom != 0 && day < s.dtFrom) day = s.dtFrom;
  return day;
}

TDateTime NotBeforeValidity(const TResourceDetail* res, const TPlanifDetail& s, TDateTime start) {
  if (s.dtFrom == 0 || DateOf(start) >= DateOf(s.dtFrom)) return start;
  if (!res) return s.dtFrom;
  const TDateTime day = DateOf(s.dtFrom);
  return std::max(s.dtFrom, day + res->GetDayBegin(DayOfTheWeek(day)) / kMinsPerDay);
}

void SetTimingFigures(TPlanifDetail& s, TDateTime dtArrival) {
  const auto minutes = [](double dDays) { return static_cast<int>(Round(dDays * kMinsPerDay)); };
  s.iWaitingPeriod = std::max(0, minutes(s.dtStart - dtArrival));
  const int iMinute = minutes(TimeOf(s.dtStart));
  const bool bWindowed = s.iBeginSooner > 0 || s.iBeginLater > 0;
  s.iDelay = bWindowed ? std::max(0, iMinute - s.iBeginLater) : 0;
  s.iEarliness = bWindowed ? std::max(0, s.iBeginSooner - iMinute) : 0;
  s.iBreakOnRoad = 0;
  s.iBreakAtTourPoint = 0;
}

void OrderTourSteps(TPlanifDetailList& steps, const TResourceDetail& res, bool bUseMatrix, int iOrvaneRoute,
                    int iNItMax, int iNItWI) {
  const int n = steps.Count();
  if (n > kTourPlanMaxSteps) throw Exception(kTooManySteps);
  const int nodes = n + 2;
  Tabnoeuds t(static_cast<std::size_t>(nodes) + 1);
  t[1] = GraphNode("DEPOT", 1, res.dLati, res.dLongi);
  for (int i = 0; i < n; ++i) {
    const TPlanifDetail& step = *steps.GetItem(i);
    t[i + 2] = GraphNode(IntToStr(step.iId), i + 2, step.dLati, step.dLongi);
  }
  t[nodes] = GraphNode("DEPOT", nodes, res.dDestLati, res.dDestLongi);

  T_GRAPHE_MATRICIEL graph;
  graph.A.SetLength(n + 3, n + 3);
  graph.InitialiserGraphe(t, nodes, bUseMatrix, iOrvaneRoute);
  TNodeInfo cycle{};
  TCost cost = 0;
  int iMoves = 0;
  graph.TabuInitial(kTabuListLength, iNItMax, iNItWI, cycle, cost, iMoves, t);
  // Node k stands for the step loaded at position k - 2.
  for (int p = 2; p <= n + 1; ++p) steps.GetItem(cycle[p] - 2)->iStepOrder = p - 1;
}

void RescheduleTour(TPlanifDetailList& steps, const TResourceDetail& res, TDateTime dtStart,
                    const std::string& sProfile, bool bAllowToll, const TStepSaver& save) {
  const int n = steps.Count();
  if (n == 0) return;
  TDistTimeBatch batch;
  double km = 0, days = 0;
  auto leg = [&](double lat1, double lon1, double lat2, double lon2) {
    GetDistTime(sProfile, bAllowToll, km, lat1, lon1, lat2, lon2, 1, days, false, true);
  };
  auto store = [&](TPlanifDetail& step) {
    if (!save(step)) throw Exception("Echec de l'enregistrement de l'étape " + IntToStr(step.iId));
  };
  auto waitForWindow = [](TPlanifDetail& step) {
    if (step.iBeginSooner > MinutesOfDay(step.dtStart))
      step.dtStart = DateOf(step.dtStart) + step.iBeginSooner / 1440.0;
  };

  TPlanifDetail* prev = steps.GetItem(0);
  const TDateTime dtFirstDay = DateOf(IntoValidity(dtStart, *prev));
  const int iStart = std::max(res.GetDayBegin(DayOfTheWeek(dtFirstDay)), prev->iBeginSooner);
  prev->dtStart = dtFirstDay + iStart / 1440.0;
  leg(res.dLati, res.dLongi, prev->dLati, prev->dLongi);
  prev->dKMBefore = km;
  prev->dTimeBefore = days;
  prev->dKMAfter = -1;
  prev->dTimeAfter = -1;
  prev->dtStart += days;
  waitForWindow(*prev);
  // The vehicle leaves as late as its first step asks: it waits nowhere.
  SetTimingFigures(*prev, prev->dtStart);
  PlanUnlessSent(*prev);
  store(*prev);

  for (int i = 1; i < n; ++i) {
    NotifyOptimProgress(kOptimPhaseResults, static_cast<int>(Round(i * 100.0 / n)));
    TPlanifDetail* cur = steps.GetItem(i);
    leg(prev->dLati, prev->dLongi, cur->dLati, cur->dLongi);
    cur->dtStart = prev->dtStart + prev->dDuration / 1440 + days;
    const TDateTime dtArrival = cur->dtStart;
    cur->dtStart = FitIntoWorkingDay(res, cur->dtStart);
    cur->dtStart = NotBeforeValidity(&res, *cur, cur->dtStart);
    waitForWindow(*cur);
    SetTimingFigures(*cur, dtArrival);
    prev->dKMAfter = km;
    prev->dTimeAfter = days;
    cur->dKMBefore = km;
    cur->dTimeBefore = days;
    cur->dKMAfter = -1;
    cur->dTimeAfter = -1;
    PlanUnlessSent(*cur);
    store(*prev);
    store(*cur);
    prev = cur;
  }

  leg(prev->dLati, prev->dLongi, res.dDestLati, res.dDestLongi);
  prev->dKMAfter = km;
  prev->dTimeAfter = days;
  store(*prev);
}

bool TPlanifSimu::TourPlanWithTabu(const TResourceDetail* res, const std::string& sProfile, bool bAllowToll,
                                   const std::string& sResCode, const std::string& sTourCode, TDateTime dtStart,
                                   int iAmplitude, TAlgoOptimisation algo, const TPlanifDb& db) {
  iQualityMin = 1;
  THourglass hourglass;
  if (!res) {
    sError = kNoResource;
    iState = pssError;
    (void)UpdateToDB(db);  // the failure is answered; a failure is logged by the run
    return false;
  }
  std::string sItemsError;
  try {
    iInProgress = 0;
    iNbSecto1 = 0;
    iNbSecto2 = 0;
    iState = pssOptimizing;
    Check(UpdateToDB(db), kRunNotStored);
    NotifyOptimProgress(kOptimPhase1Matrix, 0);

    TPlanifDetailList tour;
    Check(LoadWholeTour(tour, sResCode, sTourCode, dtStart, dtStart + iAmplitude, db), kLoadFailed);
    // The geocoded steps are ordered; the others follow them.
    FCurPlanifDetailList = std::make_unique<TPlanifDetailList>();
    for (const auto& step : tour)
      if (step->iGeocoded >= 1) FCurPlanifDetailList->Add(std::make_unique<TPlanifDetail>(*step));
    for (const auto& step : *FCurPlanifDetailList) step->dtStart = dtStart;
    if (FCurPlanifDetailList->Count() > kTourPlanMaxSteps) throw Exception(kTooManySteps);
    if (FCurPlanifDetailList->Count() > 2) {
      if (algo == aoTabu) {
        OrderTourSteps(*FCurPlanifDetailList, *res, GetZYLConfigValueAsInteger(kUseMatrixForTabuSetting) == 1,
                       GetZYLConfigValueAsInteger(kRouteForTabuSetting), iTabuNtItMax, iTabuNbItNaze);
      } else {
        // The time-window search starts from the straight-line order, read with no setting.
        OrderTourSteps(*FCurPlanifDetailList, *res, false, 0, iTabuNtItMax, iTabuNbItNaze);
        try {
          TWTabuOrderTourSteps(*FCurPlanifDetailList, *res, dtStart, iAmplitude);
        } catch (const std::exception& e) {
          // The straight-line order is stored and the tour rescheduled all the same, but the run
          // reports the failure.
          sItemsError = e.what();
        }
      }
    } else {
      // Too few to order: numbered as they come, so that the tour's orders run 1..N.
      int iOrder = 0;
      for (const auto& step : *FCurPlanifDetailList) step->iStepOrder = ++iOrder;
    }
    Check(FCurPlanifDetailList->UpdateOnlyResAndTourToDB2(db), kOrderWriteFailed);
    Check(OrderUngeocodedAfter(tour, FCurPlanifDetailList->Count(), db), kOrderWriteFailed);
    NotifyOptimProgress(kOptimPhase2Optimise, 100);
    NotifyOptimProgress(kOptimPhaseResults, 0);

    // Timed in the new order.
    FCurPlanifDetailList->OrderByTourOrder();
    RescheduleTour(*FCurPlanifDetailList, *res, dtStart, sProfile, bAllowToll,
                   [&db](TPlanifDetail& step) { return step.UpdateToDB(db); });
    NotifyOptimProgress(kOptimPhaseResults, 100);
    FCurPlanifDetailList.reset();

    iInProgress = 100;
    iState = sItemsError.empty() ? pssDataOptimized : pssError;
    if (!sItemsError.empty()) sError = sItemsError;
    Check(UpdateToDB(db), kRunNotStored);
    return sItemsError.empty();
  } catch (const std::exception& e) {
    FCurPlanifDetailList.reset();
    sError = e.what();
    iState = pssError;
    (void)UpdateToDB(db);  // the failure is answered; a failure is logged by the run
    return false;
  }
}

}  // namespace tarnivo
