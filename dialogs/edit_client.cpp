/*
 * Fills the client editor's controls from a working copy of a client and, on validation, reads
 * them back into that copy, writes its row and only then updates the caller's client. Creation and
 * editing both end in the same display routine, which finishes with the aliases. Alias buttons go
 * straight to the database, outside this cycle. Weekday hours pass through two accessors, so that
 * display and validation run the same loop from Monday to Sunday.
 */
#include "dialogs/edit_client.h"

#include <algorithm>
#include <exception>

#include "Commun/u_gestion_chaine.h"
#include "data/module_log.h"
#include "data/tour_views.h"
#include "platform/gcc_warnings.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {
// The seven hours are separate members, so a table of their addresses lets loops index them; i
// must be 0 (Monday) to 6, as nothing checks it.
int& OpenOf(TClientDetail& c, int i) {
  int* const fields[7] = {&c.iOpen1, &c.iOpen2, &c.iOpen3, &c.iOpen4, &c.iOpen5, &c.iOpen6, &c.iOpen7};
  return *fields[i];
}
int& CloseOf(TClientDetail& c, int i) {
  int* const fields[7] = {&c.iClose1, &c.iClose2, &c.iClose3, &c.iClose4, &c.iClose5, &c.iClose6, &c.iClose7};
  return *fields[i];
}
constexpr std::size_t kAliasMinLength = 3;
}  // namespace

TEditClientPresenter::TEditClientPresenter(const TTourViews& views, TEditorServices& services, TAddressDialogs& dialogs,
                                           TInputBox inputBox, TPlanifDb db)
    : views_(views), services_(services), dialogs_(dialogs), inputBox_(std::move(inputBox)), db_(std::move(db)) {}

// A missing view gives 1, as an empty one does; numbers 3 and 7 give 8.
int TEditClientPresenter::GetNextClientId() const {
  int iMax = 0;
  if (const TClientList* clients = views_.WorkingSet.ClientSelected())
    for (int i = 0; i < clients->Count(); ++i) iMax = std::max(iMax, clients->GetItem(i)->iId);
  return iMax + 1;
}

void TEditClientPresenter::createClientDetail() {
  bInsert = true;
  target_ = nullptr;
  Client = std::make_unique<TClientDetail>();
  Client->iId = GetNextClientId();
  Client->sCodePays = "F";
  Client->iBeginSooner = 480;
  Client->iBeginLater = 1080;
  displayClientDetail();
}

// Keeps the address of the caller's client for the final copy back, so that object must outlive
// the editing.
void TEditClientPresenter::EditClientDetail(TClientDetail& client) {
  bInsert = false;
  target_ = &client;
  Client = std::make_unique<TClientDetail>(client);
  displayClientDetail();
}

void TEditClientPresenter::displayClientDetail() {
  if (!Client) return;
  TClientDetail& c = *Client;
  labId = edID = IntToStr(c.iId);
  edName = c.sName;
  address.sStreet = Trim(c.sAddress);
  address.sPostCode = c.sCodePostal;
  address.sCountry = c.sCodePays;
  address.sCity = c.sLocality;
  edDescr = c.sDescr;
  address.ShowPosition(c.dLati, c.dLongi, c.iGeocoded);
  dtpDuration = DurationField(c.dDuration);
  for (int i = 0; i < 7; ++i) {
    dtpStart[i] = MinutesToPicker(OpenOf(c, i));
    dtpEnd[i] = MinutesToPicker(CloseOf(c, i));
  }
  DisplayAliases();
}

void TEditClientPresenter::DisplayAliases() {
  // Aliases hang on a client number: a new client has only a proposed one until its row is
  // written, so its buttons stay off.
  bAliasButtons = Client && Client->iId != -1 && !bInsert;
  if (!bAliasButtons) return;
  lbAlias.clear();
  iAliasSelected = -1;
  try {
    lbAlias = GetClientAliases(Client->iId, db_);
  } catch (const std::exception& e) {
    // A failed read is logged and leaves the list empty, so the editor still opens.
    LogDataModuleError("DisplayAliases", e);
  }
  std::sort(lbAlias.begin(), lbAlias.end());
}

