// The timing of one tour in its current order (start times, legs and status of its steps) and
// the entry point of its local ordering.
#include <exception>
#include <memory>
#include <string>

#include "Commun/u_zyl_const_log.h"
#include "data/d_data.h"
#include "planning/u_planif_basis_disttime.h"
#include "platform/date_time.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

constexpr const char* kDefaultProfile = "carfast";
// Below a millisecond two instants are the same: sums of day fractions must not carry an
// arrival at the very end of the working day over to the next day.
constexpr double kSameInstant = 0.5 / kMSecsPerDay;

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

// An arrival after the day's end is carried over to the next day's begin with the part of the
// drive beyond the end; one before the day's begin waits for it.
TDateTime FitIntoWorkingDay(const TResourceDetail& res, TDateTime start) {
  const TDateTime day = DateOf(start);
  const double dayEnd = res.GetDayEnd(DayOfTheWeek(day)) / kMinsPerDay;
  if (start - (day + dayEnd) > kSameInstant) {
    const TDateTime next = day + 1;
    start = next + res.GetDayBegin(DayOfTheWeek(next)) / kMinsPerDay + (TimeOf(start) - dayEnd);
  }
  const int dayBegin = res.GetDayBegin(DayOfTheWeek(start));
  if (MinuteOfDay(start) < dayBegin) start = DateOf(start) + dayBegin / kMinsPerDay;
  return start;
}

// The resource of ResourcesSelected numbered by the code; null when the code is no whole number.
const TResourceDetail* SelectedResource(const TdmData& dm, const std::string& sResCode) {
  const TResourceList* resources = dm.WorkingSet.ResourcesSelected();
  int iResId = 0;
  if (!resources || !TryStrToInt(sResCode, iResId)) return nullptr;
  return resources->GetItemById(iResId);
}

}  // namespace

bool TdmData::TourPlanWithTabu(TPlanifSimu& run, const std::string& sResCode, const std::string& sTourCode,
                               TDateTime dtStart, int iAmplitude, TAlgoOptimisation algo) {
  const TResourceDetail* res = SelectedResource(*this, sResCode);
  const std::string sProfile = res ? GetProfilCode(res->sProfilName) : std::string();
  const bool bAllowToll = res && GetProfilAllowToll(res->sProfilName);
  return run.TourPlanWithTabu(res, sProfile, bAllowToll, sResCode, sTourCode, dtStart, iAmplitude, algo);
}

void TdmData::RecalcTour(const TPlanifTour& _Tour) {
  std::unique_ptr<TWaitWindow> wait = CreateWaitWindow();
  TPlanifDetailList* steps = WorkingSet.PDLSelected();
  bool bChanged = false;
  try {
    const int iCount = steps ? steps->Count() : 0;
    wait->SetMaximum(iCount);
    TTourDriving driving;
    const TResourceDetail* res = nullptr;
    TPlanifDetail* p = nullptr;
    const TDateTime dtTourDay = DateOf(_Tour.dtBegin);
    TDistTimeBatch batch;

    for (int i = 0; i < iCount; ++i) {
      TPlanifDetail& s = *steps->GetItem(i);
      if (s.sTourCode == _Tour.sTourCode && s.sResCode == _Tour.sResCode) {
        bChanged = true;
        const TPlanifDetail* next = steps->GetItem(i + 1);
        const bool bLast = !next || !next->SameTourAs(s);

        if (!p) {
          res = SelectedResource(*this, s.sResCode);
          TDateTime start = dtTourDay;
          if (res) {
            driving.bAllowToll = GetProfilAllowToll(res->sProfilName);
            driving.sProfile = GetProfilCode(res->sProfilName);
            driving.dSpeedFactor = res->iDrivingPeriodFactor / 100.0;
            if (start > s.dtTo) start = s.dtTo;
            start = DateOf(start) + res->GetDayBegin(DayOfTheWeek(start)) / kMinsPerDay;
            const TLeg leg = driving.Leg(res->dLati, res->dLongi, s.dLati, s.dLongi);
            s.dKMBefore = leg.dKM;
            s.dTimeBefore = leg.dTime;
            start += leg.dTime;
            // Only the first step waits for its window to open.
            if (s.iBeginSooner > MinuteOfDay(start)) start = DateOf(start) + s.iBeginSooner / kMinsPerDay;
          } else {
            if (start < s.dtFrom) start = s.dtFrom;
            if (start > s.dtTo) start = s.dtTo;
            s.dKMBefore = 0;
            s.dTimeBefore = 0;
          }
          s.dKMAfter = -1;
          s.dTimeAfter = -1;
          s.dtStart = start;
        } else {
          const TLeg leg = driving.Leg(p->dLati, p->dLongi, s.dLati, s.dLongi);
          TDateTime start = p->dtStart + p->dDuration / kMinsPerDay + leg.dTime;
          if (res) start = FitIntoWorkingDay(*res, start);
          p->dKMAfter = leg.dKM;
          p->dTimeAfter = leg.dTime;
          s.dKMBefore = leg.dKM;
          s.dTimeBefore = leg.dTime;
          s.dKMAfter = -1;
          s.dTimeAfter = -1;
          s.dtStart = start;
        }

        if (bLast) {
          if (res) {
            const TLeg back = driving.Leg(s.dLati, s.dLongi, res->dDestLati, res->dDestLongi);
            s.dKMAfter = back.dKM;
            s.dTimeAfter = back.dTime;
          } else {
            // No destination to drive to: the tour ends at its last step.
            s.dKMAfter = 0;
            s.dTimeAfter = 0;
          }
        }
        s.sLastStatus = kStepStatusPlanned;
        if (p) p->UpdateToDB();
        s.UpdateToDB();
        p = &s;
      }
      wait->SetProgress(i + 1);
    }
  } catch (const std::exception& e) {
    LogDataModuleError("RecalcTour", e);
  }
  // Also after an error: the steps before it have their new times.
  if (bChanged) WorkingSet.Changed(TWorkingSetPart::wspSteps);
}

}  // namespace tarnivo
