/*
 * Lets the user send a whole tour or a stretch of it. The widgets hold no logic: the radio buttons
 * enable the two combos, each combo hands its index to State, and State decides whether the chosen
 * range can be sent. DisplayTour has to run before the dialog is shown, since it fills both combos
 * from State.aSteps.
 */
#include "dialogs/f_send_tour.h"

#include "Commun/u_gestion_chaine.h"
#include "gui/c_plain_text.h"
#include "gui/c_slot_guard.h"
#include "planning/u_planif_basis_steplist.h"
#include "ui_f_send_tour.h"

namespace tarnivo {

TFrmSendTour::TFrmSendTour(const TPlanifDetailList* steps, const TResourceList* resources, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmSendTour>()), steps_(steps), resources_(resources) {
  ui->setupUi(this);
  // clicked fires on a user's click only, so the form's initial radio state has to be applied
  // here.
  EnableRange();
  connect(ui->rbFull, &QRadioButton::clicked, this, Guarded([this] { EnableRange(); }));
  connect(ui->rbPartial, &QRadioButton::clicked, this, Guarded([this] { EnableRange(); }));
  connect(ui->cbStepFrom, qOverload<int>(&QComboBox::currentIndexChanged), this,
          Guarded([this](int i) { State.SelectFrom(i); }));
  connect(ui->cbStepTo, qOverload<int>(&QComboBox::currentIndexChanged), this,
          Guarded([this](int i) { State.SelectTo(i); }));
  connect(ui->btnSend, &QPushButton::clicked, this, Guarded([this] {
            // A refused range leaves the dialog open for another choice.
            if (!State.Send(ui->rbFull->isChecked())) {
              DisplayErrorBox(kSendRangeRefused);
              return;
            }
            accept();
          }));
  connect(ui->btnCancel, &QPushButton::clicked, this, Guarded([this] {
            State.Cancel();
            reject();
          }));
}

TFrmSendTour::~TFrmSendTour() = default;

void TFrmSendTour::EnableRange() {
  const bool bPartial = ui->rbPartial->isChecked();
  ui->cbStepFrom->setEnabled(bPartial);
  ui->cbStepTo->setEnabled(bPartial);
}

void TFrmSendTour::DisplayTour(const TPlanifTour& tour) {
  State.DisplayTour(tour, steps_, resources_);
  SetPlainText(ui->labTour, State.sTourLabel);
  // The blockers last to the end of the method, so neither the refill nor the preselection below
  // reaches SelectFrom or SelectTo.
  const QSignalBlocker blockFrom(ui->cbStepFrom), blockTo(ui->cbStepTo);
  ui->cbStepFrom->clear();
  ui->cbStepTo->clear();
  for (const TSendTourEntry& e : State.aSteps) {
    ui->cbStepFrom->addItem(QString::fromStdString(e.sText));
    ui->cbStepTo->addItem(QString::fromStdString(e.sText));
  }
  ui->cbStepFrom->setCurrentIndex(0);
  // Five steps preselect index 4, the last; without steps the index is -1, which means no
  // selection.
  ui->cbStepTo->setCurrentIndex(ui->cbStepTo->count() - 1);
}

}  // namespace tarnivo
