#pragma once
// Conversions between the core's values and Qt's, in one place for every window.
#include <string>

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include "Commun/color.h"
#include "platform/date_time.h"

namespace tarnivo {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// The day of a date-time; the time of day is dropped.
QDate ToQDate(TDateTime dt);
// Midnight of the day.
TDateTime FromQDate(const QDate& d);
QDateTime ToQDateTime(TDateTime dt);
// The time of day of a date-time, to the millisecond; a time that rounds up to 24:00 is 00:00.
QTime ToQTime(TDateTime dt);
// Today at that time: the time pickers' values carry the day they were read on.
TDateTime TodayAt(const QTime& t);

// A colour of the design ($00BBGGRR: blue, green and red from high to low byte).
inline QColor ToQColor(TColor c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

}  // namespace tarnivo
