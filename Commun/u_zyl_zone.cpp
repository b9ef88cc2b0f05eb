/*
 * Decides whether an address lies in a zone, and supplies the plane geometry this needs. The
 * zone's type selects the test: text comparison, distance, rectangle or polygon, with the limits
 * read from the text values or from the vertex list. A polygon test passes the stored bounding box
 * first, then the even-odd count, which rests on the orientation sign. The box is never computed
 * here, so code that changes the vertices must also set the four bounds. Values that cannot be
 * read are logged and answer false.
 */
#include "Commun/u_zyl_zone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "Commun/u_geoalgo.h"
#include "Commun/u_gestion_chaine.h"
#include "Commun/u_zyl_const_log.h"
#include "Commun/zyl_session.h"
#include "platform/sysutils.h"

namespace tarnivo {

// Indexed by TZYLTypeZone, so the names follow the enum's order; a new enumerator needs its name
// at the same position, or the later names shift.
const std::array<std::string_view, tsNone + 1> TZYLTypeZoneNames = {
    "tsCountry", "tsRegion",    "tsDepartement", "tsZipCode",   "tsLocalityCode", "tsLocality", "tsArea",
    "tsCircle",  "tsRectangle", "tsIsoDistance", "tsIsoChrone", "tsParcels",      "tsNone"};

// ---- Plane geometry ----

int Orientation(const TPoint2D& a, const TPoint2D& b, const TPoint2D& c) {
  // Cross product of a->b and a->c: for (0,0), (2,0), (1,1) it is 2*1 - 0*1 = 2, a left turn. Zero
  // is tested without tolerance.
  const double d = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

namespace {
bool OnSegment(const TPoint2D& p, const TPoint2D& a, const TPoint2D& b) {
  // Zero orientation alone would accept the whole line through a and b; the coordinate limits cut
  // it down to the segment.
  return Orientation(a, b, p) == 0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) &&
         p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
}
}  // namespace

// Crossings of the ray from p towards +x. An edge counts when it straddles the ray's line with
// one end strictly above it (half-open), so a ray through a vertex counts that vertex once, and
// the crossing side comes from the exact orientation test, never from a division.
bool PointInPolygon(const TPoint2D& p, const TPolygon2D& polygon) {
  bool bInside = false;
  const std::size_t n = polygon.size();
  // Starts with the closing edge, last vertex to first. With no vertices n - 1 wraps round, but
  // the loop is not entered.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const TPoint2D& a = polygon[j];
    const TPoint2D& b = polygon[i];
    // Tested before any crossing is counted, so a border point does not depend on parity.
    if (OnSegment(p, a, b)) return true;
    if ((a.y > p.y) != (b.y > p.y)) {
      const int o = Orientation(a, b, p);
      // The edge lies to the right of p when p is left of a rising edge or right of a falling one.
      // For p (0,0) and the edge (1,-1) to (1,1) the orientation is 1, so it counts.
      if ((b.y > a.y) ? o > 0 : o < 0) bInside = !bInside;
    }
  }
  return bInside;
}

double VertexAngle(const TPoint2D& a, const TPoint2D& vertex, const TPoint2D& c) {
  const double ux = a.x - vertex.x, uy = a.y - vertex.y;
  const double vx = c.x - vertex.x, vy = c.y - vertex.y;
  const double dLengths = (ux * ux + uy * uy) * (vx * vx + vy * vy);
  // Prevents a division by zero below. The limit applies to the product of the squared lengths,
  // not to a length.
  if (std::fabs(dLengths) <= 1e-12) return 0;
  // Rounding can put the cosine a hair outside [-1, 1].
  const double dCos = std::clamp((ux * vx + uy * vy) / std::sqrt(dLengths), -1.0, 1.0);
  return std::acos(dCos) * 180 / std::numbers::pi;
}

double PolygonArea(const TPolygon2D& polygon) {
  double d = 0;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TPoint2D& p = polygon[i];
    // The modulo joins the last corner to the first. The unit square taken counter-clockwise sums
    // to 2, giving area 1; an empty polygon gives 0.
    const TPoint2D& q = polygon[(i + 1) % n];
    d += p.x * q.y - q.x * p.y;
  }
  return d / 2;
}

// ---- TZYLZoneData ----

TZYLZoneData::TZYLZoneData()
    : sCode("ZON" + FormatDateTime("yyyymmddhhnnsszzz", Now())), Session(std::make_unique<TZYLSession>()) {}

// Defined here because destroying the session pointer needs the complete TZYLSession, which the
// header only forward-declares.
TZYLZoneData::~TZYLZoneData() = default;

