// Remote optimisation of the working set's tours: the request built from the resources, steps and
// settings, the call to the tour-optimisation service through the module's proxy, and the answer
// written back into the steps, in memory and in TBPLANIFDETAIL.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Commun/position.h"
#include "Commun/u_gestion_chaine.h"
#include "Commun/u_zyl_conv.h"
#include "data/d_data.h"
#include "data/xtour_request.h"
#include "planning/steps_store.h"
#include "planning/u_planif_basis_progress.h"
#include "planning/u_planif_basis_tourplan.h"
#include "platform/soap/errors.h"
#include "platform/soap/transport.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "services/WS_OrvaneXTour.h"

namespace tarnivo {

namespace {

// A value of the working set or the settings that the request cannot carry on its 32 bits; the
// request is not sent.
class EXTourValueRefused : public Exception {
public:
  using Exception::Exception;
};

// "%s : %v dépasse ce que la demande d'optimisation peut porter." (label
// "STR_XTOUR_VALUE_REFUSED"), what the value is and the value as the working set holds it.
[[noreturn]] void RefuseValue(const TdmData& dm, const std::string& sWhat, const std::string& sValue) {
  const std::string sLabel =
      dm.GetLangLabel("STR_XTOUR_VALUE_REFUSED", "%s : %v dépasse ce que la demande d'optimisation peut porter.");
  throw EXTourValueRefused(FillPlaceholders(sLabel, {{'s', sWhat}, {'v', sValue}}));
}

// v times iFactor (seconds of minutes, metres of km...), counted on 64 bits and refused when it
// does not fit.
std::int32_t Carried(const TdmData& dm, std::int64_t v, std::int64_t iFactor, const std::string& sWhat) {
  const std::int64_t r = v * iFactor;  // both fit 32 bits: no wrap
  if (r < INT32_MIN || r > INT32_MAX)
    RefuseValue(dm, sWhat, iFactor == 1 ? IntToStr(v) : IntToStr(v) + " x " + IntToStr(iFactor));
  return static_cast<std::int32_t>(r);
}

// A duration in minutes as whole seconds.
std::int32_t CarriedSeconds(const TdmData& dm, double dMinutes, const std::string& sWhat) {
  const double dSeconds = dMinutes * 60;
  if (!(dSeconds >= INT32_MIN && dSeconds <= INT32_MAX)) RefuseValue(dm, sWhat, FloatToStr(dMinutes, '.'));
  return static_cast<std::int32_t>(Round(dSeconds));
}

std::int32_t Unix(TDateTime dt) { return static_cast<std::int32_t>(DateTimeToUnixTime(dt)); }
// Minutes of day m on day D; minutes that take the instant past what the request carries are
// refused.
std::int32_t UnixAt(const TdmData& dm, int iDay, int iMinutes, const std::string& sWhat) {
  const std::int64_t t = DateTimeToUnixTime(iDay + iMinutes / 1440.0);
  if (t < INT32_MIN || t > INT32_MAX) RefuseValue(dm, sWhat, IntToStr(iMinutes) + " min");
  return static_cast<std::int32_t>(t);
}

int Percent(int i, int n) { return n > 0 ? static_cast<int>(Round(i * 100.0 / n)) : 0; }

// Ids of a list to its items; the first item of an id answers, as the lists' own searches do.
template <class List>
auto IndexById(const List* list) {
  using Item = std::remove_pointer_t<decltype(list->GetItem(0))>;
  std::unordered_map<int, Item*> index;
  if (!list) return index;
  index.reserve(static_cast<std::size_t>(list->Count()));
  for (int i = 0; i < list->Count(); ++i) index.emplace(list->GetItem(i)->iId, list->GetItem(i));
  return index;
}

template <class Index>
auto Find(const Index& index, int id) -> typename Index::mapped_type {
  const auto it = index.find(id);
  return it == index.end() ? nullptr : it->second;
}

// The progress of the result phase ends at 100 however the operation ends.
struct TResultPhaseEnd {
  ~TResultPhaseEnd() { NotifyOptimProgress(kOptimPhaseResults, 100); }
};

// The one tour of XTourOptimizeOneTour, or none for XTourOptimize.
struct TOneTour {
  const TResourceDetail* pRes = nullptr;
  std::string sTourCode;
  explicit operator bool() const { return pRes != nullptr; }
};

class TXTourRequestBuilder {
public:
  TXTourRequestBuilder(const TdmData& dm, const TOneTour& one)
      : dm_(dm), one_(one), resources_(IndexById(dm.WorkingSet.ResourcesSelected())), iDays_(dm.iDateTo - dm.iDateFrom),
        iW0_(DayOfTheWeek(dm.iDateFrom)) {}

