// The timing of one tour in its current order (start times, legs and status of its steps) and
// the entry point of its local ordering.
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Commun/position.h"
#include "Commun/u_zyl_const_log.h"
#include "data/d_data.h"
#include "planning/steps_store.h"
#include "planning/u_planif_basis_disttime.h"
#include "planning/u_planif_basis_tourplan.h"
#include "platform/date_time.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

constexpr const char* kDefaultProfile = "carfast";

struct TLeg {
  double dKM = 0;
  double dTime = 0;  // days
};

struct TTourDriving {
  std::string sProfile = kDefaultProfile;
  bool bAllowToll = true;
  double dSpeedFactor = 1.0;

  TLeg Leg(double lat1, double lon1, double lat2, double lon2) const {
    TLeg leg;
    GetDistTime(sProfile, bAllowToll, leg.dKM, lat1, lon1, lat2, lon2, dSpeedFactor, leg.dTime, false, true);
    return leg;
  }
};

double MinuteOfDay(TDateTime dt) { return TimeOf(dt) * kMinsPerDay; }

// The resource of ResourcesSelected numbered by the code; null when the code is no whole number.
const TResourceDetail* SelectedResource(const TdmData& dm, const std::string& sResCode) {
  return ResourceOfCode(dm.WorkingSet.ResourcesSelected(), sResCode);
}

}  // namespace

bool TdmData::TourPlanWithTabu(TPlanifSimu& run, const std::string& sResCode, const std::string& sTourCode,
                               TDateTime dtStart, int iAmplitude, TAlgoOptimisation algo) {
  const TResourceDetail* res = SelectedResource(*this, sResCode);
  const std::string sProfile = res ? GetProfilCode(res->sProfilName) : std::string();
  const bool bAllowToll = res && GetProfilAllowToll(res->sProfilName);
  return run.TourPlanWithTabu(res, sProfile, bAllowToll, sResCode, sTourCode, dtStart, iAmplitude, algo, MainDb());
}

namespace {

// Times the steps of one tour (in list order) from the day of tour.dtBegin; each step done is
// added to timed and reported to done.
void TimeTour(const TdmData& dm, const TPlanifTour& tour, const TArrayOfPlanifDetail& steps, TTimingStatus eStatus,
              TArrayOfPlanifDetail& timed, const std::function<void()>& done) {
  TTourDriving driving;
  const TResourceDetail* res = nullptr;
  TPlanifDetail* p = nullptr;
  const TDateTime dtTourDay = DateOf(tour.dtBegin);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    TPlanifDetail& s = *steps[i];
    const bool bLast = i + 1 == steps.size();
    if (!p) {
      res = SelectedResource(dm, s.sResCode);
      TDateTime start = IntoValidity(dtTourDay, s);
      if (res) {
        driving.bAllowToll = dm.GetProfilAllowToll(res->sProfilName);
        driving.sProfile = dm.GetProfilCode(res->sProfilName);
        driving.dSpeedFactor = res->iDrivingPeriodFactor / 100.0;
        start = DateOf(start) + res->GetDayBegin(DayOfTheWeek(start)) / kMinsPerDay;
        // A vehicle without an origin leaves from its first step: no leg from nowhere.
        const TLeg leg =
            HasPosition(res->dLati, res->dLongi) ? driving.Leg(res->dLati, res->dLongi, s.dLati, s.dLongi) : TLeg{};
        s.dKMBefore = leg.dKM;
        s.dTimeBefore = leg.dTime;
        start += leg.dTime;
        // Only the first step waits for its window to open.
        if (s.iBeginSooner > MinuteOfDay(start)) start = DateOf(start) + s.iBeginSooner / kMinsPerDay;
      } else {
        s.dKMBefore = 0;
        s.dTimeBefore = 0;
      }
      s.dKMAfter = -1;
      s.dTimeAfter = -1;
      s.dtStart = start;
      // The vehicle leaves as late as its first step asks: it waits nowhere.
      SetTimingFigures(s, start);
    } else {
      const TLeg leg = driving.Leg(p->dLati, p->dLongi, s.dLati, s.dLongi);
      const TDateTime dtArrival = p->dtStart + p->dDuration / kMinsPerDay + leg.dTime;
      TDateTime start = dtArrival;
      if (res) start = FitIntoWorkingDay(*res, start);
      start = NotBeforeValidity(res, s, start);
      p->dKMAfter = leg.dKM;
      p->dTimeAfter = leg.dTime;
      s.dKMBefore = leg.dKM;
      s.dTimeBefore = leg.dTime;
      s.dKMAfter = -1;
      s.dTimeAfter = -1;
      s.dtStart = start;
      SetTimingFigures(s, dtArrival);
    }

    if (bLast) {
      // No destination to drive to (no resource, or one without a destination): the tour ends
      // at its last step, and no point without a position goes to the route calculation.
      if (res && HasPosition(res->dDestLati, res->dDestLongi)) {
        const TLeg back = driving.Leg(s.dLati, s.dLongi, res->dDestLati, res->dDestLongi);
        s.dKMAfter = back.dKM;
        s.dTimeAfter = back.dTime;
      } else {
        s.dKMAfter = 0;
        s.dTimeAfter = 0;
      }
    }
    // The times and legs change, not what the terminal was told: a step sent stays sent, also
    // through the evaluation, or the lists would hide that the terminal holds its mission and
    // "Tout envoyer" would send it again.
    if (eStatus == TTimingStatus::tsPlanned || s.sLastStatus.empty() || s.sLastStatus == kStepStatusCreated)
      PlanUnlessSent(s);
    timed.push_back(&s);
    p = &s;
    done();
  }
}

}  // namespace

