#pragma once
// Distance and driving time between two positions: from the distance cache TBMATRIX, the
// external route calculator (request and answer files), the Orvanet route calculation, or a
// straight-line estimate, in that order. Distances are km, driving times days.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarnivo {

// Settings of the provider, read from TBCONFIG (or the built-in values without a main database).
struct TDistTimeSettings {
  bool bMainDatabase = false;    // false: no setting is read, the values below are the built-in ones
  int iUseMatrix = -1;           // ORVANE_USE_MATRIX: 1 lets the cache answer
  int iRoute = -1;               // ORVANE_ROUTE: 1 route calculator, 2 Orvanet, else none
  std::string sInputDirectory;   // ORVANE_ROUTE_INPUT_DIRECTORY, with its trailing separator
  std::string sOutputDirectory;  // ORVANE_ROUTE_OUTPUT_DIRECTORY
  int iDeltaLati = 450;          // DEFAULT_MATRIX_DELTA_LATI, 1e-5 degree
  int iDeltaLongi = 625;         // DEFAULT_MATRIX_DELTA_LONGI
  int iDrivingDurationMin = 5;   // DRIVING_DURATION_MIN, minutes; -1 no minimum
  // AVERAGE_SPEED_1..3 (km/h) and AVERAGE_SPEED_DIST_1..3 (km) as stored; read as integers when
  // used, so a value that is not a whole number fails the estimate that needs it.
  std::array<std::string, 3> sSpeeds{"75", "85", "90"};
  std::array<std::string, 3> sSpeedDists{"75", "85", "100"};

  bool CacheOn() const { return bMainDatabase && iUseMatrix == 1; }
  int RouteMethod() const { return bMainDatabase ? iRoute : 0; }
};

// Reads the settings now (through the settings cache; missing speeds store their defaults).
TDistTimeSettings ReadDistTimeSettings();

// While it lives, every call below uses the settings read when it was made instead of reading
// them again: a matrix fill takes one snapshot for all its pairs. Snapshots nest.
class TDistTimeSettingsSnapshot {
public:
  TDistTimeSettingsSnapshot();
  ~TDistTimeSettingsSnapshot();
  TDistTimeSettingsSnapshot(const TDistTimeSettingsSnapshot&) = delete;
  TDistTimeSettingsSnapshot& operator=(const TDistTimeSettingsSnapshot&) = delete;

private:
  TDistTimeSettings settings_;
  const TDistTimeSettings* previous_;
};

class TDbTransaction;

// A batch of calls (a matrix fill, the legs of a tour): one settings snapshot and, when the cache
// is on, one transaction on the distance cache, committed when the batch ends (also after an
// error: the rows stored so far are good values). From its first stored row to its end the
// batch holds the cache's write lock.
class TDistTimeBatch {
public:
  TDistTimeBatch();
  ~TDistTimeBatch();
  TDistTimeBatch(const TDistTimeBatch&) = delete;
  TDistTimeBatch& operator=(const TDistTimeBatch&) = delete;

private:
  TDistTimeSettingsSnapshot snapshot_;
  std::unique_ptr<TDbTransaction> matrix_;
};

// While it lives (made inside a TDistTimeBatch, with the cache on), a cache look-up between two
// of the given points (latitude, longitude) that the cache holds exactly is answered from the
// rows read in one ordered pass when it was made, instead of a query per pair; the other
// look-ups query the cache as before, so every answer is the cache's own. A matrix fill makes
// one for its nodes.
class TDistTimeCacheWindow {
public:
  explicit TDistTimeCacheWindow(const std::vector<std::pair<double, double>>& points);
  ~TDistTimeCacheWindow();
  TDistTimeCacheWindow(const TDistTimeCacheWindow&) = delete;
  TDistTimeCacheWindow& operator=(const TDistTimeCacheWindow&) = delete;

  struct TData;
  TData& Data() { return *data_; }

private:
  std::unique_ptr<TData> data_;
  TDistTimeCacheWindow* previous_;
};

