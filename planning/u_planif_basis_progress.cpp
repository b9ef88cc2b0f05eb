/*
 * Forwards optimiser progress to the window and holds back steps backwards within a phase.
 */
#include "planning/u_planif_basis_progress.h"

#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {
int gLastPhase = 0;
int gLastPercent = 0;
}  // namespace

void NotifyOptimProgress(int iPhase, int iPercent) {
  // After 40 in phase 3, 39 is dropped; phase 4 may start at 0.
  if (iPhase == gLastPhase && iPercent < gLastPercent) return;
  SendOptimProgress(iPhase, iPercent);
  gLastPhase = iPhase;
  gLastPercent = iPercent;
}

int ProgressPercent(double done, double total) { return total > 0 ? static_cast<int>(Round(done * 100 / total)) : 0; }

void ResetOptimProgress() {
  gLastPhase = 0;
  gLastPercent = 0;
}

}  // namespace tarnivo