  // Null when the user cancelled it part way.
  std::unique_ptr<XT_PlanningOptimize_Request> Build() {
    auto r = std::make_unique<XT_PlanningOptimize_Request>();
    Header(*r);
    r->vehicules.MarkSpecified();
    r->orders.MarkSpecified();
    const TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
    if (!one_) IndexFixedOrders();
    if (one_) {
      NotifyOptimProgress(kOptimPhasePrepare, 0);
      if (HasDepot(*one_.pRes)) AddVehicle(*r, *one_.pRes);
    } else if (resources) {
      for (int i = 0; i < resources->Count(); ++i) {
        NotifyOptimProgress(kOptimPhasePrepare, Percent(i, resources->Count()));
        const TResourceDetail& res = *resources->GetItem(i);
        if (res.iActive > 0 && HasDepot(res)) AddVehicle(*r, res);
      }
    }
    if (const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected()) {
      for (int i = 0; i < steps->Count(); ++i) {
        NotifyOptimProgress(kOptimPhaseClusters, Percent(i, steps->Count()));
        // The progress window's "Annuler" given while the request is built: nothing is sent.
        if (OptimCancelled()) return nullptr;
        const TPlanifDetail& step = *steps->GetItem(i);
        if (IsOrder(step))
          AddOrder(*r, step);
        else if (IsCandidate(step))
          LeaveOut(StepText(step));
      }
    }
    return r;
  }

  // What was not sent for want of a position, one line each, for the command's report.
  const std::vector<std::string>& LeftOut() const { return aLeftOut_; }

private:
  void Header(XT_PlanningOptimize_Request& r) const {
    r.sAccount = dm_.sAccount;
    r.sUserName = dm_.sLogin;
    r.sPassword = dm_.sPwd;
    r.iDateOptimization = dm_.iDateFrom;
    r.bAddUnscheduledOrders = true;
    r.bPlanAllOrders = true;
    r.bDebug = false;
    r.bUsePriority = true;
    r.iChainPeriodRank = 0;
    r.bTourReductionStep = dm_.bReducTour;
    r.bImprovmentStep = dm_.bOptimStep;
    r.iAvailableMachineTimeSec = Carried(dm_, dm_.iNbMinuteTimeMachineMax, 60, "XTOUR_TIME_MACHINE");
    r.iMaxTourCount = dm_.iNbMaxTour;
    r.iMaxTransportPointCountPerTour = dm_.iNbMaxStepPerTour;
    r.iMaxPeriod = Carried(dm_, dm_.iDureeMax, 60, "XTOUR_DURATION_MAX");
    r.iMaxDrivingPeriod = Carried(dm_, dm_.iDureeMaxConduite, 60, "XTOUR_DURATION_MAX_DRIVING");
    r.iMaxDistance = Carried(dm_, dm_.iDistanceMax, 1000, "XTOUR_DISTANCE_MAX");
    r.iMaxDistanceBetweenTransportPoints = Carried(dm_, dm_.iDistanceMaxConsecutif, 1000, "XTOUR_DISTANCE_MAX_NEAR");
    r.iMaxDistanceFromFirstToLastTransportPoint =
        Carried(dm_, dm_.iDistanceMaxFirstLast, 1000, "XTOUR_DISTANCE_MAX_FIRST_LAST");
    r.bBalancingTour = dm_.bBalance;
    r.iBalancingGoal = dm_.iBalanceType;
    r.iBalancingImportance = dm_.iBalanceImportance;
    r.iVehicleCountRank = dm_.iPriorityNbVehicle;
    r.iTourCountRank = dm_.iPriorityNbTour;
    r.iTourPeriodRank = dm_.iPriorityDurationTour;
    r.iTourDrivingPeriodRank = dm_.iPriorityDurationDriving;
    r.iTourDistanceRank = dm_.iPriorityDistance;
    r.iUnplannedOrdersRank = dm_.iPriorityUnplanned;
  }

  // The steps of every resource code in list order, gathered in one pass: a scan of the steps
  // for each vehicle grew with the square of the day.
  void IndexFixedOrders() {
    if (const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected())
      for (const auto& step : *steps) fixedOrders_[step->sResCode].push_back(step->iId);
  }

