#pragma once
// A count of minutes typed and shown as hours and minutes, "hh:mm", the hours going on past 23:
// a duration of a day or more reads "25:00", a window that ends with the day "24:00". A time
// picker would wrap both to a time of day and give back less than it was shown.
#include <QSpinBox>

namespace tarnivo {

class TMinutesEdit : public QSpinBox {
public:
  explicit TMinutesEdit(QWidget* parent = nullptr);

  // "hh:mm" of a count of minutes, the hours as many as it takes (at least two digits).
  static QString MinutesText(int iMinutes);
  // The minutes of "h:mm", "h:m", "h:" or "h" (whole hours); -1 for any other text.
  static int TextMinutes(const QString& s);

protected:
  QString textFromValue(int iValue) const override;
  int valueFromText(const QString& s) const override;
  QValidator::State validate(QString& s, int& iPos) const override;
  void fixup(QString& s) const override;
  // The arrows and the wheel step the hours with the cursor before the colon, else the minutes.
  void stepBy(int iSteps) override;
};

}  // namespace tarnivo
