#include "gui/c_minutes_edit.h"

#include <algorithm>
#include <limits>

#include <QLineEdit>

namespace tarnivo {

namespace {

constexpr int kMinutesPerHour = 60;

// Digits only, with at most one colon and two digits after it: what can still become a value.
bool IsPartialMinutesText(const QString& s) {
  const qsizetype iColon = s.indexOf(':');
  for (qsizetype i = 0; i < s.size(); ++i)
    if (i != iColon && !s[i].isDigit()) return false;
  return iColon < 0 || s.size() - iColon - 1 <= 2;
}

}  // namespace

TMinutesEdit::TMinutesEdit(QWidget* parent) : QSpinBox(parent) {
  // A window's bound by default; a duration field sets its own maximum.
  setRange(0, 1440);
  setAccelerated(true);
}

QString TMinutesEdit::MinutesText(int iMinutes) {
  const int iHours = iMinutes / kMinutesPerHour, iRest = iMinutes % kMinutesPerHour;
  return QStringLiteral("%1:%2").arg(iHours, 2, 10, QLatin1Char('0')).arg(iRest, 2, 10, QLatin1Char('0'));
}

int TMinutesEdit::TextMinutes(const QString& sText) {
  const QString s = sText.trimmed();
  if (s.isEmpty() || !IsPartialMinutesText(s) || s.startsWith(':')) return -1;
  const qsizetype iColon = s.indexOf(':');
  bool bHours = false, bMinutes = true;
  const qlonglong iHours = (iColon < 0 ? s : s.left(iColon)).toLongLong(&bHours);
  const QString sMinutes = iColon < 0 ? QString() : s.mid(iColon + 1);
  const int iMinutes = sMinutes.isEmpty() ? 0 : sMinutes.toInt(&bMinutes);
  if (!bHours || !bMinutes || iMinutes >= kMinutesPerHour) return -1;
  const qlonglong iTotal = iHours * kMinutesPerHour + iMinutes;
  return iTotal > std::numeric_limits<int>::max() ? -1 : static_cast<int>(iTotal);
}

QString TMinutesEdit::textFromValue(int iValue) const { return MinutesText(iValue); }

int TMinutesEdit::valueFromText(const QString& s) const {
  const int iMinutes = TextMinutes(s);
  return iMinutes < 0 ? value() : iMinutes;
}

QValidator::State TMinutesEdit::validate(QString& s, int&) const {
  const QString sTrimmed = s.trimmed();
  if (sTrimmed.isEmpty()) return QValidator::Intermediate;
  if (!IsPartialMinutesText(sTrimmed)) return QValidator::Invalid;
  const int iMinutes = TextMinutes(sTrimmed);
  if (iMinutes < 0) {
    // Minutes of 60 or more can never be right; a colon alone still waits for its hours.
    return sTrimmed.startsWith(':') ? QValidator::Intermediate : QValidator::Invalid;
  }
  return iMinutes >= minimum() && iMinutes <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TMinutesEdit::fixup(QString& s) const {
  // A value past the maximum takes the maximum, as a time picker would not go past its own.
  const int iMinutes = TextMinutes(s);
  if (iMinutes > maximum())
    s = MinutesText(maximum());
  else if (iMinutes >= 0 && iMinutes < minimum())
    s = MinutesText(minimum());
}

void TMinutesEdit::stepBy(int iSteps) {
  const int iColon = static_cast<int>(lineEdit()->text().indexOf(':'));
  const bool bHours = iColon >= 0 && lineEdit()->cursorPosition() <= iColon;
  const int iCursor = lineEdit()->cursorPosition();
  const long long iNew =
      static_cast<long long>(value()) + static_cast<long long>(iSteps) * (bHours ? kMinutesPerHour : 1);
  setValue(static_cast<int>(std::clamp<long long>(iNew, minimum(), maximum())));
  // The cursor stays in the part it steps, whatever digits the hours gained or lost.
  const int iNewColon = static_cast<int>(lineEdit()->text().indexOf(':'));
  lineEdit()->setCursorPosition(bHours ? std::min(iCursor, iNewColon) : iCursor + iNewColon - iColon);
}

}  // namespace tarnivo
