#include "planning/u_planif_basis_disttime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstring>
#include <iterator>

#include <fmt/format.h>

#include "Commun/config_keys.h"
#include "Commun/position.h"
#include "Commun/u_geoalgo.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const_log.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/db_scan.h"
#include "platform/files.h"
#include "platform/large_block.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "services/ws_orvanet.h"

namespace tarnivo {

namespace {

const TDistTimeSettings* gSnapshot = nullptr;
TDistTimeCacheWindow* gWindow = nullptr;
std::string gOrvanetAddress;
std::shared_ptr<WS_OrvanetSoap> gOrvanet;  // kept, so that its connection is reused
TDistTimeProvider gProvider;
TDistTimeDatabases gDatabases;

// Which source gave a result: a configured route source that fails leaves the answer to the
// straight line, and such an estimate must not be cached as if it were a driving value.
enum class TDistSource { Zero, Matrix, Calculator, Orvanet, CrowFly, None };

std::int64_t ToCacheUnits(double deg) { return Round(deg * 100000); }
double Round5(double deg) { return static_cast<double>(Round(deg * 100000)) / 100000; }

// The pair's row from the running fill's window; false when the window has none for it.
bool WindowLookup(std::int64_t la1, std::int64_t lo1, std::int64_t la2, std::int64_t lo2, std::int64_t& metres,
                  std::int64_t& seconds);

// Settings in force: the snapshot of the running matrix fill, else read now.
template <typename F>
auto WithSettings(F&& f) {
  if (gSnapshot) return f(*gSnapshot);
  const TDistTimeSettings s = ReadDistTimeSettings();
  return f(s);
}

int AverageSpeed(const TDistTimeSettings& s, double x) {
  const double s1 = StrToInt(s.sSpeeds[0]), s2 = StrToInt(s.sSpeeds[1]), s3 = StrToInt(s.sSpeeds[2]);
  const double d1 = StrToInt(s.sSpeedDists[0]), d2 = StrToInt(s.sSpeedDists[1]), d3 = StrToInt(s.sSpeedDists[2]);
  if (x <= d1) return static_cast<int>(s1);
  if (x <= d2) return static_cast<int>(Round(LinearInterpolate(x, d1, s1, d2, s2)));
  if (x <= d3) return static_cast<int>(Round(LinearInterpolate(x, d2, s2, d3, s3)));
  return static_cast<int>(s3);
}

void CrowFly(const TDistTimeSettings& s, double& dDist, double& dTime, double lat1, double lon1, double lat2,
             double lon2, double dFactor) {
  dDist = -1;
  dTime = -1;
  if (!HasPosition(lat1, lon1) || !HasPosition(lat2, lon2)) {
    dDist = 0;
    dTime = 0;
    return;
  }
  dDist = GetNorthEastDistance(lat1, lon1, lat2, lon2) / 1000;
  const int speed = AverageSpeed(s, dDist);
  // The estimate divides by the speed: a speed of 0 is a setting error, not an infinite time.
  if (speed == 0) throw Exception("Floating point division by zero");
  const double shortest = s.iDrivingDurationMin;
  dTime = dFactor * dDist / speed / 24;
  if (!(dTime > shortest / 1440)) dTime = shortest / 1440;
}

// The rows a look-up may serve: a row that is no road leg (stored before such answers were
// refused) is passed over as if it were not there.
constexpr std::int64_t kMaxRouteMetres = static_cast<std::int64_t>(kMaxRouteKm * 1000);
constexpr std::int64_t kMaxRouteSeconds = static_cast<std::int64_t>(kMaxRouteDays * 86400);
bool IsRoadRow(std::int64_t metres, std::int64_t seconds) {
  return metres >= 0 && metres <= kMaxRouteMetres && seconds >= 0 && seconds <= kMaxRouteSeconds;
}
const std::string kRoadRows =
    fmt::format(" AND (METERDIST BETWEEN 0 AND {}) AND (SECTIME BETWEEN 0 AND {})", kMaxRouteMetres, kMaxRouteSeconds);

// The order of the index over the points: of several rows a look-up finds, the first in it.
constexpr const char* kCacheOrder = " ORDER BY LATI1, LONGI1, LATI2, LONGI2, METERDIST, SECTIME";

void MatrixLookup(const TDistTimeSettings& s, double& dDist, double& dTime, double lat1, double lon1, double lat2,
                  double lon2) {
  dDist = -1;
  dTime = -1;
  try {
    const std::int64_t la1 = ToCacheUnits(lat1), lo1 = ToCacheUnits(lon1);
    const std::int64_t la2 = ToCacheUnits(lat2), lo2 = ToCacheUnits(lon2);
    std::int64_t metres = 0, seconds = 0;
    if (WindowLookup(la1, lo1, la2, lo2, metres, seconds)) {
      dDist = metres / 1000.0;
      dTime = seconds / 86400.0;
      return;
    }
    // The pair itself answers first when it is stored: one index seek finds it.
    TDbQuery q(gDatabases.sMatrix,
               std::string("SELECT METERDIST, SECTIME FROM TBMATRIX WHERE (LATI1=:la1) AND (LONGI1=:lo1) AND "
                           "(LATI2=:la2) AND (LONGI2=:lo2)") +
                   kRoadRows + kCacheOrder + " LIMIT 1");
    q.SetParam("la1", la1).SetParam("lo1", lo1).SetParam("la2", la2).SetParam("lo2", lo2);
    q.Open();
    if (q.Eof() && (s.iDeltaLati != 0 || s.iDeltaLongi != 0)) {
      const std::int64_t dla = s.iDeltaLati, dlo = s.iDeltaLongi;
      q.SetSQL(std::string("SELECT METERDIST, SECTIME FROM TBMATRIX WHERE (LATI1 BETWEEN :la11 AND :la12) AND (LONGI1 "
                           "BETWEEN :lo11 AND :lo12) AND (LATI2 BETWEEN :la21 AND :la22) AND (LONGI2 BETWEEN :lo21 AND "
                           ":lo22)") +
               kRoadRows + kCacheOrder + " LIMIT 1");
      q.SetParam("la11", la1 - dla).SetParam("la12", la1 + dla).SetParam("lo11", lo1 - dlo).SetParam("lo12", lo1 + dlo);
      q.SetParam("la21", la2 - dla).SetParam("la22", la2 + dla).SetParam("lo21", lo2 - dlo).SetParam("lo22", lo2 + dlo);
      q.Open();
    }
    if (!q.Eof()) {
      dDist = q.FieldByName("METERDIST").AsInt64() / 1000.0;
      dTime = q.FieldByName("SECTIME").AsInt64() / 86400.0;
    }
  } catch (const std::exception& e) {
    dDist = -1;
    dTime = -1;
    WriteEventLog(nullptr, tlError, 13, std::string("DoGetDistTimeFromMatrix/") + e.what());
  }
}

TDistSource Compute(const TDistTimeSettings& s, const std::string& sProfile, bool bRouteOption, double& dDist,
                    double lat1, double lon1, double lat2, double lon2, double dSpeedFactor, double& dTime, bool bZero,
                    bool bUseMatrix);

TDistSource MatrixOrCompute(const TDistTimeSettings& s, double& dDist, double& dTime, double lat1, double lon1,
                            double lat2, double lon2) {
  MatrixLookup(s, dDist, dTime, lat1, lon1, lat2, lon2);
  if (dDist != -1 && dTime != -1) return TDistSource::Matrix;
  const TDistSource source = Compute(s, "", true, dDist, lat1, lon1, lat2, lon2, 1, dTime, false, false);
  const int method = s.RouteMethod();
  const bool bFallback = source == TDistSource::CrowFly && (method == 1 || method == 2);
  if (dDist != 0 && !bFallback) DoInsertDistTimeIntoMatrix(lat1, lon1, lat2, lon2, dDist, dTime);
  return source;
}

TDistSource Compute(const TDistTimeSettings& s, const std::string& sProfile, bool bRouteOption, double& dDist,
                    double lat1, double lon1, double lat2, double lon2, double dSpeedFactor, double& dTime, bool bZero,
                    bool bUseMatrix) {
  dDist = -1;
  dTime = -1;
  if (!HasPosition(lat1, lon1) || !HasPosition(lat2, lon2) || bZero ||
      (std::fabs(lat1 - lat2) < 1e-7 && std::fabs(lon1 - lon2) < 1e-7)) {
    dDist = 0;
    dTime = 0;
    return TDistSource::Zero;
  }
  TDistSource source = TDistSource::None;
  if (bUseMatrix && s.CacheOn()) {
    source = MatrixOrCompute(s, dDist, dTime, lat1, lon1, lat2, lon2);
  } else if (s.RouteMethod() == 1) {
    CalculateItinerary(dDist, dTime, lat1, lon1, lat2, lon2);
    source = TDistSource::Calculator;
  } else if (s.RouteMethod() == 2) {
    DoGetDistTimeRoute(sProfile, bRouteOption, dDist, lat1, lon1, lat2, lon2, dTime);
    source = TDistSource::Orvanet;
  }
  if (dDist == -1 || dTime == -1) {
    CrowFly(s, dDist, dTime, lat1, lon1, lat2, lon2, 1);
    source = TDistSource::CrowFly;
  }
  dDist = static_cast<double>(Round(dDist * 1000)) / 1000;
  dTime = static_cast<double>(Round(dTime * dSpeedFactor * 5184000)) / 5184000;
  return source;
}

// ---- The route calculator's exchange files ----

std::string RequestBaseName(TDateTime dtStart) {
  return fmt::format("{}__PID{}_{}", FormatDateTime("yymmddHHnnsszzz", Now()), GetCurrentProcessId(),
                     MilliSecondsBetween(Now(), dtStart));
}

// Creates the file exclusively, never through an existing name or link.
void WriteNewFile(const std::string& sFile, const std::string& sContent) {
  const int fd = ::open(sFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) throw EInOutError(fmt::format("Cannot create file \"{}\". {}", sFile, std::strerror(errno)));
  std::size_t done = 0;
  while (done < sContent.size()) {
    const ssize_t n = ::write(fd, sContent.data() + done, sContent.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = errno;
      ::close(fd);
      throw EInOutError(fmt::format("Cannot write file \"{}\". {}", sFile, std::strerror(err)));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw EInOutError(fmt::format("Cannot write file \"{}\". {}", sFile, std::strerror(errno)));
}

std::string ReadAnswerFile(const std::string& sFile) {
  const std::int64_t size = FileSize(sFile);
  if (size < 0) throw EInOutError(fmt::format("Cannot open file \"{}\". The file does not exist", sFile));
  if (static_cast<std::uint64_t>(size) > kRouteAnswerMaxBytes)
    throw EInOutError(fmt::format("File \"{}\" is too large ({} bytes)", sFile, size));
  std::string text = ReadTextFile(sFile);
  if (text.size() > kRouteAnswerMaxBytes) throw EInOutError(fmt::format("File \"{}\" is too large", sFile));
  return text;
}

}  // namespace

TDistTimeSettings ReadDistTimeSettings() {
  TDistTimeSettings s;
  if (gDatabases.sMain.empty()) return s;
  s.bMainDatabase = true;
  s.iUseMatrix = GetZYLConfigValueAsInteger(kUseMatrixSetting);
  s.iRoute = GetZYLConfigValueAsInteger(kRouteSetting);
  s.sInputDirectory = GetZYLConfigValue(kRouteInputDirectorySetting);
  s.sOutputDirectory = GetZYLConfigValue(kRouteOutputDirectorySetting);
  s.iDeltaLati = GetZYLConfigValueAsIntegerOr(kMatrixDeltaLatiSetting, kDefaultMatrixDeltaLati);
  s.iDeltaLongi = GetZYLConfigValueAsIntegerOr(kMatrixDeltaLongiSetting, kDefaultMatrixDeltaLongi);
  s.iDrivingDurationMin = GetZYLConfigValueAsInteger(kDrivingDurationMinSetting);
  for (std::size_t i = 0; i < kAverageSpeedSettings.size(); ++i)
    s.sSpeeds[i] = GetZYLConfigValueDef(kAverageSpeedSettings[i], kDefaultAverageSpeeds[i]);
  for (std::size_t i = 0; i < kAverageSpeedDistSettings.size(); ++i)
    s.sSpeedDists[i] = GetZYLConfigValueDef(kAverageSpeedDistSettings[i], kDefaultAverageSpeedDists[i]);
  return s;
}

TDistTimeSettingsSnapshot::TDistTimeSettingsSnapshot() : settings_(ReadDistTimeSettings()), previous_(gSnapshot) {
  gSnapshot = &settings_;
}

TDistTimeSettingsSnapshot::~TDistTimeSettingsSnapshot() { gSnapshot = previous_; }

TDistTimeBatch::TDistTimeBatch() {
  if (!gSnapshot->CacheOn()) return;
  try {
    matrix_ = std::make_unique<TDbTransaction>(gDatabases.sMatrix);
  } catch (const std::exception&) {
    // Without the cache's database each look-up fails and logs on its own.
  }
}

TDistTimeBatch::~TDistTimeBatch() {
  if (!matrix_) return;
  try {
    matrix_->Commit();
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, 0, std::string("TDistTimeBatch/") + e.what());
  }
}

void GetDistTime(const std::string& sProfile, bool bRouteOption, double& dDist, double lat1, double lon1, double lat2,
                 double lon2, double dSpeedFactor, double& dTime, bool bZero, bool bUseMatrix) {
  if (gProvider) {
    gProvider(sProfile, bRouteOption, dDist, lat1, lon1, lat2, lon2, dSpeedFactor, dTime, bZero, bUseMatrix);
    return;
  }
  WithSettings([&](const TDistTimeSettings& s) {
    Compute(s, sProfile, bRouteOption, dDist, lat1, lon1, lat2, lon2, dSpeedFactor, dTime, bZero, bUseMatrix);
  });
}

TDistTimeProvider SetDistTimeProvider(TDistTimeProvider provider) {
  std::swap(gProvider, provider);
  return provider;
}

void GetDistTimeWithMatrix(double& dDist, double& dTime, double lat1, double lon1, double lat2, double lon2) {
  WithSettings([&](const TDistTimeSettings& s) { MatrixOrCompute(s, dDist, dTime, lat1, lon1, lat2, lon2); });
}

void DoGetDistTimeFromMatrix(double& dDist, double& dTime, double lat1, double lon1, double lat2, double lon2) {
  WithSettings([&](const TDistTimeSettings& s) { MatrixLookup(s, dDist, dTime, lat1, lon1, lat2, lon2); });
}

void DoInsertDistTimeIntoMatrix(double lat1, double lon1, double lat2, double lon2, double dDist, double dTime) {
  const std::int64_t la1 = ToCacheUnits(lat1), lo1 = ToCacheUnits(lon1);
  const std::int64_t la2 = ToCacheUnits(lat2), lo2 = ToCacheUnits(lon2);
  // A leg that is no road is never stored: it would answer every later look-up.
  if (!IsRoadLeg(dDist, dTime)) return;
  const std::int64_t metres = Round(dDist * 1000), seconds = Round(dTime * 86400);
  try {
    TDbQuery q(
        gDatabases.sMatrix,
        "INSERT INTO TBMATRIX(DATECREATION, LATI1, LONGI1, LATI2, LONGI2, METERDIST, SECTIME) VALUES (:dc, :la1, "
        ":lo1, :la2, :lo2, :d, :t)");
    q.SetParamDateTime("dc", Now());
    q.SetParam("la1", la1).SetParam("lo1", lo1).SetParam("la2", la2).SetParam("lo2", lo2);
    q.SetParam("d", metres).SetParam("t", seconds);
    q.ExecSQL();
  } catch (const std::exception& e) {
    const char* p = "DoInsertDistTimeIntoMatrix/";
    WriteEventLog(nullptr, tlEvent, 0, p + std::string(e.what()));
    WriteEventLog(nullptr, tlEvent, 0,
                  p + std::string("MATRIX_CONNECTION_STRING=") + StripConnectionStringPasswords(gDatabases.sMatrix));
    WriteEventLog(nullptr, tlEvent, 0, fmt::format("{}lati1={}", p, la1));
    WriteEventLog(nullptr, tlEvent, 0, fmt::format("{}longi1={}", p, lo1));
    WriteEventLog(nullptr, tlEvent, 0, fmt::format("{}lati2={}", p, la2));
    WriteEventLog(nullptr, tlEvent, 0, fmt::format("{}longi2={}", p, lo2));
    WriteEventLog(nullptr, tlEvent, 0, fmt::format("{}dist={}", p, metres));
    WriteEventLog(nullptr, tlEvent, 0, fmt::format("{}time={}", p, seconds));
  }
}

void CalculateItinerary(double& dDist, double& dTime, double lat1, double lon1, double lat2, double lon2) {
  const TDateTime dtStart = Now();
  dDist = -1;
  dTime = -1;
  SetDecimalSeparator('.');
  const std::string sLine = FloatToStr(lat1, '.') + "\t" + FloatToStr(lon1, '.') + "\t" + FloatToStr(lat2, '.') + "\t" +
                            FloatToStr(lon2, '.') + "\r\n";
  const std::string sBase = RequestBaseName(dtStart);
  const auto [sIn, sOut] = WithSettings([](const TDistTimeSettings& s) {
    return std::pair<std::string, std::string>(s.sInputDirectory, s.sOutputDirectory);
  });
  const std::string sRequest = sIn + sBase + ".ORI";
  const std::string sAnswer = sOut + sBase + ".ORO";
  try {
    WriteNewFile(sIn + sBase + ".TMP", sLine);
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, 0, std::string("CalculateItinerary/SaveToFile") + e.what());
    return;
  }
  RenameFile(sIn + sBase + ".TMP", sRequest);

