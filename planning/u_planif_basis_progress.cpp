#include "planning/u_planif_basis_progress.h"

#include "platform/ui.h"

namespace tarnivo {

namespace {
int gLastPhase = 0;
int gLastPercent = 0;
}  // namespace

void NotifyOptimProgress(int iPhase, int iPercent) {
  if (iPhase == gLastPhase && iPercent < gLastPercent) return;
  SendOptimProgress(iPhase, iPercent);
  gLastPhase = iPhase;
  gLastPercent = iPercent;
}

void ResetOptimProgress() {
  gLastPhase = 0;
  gLastPercent = 0;
}

}  // namespace tarnivo
