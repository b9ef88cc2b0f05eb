/*
 * Converts dates and times between the core's day-based TDateTime and Qt's types.
 */
#include "gui/c_convert.h"

#include "platform/sysutils.h"

namespace tarnivo {

QDate ToQDate(TDateTime dt) {
  int y = 0, m = 0, d = 0;
  DecodeDate(dt, y, m, d);
  return QDate(y, m, d);
}

TDateTime FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

QDateTime ToQDateTime(TDateTime dt) {
  int h = 0, n = 0, s = 0, ms = 0;
  DecodeTime(dt, h, n, s, ms);
  return QDateTime(ToQDate(dt), QTime(h, n, s, ms));
}

namespace {
constexpr std::int64_t kMsPerDay = 86400000;
}  // namespace

QTime ToQTime(TDateTime dt) {
  // Rounded rather than cut, since a day fraction may fall just below its millisecond.
  const std::int64_t ms = Round(TimeOf(dt) * kMsPerDay) % kMsPerDay;
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

// The cast avoids a whole-number division, which would give 0: 06:00 is 21600000 / 86400000, so
// 0.25 of a day.
TDateTime TodayAt(const QTime& t) { return Date() + static_cast<double>(t.msecsSinceStartOfDay()) / kMsPerDay; }

}  // namespace tarnivo
