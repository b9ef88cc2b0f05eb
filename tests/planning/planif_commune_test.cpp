#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "planif_db.h"
#include "planning/u_planif_basis.h"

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
    return RunProgram({"cmake", "-DSQLITE3=sqlite3", "-DDB_PART=" + dir.file("INSEE.MDB"), "-DCACHE_DIR=" + dir.file("cache"),
                "-DCOMMUNES_JSON=" + sJson, "-P", test::SchemaFile("commune.fill.cmake").string()});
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
  for (const Case& c : {Case{1001, {1001, "01400", "01", "L'ABERGEMENT-CLEMENCIAT"}},
                        Case{97415, {97415, "97460", "974", "SAINT PAUL"}},  // the first of two rows
                        Case{29019, {29019, "29200", "29", "BREST"}}, Case{29020, {-1, "", "", ""}}}) {
    SCOPED_TRACE(c.iCode);
    const TZYLCity city = GetCityFromInsee(c.iCode);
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
  EXPECT_EQ(q.FieldByName("CITY").AsString(), "MEZZAVIA");
  // Filling again replaces the rows rather than doubling them.
  CloseAllDatabases();
  ASSERT_EQ(Fill(test::FixtureFile("communes.json").string()), 0);
  EXPECT_EQ(GetCityFromInsee(1001).sCity, "L'ABERGEMENT-CLEMENCIAT");
  TDbQuery count(InseeConnectionString, "SELECT count(*) FROM TBINSEE");
  count.Open();
  EXPECT_EQ(count.Field(0).AsInteger(), 6);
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
  const TZYLCity city = GetCityFromInsee(1001);
  EXPECT_EQ(city.iInseeCode, -1);
  EXPECT_TRUE(city.sCity.empty());
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].iType, 1);
  EXPECT_EQ(rows[0].sDetail.rfind("GetCityFromInsee/", 0), 0u);
}

}  // namespace
}  // namespace tarnivo