void TEditClientPresenter::btAddAliasClick() {
  // The buttons are enabled only when a client exists, so this test also covers the use of Client
  // below.
  if (!bAliasButtons || !inputBox_) return;
  const auto answer = inputBox_("Nouvel alias", "Indiquer le nom du nouvel alias (3 car. minimum) ", "");
  if (!answer) return;
  const std::string sAlias = Trim(*answer);
  // Counted after trimming: " ab " has two characters and is dropped without a message.
  if (Utf8Length(sAlias) < kAliasMinLength) return;
  if (AddClientAlias(Client->iId, sAlias, db_))
    DisplayAliases();
  else
    ShowMessage("L'alias n'a pas pu être créé.");
}

void TEditClientPresenter::btDeleteAliasClick() {
  DeleteListedName(
      lbAlias, iAliasSelected, bAliasButtons, "Aucun alias n'est sélectionné.", "L'alias n'a pas pu être supprimé.",
      [this](const std::string& s) { return DeleteClientAlias(Client->iId, s, db_); }, [this] { DisplayAliases(); });
}

void TEditClientPresenter::SetAllDays(int iFrom, int iTo) {
  for (int i = 0; i < 7; ++i) {
    dtpStart[i] = MinutesToPicker(iFrom);
    dtpEnd[i] = MinutesToPicker(iTo);
  }
}

// Takes days 1 to 7, unlike the arrays' 0 to 6. The remainder treats 1440 as 0: 08:00 to 00:00
// gives true, 00:00 to 00:00 false.
bool TEditClientPresenter::EndIsMidnight(int iDay) const {
  if (iDay < 1 || iDay > 7) return false;
  const std::size_t i = static_cast<std::size_t>(iDay - 1);
  return PickerMinutes(dtpEnd[i]) % 1440 == 0 && PickerMinutes(dtpStart[i]) % 1440 != 0;
}

TDialogAnswer TEditClientPresenter::btValidClick() {
  if (!Client) return {};
  TClientDetail& c = *Client;
  // An unusable typed number stops here, before the copy changes; in edit mode the number is never
  // read back.
  if (bInsert && !ReadTypedId(edID, c.iId)) return {};
  c.sName = CleanTypedText(edName);
  c.sCodePays = address.sCountry;
  c.sCodePostal = address.sPostCode;
  c.sLocality = address.sCity;
  c.sAddress = address.sStreet;
  c.sDescr = CleanTypedText(edDescr);
  c.dDuration = FieldDuration(dtpDuration, c.dDuration);
  for (int i = 0; i < 7; ++i) {
    OpenOf(c, i) = PickerMinutes(dtpStart[i]);
    CloseOf(c, i) = PickerMinutes(dtpEnd[i]);
  }
  // The general bounds follow Monday's hours, replacing the 480 and 1080 of a new client.
  c.iBeginSooner = c.iOpen1;
  c.iBeginLater = c.iClose1;
  address.ReadPosition(c.dLati, c.dLongi);
  if (AwaitsGeocoding(c.dLati, c.dLongi)) {
    // Geocoding works on the panel, so the position must be read from it again before the row is
    // written.
    Geocode();
    address.ReadPosition(c.dLati, c.dLongi);
  }
  if (!WriteEditedCopy(
          bInsert, c.iId, [&] { return c.InsertRow(db_); }, [&] { return c.UpdateRow(db_); },
          "La création du client a échoué.", "La mise à jour du client a échoué.")) {
    iResult = 0;
    return {};
  }
  iResult = 1;
  // Reached only after a successful write, so a failure leaves the caller's client as it was. A
  // new client has no target and stays in Client.
  if (target_) *target_ = c;
  return {true, {}};
}

std::string TEditClientPresenter::Geocode() {
  if (!Client) return {};
  return GeocodePanel(address, Client->iGeocoded, services_, dialogs_);
}

bool TEditClientPresenter::ModifyCoordinates() {
  if (!Client) return false;
  return ModifyPanelCoordinates(address, Client->iGeocoded, services_, dialogs_);
}

void TEditClientPresenter::ShowOnMap() { ShowPanelOnMap(address, services_); }

}  // namespace tarnivo
