#pragma once
// The address record of the ZYL server, shared as plain data by zones, planning items, sites and
// contacts, its store in TBADDRESS of the addresses database and its two geocoders: the local one
// on the commune table TBCITY (zip code and a soundex code of the city name) and the map
// service's. An address that is not geocoded is at kNoLatitude / kNoLongitude (Commun/position.h).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Commun/position.h"
#include "platform/http_proxy.h"
#include "platform/soap/remotable.h"

namespace tarnivo {

class TDbQuery;
class TZYLAddress;

// Geocoding quality written by the local geocoder for each status letter.
inline constexpr std::int32_t kGeoQualityLevel0 = 30;  // "A"
inline constexpr std::int32_t kGeoQualityCity = 50;    // "C"
inline constexpr std::int32_t kGeoQualityZip = 40;     // "B"
inline constexpr std::int32_t kGeoQualityDept = 25;    // "D"
inline constexpr std::int32_t kGeoQualityZip3 = 20;    // "E"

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
  double dLati = kNoLatitude;
  double dLongi = kNoLongitude;
  std::int32_t iQualityGeo = -1;
  std::int32_t Tag = 0;

  // Copies the address; a copy of a never-stored, not geocoded address gets the id 0.
  // Nothing for a null source.
  void Assign(const TZYLAddressData* value);
  void Assign(const TZYLAddress* value);
  // A real position: not (0, 0), latitude in -90..90 and longitude in -180..180.
  bool IsGeocoded() const;

  // Row ADDID = id; iId becomes id whether or not the row exists. Database errors pass to the
  // caller.
  // sDb, here and below: the connection string of the address store (AddressesDatabase).
  void LoadFromDB(std::int32_t id, const std::string& sDb);
  // Geocodes locally at level 1 when not geocoded, then writes the row ADDID = iId (logged).
  void UpdateToDB(const std::string& sDb);
  // Geocodes locally at level 1 when not geocoded, inserts the row and answers its key (also
  // stored in iId); iId unchanged when the insert fails.
  std::int32_t InsertIntoDB(const std::string& sDb);
  // The local geocoder at level 0 or 1 (any other level only resets the status); the outcome
  // is in sStatus, iQualityGeo and the position. Always false.
  bool Geocode(std::int32_t iLevel, const std::string& sDb);
  // The map service's geocoder; a failure is logged and leaves the address as it was.
  void GeocodeAddress();
};

// The same fields without the record machinery, with its own database operations.
class TZYLAddress {
public:
  TZYLAddress() { Init(); }

  std::int32_t iId = -1;
  std::string sAddress1, sAddress2, sAddress3, sZipCode, sLocality, sCountry, sStatus;
  double dLati = kNoLatitude;
  double dLongi = kNoLongitude;
  std::int32_t iQualityGeo = -1;
  std::int32_t Tag = 0;

  // The defaults: those of TZYLAddressData, but the country too is one blank.
  void Init();
  // Both coordinates non-zero and in range (TZYLAddressData::IsGeocoded only rejects (0, 0)).
  bool IsCoordinateGeocoded() const;
  // Copies the address; a copy of a never-stored address with a position gets the id 0.
  // Nothing for a null source.
  void Assign(const TZYLAddressData* value);
  void Assign(const TZYLAddress* value);

  // From the current row of an open query (defaults when it has none), which is then closed.
  // Failures are logged (13).
  void LoadFromDB(TDbQuery& SQL);
  void LoadFromDB(std::int32_t id, const std::string& sDb);
  // The first row with these street line, zip code, locality and country, each trimmed.
  void LoadFromDB(const std::string& sAdd, const std::string& sZC, const std::string& sLoc,
                  const std::string& sCountryCode, const std::string& sDb);
  // Inserts when iId is 0 or less; else updates the row, without geocoding. 0 or the failing
  // step's code; a failing ADDADDRESS3 statement is logged and leaves the result.
  [[nodiscard]] std::int32_t UpdateToDB(const std::string& sDb);
  // 0, or the code of the last failing step: insert 10, status update 11; no geocoding.
  [[nodiscard]] std::int32_t InsertIntoDB(const std::string& sDb);
  void GeocodeAddress();
  // The address columns of the current row of a query that joins TBADDRESS (ADDADDRESS3 when
  // present; not ADDID); texts trimmed on demand.
  void ReadColumns(const TDbQuery& q, bool bTrimTexts);
};

// The connection of the address store: the addresses database, else the main one.
std::string AddressesDatabase(const std::string& sAddresses, const std::string& sMain);

// Soundex code of a city name as TBCITY.CITNAMESOUNDEX holds it: the name trimmed, "-" and "'"
// read as blanks, then its first character (a to z upper-cased, anything else kept) followed by
// the digit codes of the next letters, 10 characters, padded with "0". Empty for an empty name.
std::string CitySoundex(std::string_view sName);

// ---- The map service's geocoder, as this library reaches it ----
// The library lies below the service bindings: the map binding installs its GeocodeEx call here
// when the service types are registered at start.

struct TMapGeocodeRequest {
  bool bUseWSDL = true;     // the address is the service description
  std::string sServiceUrl;  // empty: the binding's built-in address
  OptionalHttpProxy proxy;
  std::string Country, State, PostCode, City, CityDistrict, Street, HouseNumber;
  std::int32_t Timeout = 10000;
};
// The answer's integers: x and y in 1e-5 degree.
struct TMapGeocodeAnswer {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t quality = 0;
};
// Raises on every failure; nothing when the service answers without a result.
using TMapGeocoder = std::function<std::optional<TMapGeocodeAnswer>(const TMapGeocodeRequest&)>;
// Installs the geocoder (empty: none); answers the previous one.
TMapGeocoder SetMapGeocoder(TMapGeocoder geocoder);

}  // namespace tarnivo
