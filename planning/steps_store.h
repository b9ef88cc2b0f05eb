#pragma once
// The store of many steps' rows that a progress window follows and its "Annuler" may stop: the
// write of UpdateStepsToDB (planning/u_planif_basis_steplist.h), told of each row, also
// of some columns alone.
#include <cstddef>
#include <functional>

#include "planning/u_planif_basis_steplist.h"

namespace tarnivo {

// Told after each row written with the count written so far; false stops the write, which then
// leaves none of its rows (the result is a failure without a cause, and nothing is logged).
using TRowsWritten = std::function<bool(std::size_t)>;

// UpdateStepsToDB telling onRow, of those columns of each row (TStepColumns): a store of a week's
// times alone, which leaves the indexed columns but the start untouched, takes about half as long.
TWriteResult UpdateStepsToDB(const TArrayOfPlanifDetail& steps, const TPlanifDb& db, const TRowsWritten& onRow,
                             TStepColumns columns = TStepColumns::scWholeRow);

}  // namespace tarnivo
