/*
 * Copies a point of interest between a presenter and the dialog's widgets, in both directions.
 * Display fills the widgets from the presenter, and btValidClick reads them back and closes the
 * dialog only if the presenter accepts. The type combo is the exception: a user's change reaches
 * the presenter at once, to refresh the type label.
 */
#include "dialogs/f_new_poi.h"

#include "data/tour_palette.h"
#include "gui/c_convert.h"
#include "gui/c_plain_text.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "lists/c_list_model.h"
#include "ui_f_new_poi.h"

namespace tarnivo {

TFrmNewPOI::TFrmNewPOI(TPlanifDb db, QWidget* parent)
    : QDialog(parent), p(std::move(db)), ui(std::make_unique<Ui::FrmNewPOI>()) {
  ui->setupUi(this);
  // One symbol per type, in the palette's colours as the lists draw the points.
  for (int i = 0; i < kPOITypeCount; ++i) ui->cbType->addItem(ColorIcon(TourPaletteColor(i)), QString());
  // Connected after the items are added, so filling the combo cannot call cbTypeChange.
  connect(ui->cbType, &QComboBox::currentIndexChanged, this, Guarded([this](int i) {
            p.cbTypeChange(i);
            SetPlainText(ui->labType, p.labType);
          }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
  CenterOnScreen(this);
}

TFrmNewPOI::~TFrmNewPOI() = default;

void TFrmNewPOI::Display() {
  p.Display();
  ui->edName->setText(Q(p.edName));
  ui->edAddress->setText(Q(p.edAddress));
  ui->edCountry->setText(Q(p.edCountry));
  ui->edZipCode->setText(Q(p.edZipCode));
  ui->edCity->setText(Q(p.edCity));
  ui->mDescr->setPlainText(Q(p.mDescr));
  ui->labLati->setText(Q(p.labLati));
  ui->labLongi->setText(Q(p.labLongi));
  // With the signal blocked, the slot that refreshes labType does not run, hence the explicit
  // SetPlainText below.
  const QSignalBlocker block(ui->cbType);
  ui->cbType->setCurrentIndex(p.cbType);
  SetPlainText(ui->labType, p.labType);
}

void TFrmNewPOI::btValidClick() {
  p.edName = S(ui->edName->text());
  p.edAddress = S(ui->edAddress->text());
  p.edCountry = S(ui->edCountry->text());
  p.edZipCode = S(ui->edZipCode->text());
  p.edCity = S(ui->edCity->text());
  p.mDescr = S(ui->mDescr->toPlainText());
  p.cbTypeChange(ui->cbType->currentIndex());
  // A refusal leaves the dialog open with the input intact.
  if (p.btValidClick()) accept();
}

}  // namespace tarnivo
