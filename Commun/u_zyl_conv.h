#pragma once
// The hour record shared with the file readers, and the conversions between date-times and Unix
// time (no time-zone offset: a wall-clock time converts as if it were UTC).
#include <cstdint>

#include "Commun/u_conv.h"
#include "platform/date_time.h"

namespace tarnivo {

// (value - 25569) x 86400 to the nearest second, halves to the even neighbour; before
// 1899-12-30 the date-time convention holds (platform/date_time.h: -1.25 is 1899-12-29 06:00).
std::int64_t DateTimeToUnixTime(TDateTime dtValue);
TDateTime UnixTimeToDateTime(std::int32_t iSeconds);

}  // namespace tarnivo
