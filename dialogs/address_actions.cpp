/*
 * Handles the address panel's actions: geocoding the typed address, editing coordinates by hand
 * and centring the map. The position lives in the panel as label text, so ShowPosition writes it
 * and ReadPosition parses it back for the other actions. The score is kept twice, in a label and
 * in the caller's iScore, and both are set together.
 */
#include "dialogs/address_actions.h"

#include "Commun/position.h"
#include "dialogs/editor_fields.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

void TAddressPanel::ShowPosition(double dLati, double dLongi, int iScore) {
  FormatPositionTexts(dLati, dLongi, labLatitude, labLongitude);
  labQuality = IntToStr(iScore) + "%";
}

// True only if both labels parse. Otherwise both outputs are overwritten, even if one label was
// readable: two blank labels give the unset constants, anything else gives 0 and 0.
bool TAddressPanel::ReadPosition(double& dLati, double& dLongi) const {
  if (ReadPositionText(labLatitude, dLati) && ReadPositionText(labLongitude, dLongi)) return true;
  // Empty labels show a position that is not set, which is stored as it was.
  const bool bUnset = Trim(labLatitude).empty() && Trim(labLongitude).empty();
  dLati = bUnset ? kNoLatitude : 0;
  dLongi = bUnset ? kNoLongitude : 0;
  return false;
}

// Returns the field to focus when the city is blank, and an empty string on every other path,
// cancelling included.
std::string GeocodePanel(TAddressPanel& panel, int& iScore, TEditorServices& services, TAddressDialogs& dialogs) {
  if (Trim(panel.sCity).empty()) {
    ShowMessage("Le nom de la ville ne peut pas être vide.");
    return kFocusCity;
  }
  auto candidates = services.GeocodeCandidates(panel.sCountry, panel.sPostCode, panel.sCity, panel.sStreet,
                                               panel.bHouseNumber ? panel.sHouseNumber : std::string());
  if (!candidates) return {};
  // A candidate without a position or with a score out of range is none: it is not offered.
  std::erase_if(*candidates,
                [](const TAddressCandidate& c) { return !IsGeocodingResult(c.dLatitude, c.dLongitude, c.iScore); });
  int iMode = amWithoutNumber;
  const int iChosen = dialogs.SelectAddress(*candidates, iMode);
  // Rejects a cancelled choice and any index beyond the filtered list.
  if (iChosen < 0 || iChosen >= static_cast<int>(candidates->size())) return {};
  const TAddressCandidate& c = (*candidates)[static_cast<std::size_t>(iChosen)];
  panel.ShowPosition(c.dLatitude, c.dLongitude, c.iScore);
  iScore = c.iScore;
  // These tests depend on the numeric order of the modes: the lower the value, the more fields are
  // replaced.
  if (iMode <= amCity) {
    panel.sCountry = c.sCountry;
    panel.sPostCode = c.sPostCode;
    panel.sCity = c.sCity;
  }
  if (iMode <= amWithoutNumber) panel.sStreet = c.sStreet;
  if (iMode == amFullAddress && panel.bHouseNumber) panel.sHouseNumber = c.sHouseNumber;
  return {};
}

bool ModifyPanelCoordinates(TAddressPanel& panel, int& iScore, TEditorServices& services, TAddressDialogs& dialogs) {
  double dLati = 0, dLongi = 0;
  // The result is ignored on purpose, since the dialog also opens on an unset position.
  panel.ReadPosition(dLati, dLongi);
  if (!dialogs.EditCoord(dLati, dLongi)) return false;
  panel.ShowPosition(dLati, dLongi, 100);
  iScore = 100;
  std::string sCountry, sPostCode, sCity, sStreet;
  int iQuality = 0;
  // The new position stands even if this lookup fails; the address fields then keep their text.
  if (services.ReverseGeocode(dLati, dLongi, sCountry, sPostCode, sCity, sStreet, iQuality)) {
    panel.sCountry = sCountry;
    panel.sPostCode = sPostCode;
    panel.sCity = sCity;
    panel.sStreet = sStreet;
    // The old number belonged to the previous street.
    if (panel.bHouseNumber) panel.sHouseNumber.clear();
  }
  return true;
}

void ShowPanelOnMap(const TAddressPanel& panel, TEditorServices& services) {
  double dLati = 0, dLongi = 0;
  if (panel.ReadPosition(dLati, dLongi)) services.CenterMap(dLati, dLongi, 12);
}

}  // namespace tarnivo
