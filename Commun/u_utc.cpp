/*
 * Computes both switch instants for the year of the UTC value and hands that one offset function
 * to the platform's two converters, so both directions follow the same rule.
 */
#include "Commun/u_utc.h"

namespace tarnivo {

namespace {

TDateTime LastSundayOf(TDateTime dtValue, int iMonth) {
  // March and October both have a 31st; from there at most six steps back reach a Sunday: 31
  // October 2024, a Thursday, gives the 27th.
  TDateTime dt = EncodeDate(YearOf(dtValue), iMonth, 31);
  while (DayOfTheWeek(dt) != 7) dt -= 1.0;
  return dt;
}

// Offset of the rule at a UTC instant, in seconds.
std::int64_t SummerTimeOffset(std::int64_t iUtcSeconds) {
  const TDateTime dtUtc = UnixToDateTime(iUtcSeconds);
  const std::int64_t iBegin = DateTimeToUnix(LastSundayOfMarch(dtUtc)) + 3600;
  const std::int64_t iEnd = DateTimeToUnix(LastSundayOfOctober(dtUtc)) + 3600;
  return iUtcSeconds >= iBegin && iUtcSeconds < iEnd ? 7200 : 3600;
}

}  // namespace

TDateTime LastSundayOfMarch(TDateTime dtValue) { return LastSundayOf(dtValue, 3); }
TDateTime LastSundayOfOctober(TDateTime dtValue) { return LastSundayOf(dtValue, 10); }

TDateTime UtcToLocalTime(TDateTime dtValue) { return UtcToLocalWith(dtValue, SummerTimeOffset); }

TDateTime LocalTimeToUtc(TDateTime dtValue) { return LocalToUtcWith(dtValue, SummerTimeOffset); }

}  // namespace tarnivo
