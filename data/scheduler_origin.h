#pragma once
// What the scheduler's import took from its server, kept in TBSCHEDULERITEM: the steps that are
// its operations (a step's number is its operation's) and the resources that are its units. The
// export writes back only those, so that no step of the planner's own reaches an operation that
// happens to share its number, and no resource of its own becomes an operation's unit.
#include <map>
#include <optional>
#include <set>

#include "planning/planif_database.h"

namespace tarnivo {

enum class TSchedulerOrigin : char { soOperation = 'O', soUnit = 'U' };

// Records one item of the run (an existing record stays). Database errors reach the caller.
void RecordSchedulerItem(TSchedulerOrigin kind, int iTicketId, int iId, const TPlanifDb& db);
// Whether that item of the run was taken from the server. Database errors reach the caller.
bool IsSchedulerItem(TSchedulerOrigin kind, int iTicketId, int iId, const TPlanifDb& db);
// The numbers of the run's items of that kind. Database errors reach the caller.
std::set<int> SchedulerItemIds(TSchedulerOrigin kind, int iTicketId, const TPlanifDb& db);

// A step's number is ours and an operation's number the server's: they never meet. The import
// links each step it makes to its operation; the export finds the operation by that link.
// Database errors reach the caller.
void RecordSchedulerOrder(int iTicketId, int iStepId, int iOperationId, const TPlanifDb& db);
// The run's steps that are operations: step number -> operation number. A step recorded without
// a link (an import of before the links) is the operation of its own number.
std::map<int, int> SchedulerOrders(int iTicketId, const TPlanifDb& db);
// The step of the run that is that operation, 0 when none.
int StepOfOperation(int iTicketId, int iOperationId, const TPlanifDb& db);

// What an operation was on the server before an export first planned it.
struct TOperationBefore {
  int iStatus = 0;
  int iUnit = 0;
};
// Keeps it for the step, unless one is kept already (the first export's holds).
void KeepOperationBefore(int iTicketId, int iStepId, int iOperationId, const TOperationBefore& before,
                         const TPlanifDb& db);
// None when no export planned the step's operation since it was last sent back unplanned.
std::optional<TOperationBefore> OperationBefore(int iTicketId, int iStepId, const TPlanifDb& db);
void ForgetOperationBefore(int iTicketId, int iStepId, const TPlanifDb& db);

}  // namespace tarnivo
