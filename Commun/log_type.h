#pragma once
// Type of an event-log row.
#include <cstdint>

namespace tarnivo {

enum TZYLTypeLog : std::int32_t { tlEvent = 0, tlError = 1, tlWarning = 2 };

}  // namespace tarnivo
