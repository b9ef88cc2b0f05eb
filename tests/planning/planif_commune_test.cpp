#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "planif_db.h"
#include "planning/u_planif_basis.h"
#include "platform/db.h"

extern char** environ;

namespace tarnivo {
namespace {

using test::PlanifDbTest;

// Runs a program found on the PATH; answers its exit status.
int RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The commune database as the build makes it: the schema, then the fill script on a JSON file.
class CommuneTest : public PlanifDbTest {
protected:
  int Fill(const std::string& sJson) {
    return RunProgram({"cmake", "-DSQLITE3=sqlite3", "-DDB_PART=" + dir.file("INSEE.MDB"),
                       "-DCACHE_DIR=" + dir.file("cache"), "-DCOMMUNES_JSON=" + sJson, "-P",
                       test::SchemaFile("commune.fill.cmake").string()});
  }
  void RemakeInsee() {
    CloseAllDatabases();
    std::filesystem::remove(dir.file("INSEE.MDB"));
    sInseeFile.clear();
    MakeInsee();
    CloseAllDatabases();
  }
};

TEST_F(CommuneTest, TheBuildFillsCommunesFromThePostalCodeFile) {
  RemakeInsee();
  ASSERT_EQ(Fill(test::FixtureFile("communes.json").string()), 0);
  struct Case {
    int iCode;
    TZYLCity want;
  };
  for (const Case& c : {
           Case{1001, {1001, "01400", "01", "L'ABERGEMENT-CLEMENCIAT"}},
           Case{20004, {20004, "20000", "2A", "AJACCIO"}},  // 2A004: its own name, lowest post code
           Case{20033, {20033, "20200", "2B", "BASTIA"}},   // 2B033
           Case{20005, {-1, "", "", ""}},
           Case{97415, {97415, "97460", "974", "SAINT PAUL"}},  // its own name before a lower post code
           Case{83061, {83061, "83600", "83", "FREJUS"}},       // "Fréjus"
           Case{51457, {51457, "51480", "51", "REUIL"}},        // no row with its name: lowest post code
           Case{75056, {75056, "75001", "75", "PARIS"}},        // the city-wide codes
           Case{13055, {13055, "13001", "13", "MARSEILLE"}},
           Case{69123, {69123, "69001", "69", "LYON"}},
           Case{75101, {75101, "75001", "75", "PARIS"}},  // an arrondissement
           Case{29019, {29019, "29200", "29", "BREST"}},
           Case{29020, {-1, "", "", ""}},
       }) {
    SCOPED_TRACE(c.iCode);
    const TZYLCity city = GetCityFromInsee(c.iCode, InseeConnectionString, MainConnectionString);
    EXPECT_EQ(city.iInseeCode, c.want.iInseeCode);
    EXPECT_EQ(city.sZipCode, c.want.sZipCode);
    EXPECT_EQ(city.sDpt, c.want.sDpt);
    EXPECT_EQ(city.sCity, c.want.sCity);
  }
  // Corsican codes are not numbers: kept as text, with their two-character department.
  TDbQuery q(InseeConnectionString, "SELECT DPT, CITY FROM TBINSEE WHERE INSEE='2A004' ORDER BY rowid");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("DPT").AsString(), "2A");
  EXPECT_EQ(q.FieldByName("CITY").AsString(), "AJACCIO");
  // Filling again replaces the rows rather than doubling them.
  CloseAllDatabases();
  ASSERT_EQ(Fill(test::FixtureFile("communes.json").string()), 0);
  EXPECT_EQ(GetCityFromInsee(1001, InseeConnectionString, MainConnectionString).sCity, "L'ABERGEMENT-CLEMENCIAT");
  TDbQuery count(InseeConnectionString, "SELECT count(*) FROM TBINSEE");
  count.Open();
  EXPECT_EQ(count.Field(0).AsInteger(), 14 + 3);
}

TEST_F(CommuneTest, ACityWideCodeThatTheDataHoldsIsNotAddedAgain) {
  RemakeInsee();
  test::WriteFileBytes(
      dir.file("paris.json"),
      R"([{"codePostal":"75004","codeCommune":"75056","nomCommune":"Paris","libelleAcheminement":"PARIS"}])");
  ASSERT_EQ(Fill(dir.file("paris.json")), 0);
  EXPECT_EQ(GetCityFromInsee(75056, InseeConnectionString, MainConnectionString).sZipCode, "75004");
  TDbQuery count(InseeConnectionString, "SELECT count(*) FROM TBINSEE");
  count.Open();
  EXPECT_EQ(count.Field(0).AsInteger(), 3);
}

// The build keeps the main database, which holds a developer's data, and makes the communes
// again when their schema or filling script has changed.
TEST_F(CommuneTest, TheBuildRemakesOnlyTheDatabasesItFillsWholly) {
  const std::filesystem::path schema = dir.path() / "schema", bin = dir.path() / "bin";
  std::filesystem::create_directories(schema);
  test::WriteFileBytes(schema / "main.sql", "CREATE TABLE IF NOT EXISTS T (X INTEGER);");
  test::WriteFileBytes(schema / "commune.sql", "CREATE TABLE TBINSEE (INSEE INTEGER);");
  test::WriteFileBytes(schema / "commune.fill.cmake",
                       "execute_process(COMMAND ${SQLITE3} ${DB_PART} \"INSERT INTO TBINSEE VALUES (1)\")");
  const auto make = [&] {
    CloseAllDatabases();
    return RunProgram({"cmake", "-DSQLITE3=sqlite3", "-DSCHEMA_DIR=" + schema.string(), "-DBIN_DIR=" + bin.string(),
                       "-DCACHE_DIR=" + dir.file("cache"), "-P",
                       (test::SourceDir() / "cmake" / "make_databases.cmake").string()});
  };
  const auto rows = [&](const char* sDb, const char* sTable) {
    TDbQuery q((bin / sDb).string(), std::string("SELECT count(*) FROM ") + sTable);
    q.Open();
    const int iRows = q.Field(0).AsInteger();
    CloseAllDatabases();
    return iRows;
  };
  const auto add = [&](const char* sDb, const char* sTable) {
    ExecScript((bin / sDb).string(), std::string("INSERT INTO ") + sTable + " VALUES (2)");
    CloseAllDatabases();
  };
  const auto age = [&](const std::filesystem::path& file, int iHours) {
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(iHours));
  };
  for (const char* sFile : {"main.sql", "commune.sql", "commune.fill.cmake"}) age(schema / sFile, 1);
  ASSERT_EQ(make(), 0);
  EXPECT_EQ(rows("INSEE.MDB", "TBINSEE"), 1);
  add("TARNIVO.MDB", "T");
  add("INSEE.MDB", "TBINSEE");
  // Unchanged scripts: both files are kept.
  ASSERT_EQ(make(), 0);
  EXPECT_EQ(rows("INSEE.MDB", "TBINSEE"), 2);
  // Scripts newer than the files: the communes are made again, the main database is kept and
  // takes the table its schema gained.
  test::WriteFileBytes(schema / "main.sql",
                       "CREATE TABLE IF NOT EXISTS T (X INTEGER); CREATE TABLE IF NOT EXISTS U (Y);");
  age(bin / "TARNIVO.MDB", 2);
  age(bin / "INSEE.MDB", 2);
  ASSERT_EQ(make(), 0);
  EXPECT_EQ(rows("INSEE.MDB", "TBINSEE"), 1);
  EXPECT_EQ(rows("TARNIVO.MDB", "T"), 1);
  EXPECT_EQ(rows("TARNIVO.MDB", "U"), 0);
  EXPECT_FALSE(std::filesystem::exists(bin / "ORVANE_MATRIX.MDB"));  // no schema script for it
}

TEST_F(CommuneTest, MissingOrEmptyDataFailsTheBuildAndDropsThePartFile) {
  for (const std::string& sJson : {dir.file("absent.json"), dir.file("empty.json")}) {
    SCOPED_TRACE(sJson);
    test::WriteFileBytes(dir.file("empty.json"), "[]");
    RemakeInsee();
    EXPECT_NE(Fill(sJson), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("INSEE.MDB")));
  }
}

TEST_F(CommuneTest, AFailingLookUpIsLoggedAndFindsNothing) {
  InseeConnectionString = dir.file("no-folder/INSEE.MDB");
  const TZYLCity city = GetCityFromInsee(1001, InseeConnectionString, MainConnectionString);
  EXPECT_EQ(city.iInseeCode, -1);
  EXPECT_TRUE(city.sCity.empty());
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].iType, 1);
  EXPECT_EQ(rows[0].sDetail.rfind("GetCityFromInsee/", 0), 0u);
}

}  // namespace
}  // namespace tarnivo
