/*
 * Edits the start and end of a time window. The presenter p holds the values and binding_ copies
 * them between p and the pickers, so SetHours writes to p first and validation reads the pickers
 * back before p acts on them.
 */
#include "dialogs/f_set_creneau.h"

#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "ui_f_set_creneau.h"

namespace tarnivo {

TFrmSetCreneau::TFrmSetCreneau(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FrmSetCreneau>()) {
  ui->setupUi(this);
  QSizePolicy policy = ui->labMinuit1->sizePolicy();
  // The hidden label keeps its space, so the layout does not jump when the end reaches or leaves
  // midnight.
  policy.setRetainSizeWhenHidden(true);
  ui->labMinuit1->setSizePolicy(policy);
  binding_.Time(ui->dtpStart1, p.dtpStart1).Time(ui->dtpEnd1, p.dtpEnd1).Visible(ui->labMinuit1, [this] {
    return p.EndIsMidnight();
  });
  connect(ui->dtpEnd1, &QTimeEdit::timeChanged, this, Guarded([this] {
            // p needs the new end before EndIsMidnight can judge it.
            binding_.FromWidgets();
            ui->labMinuit1->setVisible(p.EndIsMidnight());
          }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  CenterOnScreen(this);
}

TFrmSetCreneau::~TFrmSetCreneau() = default;

void TFrmSetCreneau::SetHours(int iFrom, int iTo) {
  p.setHourFromInMinutes(iFrom);
  p.setHourToInMinutes(iTo);
  binding_.ToWidgets();
}

void TFrmSetCreneau::btValidClick() {
  binding_.FromWidgets();
  p.btValidClick();
  accept();
}

}  // namespace tarnivo
