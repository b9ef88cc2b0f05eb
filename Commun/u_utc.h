#pragma once
// The fixed European summer-time rule used for the fleet server's UTC times: +1 h, and +2 h from
// 00:00 of the last Sunday of March up to 00:00 of the last Sunday of October of the value's own
// year. No time-zone data is consulted.
#include "platform/date_time.h"

namespace tarnivo {

// 00:00 of the last Sunday of March / October of the value's year.
TDateTime LastSundayOfMarch(TDateTime dtValue);
TDateTime LastSundayOfOctober(TDateTime dtValue);

TDateTime UtcToLocalTime(TDateTime dtValue);
// Compares the local value itself with the two Sundays.
TDateTime LocalTimeToUtc(TDateTime dtValue);

}  // namespace tarnivo
