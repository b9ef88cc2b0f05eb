#pragma once
// What the optimisation progress window shows for one progress report.
#include <string>

namespace tarnivo {

struct TOptimProgressView {
  std::string sPhase;  // "Veuillez patienter - " and the phase's text
  // The duration estimate while tours are optimised; for the remote optimisation also what it
  // does on the window's thread before and after its call (the request, the answer's store).
  std::string sSecondLine;
  int iOverall = 0;  // 0..100, each phase a seventh of the bar
  int iDetail = 0;   // 0..100 within the phase
};

// iNbMinuteTimeMachineMax: the estimated minutes shown during the first optimisation phase;
// bRemote: the phases are the remote optimisation's.
TOptimProgressView OptimProgressView(int iPhase, int iPercent, int iNbMinuteTimeMachineMax, bool bRemote = false);

// What the remote optimisation's progress window says on its second line.
inline constexpr const char* kXTourBuildingText = "Construction de la demande";
inline constexpr const char* kXTourStoringText = "Enregistrement de la réponse";
inline constexpr const char* kXTourReloadingText = "Chargement des tournées";

}  // namespace tarnivo
