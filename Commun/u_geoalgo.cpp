#include "Commun/u_geoalgo.h"

#include <cmath>
#include <limits>

#include "platform/sysutils.h"

namespace tarnivo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = 0.017453292519943295769;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kSphereRadius = 6378137.0;

// Clarke 1880 IGN (NTF)
constexpr double kNtfA = 6378249.2;
constexpr double kNtfE2 = 0.00680348765;
// Must stay equal to 1 - kNtfE2, as it scales the Z axis of the same ellipsoid; change both
// together.
constexpr double kNtfOneMinusE2 = 0.99319651235;
// WGS84 as the conversions use it
constexpr double kWgsA = 6378137.0;
constexpr double kWgsE2 = 0.00669438;
constexpr double kWgsOneMinusE2 = 0.99330562;
// NTF -> WGS84 geocentric translation
constexpr double kDx = -168.0, kDy = -60.0, kDz = 320.0;
// Radians, about 2.3372 degrees: added to a longitude from Paris to count it from Greenwich,
// subtracted on the way back.
constexpr double kParisMeridian = 0.040792344327322425;

// Lambert II cone
constexpr double kL2OriginRadius = 5999695.768;
constexpr double kL2OriginIsoLat = 0.9215573613;
constexpr double kL2FalseEasting = 600000.0;
// The origin radius plus 200000 (5999695.768 + 200000), which is the northing of the cone's apex
// once the millions of the two variants are taken off.
constexpr double kL2RadiusPlusNorthing = 6199695.768;

// The eccentricity of the NTF ellipsoid, computed once.
double NtfEccentricity() {
  static const double e = std::sqrt(kNtfE2);
  return e;
}

// n is the ratio between an angle on the cone and a longitude; C is the radius at isometric
// latitude 0, so that R = C * exp(-n * L).
struct TLambertIICone {
  double n;
  double C;
};

// Computed once, as the constants of the projection.
const TLambertIICone& LambertIICone() {
  static const TLambertIICone cone = [] {
    TLambertIICone c{};
    c.n = std::sin(46.8 * kDegToRad);
    c.C = kL2OriginRadius * std::exp(c.n * kL2OriginIsoLat);
    return c;
  }();
  return cone;
}

