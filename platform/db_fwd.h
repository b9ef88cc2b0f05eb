#pragma once
// The names of the database layer (platform/db.h) for a header that only passes its queries and
// values on: a change of the query machinery then rebuilds only the units that run queries.
#include <cstdint>
#include <string>
#include <variant>

namespace tarnivo {

class TDbQuery;
class TDbField;
class TDbTransaction;

// One value of a result row or of a parameter.
using TDbValue = std::variant<std::monostate, std::int64_t, double, std::string>;

}  // namespace tarnivo
