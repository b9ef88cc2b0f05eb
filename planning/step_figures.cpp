/*
 * Copies a step's stored minutes unfiltered, even when unplanned or negative, and adds its two
 * breaks into one pause.
 */
#include "planning/step_figures.h"

#include "planning/u_planif_basis_step.h"

namespace tarnivo {

TStepFigures StepFigures(const TPlanifDetail& s) {
  TStepFigures f;
  f.bPlanned = !s.IsUnPlanned();
  f.iWaiting = s.iWaitingPeriod;
  f.iDelay = s.iDelay;
  f.iEarliness = s.iEarliness;
  f.iPause = s.iBreakOnRoad + s.iBreakAtTourPoint;
  return f;
}

}  // namespace tarnivo