// Clamps instead of casting, because a narrowing cast would wrap: 3000000000 gives 2147483647
// here, not a negative coordinate.
std::int32_t ToInt32(std::int64_t i) {
  if (i > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (i < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(i);
}

// Geocentric (X, Y, Z) to geodetic latitude and longitude on an ellipsoid: five fixed-point rounds.
void GeocentricToGeodetic(double X, double Y, double Z, double a, double e2, double& dLat, double& dLon) {
  const double P = std::sqrt(X * X + Y * Y);
  // The half-angle form finds the quadrant without testing signs: X = 0, Y = 1 gives P = 1 and 2 *
  // atan(1), a quarter turn.
  dLon = 2.0 * std::atan(Y / (X + P));
  // Starting from 0 makes the first round yield atan(Z / P), the geocentric latitude. Later rounds
  // add the flattening term, each shrinking the error by a factor of the order of e2, so a fixed
  // count is enough and the loop cannot hang.
  double phi = 0.0;
  for (int i = 0; i < 5; ++i) {
    const double s = std::sin(phi);
    const double N = a / std::sqrt(1.0 - e2 * s * s);
    phi = std::atan((Z + e2 * N * s) / P);
  }
  dLat = phi;
}

// Isometric latitude of an NTF latitude (radians), and the latitude back from t = exp(L) by
// fixed-point rounds: the two halves every Lambert cone shares.
double NtfIsometricLatitude(double phi) {
  const double e = NtfEccentricity();
  const double es = e * std::sin(phi);
  // The first logarithm is the latitude on a sphere, the second the correction for the ellipsoid.
  // Both are 0 at the equator, and the sum grows without limit towards the pole.
  return std::log(std::tan(phi / 2.0 + kPi / 4.0)) - e / 2.0 * std::log((1.0 + es) / (1.0 - es));
}

// The caller picks the number of rounds: 4 for Lambert II, 12 for Lambert I. The equator checks
// the formula: t = 1 gives 2 * atan(1) - pi / 2 = 0 and stays there.
double NtfLatitudeOfIsometric(double t, int iRounds) {
  const double e = NtfEccentricity();
  // First guess: the latitude as if the eccentricity were 0, which the rounds then correct.
  double phi = 2.0 * std::atan(t) - kPi / 2.0;
  for (int i = 0; i < iRounds; ++i) {
    const double s = e * std::sin(phi);
    phi = 2.0 * std::atan(std::pow((1.0 + s) / (1.0 - s), e / 2.0) * t) - kPi / 2.0;
  }
  return phi;
}

// NTF latitude and longitude (radians, from Paris) to WGS84 degrees.
void NtfToWgs84Degrees(double phi, double lambda, double& dLat, double& dLon) {
  double dLatW = 0.0, dLonW = 0.0;
  // NTFToWGS84 takes its outputs first and all four arguments are doubles, so a swapped order
  // would still compile.
  NTFToWGS84(dLatW, dLonW, phi, lambda);
  dLat = dLatW * kRadToDeg;
  dLon = dLonW * kRadToDeg;
}

// dY is the northing with the variant's millions already removed, so the origin lies at 200000.
// For iX = 600000 and dY = 200000, dx is 0 and R is 5999695.768: longitude 0 from Paris, and the
// isometric latitude of the origin.
void LambertIIInverse(std::int32_t iX, double dY, double& dLat, double& dLon) {
  const TLambertIICone& c = LambertIICone();
  const double dx = static_cast<double>(iX) - kL2FalseEasting;
  const double gamma = std::atan(dx / (kL2RadiusPlusNorthing - dY));
  const double lambda = gamma / c.n;
  // The same length as the divisor of gamma with its sign reversed, which the square below
  // removes.
  const double dy = dY - 200000.0 - kL2OriginRadius;
  const double R = std::sqrt(dx * dx + dy * dy);
  // Solves R = C * exp(-n * L) for L.
  const double L = -std::log(R / c.C) / c.n;
  NtfToWgs84Degrees(NtfLatitudeOfIsometric(std::exp(L), 4), lambda, dLat, dLon);
}

// dNorthingShift is a whole number of metres: its cast to an integer would drop a fraction.
void LambertIIDirect(double dLat, double dLon, double dNorthingShift, std::int32_t& iX, std::int32_t& iY) {
  const TLambertIICone& c = LambertIICone();
  double phi = 0.0, lambda = 0.0;
  WGS84ToNTF(phi, lambda, dLat * kDegToRad, dLon * kDegToRad);
  // Equal to C * exp(-n * L), written from the origin so that R is kL2OriginRadius exactly when
  // the point is at the origin's isometric latitude.
  const double R = kL2OriginRadius * std::exp(c.n * (kL2OriginIsoLat - NtfIsometricLatitude(phi)));
  iX = ToInt32(Round(R * std::sin(c.n * lambda) + kL2FalseEasting));
  // The shift is added after rounding and in 64 bits, so both variants round alike and the sum is
  // clamped only once it is complete.
  iY = ToInt32(Round(kL2RadiusPlusNorthing - R * std::cos(c.n * lambda)) + static_cast<std::int64_t>(dNorthingShift));
}

// Lambert I (zone I, cartographic false northing 1200000 m) on NTF: its own cone, parallels
// 48°35'54.682" and 50°23'45.282", as the IGN gives its constants.
constexpr double kL1N = 0.7604059656;
constexpr double kL1C = 11603796.98;
constexpr double kL1Xs = 600000.0;
constexpr double kL1Ys = 6657616.674;

}  // namespace

void LambertIToWGS84(std::int32_t iX, std::int32_t iY, double& dLat, double& dLon) {
  const double dx = static_cast<double>(iX) - kL1Xs;
  const double dy = kL1Ys - static_cast<double>(iY);
  const double R = std::sqrt(dx * dx + dy * dy);
  const double lambda = std::atan(dx / dy) / kL1N;
  // R and kL1C give exp(L) directly, the form NtfLatitudeOfIsometric expects.
  const double t = std::exp(-std::log(R / kL1C) / kL1N);
  NtfToWgs84Degrees(NtfLatitudeOfIsometric(t, 12), lambda, dLat, dLon);
}

void WGS84ToLambertI(std::int32_t& iX, std::int32_t& iY, double dLat, double dLon) {
  double phi = 0.0, lambda = 0.0;
  WGS84ToNTF(phi, lambda, dLat * kDegToRad, dLon * kDegToRad);
  const double R = kL1C * std::exp(-kL1N * NtfIsometricLatitude(phi));
  iX = ToInt32(Round(kL1Xs + R * std::sin(kL1N * lambda)));
  iY = ToInt32(Round(kL1Ys - R * std::cos(kL1N * lambda)));
}

double GetFlatDistance(double dLat1, double dLon1, double dLat2, double dLon2) {
  const double lat1 = dLat1 * kDegToRad, lon1 = dLon1 * kDegToRad;
  const double lat2 = dLat2 * kDegToRad, lon2 = dLon2 * kDegToRad;
  // Meridians draw together away from the equator, so the longitude gap is scaled by the cosine of
  // the mean latitude: one degree is about 111319 m at the equator and half that at 60 degrees.
  const double x = (lon1 - lon2) * std::cos((lat1 + lat2) / 2.0);
  const double y = lat1 - lat2;
  return kSphereRadius * std::sqrt(x * x + y * y);
}

// The corner is at latitude 2 and longitude 1, so the order of the points matters: from (0, 0) to
// (60, 1) the parallel leg is about 55660 m, in the other direction about 111319 m.
double GetNorthEastDistance(double dLat1, double dLon1, double dLat2, double dLon2) {
  return GetFlatDistance(dLat1, dLon1, dLat2, dLon1) + GetFlatDistance(dLat2, dLon1, dLat2, dLon2);
}

// The point is taken at height 0 on the first ellipsoid, and the height that results on the second
// is dropped. The longitude must be moved to Greenwich before the axes are computed, since the
// translation is expressed along them.
void NTFToWGS84(double& dLatOut, double& dLonOut, double dLat, double dLon) {
  const double lambda = dLon + kParisMeridian;
  const double s = std::sin(dLat);
  const double N = kNtfA / std::sqrt(1.0 - kNtfE2 * s * s);
  const double X = N * std::cos(dLat) * std::cos(lambda) + kDx;
  const double Y = N * std::cos(dLat) * std::sin(lambda) + kDy;
  const double Z = kNtfOneMinusE2 * N * s + kDz;
  GeocentricToGeodetic(X, Y, Z, kWgsA, kWgsE2, dLatOut, dLonOut);
}

void WGS84ToNTF(double& dLatOut, double& dLonOut, double dLat, double dLon) {
  const double s = std::sin(dLat);
  const double N = kWgsA / std::sqrt(1.0 - kWgsE2 * s * s);
  // The translation is subtracted here and added in NTFToWGS84; the signs of all three axes must
  // stay opposite between the two.
  const double X = N * std::cos(dLat) * std::cos(dLon) - kDx;
  const double Y = N * std::cos(dLat) * std::sin(dLon) - kDy;
  const double Z = kWgsOneMinusE2 * N * s - kDz;
  double dLonGreenwich = 0.0;
  GeocentricToGeodetic(X, Y, Z, kNtfA, kNtfE2, dLatOut, dLonGreenwich);
  dLonOut = dLonGreenwich - kParisMeridian;
}

void LambertIIToWGS84(std::int32_t iX, std::int32_t iY, double& dLat, double& dLon) {
  // Brings the origin's northing from 2200000 down to the 200000 that LambertIIInverse works with.
  LambertIIInverse(iX, static_cast<double>(iY) - 2000000.0, dLat, dLon);
}

void LambertIIZoneToWGS84(std::int32_t iX, std::int32_t iY, double& dLat, double& dLon) {
  LambertIIInverse(iX, static_cast<double>(iY) - 1000000.0, dLat, dLon);
}

void WGS84ToLambertII(std::int32_t& iX, std::int32_t& iY, double dLat, double dLon) {
  LambertIIDirect(dLat, dLon, 2000000.0, iX, iY);
}

void WGS84ToLambertIIZone(std::int32_t& iX, std::int32_t& iY, double dLat, double dLon) {
  LambertIIDirect(dLat, dLon, 1000000.0, iX, iY);
}

// Derives its cone from two standard parallels, 44 and 49 degrees, on each call. The origin checks
// it: (700000, 6600000) gives dx = 0 and R = C * exp(-n * L0), hence 46.5 degrees north and 3
// degrees east.
void Lambert93ToWGS84(std::int32_t iX, std::int32_t iY, double& dLat, double& dLon) {
  constexpr double a = 6378137.0;
  constexpr double b = 6356752.314140356;
  constexpr double a2 = 40680631590769.0;
  constexpr double kLambda0 = 0.052359877559829887;
  // The iteration converges in a handful of rounds; the bound keeps a point that makes it
  // oscillate or produce NaN from hanging the caller.
  constexpr int kMaxRounds = 100;

  const double e = std::sqrt((a2 - b * b) / a2);
  const double phi1 = 44.0 * kDegToRad, phi2 = 49.0 * kDegToRad, phi0 = 46.5 * kDegToRad;
  auto isoLat = [e](double phi) {
    const double s = e * std::sin(phi);
    return std::log(std::tan(kPi / 4.0 + phi / 2.0) * std::pow((1.0 - s) / (1.0 + s), e / 2.0));
  };
  const double s1 = std::sin(phi1), s2 = std::sin(phi2);
  const double N1 = a / std::sqrt(1.0 - e * e * s1 * s1);
  const double N2 = a / std::sqrt(1.0 - e * e * s2 * s2);
  const double L1 = isoLat(phi1), L2 = isoLat(phi2), L0 = isoLat(phi0);
  // Both the logarithm and L1 - L2 are negative, since the parallel at 49 degrees is shorter and
  // further north, so n comes out positive.
  const double n = std::log((N2 * std::cos(phi2)) / (N1 * std::cos(phi1))) / (L1 - L2);
  const double C = (N1 * std::cos(phi1) / n) * std::exp(n * L1);
  const double Ys = C * std::exp(-n * L0) + 6600000.0;

  const double dx = static_cast<double>(iX) - 700000.0;
  const double dy = Ys - static_cast<double>(iY);
  const double R = std::sqrt(dx * dx + dy * dy);
  const double gamma = std::atan(dx / dy);
  const double t = std::exp(-(1.0 / n) * std::log(std::fabs(R / C)));
  const double lon = gamma / n + kLambda0;

  double phi = 2.0 * std::atan(t) - kPi / 2.0;
  for (int i = 0; i < kMaxRounds; ++i) {
    const double s = e * std::sin(phi);
    const double next = 2.0 * std::atan(std::pow((1.0 + s) / (1.0 - s), e / 2.0) * t) - kPi / 2.0;
    // 1e-11 radian is less than a tenth of a millimetre on the ground. A NaN makes this comparison
    // false, so only the round limit ends the loop then.
    const bool bDone = std::fabs(next - phi) <= 1e-11;
    phi = next;
    if (bDone) break;
  }
  dLat = phi * kRadToDeg;
  dLon = lon * kRadToDeg;
}

// Search it row by row: the names are not in strict order (BIELORUSSIE precedes BELGIQUE) and
// codes repeat, so "CZ" meets BOHEME MORAVIE before REPUBLIQUE TCHEQUE, and prefix 7 meets
// KAZAKHSTAN before RUSSIE. The size is written here and in the header; a larger size without its
// rows would leave null pointers at the end.
const std::array<TCountryRow, 61> CountryTable = {{
    {"", "", "", "", "", ""},
    {"ALBANIE", "Albanie", "AL", "AL", "ALB", "355"},
    {"ALGERIE", "Algérie", "DZ", "DZ", "DZA", "213"},
    {"ALLEMAGNE", "Allemagne", "D", "DE", "DEU", "49"},
    {"ANDORRE", "Andorre", "AND", "AD", "AND", "376"},
    {"ARMENIE", "Arménie", "AM", "AM", "ARM", "374"},
    {"AUTRICHE", "Autriche", "A", "AT", "AUT", "43"},
    {"AZERBAIDJAN", "Azerbaïdjan", "AZ", "AZ", "AZE", "994"},
    {"BIELORUSSIE", "Biélorussie", "BY", "BY", "BLR", "375"},
    {"BELGIQUE", "Belgique", "B", "BE", "BEL", "32"},
    {"BOSNIE HERZEGOVINE", "Bosnie-Herzégovine", "BIH", "BA", "BIH", "387"},
    {"BULGARIE", "Bulgarie", "BG", "BG", "BGR", "359"},
    {"CHYPRE", "Chypre", "CY", "CY", "CYP", "357"},
    {"CROATIE", "Croatie", "HR", "HR", "HRV", "385"},
    {"DANEMARK", "Danemark", "DK", "DK", "DNK", "45"},
    {"ESPAGNE", "Espagne", "E", "ES", "ESP", "34"},
    {"ESTONIE", "Estonie", "EST", "EE", "EST", "372"},
    {"FINLANDE", "Finlande", "FIN", "FI", "FIN", "358"},
    {"FRANCE", "France", "F", "FR", "FRA", "33"},
    {"GEORGIE", "Géorgie", "GE", "GE", "GEO", "995"},
    {"GIBRALTAR", "Gibraltar", "GBZ", "GI", "GIB", "350"},
    {"GRANDE BRETAGNE", "Grande-Bretagne", "GB", "GB", "GBR", "44"},
    {"GRECE", "Grèce", "GR", "GR", "GRC", "30"},
    {"HONGRIE", "Hongrie", "H", "HU", "HUN", "36"},
    {"ILES FEROE", "Iles Féroé", "FO", "FO", "FRO", "298"},
    {"IRLANDE", "Irlande", "IRL", "IE", "IRL", "353"},
    {"ISLANDE", "Islande", "IS", "IS", "ISL", "354"},
    {"ITALIE", "Italie", "I", "IT", "ITA", "39"},
    {"KAZAKHSTAN", "Kazakhstan", "KZ", "KZ", "KAZ", "7"},
    {"KIRGHIZISTAN", "Kirghizistan", "KS", "KG", "KGZ", "996"},
    {"LETTONIE", "Lettonie", "LV", "LV", "LVA", "371"},
    {"LIECHTENSTEIN", "Liechtenstein", "FL", "LI", "LIE", "423"},
    {"LITUANIE", "Lituanie", "LT", "LT", "LTU", "370"},
    {"LUXEMBOURG", "Luxembourg", "L", "LU", "LUX", "352"},
    {"MACEDOINE", "Macédoine", "MK", "MK", "MKD", "389"},
    {"MALTE", "Malte", "M", "MT", "MLT", "356"},
    {"MAROC", "Maroc", "MA", "MA", "MAR", "212"},
    {"MOLDAVIE", "Moldavie", "MD", "MD", "MDA", "373"},
    {"MONACO", "Monaco", "MC", "MC", "MCO", "377"},
    {"MONTENEGRO", "Monténégro", "MNE", "ME", "MNE", "382"},
    {"NORVEGE", "Norvège", "N", "NO", "NOR", "47"},
    {"OUZBEKISTAN", "Ouzbékistan", "UZ", "UZ", "UZB", "998"},
    {"PAYS-BAS", "Pays-Bas", "NL", "NL", "NLD", "31"},
    {"POLOGNE", "Pologne", "PL", "PL", "POL", "48"},
    {"PORTUGAL", "Portugal", "P", "PT", "PRT", "351"},
    {"ROUMANIE", "Roumanie", "RO", "RO", "ROU", "40"},
    {"RUSSIE", "Russie", "RUS", "RU", "RUS", "7"},
    {"SAN MARIN", "Saint-Marin", "RSM", "SM", "SMR", "378"},
    {"SERBIE", "Serbie", "SRB", "RS", "SRB", "381"},
    {"SLOVAQUIE", "Slovaquie", "SK", "SK", "SVK", "421"},
    {"SLOVENIE", "Slovénie", "SLO", "SI", "SVN", "386"},
    {"SUEDE", "Suède", "S", "SE", "SWE", "46"},
    {"SUISSE", "Suisse", "CH", "CH", "CHE", "41"},
    {"BOHEME MORAVIE", "Bohême-Moravie", "CZ", "CZ", "CZE", "420"},
    {"REPUBLIQUE TCHEQUE", "République tchèque", "CZ", "CZ", "CZE", "420"},
    {"TUNISIE", "Tunisie", "TN", "TN", "TUN", "216"},
    {"TURKMENISTAN", "Turkménistan", "TM", "TM", "TKM", "993"},
    {"TURQUIE", "Turquie", "TR", "TR", "TUR", "90"},
    {"UKRAINE", "Ukraine", "UA", "UA", "UKR", "380"},
    {"VATICAN", "Vatican", "V", "VA", "VAT", "379"},
    {"YOUGOSLAVIE", "Yougoslavie", "YU", "YU", "YUG", "381"},
}};

}  // namespace tarnivo
