#pragma once
// Whether a record has a position. Records without one hold the pair kNoLatitude / kNoLongitude,
// which lie outside the ranges so that no test can take them for a place; any other value
// outside the ranges (a typed or answered 95 degrees, NaN, an infinity) is no position either.

namespace tarnivo {

// A point given by its two coordinates.
struct TCoord {
  double dLati = 0;
  double dLongi = 0;
};

inline constexpr double kNoLatitude = -91;
inline constexpr double kNoLongitude = -181;

// One coordinate in its range, -90..90 or -180..180 degrees (NaN compares false).
constexpr bool IsLatitude(double dLati) noexcept { return dLati >= -90 && dLati <= 90; }
constexpr bool IsLongitude(double dLongi) noexcept { return dLongi >= -180 && dLongi <= 180; }

// Both coordinates set and in range: the one rule for "has a position".
constexpr bool HasPosition(double dLati, double dLongi) noexcept { return IsLatitude(dLati) && IsLongitude(dLongi); }

// A position as it came from outside (a server's record, a file), or the no-position pair when it
// is none, so that no NaN or out-of-range value is stored for a place.
constexpr TCoord PositionOrNone(double dLati, double dLongi) noexcept {
  return HasPosition(dLati, dLongi) ? TCoord{dLati, dLongi} : TCoord{kNoLatitude, kNoLongitude};
}

// A geocoding score, stored beside a position: 0 (not geocoded) to 100 (placed exactly).
constexpr bool IsGeocodingScore(int iScore) noexcept { return iScore >= 0 && iScore <= 100; }
// A geocoding's result that can be stored: a position and a score. Any other answer is none.
constexpr bool IsGeocodingResult(double dLati, double dLongi, int iScore) noexcept {
  return HasPosition(dLati, dLongi) && IsGeocodingScore(iScore);
}

// A position off both zero axes. A vehicle without a fix reports 0, and a depot, a vehicle's
// message or a last position at 0 is taken as not placed.
constexpr bool HasNonZeroPosition(double dLati, double dLongi) noexcept {
  return HasPosition(dLati, dLongi) && dLati != 0 && dLongi != 0;
}

}  // namespace tarnivo
