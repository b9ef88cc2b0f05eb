/*
 * Ties the widgets of a form to variables through a table of rows, each with a function that shows
 * the value and, where it can be edited, one that reads it back. The Text, Check, Index and
 * similar calls add rows; ToWidgets and FromWidgets run them in the order they were added. The
 * rows keep pointers and references, so widgets and variables must outlive the binding.
 */
#include "gui/c_form_binding.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>

#include "gui/c_convert.h"
#include "gui/c_plain_text.h"

namespace tarnivo {

namespace {

// Holds the signals of every widget of the table once, and gives each back its own state: a
// widget of two rows is held by one entry, so it is not left blocked by the other.
class TSignalHold {
public:
  explicit TSignalHold(const std::vector<TFormRow>& rows) {
    for (const TFormRow& row : rows)
      for (QObject* o : row.widgets) {
        // Null widgets are passed over. A second blockSignals on the same widget would report it
        // as already blocked, and that would be taken for its own state.
        if (!o || std::any_of(held_.begin(), held_.end(), [o](const auto& h) { return h.first == o; })) continue;
        held_.emplace_back(o, o->blockSignals(true));
      }
  }
  // Runs even when a Show function throws, and leaves blocked a widget that was blocked
  // beforehand.
  ~TSignalHold() {
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) it->first->blockSignals(it->second);
  }
  // A copy would give the signals back twice, the first time too early.
  TSignalHold(const TSignalHold&) = delete;
  TSignalHold& operator=(const TSignalHold&) = delete;

private:
  std::vector<std::pair<QObject*, bool>> held_;
};

}  // namespace

TFormBinding& TFormBinding::Text(QLineEdit* edit, std::string& value) {
  return Row({{edit}, [edit, &value] { edit->setText(Q(value)); }, [edit, &value] { value = S(edit->text()); }});
}

// Chosen for a const variable: the row has no read function, so FromWidgets leaves it out. The
// other const overloads work the same way.
TFormBinding& TFormBinding::Text(QLineEdit* edit, const std::string& value) {
  return Row({{edit}, [edit, &value] { edit->setText(Q(value)); }, {}});
}

TFormBinding& TFormBinding::Text(QLabel* label, const std::string& value) {
  return Row({{label}, [label, &value] { SetPlainText(label, value); }, {}});
}

TFormBinding& TFormBinding::Check(QAbstractButton* button, bool& value) {
  return Row(
      {{button}, [button, &value] { button->setChecked(value); }, [button, &value] { value = button->isChecked(); }});
}

TFormBinding& TFormBinding::Check(QAbstractButton* button, const bool& value) {
  return Row({{button}, [button, &value] { button->setChecked(value); }, {}});
}

TFormBinding& TFormBinding::Index(QComboBox* combo, int& value) {
  return Row({{combo},
              [combo, &value] { combo->setCurrentIndex(value); },
              [combo, &value] { value = combo->currentIndex(); }});
}

TFormBinding& TFormBinding::Index(QComboBox* combo, const int& value) {
  return Row({{combo}, [combo, &value] { combo->setCurrentIndex(value); }, {}});
}

TFormBinding& TFormBinding::Value(QSpinBox* spin, int& value) {
  return Row({{spin},
              [spin, &value] { spin->setValue(value); },
              [spin, &value] {
                // What was typed and not yet taken (no Return, no focus change) counts too.
                spin->interpretText();
                value = spin->value();
              }});
}

TFormBinding& TFormBinding::Items(QComboBox* combo, const std::vector<std::string>& items) {
  return Row({{combo},
              [combo, &items] {
                // Clearing also loses the current entry, so an Index row for the same combo must
                // be added after this one.
                combo->clear();
                for (const std::string& s : items) combo->addItem(Q(s));
              },
              {}});
}

TFormBinding& TFormBinding::Time(QTimeEdit* picker, TDateTime& value) {
  // Reading puts today's date on the value, so the day it held before is lost.
  return Row({{picker},
              [picker, &value] { picker->setTime(ToQTime(value)); },
              [picker, &value] { value = TodayAt(picker->time()); }});
}

// Reading gives midnight of the chosen day; a time of day held in the value is dropped.
TFormBinding& TFormBinding::Date(QDateEdit* picker, TDateTime& value) {
  return Row({{picker},
              [picker, &value] { picker->setDate(ToQDate(value)); },
              [picker, &value] { value = FromQDate(picker->date()); }});
}

TFormBinding& TFormBinding::Enabled(QWidget* widget, const bool& value) {
  return Row({{widget}, [widget, &value] { widget->setEnabled(value); }, {}});
}

TFormBinding& TFormBinding::Visible(QWidget* widget, const bool& value) {
  return Row({{widget}, [widget, &value] { widget->setVisible(value); }, {}});
}

// The function is kept in the row and asked again at each ToWidgets, for a visibility that no
// single variable holds.
TFormBinding& TFormBinding::Visible(QWidget* widget, std::function<bool()> value) {
  return Row({{widget}, [widget, value = std::move(value)] { widget->setVisible(value()); }, {}});
}

TFormBinding& TFormBinding::Row(TFormRow row) {
  rows_.push_back(std::move(row));
  // Returned so that calls can be chained.
  return *this;
}

void TFormBinding::ToWidgets() const {
  // Held until all rows are shown, so no slot reacts to a form that is half filled.
  const TSignalHold hold(rows_);
  for (const TFormRow& row : rows_)
    if (row.Show) row.Show();
}

// Signals are not held here, and interpretText may emit a change while reading. If two rows read
// into one variable, the later one wins.
void TFormBinding::FromWidgets() const {
  for (const TFormRow& row : rows_)
    if (row.Read) row.Read();
}

}  // namespace tarnivo
