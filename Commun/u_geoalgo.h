#pragma once
// Straight-line distances on WGS84 positions and conversions between WGS84 and the French
// projections (Lambert II on NTF, Lambert 93 on RGF93). Pure functions of their arguments.
#include <array>
#include <cstdint>

namespace tarnivo {

// Equirectangular distance in metres on the sphere of radius 6378137; angles in degrees.
double GetFlatDistance(double dLat1, double dLon1, double dLat2, double dLon2);
// The meridian leg from point 1 to the latitude of point 2, plus the parallel leg.
double GetNorthEastDistance(double dLat1, double dLon1, double dLat2, double dLon2);

// Radians; the NTF longitude is counted from the Paris meridian.
void NTFToWGS84(double& dLatOut, double& dLonOut, double dLat, double dLon);
void WGS84ToNTF(double& dLatOut, double& dLonOut, double dLat, double dLon);

// Lambert II extended (false northing 2200000 m) and the zone variant (1200000 m), in whole
// metres, to and from WGS84 degrees. A projected value outside the 32-bit range saturates.
void LambertIIToWGS84(std::int32_t iX, std::int32_t iY, double& dLat, double& dLon);
void LambertIIZoneToWGS84(std::int32_t iX, std::int32_t iY, double& dLat, double& dLon);
void WGS84ToLambertII(std::int32_t& iX, std::int32_t& iY, double dLat, double dLon);
void WGS84ToLambertIIZone(std::int32_t& iX, std::int32_t& iY, double dLat, double dLon);

// Lambert I (zone I with the cartographic false northing 1200000 m) in whole metres, to and
// from WGS84 degrees.
void LambertIToWGS84(std::int32_t iX, std::int32_t iY, double& dLat, double& dLon);
void WGS84ToLambertI(std::int32_t& iX, std::int32_t& iY, double dLat, double dLon);

// Lambert 93 in metres to WGS84 degrees (RGF93 taken as WGS84).
void Lambert93ToWGS84(std::int32_t iX, std::int32_t iY, double& dLat, double& dLon);

// One row of the country table: capitals name, French display name, vehicle registration
// code, ISO 3166 two- and three-letter codes, international telephone prefix.
struct TCountryRow {
  const char* sName;
  const char* sDisplayName;
  const char* sVehicleCode;
  const char* sIso2;
  const char* sIso3;
  const char* sPhonePrefix;
};
// Row 0 is empty; rows 1 to 60 are the countries.
extern const std::array<TCountryRow, 61> CountryTable;

}  // namespace tarnivo
