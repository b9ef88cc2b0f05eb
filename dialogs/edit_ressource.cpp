/*
 * Fills the resource editor's control fields from a working copy and, on validation, reads them
 * back, writes the copy to the database and passes it to the working set. createRessource and
 * EditResource set bInsert, target_ and Res, then call DisplayResource to copy Res into the
 * controls. btValidClick goes the other way: checks, field copying, geocoding of depots without a
 * position, the write, the master tours, and last the list's resource. That order matters, because
 * target_ may change only after a successful write.
 */
#include "dialogs/edit_ressource.h"

#include <algorithm>
#include <exception>

#include "Commun/position.h"
#include "Commun/u_gestion_chaine.h"
#include "data/module_log.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/gcc_warnings.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {
// Gives the seven numbered day fields an index: i = 0 is iBegin1, i = 6 is iBegin7. The index is
// not checked, so it must stay within 0 to 6. The reference points into r and serves for both
// reading and writing.
int& BeginOf(TResourceDetail& r, int i) {
  int* const f[7] = {&r.iBegin1, &r.iBegin2, &r.iBegin3, &r.iBegin4, &r.iBegin5, &r.iBegin6, &r.iBegin7};
  return *f[i];
}
int& EndOf(TResourceDetail& r, int i) {
  int* const f[7] = {&r.iEnd1, &r.iEnd2, &r.iEnd3, &r.iEnd4, &r.iEnd5, &r.iEnd6, &r.iEnd7};
  return *f[i];
}
// The break of every day at once: the editor shows and stores one.
void SetBreaks(TResourceDetail& r, int iLength, int iBegin, int iEnd) {
  for (int* f : {&r.iBreakLength1, &r.iBreakLength2, &r.iBreakLength3, &r.iBreakLength4, &r.iBreakLength5,
                 &r.iBreakLength6, &r.iBreakLength7})
    *f = iLength;
  for (int* f : {&r.iBreakBegin1, &r.iBreakBegin2, &r.iBreakBegin3, &r.iBreakBegin4, &r.iBreakBegin5, &r.iBreakBegin6,
                 &r.iBreakBegin7})
    *f = iBegin;
  for (int* f :
       {&r.iBreakEnd1, &r.iBreakEnd2, &r.iBreakEnd3, &r.iBreakEnd4, &r.iBreakEnd5, &r.iBreakEnd6, &r.iBreakEnd7})
    *f = iEnd;
}
constexpr std::size_t kMasterTourMinLength = 3;
constexpr std::size_t kHouseNumberMax = 10;
}  // namespace

std::string ConsumptionText(int iConsoX10) { return FormatFloat("0.0", iConsoX10 / 10.0, '.', ','); }

// Text that is no number leaves iConsoX10 as it was. Digits past the first decimal are cut, not
// rounded: "2.39" gives 23.9 and is stored as 23.
bool ReadConsumption(const std::string& s, int& iConsoX10) {
  double d = 0;
  if (!TryStrToFloat(Trim(s), d)) return false;
  // Tenths typed as decimals (2.3 is 22.999... x 10): the fraction below a millionth is noise.
  iConsoX10 = static_cast<int>(Trunc(d * 10 + (d >= 0 ? 1e-6 : -1e-6)));
  return true;
}

TEditResourcePresenter::TEditResourcePresenter(TTourViews& views, TVehicleProfiles profiles, TEditorServices& services,
                                               TAddressDialogs& dialogs, TInputBox inputBox, TPlanifDb db)
    : views_(views), profiles_(std::move(profiles)), services_(services), dialogs_(dialogs),
      inputBox_(std::move(inputBox)), db_(std::move(db)) {
  address.bHouseNumber = destAddress.bHouseNumber = true;
}

int TEditResourcePresenter::GetNextResourceId() const {
  const TPlanifSimu* ps = views_.WorkingSet.PSSelected();
  return static_cast<int>(NextResourceId(ps ? ps->iTicketId : 0, db_));
}

