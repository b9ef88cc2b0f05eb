#pragma once
// Conversions between the core's values and Qt's, in one place for every window.
#include <string>

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

#include "Commun/u_zyl_const.h"
#include "platform/date_time.h"

namespace tarnivo {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// The day of a date-time; the time of day is dropped.
QDate ToQDate(TDateTime dt);
// Midnight of the day.
TDateTime FromQDate(const QDate& d);
QDateTime ToQDateTime(TDateTime dt);

// A colour of the design ($00BBGGRR: blue, green and red from high to low byte).
inline QColor ToQColor(TColor c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

}  // namespace tarnivo
