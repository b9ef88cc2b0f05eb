/*
 * Checks the distance functions and the conversions between WGS84 and the French Lambert and NTF
 * systems against fixed reference values. Direct conversions give whole metres, so their
 * tolerances are set by rounding, while the inverse ones give doubles and are held to about a
 * centimetre through the shared ExpectInverse. Round trips tie the two directions together, and
 * the last tests cover out-of-range input and the positions of rows in CountryTable.
 */
#include "Commun/u_geoalgo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <string>

namespace tarnivo {
namespace {

constexpr double kPi = 3.14159265358979323846;
// About 1 m of latitude, in degrees.
constexpr double kMetreInDegrees = 1.0 / 111000.0;
// About 9e-8 degree, while the reference values carry nine decimals or more. Used on a longitude
// the same angle is shorter on the ground: near Paris about 0.66 cm.
constexpr double kCentimetreInDegrees = kMetreInDegrees / 100;

TEST(FlatDistance, KnownValuesAndSymmetry) {
  EXPECT_DOUBLE_EQ(GetFlatDistance(45.1, 3.2, 45.1, 3.2), 0.0);
  // One degree along the equator of a sphere of radius 6378137 m: 6378137 × π / 180 = 111319.49 m.
  EXPECT_NEAR(GetFlatDistance(0, 0, 0, 1), 6378137.0 * kPi / 180.0, 1e-6);
  EXPECT_NEAR(GetFlatDistance(0, 0, 0, 1), 111319.49, 0.01);
  EXPECT_DOUBLE_EQ(GetFlatDistance(48.85, 2.35, 43.29, 5.37), GetFlatDistance(43.29, 5.37, 48.85, 2.35));
}

TEST(NorthEastDistance, EqualsFlatOnAMeridianOrAParallelAndIsLongerOtherwise) {
  EXPECT_DOUBLE_EQ(GetNorthEastDistance(43.0, 2.0, 48.0, 2.0), GetFlatDistance(43.0, 2.0, 48.0, 2.0));
  EXPECT_DOUBLE_EQ(GetNorthEastDistance(47.0, -1.0, 47.0, 6.0), GetFlatDistance(47.0, -1.0, 47.0, 6.0));
  // On a diagonal the result must exceed the straight distance, which catches an implementation
  // that merely calls the flat one.
  EXPECT_GT(GetNorthEastDistance(43.0, -1.0, 48.0, 6.0), GetFlatDistance(43.0, -1.0, 48.0, 6.0));
}

// Reference values computed independently with PROJ's cs2cs using the same datum shift
// (towgs84=-168,-60,320, Clarke 1880 IGN, Paris meridian, lcc lat 46.8 k0 0.99987742, x0 600000,
// y0 2200000 or 1200000; Lambert 93: lcc 44/49, lat0 46.5, lon0 3, x0 700000, y0 6600000, GRS80).
struct TLambertIIPoint {
  const char* sName;
  double dLat, dLon;  // WGS84
  double dX, dY;      // Lambert II extended, unrounded
};
// The cities spread over the corners of the country, on both sides of the central meridian: Brest
// lies west of Paris, so its X is below the false easting of 600000, and Ajaccio lies far to the
// south-east.
constexpr TLambertIIPoint kLambertIIPoints[] = {
    {"Paris", 48.8566, 2.3522, 601152.2993, 2428695.8970}, {"Marseille", 43.2965, 5.3698, 846499.5474, 1815214.1285},
    {"Brest", 48.3904, -4.4861, 95210.2712, 2398759.8470}, {"Strasbourg", 48.5734, 7.7521, 999472.1910, 2410952.5337},
    {"Lille", 50.6292, 3.0573, 651112.2289, 2626335.5219}, {"Ajaccio", 41.9192, 8.7386, 1132302.3236, 1678763.4891},
};

class LambertII : public ::testing::TestWithParam<TLambertIIPoint> {};

TEST_P(LambertII, DirectMatchesReferenceToTheMetre) {
  const auto& p = GetParam();
  std::int32_t iX = 0, iY = 0;
  // The direct functions take their outputs first, then latitude and longitude in degrees. The
  // inverse ones take their inputs first, so the argument order cannot be copied from one to the
  // other.
  WGS84ToLambertII(iX, iY, p.dLat, p.dLon);
  // Only the rounding to whole metres stands between the two.
  EXPECT_NEAR(iX, p.dX, 0.51);
  // Rounding to a whole metre moves a value by up to 0.5; the other 0.01 is all that is left for
  // the calculation itself.
  EXPECT_NEAR(iY, p.dY, 0.51);
}

// The comparison is exact because a shift by a whole number of metres does not alter the rounding:
// Paris has Y 2428696 extended and 1428696 in the zone.
TEST_P(LambertII, ZoneIsOneMillionMetresBelowWithTheSameEasting) {
  const auto& p = GetParam();
  std::int32_t iX = 0, iY = 0, iZX = 0, iZY = 0;
  WGS84ToLambertII(iX, iY, p.dLat, p.dLon);
  WGS84ToLambertIIZone(iZX, iZY, p.dLat, p.dLon);
  EXPECT_EQ(iZX, iX);
  EXPECT_EQ(iZY, iY - 1000000);
}

// Rounding shifts each axis by up to 0.5 m, which together is at most about 0.71 m, so the limit
// of 1 m leaves a little room.
TEST_P(LambertII, RoundTripsReturnWithinAMetre) {
  const auto& p = GetParam();
  std::int32_t iX = 0, iY = 0;
  double dLat = 0, dLon = 0;
  WGS84ToLambertII(iX, iY, p.dLat, p.dLon);
  LambertIIToWGS84(iX, iY, dLat, dLon);
  EXPECT_LT(GetFlatDistance(dLat, dLon, p.dLat, p.dLon), 1.0);

  // The zone functions must be paired with each other: the extended inverse would read this Y as a
  // place some 1000 km away.
  WGS84ToLambertIIZone(iX, iY, p.dLat, p.dLon);
  LambertIIZoneToWGS84(iX, iY, dLat, dLon);
  EXPECT_LT(GetFlatDistance(dLat, dLon, p.dLat, p.dLon), 1.0);
}

// The city becomes the end of the test's name, as in Cities/LambertII, so a name added to the
// table must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cities, LambertII, ::testing::ValuesIn(kLambertIIPoints),
                         [](const auto& info) { return std::string(info.param.sName); });

// The degrees belong to the whole-metre coordinates, not to the city's original position: 601152,
// 2428696 gives 48.856600927 where Paris was entered as 48.8566.
struct TInversePoint {
  std::int32_t iX, iY;
  double dLat, dLon;  // reference WGS84
};

using TInverse = void (*)(std::int32_t, std::int32_t, double&, double&);

// Takes the conversion as a function pointer so that inverses with the same signature share one
// loop. The coordinates are printed on failure, as the rows have no names.
void ExpectInverse(TInverse convert, std::initializer_list<TInversePoint> points, double dTolerance) {
  for (const auto& p : points) {
    double dLat = 0, dLon = 0;
    convert(p.iX, p.iY, dLat, dLon);
    EXPECT_NEAR(dLat, p.dLat, dTolerance) << p.iX << "," << p.iY;
    EXPECT_NEAR(dLon, p.dLon, dTolerance) << p.iX << "," << p.iY;
  }
}

// The zone rows are extended rows with 1000000 taken off Y and must give the same degrees. The
// extended row at 600000, 2200000 is the projection's origin, yet it gives 46.799948781 and not
// 46.8, because the datum shift comes on top.
TEST(LambertIIInverse, MatchesReferenceForExtendedAndZone) {
  ExpectInverse(LambertIIToWGS84,
                {{601152, 2428696, 48.856600927, 2.352195929},
                 {846500, 1815214, 43.296498690, 5.369805507},
                 {95210, 2398760, 48.390401160, -4.486103818},
                 {1132302, 1678763, 41.919195862, 8.738595650},
                 {600000, 2200000, 46.799948781, 2.336533608}},
                kCentimetreInDegrees);
  ExpectInverse(LambertIIZoneToWGS84,
                {{601152, 1428696, 48.856600927, 2.352195929},
                 {95210, 1398760, 48.390401160, -4.486103818},
                 {1132302, 678763, 41.919195862, 8.738595650}},
                kCentimetreInDegrees);
}

// Lambert I (EPSG 27571: NTF Paris, lcc on 49.5 with k0 0.99987734, x0 600000, y0 1200000),
// reference values computed independently with PROJ's cs2cs under the same datum shift.
TEST(LambertI, DirectAndInverseMatchTheReference) {
  const struct {
    double dLat, dLon, dX, dY;
  } points[] = {
      {48.8566, 2.3522, 601151.6215, 1128460.4072}, {50.6292, 3.0573, 651005.4855, 1325846.3793},
      {48.5734, 7.7521, 999303.1444, 1111320.0125}, {47.2184, -1.5536, 305275.8044, 953875.9945},
      {43.2965, 5.3698, 847432.7488, 514185.3288},  {48.3904, -4.4861, 95368.3809, 1099484.3323},
  };
  for (const auto& p : points) {
    std::int32_t iX = 0, iY = 0;
    WGS84ToLambertI(iX, iY, p.dLat, p.dLon);
    // The tolerance is wider than the 0.51 used for Lambert II.
    EXPECT_NEAR(iX, p.dX, 1.0) << p.dLat << "," << p.dLon;
    EXPECT_NEAR(iY, p.dY, 1.0) << p.dLat << "," << p.dLon;
  }
  ExpectInverse(LambertIToWGS84,
                {{601152, 1128460, 48.856596338, 2.352205162},
                 {305276, 953876, 47.218400141, -1.553597420},
                 {999303, 1111320, 48.573399981, 7.752098040},
                 {600000, 1200000, 49.499927468, 2.336496133}},
                kCentimetreInDegrees);
}

TEST(Lambert93, MatchesReference) {
  ExpectInverse(Lambert93ToWGS84,
                {{652469, 6862035, 48.856597665, 2.352199720},
                 {892390, 6247035, 43.296497751, 5.369797178},
                 {146633, 6836262, 48.390397093, -4.486099294},
                 {1176668, 6108273, 41.919197175, 8.738605014}},
                kCentimetreInDegrees);
}

TEST(Lambert93, OriginGivesThreeDegreesEastAndFortySixAndAHalfNorth) {
  double dLat = 0, dLon = 0;
  Lambert93ToWGS84(700000, 6600000, dLat, dLon);
  EXPECT_NEAR(dLon, 3.0, 1e-12);
  EXPECT_NEAR(dLat, 46.5, 1e-9);
}

// These two functions work in radians, hence the factor kDeg both ways. NTF longitudes count from
// Paris, about 2.3372 degrees east of Greenwich: 2.3522 becomes 0.0157 once the datum shift is
// included.
TEST(NTF, MatchesReferenceAndRoundTrips) {
  constexpr double kDeg = kPi / 180.0;
  struct {
    double dLat, dLon;        // WGS84, degrees
    double dNtfLat, dNtfLon;  // NTF, degrees, longitude from Paris
  } const kPoints[] = {
      {48.8566, 2.3522, 48.8566692609, 0.0156937966},
      {48.3904, -4.4861, 48.3905168396, -6.8223441100},
      {41.9192, 8.7386, 41.9191300828, 6.4017780224},
  };
  for (const auto& p : kPoints) {
    double dLat = 0, dLon = 0;
    WGS84ToNTF(dLat, dLon, p.dLat * kDeg, p.dLon * kDeg);
    EXPECT_NEAR(dLat / kDeg, p.dNtfLat, kCentimetreInDegrees);
    EXPECT_NEAR(dLon / kDeg, p.dNtfLon, kCentimetreInDegrees);
    double dBackLat = 0, dBackLon = 0;
    NTFToWGS84(dBackLat, dBackLon, dLat, dLon);
    // Nothing is rounded to metres on this way back, so the limit is 1 cm and not 1 m.
    EXPECT_LT(GetFlatDistance(dBackLat / kDeg, dBackLon / kDeg, p.dLat, p.dLon), 0.01);
  }
}

// The result is expected at the limits of std::int32_t, since converting a double beyond them to
// an integer is undefined behaviour in C++.
TEST(LambertII, OutOfRangeInputSaturatesInsteadOfOverflowing) {
  std::int32_t iX = 0, iY = 0;
  // Near the south pole the cone's radius exceeds the 32-bit range.
  WGS84ToLambertII(iX, iY, -89.9999, 179.0);
  EXPECT_EQ(iX, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(iY, std::numeric_limits<std::int32_t>::min());
}

// Pins rows by position as well as by content: a row inserted above FRANCE would move it from 18
// and fail here.
TEST(CountryTable, RowsOfTheTable) {
  EXPECT_STREQ(CountryTable[0].sName, "");
  const auto& fr = CountryTable[18];
  EXPECT_STREQ(fr.sName, "FRANCE");
  EXPECT_STREQ(fr.sDisplayName, "France");
  EXPECT_STREQ(fr.sVehicleCode, "F");
  EXPECT_STREQ(fr.sIso2, "FR");
  EXPECT_STREQ(fr.sIso3, "FRA");
  EXPECT_STREQ(fr.sPhonePrefix, "33");
  EXPECT_STREQ(CountryTable[3].sIso3, "DEU");
  EXPECT_STREQ(CountryTable[60].sName, "YOUGOSLAVIE");
}

}  // namespace
}  // namespace tarnivo
