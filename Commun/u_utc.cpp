#include "Commun/u_utc.h"

namespace tarnivo {

namespace {

TDateTime LastSundayOf(TDateTime dtValue, int iMonth) {
  TDateTime dt = EncodeDate(YearOf(dtValue), iMonth, 31);
  while (DayOfTheWeek(dt) != 7) dt -= 1.0;
  return dt;
}

// Minutes to add to a value of that year: 60 in winter, 120 in summer.
int OffsetMinutes(TDateTime dtValue) {
  if (dtValue < LastSundayOfMarch(dtValue)) return 60;
  if (dtValue < LastSundayOfOctober(dtValue)) return 120;
  return 60;
}

}  // namespace

TDateTime LastSundayOfMarch(TDateTime dtValue) { return LastSundayOf(dtValue, 3); }
TDateTime LastSundayOfOctober(TDateTime dtValue) { return LastSundayOf(dtValue, 10); }

TDateTime UtcToLocalTime(TDateTime dtValue) { return dtValue + OffsetMinutes(dtValue) / kMinsPerDay; }

TDateTime LocalTimeToUtc(TDateTime dtValue) { return dtValue - OffsetMinutes(dtValue) / kMinsPerDay; }

}  // namespace tarnivo
