#pragma once
// The fixed European summer-time rule used for the fleet server's UTC times, whatever the
// system's time zone: local time is UTC +1 h, and +2 h from 01:00 UTC on the last Sunday of
// March up to 01:00 UTC on the last Sunday of October of the UTC time's own year.
// Local to UTC follows the platform's one rule for a switch (platform/date_time.h): a local time
// in the hour skipped in March (02:00 to 02:59) is read as winter time, so 02:30 gives 01:30 UTC
// (03:30 summer time); one in the hour repeated in October (02:00 to 02:59) is read as summer
// time, the first of the two, so 02:30 gives 00:30 UTC.
#include "platform/date_time.h"

namespace tarnivo {

// 00:00 of the last Sunday of March / October of the value's year.
TDateTime LastSundayOfMarch(TDateTime dtValue);
TDateTime LastSundayOfOctober(TDateTime dtValue);

TDateTime UtcToLocalTime(TDateTime dtValue);
TDateTime LocalTimeToUtc(TDateTime dtValue);

}  // namespace tarnivo
