/*
 * Edits one resource: its depots, profile, weekly hours, break, figures and master tours. The
 * presenter p holds the values and the rules, and binding_ copies them between p and the widgets.
 * createRessource or EditResource loads p and shows it, so one of them comes before the window is
 * used. Some handlers pass a change to p at once, while the plain fields reach p when btValidClick
 * reads them all back.
 */
#include "dialogs/f_edit_ressource.h"

#include <utility>

#include <QListWidget>

#include "dialogs/c_address_dialogs.h"
#include "gui/c_convert.h"
#include "gui/c_plain_text.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "ui_f_edit_ressource.h"

namespace tarnivo {

// Makes its own address dialogs with this window as parent. They are built before p, which
// receives them by reference.
TFrmEditResource::TFrmEditResource(const TEditorRoles& roles, TVehicleProfiles profiles, QWidget* parent)
    : QDialog(parent), own_(std::make_unique<TQtAddressDialogs>(this)), ui(std::make_unique<Ui::FrmEditResource>()),
      p(roles.views, std::move(profiles), roles.services, *own_, QtInputBox(this), roles.db) {
  Init();
}

// Works with the caller's address dialogs and input box. own_ stays empty here, so the caller
// keeps the dialogs alive for as long as the editor uses them.
TFrmEditResource::TFrmEditResource(const TEditorRoles& roles, TVehicleProfiles profiles, TAddressDialogs& dialogs,
                                   TInputBox inputBox, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmEditResource>()),
      p(roles.views, std::move(profiles), roles.services, dialogs, std::move(inputBox), roles.db) {
  Init();
}

// Defined here, where the Ui class and TQtAddressDialogs are complete: the header only declares
// them, and unique_ptr needs the full types to delete them.
TFrmEditResource::~TFrmEditResource() = default;

// The widgets are matched by position, so the order must stay that of TAddressWidgets and the same
// as in EndDepot.
TAddressWidgets TFrmEditResource::StartDepot() const {
  return {ui->edPays,      ui->edZC,        ui->edCity,       ui->edAddress,
          ui->edNoAddress, ui->labLatitude, ui->labLongitude, ui->labQuality};
}

TAddressWidgets TFrmEditResource::EndDepot() const {
  return {ui->edDestPays,      ui->edDestZC,        ui->edDestCity,       ui->edDestAddress,
          ui->edDestNoAddress, ui->labDestLatitude, ui->labDestLongitude, ui->labDestQuality};
}

// setupUi comes first because the rest works on the widgets it makes. Nothing is shown yet: the
// values arrive with createRessource or EditResource.
void TFrmEditResource::Init() {
  ui->setupUi(this);
  // Index 0 holds the widgets numbered 1 and index 6 those numbered 7. Bind pairs them by that
  // index with the presenter's hours.
  starts_ = {ui->dtpStart1, ui->dtpStart2, ui->dtpStart3, ui->dtpStart4, ui->dtpStart5, ui->dtpStart6, ui->dtpStart7};
  ends_ = {ui->dtpEnd1, ui->dtpEnd2, ui->dtpEnd3, ui->dtpEnd4, ui->dtpEnd5, ui->dtpEnd6, ui->dtpEnd7};
  DigitsOnly(ui->edID);
  DigitsOnly(ui->edZC);
  DigitsOnly(ui->edDestZC);
  DigitsOnly(ui->edCapa);
  // The consumption may have decimals, so the point is let through beside the digits.
  DigitsOnly(ui->edConso, ".");
  DigitsOnly(ui->edCO2);
  // Follows the user's click at once; the Visible row in Bind does the same for the panel when a
  // resource is loaded.
  connect(ui->cbSameDepot, &QCheckBox::toggled, this, Guarded([this](bool bChecked) {
            p.cbSameDepotClick(bChecked);
            ui->panDest->setVisible(!bChecked);
          }));
  connect(ui->cbResProfil, &QComboBox::currentIndexChanged, this, Guarded([this](int i) {
            p.cbResProfilChange(i);
            SetPlainText(ui->labProfilDescr, p.labProfilDescr);
          }));
  connect(ui->TrackBar1, &QSlider::valueChanged, this, Guarded([this](int i) {
            p.TrackBar1Change(i);
            ui->labFactor->setText(Q(p.labFactor));
          }));
  // The add and delete clicks pass no row, so the selection is handed to the presenter as soon as
  // it changes.
  connect(ui->lbMasterTour, &QListWidget::itemSelectionChanged, this,
          Guarded([this] { p.iMasterTourSelected = SelectedRow(ui->lbMasterTour); }));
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
  Bind();
  CenterOnScreen(this);
}

void TFrmEditResource::createRessource() {
  p.createRessource();
  binding_.ToWidgets();
}

void TFrmEditResource::EditResource(TResourceDetail& resource) {
  p.EditResource(resource);
  binding_.ToWidgets();
}

// Ties the widgets to the presenter's fields once; ToWidgets and FromWidgets then go through these
// rows. A row with an empty last part only shows. The profile's items come before its index,
// because a combo box can select only an item it already holds.
void TFrmEditResource::Bind() {
  binding_.Row({{ui->pcResource}, [this] { ui->pcResource->setCurrentIndex(p.iPage); }, {}})
      .Text(ui->labId, p.labId)
      .Text(ui->edID, p.edID)
      .Visible(ui->edID, p.bInsert)
      .Visible(ui->labId, [this] { return !p.bInsert; })
      .Text(ui->edCode, p.edCode)
      .Check(ui->cbActive, p.cbActive)
      .Text(ui->edName, p.edName)
      .Row(AddressRow(StartDepot(), p.address))
      .Row(AddressRow(EndDepot(), p.destAddress))
      .Check(ui->cbSameDepot, p.cbSameDepot)
      .Visible(ui->panDest, [this] { return !p.cbSameDepot; })
      .Items(ui->cbResProfil, p.cbResProfil)
      // The profile is taken at once by its change handler, which also shows its description.
      .Index(ui->cbResProfil, std::as_const(p.iProfil))
      .Text(ui->labProfilDescr, p.labProfilDescr)
      // A stored factor beyond the slider's range is the bound the slider shows, as it is saved.
      .Row({{ui->TrackBar1},
            [this] {
              // setValue clips to the slider's range: with a maximum of 150, a stored 180 would
              // show as 150. The comparison then hands 150 to the presenter. It does not rely on
              // valueChanged, which stays silent when the slider already stood at that bound.
              ui->TrackBar1->setValue(p.TrackBar1);
              if (ui->TrackBar1->value() != p.TrackBar1) p.TrackBar1Change(ui->TrackBar1->value());
            },
            {}})
      .Text(ui->labFactor, p.labFactor);
  // One start and one end for each of the seven days, under the same index in the widgets and in
  // the presenter.
  for (std::size_t i = 0; i < 7; ++i) binding_.Time(starts_[i], p.dtpStart[i]).Time(ends_[i], p.dtpEnd[i]);
  binding_.Time(ui->dtpBreakLength, p.dtpBreakLength)
      .Time(ui->dtpBreakBegin, p.dtpBreakBegin)
      .Time(ui->dtpBreakEnd, p.dtpBreakEnd)
      .Check(ui->rbUseDriverRegulations, p.rbUseDriverRegulations)
      // Checking one of the pair is the only way to uncheck the other.
      .Row({{ui->rbUseUserPause}, [this] { ui->rbUseUserPause->setChecked(!p.rbUseDriverRegulations); }, {}})
      .Check(ui->cbReturnToDepot, p.cbReturnToDepot)
      .Text(ui->edCapa, p.edCapa)
      .Text(ui->edConso, p.edConso)
      .Text(ui->edCO2, p.edCO2)
      .Text(ui->edDescr, p.edDescr)
      .Row({{ui->lbMasterTour}, [this] { ShowMasterTours(); }, {}});
}

// Redraws the list and its two buttons from the presenter. It runs after an add or a delete as
// well as from the binding.
void TFrmEditResource::ShowMasterTours() {
  ShowNameList(ui->lbMasterTour, ui->btAddMasterTour, ui->btDeleteMasterTour, p.lbMasterTour, p.bMasterTourButtons,
               p.iMasterTourSelected);
}

void TFrmEditResource::btValidClick() {
  // The presenter checks its own fields, so the widgets must be read before it is asked.
  binding_.FromWidgets();
  const TDialogAnswer answer = p.btValidClick();
  // Both address panels are shown again from the presenter after its check, so they match what it
  // now holds if the window stays open.
  PanelToWidgets(p.address, StartDepot());
  PanelToWidgets(p.destAddress, EndDepot());
  // Brings forward the page the presenter has set. Answer comes last, since it may close the
  // window.
  ui->pcResource->setCurrentIndex(p.iPage);
  Answer(this, answer);
}

}  // namespace tarnivo
