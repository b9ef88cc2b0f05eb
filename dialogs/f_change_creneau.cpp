/*
 * Collects bulk changes of time windows and durations in three dialogs that share one pattern. The
 * constructor fills the widgets, and the confirming button turns them into whole minutes, gives
 * these to the presenter's Validate and accepts. Nothing is applied to steps or clients here: the
 * result waits in p, and StartProgress readies the bar for the code that applies it.
 */
#include "dialogs/f_change_creneau.h"

#include <QTime>

#include "dialogs/editor_fields.h"
#include "gui/c_slot_guard.h"
#include "ui_f_change_creneau.h"
#include "ui_f_change_creneau_hebdo.h"
#include "ui_f_change_duration.h"

namespace tarnivo {

namespace {

// Seconds are dropped, not rounded: 23:59:50 gives 23 * 60 + 59 = 1439, so the result stays within
// 0 to 1439.
int MinutesOf(const QTimeEdit* picker) {
  const QTime t = picker->time();
  return t.hour() * 60 + t.minute();
}

// The remainder makes the end of the day displayable: 1440 % 1440 = 0 shows as 00:00, while 1439
// shows as 23:59.
QTime TimeOf(int iMinutes) { return QTime(0, 0).addSecs((iMinutes % 1440) * 60); }

}  // namespace

void StartProgress(QProgressBar* pb, int iMaximum) {
  // With iMaximum at 0 Qt shows a busy bar instead of a share of the work, as the range is then 0
  // to 0.
  pb->setRange(0, iMaximum);
  pb->setValue(0);
  pb->setVisible(true);
}

TFrmChangeCreneau::TFrmChangeCreneau(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FrmChangeCreneau>()) {
  ui->setupUi(this);
  // The bar belongs to the form, so pb may be used only while the dialog object exists, though
  // also after it has closed.
  pb = ui->pb;
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
}

TFrmChangeCreneau::~TFrmChangeCreneau() = default;

void TFrmChangeCreneau::btValidClick() {
  // The operations are passed as row numbers of the combos, so reordering the items in the form
  // changes what Validate receives.
  p.Validate(ui->cbOperationDebut->currentIndex(), MinutesOf(ui->dtpDebut), ui->cbOperationFin->currentIndex(),
             MinutesOf(ui->dtpFin));
  accept();
}

TFrmChangeDuration::TFrmChangeDuration(double dDefaultDuration, QWidget* parent)
    : QDialog(parent), p(dDefaultDuration), ui(std::make_unique<Ui::FrmChangeDuration>()) {
  ui->setupUi(this);
  pb = ui->pb;
  // The settings' default may be a day or more: a time of day would show and give back less.
  ui->dtpDebut->setMaximum(kDurationFieldMax);
  // Set after the maximum, because a spin box cuts a new value down to the range it has at that
  // moment.
  ui->dtpDebut->setValue(p.iDurationMinute);
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
}

TFrmChangeDuration::~TFrmChangeDuration() = default;

void TFrmChangeDuration::btValidClick() {
  // Turns text still being typed into the field's value; otherwise value() could return the number
  // from before the typing.
  ui->dtpDebut->interpretText();
  p.Validate(ui->dtpDebut->value());
  accept();
}

TFrmChangeCreneauHebdo::TFrmChangeCreneauHebdo(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmChangeCreneauHebdo>()) {
  ui->setupUi(this);
  QTimeEdit* open[] = {ui->dtpOpen1, ui->dtpOpen2, ui->dtpOpen3, ui->dtpOpen4,
                       ui->dtpOpen5, ui->dtpOpen6, ui->dtpOpen7};
  QTimeEdit* close[] = {ui->dtpClose1, ui->dtpClose2, ui->dtpClose3, ui->dtpClose4,
                        ui->dtpClose5, ui->dtpClose6, ui->dtpClose7};
  QLabel* midnight[] = {ui->labMinuit1, ui->labMinuit2, ui->labMinuit3, ui->labMinuit4,
                        ui->labMinuit5, ui->labMinuit6, ui->labMinuit7};
  for (int i = 0; i < 7; ++i) {
    open[i]->setTime(TimeOf(p.aiOpen[static_cast<std::size_t>(i)]));
    close[i]->setTime(TimeOf(p.aiClose[static_cast<std::size_t>(i)]));
    // The handler keeps the label's pointer by value, as the array it comes from is gone when the
    // constructor returns.
    QLabel* mark = midnight[i];
    connect(close[i], &QTimeEdit::timeChanged, this,
            Guarded([mark](const QTime& t) { mark->setVisible(t.hour() == 0 && t.minute() == 0); }));
  }
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
}

TFrmChangeCreneauHebdo::~TFrmChangeCreneauHebdo() = default;

void TFrmChangeCreneauHebdo::btValidClick() {
  const QCheckBox* day[] = {ui->cbDay1, ui->cbDay2, ui->cbDay3, ui->cbDay4, ui->cbDay5, ui->cbDay6, ui->cbDay7};
  const QTimeEdit* open[] = {ui->dtpOpen1, ui->dtpOpen2, ui->dtpOpen3, ui->dtpOpen4,
                             ui->dtpOpen5, ui->dtpOpen6, ui->dtpOpen7};
  const QTimeEdit* close[] = {ui->dtpClose1, ui->dtpClose2, ui->dtpClose3, ui->dtpClose4,
                              ui->dtpClose5, ui->dtpClose6, ui->dtpClose7};
  // Index i stands for row i + 1 of the form in all three arrays, the same order the constructor
  // uses for aiOpen and aiClose.
  std::array<bool, 7> days{};
  std::array<int, 7> opens{}, closes{};
  for (std::size_t i = 0; i < 7; ++i) {
    days[i] = day[i]->isChecked();
    opens[i] = MinutesOf(open[i]);
    closes[i] = MinutesOf(close[i]);
  }
  // The hours of unchecked days are passed too; the days array tells Validate which ones were
  // ticked.
  p.Validate(days, opens, closes, ui->cbKeepExistingValue->isChecked());
  accept();
}

}  // namespace tarnivo
