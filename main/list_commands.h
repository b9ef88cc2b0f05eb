#pragma once
// The commands of the main window's step, resource and client lists that change the working set
// without a dialog: deleting and unplanning steps (their WEBFLEET orders deleted first), marking
// steps active or priority, deleting a resource or clients. The window hands over the ids of its
// selected rows in list order; every command ends with the reload it is given.
#include <functional>
#include <string>
#include <vector>

#include "planning/u_planif_basis_fields.h"

namespace tarnivo {

class TdmData;

enum class TStepMark { smActive, smInactive, smPriorityOn, smPriorityOff };

// "Voulez-vous vraiment <verb> la mission ..." for one step, "... les <n> missions ..." for more.
std::string StepQuestion(const std::string& sVerb, int iCount);

// Sets one flag column of the steps whose ids are given; the ids are bound as integers, never
// spliced into the statement. Nothing runs for an empty list. Raises on a database error.
void SetStepsFlag(const char* sColumn, int iValue, const std::vector<int>& aidSteps,
                  const TPlanifDb& db = MainPlanifDb());

class TListCommands {
public:
  TListCommands(TdmData& dm, std::function<void()> reload);

  // Both ask first; false when nothing was selected or the user said no.
  bool DeleteSelectedSteps(const std::vector<int>& aidSelected);
  bool UnplanSelectedSteps(const std::vector<int>& aidSelected);
  // The flag set in memory and in the database, then the outcome box; nothing without a step.
  // The views are not reloaded.
  void MarkSelectedSteps(const std::vector<int>& aidSelected, TStepMark mark);

  bool DeleteSelectedResource(int iResourceId);
  bool DeleteSelectedClients(const std::vector<int>& aidSelected);

private:
  // The loaded steps among the ids, their WEBFLEET orders deleted unless never sent; their ids.
  std::vector<int> CancelOrdersOf(const std::vector<int>& aidSelected);

  TdmData& dm_;
  std::function<void()> reload_;
};

}  // namespace tarnivo
