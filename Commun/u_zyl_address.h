#pragma once
// The address record of the ZYL server, shared as plain data by zones, planning items, sites and
// contacts. -91 / -181 is the position of an address that is not geocoded.
#include <cstdint>
#include <string>

#include "platform/soap/remotable.h"

namespace tarnivo {

// A remotable record: its members, in this order, are its serialised fields.
class TZYLAddressData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLAddressData)

public:
  std::int32_t iId = -1;  // ADDID; -1 for an address never stored
  std::string sAddress1 = " ";
  std::string sAddress2 = " ";
  std::string sAddress3 = " ";
  std::string sZipCode = " ";
  std::string sLocality = " ";
  std::string sCountry = "F";
  std::string sStatus = "U";  // geocoding status letter
  double dLati = -91;
  double dLongi = -181;
  std::int32_t iQualityGeo = -1;
  std::int32_t Tag = 0;

  // Copies the address; a copy of a never-stored, not geocoded address gets the id 0.
  // Nothing for a null source.
  void Assign(const TZYLAddressData* value);
  // A real position: not (0, 0), latitude in -90..90 and longitude in -180..180.
  bool IsGeocoded() const;
};

}  // namespace tarnivo
