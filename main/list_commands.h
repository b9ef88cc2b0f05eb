#pragma once
// The commands of the main window's step, tour, resource, client and point lists: deleting and
// unplanning steps (their WEBFLEET orders deleted first), marking steps active or priority,
// moving and merging steps, unplanning tours and moving them to another day, the bulk window and
// duration changes, deleting a resource, clients or a point. The window hands over the ids of
// its selected rows in list order and the outcome of its dialogs; a command ends with the
// window's reload (TListWindow).
#include <functional>
#include <string>
#include <vector>

#include "dialogs/change_creneau.h"
#include "platform/date_time.h"

namespace tarnivo {

class TdmData;
class TPlanifDetail;
class TPlanifTour;
class TClientList;

enum class TStepMark { smActive, smInactive, smPriorityOn, smPriorityOff };

// "Voulez-vous vraiment <verb> la mission ..." for one step, "... les <n> missions ..." for more.
std::string StepQuestion(const std::string& sVerb, int iCount);

// What the list commands ask of the window.
class TListWindow {
public:
  virtual ~TListWindow() = default;
  // The reload of the working set for the data module's range.
  virtual void Reload() = 0;
  // The clients must be reloaded with the next refresh.
  virtual void ClientsChanged() = 0;
  // The points reloaded and their views refilled.
  virtual void ReloadPOI() = 0;
  // The clients the client list shows, whose rows the client commands act on.
  virtual TClientList* ShownClients() = 0;
  // The merge dialog: the chosen step's id, -1 for none.
  virtual int SelectStepToMerge(const TPlanifDetail& source) = 0;
  // Sends a step to its terminal again (the mission sending).
  virtual void SendStep(TPlanifDetail& step) = 0;
};

class TListCommands {
public:
  TListCommands(TdmData& dm, TListWindow& window);

  // Both ask first; false when nothing was selected or the user said no (or, for the deletion,
  // when it failed: a box says so with its cause).
  bool DeleteSelectedSteps(const std::vector<int>& aidSelected);
  bool UnplanSelectedSteps(const std::vector<int>& aidSelected);
  // The flag set in memory and in the database, then the outcome box; nothing without a step.
  // The views are not reloaded.
  void MarkSelectedSteps(const std::vector<int>& aidSelected, TStepMark mark);

  // Asks first, saying how many steps the resource has planned; on yes those steps are unplanned
  // and the resource deleted, both or neither.
  bool DeleteSelectedResource(int iResourceId);
  // The deletion question for a resource with that many planned steps.
  std::string ResourceDeletionQuestion(int iPlannedSteps) const;
  // False, after a box with the first failure's cause, when a client could not be deleted.
  bool DeleteSelectedClients(const std::vector<int>& aidSelected);

  // The commands below that change a planned tour's steps time that tour again, from its day,
  // before their reload.
  // The step takes the chosen order of its tour, the tour's other steps shift; the tour's orders
  // and its new times are stored together or not at all (then the box says so, after the
  // reload, and the answer is false).
  bool MoveStep(int iStepId, int iNewOrder);
  // After the step editor created a step: the reload, then, when the days shown leave the step
  // out of the list, the box that says on which days it is valid.
  void StepCreated(const TPlanifDetail& step);
  // That box's text; empty when the days [iDateFrom, iDateTo) show the step.
  std::string StepOutsideShownDaysText(const TPlanifDetail& step) const;
  // The step editor on a loaded step: edit shows it and answers its result (above 0: saved).
  // A saved window, duration, validity or position retimes the step's tour; when those times
  // cannot be stored the step is written back as it was, and the box says so after the reload.
  // Answers the result, 0 without the step or without the change stored.
  int EditStep(int iStepId, const std::function<int(TPlanifDetail&)>& edit);
  // The focused step is merged into the one chosen by the merge dialog (its own id refused);
  // the clients attached when both have one and the user agrees. Every write of the merge runs
  // in one transaction, rolled back when one fails.
  bool MergeSelectedSteps(int iSourceId);
  // After the tour dialog wrote a tour: the reload, its timing computed from its day, the reload.
  void TourWritten(const std::string& sRes, const std::string& sTour, TDateTime dtBegin);
  // Asks, then unplans every tour; false when none or the user said no.
  bool UnplanSelectedTours(const std::vector<TPlanifTour>& tours);
  // The tour's steps go to that day, their times of day kept.
  void ChangeTourDate(const TPlanifTour& tour, TDateTime dtDay);

  // The bulk changes of the selected loaded steps and clients; progress(k) after the k-th.
  void ChangeStepWindows(const std::vector<int>& aidSelected, const TChangeCreneau& change,
                         const std::function<void(int)>& progress);
  void ChangeStepDurations(const std::vector<int>& aidSelected, int iMinutes, const std::function<void(int)>& progress);
  void ChangeClientWindows(const std::vector<int>& aidSelected, const TChangeCreneauHebdo& change,
                           const std::function<void(int)>& progress);
  void ChangeClientDurations(const std::vector<int>& aidSelected, int iMinutes,
                             const std::function<void(int)>& progress);

  // The client's steps and aliases go to the target, then the client is deleted, in one
  // transaction; false, nothing changed, when one of them fails.
  bool AttachClientTo(int iClientId, int iTargetId);
  // "Rattacher à un client": asks, then the client selection dialog offers every other client of
  // the working set; the chosen one receives the client (AttachClientTo).
  bool AttachClientToOther(int iClientId);
  // Asks, deletes the point and reloads the points; a failed deletion is said with its cause.
  bool DeleteSelectedPOI(int iPOIId);

private:
  // The tours timed again from their days, in their steps' orders; the error box when their
  // rows could not be stored.
  void RetimeTours(const std::vector<TPlanifTour>& tours);
  // The loaded steps among the ids, their WEBFLEET orders deleted unless never sent; their ids.
  std::vector<int> CancelOrdersOf(const std::vector<int>& aidSelected);

  TdmData& dm_;
  TListWindow& window_;
};

}  // namespace tarnivo
