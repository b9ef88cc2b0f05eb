/*
 * Holds the two step lists as ids and looks each step up in the working set when it is needed.
 * Init fills the lists and remembers the tour's first content; Add, Remove and the moves then
 * change only the lists and the set of removed ids. Check must run before Write, because it
 * computes the validity span that Write uses to place the end of the tour. Write changes the steps
 * themselves, stores them in one call and restores them from copies if that fails.
 */
#include "dialogs/new_tour.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Commun/u_gestion_chaine.h"
#include "data/tour_views.h"
#include "lists/list_formats.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

// Resource and tour codes are cut to this many characters. Check and Write must cut alike, or a
// name could pass the check and still collide once stored.
constexpr std::size_t kCodeLength = 10;

std::string Code10(const std::string& s) { return Utf8Left(s, kCodeLength); }

bool Contains(const std::vector<int>& ids, int iId) { return std::find(ids.begin(), ids.end(), iId) != ids.end(); }

}  // namespace

namespace {

// Both step lists of the dialog.
const TStepView& TourNewView() {
  using C = TStepColumn;
  static const TStepView view = {
      C::scMark,    C::scId,       C::scLabel, C::scQuantity, C::scWindow,   C::scDuration, C::scFrom,         C::scTo,
      C::scCountry, C::scPostCode, C::scCity,  C::scAddress,  C::scGeocoded, C::scStatus,   C::scStatusChange,
  };
  return view;
}

}  // namespace

const TListColumns& TourNewColumns() {
  static const TListColumns columns = StepTable().Columns(TourNewView());
  return columns;
}

TListRow TourNewRow(const TPlanifDetail& s) { return StepViewRow(s, TStepRowContext{}, kNoImage, TourNewView()); }

std::string TourNewMessage(TTourNewCheck check) {
  switch (check) {
    case TTourNewCheck::tncNoName: return "Vous devez renseigner un nom de tournée.";
    case TTourNewCheck::tncNoResource: return "Aucune ressource n'est sélectionnée.";
    case TTourNewCheck::tncNoStep: return "Aucune étape n'est sélectionnée.";
    case TTourNewCheck::tncNameUsed: return "Le nom de la tournée est déjà utilisé.";
    case TTourNewCheck::tncOk:
    case TTourNewCheck::tncValidity: break;
  }
  return {};
}

TTourNew::TTourNew(TTourViews& dm) : dtBegin(dm.iDateFrom), dm_(dm) {}

// Gives null when no run is selected or the id is no longer in it; Check and Write skip such ids.
TPlanifDetail* TTourNew::Step(int iId) const {
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  return steps ? steps->GetItemById(iId) : nullptr;
}

// Both codes must match, since a tour code alone doesn't identify a tour: two resources may use
// the same one. In a creation there is no tour, so no step belongs to it.
bool TTourNew::InTour(const TPlanifDetail& s) const {
  return tour && !removed_.count(s.iId) && s.sResCode == tour->sResCode && s.sTourCode == tour->sTourCode;
}

void TTourNew::Init(const TPlanifTour* t) {
  bCreation = t == nullptr;
  if (t) tour = *t;
  Fill();
  // This copy must be taken before the user edits the lists: Write compares it with the right list
  // to find the steps to unplan.
  aInitial_ = aRight;
}

void TTourNew::Fill() {
  aLeft.clear();
  aRight.clear();
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  if (!steps) return;
  // The right list is built first because the loop for the left one skips what is already there.
  for (const auto& s : *steps)
    if (InTour(*s)) aRight.push_back(s->iId);
  for (const auto& s : *steps) {
    if (Contains(aRight, s->iId)) continue;
    // A removed step still carries its tour's codes in memory until Write, so it has to be
    // recognised by its id to be offered on the left.
    const bool bUnplanned = removed_.count(s->iId) || (s->sResCode == kUnplannedCode && s->sTourCode == kUnplannedCode);
    if (s->sLastStatus == kStepStatusCreated || bUnplanned) aLeft.push_back(s->iId);
  }
}

void TTourNew::Add(const std::vector<int>& aIds) {
  // Walking the left list, not aIds, keeps its order and ignores ids that aren't in it. The ids
  // are erased afterwards, as this loop still reads them.
  for (const int id : aLeft)
    if (Contains(aIds, id)) aRight.push_back(id);
  std::erase_if(aLeft, [&](int id) { return Contains(aIds, id); });
}

void TTourNew::Remove(int iFocusedId) {
  if (!Contains(aRight, iFocusedId)) return;
  removed_.insert(iFocusedId);
  Fill();
}

int TTourNew::MoveUp(int iRow) {
  if (iRow <= 0 || iRow >= static_cast<int>(aRight.size())) return iRow;
  std::swap(aRight[static_cast<std::size_t>(iRow)], aRight[static_cast<std::size_t>(iRow - 1)]);
  return iRow - 1;
}

int TTourNew::MoveDown(int iRow) {
  if (iRow < 0 || iRow + 1 >= static_cast<int>(aRight.size())) return iRow;
  std::swap(aRight[static_cast<std::size_t>(iRow)], aRight[static_cast<std::size_t>(iRow) + 1]);
  return iRow + 1;
}