void TZYLZoneData::Assign(const TZYLZoneData& value) {
  // Without this, clearing Area below would destroy the source's own vertices before they are
  // copied.
  if (&value == this) return;
  iId = value.iId;
  iAccountId = value.iAccountId;
  sCode = value.sCode;
  sName = value.sName;
  iType = value.iType;
  sValue1 = value.sValue1;
  sValue2 = value.sValue2;
  sValue3 = value.sValue3;
  sValue4 = value.sValue4;
  sValue5 = value.sValue5;
  sValue6 = value.sValue6;
  iImportance = value.iImportance;
  Area.clear();
  Area.reserve(value.Area.size());
  for (const auto& pt : value.Area) Area.push_back(std::make_unique<TZYLPoint>(pt ? *pt : TZYLPoint{}));
  AreaLatiMini = value.AreaLatiMini;
  AreaLongiMini = value.AreaLongiMini;
  AreaLatiMaxi = value.AreaLatiMaxi;
  AreaLongiMaxi = value.AreaLongiMaxi;
  sDates = value.sDates;
  iIsolatedArea = value.iIsolatedArea;
  iRDVArea = value.iRDVArea;
  iCoefDetour = value.iCoefDetour;
  iCoefDelai = value.iCoefDelai;
  iCoefCharge = value.iCoefCharge;
  sProfilCreno = value.sProfilCreno;
  iDetourMin = value.iDetourMin;
  iDetourMax = value.iDetourMax;
  iDelaiMin = value.iDelaiMin;
  iDelaiMax = value.iDelaiMax;
  iChargeMin = value.iChargeMin;
  iChargeMax = value.iChargeMax;
  iStartChargeMax = value.iStartChargeMax;
  iStartDelaiMax = value.iStartDelaiMax;
  iStartBonusKM = value.iStartBonusKM;
  iNbDaysSearch = value.iNbDaysSearch;
  dtLastChange = value.dtLastChange;
  LastUserId = value.LastUserId;
  Tag = value.Tag;
}

bool TZYLZoneData::IsPointInZoneArea(double dLat, double dLon) const {
  // Cheap rejection before the polygon is built. With the bounds left at their default 0, only the
  // point (0, 0) gets past it.
  if (dLat < AreaLatiMini || dLat > AreaLatiMaxi || dLon < AreaLongiMini || dLon > AreaLongiMaxi) return false;
  TPolygon2D polygon;
  polygon.reserve(Area.size());
  // Longitude goes first, as x, and the tested point is turned round likewise; null vertices are
  // skipped.
  for (const auto& pt : Area)
    if (pt) polygon.push_back({pt->Longi, pt->Lati});
  return PointInPolygon({dLon, dLat}, polygon);
}

namespace {

bool SameTrimmed(std::string_view a, std::string_view b) { return SameText(Trim(a), Trim(b)); }

// True when one entry of the comma-separated list equals the value.
bool ListHolds(const std::string& sList, std::string_view sValue) {
  // A working copy, since the loop ends only once ExtractField has used up the text. An empty list
  // holds nothing.
  std::string sRest = sList;
  while (!sRest.empty())
    if (SameText(ExtractField(sRest, ','), Trim(sValue))) return true;
  return false;
}

// A whole number in 1/100000 degree (or metres); false when the text is not one.
bool ReadWhole(std::string_view s, int& i) { return TryStrToInt(Trim(s), i); }

// The zone is left out of the answer: why goes to the event log first.
bool NotInZone(const TZYLZoneData& zone, const std::string& sWhy) {
  WriteEventLog(nullptr, tlError, 0,
                fmt::format("TZYLZoneData.IsAddressInZone {} ({}): {}", zone.sCode, zone.sName, sWhy));
  return false;
}

}  // namespace

bool TZYLZoneData::IsAddressInZone(const TZYLAddressData& address) const {
  try {
    switch (iType) {
      case tsCountry: return SameTrimmed(address.sCountry, sValue1);
      case tsDepartement: {
        // Zeros are put in front up to five characters so that the first two give the department:
        // "1000" becomes "01000" and is looked up as "01".
        std::string sZip = Trim(address.sZipCode);
        while (Utf8Length(sZip) < 5) sZip = "0" + sZip;
        return ListHolds(sValue1, Utf8Left(sZip, 2));
      }
      // No padding here: the zip code must match a list entry in full.
      case tsZipCode: return ListHolds(sValue1, address.sZipCode);
      case tsLocality: return SameTrimmed(address.sZipCode, sValue1) && SameTrimmed(address.sLocality, sValue2);
      case tsArea: return IsPointInZoneArea(address.dLati, address.dLongi);
      case tsCircle: {
        int iLat = 0, iLon = 0, iRadius = 0;
        if (!ReadWhole(sValue1, iLat) || !ReadWhole(sValue2, iLon) || !ReadWhole(sValue3, iRadius))
          return NotInZone(*this, "the circle's values are not whole numbers");
        // Centre values are divided back into degrees, so 4885660 is 48.8566; the radius is used
        // as it stands, and the circle's edge is inside.
        return GetFlatDistance(iLat / 100000.0, iLon / 100000.0, address.dLati, address.dLongi) <= iRadius;
      }
      case tsRectangle: {
        int iSouth = 0, iWest = 0, iNorth = 0, iEast = 0;
        if (!ReadWhole(sValue1, iSouth) || !ReadWhole(sValue2, iWest) || !ReadWhole(sValue3, iNorth) ||
            !ReadWhole(sValue4, iEast))
          return NotInZone(*this, "the rectangle's values are not whole numbers");
        // All four sides are inside. South must not exceed north, nor west exceed east, or no
        // address can match.
        return address.dLati >= iSouth / 100000.0 && address.dLati <= iNorth / 100000.0 &&
               address.dLongi >= iWest / 100000.0 && address.dLongi <= iEast / 100000.0;
      }
      // Types without a case above, such as tsRegion or tsParcels, match no address, and nothing
      // is logged.
      default: return false;
    }
  } catch (const std::exception& e) {
    return NotInZone(*this, e.what());
  } catch (...) {
    return NotInZone(*this, "unknown error");
  }
}

}  // namespace tarnivo
