// A binding table fills each kind of widget from its field and reads it back, holds the form's
// signals while it fills, and gives every widget its signals back afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QWidget>

#include "gui/c_convert.h"
#include "gui/c_form_binding.h"
#include "gui/c_minutes_edit.h"
#include "platform/date_time.h"

namespace tarnivo {
namespace {

// A presenter's fields and a form's widgets, one of each kind.
struct TForm {
  std::string sText = "Paris", sLabel = "48.86231";
  bool bCheck = true, bFlag = true;
  int iIndex = 2;
  int iMinutes = 1500;
  std::vector<std::string> aItems{"Voiture", "Camion", "Camion sans péage"};
  TDateTime dtTime = EncodeTime(12, 15, 0, 0), dtDate = EncodeDate(2026, 3, 10);

  QWidget form;
  QLineEdit* edit = new QLineEdit(&form);
  QLabel* label = new QLabel(&form);
  QCheckBox* check = new QCheckBox(&form);
  QRadioButton* radio = new QRadioButton(&form);
  QComboBox* combo = new QComboBox(&form);
  QTimeEdit* time = new QTimeEdit(&form);
  QDateEdit* date = new QDateEdit(&form);
  TMinutesEdit* minutes = new TMinutesEdit(&form);
  QWidget* panel = new QWidget(&form);