void TEditResourcePresenter::createRessource() {
  bInsert = true;
  target_ = nullptr;
  Res = std::make_unique<TResourceDetail>();
  TResourceDetail& r = *Res;
  r.iId = GetNextResourceId();
  if (const TPlanifSimu* ps = views_.WorkingSet.PSSelected()) r.iTicketId = ps->iTicketId;
  r.sCodePays = "F";
  // Times are minutes from midnight: 480 is 08:00 and 1200 is 20:00. btValidClick replaces this
  // pair with the hours of the first day.
  r.iBegin = 480;
  r.iEnd = 1200;
  r.iCapacity = 100;
  for (int i = 0; i < 7; ++i) {
    BeginOf(r, i) = 480;
    EndOf(r, i) = 1080;
  }
  r.iConsoX10 = 10;
  r.iCO2 = 100;
  // No break length yet, within a window from 12:00 to 14:00 (720 and 840 minutes).
  SetBreaks(r, 0, 720, 840);
  r.iDrivingPeriodFactor = 100;
  // As the window shows a new resource: one depot, a break of its own, back at the depot daily.
  r.iIsSameDepDest = 1;
  r.iUserDriverRegulation = 0;
  r.iReturnToDepot = 1;
  DisplayResource();
}

// Keeps the address of the caller's resource for btValidClick to write to, so that object must
// neither move nor be destroyed while the editor is in use.
void TEditResourcePresenter::EditResource(TResourceDetail& resource) {
  bInsert = false;
  target_ = &resource;
  Res = std::make_unique<TResourceDetail>(resource);
  DisplayResource();
}

// Overwrites the controls, so anything typed and not validated is lost. bInsert must be set
// beforehand, since DisplayMasterTour reads it.
void TEditResourcePresenter::DisplayResource() {
  if (!Res) return;
  TResourceDetail& r = *Res;
  iPage = rpDepot;
  cbActive = r.iActive == 1;
  labId = edID = IntToStr(r.iId);
  edName = r.sLabel;
  edCode = r.sCode;
  address.sCountry = r.sCodePays;
  address.sPostCode = r.sCodePostal;
  address.sCity = r.sCity;
  address.sHouseNumber = r.sNumAddress.str();
  address.sStreet = r.sAddress;
  edDescr = r.sDataUser;
  address.ShowPosition(r.dLati, r.dLongi, r.iGeocoded);
  destAddress.sCountry = r.sDestCodePays;
  destAddress.sPostCode = r.sDestCodePostal;
  destAddress.sCity = r.sDestCity;
  destAddress.sHouseNumber = r.sDestNumAddress.str();
  destAddress.sStreet = r.sDestAddress;
  destAddress.ShowPosition(r.dDestLati, r.dDestLongi, r.iDestGeocoded);
  cbSameDepot = r.iIsSameDepDest == 1;
  cbResProfil.clear();
  iProfil = -1;
  // One name is added per profile, so an index in cbResProfil is valid in profiles_ too. If two
  // profiles share the name, the last one is selected; if none has it, iProfil stays -1 and
  // btValidClick asks for a profile.
  for (const TVehicleProfile& profile : profiles_) {
    cbResProfil.push_back(profile.sName);
    if (cbResProfil.back() == r.sProfilName) iProfil = static_cast<int>(cbResProfil.size()) - 1;
  }
  labProfilDescr = iProfil >= 0 ? profiles_[static_cast<std::size_t>(iProfil)].sDescription : "";
  TrackBar1Change(r.iDrivingPeriodFactor);
  edCapa = IntToStr(r.iCapacity);
  edConso = ConsumptionText(r.iConsoX10);
  edCO2 = IntToStr(r.iCO2);
  for (int i = 0; i < 7; ++i) {
    dtpStart[i] = MinutesToPicker(BeginOf(r, i));
    dtpEnd[i] = MinutesToPicker(EndOf(r, i));
  }
  dtpBreakLength = MinutesToPicker(r.iBreakLength1);
  dtpBreakBegin = MinutesToPicker(r.iBreakBegin1);
  dtpBreakEnd = MinutesToPicker(r.iBreakEnd1);
  rbUseDriverRegulations = r.iUserDriverRegulation == 1;
  cbReturnToDepot = r.iReturnToDepot == 1;
  DisplayMasterTour();
}

// Master tours can be changed only when editing an existing resource, so a new one gets an empty
// list and no buttons.
void TEditResourcePresenter::DisplayMasterTour() {
  bMasterTourButtons = Res && Res->iId != -1 && !bInsert;
  lbMasterTour.clear();
  aStoredMasterTours_.clear();
  iMasterTourSelected = -1;
  if (!bMasterTourButtons) return;
  // A failed read is logged and leaves both lists empty, so WriteMasterTours later finds nothing
  // to delete.
  try {
    lbMasterTour = GetResourceMasterTours(Res->iId, db_);
  } catch (const std::exception& e) {
    LogDataModuleError("DisplayMasterTour", e);
  }
  aStoredMasterTours_ = lbMasterTour;
}

