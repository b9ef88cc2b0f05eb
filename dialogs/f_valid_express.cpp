/*
 * Lets the user place new steps in an existing tour, in a new one or in none. The presenter p
 * fills its lists in its own constructor, the widgets mirror them, and each change of resource or
 * tour goes through p before the dependent widgets are redrawn. Validation copies the remaining
 * inputs into p, which accepts or refuses them.
 */
#include "dialogs/f_valid_express.h"

#include "dialogs/c_editor_widgets.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "ui_f_valid_express.h"

namespace tarnivo {

namespace {
// Refills without emitting index changes, so the presenter is not told of passing selections. An
// iCurrent of -1 shows no selection.
void FillCombo(QComboBox* combo, const std::vector<TComboEntry>& entries, int iCurrent) {
  const QSignalBlocker block(combo);
  combo->clear();
  for (const TComboEntry& e : entries) combo->addItem(Q(e.sText));
  combo->setCurrentIndex(iCurrent);
}
}  // namespace

TFrmValidExpress::TFrmValidExpress(TTourViews& dm, QWidget* parent)
    : QDialog(parent), p(dm), ui(std::make_unique<Ui::FrmValidExpress>()) {
  ui->setupUi(this);
  FillCombo(ui->cbResource, p.cbResource, p.iResource);
  FillCombo(ui->cbResource2, p.cbResource2, p.iResource2);
  ShowTours();
  SetDatePicker(ui->dtpNewDateExec, p.dtpNewDateExec);
  ShowChoice();
  // One click toggles two buttons, so ShowChoice runs twice; it reads the buttons' state rather
  // than the signal's argument, and the repeat is harmless.
  for (QRadioButton* rb : {ui->rbExistingTour, ui->rbNewTour, ui->rbNoTour})
    connect(rb, &QRadioButton::toggled, this, Guarded([this] { ShowChoice(); }));
  connect(ui->cbResource, &QComboBox::currentIndexChanged, this, Guarded([this](int i) {
            p.cbResourceChange(i);
            ShowTours();
          }));
  connect(ui->cbTour, &QComboBox::currentIndexChanged, this, Guarded([this](int i) {
            p.cbTourChange(i);
            ui->labNbStep->setText(Q(p.labNbStep));
          }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, Guarded([this] {
            p.btCancelClick();
            reject();
          }));
  CenterOnScreen(this);
}

TFrmValidExpress::~TFrmValidExpress() = default;

// No tour is the fallback when neither of the other two buttons is checked; its choice shows
// neither panel.
void TFrmValidExpress::ShowChoice() {
  p.iChoice = ui->rbExistingTour->isChecked() ? TValidExpressPresenter::ecExistingTour
              : ui->rbNewTour->isChecked()    ? TValidExpressPresenter::ecNewTour
                                              : TValidExpressPresenter::ecNoTour;
  ui->panExistingTour->setVisible(p.iChoice == TValidExpressPresenter::ecExistingTour);
  ui->panNewTour->setVisible(p.iChoice == TValidExpressPresenter::ecNewTour);
}

void TFrmValidExpress::ShowTours() {
  FillCombo(ui->cbTour, p.cbTour, p.iTour);
  ui->labNbStep->setText(Q(p.labNbStep));
}

// The existing tour's resource and tour are already in p through their slots. The second resource,
// the name and the date have no slot, so they are read here before p checks them.
void TFrmValidExpress::btValidClick() {
  ShowChoice();
  p.iResource2 = ui->cbResource2->currentIndex();
  p.edNewTour = S(ui->edNewTour->text());
  p.dtpNewDateExec = DatePickerValue(ui->dtpNewDateExec);
  Answer(this, p.btValidClick());
}

}  // namespace tarnivo