  void AddVehicle(XT_PlanningOptimize_Request& r, const TResourceDetail& res) const {
    XT_Depot& v = r.vehicules.AddNew();
    v.id = res.iId;
    v.sName = "DEP_" + res.sLabel;
    // No position is sent as one: a vehicle without a destination comes back to its origin, one
    // without an origin leaves from its destination.
    const bool bOrigin = HasPosition(res.dLati, res.dLongi);
    v.dLatitudeFrom = bOrigin ? res.dLati : res.dDestLati;
    v.dLongitudeFrom = bOrigin ? res.dLongi : res.dDestLongi;
    const bool bOwnEnd = res.iIsSameDepDest == 0 && iDays_ == 1 && HasPosition(res.dDestLati, res.dDestLongi);
    v.dLatitudeTo = bOwnEnd ? res.dDestLati : v.dLatitudeFrom;
    v.dLongitudeTo = bOwnEnd ? res.dDestLongi : v.dLongitudeFrom;
    const std::string sHours = ResourceText(res);
    v.iFrom = Carried(dm_, res.GetDayBegin(iW0_), 60, sHours);
    v.iTo = Carried(dm_, res.GetDayEnd(iW0_), 60, sHours);
    v.iDayBreakLength = Carried(dm_, res.GetBreakLength(iW0_), 60, sHours);
    v.iDayBreakBegin = Carried(dm_, res.GetBreakBegin(iW0_), 60, sHours);
    v.iDayBreakEnd = Carried(dm_, res.GetBreakEnd(iW0_), 60, sHours);
    if (iDays_ > 1)
      v.iToursMustFitIntoSingleOperatingInterval = res.iReturnToDepot;
    else
      v.iToursMustFitIntoSingleOperatingInterval = !one_ && res.iIsSameDepDest != 0 ? 1 : 0;
    v.categories.Set({res.iCapacity});
    v.iDimaId = dm_.GetProfilDimaId(res.sProfilName);
    v.iUseDriverRegulations = res.iUserDriverRegulation;
    v.drivingPeriodFactor = res.iDrivingPeriodFactor / 100.0;
    v.servicePeriodFactor = 1.0;
    v.openingIntervals.MarkSpecified();
    v.fixedOrders.MarkSpecified();
    if (const auto it = fixedOrders_.find(std::to_string(res.iId)); it != fixedOrders_.end())
      for (std::int32_t id : it->second) v.fixedOrders.Add(id);
    for (auto* list : {&v.openingIntervalsFrom, &v.openingIntervalsTo, &v.operatingIntervals}) list->MarkSpecified();
    v.breakIntervals.MarkSpecified();
    for (int iDay = dm_.iDateFrom; iDay < dm_.iDateTo; ++iDay) {
      const int iWd = DayOfTheWeek(iDay);
      const int b = res.GetDayBegin(iWd), e = res.GetDayEnd(iWd);
      const bool bWorkingDay = one_ || b != 0 || e != 0;
      if (!bWorkingDay) continue;
      for (auto* list : {&v.openingIntervalsFrom, &v.openingIntervalsTo, &v.operatingIntervals}) {
        XT_OpeningInterval& o = list->AddNew();
        o.iFrom = UnixAt(dm_, iDay, b, sHours);
        o.iTo = UnixAt(dm_, iDay, e, sHours);
        o.iDuration = Carried(dm_, std::int64_t{o.iTo} - o.iFrom, 1, sHours);
      }
      const int bb = res.GetBreakBegin(iWd), be = res.GetBreakEnd(iWd), bl = res.GetBreakLength(iWd);
      if (bb != be && bl != 0) {
        XT_BreakInterval& br = v.breakIntervals.AddNew();
        br.iFrom = UnixAt(dm_, iDay, bb, sHours);
        br.iTo = UnixAt(dm_, iDay, be, sHours);
        br.iDuration = Carried(dm_, bl, 60, sHours);
      }
    }
  }

public:
  // Whether the request sends the step: one it takes, with a position to go to.
  bool IsOrder(const TPlanifDetail& step) const { return IsCandidate(step) && HasPosition(step.dLati, step.dLongi); }

private:
  // A vehicle with neither an origin nor a destination has nowhere to start: left out, said.
  bool HasDepot(const TResourceDetail& res) {
    if (HasPosition(res.dLati, res.dLongi) || HasPosition(res.dDestLati, res.dDestLongi)) return true;
    LeaveOut(ResourceText(res));
    return false;
  }
  void LeaveOut(const std::string& sWhat) {
    const std::string sLabel =
        dm_.GetLangLabel("STR_XTOUR_NO_POSITION", "%s : sans position, non envoyée à l'optimisation.");
    aLeftOut_.push_back(FillPlaceholders(sLabel, {{'s', sWhat}}));
  }