void TEditResourcePresenter::cbResProfilChange(int iIndex) {
  iProfil = iIndex >= 0 && iIndex < static_cast<int>(cbResProfil.size()) ? iIndex : -1;
  labProfilDescr = iProfil >= 0 ? profiles_[static_cast<std::size_t>(iProfil)].sDescription : "";
}

void TEditResourcePresenter::TrackBar1Change(int iPosition) {
  TrackBar1 = iPosition;
  labFactor = IntToStr(iPosition) + " %";
}

// Adds to the list in memory only. A name that is too short is passed on to the next prompt, and
// the loop goes on until the name is long enough or the user gives up.
void TEditResourcePresenter::btAddMasterTourClick() {
  if (!bMasterTourButtons || !inputBox_) return;
  std::string sName;
  for (;;) {
    // Cancel or an empty answer gives up.
    const auto answer =
        inputBox_("Nouvelle tournée cadre", "Indiquer le nom de la nouvelle tournée cadre (3 car. minimum) ", sName);
    if (!answer) return;
    sName = Trim(*answer);
    if (sName.empty()) return;
    if (Utf8Length(sName) >= kMasterTourMinLength) break;
    ShowMessage("Le nom de la nouvelle tournée cadre doit contenir au moins 3 caractères.");
  }
  // Listed in the order of the stored ones; written by "Valider".
  const auto it = std::upper_bound(lbMasterTour.begin(), lbMasterTour.end(), sName,
                                   [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  lbMasterTour.insert(it, sName);
  // The insertion may have shifted the selected row, so the selection is dropped.
  iMasterTourSelected = -1;
}

void TEditResourcePresenter::btDeleteMasterTourClick() {
  if (iMasterTourSelected < 0 || iMasterTourSelected >= static_cast<int>(lbMasterTour.size())) {
    ShowMessage("Aucune tournée cadre n'est sélectionnée.");
    return;
  }
  if (!bMasterTourButtons) return;
  lbMasterTour.erase(lbMasterTour.begin() + iMasterTourSelected);
  iMasterTourSelected = -1;
}

// Compares the list with the snapshot taken by DisplayMasterTour: stored A, B and shown B, C
// deletes A and adds C. A name removed and added again with the same spelling causes no write. A
// failure shows its box and the loop goes on with the remaining names.
bool TEditResourcePresenter::WriteMasterTours() {
  if (!bMasterTourButtons) return true;
  // Each stored name met in the list stays; the rest of either side is what changed.
  std::vector<std::string> added = lbMasterTour, removed;
  // Each match takes one entry out of added, so repeated names are paired one to one.
  for (const std::string& s : aStoredMasterTours_) {
    const auto it = std::find(added.begin(), added.end(), s);
    if (it != added.end())
      added.erase(it);
    else
      removed.push_back(s);
  }
  bool bAllWritten = true;
  for (const std::string& s : removed)
    if (const TWriteResult deleted = DeleteResourceMasterTour(Res->iId, s, db_); !deleted) {
      DisplayErrorBox("La tournée cadre n'a pas pu être supprimée.", deleted.Cause());
      bAllWritten = false;
    }
  for (const std::string& s : added)
    if (!AddResourceMasterTour(Res->iId, s, db_)) {
      ShowMessage("La tournée cadre n'a pas pu être créée.");
      bAllWritten = false;
    }
  return bAllWritten;
}

// pScore is null when no resource is loaded, and then nothing is geocoded. Otherwise the score
// goes straight into the edited copy.
std::string TEditResourcePresenter::GeocodeDepot(TAddressPanel& panel, int* pScore) {
  if (!pScore) return {};
  return GeocodePanel(panel, *pScore, services_, dialogs_);
}

bool TEditResourcePresenter::ModifyCoordinates() {
  return Res && ModifyPanelCoordinates(address, Res->iGeocoded, services_, dialogs_);
}

bool TEditResourcePresenter::ModifyDestCoordinates() {
  return Res && ModifyPanelCoordinates(destAddress, Res->iDestGeocoded, services_, dialogs_);
}

// A refusal leaves the list's resource as it was, though Res may already hold some of the typed
// values. The profile refusal also names the control to go back to.
TDialogAnswer TEditResourcePresenter::btValidClick() {
  if (!Res) return {};
  TResourceDetail& r = *Res;
  if (bInsert && !ReadTypedId(edID, r.iId)) return {};
  // Must come before the profile name is looked up below, where iProfil is used as an index
  // without another check.
  if (iProfil < 0) {
    ShowMessage("Vous devez renseigner un profil de conduite.");
    iPage = rpProfile;
    return {false, "cbResProfil"};
  }
  r.iActive = cbActive ? 1 : 0;
  r.sLabel = edName;
  r.sCode = edCode;
  r.sCodePays = address.sCountry;
  r.sCodePostal = address.sPostCode;
  r.sCity = address.sCity;
  r.sNumAddress = Utf8Left(address.sHouseNumber, kHouseNumberMax);
  r.sAddress = address.sStreet;
  r.sDestCodePays = destAddress.sCountry;
  r.sDestCodePostal = destAddress.sPostCode;
  r.sDestCity = destAddress.sCity;
  r.sDestNumAddress = Utf8Left(destAddress.sHouseNumber, kHouseNumberMax);
  r.sDestAddress = destAddress.sStreet;
  r.sDataUser = edDescr;
  for (int i = 0; i < 7; ++i) {
    BeginOf(r, i) = PickerMinutes(dtpStart[i]);
    EndOf(r, i) = PickerMinutes(dtpEnd[i]);
  }
  r.iBegin = r.iBegin1;
  r.iEnd = r.iEnd1;
  SetBreaks(r, PickerMinutes(dtpBreakLength), PickerMinutes(dtpBreakBegin), PickerMinutes(dtpBreakEnd));
  r.iUserDriverRegulation = rbUseDriverRegulations ? 1 : 0;
  r.iReturnToDepot = cbReturnToDepot ? 1 : 0;

  address.ReadPosition(r.dLati, r.dLongi);
  // A depot without a position is geocoded now. Geocode works on the panel, hence the second
  // reading.
  if (!HasNonZeroPosition(r.dLati, r.dLongi)) {
    Geocode();
    address.ReadPosition(r.dLati, r.dLongi);
  }
  r.iIsSameDepDest = cbSameDepot ? 1 : 0;
  // Comes after the start depot's geocoding, so the destination receives the final position. The
  // destination address read from the controls above is replaced.
  if (cbSameDepot) {
    r.sDestCodePays = r.sCodePays;
    r.sDestCodePostal = r.sCodePostal;
    r.sDestCity = r.sCity;
    r.sDestNumAddress = r.sNumAddress;
    r.sDestAddress = r.sAddress;
    r.dDestLati = r.dLati;
    r.dDestLongi = r.dLongi;
  } else {
    destAddress.ReadPosition(r.dDestLati, r.dDestLongi);
    if (!HasNonZeroPosition(r.dDestLati, r.dDestLongi)) {
      GeocodeDest();
      destAddress.ReadPosition(r.dDestLati, r.dDestLongi);
    }
  }
  r.sProfilName = cbResProfil[static_cast<std::size_t>(iProfil)];
  r.iDrivingPeriodFactor = TrackBar1;
  int iConso = r.iConsoX10;
  if (ReadConsumption(edConso, iConso)) r.iConsoX10 = iConso;
  r.iCO2 = TextToIntDef(edCO2, r.iCO2);
  // Unreadable text gives 1000 here, while the CO2 above keeps its previous value.
  r.iCapacity = TextToIntDef(edCapa, 1000);

  if (!WriteEditedCopy(
          bInsert, r.iId, [&] { return r.InsertRow(db_); }, [&] { return r.UpdateRow(db_); },
          "La création de la ressource a échoué.", "La mise à jour de la ressource a échoué.")) {
    iResult = 0;
    return {};
  }
  iResult = 1;
  // The master tours go with the resource: nothing is written before "Valider".
  WriteMasterTours();
  // Null in creation mode. In edit mode the list's resource takes the copy and the working set is
  // told that its resources changed.
  if (target_) {
    *target_ = r;
    views_.WorkingSet.Changed(TWorkingSetPart::wspResources);
  }
  return {true, {}};
}

}  // namespace tarnivo