// The entry point: dDist in km and dTime in days from point 1 to point 2, rounded to whole
// metres and 1/60 second, the time multiplied by dSpeedFactor. A point without a position
// (HasPosition), bZero, or two points closer than 1e-7 degree on both axes give 0 and 0.
// bUseMatrix allows the cache. sProfile and bRouteOption are handed to the
// Orvanet branch, which does not use them. Raises when an average-speed setting that the
// straight-line estimate needs is not a whole number or is 0.
void GetDistTime(const std::string& sProfile, bool bRouteOption, double& dDist, double lat1, double lon1, double lat2,
                 double lon2, double dSpeedFactor, double& dTime, bool bZero, bool bUseMatrix);

// A stand-in for GetDistTime as a whole (tests): while one is installed, GetDistTime hands
// every call to it with its arguments unchanged.
using TDistTimeProvider =
    std::function<void(const std::string& sProfile, bool bRouteOption, double& dDist, double lat1, double lon1,
                       double lat2, double lon2, double dSpeedFactor, double& dTime, bool bZero, bool bUseMatrix)>;
// Installs a provider (an empty one restores the real one); answers the previous one.
TDistTimeProvider SetDistTimeProvider(TDistTimeProvider provider);

// Cache look-up, else computation (route source, then straight line) and storing.
void GetDistTimeWithMatrix(double& dDist, double& dTime, double lat1, double lon1, double lat2, double lon2);
// Cache look-up only; both outputs stay -1 on a miss.
void DoGetDistTimeFromMatrix(double& dDist, double& dTime, double lat1, double lon1, double lat2, double lon2);
// Adds one cache row (metres and seconds, unscaled).
void DoInsertDistTimeIntoMatrix(double lat1, double lon1, double lat2, double lon2, double dDist, double dTime);
// The external route calculator through its request and answer files; -1 when it fails.
void CalculateItinerary(double& dDist, double& dTime, double lat1, double lon1, double lat2, double lon2);
// The Orvanet route calculation; -1 when it fails.
void DoGetDistTimeRoute(const std::string& sProfile, bool bRouteOption, double& dDist, double lat1, double lon1,
                        double lat2, double lon2, double& dTime);
// Straight-line estimate: meridian-plus-parallel distance at the average speed for it, no
// shorter than DRIVING_DURATION_MIN minutes.
void GetCrowFlyDistTime(double& dDist, double& dTime, double lat1, double lon1, double lat2, double lon2,
                        double dFactor);
// Average speed in km/h for a distance in km.
int GetAverageSpeed(double dKm);
double LinearInterpolate(double x, double x1, double y1, double x2, double y2);

// The databases the provider works on, handed in by the data module (the provider reads no
// connection string of its own): the main one, without which no setting is read and the cache
// stays off, and the distance cache's.
struct TDistTimeDatabases {
  std::string sMain;
  std::string sMatrix;
};
// Sets them; answers the previous ones.
TDistTimeDatabases SetDistTimeDatabases(TDistTimeDatabases databases);

// Address of the Orvanet service for the route branch; empty (the start value): the binding's
// built-in address. The data module sets it from its settings.
void SetOrvanetRouteAddress(const std::string& sAddress);
const std::string& OrvanetRouteAddress();

// The longest leg a route source may answer, in km and days: a longer one, or one below 0, is no
// road. Such an answer counts as a failed calculation (the straight line answers, nothing is
// cached), and a cache row holding one is never served.
inline constexpr double kMaxRouteKm = 20000;
inline constexpr double kMaxRouteDays = 30;
// Whether a source's answer is such a leg.
bool IsRoadLeg(double dDist, double dTime);

// Largest answer file of the route calculator that is read (a few lines are expected).
inline constexpr std::size_t kRouteAnswerMaxBytes = std::size_t{64} * 1024;

}  // namespace tarnivo
