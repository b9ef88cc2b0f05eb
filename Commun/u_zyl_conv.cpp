/*
 * Forwards both conversions to the shared date-time functions, adding no checks.
 */
#include "Commun/u_zyl_conv.h"

namespace tarnivo {

std::int64_t DateTimeToUnixTime(TDateTime dtValue) { return DateTimeToUnix(dtValue); }

// The 32-bit argument spans 1901-12-13 to 2038-01-19.
TDateTime UnixTimeToDateTime(std::int32_t iSeconds) { return UnixToDateTime(iSeconds); }

}  // namespace tarnivo
