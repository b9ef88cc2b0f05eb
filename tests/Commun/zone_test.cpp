/*
 * Fixes how a zone decides whether an address belongs to it. IsAddressInZone works by zone type:
 * text comparisons for countries and postal codes, numbers parsed from the value strings for
 * circles and rectangles, and a bounding box plus PointInPolygon for drawn areas. Values that
 * cannot be read put the address outside and leave an event-log entry instead of raising an
 * exception. The polygon routine is tested alone first, then through zones built by SetArea, which
 * keeps vertices and box in step.
 */
#include <gtest/gtest.h>

#include "Commun/u_zyl_zone.h"
#include "Commun/zyl_session.h"
#include "event_log_texts.h"
#include "platform/date_time.h"
#include "test_support.h"

namespace tarnivo {
namespace {

TZYLAddressData AddressAt(double dLat, double dLon) {
  TZYLAddressData a;
  a.dLati = dLat;
  a.dLongi = dLon;
  return a;
}

TZYLAddressData AddressIn(const std::string& sZip, const std::string& sLocality = " ",
                          const std::string& sCountry = "F") {
  TZYLAddressData a;
  a.sZipCode = sZip;
  a.sLocality = sLocality;
  a.sCountry = sCountry;
  return a;
}

// (x = longitude, y = latitude) vertices into a tsArea zone with its bounding box.
void SetArea(TZYLZoneData& zone, const TPolygon2D& polygon) {
  zone.iType = tsArea;
  // Lets the helper be used again on the same zone, as the area test does with kSquare and then
  // kU.
  zone.Area.clear();
  bool bFirst = true;
  for (const auto& p : polygon) {
    auto pt = std::make_unique<TZYLPoint>();
    pt->Longi = static_cast<float>(p.x);
    pt->Lati = static_cast<float>(p.y);
    // The first vertex sets all four bounds. Starting from the zeros of a new zone, the lowest
    // latitude of kSquare would stay 0 instead of becoming 48.
    if (bFirst || pt->Lati < zone.AreaLatiMini) zone.AreaLatiMini = pt->Lati;
    if (bFirst || pt->Lati > zone.AreaLatiMaxi) zone.AreaLatiMaxi = pt->Lati;
    if (bFirst || pt->Longi < zone.AreaLongiMini) zone.AreaLongiMini = pt->Longi;
    if (bFirst || pt->Longi > zone.AreaLongiMaxi) zone.AreaLongiMaxi = pt->Longi;
    bFirst = false;
    zone.Area.push_back(std::move(pt));
  }
}

// The polygons here do not repeat their first vertex; the edge back to it is implied.
const TPolygon2D kSquare = {{2, 48}, {3, 48}, {3, 49}, {2, 49}};
// A "U": the notch is 1 < x < 2, y > 1.
const TPolygon2D kU = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
const TPolygon2D kDiamond = {{1, 0}, {2, 1}, {1, 2}, {0, 1}};

struct PolygonCase {
  const char* name;
  const TPolygon2D* polygon;
  TPoint2D p;
  bool bInside;
};

class PointInPolygonCases : public testing::TestWithParam<PolygonCase> {};

// Points on an edge or a vertex count as inside, such as {3, 49} on kSquare. Lying within the
// bounding box is not enough: {1.5, 2} is in the notch of kU, and {1.5, 3} is level with the tops
// of its arms but between them.
TEST_P(PointInPolygonCases, Answers) {
  const auto& c = GetParam();
  EXPECT_EQ(PointInPolygon(c.p, *c.polygon), c.bInside);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointInPolygonCases,
    testing::Values(
        // The ray towards the corner of the largest x and y runs through that vertex of a
        // rectangle; counted once, the inside stays inside.
        PolygonCase{"square_inside", &kSquare, {2.5, 48.5}, true},
        PolygonCase{"square_outside_east", &kSquare, {3.5, 48.5}, false},
        PolygonCase{"square_outside_west", &kSquare, {1.5, 48.5}, false},
        PolygonCase{"square_vertex", &kSquare, {3, 49}, true}, PolygonCase{"square_edge", &kSquare, {2.5, 48}, true},
        PolygonCase{"square_edge_west", &kSquare, {2, 48.75}, true}, PolygonCase{"u_left_arm", &kU, {0.5, 2}, true},
        PolygonCase{"u_notch", &kU, {1.5, 2}, false}, PolygonCase{"u_right_arm", &kU, {2.5, 2}, true},
        PolygonCase{"u_base", &kU, {1.5, 0.5}, true}, PolygonCase{"u_notch_top", &kU, {1.5, 3}, false},
        PolygonCase{"u_ray_along_notch_floor", &kU, {0.5, 1}, true},
        PolygonCase{"u_notch_floor_edge", &kU, {1.5, 1}, true}, PolygonCase{"u_reflex_vertex", &kU, {2, 1}, true},
        PolygonCase{"u_outside_level_with_top", &kU, {-1, 3}, false},
        PolygonCase{"diamond_ray_through_vertex", &kDiamond, {0.5, 1}, true},
        PolygonCase{"diamond_outside_ray_through_two_vertices", &kDiamond, {-0.5, 1}, false},
        PolygonCase{"diamond_corner_of_box", &kDiamond, {1.9, 1.9}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointInPolygon, EmptyAndDegeneratePolygons) {
  EXPECT_FALSE(PointInPolygon({0, 0}, {}));
  // One vertex holds just itself, and two vertices hold the segment between them, here at its
  // middle.
  EXPECT_TRUE(PointInPolygon({1, 1}, {{1, 1}}));
  EXPECT_FALSE(PointInPolygon({1, 2}, {{1, 1}}));
  EXPECT_TRUE(PointInPolygon({1.5, 1.5}, {{1, 1}, {2, 2}}));
}

TEST(ZoneData, Defaults) {
  // The default code is ZON plus the time of construction down to the millisecond, so the clock
  // must be fixed before the zone is built: 08:05:09.042 on 15 December 2026 gives
  // 20261215080509042.
  ScopedNow clock(EncodeDateTime(2026, 12, 15, 8, 5, 9, 42));
  TZYLZoneData zone;
  EXPECT_EQ(zone.sCode, "ZON20261215080509042");
  EXPECT_EQ(zone.iId, -1);
  EXPECT_EQ(zone.iType, tsCountry);
  EXPECT_EQ(zone.sValue1, "vide");
  EXPECT_EQ(zone.iImportance, 1);
  EXPECT_EQ(zone.iCoefDetour, 50);
  EXPECT_EQ(zone.iDelaiMin, 72);
  EXPECT_EQ(zone.iDetourMax, 300);
  EXPECT_EQ(zone.iStartBonusKM, 50);
  EXPECT_EQ(zone.LastUserId, -1);
  ASSERT_NE(zone.Session, nullptr);
}

struct ZoneCase {
  const char* name;
  TZYLTypeZone type;
  // Their meaning depends on the type. A circle takes latitude, longitude and a radius in metres;
  // a rectangle takes lowest latitude, lowest longitude, highest latitude and highest longitude.
  // Degrees are whole hundred-thousandths, so 4850000 is 48.5. A locality takes postal code and
  // city, and both must match.
  std::string v1, v2, v3, v4;
  TZYLAddressData address;
  bool bInside;
};

class AddressInZone : public testing::TestWithParam<ZoneCase> {};

TEST_P(AddressInZone, ByType) {
  const auto& c = GetParam();
  TZYLZoneData zone;
  zone.iType = c.type;
  zone.sValue1 = c.v1;
  zone.sValue2 = c.v2;
  zone.sValue3 = c.v3;
  zone.sValue4 = c.v4;
  EXPECT_EQ(zone.IsAddressInZone(c.address), c.bInside);
}

// Postal codes are padded to five digits before the departement is taken: 1000 becomes 01000 and
// matches "01" but not "1". An empty list holds nothing. A radius of 0 keeps the centre itself but
// not a point 0.00001 degree away, about one metre. The last four types answer false even when a
// value equals the address.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddressInZone,
    testing::Values(
        ZoneCase{"country", tsCountry, " f ", "", "", "", AddressIn("75001"), true},
        ZoneCase{"country_other", tsCountry, "B", "", "", "", AddressIn("75001"), false},
        ZoneCase{"country_only_ascii_folds", tsCountry, "\xC3\xA9", "", "", "", AddressIn("1", " ", "\xC3\x89"), false},
        ZoneCase{"departement_padded_not_1", tsDepartement, "1,75", "", "", "", AddressIn("1000"), false},
        ZoneCase{"departement_padded_01", tsDepartement, "01, 75", "", "", "", AddressIn("1000"), true},
        ZoneCase{"departement_trimmed_zip", tsDepartement, "13,75", "", "", "", AddressIn(" 75008 "), true},
        ZoneCase{"departement_corsica", tsDepartement, "2a", "", "", "", AddressIn("2A004"), true},
        ZoneCase{"departement_empty_list", tsDepartement, "", "", "", "", AddressIn("75008"), false},
        ZoneCase{"zip_empty_list", tsZipCode, "", "", "", "", AddressIn("75001"), false},
        ZoneCase{"zip_listed", tsZipCode, "75001, 75002 ", "", "", "", AddressIn(" 75002"), true},
        ZoneCase{"zip_not_listed", tsZipCode, "75001,75002", "", "", "", AddressIn("75003"), false},
        ZoneCase{"locality", tsLocality, "69001", " lyon", "", "", AddressIn("69001", "LYON "), true},
        ZoneCase{"locality_other_city", tsLocality, "69001", "Lyon", "", "", AddressIn("69001", "Bron"), false},
        ZoneCase{"locality_other_zip", tsLocality, "69002", "Lyon", "", "", AddressIn("69001", "Lyon"), false},
        ZoneCase{"circle_centre", tsCircle, "4850000", "225000", "0", "", AddressAt(48.5, 2.25), true},
        ZoneCase{"circle_radius_0", tsCircle, "4850000", "225000", "0", "", AddressAt(48.50001, 2.25), false},
        // 0.001 degree of latitude is about 111 m.
        ZoneCase{"circle_within", tsCircle, "4850000", "225000", " 120 ", "", AddressAt(48.501, 2.25), true},
        ZoneCase{"circle_beyond", tsCircle, "4850000", "225000", "100", "", AddressAt(48.501, 2.25), false},
        ZoneCase{"circle_bad_value", tsCircle, "48.5", "225000", "100", "", AddressAt(48.5, 2.25), false},
        ZoneCase{"circle_not_geocoded", tsCircle, "4850000", "225000", "100000", "", AddressAt(-91, -181), false},
        ZoneCase{"rectangle_inside", tsRectangle, "4800000", "200000", "4900000", "300000", AddressAt(48.5, 2.5), true},
        ZoneCase{"rectangle_corner", tsRectangle, "4800000", "200000", "4900000", "300000", AddressAt(49, 2), true},
        ZoneCase{"rectangle_outside", tsRectangle, "4800000", "200000", "4900000", "300000", AddressAt(49.1, 2.5),
                 false},
        // A value that does not read means "not in the zone", never an exception.
        ZoneCase{"rectangle_bad_value", tsRectangle, "4800000", "2O0000", "4900000", "300000", AddressAt(48.5, 2.5),
                 false},
        ZoneCase{"rectangle_empty_value", tsRectangle, "4800000", "200000", "4900000", "", AddressAt(48.5, 2.5), false},
        ZoneCase{"region", tsRegion, "F", "", "", "", AddressIn("75001"), false},
        ZoneCase{"locality_code", tsLocalityCode, "75101", "", "", "", AddressIn("75101"), false},
        ZoneCase{"iso_distance", tsIsoDistance, "1", "", "", "", AddressAt(48.5, 2.5), false},
        ZoneCase{"none", tsNone, "vide", "", "", "", AddressIn("1", " ", "vide"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// A zone whose values do not read leaves the address out, and the event log says which zone and why;
// one that reads logs nothing.
using ZoneLog = test::DatabaseTest;

TEST_F(ZoneLog, AValueThatDoesNotReadIsLogged) {
  TZYLZoneData zone;
  zone.sCode = "ZON1";
  zone.sName = "Nord";
  zone.iType = tsRectangle;
  zone.sValue1 = "4800000";
  zone.sValue2 = "200000";
  zone.sValue3 = "4900000";
  zone.sValue4 = "300000";
  EXPECT_TRUE(zone.IsAddressInZone(AddressAt(48.5, 2.5)));
  EXPECT_TRUE(test::LoggedTexts().empty());
  // The second character is the letter O, so the text is no whole number.
  zone.sValue2 = "2O0000";
  EXPECT_FALSE(zone.IsAddressInZone(AddressAt(48.5, 2.5)));
  // The circle reads its longitude from the same sValue2, so changing the type alone fails again,
  // with a message of its own.
  zone.iType = tsCircle;
  EXPECT_FALSE(zone.IsAddressInZone(AddressAt(48.5, 2.5)));
  EXPECT_EQ(test::LoggedTexts(),
            (std::vector<std::string>{
                "TZYLZoneData.IsAddressInZone ZON1 (Nord): the rectangle's values are not whole numbers",
                "TZYLZoneData.IsAddressInZone ZON1 (Nord): the circle's values are not whole numbers"}));
}

TEST(ZoneData, ANewZoneHoldsOnlyTheCountryVide) {
  TZYLZoneData zone;
  // The defaults are type tsCountry and the value "vide": country F differs from it, while " VIDE"
  // matches once trimmed and folded.
  EXPECT_FALSE(zone.IsAddressInZone(AddressIn("75001")));
  EXPECT_TRUE(zone.IsAddressInZone(AddressIn("75001", " ", " VIDE")));
}

TEST(ZoneData, AreaUsesTheBoxAndThePolygon) {
  TZYLZoneData zone;
  SetArea(zone, kSquare);
  EXPECT_TRUE(zone.IsAddressInZone(AddressAt(48.5, 2.5)));
  // The corner is the upper bound in both directions, so the box includes its limits.
  EXPECT_TRUE(zone.IsAddressInZone(AddressAt(49, 3)));
  EXPECT_FALSE(zone.IsAddressInZone(AddressAt(48.5, 3.0001)));
  EXPECT_FALSE(zone.IsAddressInZone(AddressAt(-91, -181)));
  SetArea(zone, kU);
  // Latitude comes first here, unlike in the {x, y} polygon points, where longitude does. This is
  // x = 1.5, y = 2, in the notch of kU although inside its box.
  EXPECT_FALSE(zone.IsPointInZoneArea(2, 1.5));
  EXPECT_TRUE(zone.IsPointInZoneArea(2, 0.5));
  // The box alone does not decide.
  zone.AreaLatiMaxi = 1;
  // Longitude 0.5 at latitude 2 is still in the left arm but now above the box, so both tests have
  // to pass.
  EXPECT_FALSE(zone.IsPointInZoneArea(2, 0.5));
}

TEST(ZoneData, AreaWithAnUnsetBoxHoldsAtMostTheOrigin) {
  TZYLZoneData zone;
  zone.iType = tsArea;
  EXPECT_FALSE(zone.IsAddressInZone(AddressAt(0, 0)));  // no polygon
  // Vertices added directly, without SetArea, leave the box at zero. The point {0.25, 0.25} lies
  // inside this triangle and is still refused, while the origin is both a vertex and the whole
  // box.
  for (auto [lat, lon] : {std::pair{0.f, 0.f}, {0.f, 1.f}, {1.f, 0.f}}) {
    zone.Area.push_back(std::make_unique<TZYLPoint>(TZYLPoint{lat, lon}));
  }
  EXPECT_TRUE(zone.IsAddressInZone(AddressAt(0, 0)));
  EXPECT_FALSE(zone.IsAddressInZone(AddressAt(0.25, 0.25)));  // outside the 0,0,0,0 box
}

TEST(ZoneData, AssignCopiesTheVerticesAndKeepsItsSession) {
  TZYLZoneData src;
  src.iId = 4;
  src.sCode = "Z4";
  src.sName = "Nord";
  src.sValue6 = "six";
  src.iCoefCharge = 9;
  src.sProfilCreno = "P";
  src.dtLastChange = 46000.5;
  src.Tag = 3;
  SetArea(src, kSquare);
  TZYLZoneData dst;
  // Kept to show that Assign does not replace the session object of the target.
  const TZYLSession* own = dst.Session.get();
  dst.Assign(src);
  EXPECT_EQ(dst.Session.get(), own);
  EXPECT_EQ(dst.iId, 4);
  EXPECT_EQ(dst.sCode, "Z4");
  EXPECT_EQ(dst.sValue6, "six");
  EXPECT_EQ(dst.iType, tsArea);
  EXPECT_EQ(dst.iCoefCharge, 9);
  EXPECT_EQ(dst.sProfilCreno, "P");
  EXPECT_EQ(dst.dtLastChange, 46000.5);
  EXPECT_EQ(dst.AreaLongiMaxi, 3.f);
  ASSERT_EQ(dst.Area.size(), 4u);
  // The vertices are copied as new objects, so moving one in the source to latitude 60 leaves the
  // target at 49 and its area test still works.
  EXPECT_NE(dst.Area[2].get(), src.Area[2].get());
  src.Area[2]->Lati = 60;
  EXPECT_EQ(dst.Area[2]->Lati, 49.f);
  EXPECT_TRUE(dst.IsAddressInZone(AddressAt(48.5, 2.5)));
}

TEST(ZoneData, TypeNames) {
  // The table is indexed by the enum value, so a type added to one must go to the same place in
  // the other.
  EXPECT_EQ(TZYLTypeZoneNames[tsDepartement], "tsDepartement");
  EXPECT_EQ(TZYLTypeZoneNames[tsNone], "tsNone");
}

}  // namespace
}  // namespace tarnivo
