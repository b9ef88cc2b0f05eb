#pragma once
// The editors' geocoding and map through the data module: the Orvanet geocoding service for the
// candidates of an address, its reverse geocoding, and the map window it holds.
#include "dialogs/address_actions.h"

namespace tarnivo {

class TdmData;

class TDataModuleEditorServices : public TEditorServices {
public:
  explicit TDataModuleEditorServices(TdmData& dm) : dm_(dm) {}
  // Nothing when the service is not set up, fails or answers with an error (logged).
  std::optional<std::vector<TAddressCandidate>> GeocodeEx(const std::string& sCountry, const std::string& sPostCode,
                                                          const std::string& sHouseNumber, const std::string& sStreet,
                                                          const std::string& sCity) override;
  bool ReverseGeocode(double dLati, double dLongi, std::string& sCountry, std::string& sPostCode, std::string& sCity,
                      std::string& sStreet) override;
  void CenterMap(double dLati, double dLongi, int iZoom) override;

private:
  TdmData& dm_;
};

}  // namespace tarnivo