  TForm() {
    combo->addItems({"A", "B", "C"});
    radio->setAutoExclusive(false);  // alone, it could not be unchecked
    minutes->setMaximum(100000);
  }
};

struct TKindCase {
  const char* sKind;
  std::function<void(TFormBinding&, TForm&)> Bind;
  QObject* (*Widget)(TForm&);
  // Connects a handler to the widget's change signal, as a form would (none for a widget the user
  // does not edit).
  std::function<void(TForm&, std::function<void()>)> OnChange;
  std::function<QString(TForm&)> Shown;
  QString sShown;
  std::function<void(TForm&)> UserEdit;
  std::function<QString(TForm&)> Field;
  QString sRead;  // the field after the user's edit was read back; unchanged for a shown-only row
};

QString Text(const std::string& s) { return QString::fromStdString(s); }
QString Stamp(TDateTime dt) { return QString::number(dt, 'f', 6); }

// The pickers read back on the day of the fake clock.
const TDateTime kToday = EncodeDate(2026, 5, 4);

const std::vector<TKindCase>& Cases() {
  static const std::vector<TKindCase> cases = {
      {"line edit", [](TFormBinding& b, TForm& f) { b.Text(f.edit, f.sText); },
       [](TForm& f) -> QObject* { return f.edit; },
       [](TForm& f, auto h) { QObject::connect(f.edit, &QLineEdit::textChanged, &f.form, h); },
       [](TForm& f) { return f.edit->text(); }, "Paris", [](TForm& f) { f.edit->setText("Lille"); },
       [](TForm& f) { return Text(f.sText); }, "Lille"},
      {"line edit shown only", [](TFormBinding& b, TForm& f) { b.Text(f.edit, std::as_const(f.sText)); },
       [](TForm& f) -> QObject* { return f.edit; },
       [](TForm& f, auto h) { QObject::connect(f.edit, &QLineEdit::textChanged, &f.form, h); },
       [](TForm& f) { return f.edit->text(); }, "Paris", [](TForm& f) { f.edit->setText("Lille"); },
       [](TForm& f) { return Text(f.sText); }, "Paris"},
      {"label", [](TFormBinding& b, TForm& f) { b.Text(f.label, f.sLabel); },
       [](TForm& f) -> QObject* { return f.label; }, nullptr, [](TForm& f) { return f.label->text(); }, "48.86231",
       [](TForm& f) { f.label->setText("0"); }, [](TForm& f) { return Text(f.sLabel); }, "48.86231"},
      {"check box", [](TFormBinding& b, TForm& f) { b.Check(f.check, f.bCheck); },
       [](TForm& f) -> QObject* { return f.check; },
       [](TForm& f, auto h) { QObject::connect(f.check, &QCheckBox::toggled, &f.form, h); },
       [](TForm& f) { return QString::number(f.check->isChecked()); }, "1",
       [](TForm& f) { f.check->setChecked(false); }, [](TForm& f) { return QString::number(f.bCheck); }, "0"},
      {"radio button shown only", [](TFormBinding& b, TForm& f) { b.Check(f.radio, std::as_const(f.bCheck)); },
       [](TForm& f) -> QObject* { return f.radio; },
       [](TForm& f, auto h) { QObject::connect(f.radio, &QRadioButton::toggled, &f.form, h); },
       [](TForm& f) { return QString::number(f.radio->isChecked()); }, "1",
       [](TForm& f) { f.radio->setChecked(false); }, [](TForm& f) { return QString::number(f.bCheck); }, "1"},
      {"combo index", [](TFormBinding& b, TForm& f) { b.Index(f.combo, f.iIndex); },
       [](TForm& f) -> QObject* { return f.combo; },
       [](TForm& f, auto h) { QObject::connect(f.combo, &QComboBox::currentIndexChanged, &f.form, h); },
       [](TForm& f) { return f.combo->currentText(); }, "C", [](TForm& f) { f.combo->setCurrentIndex(0); },
       [](TForm& f) { return QString::number(f.iIndex); }, "0"},
      {"combo items and index",
       [](TFormBinding& b, TForm& f) { b.Items(f.combo, f.aItems).Index(f.combo, std::as_const(f.iIndex)); },
       [](TForm& f) -> QObject* { return f.combo; },
       [](TForm& f, auto h) { QObject::connect(f.combo, &QComboBox::currentIndexChanged, &f.form, h); },
       [](TForm& f) { return QString::number(f.combo->count()) + " " + f.combo->currentText(); }, "3 Camion sans péage",
       [](TForm& f) { f.combo->setCurrentIndex(0); }, [](TForm& f) { return QString::number(f.iIndex); }, "2"},
      {"time of day", [](TFormBinding& b, TForm& f) { b.Time(f.time, f.dtTime); },
       [](TForm& f) -> QObject* { return f.time; },
       [](TForm& f, auto h) { QObject::connect(f.time, &QTimeEdit::timeChanged, &f.form, h); },
       [](TForm& f) { return f.time->time().toString("HH:mm"); }, "12:15",
       [](TForm& f) { f.time->setTime(QTime(8, 30)); }, [](TForm& f) { return Stamp(f.dtTime); },
       Stamp(kToday + EncodeTime(8, 30, 0, 0))},
      {"date", [](TFormBinding& b, TForm& f) { b.Date(f.date, f.dtDate); }, [](TForm& f) -> QObject* { return f.date; },
       [](TForm& f, auto h) { QObject::connect(f.date, &QDateEdit::dateChanged, &f.form, h); },
       [](TForm& f) { return f.date->date().toString("dd/MM/yyyy"); }, "10/03/2026",
       [](TForm& f) { f.date->setDate(QDate(2026, 4, 1)); }, [](TForm& f) { return Stamp(f.dtDate); },
       Stamp(EncodeDate(2026, 4, 1))},
      // Typed and read back without Return nor a change of focus, as "Valider" is clicked.
      {"minutes", [](TFormBinding& b, TForm& f) { b.Value(f.minutes, f.iMinutes); },
       [](TForm& f) -> QObject* { return f.minutes; }, nullptr, [](TForm& f) { return f.minutes->text(); }, "25:00",
       [](TForm& f) {
         f.minutes->selectAll();
         QTest::keyClicks(f.minutes, "30:15");
       },
       [](TForm& f) { return QString::number(f.iMinutes); }, "1815"},
      {"visible", [](TFormBinding& b, TForm& f) { b.Visible(f.panel, std::as_const(f.bFlag)); },
       [](TForm& f) -> QObject* { return f.panel; }, nullptr,
       [](TForm& f) { return QString::number(!f.panel->isHidden()); }, "1", [](TForm& f) { f.panel->hide(); },
       [](TForm& f) { return QString::number(f.bFlag); }, "1"},
      {"enabled", [](TFormBinding& b, TForm& f) { b.Enabled(f.panel, std::as_const(f.bFlag)); },
       [](TForm& f) -> QObject* { return f.panel; }, nullptr,
       [](TForm& f) { return QString::number(f.panel->isEnabled()); }, "1",
       [](TForm& f) { f.panel->setEnabled(false); }, [](TForm& f) { return QString::number(f.bFlag); }, "1"},
  };
  return cases;
}

TEST(FormBinding, EachKindShowsItsFieldAndReadsBackOnlyWhatTheUserCanEdit) {
  const ScopedFakeClock clock(kToday + EncodeTime(17, 5, 0, 0));
  for (const TKindCase& c : Cases()) {
    SCOPED_TRACE(c.sKind);
    TForm f;
    f.panel->hide();
    f.panel->setEnabled(false);
    TFormBinding binding;
    c.Bind(binding, f);
    binding.ToWidgets();
    EXPECT_EQ(c.Shown(f), c.sShown);
    c.UserEdit(f);
    binding.FromWidgets();
    EXPECT_EQ(c.Field(f), c.sRead);
  }
}

// The forms connect change handlers that read the whole form back (an end time's mark, a type's
// conversion). Were they run while the form fills, they would store the widgets that are not
// filled yet over the fields just shown.
TEST(FormBinding, FillingRunsNoChangeHandlerAndGivesTheSignalsBack) {
  for (const TKindCase& c : Cases()) {
    SCOPED_TRACE(c.sKind);
    TForm f;
    QLineEdit later(&f.form);
    std::string sLater = "rue Saint-Honoré";
    TFormBinding binding;
    c.Bind(binding, f);
    binding.Text(&later, sLater);
    QObject* widget = c.Widget(f);
    // The widget shows something else than its field, so that filling changes it.
    c.UserEdit(f);
    int iChanges = 0;
    // Stands for such a handler: each change of the widget reads the form back.
    if (c.OnChange)
      c.OnChange(f, [&] {
        ++iChanges;
        binding.FromWidgets();
      });
    QSignalSpy laterChanges(&later, &QLineEdit::textChanged);

    binding.ToWidgets();
    EXPECT_EQ(c.Shown(f), c.sShown);
    EXPECT_EQ(later.text(), QString("rue Saint-Honoré"));
    EXPECT_EQ(sLater, "rue Saint-Honoré");
    EXPECT_EQ(iChanges, 0);
    EXPECT_EQ(laterChanges.count(), 0);
    EXPECT_FALSE(widget->signalsBlocked());
    EXPECT_FALSE(later.signalsBlocked());
    // The user's own edits reach the handler again.
    c.UserEdit(f);
    if (c.OnChange) {
      EXPECT_EQ(iChanges, 1);
    }
  }
}

// The combo is in two rows; the edit was held by the form itself.
TEST(FormBinding, EachWidgetGetsItsOwnSignalStateBack) {
  TForm f;
  TFormBinding binding;
  binding.Items(f.combo, f.aItems).Index(f.combo, f.iIndex).Text(f.edit, f.sText);
  f.edit->blockSignals(true);
  binding.ToWidgets();
  EXPECT_TRUE(f.edit->signalsBlocked());
  EXPECT_FALSE(f.combo->signalsBlocked());
}

TEST(FormBinding, TimePickersShowTheTimeOfDayToTheMillisecond) {
  const struct {
    TDateTime dt;
    QTime shown;
  } cases[] = {
      {EncodeDateTime(2026, 3, 10, 7, 45, 30, 250), QTime(7, 45, 30, 250)},
      {EncodeTime(0, 0, 0, 0), QTime(0, 0)},
      {1 - 1e-10, QTime(0, 0)},  // rounds up to the next midnight
  };
  for (const auto& c : cases) EXPECT_EQ(ToQTime(c.dt), c.shown) << c.dt;
}

}  // namespace
}  // namespace tarnivo
