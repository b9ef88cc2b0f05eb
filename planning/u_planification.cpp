/*
 * Searches ten inspection ratios for the cheapest sectorisation and leaves the cluster holding
 * that solution. Plan wraps DoPlan and turns its outcome into a code; DoPlan asks the cluster for
 * the best method at each ratio, remembers the winning pair and computes it again. Progress and
 * errors go to OnTrace when it is set.
 */
#include "planning/u_planification.h"

#include <cfloat>

#include "platform/date_time.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {
constexpr int kTrials = 10;
}  // namespace

// With iTauxAdjustMax 20, trial 3 gives 1 - 3 / 50 = 0.94 and trial 10 gives 0.8.
double PlanTrialRatio(int iTrial, int iTauxAdjustMax) {
  if (iTauxAdjustMax == 0) throw Exception("Floating point division by zero");
  return 1 - iTrial / (1000.0 / iTauxAdjustMax);
}

void TPlanification::Trace(int iLevel, const std::string& sMsg) const {
  if (OnTrace) OnTrace(this, iLevel, FormatDateTime("dd/mm/yyyy HH:nn:ss ", Now()) + sMsg);
}

int TPlanification::DoPlan(TPlanifCluster* cluster, const TZYLPlanOption& option) {
  Trace(3, "DoPlan/BEGIN");
  if (!cluster) throw Exception("no clustering plan");
  double dBest = DBL_MAX;
  int iBestMethod = 1, iBestTrial = 1;
  for (int i = 1; i <= kTrials; ++i) {
    double dCost = 0;
    const int iMethod =
        cluster->GetBestMethod(PlanTrialRatio(i, option.iTauxAdjustMax), true, option.iMaxRadius, option, dCost);
    // Strict, so the earliest of equal trials is kept; method 1 and trial 1 stand when no cost is
    // below DBL_MAX.
    if (dCost < dBest) {
      dBest = dCost;
      iBestMethod = iMethod;
      iBestTrial = i;
    }
  }
  Trace(3, "DoPlan/BEFORE CALC");
  int iResult = 0;
  try {
    // The search leaves another method's solution in the plan, so the winner must be run again.
    cluster->CalcSolution(iBestMethod, PlanTrialRatio(iBestTrial, option.iTauxAdjustMax), true, option.iMaxRadius,
                          option);
  } catch (const std::exception& e) {
    Trace(0, std::string("DoPlan/Exception : ") + e.what());
    iResult = 300;
  }
  Trace(3, "DoPlan/END");
  return iResult;
}

int TPlanification::Plan() {
  Trace(3, "Plan/BEGIN");
  Trace(3, "Plan/Before Plan");
  int iResult = 0;
  try {
    // An exception from the trials is not caught in DoPlan and ends here as 401.
    iResult = DoPlan(FPlnCluster, FOption);
  } catch (const std::exception& e) {
    Trace(3, std::string("Plan/ERROR: ") + e.what());
    return 401;
  }
  if (iResult > 0) {
    Trace(0, "DoPlan/ERROR: " + IntToStr(iResult));
    return iResult;
  }
  Trace(3, "Plan/END");
  return 0;
}

std::string TPlanification::GetErrorString(int iError) {
  switch (iError) {
    case 0: return "No error";
    case 100: return "PrepareData unknown error";
    case 110:
    case 210: return "PrepareData method is not assigned";
    case 200: return "SaveData unknown error";
    case 300: return "DoPlan unknown error";
    default: return "Unknown Error";
  }
}

}  // namespace tarnivo
