#pragma once
// The driver of a clustering plan: ten trials of the share of suspects, each searching the
// best sectorisation method, then the final solution of the best trial, with a trace and
// error codes.
#include <functional>
#include <string>

#include "planning/u_planifcluster.h"

namespace tarnivo {

using TOnTrace = std::function<void(const void* Sender, int iLevel, const std::string& sMsg)>;
using TOnPrepareData = std::function<void(const void* Sender, const TPlanifCluster& PlnCluster, int& iError)>;
using TOnGetOptionPlan = std::function<void(const void* Sender, TZYLPlanOption& Option)>;
using TOnSavePlan = std::function<void(const void* Sender, const TPlanifCluster& PlnCluster, int& iError)>;

// The inspection ratio of trial i (1..10): 1 - i x iTauxAdjustMax / 1000. Raises for 0.
double PlanTrialRatio(int iTrial, int iTauxAdjustMax);

class TPlanification {
public:
  // Not owned.
  void SetPlnCluster(TPlanifCluster* pln) { FPlnCluster = pln; }
  TPlanifCluster* GetPlnCluster() const { return FPlnCluster; }
  void SetOptionPlan(const TZYLPlanOption& Option) { FOption = Option; }
  const TZYLPlanOption& OptionPlan() const { return FOption; }

  // 0; 300 when the final solution fails; 401 for any other failure (no plan, a plan the
  // sectorisation refuses, a share of suspects of 0). Never raises.
  int Plan();
  static std::string GetErrorString(int iError);

  // Plan calls only OnTrace: level 0 for errors, 3 for progress; the text begins with the time.
  TOnPrepareData OnPrepareData;
  TOnGetOptionPlan OnGetOptionPlan;
  TOnSavePlan OnSavePlan;
  TOnTrace OnTrace;

private:
  int DoPlan(TPlanifCluster* cluster, const TZYLPlanOption& option);
  void Trace(int iLevel, const std::string& sMsg) const;

  TPlanifCluster* FPlnCluster = nullptr;
  TZYLPlanOption FOption;
};

}  // namespace tarnivo
