#pragma once
// A form's widgets bound to the presenter fields they show: one table per form, each row a
// widget and its field. ToWidgets fills every widget with the form's signals held, so that no
// change handler runs and writes back while the form is filled; FromWidgets reads the editable
// rows back. A field bound by const reference is only shown.
#include <functional>
#include <string>
#include <vector>

#include "platform/date_time.h"

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QObject;
class QTimeEdit;
class QWidget;

namespace tarnivo {

// One row: the widgets it fills (their signals held while the form is filled), how they show
// the field and, for an editable row, how the field is read back.
struct TFormRow {
  std::vector<QObject*> widgets;
  std::function<void()> Show;
  std::function<void()> Read;
};

class TFormBinding {
public:
  TFormBinding& Text(QLineEdit* edit, std::string& value);
  TFormBinding& Text(QLineEdit* edit, const std::string& value);
  TFormBinding& Text(QLabel* label, const std::string& value);
  TFormBinding& Check(QAbstractButton* button, bool& value);
  TFormBinding& Check(QAbstractButton* button, const bool& value);
  // The current item's index (-1: none).
  TFormBinding& Index(QComboBox* combo, int& value);
  TFormBinding& Index(QComboBox* combo, const int& value);
  // The combo's items; bind its index in a row after this one.
  TFormBinding& Items(QComboBox* combo, const std::vector<std::string>& items);
  // The time of day; read back as today at that time.
  TFormBinding& Time(QTimeEdit* picker, TDateTime& value);
  // A spin box's value (the minutes of a TMinutesEdit).
  TFormBinding& Value(QSpinBox* spin, int& value);
  // The day; read back at midnight.
  TFormBinding& Date(QDateEdit* picker, TDateTime& value);
  TFormBinding& Enabled(QWidget* widget, const bool& value);
  TFormBinding& Visible(QWidget* widget, const bool& value);
  TFormBinding& Visible(QWidget* widget, std::function<bool()> value);
  // A row of the form's own (a field shown through several widgets, a list, a colour).
  TFormBinding& Row(TFormRow row);

  // Rows in table order; a row's widgets shown before a later row's.
  void ToWidgets() const;
  void FromWidgets() const;

private:
  std::vector<TFormRow> rows_;
};

}  // namespace tarnivo
