/*
 * Does the list work behind three dialogs: moving a step within its tour, choosing a step to merge
 * with, and inverting a tour. TourPositions offers the orders that ReorderTour can then apply, in
 * memory. In TInvertTour, Fill leads to ChooseResource and that to ChooseTour, so each choice
 * resets those below it; Validate renumbers the chosen tour and stores it.
 */
#include "dialogs/tour_dialogs.h"

#include <algorithm>
#include <vector>

#include "Commun/u_gestion_chaine.h"
#include "data/tour_views.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/sysutils.h"

namespace tarnivo {

std::vector<int> TourPositions(const TPlanifDetailList& steps, const TPlanifDetail& step) {
  std::vector<int> orders;
  // Unplanned steps would otherwise be gathered as if they formed a tour.
  if (step.IsUnPlanned()) return orders;
  for (const auto& s : steps)
    if (s->SameTourAs(step) && s->iStepOrder != kUnplannedOrder) orders.push_back(s->iStepOrder);
  return orders;
}

void ReorderTour(TPlanifDetailList& steps, TPlanifDetail& step, int iNew) {
  const int iOld = step.iStepOrder;
  if (iNew == iOld || iNew == kUnplannedOrder) return;
  for (const auto& s : steps) {
    // The moved step is left out and gets its order after the loop. With orders 1 to 5, moving 4
    // to 2 turns 2 into 3 and 3 into 4; moving 2 to 4 turns 3 into 2 and 4 into 3.
    if (s.get() == &step || !s->SameTourAs(step)) continue;
    if (iNew < iOld && s->iStepOrder >= iNew && s->iStepOrder < iOld) ++s->iStepOrder;
    if (iNew > iOld && s->iStepOrder > iOld && s->iStepOrder <= iNew) --s->iStepOrder;
  }
  step.iStepOrder = iNew;
}

TListRows MergeCandidateRows(const TTourViews& dm, int iStepId) {
  TListRows rows;
  const TResourceIndex resources = IndexResources(dm.WorkingSet.ResourcesSelected());
  TStepRowContext ctx;
  ctx.bVirtualResources = dm.WorkingSet.PSSelected() && dm.WorkingSet.PSSelected()->iVirtualResources == 1;
  // The context holds just a pointer, so the index must live as long as the rows are being built.
  ctx.resources = &resources;
  const TArrayOfPlanifTour tours = dm.aGetTours();
  // Indexed once, so the steps of each tour need no new pass over the list.
  const TTourStepIndex steps(dm.WorkingSet.PDLSelected());
  for (std::size_t i = 0; i < tours.size(); ++i)
    for (const TPlanifDetail* s : steps.Steps(tours[i]->sResCode, tours[i]->sTourCode))
      if (s->iId != iStepId) rows.push_back(MergeStepRow(*s, ctx, static_cast<int>(i)));
  for (const TPlanifDetail* s : dm.aGetStepsUnPlanned())
    if (s->iId != iStepId) rows.push_back(MergeStepRow(*s, ctx, kNoImage));
  return rows;
}

void TInvertTour::Fill(const TPlanifDetailList* steps, const TResourceList* resources, bool bVirtualResources) {
  // The list is kept by pointer for the later choices and Validate, so it must outlive them.
  steps_ = steps;
  aResources.clear();
  if (steps) {
    for (const auto& s : *steps) {
      const std::string sCode = s->sResCode.str();
      if (sCode == kUnplannedCode) continue;
      // Label used for virtual resources and for codes that match no known resource.
      std::string sLabel = "Ressource" + sCode;
      int iId = 0;
      if (!bVirtualResources && resources && TryStrToInt(sCode, iId))
        if (const TResourceDetail* r = resources->GetItemById(iId)) sLabel = r->sLabel;
      sLabel = Trim(sLabel);
      if (std::none_of(aResources.begin(), aResources.end(), [&](const TEntry& e) { return e.sText == sLabel; }))
        aResources.push_back({sLabel, sCode, s->sTourCode.str()});
    }
  }
  // Called even when no resource was found: the index is then out of range, which empties the
  // tours and the selection.
  ChooseResource(0);
}

void TInvertTour::ChooseResource(int iIndex) {
  aTours.clear();
  if (steps_ && iIndex >= 0 && iIndex < static_cast<int>(aResources.size())) {
    const std::string& sRes = aResources[static_cast<std::size_t>(iIndex)].sResCode;
    for (const auto& s : *steps_) {
      if (s->sResCode.str() != sRes) continue;
      const std::string sTour = Trim(s->sTourCode.str());
      if (sTour == kUnplannedCode) continue;
      if (std::none_of(aTours.begin(), aTours.end(), [&](const TEntry& e) { return e.sText == sTour; }))
        aTours.push_back({sTour, sRes, s->sTourCode.str()});
    }
  }
  ChooseTour(0);
}

void TInvertTour::ChooseTour(int iIndex) {
  sResSelected.clear();
  sTourSelected.clear();
  iNbStep = 0;
  if (!steps_ || iIndex < 0 || iIndex >= static_cast<int>(aTours.size())) return;
  const TEntry& e = aTours[static_cast<std::size_t>(iIndex)];
  // The codes are taken as stored, not trimmed, and Validate compares them in the same way. Its
  // countdown relies on iNbStep coming from the same test.
  sResSelected = e.sResCode;
  sTourSelected = e.sTourCode;
  for (const auto& s : *steps_)
    if (s->sResCode.str() == sResSelected && s->sTourCode.str() == sTourSelected) ++iNbStep;
}

TWriteResult TInvertTour::Validate(const TPlanifDb& db) {
  if (!steps_ || sTourSelected.empty()) return {};
  TArrayOfPlanifDetail tour;
  std::vector<int> aOrders;  // as they were, put back if the tour can't be stored
  int n = iNbStep;
  for (const auto& s : *steps_) {
    if (s->sResCode.str() != sResSelected || s->sTourCode.str() != sTourSelected) continue;
    tour.push_back(s.get());
    aOrders.push_back(s->iStepOrder);
    // Counts down from iNbStep, so three steps in list order get 3, 2 and 1. The loaded steps
    // themselves are changed, before the write, because they are what is handed to
    // UpdateStepsToDB.
    s->iStepOrder = n--;
  }
  TWriteResult stored = UpdateStepsToDB(tour, db);
  if (!stored) {
    // Both vectors were filled in the same pass, so index i pairs each step with its former order.
    // iResult stays as it was.
    for (std::size_t i = 0; i < tour.size(); ++i) tour[i]->iStepOrder = aOrders[i];
    return stored;
  }
  iResult = 1;
  return stored;
}

}  // namespace tarnivo