  // Whether the request takes the step, its position aside.
  bool IsCandidate(const TPlanifDetail& step) const {
    // The one tour is whole: a step sent to its terminal ("Envoyé", "Reçu"...) is still one of its
    // steps; only one left "Créé" is not planned yet.
    if (one_)
      return step.sLastStatus != kStepStatusCreated && step.sResCode == std::to_string(one_.pRes->iId) &&
             step.sTourCode == one_.sTourCode;
    if (step.iActive < 1) return false;
    const std::string& sRes = step.sResCode;
    if (sRes.empty() || sRes == kUnplannedCode) return true;
    const TResourceDetail* res = ResourceOf(step);
    return res && res->iActive >= 1;
  }

private:
  // The resource a step's code names; none for an unplanned code. A code that is no number raises.
  const TResourceDetail* ResourceOf(const TPlanifDetail& step) const {
    const std::string& sRes = step.sResCode;
    if (sRes.empty() || sRes == kUnplannedCode) return nullptr;
    return Find(resources_, StrToInt(sRes));
  }

  void AddOrder(XT_PlanningOptimize_Request& r, const TPlanifDetail& step) const {
    XT_Order& o = r.orders.AddNew();
    o.idPln = o.idOpe = step.iId;
    o.sName = "DEP_" + step.sLabel;
    const TResourceDetail* unit = one_ || step.sLastStatus == kStepStatusCreated ? nullptr : ResourceOf(step);
    o.idUnit = unit ? unit->iId : -1;
    o.bIsUnitFixed = unit != nullptr;
    o.iStatusId = unit ? 3 : 2;
    o.iPriority = step.iPriority;
    o.iType = 1;
    o.idOpeRef = 0;
    o.idBefore = 0;
    o.dLatitude = step.dLati;
    o.dLongitude = step.dLongi;
    const std::string sStep = StepText(step);
    o.iDuration = CarriedSeconds(dm_, step.dDuration, sStep);
    // Placed on the first day of the range; the day windows below bound the step.
    o.iFrom = UnixAt(dm_, dm_.iDateFrom, step.iBeginSooner, sStep);
    o.iTo = UnixAt(dm_, dm_.iDateFrom, step.iBeginLater, sStep);
    o.quantities.Set({Carried(dm_, step.iQuantity, step.iFlux, sStep)});
    o.openingIntervals.MarkSpecified();
    // A 0/0 window means the step has none: the whole day, as without the hour constraint.
    const bool bWindow = dm_.bUseHourConstraint && (step.iBeginSooner != 0 || step.iBeginLater != 0);
    for (int iDay = dm_.iDateFrom; iDay < dm_.iDateTo; ++iDay) {
      XT_OpeningInterval& w = o.openingIntervals.AddNew();
      w.iFrom = bWindow ? UnixAt(dm_, iDay, step.iBeginSooner, sStep) : Unix(iDay);
      const std::int64_t iNextStart = bWindow ? UnixAt(dm_, iDay, step.iBeginLater, sStep) : Unix(iDay + 1);
      w.iTo = Carried(dm_, iNextStart - 1, 1, sStep);
      w.iDuration = Carried(dm_, std::int64_t{w.iTo} - w.iFrom, 1, sStep);
    }
  }

  // What a refused value belongs to: "ressource <id> (<label>)", "étape <id> (<label>)".
  static std::string ResourceText(const TResourceDetail& res) {
    return "ressource " + IntToStr(res.iId) + " (" + res.sLabel + ")";
  }
  static std::string StepText(const TPlanifDetail& step) {
    return "étape " + IntToStr(step.iId) + " (" + step.sLabel + ")";
  }

