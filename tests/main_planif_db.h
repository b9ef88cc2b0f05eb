#pragma once
// The main database that the test or the demonstration pointed MainConnectionString at, for the
// operations of the planning records, which take their database from their caller.
#include "Commun/connection_strings.h"
#include "planning/planif_database.h"

namespace tarnivo {

inline TPlanifDb MainPlanifDb() { return {MainConnectionString}; }

}  // namespace tarnivo