void TdmData::RecalcTour(const TPlanifTour& _Tour) {
  (void)RecalcTours({_Tour});  // the role answers nothing: a failure is logged by the timing
}

std::vector<TPlanifTour> TdmData::ToursOfSteps(const std::vector<int>& aidSteps) const {
  std::vector<TPlanifTour> tours;
  const TPlanifDetailList* list = WorkingSet.PDLSelected();
  if (!list) return tours;
  std::set<std::pair<std::string, std::string>> codes;
  for (const int id : aidSteps)
    if (const TPlanifDetail* s = list->GetItemById(id); s && !s->IsUnPlanned())
      codes.emplace(s->sResCode.str(), s->sTourCode.str());
  for (const auto& t : aGetTours())
    if (codes.erase({t->sResCode.str(), t->sTourCode.str()}) > 0) tours.push_back(*t);
  return tours;
}

TWriteResult TdmData::RecalcToursInOrder(const std::vector<TPlanifTour>& tours) {
  if (tours.empty()) return {};
  if (TPlanifDetailList* list = WorkingSet.PDLSelected()) list->OrderByTourOrder();
  return RecalcTours(tours);
}

TWriteResult TdmData::RecalcTours(const std::vector<TPlanifTour>& tours, TTimingStatus eStatus) {
  const std::unique_ptr<TWaitWindow> wait = CreateWaitWindow();
  return RecalcTours(tours, eStatus, *wait);
}

TWriteResult TdmData::RecalcTours(const std::vector<TPlanifTour>& tours, TTimingStatus eStatus, TWaitWindow& wait,
                                  TStepColumns eStored) {
  wait.SetMessage("Evaluation des tournées en cours...");
  TArrayOfPlanifDetail timed;
  int iDone = 0;
  try {
    const TTourStepIndex index(WorkingSet.PDLSelected());
    std::size_t iCount = 0;
    for (const TPlanifTour& tour : tours) iCount += index.Steps(tour.sResCode, tour.sTourCode).size();
    // The timing, then the store: each step counts once in both.
    wait.SetMaximum(static_cast<int>(2 * iCount));
    const auto done = [&] { wait.SetProgress(++iDone); };
    // One settings snapshot and one cache transaction for every leg of the command.
    TDistTimeBatch batch;
    for (const TPlanifTour& tour : tours) {
      try {
        TimeTour(*this, tour, index.Steps(tour.sResCode, tour.sTourCode), eStatus, timed, done);
      } catch (const std::exception& e) {
        // Also after an error: the steps before it have their new times.
        LogDataModuleError("RecalcTour", e);
      }
    }
  } catch (const std::exception& e) {
    LogDataModuleError("RecalcTour", e);
  }
  const int iTimed = iDone;
  if (!timed.empty()) wait.SetMessage("Enregistrement des temps en cours...");
  const TRowsWritten onRow = [&](std::size_t iRows) {
    wait.SetProgress(iTimed + static_cast<int>(iRows));
    return true;
  };
  TWriteResult stored = UpdateStepsToDB(timed, MainDb(), onRow, eStored);
  if (!timed.empty()) WorkingSet.Changed(TWorkingSetPart::wspSteps);
  return stored;
}

}  // namespace tarnivo