  const TdmData& dm_;
  const TOneTour& one_;
  std::unordered_map<int, TResourceDetail*> resources_;
  std::unordered_map<std::string, std::vector<std::int32_t>> fixedOrders_;  // XTourOptimize's only
  int iDays_;
  int iW0_;
  std::vector<std::string> aLeftOut_;
};

// Refuses an answer that names a step twice, planned or left out (300,000 entries for one step
// rewrote its row as often), or a step of the working set that the request did not send (a step
// of another tour, or an inactive one). An id that is no step (the way back to the depot) is
// passed over, as the writer passes it over.
void CheckXTourAnswer(const TdmData& dm, const TOneTour& one, const XT_PlanningOptimize_Response& answer) {
  const TPlanifDetailList* steps = dm.WorkingSet.PDLSelected();
  if (!steps) return;
  const TXTourRequestBuilder request(dm, one);
  // Per step of the working set: whether it was sent, and whether the answer named it already.
  struct TNamed {
    bool bSent = false, bNamed = false;
  };
  std::unordered_map<int, TNamed> named;
  named.reserve(static_cast<std::size_t>(steps->Count()));
  for (int i = 0; i < steps->Count(); ++i) {
    const TPlanifDetail& step = *steps->GetItem(i);
    named.emplace(step.iId, TNamed{request.IsOrder(step), false});
  }
  const auto refuse = [&dm](const char* sLabel, const char* sDefault, std::int32_t id) {
    throw EXTourAnswerRefused(FillPlaceholders(dm.GetLangLabel(sLabel, sDefault), {{'d', IntToStr(id)}}));
  };
  const auto name = [&](std::int32_t id) {
    const auto it = named.find(id);
    if (it == named.end()) return;
    if (!it->second.bSent)
      refuse("STR_XTOUR_ANSWER_NOT_SENT",
             "La réponse de l'optimisation nomme l'étape %d, qui ne lui a pas été "
             "envoyée : rien n'est enregistré.",
             id);
    if (it->second.bNamed)
      refuse("STR_XTOUR_ANSWER_TWICE",
             "La réponse de l'optimisation nomme l'étape %d plus d'une fois : rien n'est "
             "enregistré.",
             id);
    it->second.bNamed = true;
  };
  for (std::int32_t id : answer.unscheduledOrdersId.Values()) name(id);
  for (std::size_t i = 0; i < answer.ordersPlanned.Count(); ++i)
    if (const XT_Order_Planned* entry = answer.ordersPlanned[i]) name(entry->idPln);
}

// Writes the answer into the steps of the working set; answers the number of steps planned.
class TXTourAnswerWriter {
public:
  TXTourAnswerWriter(TdmData& dm, const TOneTour& one)
      : dm_(dm), one_(one), steps_(IndexById(dm.WorkingSet.PDLSelected())),
        resources_(IndexById(dm.WorkingSet.ResourcesSelected())) {}

  void Unschedule(const XT_PlanningOptimize_Response& answer) {
    for (std::int32_t id : answer.unscheduledOrdersId.Values()) {
      TPlanifDetail* step = Find(steps_, id);
      if (!step) continue;
      // Its terminal still holds it: it stays on its vehicle and tour with its status, numbered
      // after the ordered steps as the others left in a tour are (OrderTheRestAfter).
      if (step->IsSentToIE()) continue;
      step->sResCode = kUnplannedCode;
      step->sTourCode = kUnplannedCode;
      step->sLastStatus = kStepStatusCreated;
      Write(*step);
    }
  }

