#include "main/optim_progress_view.h"

#include <algorithm>

namespace tarnivo {

TOptimProgressView OptimProgressView(int iPhase, int iPercent, int iNbMinuteTimeMachineMax, bool bRemote) {
  static const char* const kPhases[] = {
      "Préparation des données",
      "Organisation des clusters",
      "Phase1 - calcul des matrices de distance",
      "Phase1 - optimisation des tournées",
      "Phase2 - calcul des matrices de distance",
      "Phase2 - optimisation des tournées",
      "Préparation des résultats",
  };
  TOptimProgressView v;
  v.sPhase = "Veuillez patienter - ";
  if (iPhase >= 1 && iPhase <= 7) v.sPhase += kPhases[iPhase - 1];
  if (iPhase == 4) v.sSecondLine = "Durée estimée : " + std::to_string(iNbMinuteTimeMachineMax) + " minutes";
  // The remote optimisation builds its request in phases 1 and 2 and stores its answer in phase 7.
  if (bRemote && (iPhase == 1 || iPhase == 2)) v.sSecondLine = kXTourBuildingText;
  if (bRemote && iPhase == 7) v.sSecondLine = kXTourStoringText;
  // The bars hold 0..100; a report outside the table leaves them at an end instead of ignoring it.
  v.iOverall = std::clamp(iPhase * 100 / 7, 0, 100);
  v.iDetail = std::clamp(iPercent, 0, 100);
  return v;
}

}  // namespace tarnivo
