#pragma once
// The database handle that the planning records' operations take, apart from their column tables
// (planning/u_planif_basis_fields.h), for the many headers that only pass it on.
#include <string>

namespace tarnivo {

// The database that planning records read and write and that takes their error rows. Every
// operation of a record takes one from its caller as its last argument: only the data module and
// the program's entry know the process-wide connection strings.
struct TPlanifDb {
  std::string sConnection;
};

}  // namespace tarnivo