  int Plan(const XT_PlanningOptimize_Response& answer) {
    NotifyOptimProgress(kOptimPhaseResults, 0);
    const std::string sDay = FormatDateTime("yymmdd", dm_.iDateFrom);
    int iTour = 1, iLastTourId = -1, iLastOrder = 0, iPlanned = 0;
    std::string sPrevCode;
    TPlanifDetail* prev = nullptr;
    const int n = static_cast<int>(answer.ordersPlanned.Count());
    for (int i = 0; i < n; ++i) {
      // The first half of the phase; the store is the second.
      NotifyOptimProgress(kOptimPhaseResults, Percent(i, n) / 2);
      const XT_Order_Planned* entry = answer.ordersPlanned[static_cast<std::size_t>(i)];
      if (!entry) continue;
      const std::string sUnit = std::to_string(entry->idUnit);
      TPlanifDetail* step = Find(steps_, entry->idPln);
      if (!step) {
        // Not one of the steps (the way back to the depot, for one): its leg ends the tour.
        if (prev && prev->sResCode == sUnit) {
          prev->dTimeAfter = entry->iDrivingPeriod / 86400.0;
          prev->dKMAfter = entry->iDrivingDistance / 1000.0;
          Write(*prev);
          prev = nullptr;
        }
        continue;
      }
      ++iPlanned;
      ordered_.insert(step);
      // What the terminals were sent stays said, as through every timing and ordering.
      PlanUnlessSent(*step);
      step->sResCode = sUnit;
      if (const TResourceDetail* res = Find(resources_, entry->idUnit)) {
        step->dResLati = res->dLati;
        step->dResLongi = res->dLongi;
      }
      step->dtStart = UnixTimeToDateTime(entry->iStartServiceTime);
      step->iDelay = Minutes(entry->iDelay);
      step->iEarliness = Minutes(entry->iEarliness);
      step->iWaitingPeriod = Minutes(entry->iWaitingPeriod);
      step->iBreakOnRoad = Minutes(entry->iBreakPeriodOnRoad);
      step->iBreakAtTourPoint = Minutes(entry->iBreakPeriodAtTourPoint);
      if (entry->idTour != iLastTourId) ++iTour;
      const std::string sCode = sDay + "-" + fmt::format("{:03d}", iTour);
      step->sTourCode = one_ ? one_.sTourCode : sCode;
      // The one tour keeps one numbering whatever tours the service made of it.
      const bool bRestart = one_ ? iPlanned == 1 : sCode != sPrevCode;
      iLastOrder = bRestart ? 1 : iLastOrder + 1;
      step->iStepOrder = iLastOrder;
      step->dTimeBefore = entry->iDrivingPeriod / 86400.0;
      step->dKMBefore = entry->iDrivingDistance / 1000.0;
      // A step's row is written once, when the next entry has given it its leg after.
      if (prev) {
        if (sCode == sPrevCode) {
          prev->dTimeAfter = step->dTimeBefore;
          prev->dKMAfter = step->dKMBefore;
        }
        Write(*prev);
      }
      prev = step;
      sPrevCode = sCode;
      iLastTourId = entry->idTour;
    }
    if (prev) Write(*prev);
    return iPlanned;
  }

  // The planned steps the answer did not order (without a position, or sent and left out) follow in their
  // tour the ones it ordered, in their order, so that each tour's orders run 1..N once each.
  void OrderTheRestAfter() {
    std::map<std::pair<std::string, std::string>, std::vector<TPlanifDetail*>> tours;
    if (const TPlanifDetailList* list = dm_.WorkingSet.PDLSelected())
      for (const auto& s : *list)
        if (!s->IsUnPlanned()) tours[{s->sResCode.str(), s->sTourCode.str()}].push_back(s.get());
    for (auto& [codes, steps] : tours) {
      int iLast = 0;
      std::vector<TPlanifDetail*> rest;
      for (TPlanifDetail* s : steps) {
        if (ordered_.count(s) > 0)
          iLast = std::max(iLast, s->iStepOrder);
        else
          rest.push_back(s);
      }
      std::stable_sort(rest.begin(), rest.end(),
                       [](const TPlanifDetail* a, const TPlanifDetail* b) { return a->iStepOrder < b->iStepOrder; });
      for (TPlanifDetail* s : rest) {
        if (s->iStepOrder == ++iLast) continue;
        s->iStepOrder = iLast;
        Write(*s);
      }
    }
  }

  // The rows of the steps written, in one transaction; false when none of them was stored, also
  // when the progress window's "Annuler" stopped it.
  TWriteResult Store() const {
    const int n = static_cast<int>(written_.size());
    // What the answer set alone: the rows' other columns hold what the steps hold.
    return UpdateStepsToDB(
        written_, dm_.MainDb(),
        [n](std::size_t iRows) {
          NotifyOptimProgress(kOptimPhaseResults, 50 + Percent(static_cast<int>(iRows), n) / 2);
          return !OptimCancelled();
        },
        TStepColumns::scPlans);
  }
  bool Written() const { return !written_.empty(); }

private:
  static int Minutes(std::int32_t iSeconds) { return static_cast<int>(Round(iSeconds / 60.0)); }
  // A step is stored as it is at the end; the order of the writes is kept for that.
  void Write(TPlanifDetail& step) { written_.push_back(&step); }

