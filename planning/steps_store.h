#pragma once
// The store of many steps' rows that a progress window follows and its "Annuler" may stop: the
// write of UpdateStepsToDB (planning/u_planif_basis_steplist.h), told of each row, and the
// stores of their times or plans alone.
#include <cstddef>
#include <functional>

#include "planning/u_planif_basis_steplist.h"

namespace tarnivo {

// Told after each row written with the count written so far; false stops the write, which then
// leaves none of its rows (the result is a failure without a cause, and nothing is logged).
using TRowsWritten = std::function<bool(std::size_t)>;

// UpdateStepsToDB telling onRow.
TWriteResult UpdateStepsToDB(const TArrayOfPlanifDetail& steps, const TPlanifDb& db, const TRowsWritten& onRow);
// The same store of what a timing sets alone (PlanifDetailTimesUpdateSQL): for steps whose other
// columns hold what the database holds. A row's indexed columns but its start stay untouched,
// which makes the store of a week's times about half as long.
TWriteResult UpdateStepTimesToDB(const TArrayOfPlanifDetail& steps, const TPlanifDb& db, const TRowsWritten& onRow);
// The store of what an ordering sets alone (PlanifDetailPlansUpdateSQL): the times, and the
// vehicle, tour and order; the other columns and their indexes stay untouched.
TWriteResult UpdateStepPlansToDB(const TArrayOfPlanifDetail& steps, const TPlanifDb& db, const TRowsWritten& onRow);

}  // namespace tarnivo
