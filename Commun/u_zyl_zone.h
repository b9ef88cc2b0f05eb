#pragma once
// Geographic zones of the ZYL server and the test whether an address lies in one.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Commun/u_zyl_address.h"
#include "platform/date_time.h"

namespace tarnivo {

class TZYLSession;

struct TZYLPoint {
  float Lati = 0;
  float Longi = 0;
};
using TZYLPoints = std::vector<std::unique_ptr<TZYLPoint>>;

enum TZYLTypeZone : std::uint8_t {
  tsCountry,
  tsRegion,
  tsDepartement,
  tsZipCode,
  tsLocalityCode,
  tsLocality,
  tsArea,
  tsCircle,
  tsRectangle,
  tsIsoDistance,
  tsIsoChrone,
  tsParcels,
  tsNone
};
extern const std::array<std::string_view, tsNone + 1> TZYLTypeZoneNames;

// ---- Plane geometry (x = longitude, y = latitude) ----
struct TPoint2D {
  double x = 0;
  double y = 0;
};
using TPolygon2D = std::vector<TPoint2D>;

// Sign of the turn a -> b -> c: 1 left (counter-clockwise), -1 right, 0 on the line.
int Orientation(const TPoint2D& a, const TPoint2D& b, const TPoint2D& c);
// Even-odd test; a point on an edge or a vertex is inside. An empty polygon contains nothing.
bool PointInPolygon(const TPoint2D& p, const TPolygon2D& polygon);
// The angle at vertex between the directions to a and to c, in degrees 0..180; 0 when either
// direction has no length.
double VertexAngle(const TPoint2D& a, const TPoint2D& vertex, const TPoint2D& c);
// Signed area: positive for corners given counter-clockwise.
double PolygonArea(const TPolygon2D& polygon);

class TZYLZoneData {
public:
  TZYLZoneData();
  ~TZYLZoneData();
  TZYLZoneData(const TZYLZoneData&) = delete;
  TZYLZoneData& operator=(const TZYLZoneData&) = delete;

  std::int32_t iId = -1;
  std::int32_t iAccountId = -1;
  std::string sCode;  // "ZON" and the creation time
  std::string sName;
  TZYLTypeZone iType = tsCountry;
  std::string sValue1 = "vide";
  std::string sValue2, sValue3, sValue4, sValue5, sValue6;
  std::int32_t iImportance = 1;
  TZYLPoints Area;  // polygon of a tsArea zone, vertices in order
  float AreaLatiMini = 0, AreaLongiMini = 0, AreaLatiMaxi = 0, AreaLongiMaxi = 0;
  std::string sDates;
  std::int32_t iIsolatedArea = 0;
  std::int32_t iRDVArea = 0;
  std::int32_t iCoefDetour = 50, iCoefDelai = 25, iCoefCharge = 25;
  std::string sProfilCreno;
  std::int32_t iDetourMin = 0, iDetourMax = 300;
  std::int32_t iDelaiMin = 72, iDelaiMax = 480;
  std::int32_t iChargeMin = 0, iChargeMax = 100;
  std::int32_t iStartChargeMax = 0;
  std::int32_t iStartDelaiMax = 72;
  std::int32_t iStartBonusKM = 50;
  std::int32_t iNbDaysSearch = 0;
  TDateTime dtLastChange = 0;
  std::int32_t LastUserId = -1;
  std::int32_t Tag = 0;
  // Owned, not serialised.
  std::unique_ptr<TZYLSession> Session;

  // Every published property; the vertices are copied, the own session is kept.
  void Assign(const TZYLZoneData& value);
  // Inside the bounding box (bounds included) and inside the polygon.
  bool IsPointInZoneArea(double dLat, double dLon) const;
  // By the zone's type; never raises (a value that does not read means "not in the zone").
  bool IsAddressInZone(const TZYLAddressData& address) const;
};

}  // namespace tarnivo