  // The calculator takes the request by removing it; it has 90 seconds.
  const TDateTime dtWait = Now();
  bool bTaken = false, bTimeUp = false;
  do {
    bTaken = !FileExists(sRequest);
    bTimeUp = Now() - dtWait > 0.0010416667;
    Sleep(100);
  } while (!bTaken && !bTimeUp);

  if (!bTimeUp) {
    std::string sText;
    try {
      sText = ReadAnswerFile(sAnswer);
    } catch (const std::exception&) {
      Sleep(100);
      try {
        sText = ReadAnswerFile(sAnswer);
      } catch (const std::exception& e) {
        WriteEventLog(nullptr, tlError, 0, std::string("CalculateItinerary/LoadFromFile") + e.what());
        return;
      }
    }
    for (const std::string& line : SplitLines(sText)) {
      const std::size_t tab = line.find('\t');
      std::int64_t seconds = 0, metres = 0;
      if (tab != std::string::npos && TryStrToInt64(Trim(line.substr(0, tab)), seconds) &&
          TryStrToInt64(Trim(line.substr(tab + 1)), metres)) {
        dTime = static_cast<double>(seconds) * 1.1 / 86400;
        dDist = static_cast<double>(metres) / 1000;
      } else {
        dDist = -1;
        dTime = -1;
      }
    }
    if (dDist != -1 && !IsRoadLeg(dDist, dTime)) {
      WriteEventLog(nullptr, tlError, 0, fmt::format("CalculateItinerary/no road leg: dist={} time={}", dDist, dTime));
      dDist = -1;
      dTime = -1;
    }
  }
  if (FileExists(sAnswer)) DeleteFile(sAnswer);
}

void SetOrvanetRouteAddress(const std::string& sAddress) {
  if (sAddress == gOrvanetAddress) return;
  gOrvanetAddress = sAddress;
  gOrvanet.reset();
}

const std::string& OrvanetRouteAddress() { return gOrvanetAddress; }

TDistTimeDatabases SetDistTimeDatabases(TDistTimeDatabases databases) {
  std::swap(gDatabases, databases);
  return databases;
}

void DoGetDistTimeRoute(const std::string& /*sProfile*/, bool /*bRouteOption*/, double& dDist, double lat1, double lon1,
                        double lat2, double lon2, double& dTime) {
  // Every vehicle profile gets the same request: the service's truck routing is not asked for.
  dDist = -1;
  dTime = -1;
  try {
    ORL_CalculateRouteRequest request;
    request.session.Create();
    auto& from = request.startPoint.Create();
    from.dLatitude = Round5(lat1);
    from.dLongitude = Round5(lon1);
    auto& to = request.endPoint.Create();
    to.dLatitude = Round5(lat2);
    to.dLongitude = Round5(lon2);
    auto& param = request.param.Create();
    param.iTimeOut = 60;
    param.iNbMaxResponses = 1;
    if (!gOrvanet) gOrvanet = GetWS_OrvanetSoap(false, gOrvanetAddress);
    const auto answer = gOrvanet->ORLCalculateRoute(&request);
    if (!answer) throw Exception("no result in the answer");
    if (answer->iErrorCode == 0 && !IsRoadLeg(answer->iDistance / 1000.0, answer->iTime / 86400.0)) {
      WriteEventLog(
          nullptr, tlError, 0,
          fmt::format("DoGetDistTimeRoute/no road leg: distance={} time={}", answer->iDistance, answer->iTime));
    } else if (answer->iErrorCode == 0) {
      dDist = answer->iDistance / 1000.0;
      dTime = answer->iTime / 86400.0;
    } else {
      WriteEventLog(nullptr, tlError, 0,
                    fmt::format("DoGetDistTimeRoute/DoGetDistTimeRoute error code={}", answer->iErrorCode));
    }
  } catch (const std::exception& e) {
    dDist = -1;
    dTime = -1;
    WriteEventLog(nullptr, tlError, 0, std::string("DoGetDistTimeRoute/DoGetDistTimeRoute ") + e.what());
  }
}

void GetCrowFlyDistTime(double& dDist, double& dTime, double lat1, double lon1, double lat2, double lon2,
                        double dFactor) {
  WithSettings([&](const TDistTimeSettings& s) { CrowFly(s, dDist, dTime, lat1, lon1, lat2, lon2, dFactor); });
}

int GetAverageSpeed(double dKm) {
  return WithSettings([&](const TDistTimeSettings& s) { return AverageSpeed(s, dKm); });
}

bool IsRoadLeg(double dDist, double dTime) {
  return dDist >= 0 && dDist <= kMaxRouteKm && dTime >= 0 && dTime <= kMaxRouteDays;
}

double LinearInterpolate(double x, double x1, double y1, double x2, double y2) {
  return (y2 - y1) / (x2 - x1) * x + (y1 * x2 - x1 * y2) / (x2 - x1);
}

// ---- The cache window of a matrix fill ----

// Only the rows of exactly a pair of the points are held: a pair without one is looked up in the
// cache as before (where the tolerance search and the rows stored since take their part), so the
// window answers what the cache answers. Of several rows of one pair the first in the index
// order answers, as in the cache.
struct TDistTimeCacheWindow::TData {
  // A cell holds the pair's first row that is a road leg, whose values fit 32 bits. Small cells
  // keep a row of them in the processor's cache while it is filled and read.
  struct TValue {
    std::int32_t metres = kNone, seconds = 0;
    bool Answers() const { return metres != kNone; }
  };
  static constexpr std::int32_t kNone = INT32_MIN;

