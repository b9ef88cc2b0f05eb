#include "dialogs/f_set_creneau.h"

#include "dialogs/c_editor_widgets.h"
#include "main/c_slot_guard.h"
#include "main/c_style.h"
#include "ui_f_set_creneau.h"

namespace tarnivo {

TFrmSetCreneau::TFrmSetCreneau(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FrmSetCreneau>()) {
  ui->setupUi(this);
  QSizePolicy policy = ui->labMinuit1->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  ui->labMinuit1->setSizePolicy(policy);
  connect(ui->dtpEnd1, &QTimeEdit::timeChanged, this, Guarded([this] {
            FromWidgets();
            ui->labMinuit1->setVisible(p.EndIsMidnight());
          }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  CenterOnScreen(this);
}

TFrmSetCreneau::~TFrmSetCreneau() = default;

void TFrmSetCreneau::FromWidgets() {
  p.dtpStart1 = PickerValue(ui->dtpStart1);
  p.dtpEnd1 = PickerValue(ui->dtpEnd1);
}

void TFrmSetCreneau::SetHours(int iFrom, int iTo) {
  p.setHourFromInMinutes(iFrom);
  p.setHourToInMinutes(iTo);
  SetPicker(ui->dtpStart1, p.dtpStart1);
  SetPicker(ui->dtpEnd1, p.dtpEnd1);
  ui->labMinuit1->setVisible(p.EndIsMidnight());
}

void TFrmSetCreneau::btValidClick() {
  FromWidgets();
  p.btValidClick();
  accept();
}

}  // namespace tarnivo