  TdmData& dm_;
  const TOneTour& one_;
  std::unordered_map<int, TPlanifDetail*> steps_;
  std::unordered_map<int, TResourceDetail*> resources_;
  TArrayOfPlanifDetail written_;
  std::unordered_set<const TPlanifDetail*> ordered_;
};

// What the working set holds after the optimisation, counted as the planification page counts it.
std::string XTourOutcomeText(const TdmData& dm) {
  int iPlanned = 0, iUnplanned = 0;
  if (const TPlanifDetailList* steps = dm.WorkingSet.PDLSelected())
    for (const auto& step : *steps) {
      if (!step->sResCode.empty() && step->sResCode != kUnplannedCode)
        ++iPlanned;
      else
        ++iUnplanned;
    }
  return fmt::format("\nNb tournées : {}\nNb étapes optimisées : {}\nEtapes non planifiées : {}", dm.aGetTours().size(),
                     iPlanned, iUnplanned);
}

// Writes an answer that CheckXTourAnswer let through into the working set and stores the rows
// it changed; the steps planned, none when the rows could not be stored (then *pCause, if given,
// says why in the user's words).
std::optional<int> WriteXTourAnswer(TdmData& dm, const TOneTour& one, const XT_PlanningOptimize_Response& answer,
                                    std::string* pCause = nullptr) {
  TXTourAnswerWriter writer(dm, one);
  writer.Unschedule(answer);
  const int iPlanned = writer.Plan(answer);
  writer.OrderTheRestAfter();
  const TWriteResult stored = writer.Store();
  if (writer.Written()) dm.WorkingSet.Changed(TWorkingSetPart::wspSteps);
  if (!stored) {
    if (pCause) *pCause = stored.Cause();
    return std::nullopt;
  }
  return iPlanned;
}

std::string UnscheduledQuestion(std::size_t n) {
  return n == 1 ? std::string("1 étape n'a pas été intégrée.")
                : ReplaceAll("%d étapes n'ont pas été intégrées.", "%d", std::to_string(n));
}

}  // namespace

std::unique_ptr<XT_PlanningOptimize_Request> BuildXTourRequest(const TdmData& dm, const TResourceDetail* pRes,
                                                               const std::string& sTourCode) {
  const TOneTour one{pRes, sTourCode};
  return TXTourRequestBuilder(dm, one).Build();
}

bool TdmData::IsXTourUsed() const { return false; }

std::optional<int> TdmData::StoreXTourAnswer(const XT_PlanningOptimize_Response& answer, const TResourceDetail* pRes,
                                             const std::string& sTourCode) {
  const TOneTour one{pRes, sTourCode};
  CheckXTourAnswer(*this, one, answer);
  return WriteXTourAnswer(*this, one, answer);
}

void TdmData::SetUpXTourService(const std::string& sAddress) {
  HTTPRIO_XTOUR = std::make_shared<TSoapProxy>(sAddress);
  HTTPRIO_XTOUR->SetReceiveTimeout(kXTourReceiveTimeoutMs);
  HTTPRIO_XTOUR->HttpOptions().iMaxResponseBytes = kXTourMaxAnswerBytes;
  HTTPRIO_XTOUR->OnBeforePost = &TdmData::HTTPRIO_XTOURBeforePost;
}

std::unique_ptr<XT_PlanningOptimize_Response> TdmData::CallXTour(const XT_PlanningOptimize_Request& request) {
  // A proxy made here would have neither the settings' address nor the time-out of a call that
  // may take hours.
  if (!HTTPRIO_XTOUR) throw ESOAPError("tour-optimisation service not set up");
  return GetWS_OrvaneXTourSoap(false, {}, HTTPRIO_XTOUR)->XT_PlanningOptimize(&request);
}

bool TdmData::RunXTour(const TResourceDetail* pRes, const std::string& sTourCode, bool bConfirmIfUnscheduled,
                       const std::function<void()>& showStored) {
  const TOneTour one{pRes, sTourCode};
  const TDateTime dtStart = Now();
  bool bAnswered = false;
  bool bStored = true;
  int iPlanned = 0;
  std::vector<std::string> aLeftOut;
  {
    THourglass hourglass;
    TResultPhaseEnd resultEnd;
    std::unique_ptr<XT_PlanningOptimize_Request> request;
    try {
      TXTourRequestBuilder builder(*this, one);
      request = builder.Build();
      aLeftOut = builder.LeftOut();
      if (!request) {
        DisplayInformationBox(kXTourCancelledText);
        return false;
      }
    } catch (const EXTourValueRefused& e) {
      // Nothing is sent, and the steps stay as they are, as after a failed call.
      if (one)
        Trace(nullptr, tlError, 0, 0, std::string(kXTourErrorText) + ": " + e.what());
      else
        DisplayErrorBox(kXTourErrorText, e.what());
      return false;
    }
    std::unique_ptr<XT_PlanningOptimize_Response> answer;
    // The one tour's command is the watched folder's, which asks nothing: what it left out goes to
    // the log, and to the box when one asks.
    if (one)
      for (const std::string& sLeftOut : aLeftOut) Trace(nullptr, tlWarning, 0, 0, sLeftOut);
    NotifyOptimProgress(kOptimPhase1Optimise, 0);
    try {
      // On a large day the request's coding and the answer's run long in one call: the progress
      // window keeps painting through them.
      const TWorkTicks ticks([] { NotifyOptimProgress(kOptimPhase1Optimise, 0); });
      answer = CallXTour(*request);
      // A refused answer fails as a call does, before the user is asked to keep it.
      if (answer) CheckXTourAnswer(*this, one, *answer);
      bAnswered = true;
    } catch (const std::exception& e) {
      if (one)
        Trace(nullptr, tlError, 0, 0, std::string(kXTourErrorText) + ": " + e.what());
      else if (IsCancelledCall(e))
        DisplayInformationBox(kXTourCancelledText);
      else
        DisplayErrorBox(kXTourErrorText, e.what());
    }
    NotifyOptimProgress(kOptimPhase1Optimise, 100);
    const XT_PlanningOptimize_Response empty;
    const XT_PlanningOptimize_Response& result = answer ? *answer : empty;
    bool bSave = bAnswered;
    if (bAnswered && one && bConfirmIfUnscheduled) {
      // What the answer did not plan and what the request never sent: both are missing from the tour.
      std::string sMissing =
          result.unscheduledOrdersId.Count() > 0 ? UnscheduledQuestion(result.unscheduledOrdersId.Count()) : "";
      for (const std::string& s : aLeftOut) sMissing += (sMissing.empty() ? "" : "\n") + s;
      if (!sMissing.empty()) bSave = AskConfirmation(sMissing, "Voulez-vous enregister la tournée ?");
    }
    if (bSave) {
      // Checked when it came, before the question.
      std::string sCause;
      const std::optional<int> stored = WriteXTourAnswer(*this, one, result, &sCause);
      if (stored) {
        iPlanned = *stored;
      } else {
        // The transaction rolled back: the database holds the steps as they were, and the
        // caller's reload shows them so; a success box would stand over nothing stored.
        bStored = false;
        bSave = false;
        if (OptimCancelled())
          DisplayInformationBox(kXTourCancelledText);
        else if (one)
          Trace(nullptr, tlError, 0, 0,
                std::string(kXTourErrorText) + ": " + kXTourNotStoredText + (sCause.empty() ? "" : " " + sCause));
        else
          DisplayErrorBox(kXTourErrorText, MessageBoxText(kXTourNotStoredText, sCause));
      }
    }
    // Without a stored answer the steps are as they were, and so is their count: a 0 would
    // stand for planned steps until the next refresh.
    if (TPlanifSimu* run = WorkingSet.PSSelected(); run && bSave) {
      run->iNbSecto1 = iPlanned;
      (void)run->UpdateToDB(MainDb());  // the count only: a failure is logged by the run
      WorkingSet.Changed(TWorkingSetPart::wspPlanif);
    }
  }
  if (!bStored) return false;               // its error has been told
  if (one || !bAnswered) return bAnswered;  // a failed call has had its error box
  if (showStored) showStored();
  std::string sLeftOut;
  for (const std::string& s : aLeftOut) sLeftOut += "\n" + s;
  DisplayInformationBox(
      fmt::format("Optimisation terminée (Durée d'optimisation: {})", FormatDateTime("hh:nn:ss", Now() - dtStart)) +
      XTourOutcomeText(*this) + sLeftOut);
  return bAnswered;
}

bool TdmData::XTourOptimize(const std::function<void()>& showStored) {
  return RunXTour(nullptr, {}, false, showStored);
}

bool TdmData::XTourOptimizeOneTour(const TResourceDetail* _Res, const std::string& _sTourCode,
                                   bool _bConfirmIfUnscheduled) {
  if (!_Res || _sTourCode.empty()) return false;
  return RunXTour(_Res, _sTourCode, _bConfirmIfUnscheduled);
}

}  // namespace tarnivo
