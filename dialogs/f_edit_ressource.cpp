#include "dialogs/f_edit_ressource.h"

#include <QListWidget>

#include "dialogs/c_address_dialogs.h"
#include "main/c_convert.h"
#include "main/c_slot_guard.h"
#include "main/c_style.h"
#include "ui_f_edit_ressource.h"

namespace tarnivo {

TFrmEditResource::TFrmEditResource(TdmData& dm, QWidget* parent)
    : QDialog(parent),
      own_(std::make_unique<TDefaultEditorServices>(dm, this)),
      ui(std::make_unique<Ui::FrmEditResource>()),
      p(dm, own_->services, own_->dialogs, QtInputBox(this)) {
  Init();
}

TFrmEditResource::TFrmEditResource(TdmData& dm, TEditorServices& services, TAddressDialogs& dialogs,
                                   TInputBox inputBox, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmEditResource>()), p(dm, services, dialogs, std::move(inputBox)) {
  Init();
}

TFrmEditResource::~TFrmEditResource() = default;

TAddressWidgets TFrmEditResource::StartDepot() const {
  return {ui->edPays, ui->edZC, ui->edCity, ui->edAddress, ui->edNoAddress,
          ui->labLatitude, ui->labLongitude, ui->labQuality};
}

TAddressWidgets TFrmEditResource::EndDepot() const {
  return {ui->edDestPays, ui->edDestZC, ui->edDestCity, ui->edDestAddress, ui->edDestNoAddress,
          ui->labDestLatitude, ui->labDestLongitude, ui->labDestQuality};
}

void TFrmEditResource::Init() {
  ui->setupUi(this);
  starts_ = {ui->dtpStart1, ui->dtpStart2, ui->dtpStart3, ui->dtpStart4, ui->dtpStart5, ui->dtpStart6, ui->dtpStart7};
  ends_ = {ui->dtpEnd1, ui->dtpEnd2, ui->dtpEnd3, ui->dtpEnd4, ui->dtpEnd5, ui->dtpEnd6, ui->dtpEnd7};
  DigitsOnly(ui->edID);
  DigitsOnly(ui->edZC);
  DigitsOnly(ui->edDestZC);
  DigitsOnly(ui->edCapa);
  DigitsOnly(ui->edConso, ".");
  DigitsOnly(ui->edCO2);
  connect(ui->cbSameDepot, &QCheckBox::toggled, this, Guarded([this](bool bChecked) {
            p.cbSameDepotClick(bChecked);
            ui->panDest->setVisible(!bChecked);
          }));
  connect(ui->cbResProfil, &QComboBox::currentIndexChanged, this, Guarded([this](int i) {
            p.cbResProfilChange(i);
            ui->labProfilDescr->setText(Q(p.labProfilDescr));
          }));
  connect(ui->TrackBar1, &QSlider::valueChanged, this, Guarded([this](int i) {
            p.TrackBar1Change(i);
            ui->labFactor->setText(Q(p.labFactor));
          }));
  connect(ui->lbMasterTour, &QListWidget::currentRowChanged, this,
          Guarded([this](int iRow) { p.iMasterTourSelected = iRow; }));
  connect(ui->btAddMasterTour, &QPushButton::clicked, this, Guarded([this] {
            p.btAddMasterTourClick();
            ShowMasterTours();
          }));
  connect(ui->btDeleteMasterTour, &QPushButton::clicked, this, Guarded([this] {
            p.btDeleteMasterTourClick();
            ShowMasterTours();
          }));
  ConnectAddressButtons(this, ui->btnGeocode, ui->btnEditCoord, ui->btnShowMap, StartDepot(), p.address,
                        {[this] { return p.Geocode(); }, [this] { p.ModifyCoordinates(); }, [this] { p.ShowOnMap(); }});
  ConnectAddressButtons(
      this, ui->btnDestGeocode, ui->btnDestEditCoord, ui->btnDestShowMap, EndDepot(), p.destAddress,
      {[this] { return p.GeocodeDest(); }, [this] { p.ModifyDestCoordinates(); }, [this] { p.ShowDestOnMap(); }});
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
  CenterOnScreen(this);
}

void TFrmEditResource::createRessource() {
  p.createRessource();
  ToWidgets();
}

void TFrmEditResource::EditResource(TResourceDetail& resource) {
  p.EditResource(resource);
  ToWidgets();
}

void TFrmEditResource::ToWidgets() {
  ui->pcResource->setCurrentIndex(p.iPage);
  ui->labId->setText(Q(p.labId));
  ui->edID->setText(Q(p.edID));
  ui->edID->setVisible(p.bInsert);
  ui->labId->setVisible(!p.bInsert);
  ui->edCode->setText(Q(p.edCode));
  ui->cbActive->setChecked(p.cbActive);
  ui->edName->setText(Q(p.edName));
  PanelToWidgets(p.address, StartDepot());
  PanelToWidgets(p.destAddress, EndDepot());
  ui->cbSameDepot->setChecked(p.cbSameDepot);
  ui->panDest->setVisible(!p.cbSameDepot);
  {
    const QSignalBlocker block(ui->cbResProfil);
    ui->cbResProfil->clear();
    for (const std::string& s : p.cbResProfil) ui->cbResProfil->addItem(Q(s));
    ui->cbResProfil->setCurrentIndex(p.iProfil);
  }
  ui->labProfilDescr->setText(Q(p.labProfilDescr));
  ui->TrackBar1->setValue(p.TrackBar1);
  ui->labFactor->setText(Q(p.labFactor));
  for (int i = 0; i < 7; ++i) {
    SetPicker(starts_[i], p.dtpStart[i]);
    SetPicker(ends_[i], p.dtpEnd[i]);
  }
  SetPicker(ui->dtpBreakLength, p.dtpBreakLength);
  SetPicker(ui->dtpBreakBegin, p.dtpBreakBegin);
  SetPicker(ui->dtpBreakEnd, p.dtpBreakEnd);
  ui->rbUseDriverRegulations->setChecked(p.rbUseDriverRegulations);
  ui->rbUseUserPause->setChecked(!p.rbUseDriverRegulations);
  ui->cbReturnToDepot->setChecked(p.cbReturnToDepot);
  ui->edCapa->setText(Q(p.edCapa));
  ui->edConso->setText(Q(p.edConso));
  ui->edCO2->setText(Q(p.edCO2));
  ui->edDescr->setText(Q(p.edDescr));
  ShowMasterTours();
}

void TFrmEditResource::ShowMasterTours() {
  ShowNameList(ui->lbMasterTour, ui->btAddMasterTour, ui->btDeleteMasterTour, p.lbMasterTour, p.bMasterTourButtons,
               p.iMasterTourSelected);
}

void TFrmEditResource::FromWidgets() {
  p.edID = S(ui->edID->text());
  p.edCode = S(ui->edCode->text());
  p.cbActive = ui->cbActive->isChecked();
  p.edName = S(ui->edName->text());
  WidgetsToPanel(StartDepot(), p.address);
  WidgetsToPanel(EndDepot(), p.destAddress);
  p.cbSameDepot = ui->cbSameDepot->isChecked();
  for (int i = 0; i < 7; ++i) {
    p.dtpStart[i] = PickerValue(starts_[i]);
    p.dtpEnd[i] = PickerValue(ends_[i]);
  }
  p.dtpBreakLength = PickerValue(ui->dtpBreakLength);
  p.dtpBreakBegin = PickerValue(ui->dtpBreakBegin);
  p.dtpBreakEnd = PickerValue(ui->dtpBreakEnd);
  p.rbUseDriverRegulations = ui->rbUseDriverRegulations->isChecked();
  p.cbReturnToDepot = ui->cbReturnToDepot->isChecked();
  p.edCapa = S(ui->edCapa->text());
  p.edConso = S(ui->edConso->text());
  p.edCO2 = S(ui->edCO2->text());
  p.edDescr = S(ui->edDescr->text());
}

void TFrmEditResource::btValidClick() {
  FromWidgets();
  const TDialogAnswer answer = p.btValidClick();
  PanelToWidgets(p.address, StartDepot());
  PanelToWidgets(p.destAddress, EndDepot());
  ui->pcResource->setCurrentIndex(p.iPage);
  Answer(this, answer);
}

}  // namespace tarnivo
