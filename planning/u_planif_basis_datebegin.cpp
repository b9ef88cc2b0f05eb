// TPlanifSimu's planners: the dispatch on the run's type and the date-begin planner.
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "Commun/log_type.h"
#include "planning/u_planif_basis_log.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_step.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

constexpr const char* kLoadFailed = "Echec du chargement des étapes de la planification";
constexpr const char* kSlotWriteFailed = "Echec de l'enregistrement des étapes planifiées";

void Check(bool bDone, const char* sError) {
  if (!bDone) throw Exception(sError);
}

// The index of the first step of the list that the start-date order puts first.
int FirstByStartDate(const TPlanifDetailList& list, const TPlanifDetail* pReference) {
  int iBest = 0;
  for (int i = 1; i < list.Count(); ++i)
    if (CompareByStartDate(*list.GetItem(i), *list.GetItem(iBest), pReference) < 0) iBest = i;
  return iBest;
}

// Codes and orders of one slot's steps, then their rows.
void StoreSlot(TPlanifDetailList& slot, const std::string& sCode, bool bPlanned, int& iNbPlanned, const TPlanifDb& db) {
  for (int k = 0; k < slot.Count(); ++k) {
    TPlanifDetail& step = *slot.GetItem(k);
    step.sResCode = sCode;
    step.sTourCode = sCode;
    step.iStepOrder = bPlanned ? k + 1 : kUnplannedOrder;
    if (bPlanned) ++iNbPlanned;
  }
  Check(slot.UpdateOnlyResAndTourToDB2(db), kSlotWriteFailed);
}

}  // namespace

bool TPlanifSimu::PlanifOptimize(const TPlanifDb& db) {
  if (SimuType == pstPlanifDateBegin) return PlanifDateBegin(db);
  return PlanifCluster();
}

bool TPlanifSimu::PlanifCluster() { return false; }

double TPlanifSimu::GetDateBeginCost(const TPlanifDetailList* list, const TPlanifDetail* step) const {
  const TPlanifDateBeginOption* o = FPlanifDateBeginOption.get();
  if (!list || !step || !o) return kImpossibleCost;
  if (iNbTourVisiteMax > 0 && list->Count() >= iNbTourVisiteMax) return kImpossibleCost;
  if (list->Count() == 0) return o->CostFirstAssignment();
  if (o->AverageSpeed() <= 0) return kImpossibleCost;

  const TPlanifDetail& last = *list->GetItem(list->Count() - 1);
  const double km = list->GetDistanceFromLastStep(step) / 1000;
  const TDateTime arrival = last.dtStart + last.dDuration / 1440 + km / o->AverageSpeed() / 24;
  const TDateTime earliest = step->dtStart - o->NbMinutesDelayAllowedBefore() / 1440.0;
  const TDateTime latest = step->dtStart + o->NbMinutesDelayAllowedAfter() / 1440.0;
  double penalty = 0;
  if (earliest > arrival)
    penalty = o->CostMinAvance() * (earliest - arrival) * 1440;
  else if (arrival > latest)
    penalty = o->CostMinRetard() * (arrival - latest) * 1440;  // the minutes beyond the allowance
  const double cost = list->Count() * static_cast<double>(o->CostNbVisites()) + km * o->CostKm() + penalty;
  return std::isfinite(cost) ? cost : kImpossibleCost;
}

bool TPlanifSimu::PlanifDateBegin(const TPlanifDb& db) {
  THourglass hourglass;
  try {
    iInProgress = 0;
    iNbSecto1 = 0;
    iNbSecto2 = 0;
    iState = pssOptimizing;
    (void)UpdateToDB(db);  // the state shown while running; the end's write is checked
    if (!FPlanifDateBeginOption) FPlanifDateBeginOption = std::make_unique<TPlanifDateBeginOption>();
    FPlanifDateBeginOption->SetParamString(sPlanifOption);
    InitDetails(db);

    FCurPlanifDetailList = std::make_unique<TPlanifDetailList>();
    TPlanifDetailList& work = *FCurPlanifDetailList;
    Check(work.LoadFromDB(iTicketId, 0, 0, iQualityMin, db), kLoadFailed);
    work.OrderByStartDate();

    std::vector<std::unique_ptr<TPlanifDetailList>> slots;
    if (iNbResource > 0) slots.reserve(iNbResource);
    for (int i = 0; i < iNbResource; ++i) slots.push_back(std::make_unique<TPlanifDetailList>());
    TPlanifDetailList unassigned;
    const int iTotal = work.Count();
    int iHandled = 0;

    while (work.Count() > 0) {
      // A single slot goes on from its last step: of equal starts the nearest one comes first.
      // Picking the first in that order keeps the list as loaded instead of sorting it again.
      int iPick = 0;
      if (slots.size() == 1 && slots[0]->Count() > 0)
        iPick = FirstByStartDate(work, slots[0]->GetItem(slots[0]->Count() - 1));
      const TPlanifDetail* step = work.GetItem(iPick);

      TPlanifDetailList* target = &unassigned;
      if (step->dtStart > 0) {
        double dBest = 0;
        for (const auto& slot : slots) {
          const double cost = GetDateBeginCost(slot.get(), step);
          if (cost == kImpossibleCost) continue;
          if (target == &unassigned || cost < dBest) {
            target = slot.get();
            dBest = cost;
          }
        }
      }
      target->Add(work.Delete(iPick));
      SetProgress(++iHandled, iTotal, 100, 0, db);
    }

    for (std::size_t i = 0; i < slots.size(); ++i)
      StoreSlot(*slots[i], IntToStr(static_cast<int>(i)), true, iNbSecto1, db);
    StoreSlot(unassigned, kUnplannedCode, false, iNbSecto1, db);

    FCurPlanifDetailList.reset();
    iInProgress = 100;
    iState = pssDataOptimized;
    return UpdateToDB(db);
  } catch (const std::exception& e) {
    FCurPlanifDetailList.reset();
    WriteLogToDB(db.sConnection, tlError, 0, 1, std::string("TPlanifSimu.PlanifDateBegin/ERROR: ") + e.what());
    sError = e.what();
    iState = pssError;
    (void)UpdateToDB(db);  // the failure is answered; a failure is logged by the run
    return false;
  }
}

}  // namespace tarnivo
