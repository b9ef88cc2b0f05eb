#pragma once
// What the optimisation progress window shows for one progress report.
#include <string>

namespace tarnivo {

struct TOptimProgressView {
  std::string sPhase;     // "Veuillez patienter - " and the phase's text
  std::string sEstimate;  // the duration estimate, only while tours are optimised
  int iOverall = 0;       // 0..100, each phase a seventh of the bar
  int iDetail = 0;        // 0..100 within the phase
};

// iNbMinuteTimeMachineMax: the estimated minutes shown during the first optimisation phase.
TOptimProgressView OptimProgressView(int iPhase, int iPercent, int iNbMinuteTimeMachineMax);

}  // namespace tarnivo
