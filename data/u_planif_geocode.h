#pragma once
// Bulk geocoding behind the wait window: the resources and steps of a planification, the
// clients, the points of interest; and the copy of the resources' positions into their steps.
// The loops pump pending events each time the whole percent done changes, so the caller keeps
// commands from re-entering meanwhile; they work on rows and records of their own, never on the
// working set's lists.
#include "planning/planif_database.h"
#include "planning/u_planif_basis_simu.h"

namespace tarnivo {

class TdmData;

// Each resource's position into the steps of the run that it serves (the step's resource code is
// the resource's number as text). False after logging when the statement fails.
[[nodiscard]] bool UpdateStepsResourcePosition(const TPlanifSimu& simu, const TPlanifDb& db);

// Geocodes the resources (origin and destination) then the steps of simu's run: every row with
// bAll (the steps whose validity starts within the data module's date range, its end excluded),
// else the rows not geocoded yet. Refused (false) for a run being created or imported. Only
// simu's ticket id and state are read, at the start: the run's row is worked on through a record
// of its own (state, percent done, counter), so the caller reloads its object afterwards. The
// counter ends as the run's steps with a position, whoever gave it. True when at least one of
// the two phases ran to its end. *pbCancelled, when given, says whether the wait window's
// "Annuler" stopped it.
bool GeocodePlanifSimu(TdmData& dm, const TPlanifSimu& simu, bool bAll, const TPlanifDb& db,
                       bool* pbCancelled = nullptr);
// Every client with bAll, else those not geocoded; a failing row is logged and skipped. False
// when the clients cannot be read; *pbCancelled as above.
bool GeocodeClients(TdmData& dm, bool bAll, const TPlanifDb& db, bool* pbCancelled = nullptr);
// The points of interest not geocoded; the first failure stops the loop and answers false.
bool GeocodePOIs(TdmData& dm, const TPlanifDb& db);

}  // namespace tarnivo
