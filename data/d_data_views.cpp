// Views of the working set: the steps of a tour, the unplanned steps, the tour summaries with
// their figures, a tour's position and colour, a step's label.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "Commun/config_keys.h"
#include "Commun/u_wszyl_general_services.h"
#include "data/d_data.h"
#include "planning/step_figures.h"
#include "platform/date_time.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

constexpr TColor kNoTourColor = 0xFFFFFF;

// By the tour's position in the summaries; $00BBGGRR.
constexpr std::array<TColor, 16> kTourPalette = {
    0x0000FF, 0x008000, 0x1496BE, 0xFF0000, 0x90FF00, 0x800080, 0xFFFF00, 0x808080,
    0xF0CAA6, 0xFFFFFF, 0xFF00FF, 0x00FF00, 0x00FFFF, 0x800000, 0x808080, 0xC0C0C0,
};

void OpenSummary(TPlanifTour& t, const TPlanifDetail& s) {
  t.sResCode = s.sResCode;
  t.sTourCode = s.sTourCode;
  t.bIsRealResource = true;
  t.dtBegin = s.dtStart - s.dTimeBefore;
  t.dFirstKM = s.dKMBefore;
  t.dLastKM = s.dKMAfter;
  t.iGeoQualityMin = t.iGeoQualityMax = s.iGeocoded;
  t.dTotalKM = s.dKMBefore;
  t.dtTotalDriving = s.dTimeBefore;
}

void AddStep(TPlanifTour& t, const TPlanifDetail& s, int iAdmissibleDelay) {
  const bool bWindowed = s.iBeginSooner > 0 || s.iBeginLater > 0;
  t.dtEnd = s.dtStart + s.dDuration / kMinsPerDay + s.dTimeAfter;
  t.dLastKM = s.dKMAfter;
  t.iGeoQualityMin = std::min(t.iGeoQualityMin, s.iGeocoded);
  t.iGeoQualityMax = std::max(t.iGeoQualityMax, s.iGeocoded);
  t.iNbStep += 1;
  t.iQuantity += s.iQuantity;
  t.dTotalKM += s.dKMAfter;
  t.dtTotalDriving += s.dTimeAfter;
  t.dtTotalDuration = t.dtEnd - t.dtBegin;
  t.bHasHourConstraint = t.bHasHourConstraint || bWindowed;
  // The stored figures, as the step list and the totals read them: after "Optimiser" they are
  // the answer's, which a window against the start would not give back.
  const TStepFigures f = StepFigures(s);
  t.dtTotalAvance += f.EarlinessShown() / kMinsPerDay;
  const int lateness = f.DelayShown();
  if (lateness > 0) {
    t.dtTotalRetard += lateness / kMinsPerDay;
    t.iNbRetard += 1;
    if (lateness > iAdmissibleDelay) t.iNbRetardImportant += 1;
  }
}

// One summary per run of consecutive steps with equal codes, in list order.
TArrayOfPlanifTour BuildTourSummaries(const TPlanifDetailList* list, int iAdmissibleDelay) {
  TArrayOfPlanifTour tours;
  if (!list) return tours;
  std::unique_ptr<TPlanifTour> current;
  auto close = [&]() {
    if (current && current->iNbStep > 0 && current->sTourCode != kUnplannedCode && !current->sTourCode.empty())
      tours.push_back(std::move(current));
    current.reset();
  };
  const TPlanifDetail* previous = nullptr;
  for (int i = 0; i < list->Count(); ++i) {
    const TPlanifDetail& s = *list->GetItem(i);
    if (!previous || !s.SameTourAs(*previous)) {
      close();
      current = std::make_unique<TPlanifTour>();
      OpenSummary(*current, s);
    }
    AddStep(*current, s, iAdmissibleDelay);
    previous = &s;
  }
  close();
  return tours;
}

}  // namespace

TArrayOfPlanifDetail TdmData::aGetSteps(const std::string& sResCode, const std::string& sTourCode) const {
  TArrayOfPlanifDetail steps;
  if (!WorkingSet.PDLSelected()) return steps;
  for (const auto& s : *WorkingSet.PDLSelected()) {
    if (s->sResCode == sResCode && s->sTourCode == sTourCode) steps.push_back(s.get());
  }
  return steps;
}

TArrayOfPlanifDetail TdmData::aGetStepsUnPlanned() const {
  TArrayOfPlanifDetail steps;
  if (!WorkingSet.PDLSelected()) return steps;
  for (const auto& s : *WorkingSet.PDLSelected()) {
    if (s->IsUnPlanned()) steps.push_back(s.get());
  }
  return steps;
}

TArrayOfPlanifTour TdmData::aGetTours() const {
  // Read at every call: the configuration dialog may have changed it.
  return BuildTourSummaries(WorkingSet.PDLSelected(),
                            GetZYLConfigValueAsIntegerOr(kRetardAdmissibleSetting, kDefaultRetardAdmissible));
}

void TdmData::aGetTours(TArrayOfPlanifTour& Tours) const { Tours = aGetTours(); }

int TdmData::getIndexTour(const std::string& sResCode, const std::string& sTourCode) const {
  const TPlanifDetailList* list = WorkingSet.PDLSelected();
  if (!list) return -1;
  // The positions depend on the codes and order of the steps only; the list's version changes
  // with every load and edit of its steps, and no two lists share a version.
  if (iTourIndexVersion_ != list->Version()) {
    tourIndex_.clear();
    const TArrayOfPlanifTour tours = BuildTourSummaries(list, kDefaultRetardAdmissible);
    for (std::size_t i = 0; i < tours.size(); ++i)
      tourIndex_.emplace(std::make_pair(tours[i]->sResCode.str(), tours[i]->sTourCode.str()), static_cast<int>(i));
    iTourIndexVersion_ = list->Version();
  }
  const auto it = tourIndex_.find(std::make_pair(sResCode, sTourCode));
  return it == tourIndex_.end() ? -1 : it->second;
}

TColor TourPaletteColor(int iPosition) {
  if (iPosition < 0) return kNoTourColor;
  // Past the palette the colours repeat.
  return kTourPalette[static_cast<std::size_t>(iPosition) % kTourPalette.size()];
}

std::string TdmData::GetStepLabel(const std::string& sTourCode, int iStepOrder) const {
  if (!WorkingSet.PDLSelected()) return {};
  for (const auto& s : *WorkingSet.PDLSelected()) {
    if (s->sTourCode == sTourCode && s->iStepOrder == iStepOrder) return s->sLabel;
  }
  return {};
}

}  // namespace tarnivo
