// The planification bar's "Optimiser": the remote optimisation of the whole date range, with the
// progress window, then the views refilled from the stored answer.
#include <exception>
#include <memory>
#include <optional>

#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "gui/c_slot_guard.h"
#include "main/c_user_interface.h"
#include "main/f_main.h"
#include "main/f_main_views.h"
#include "main/f_waiting.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"

namespace tarnivo {

void TFrmMain::btnOptimizePlanifSimuClick() {
  const TPlanifSimu* run = dm_.WorkingSet.PSSelected();
  if (!run) {
    DisplayInformationBox("Vous devez sélectionner une planification.");
    return;
  }
  auto resources = std::make_unique<TResourceList>();
  resources->LoadFromDB(run->iTicketId, 0, false, dm_.MainDb());
  dm_.WorkingSet.SetResourcesSelected(std::move(resources));
  // The answer changes the steps in memory one by one, out of the list's order: the views wait
  // for the stored answer, which the final box then comes over.
  std::optional<TRefillHold> held;
  if (views_) held.emplace(*views_);
  std::unique_ptr<TFrmWaiting> waiting;
  bool bShown = false;
  // The views' refill and the reads of a reload paint the windows, as "Rafraîchir" lets them.
  const auto shown = [&](auto&& refill) {
    if (waiting) waiting->ShowReload();
    const TPaintingWork painting;
    refill();
    held.reset();
    bShown = true;
  };
  // Stored, the working set holds the answer as the database does: put in a load's order, it
  // fills the views without the day read again.
  const auto showStored = [&] {
    shown([&] {
      if (TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected()) steps->OrderAsLoaded();
      dm_.WorkingSet.Changed(TWorkingSetPart::wspSteps);
      if (views_) (void)views_->RefreshAll();
    });
  };
  {
    // An exclusive command: the boxes of the optimisation run their own event loops, and no timer
    // or command starts meanwhile.
    waiting = std::make_unique<TFrmWaiting>(dm_.iNbMinuteTimeMachineMax, this);
    waiting->ShowRemoteSteps();
    // Its "Annuler" ends the call: nothing of an answer is stored.
    waiting->OfferCancel();
    waiting->show();
    try {
      dm_.XTourOptimize(showStored);
    } catch (const std::exception& e) {
      // The request could not be built (a resource code that is no number): nothing was sent.
      waiting.reset();
      DisplayErrorBox(kXTourErrorText, e.what());
    }
    waiting.reset();
  }
  // Nothing stored, or not all of it: the views show the stored steps again.
  if (!bShown) shown([&] { (void)LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo); });
}

}  // namespace tarnivo
