/*
 * Carries date-times over to Qt by splitting them into calendar and clock fields, down to the
 * millisecond, and rebuilds dates from Qt's.
 */
#include "main/c_convert.h"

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

}  // namespace tarnivo