  static std::uint64_t Pack(std::int64_t la, std::int64_t lo) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(la)) << 32) | static_cast<std::uint32_t>(lo);
  }
  static bool Fits(std::int64_t v) { return v > INT32_MIN && v <= INT32_MAX; }

  // The distinct point of a position, -1 for one the window was not made for.
  int PointOf(std::int64_t la, std::int64_t lo) const {
    if (!Fits(la) || !Fits(lo)) return -1;
    const std::uint64_t key = Pack(la, lo);
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
      if (slots[i].index < 0) return -1;
      if (slots[i].key == key) return slots[i].index;
    }
  }
  // Adds the position unless it is there; false when it was.
  bool AddPoint(std::int64_t la, std::int64_t lo) {
    const std::uint64_t key = Pack(la, lo);
    std::size_t i = Home(key);
    for (; slots[i].index >= 0; i = (i + 1) & mask)
      if (slots[i].key == key) return false;
    slots[i] = {key, static_cast<int>(nPoints++)};
    return true;
  }
  std::size_t Home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
  }
  TValue* Cell(int u1, int u2) { return &exact[static_cast<std::size_t>(u1) * nPoints + static_cast<std::size_t>(u2)]; }

  // Open addressing over a table at least twice as large as the points: a few probes a look-up.
  struct TSlot {
    std::uint64_t key = 0;
    int index = -1;
  };
  std::vector<TSlot> slots;
  std::size_t mask = 0;
  std::size_t nPoints = 0;
  using TCells = std::vector<TValue, TLargeBlockAllocator<TValue>>;
  TCells exact;  // [from point][to point], the points in the order they were given

  // The cells of the last window, kept for the next one: a fill of a large tour would otherwise
  // map fresh memory, and fault on each of its pages, every time.
  static TCells& Spare() {
    static TCells spare;
    return spare;
  }
  // The last point asked from: a fill asks a row of pairs from the same point.
  std::int64_t lastLa = 0, lastLo = 0;
  int lastPoint = -1;
};