TTourNewCheck TTourNew::Check(const std::string& sName, const TResourceDetail* res, TDateTime dtDay) {
  if (Trim(sName).empty()) return TTourNewCheck::tncNoName;
  if (!res) return TTourNewCheck::tncNoResource;
  if (aRight.empty()) return TTourNewCheck::tncNoStep;
  // The codes are compared as Write will store them. "Livraison Nord" and "Livraison Nice" both
  // become "Livraison " and so count as the same name for one resource.
  const std::string sResCode = Code10(IntToStr(res->iId)), sTourCode = Code10(sName);
  if (const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected()) {
    TArrayOfPlanifTour tours;
    BuildPlanifTours(*steps, tours);
    for (const auto& t : tours) {
      if (t->sResCode.str() != sResCode || t->sTourCode.str() != sTourCode) continue;
      // A tour being modified finds itself in the working set; keeping its resource and name is no
      // clash.
      const bool bSelf = tour && tour->sResCode.str() == sResCode && tour->sTourCode.str() == sTourCode;
      if (!bSelf) return TTourNewCheck::tncNameUsed;
    }
  }
  // A validity bound of 0 is none: such a step fits any day.
  const TDateTime dtDayOnly = DateOf(dtDay);
  // These take the earliest first day and the latest end over all the steps. With one step valid
  // from day 10 to day 12 at 18:00 and a tour on day 15, there is a conflict and the span is
  // floor(12.75 - 10) = 2 days.
  TDateTime dtFirst = 0, dtLast = 0;
  bool bConflict = false;
  for (const int id : aRight) {
    const TPlanifDetail* s = Step(id);
    if (!s) continue;
    if (s->dtFrom != 0) {
      const TDateTime dtFrom = DateOf(s->dtFrom);
      dtFirst = dtFirst == 0 ? dtFrom : std::min(dtFirst, dtFrom);
      bConflict = bConflict || dtDayOnly < dtFrom;
    }
    if (s->dtTo != 0) {
      dtLast = std::max(dtLast, s->dtTo);
      bConflict = bConflict || dtDayOnly > DateOf(s->dtTo);
    }
  }
  // Without a start bound, or with the last end before the first start, no span can be measured,
  // so it becomes 0.
  if (dtFirst == 0 || dtLast < dtFirst) dtFirst = dtLast = 0;
  iValiditySpan = bConflict ? static_cast<int>(std::floor(dtLast - dtFirst)) : 0;
  return bConflict ? TTourNewCheck::tncValidity : TTourNewCheck::tncOk;
}

TWriteResult TTourNew::Write(const std::string& sName, const TResourceDetail& res, TDateTime dtDay,
                             bool bUpdateValidity, const TPlanifDb& db) {
  sRes = IntToStr(res.iId);
  sTour = sName;
  dtBegin = DateOf(dtDay);
  dtEnd = dtBegin + (bUpdateValidity ? iValiditySpan : 0);
  // The resource's day begin is in minutes after midnight for that weekday: 480 adds 480 / 1440 of
  // a day, which is 08:00.
  TDateTime dtStart = dtBegin + res.GetDayBegin(DayOfTheWeek(dtBegin)) / 1440.0;
  // The steps as they were, put back if the tour can't be stored: a tour half written is none.
  std::vector<std::pair<TPlanifDetail*, TPlanifDetail>> before;
  TArrayOfPlanifDetail changed;
  const auto change = [&](TPlanifDetail* s) {
    // The copy must be made before the step's first assignment, so change is called ahead of every
    // edit.
    before.emplace_back(s, *s);
    changed.push_back(s);
  };
  int n = 1;
  for (const int id : aRight) {
    TPlanifDetail* s = Step(id);
    if (!s) continue;
    change(s);
    s->sResCode = Code10(sRes);
    s->dResLati = res.dLati;
    s->dResLongi = res.dLongi;
    s->sTourCode = Code10(sTour);
    // The number advances only for steps that were found, so the stored order runs from 1 without
    // gaps.
    s->iStepOrder = n++;
    s->sLastStatus = kStepStatusPlanned;
    s->dtStart = dtStart;
    if (bUpdateValidity) {
      // Only bounds outside the new period move, and a bound of 0 stays open. With day 15 and a
      // span of 2, a validity of days 10 to 12 becomes 15 to 17.
      if (s->dtFrom != 0 && (s->dtFrom < dtBegin || s->dtFrom > dtEnd)) s->dtFrom = dtBegin;
      if (s->dtTo != 0 && (s->dtTo < dtBegin || s->dtTo > dtEnd)) s->dtTo = dtEnd;
    }
    // The next step starts one minute after this one ends: 30 minutes from 08:00 put it at 08:31.
    // No driving time is counted here.
    dtStart += s->dDuration / 1440.0 + 1.0 / 1440.0;
  }
  // Only the steps that were in the tour and left it are unplanned.
  for (const int id : aInitial_) {
    if (Contains(aRight, id)) continue;
    if (TPlanifDetail* s = Step(id)) {
      change(s);
      s->UnPlan();
    }
  }
  TWriteResult stored = UpdateStepsToDB(changed, db);
  if (!stored)
    for (auto& [s, old] : before) *s = old;
  return stored;
}

}  // namespace tarnivo
