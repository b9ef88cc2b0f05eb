#pragma once
// What the scheduler's import took from its server, kept in TBSCHEDULERITEM: the steps that are
// its operations (a step's number is its operation's) and the resources that are its units. The
// export writes back only those, so that no step of the planner's own reaches an operation that
// happens to share its number, and no resource of its own becomes an operation's unit.
#include <set>

#include "planning/u_planif_basis_fields.h"

namespace tarnivo {

enum class TSchedulerOrigin : char { soOperation = 'O', soUnit = 'U' };

// Records one item of the run (an existing record stays). Database errors reach the caller.
void RecordSchedulerItem(TSchedulerOrigin kind, int iTicketId, int iId, const TPlanifDb& db = MainPlanifDb());
// Whether that item of the run was taken from the server. Database errors reach the caller.
bool IsSchedulerItem(TSchedulerOrigin kind, int iTicketId, int iId, const TPlanifDb& db = MainPlanifDb());
// The numbers of the run's items of that kind. Database errors reach the caller.
std::set<int> SchedulerItemIds(TSchedulerOrigin kind, int iTicketId, const TPlanifDb& db = MainPlanifDb());

}  // namespace tarnivo
