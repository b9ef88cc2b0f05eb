/*
 * Prepares the sending of a tour, whole or in part. DisplayTour fills the label and the step list
 * and starts with the full range; SelectFrom and SelectTo turn list positions into step orders,
 * which Send checks before setting iResult.
 */
#include "dialogs/send_tour.h"

#include <optional>

#include <fmt/format.h>

#include "Commun/u_MultiLangue.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/sysutils.h"

namespace tarnivo {

void TSendTour::DisplayTour(const TPlanifTour& tour, const TPlanifDetailList* steps, const TResourceList* resources) {
  // Composed in the user's language; the codes and the label as stored.
  std::optional<std::string> sResource;
  if (!tour.bIsRealResource)
    sResource = tour.sResCode.str();
  else if (const TResourceDetail* resource = ResourceOfCode(resources, tour.sResCode.str()))
    sResource = resource->sLabel;
  sTourLabel = sResource ? TranslateText(fmt::format("Tournée: {} Ressource: {}", tour.sTourCode.str(), *sResource))
                         : TranslateText(fmt::format("Tournée: {}", tour.sTourCode.str()));
  aSteps.clear();
  if (steps)
    for (const auto& s : *steps)
      if (s->sResCode == tour.sResCode && s->sTourCode == tour.sTourCode)
        aSteps.push_back({s->iStepOrder, IntToStr(s->iStepOrder) + " " + s->sLabel});
  SelectFrom(0);
  // For a tour without steps this passes -1, which OrderAt turns into order -1, as it does index 0
  // above.
  SelectTo(static_cast<int>(aSteps.size()) - 1);
}

int TSendTour::OrderAt(int iIndex) const {
  return iIndex >= 0 && iIndex < static_cast<int>(aSteps.size()) ? aSteps[static_cast<std::size_t>(iIndex)].iStepOrder
                                                                 : -1;
}

void TSendTour::SelectFrom(int iIndex) { iStepFrom = OrderAt(iIndex); }
void TSendTour::SelectTo(int iIndex) { iStepTo = OrderAt(iIndex); }

bool TSendTour::Send(bool bFullTour) {
  if (bFullTour) {
    iStepFrom = iStepTo = -1;
  } else if (iStepFrom > iStepTo) {
    return false;
  }
  iResult = 1;
  return true;
}

}  // namespace tarnivo
