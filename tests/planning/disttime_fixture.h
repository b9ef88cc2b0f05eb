#pragma once
// A main database with settings, the distance cache, and a stand-in for the external route
// calculator that answers the request files from inside the replaced sleep.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "Commun/connection_strings.h"
#include "Commun/u_wszyl_general_services.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "builders.h"
#include "test_support.h"

namespace tarnivo::test {

inline std::int64_t CountRows(const std::string& cs, const std::string& sql) {
  TDbQuery q(cs, sql);
  q.Open();
  return q.Field(0).AsInt64();
}

// Log rows whose text holds the fragment, in order.
inline std::vector<std::string> LogRows(const std::string& fragment) {
  std::vector<std::string> rows;
  TDbQuery q(MainConnectionString, "SELECT LOGERRORDETAIL FROM TBS_LOG ORDER BY LOGID");
  for (q.Open(); !q.Eof(); q.Next()) {
    const std::string t = q.FieldByName("LOGERRORDETAIL").AsString();
    if (t.find(fragment) != std::string::npos) rows.push_back(t);
  }
  return rows;
}

class DistTimeTest : public DatabaseTest {
protected:
  // The settings cache is process-wide and would carry one test's settings into the next
  // test's fresh database.
  DistTimeTest() { ClearConfigValues(); }
  ~DistTimeTest() override { ClearConfigValues(); }

  void Config(const std::string& key, const std::string& value) {
    TDbQuery q(MainConnectionString, "INSERT INTO TBCONFIG(CFGKEY, CFGVALUE) VALUES (:k, :v)");
    q.SetParam("k", key).SetParam("v", value);
    q.ExecSQL();
    FillConfigValues();
  }
  std::string StoredConfig(const std::string& key) {
    TDbQuery q(MainConnectionString, "SELECT CFGVALUE FROM TBCONFIG WHERE CFGKEY=:k");
    q.SetParam("k", key);
    q.Open();
    return q.Eof() ? "<missing>" : q.FieldByName("CFGVALUE").AsString();
  }
  void Cache(std::int64_t la1, std::int64_t lo1, std::int64_t la2, std::int64_t lo2, std::int64_t m, std::int64_t s) {
    TDbQuery q(MatrixConnectionString,
               "INSERT INTO TBMATRIX(DATECREATION, LATI1, LONGI1, LATI2, LONGI2, METERDIST, SECTIME) VALUES "
               "(0, :a, :b, :c, :d, :m, :s)");
    q.SetParam("a", la1).SetParam("b", lo1).SetParam("c", la2).SetParam("d", lo2).SetParam("m", m).SetParam("s", s);
    q.ExecSQL();
  }
  std::int64_t CacheRows() { return CountRows(MatrixConnectionString, "SELECT COUNT(*) FROM TBMATRIX"); }
};

// The route calculator: each sleep of the code under test is a moment where the calculator may
// take a request file from the input folder and leave its answer in the output folder.
class FakeRouteCalculator {
public:
  FakeRouteCalculator(std::string inDir, std::string outDir, ScopedFakeClock& clock)
      : in_(std::move(inDir)), out_(std::move(outDir)), clock_(clock) {
    previous_ = SetSleepProvider([this](std::uint32_t ms) {
      ++sleeps;
      Serve();
      clock_.Advance(ms);
    });
  }
  ~FakeRouteCalculator() { SetSleepProvider(previous_); }

  std::optional<std::string> answer;  // none: never takes a request
  bool bTakeWithoutAnswer = false;
  std::vector<std::string> requestNames;  // file names of the requests taken
  std::vector<std::string> requestTexts;
  int sleeps = 0;

private:
  void Serve() {
    if (!answer && !bTakeWithoutAnswer) return;
    for (const auto& e : std::filesystem::directory_iterator(in_)) {
      if (e.path().extension() != ".ORI") continue;
      requestNames.push_back(e.path().filename().string());
      requestTexts.push_back(ReadFileBytes(e.path()));
      std::filesystem::remove(e.path());
      if (answer) WriteFileBytes(std::filesystem::path(out_) / (e.path().stem().string() + ".ORO"), *answer);
    }
  }
  std::string in_, out_;
  ScopedFakeClock& clock_;
  SleepProvider previous_;
};

}  // namespace tarnivo::test
