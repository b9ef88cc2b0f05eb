/*
 * Checks how a travel leg gets its distance in kilometres and its time in days: from a
 * straight-line estimate, from stored pairs in a distance cache, or from one of two outside
 * sources, a calculator that exchanges files and a SOAP service. Most tests set the configuration
 * that selects a source and then go through Dist or North to GetDistTime. When a source fails, the
 * straight line answers in its place. Settings changed by SQL are reloaded with FillConfigValues
 * before the next call.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <mutex>

#include "disttime_fixture.h"
#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "planning/u_planif_basis_disttime.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/sysutils.h"

namespace tarnivo {
namespace {

using test::KmNorth;
using test::LogRows;

constexpr double kLat = 45.0, kLon = 4.0;

// Both outputs start at -2, which no tested source reports: 0 means nothing to drive and -1 a
// failed calculation. A test can so tell an output that was written from one left alone.
struct Leg {
  double km = -2, days = -2;
};

// Runs the whole choice of sources for one pair of points. The cache is allowed by default, yet it
// also needs ORVANE_USE_MATRIX in the configuration.
Leg Dist(double lat1, double lon1, double lat2, double lon2, double factor = 1, bool bZero = false,
         bool bUseMatrix = true) {
  Leg r;
  GetDistTime("", true, r.km, lat1, lon1, lat2, lon2, factor, r.days, bZero, bUseMatrix);
  return r;
}

// Going along a meridian leaves no longitude part, so the distance is exactly the given
// kilometres.
Leg North(double km, double factor = 1) { return Dist(kLat, kLon, kLat + KmNorth(km), kLon, factor); }

double Minutes(double days) { return days * 1440; }

// ---- Straight line ----

class CrowFlyTest : public test::DistTimeTest {};

TEST_F(CrowFlyTest, AverageSpeedBandsWithTheDefaults) {
  struct Case {
    double km;
    int speed;
  };
  // 20 km/h up to 20 km, then 50 at 50 km and 100 at 60 km, interpolated and rounded half to even.
  const Case cases[] = {{0, 20},  {10, 20}, {20, 20}, {30.5, 30}, {31.5, 32},
                        {35, 35}, {50, 50}, {55, 75}, {60, 100},  {250, 100}};
  // At 30.5 km the speed is 20 + 10.5 / 30 * 30 = 30.5, which rounds to the even 30; at 31.5 km it
  // is 31.5, which rounds to 32. At 55 km it is 50 + 5 / 10 * 50 = 75.
  for (const Case& c : cases) EXPECT_EQ(GetAverageSpeed(c.km), c.speed) << c.km;
  // Missing speeds store their defaults.
  EXPECT_EQ(StoredConfig("AVERAGE_SPEED_1"), "20");
  EXPECT_EQ(StoredConfig("AVERAGE_SPEED_3"), "100");
  EXPECT_EQ(StoredConfig("AVERAGE_SPEED_DIST_3"), "60");
}

TEST_F(CrowFlyTest, ConfiguredSpeeds) {
  Config("AVERAGE_SPEED_1", "30");
  Config("AVERAGE_SPEED_2", "60");
  Config("AVERAGE_SPEED_3", "90");
  Config("AVERAGE_SPEED_DIST_1", "10");
  Config("AVERAGE_SPEED_DIST_2", "40");
  Config("AVERAGE_SPEED_DIST_3", "80");
  // 25 km gives 30 + 15 / 30 * 30 = 45 and 60 km gives 60 + 20 / 40 * 30 = 75. Past the third
  // distance the third speed stays flat.
  EXPECT_EQ(GetAverageSpeed(10), 30);
  EXPECT_EQ(GetAverageSpeed(25), 45);
  EXPECT_EQ(GetAverageSpeed(60), 75);
  EXPECT_EQ(GetAverageSpeed(81), 90);
}

TEST_F(CrowFlyTest, TenKilometresAtTheDefaultsIsHalfAnHour) {
  const Leg r = North(10);
  EXPECT_DOUBLE_EQ(r.km, 10.0);
  EXPECT_DOUBLE_EQ(r.days * 86400, 1800.0);
}

TEST_F(CrowFlyTest, MeridianPlusParallelLegs) {
  // 3 km north then 4 km east: 7 km, not the 5 km of the diagonal.
  const double dLon = KmNorth(4) / std::cos((kLat + KmNorth(3)) * std::numbers::pi / 180);
  // The eastward degrees were divided by the cosine of the latitude because a degree of longitude
  // shrinks towards the pole. Without that the second leg would be shorter than 4 km.
  const Leg r = Dist(kLat, kLon, kLat + KmNorth(3), kLon + dLon);
  EXPECT_NEAR(r.km, 7.0, 0.0015);
  EXPECT_NEAR(Minutes(r.days), 7.0 / 20 * 60, 0.01);
}

TEST_F(CrowFlyTest, ShortestDrivingTime) {
  // 1 km at 20 km/h is 3 minutes: kept without the setting, raised to it when it is longer.
  EXPECT_NEAR(Minutes(North(1).days), 3, 1e-6);
  Config("DRIVING_DURATION_MIN", "10");
  EXPECT_NEAR(Minutes(North(1).days), 10, 1e-6);
  EXPECT_NEAR(Minutes(North(10).days), 30, 1e-6);
}

TEST_F(CrowFlyTest, SpeedFactorScalesTheTime) {
  // The factor multiplies the time alone: 1800 s * 1.2 = 2160 s.
  const Leg r = North(10, 1.2);
  EXPECT_DOUBLE_EQ(r.km, 10.0);
  EXPECT_DOUBLE_EQ(r.days * 86400, 2160.0);
}

TEST_F(CrowFlyTest, TimesAreKeptToASixtiethOfASecond) {
  // 1.2346 km at 20 km/h: 222.228 s, kept as 13334/60 s; the distance to whole metres.
  const Leg r = North(1.2346);
  EXPECT_DOUBLE_EQ(r.km, 1.235);
  // 5184000 is 86400 * 60, the sixtieths of a second in a day. The time comes from the unrounded
  // distance: 222.228 * 60 = 13333.68 gives 13334, whereas 1.235 km would give 13338.
  EXPECT_DOUBLE_EQ(r.days * 5184000, 13334.0);
}

// Coordinates out of range, such as latitude -91 or longitude -181, count as no position. The
// zeros must be exact, so neither the factor 1.2 nor the ten-minute floor may touch them.
TEST_F(CrowFlyTest, NoPositionOrSamePlaceGiveZero) {
  struct Case {
    const char* name;
    double lat1, lon1, lat2, lon2;
    bool bZero;
  };
  const Case cases[] = {
      {"start latitude -91", -91, kLon, kLat, kLon + 1, false},
      {"start longitude -181", kLat, -181, kLat, kLon + 1, false},
      {"end latitude -91", kLat, kLon, -91, kLon, false},
      {"end longitude -181", kLat, kLon, kLat + 1, -181, false},
      {"closer than 1e-7 on both axes", kLat, kLon, kLat + 5e-8, kLon - 5e-8, false},
      {"bZero", kLat, kLon, kLat + 1, kLon + 1, true},
  };
  Config("DRIVING_DURATION_MIN", "10");  // no floor applies to these
  for (const Case& c : cases) {
    const Leg r = Dist(c.lat1, c.lon1, c.lat2, c.lon2, 1.2, c.bZero);
    EXPECT_EQ(r.km, 0) << c.name;
    EXPECT_EQ(r.days, 0) << c.name;
  }
  // 1e-7 apart on one axis is another point: the estimate (with its floor) answers.
  const Leg r = Dist(kLat, kLon, kLat + 2e-7, kLon);
  // 2e-7 degrees is about 2 cm, so the estimated time is almost nothing and the floor is what
  // remains.
  EXPECT_DOUBLE_EQ(Minutes(r.days), 10);
  Leg direct;
  // The straight line gives the same zeros when called directly, so this rule does not depend on
  // going through GetDistTime.
  GetCrowFlyDistTime(direct.km, direct.days, -91, kLon, kLat, kLon, 1);
  EXPECT_EQ(direct.km, 0);
  EXPECT_EQ(direct.days, 0);
}

TEST_F(CrowFlyTest, SpeedSettingsThatCannotServeFailTheCall) {
  // Text that is no number fails when it is converted, while 0 converts and fails later, at the
  // division. Both reach the caller as exceptions instead of a made-up time.
  Config("AVERAGE_SPEED_1", "fast");
  EXPECT_THROW(North(10), EConvertError);
  FillConfigValues();
  TDbQuery q(MainConnectionString, "UPDATE TBCONFIG SET CFGVALUE='0' WHERE CFGKEY='AVERAGE_SPEED_1'");
  q.ExecSQL();
  FillConfigValues();
  try {
    North(10);
    FAIL() << "a speed of 0 must not give an infinite time";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Floating point division by zero");
  }
  // The zero is just the start of the interpolation here: 0 + 10 / 30 * 50 = 16.67, so the speed
  // is 17 km/h.
  EXPECT_NO_THROW(North(30));  // the band of a good speed still answers
}

TEST(CrowFlyWithoutDatabase, BuiltInSpeedsAndFloor) {
  // The built-in values differ from the defaults used with a database: 50 km gives 75 km/h here
  // and 50 there.
  test::ScopedConnectionStrings none("");
  EXPECT_EQ(GetAverageSpeed(50), 75);
  EXPECT_EQ(GetAverageSpeed(80), 80);
  EXPECT_EQ(GetAverageSpeed(95), 88);  // 85 + 10/15 * 5 = 88.33
  EXPECT_EQ(GetAverageSpeed(150), 90);
  const Leg r = North(1);  // 0.8 minute at 75 km/h, raised to the built-in 5 minutes
  EXPECT_DOUBLE_EQ(r.km, 1.0);
  EXPECT_NEAR(Minutes(r.days), 5, 1e-9);
}

// ---- Distance cache ----

class MatrixTest : public test::DistTimeTest {
protected:
  void SetUp() override {
    MakeMatrix();
    Config("ORVANE_USE_MATRIX", "1");
  }
  // Cache coordinates are whole numbers of 1e-5 degree, so 4500000 is latitude 45.0. Dividing by
  // 1e5 gives back the degrees that GetDistTime takes.
  static constexpr std::int64_t la1 = 4500000, lo1 = 400000, la2 = 4510000, lo2 = 410000;
};

TEST_F(MatrixTest, AHitWithinTheTolerancesAnswersUnchanged) {
  Cache(la1, lo1, la2, lo2, 12345, 999);
  struct Case {
    std::int64_t dLa1, dLo1, dLa2, dLo2;
    bool hit;
  };
  // The limits of 450 in latitude and 625 in longitude are inclusive. The misses come last because
  // a miss is computed and stored: the row left by 451 would lie within reach of the 450 query.
  const Case cases[] = {{0, 0, 0, 0, true},      {450, 0, 0, 0, true},  {0, -625, 0, 0, true},
                        {0, 0, -450, 625, true}, {451, 0, 0, 0, false}, {0, 0, 0, 626, false}};
  for (const Case& c : cases) {
    const Leg r = Dist((la1 + c.dLa1) / 1e5, (lo1 + c.dLo1) / 1e5, (la2 + c.dLa2) / 1e5, (lo2 + c.dLo2) / 1e5);
    if (c.hit) {
      EXPECT_DOUBLE_EQ(r.km, 12.345) << c.dLa1 << " " << c.dLo1 << " " << c.dLa2 << " " << c.dLo2;
      EXPECT_DOUBLE_EQ(r.days * 86400, 999.0);
    } else {
      EXPECT_NE(r.km, 12.345) << c.dLa1 << " " << c.dLo1 << " " << c.dLa2 << " " << c.dLo2;
    }
  }
  // A pair is directional.
  EXPECT_NE(Dist(la2 / 1e5, lo2 / 1e5, la1 / 1e5, lo1 / 1e5).km, 12.345);
}

TEST_F(MatrixTest, TheStoredPairAnswersBeforeItsNeighbours) {
  // At 100 units away the neighbour is inside the tolerance, so both rows match. Storing it first
  // shows that the exact pair wins by its coordinates and not by row order.
  Cache(la1 + 100, lo1, la2, lo2, 1000, 100);  // a neighbour, stored first
  Cache(la1, lo1, la2, lo2, 2000, 200);
  EXPECT_DOUBLE_EQ(Dist(la1 / 1e5, lo1 / 1e5, la2 / 1e5, lo2 / 1e5).km, 2.0);
}

// Rows that are no road leg, stored before such answers were refused, are passed over: the
// pair's good row answers, or the pair is computed again.
TEST_F(MatrixTest, ARowThatIsNoRoadIsNeverServed) {
  // Three rows hold the same pair and the first two are unusable, so the look-up cannot stop at
  // its first match.
  Cache(la1, lo1, la2, lo2, -5000, -600);
  Cache(la1, lo1, la2, lo2, 2147483647, 2147483647);
  Cache(la1, lo1, la2, lo2, 3000, 300);
  EXPECT_DOUBLE_EQ(Dist(la1 / 1e5, lo1 / 1e5, la2 / 1e5, lo2 / 1e5).km, 3.0);
  EXPECT_DOUBLE_EQ(Dist((la1 + 100) / 1e5, lo1 / 1e5, la2 / 1e5, lo2 / 1e5).km, 3.0);  // within the tolerances
  Cache(la2, lo2, la1, lo1, -5000, -600);
  // The reverse pair had the negative row alone, so a positive distance means the leg was computed
  // again.
  EXPECT_GT(Dist(la2 / 1e5, lo2 / 1e5, la1 / 1e5, lo1 / 1e5).km, 0);
  // A matrix fill's window passes them over as the look-up does.
  TDistTimeBatch batch;
  TDistTimeCacheWindow window({{la1 / 1e5, lo1 / 1e5}, {la2 / 1e5, lo2 / 1e5}});
  EXPECT_DOUBLE_EQ(Dist(la1 / 1e5, lo1 / 1e5, la2 / 1e5, lo2 / 1e5).km, 3.0);
  EXPECT_GT(Dist(la2 / 1e5, lo2 / 1e5, la1 / 1e5, lo1 / 1e5).km, 0);
  // Nor is such a leg ever stored.
  const std::int64_t iRows = CacheRows();
  // One value is refused in each call while the other is plausible: the distance -1 first, then
  // the time 31. Both calls return without an exception and store nothing.
  DoInsertDistTimeIntoMatrix(1, 1, 2, 2, -1, 0.1);
  DoInsertDistTimeIntoMatrix(1, 1, 2, 2, 1, 31);
  EXPECT_EQ(CacheRows(), iRows);
}

TEST_F(MatrixTest, AMissIsComputedAndStoredWithoutTheFactor) {
  Config("DEFAULT_MATRIX_DELTA_LATI", "0");
  Config("DEFAULT_MATRIX_DELTA_LONGI", "0");
  const double lat2 = kLat + KmNorth(10);
  // The factor belongs to the call and not to the pair. If 2160 s were stored, the later call with
  // 1.5 would give 3240 s instead of 2700.
  const Leg r = Dist(kLat, kLon, lat2, kLon, 1.2);
  EXPECT_DOUBLE_EQ(r.days * 86400, 2160.0);
  TDbQuery q(MatrixConnectionString, "SELECT * FROM TBMATRIX");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("LATI1").AsInt64(), 4500000);
  EXPECT_EQ(q.FieldByName("LONGI1").AsInt64(), 400000);
  EXPECT_EQ(q.FieldByName("LATI2").AsInt64(), Round(lat2 * 100000));
  EXPECT_EQ(q.FieldByName("LONGI2").AsInt64(), 400000);
  EXPECT_EQ(q.FieldByName("METERDIST").AsInt64(), 10000);
  EXPECT_EQ(q.FieldByName("SECTIME").AsInt64(), 1800);  // the stored time carries no factor
  q.Next();
  EXPECT_TRUE(q.Eof());
  // The second call is answered by the row (one row still), with the factor applied again.
  EXPECT_DOUBLE_EQ(Dist(kLat, kLon, lat2, kLon, 1.5).days * 86400, 2700.0);
  EXPECT_EQ(CacheRows(), 1);
}

// The provider stores into the cache it was handed, never into the one the process-wide string
// names at the time.
TEST_F(MatrixTest, AMissIsStoredInTheCacheTheProviderWasHanded) {
  Config("DEFAULT_MATRIX_DELTA_LATI", "0");
  Config("DEFAULT_MATRIX_DELTA_LONGI", "0");
  const std::string sHanded = MatrixConnectionString;
  const std::int64_t iRows = CacheRows();
  const std::string sOther = dir.file("OTHER_MATRIX.MDB");
  // The string is switched for this one call and put back before CacheRows, so both counts are
  // taken with the same string.
  MatrixConnectionString = test::JetConnectionString(sOther);
  Dist(kLat, kLon, kLat + KmNorth(10), kLon, 1.0);
  MatrixConnectionString = sHanded;
  EXPECT_EQ(CacheRows(), iRows + 1);
  EXPECT_FALSE(std::filesystem::exists(sOther));
}

TEST_F(MatrixTest, ExactModeNeedsTheSamePoints) {
  Config("DEFAULT_MATRIX_DELTA_LATI", "0");
  Config("DEFAULT_MATRIX_DELTA_LONGI", "0");
  Cache(la1, lo1, la2, lo2, 12345, 999);
  EXPECT_DOUBLE_EQ(Dist(la1 / 1e5, lo1 / 1e5, la2 / 1e5, lo2 / 1e5).km, 12.345);
  // One unit of 1e-5 degree, about 1.1 m of latitude, is enough to miss when the tolerances are 0.
  EXPECT_NE(Dist((la1 + 1) / 1e5, lo1 / 1e5, la2 / 1e5, lo2 / 1e5).km, 12.345);
}

TEST_F(MatrixTest, OnlyUsedWhenTheCallerAndTheSettingAllowIt) {
  Cache(la1, lo1, la2, lo2, 12345, 999);
  EXPECT_NE(Dist(la1 / 1e5, lo1 / 1e5, la2 / 1e5, lo2 / 1e5, 1, false, false).km, 12.345);
  TDbQuery q(MainConnectionString, "UPDATE TBCONFIG SET CFGVALUE='0' WHERE CFGKEY='ORVANE_USE_MATRIX'");
  q.ExecSQL();
  FillConfigValues();
  EXPECT_NE(Dist(la1 / 1e5, lo1 / 1e5, la2 / 1e5, lo2 / 1e5).km, 12.345);
  // Still the single row put there by Cache: a leg that may not read the cache is not written to
  // it either.
  EXPECT_EQ(CacheRows(), 1);
}

TEST_F(MatrixTest, ALookUpThatFailsIsLoggedAndTheEstimateAnswers) {
  // Without the table both the look-up and the later store fail, and neither may cost the caller
  // the answer. The look-up logs one row; the store logs eight, which spell out the leg it could
  // not save.
  TDbQuery drop(MatrixConnectionString, "DROP TABLE TBMATRIX");
  drop.ExecSQL();
  const Leg r = North(10);
  EXPECT_DOUBLE_EQ(r.days * 86400, 1800.0);
  ASSERT_EQ(LogRows("DoGetDistTimeFromMatrix/").size(), 1u);
  const auto insertRows = LogRows("DoInsertDistTimeIntoMatrix/");
  ASSERT_EQ(insertRows.size(), 8u);
  EXPECT_NE(insertRows[1].find("MATRIX_CONNECTION_STRING="), std::string::npos);
  EXPECT_NE(insertRows[2].find("lati1=4500000"), std::string::npos);
  EXPECT_NE(insertRows[6].find("dist=10000"), std::string::npos);
  EXPECT_NE(insertRows[7].find("time=1800"), std::string::npos);
  EXPECT_EQ(test::CountRows(MainConnectionString, "SELECT COUNT(*) FROM TBS_LOG WHERE LOGERRORID=13 AND LOGTYPE=1"), 1);
}

TEST_F(MatrixTest, SettingsAreReadOncePerSnapshot) {
  // This estimate stores the missing default speeds, so the UPDATE below has a row to change.
  const Leg before = North(10);
  {
    TDistTimeSettingsSnapshot snapshot;
    TDbQuery q(MainConnectionString, "UPDATE TBCONFIG SET CFGVALUE='40' WHERE CFGKEY='AVERAGE_SPEED_1'");
    q.ExecSQL();
    FillConfigValues();
    // 5 km at the 20 km/h read before the change takes 15 minutes, and 7.5 at 40 km/h once the
    // snapshot has ended. The cache is bypassed, or the first result would be stored and answer
    // the second call.
    EXPECT_DOUBLE_EQ(Dist(kLat, kLon, kLat + KmNorth(5), kLon, 1, false, false).days * 1440, 15.0);
  }
  EXPECT_DOUBLE_EQ(Dist(kLat, kLon, kLat + KmNorth(5), kLon, 1, false, false).days * 1440, 7.5);
  EXPECT_DOUBLE_EQ(before.km, 10.0);
}

TEST_F(MatrixTest, ABatchKeepsItsStoredRowsEvenWhenItEndsByAnError) {
  try {
    // The exception destroys the batch while the stack unwinds, and the rows must be committed on
    // that path too. The two legs end 10 km apart, far outside the tolerances, so each gets its
    // own row.
    TDistTimeBatch batch;
    North(10);
    North(20);
    throw std::runtime_error("the ordering failed");
  } catch (const std::runtime_error&) {
  }
  CloseAllDatabases();  // what was not committed would be gone now
  EXPECT_EQ(CacheRows(), 2);
}

// ---- External route calculator ----

class CalculatorTest : public test::DistTimeTest {
protected:
  void SetUp() override {
    std::filesystem::create_directory(dir.path() / "in");
    std::filesystem::create_directory(dir.path() / "out");
    // The trailing separator matters because file names are appended to these folders as plain
    // text.
    sIn = (dir.path() / "in").string() + "/";
    sOut = (dir.path() / "out").string() + "/";
    Config("ORVANE_ROUTE", "1");
    Config("ORVANE_ROUTE_INPUT_DIRECTORY", sIn);
    Config("ORVANE_ROUTE_OUTPUT_DIRECTORY", sOut);
  }
  std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string sIn, sOut;
  const TDateTime dtNow = EncodeDateTime(2026, 3, 7, 9, 5, 4, 321);
  // Declared after dtNow because members are initialised in declaration order and the clock is
  // built from it.
  ScopedFakeClock clock{dtNow};
};

TEST_F(CalculatorTest, TheLastAnswerLineWins) {
  test::FakeRouteCalculator calc(sIn, sOut, clock);
  // A line holds seconds, a tab and metres.
  calc.answer = "300\t4000\r\n600\t5000\r\n";
  const Leg r = Dist(45.5, 4.25, 45.75, 4.125);
  EXPECT_DOUBLE_EQ(r.km, 5.0);
  EXPECT_DOUBLE_EQ(r.days * 86400, 660.0);  // 600 s with the calculator's factor 1.1
  ASSERT_EQ(calc.requestTexts.size(), 1u);
  EXPECT_EQ(calc.requestTexts[0], "45.5\t4.25\t45.75\t4.125\r\n");
  // The name starts with the clock's time down to the millisecond: 2026-03-07 09:05:04.321 becomes
  // 260307090504321. The process id keeps apart two processes that write in the same millisecond.
  EXPECT_EQ(calc.requestNames[0], fmt::format("260307090504321__PID{}_0.ORI", GetCurrentProcessId()));
  EXPECT_TRUE(FilesIn(sIn).empty());
  EXPECT_TRUE(FilesIn(sOut).empty());  // the answer is deleted once read
}

TEST_F(CalculatorTest, AnAnswerThatDoesNotConvertFallsBackToTheStraightLine) {
  struct Case {
    const char* name;
    std::string answer;
  };
  // In the first case a good line precedes one with a space instead of the tab, and the good line
  // must not stand in for it.
  const Case cases[] = {{"bad last line", "600\t5000\r\n600 5000\r\n"},
                        {"text", "600\tfar\r\n"},
                        {"decimal", "600.5\t5000\r\n"},
                        {"empty", ""}};
  for (const Case& c : cases) {
    test::FakeRouteCalculator calc(sIn, sOut, clock);
    calc.answer = c.answer;
    Leg direct;
    CalculateItinerary(direct.km, direct.days, kLat, kLon, kLat + KmNorth(10), kLon);
    EXPECT_EQ(direct.km, -1) << c.name;
    EXPECT_EQ(direct.days, -1) << c.name;
    // 1800 s and not 1980: the calculator's factor 1.1 is not applied to the straight line that
    // replaces it.
    EXPECT_DOUBLE_EQ(North(10).days * 86400, 1800.0) << c.name;
  }
}

TEST_F(CalculatorTest, ATimeOutLeavesTheRequestFile) {
  test::FakeRouteCalculator calc(sIn, sOut, clock);  // never takes a request
  Leg direct;
  CalculateItinerary(direct.km, direct.days, kLat, kLon, kLat + 1, kLon);
  EXPECT_EQ(direct.km, -1);
  EXPECT_EQ(direct.days, -1);
  // 100 ms passes until more than 90 s have gone by.
  EXPECT_GE(calc.sleeps, 900);
  // 900 sleeps make exactly 90 s, which is not yet more than 90, so one more pass is expected; the
  // range leaves one to spare on either side.
  EXPECT_LE(calc.sleeps, 902);
  const auto left = FilesIn(sIn);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(ExtractFileExt(left[0]), ".ORI");
}

TEST_F(CalculatorTest, AMissingAnswerIsLoggedAndLeavesNothingBehind) {
  test::FakeRouteCalculator calc(sIn, sOut, clock);
  // The request disappears but no answer is written, so the wait ends early and the failure comes
  // from reading. Two reading attempts still give a single log row.
  calc.bTakeWithoutAnswer = true;
  Leg direct;
  CalculateItinerary(direct.km, direct.days, kLat, kLon, kLat + 1, kLon);
  EXPECT_EQ(direct.km, -1);
  EXPECT_EQ(LogRows("CalculateItinerary/LoadFromFile").size(), 1u);
  EXPECT_EQ(calc.sleeps, 3);  // two passes of the wait, then the second reading attempt
}

TEST_F(CalculatorTest, AnOversizedAnswerIsRefused) {
  test::FakeRouteCalculator calc(sIn, sOut, clock);
  // The padding alone fills the limit and the valid line adds 10 bytes. If the file were read
  // anyway, its last line would give 5 km, so -1 shows that the size decided.
  calc.answer = std::string(kRouteAnswerMaxBytes, '\n') + "600\t5000\r\n";
  Leg direct;
  CalculateItinerary(direct.km, direct.days, kLat, kLon, kLat + 1, kLon);
  EXPECT_EQ(direct.km, -1);
  EXPECT_EQ(LogRows("CalculateItinerary/LoadFromFile").size(), 1u);
  EXPECT_EQ(FilesIn(sOut).size(), 1u);  // a refused answer is not deleted
}

TEST_F(CalculatorTest, TheRequestIsNeverWrittenThroughAnExistingName) {
  // A link planted under the next request's name must not be followed.
  const std::string base = fmt::format("260307090504321__PID{}_0", GetCurrentProcessId());
  const auto target = dir.path() / "target.txt";
  test::WriteFileBytes(target, "keep");
  // The fixed clock makes the name known in advance. The request is written as .TMP first, so that
  // is the name to occupy.
  std::filesystem::create_symlink(target, sIn + base + ".TMP");
  test::FakeRouteCalculator calc(sIn, sOut, clock);
  calc.answer = "600\t5000\r\n";
  Leg direct;
  CalculateItinerary(direct.km, direct.days, kLat, kLon, kLat + 1, kLon);
  EXPECT_EQ(direct.km, -1);
  EXPECT_EQ(test::ReadFileBytes(target), "keep");
  EXPECT_EQ(LogRows("CalculateItinerary/SaveToFile").size(), 1u);
  EXPECT_TRUE(calc.requestNames.empty());
}

TEST_F(CalculatorTest, OnlyDrivingValuesAreCached) {
  MakeMatrix();
  Config("ORVANE_USE_MATRIX", "1");
  Config("DEFAULT_MATRIX_DELTA_LATI", "0");
  Config("DEFAULT_MATRIX_DELTA_LONGI", "0");
  {
    // The scope ends this fake before the next one starts on the same folders.
    test::FakeRouteCalculator calc(sIn, sOut, clock);
    calc.answer = "600\t5000\r\n";
    EXPECT_DOUBLE_EQ(North(10).km, 5.0);
    EXPECT_EQ(CacheRows(), 1);  // the calculator's answer is stored
  }
  {
    test::FakeRouteCalculator calc(sIn, sOut, clock);
    calc.answer = "0\t0\r\n";
    // A zero leg converts and is returned as it is; just the cache refuses it.
    EXPECT_EQ(North(20).km, 0.0);
    EXPECT_EQ(CacheRows(), 1);  // a distance of 0 is not stored
  }
  {
    test::FakeRouteCalculator calc(sIn, sOut, clock);
    calc.answer = "bad\r\n";
    EXPECT_DOUBLE_EQ(North(30).km, 30.0);  // the straight line stands in for the failed calculator...
    EXPECT_EQ(CacheRows(), 1);             // ...and is not stored as if it were a driving value
  }
  // A leg that is no road fails as a calculation that does not convert: not stored, the straight
  // line answers, and the next look-up asks again.
  for (const char* sAnswer : {"-600\t-5000\r\n", "2147483647\t5000\r\n", "600\t20000001\r\n"}) {
    SCOPED_TRACE(sAnswer);
    test::FakeRouteCalculator calc(sIn, sOut, clock);
    // The three answers fail for different reasons: negative values, a time far too long, and a
    // distance one metre over 20000 km. The second call sends a second request because nothing was
    // stored by the first.
    calc.answer = sAnswer;
    EXPECT_DOUBLE_EQ(North(40).km, 40.0);
    EXPECT_EQ(CacheRows(), 1);
    EXPECT_DOUBLE_EQ(North(40).km, 40.0);
    EXPECT_EQ(calc.requestTexts.size(), 2u);
  }
  // Three answers, asked for twice, give six rows.
  EXPECT_EQ(LogRows("CalculateItinerary/no road leg").size(), 6u);
}

TEST_F(CalculatorTest, TheStraightLineIsCachedWhenItIsTheConfiguredSource) {
  MakeMatrix();
  Config("ORVANE_USE_MATRIX", "1");
  TDbQuery q(MainConnectionString, "UPDATE TBCONFIG SET CFGVALUE='0' WHERE CFGKEY='ORVANE_ROUTE'");
  q.ExecSQL();
  FillConfigValues();
  EXPECT_DOUBLE_EQ(North(30).km, 30.0);
  EXPECT_EQ(CacheRows(), 1);
}

}  // namespace
}  // namespace tarnivo

// ---- Orvanet route ----

namespace tarnivo {
namespace {

// Answers the route requests from a local HTTP server. Tests change the reply with Reply, and the
// server's handler copies it out under the same mutex, since the handler may run on another
// thread.
class OrvanetRouteTest : public test::DistTimeTest {
protected:
  OrvanetRouteTest() {
    server.Route("/ws_orvanet.asmx", [this](const test::RecordedRequest&) {
      std::lock_guard lock(mutex);
      return reply;
    });
    SetOrvanetRouteAddress(server.Url("/ws_orvanet.asmx"));
    Config("ORVANE_ROUTE", "2");
  }
  // The address is set outside the fixture and would outlive it, so it is reset before the server
  // goes away.
  ~OrvanetRouteTest() override { SetOrvanetRouteAddress(""); }
  void Reply(const std::string& result, int status = 200) {
    std::lock_guard lock(mutex);
    // A successful result is wrapped in the response element and envelope. Another status sends
    // the text untouched, because a fault already comes as a whole envelope.
    reply = test::CannedReply::Body(
        status == 200 ? test::Soap12Envelope("<ORLCalculateRouteResponse xmlns='http://tempuri.org/'>" + result +
                                             "</ORLCalculateRouteResponse>")
                      : result,
        status, "application/soap+xml; charset=utf-8");
  }
  // The mutex and the reply are declared before the server, so the server is destroyed first and
  // its handler cannot use them after their end.
  std::mutex mutex;
  test::CannedReply reply = test::CannedReply::Body("");
  test::FakeHttpServer server;
};

TEST_F(OrvanetRouteTest, TheServiceAnswers) {
  Reply(
      "<ORLCalculateRouteResult><iErrorCode>0</iErrorCode><iTime>1834</iTime><iDistance>25012</iDistance>"
      "</ORLCalculateRouteResult>");
  const Leg r = Dist(48.853412345, 2.349876543, 43.000004, -1.2345678, 1.5);
  EXPECT_DOUBLE_EQ(r.km, 25.012);
  // The caller's factor applies alone: 1834 s * 1.5 = 2751 s, without the 1.1 of the file
  // calculator.
  EXPECT_DOUBLE_EQ(r.days * 86400, 1834 * 1.5);
  const std::string body = server.LastRequest().sBody;
  // Coordinates are sent with five decimals, rounded and not cut: -1.2345678 becomes -1.23457.
  EXPECT_NE(body.find("<dLatitude>48.85341</dLatitude>"), std::string::npos) << body;
  EXPECT_NE(body.find("<dLongitude>-1.23457</dLongitude>"), std::string::npos) << body;
  EXPECT_NE(body.find("<iTimeOut>60</iTimeOut>"), std::string::npos) << body;
  // Any vehicle profile and toll permission: the same request.
  double km = 0, days = 0;
  GetDistTime("truck", false, km, 48.853412345, 2.349876543, 43.000004, -1.2345678, 1.5, days, false, true);
  EXPECT_EQ(server.LastRequest().sBody, body);
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(OrvanetRouteTest, FailuresAreLoggedAndTheStraightLineAnswers) {
  struct Case {
    const char* name;
    std::string reply;
    int status;
    const char* log;
  };
  const Case cases[] = {
      {"error code",
       "<ORLCalculateRouteResult><iErrorCode>7</iErrorCode><iTime>1</iTime><iDistance>1</iDistance>"
       "</ORLCalculateRouteResult>",
       200, "DoGetDistTimeRoute/DoGetDistTimeRoute error code=7"},
      {"fault", test::Soap12Fault("soap:Receiver", "route engine down"), 500, "DoGetDistTimeRoute/DoGetDistTimeRoute "},
      {"no result", "", 200, "DoGetDistTimeRoute/DoGetDistTimeRoute "},
      {"below zero",
       "<ORLCalculateRouteResult><iErrorCode>0</iErrorCode><iTime>-600</iTime><iDistance>-5000</iDistance>"
       "</ORLCalculateRouteResult>",
       200, "DoGetDistTimeRoute/no road leg: distance=-5000 time=-600"},
      {"beyond any road",
       "<ORLCalculateRouteResult><iErrorCode>0</iErrorCode><iTime>2147483647</iTime><iDistance>2147483647</iDistance>"
       "</ORLCalculateRouteResult>",
       200, "DoGetDistTimeRoute/no road leg: distance=2147483647 time=2147483647"},
  };
  for (const Case& c : cases) {
    Reply(c.reply, c.status);
    // Rows are compared before and after because the prefixes overlap: the one used for the fault
    // also matches the row left by the error code case.
    const std::size_t before = LogRows(c.log).size();
    EXPECT_DOUBLE_EQ(North(10).days * 86400, 1800.0) << c.name;
    EXPECT_EQ(LogRows(c.log).size(), before + 1) << c.name;
  }
}

}  // namespace
}  // namespace tarnivo
