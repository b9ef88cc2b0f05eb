#pragma once
// The three address actions of the editors' address panels ("Géocoder", "Modifier coordonnées",
// "Positionner sur la carte") and the services and dialogs they go through. The panel holds the
// texts of its controls; the actions change them and the score of the object being edited, and
// the editor's "Valider" takes the rest into that object.
#include <string>
#include <vector>

#include "data/editor_services.h"

namespace tarnivo {

// What the address selection dialog takes over from the chosen candidate.
enum TAddressMode {
  amFullAddress = 0,    // country, post code, city, street (and house number)
  amWithoutNumber = 1,  // country, post code, city and street
  amCity = 2,           // country, post code and city
  amCoordinatesOnly = 3,
};

// The two modal dialogs of the actions.
class TAddressDialogs {
public:
  virtual ~TAddressDialogs() = default;
  // Shows the candidates; the index of the chosen one after "Valider" (iMode: what to take
  // over), -1 when the window was closed otherwise or nothing was chosen.
  virtual int SelectAddress(const std::vector<TAddressCandidate>& candidates, int& iMode) = 0;
  // Asks for a position preset with the two values; false unless it was validated.
  virtual bool EditCoord(double& dLati, double& dLongi) = 0;
};

// The controls of one address panel.
struct TAddressPanel {
  std::string sCountry, sPostCode, sCity, sStreet, sHouseNumber;
  bool bHouseNumber = false;  // the resource editor's panels have a house-number field
  std::string labLatitude, labLongitude, labQuality;

  // The position labels and the score label.
  void ShowPosition(double dLati, double dLongi, int iScore);
  // Both labels read as numbers; false (both 0) when either is no number.
  bool ReadPosition(double& dLati, double& dLongi) const;
};

// Names of the focus an action asks for.
inline constexpr const char* kFocusCity = "edCity";

// "Géocoder": answers the control to focus (the city when it is empty) or empty; iScore is the
// edited object's score, set when a candidate is chosen.
std::string GeocodePanel(TAddressPanel& panel, int& iScore, TEditorServices& services, TAddressDialogs& dialogs);
// "Modifier coordonnées": true when a position was validated (score 100, the address read back
// from the position when the service knows it).
bool ModifyPanelCoordinates(TAddressPanel& panel, int& iScore, TEditorServices& services, TAddressDialogs& dialogs);
// "Positionner sur la carte": the map centred on the panel's position at zoom 12, when both
// labels hold numbers.
void ShowPanelOnMap(const TAddressPanel& panel, TEditorServices& services);

}  // namespace tarnivo
