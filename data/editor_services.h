#pragma once
// Geocoding, reverse geocoding and the map as the editors' address panels reach them: the data
// module implements it in the program, fakes stand in for it in the tests.
#include <optional>
#include <string>
#include <vector>

namespace tarnivo {

// One candidate of a geocoding answer: its address, a position (HasPosition) and the service's
// score, 0 to 100.
struct TAddressCandidate {
  std::string sCountry, sPostCode, sCity, sStreet, sHouseNumber;
  double dLatitude = 0;
  double dLongitude = 0;
  int iScore = 0;
};

class TEditorServices {
public:
  virtual ~TEditorServices() = default;
  // The candidates of the address in the order of the answer; nothing without an answer (a
  // failure is logged).
  virtual std::optional<std::vector<TAddressCandidate>> GeocodeCandidates(const std::string& sCountry,
                                                                          const std::string& sCP,
                                                                          const std::string& sCity,
                                                                          const std::string& sAdress,
                                                                          const std::string& sNoAdress) = 0;
  // The address of the first answer for the position (street without house number) and its
  // score; false without one, the outputs then untouched.
  virtual bool ReverseGeocode(double dLati, double dLongi, std::string& sCountry, std::string& sCP, std::string& sCity,
                              std::string& sAddress, int& iQuality) = 0;
  // Shows the position in the map window with that zoom.
  virtual void CenterMap(double dLati, double dLongi, int iZoom) = 0;
};

}  // namespace tarnivo
