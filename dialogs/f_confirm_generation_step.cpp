/*
 * Shows the presenter's quantity, duration and date range, and gives them back edited when the
 * user sends. The values go into the widgets once, in the constructor, and return to p in
 * btSendClick before the presenter acts on them. Cancelling tells the presenter first and then
 * rejects.
 */
#include "dialogs/f_confirm_generation_step.h"

#include "dialogs/c_editor_widgets.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "ui_f_confirm_generation_step.h"

namespace tarnivo {

TFrmConfGenStep::TFrmConfGenStep(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FrmConfGenStep>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  DigitsOnly(ui->edQtyExpress);
  ui->edQtyExpress->setText(Q(p.edQtyExpress));
  SetPicker(ui->dtpDurationExpress, p.dtpDurationExpress);
  SetDatePicker(ui->dtpFrom, p.dtpFrom);
  SetDatePicker(ui->dtpTo, p.dtpTo);
  connect(ui->btSend, &QPushButton::clicked, this, Guarded([this] { btSendClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, Guarded([this] {
            p.btCancelClick();
            reject();
          }));
  CenterOnScreen(this);
}

TFrmConfGenStep::~TFrmConfGenStep() = default;

void TFrmConfGenStep::btSendClick() {
  // The four fields are copied together before p.btSendClick, which would otherwise work on the
  // values from the opening.
  p.edQtyExpress = S(ui->edQtyExpress->text());
  p.dtpDurationExpress = PickerValue(ui->dtpDurationExpress);
  p.dtpFrom = DatePickerValue(ui->dtpFrom);
  p.dtpTo = DatePickerValue(ui->dtpTo);
  p.btSendClick();
  // The presenter may have adjusted the end date, so the picker is brought back in line with it.
  SetDatePicker(ui->dtpTo, p.dtpTo);
  accept();
}

}  // namespace tarnivo