TDistTimeCacheWindow::TDistTimeCacheWindow(const std::vector<std::pair<double, double>>& positions)
    : previous_(gWindow) {
  if (!gSnapshot || !gSnapshot->CacheOn() || gProvider || positions.empty()) return;
  auto d = std::make_unique<TData>();
  std::size_t capacity = 16;
  while (capacity < positions.size() * 2) capacity *= 2;
  d->slots.assign(capacity, {});
  d->mask = capacity - 1;
  // The points also in the index order: a range's rows meet them in that order, so each row
  // finds its point by moving forward through them instead of searching.
  struct TSorted {
    std::int64_t la, lo;
    int point;
  };
  std::vector<TSorted> sorted;
  for (const auto& [lat, lon] : positions) {
    const std::int64_t la = ToCacheUnits(lat), lo = ToCacheUnits(lon);
    if (!TData::Fits(la) || !TData::Fits(lo)) continue;
    const int point = static_cast<int>(d->nPoints);
    if (d->AddPoint(la, lo)) sorted.push_back({la, lo, point});
  }
  if (sorted.empty()) return;
  std::sort(sorted.begin(), sorted.end(),
            [](const TSorted& a, const TSorted& b) { return a.la != b.la ? a.la < b.la : a.lo < b.lo; });
  d->exact = std::move(TData::Spare());
  d->exact.assign(d->nPoints * d->nPoints, {});
  std::string sPoints = "[";
  for (const TSorted& p : sorted)
    fmt::format_to(std::back_inserter(sPoints), "{}[{},{}]", sPoints.size() > 1 ? "," : "", p.la, p.lo);
  sPoints += "]";
  try {
    // One query: the points in the index order, each joined to its index range within the
    // latitudes of the points. The rows come as the index is walked, point after point and in
    // the index order within a point; the query does not ask for that order (sorting a million
    // rows would cost more than reading them), so each row is checked against it, and rows out
    // of it leave the whole window unused: every pair is then looked up in the cache itself.
    const std::string sql =
        "SELECT P.key, M.LATI2, M.LONGI2, M.METERDIST, M.SECTIME FROM json_each(:points) AS P CROSS JOIN TBMATRIX AS M "
        "WHERE M.LATI1 = P.value->>0 AND M.LONGI1 = P.value->>1 AND M.LATI2 BETWEEN :la2min AND :la2max";
    const TSorted* const first = sorted.data();
    const TSorted* const last = first + sorted.size();
    std::int64_t iFrom = -1;
    TData::TValue* row = nullptr;
    const TSorted* next = first;  // the first point not below the rows of the point read so far
    std::array<std::int64_t, 4> previous{};
    bool bInOrder = true;
    ScanInt64Rows(gDatabases.sMatrix, sql, {{"points", sPoints}, {"la2min", first->la}, {"la2max", (last - 1)->la}},
                  [&](const std::int64_t* v, int) {
                    if (!bInOrder) return;
                    const std::array<std::int64_t, 4> values{v[1], v[2], v[3], v[4]};
                    if (v[0] != iFrom) {
                      if (v[0] < iFrom || v[0] < 0 || v[0] >= static_cast<std::int64_t>(sorted.size())) {
                        bInOrder = false;
                        return;
                      }
                      iFrom = v[0];
                      row = d->Cell(sorted[static_cast<std::size_t>(iFrom)].point, 0);
                      next = first;
                    } else if (values < previous) {
                      bInOrder = false;
                      return;
                    }
                    previous = values;
                    const std::int64_t la = values[0], lo = values[1];
                    while (next != last && (next->la < la || (next->la == la && next->lo < lo))) ++next;
                    // A value stored as no integer reads as one that may match no point; its
                    // pair is then looked up in the cache itself.
                    if (next == last || next->la != la || next->lo != lo) return;
                    TData::TValue& cell = row[next->point];
                    if (cell.Answers() || !IsRoadRow(values[2], values[3])) return;
                    cell = {static_cast<std::int32_t>(values[2]), static_cast<std::int32_t>(values[3])};
                  });
    if (!bInOrder) return;
  } catch (const std::exception& e) {
    // The pairs are then looked up one by one, each logging its own failure.
    WriteEventLog(nullptr, tlError, 13, std::string("TDistTimeCacheWindow/") + e.what());
    return;
  }
  data_ = std::move(d);
  gWindow = this;
}

TDistTimeCacheWindow::~TDistTimeCacheWindow() {
  if (!data_) return;
  gWindow = previous_;
  TData::TCells& spare = TData::Spare();
  if (spare.capacity() < data_->exact.capacity()) spare = std::move(data_->exact);
}

namespace {

bool WindowLookup(std::int64_t la1, std::int64_t lo1, std::int64_t la2, std::int64_t lo2, std::int64_t& metres,
                  std::int64_t& seconds) {
  if (!gWindow) return false;
  // A window lives within one fill, on the cache database of its making.
  TDistTimeCacheWindow::TData& w = gWindow->Data();
  if (w.lastPoint < 0 || la1 != w.lastLa || lo1 != w.lastLo) {
    const int u1 = w.PointOf(la1, lo1);
    if (u1 < 0) return false;
    w.lastLa = la1;
    w.lastLo = lo1;
    w.lastPoint = u1;
  }
  const int u2 = w.PointOf(la2, lo2);
  if (u2 < 0) return false;
  const auto* cell = w.Cell(w.lastPoint, u2);
  if (!cell->Answers()) return false;
  metres = cell->metres;
  seconds = cell->seconds;
  return true;
}

}  // namespace

}  // namespace tarnivo
