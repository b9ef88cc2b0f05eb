/*
 * Tests how TdmData keeps profiles as text lines in slProfils, each holding five fields split by
 * "|": name, description, dima id, code and toll. The first tests fill slProfils by hand, so the
 * field rules are checked without a database. The later ones run on the fixture's databases:
 * LoadProfil rebuilds the lines from TBPROFIL, and the same getters then read them. The last tests
 * cover emptying the matrix cache and what a failing call returns and logs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Commun/connection_strings.h"
#include "data/d_data.h"
#include "platform/db.h"
#include "platform/soap/transport.h"
#include "test_support.h"

namespace tarnivo {
namespace {

TEST(GetProfilField, FindsTheProfileByTrimmedUpperCaseName) {
  TdmData dm;
  // The spaces and mixed case are deliberate: " 0" and " 1 " must be trimmed on reading, and names
  // match whatever their case. "Velo||||" is a complete line whose four fields after the name are
  // empty.
  dm.slProfils = {"Camion|Poids lourd|2010|truck| 0", "carfast|Voiture rapide|2001| fast | 1 ", "Velo||||"};
  struct Case {
    const char* name;
    int field;
    const char* expected;
  };
  const Case cases[] = {
      {" carfast ", 3, "fast"},          // the name trimmed, the field trimmed
      {"CARFAST", 0, "CARFAST"},         // field 0 comes back in upper case
      {"carfast", 1, "Voiture rapide"},  //
      {"carfast", 2, "2001"},            //
      {"carfast", 4, "1"},               // the rest of the line after the fourth "|", trimmed
      {"camion", 3, "truck"},            //
      {"velo", 3, ""},                   // empty fields stay empty
      {"moto", 3, ""},                   // no such profile
      {"carfast", 5, ""},                // no such field
      {"carfast", -1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(dm.GetProfilField(c.name, c.field), c.expected) << c.name << "/" << c.field;
}

TEST(GetProfilField, TheTollFieldKeepsWhatFollowsTheFourthBar) {
  TdmData dm;
  // In the first line the split stops at the fourth bar, so field 4 is "1|x", which is not exactly
  // "1" and allows no toll. The second has only two bars, so field 3 reads as empty instead of
  // failing.
  dm.slProfils = {"A|d|1|c|1|x", "B|d|1"};
  EXPECT_EQ(dm.GetProfilField("a", 4), "1|x");
  EXPECT_FALSE(dm.GetProfilAllowToll("a"));
  EXPECT_EQ(dm.GetProfilField("b", 3), "");  // a short line has empty trailing fields
}

TEST(GetProfilAllowToll, OnlyATollFieldOfOne) {
  TdmData dm;
  // " 1 " counts as 1 once trimmed. "2" does not, so the test is equality with 1, not "anything
  // but 0".
  dm.slProfils = {"yes|||c| 1 ", "no|||c|0", "blank|||c|", "two|||c|2"};
  EXPECT_TRUE(dm.GetProfilAllowToll("YES"));
  EXPECT_FALSE(dm.GetProfilAllowToll("no"));
  EXPECT_FALSE(dm.GetProfilAllowToll("blank"));
  EXPECT_FALSE(dm.GetProfilAllowToll("two"));
  EXPECT_FALSE(dm.GetProfilAllowToll("unknown"));
  EXPECT_EQ(dm.GetProfilCode("unknown"), "");
}

class DataModuleDbTest : public test::DatabaseTest {};

TEST_F(DataModuleDbTest, LoadProfilReadsEveryRowInOrderOfName) {
  // Inserted out of order and in mixed case: a plain byte comparison would put "Camion" before
  // "auto", so the expected order shows that the sort ignores case.
  TDbQuery q(MainConnectionString,
             "INSERT INTO TBPROFIL(PRFNAME, PRFDESCRIPTION, PRFDIMAID, PRFCODE, PRFALLOWTOLL) VALUES "
             "('velo', 'Cycle', 2002, 'bike', 0), ('Camion', 'Poids lourd', 2010, 'truck', 1), "
             "('auto', NULL, NULL, 'car', NULL)");
  q.ExecSQL();
  TdmData dm;
  // A line already there must vanish, since loading replaces the list and does not append to it.
  dm.slProfils = {"stale|||x|1"};
  dm.LoadProfil();
  // NULL columns become empty fields while the bars stay, so the row of "auto" gives "auto|||car|"
  // and the field numbers still hold.
  EXPECT_EQ(dm.slProfils,
            (std::vector<std::string>{"auto|||car|", "Camion|Poids lourd|2010|truck|1", "velo|Cycle|2002|bike|0"}));
  EXPECT_EQ(dm.GetProfilCode("CAMION"), "truck");
  EXPECT_TRUE(dm.GetProfilAllowToll("camion"));
}

TEST_F(DataModuleDbTest, TheShippedProfilesAreACarAndATruckOfTheRouteCalculationsCodes) {
  // Twice: a row is only added when its name is missing.
  for (int i = 0; i < 2; ++i)
    ExecScript(MainConnectionString, test::ReadFileBytes(test::SchemaFile("main.reference.sql")));
  TdmData dm;
  dm.LoadProfil();
  ASSERT_EQ(dm.slProfils.size(), 4u);
  // Each vehicle comes as a pair with the same code and dima id, differing only in whether tolls
  // are allowed.
  const struct {
    const char *sName, *sCode;
    bool bToll;
    int iDimaId;
  } cases[] = {{"VL", "carfast", true, 2000},
               {"vl sans peage", "carfast", false, 2000},
               {"PL", "truckfast", true, 2010},
               {"PL SANS PEAGE", "truckfast", false, 2010}};
  for (const auto& c : cases) {
    EXPECT_EQ(dm.GetProfilCode(c.sName), c.sCode) << c.sName;
    EXPECT_EQ(dm.GetProfilAllowToll(c.sName), c.bToll) << c.sName;
    EXPECT_EQ(dm.GetProfilDimaId(c.sName), c.iDimaId) << c.sName;
    EXPECT_FALSE(dm.GetProfilDescription(c.sName).empty()) << c.sName;
  }
}

TEST_F(DataModuleDbTest, LoadProfilWithoutTheTableLeavesNoLine) {
  // Without the table the query cannot run. LoadProfil must not throw, and must not keep the old
  // line either.
  TDbQuery q(MainConnectionString, "DROP TABLE TBPROFIL");
  q.ExecSQL();
  TdmData dm;
  dm.slProfils = {"stale|||x|1"};
  dm.LoadProfil();
  EXPECT_TRUE(dm.slProfils.empty());
}

TEST_F(DataModuleDbTest, ClearMatrixEmptiesTheCache) {
  MakeMatrix();
  // The cache is in the matrix database, so both the insert and the later count use
  // MatrixConnectionString, not the main one.
  TDbQuery q(MatrixConnectionString,
             "INSERT INTO TBMATRIX(DATECREATION, LATI1, LONGI1, LATI2, LONGI2, METERDIST, SECTIME) VALUES "
             "(0, 1, 2, 3, 4, 5, 6), (0, 7, 8, 9, 10, 11, 12)");
  q.ExecSQL();
  TdmData dm;
  EXPECT_TRUE(dm.ClearMatrix());
  TDbQuery count(MatrixConnectionString, "SELECT COUNT(*) AS N FROM TBMATRIX");
  count.Open();
  EXPECT_EQ(count.FieldByName("N").AsInteger(), 0);
}

// Each failure answers false and leaves a row naming its routine.
TEST_F(DataModuleDbTest, FailuresAreReportedAndLogged) {
  MakeMatrix();
  // Dropping a table each routine needs is what makes the first two cases fail. The third fails on
  // its connection.
  TDbQuery(MatrixConnectionString, "DROP TABLE TBMATRIX").ExecSQL();
  TDbQuery(MainConnectionString, "DROP TABLE TBPLANIFDETAIL").ExecSQL();
  TdmData dm;
  dm.HTTPRIO_ORL = std::make_shared<TSoapProxy>("http://127.0.0.1:1/ws_orvanet.asmx");  // nothing listens
  std::string sCountry, sZip, sCity, sAddress;
  int iQuality = 0;
  struct Case {
    const char* sRoutine;
    // Answers true when the routine failed as expected, including the state it must leave behind:
    // bAllDataCleared still false, or the zip code still empty.
    std::function<bool()> fails;
  };
  const Case cases[] = {
      {"ClearMatrix", [&] { return !dm.ClearMatrix(); }},
      {"ClearAllPlanif", [&] { return !dm.ClearAllPlanif() && !dm.bAllDataCleared; }},
      {"ReverseGeocode",
       [&] { return !dm.ReverseGeocode(45, 4, sCountry, sZip, sCity, sAddress, iQuality) && sZip.empty(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sRoutine);
    // Emptied before each case, so that the single row counted below can only come from this
    // routine.
    TDbQuery(MainConnectionString, "DELETE FROM TBS_LOG").ExecSQL();
    EXPECT_TRUE(c.fails());
    TDbQuery log(MainConnectionString, "SELECT LOGERRORDETAIL FROM TBS_LOG");
    log.Open();
    ASSERT_EQ(log.RecordCount(), 1u);
    // The event log puts the program's name before the text.
    EXPECT_NE(log.FieldByName("LOGERRORDETAIL").AsString().find(std::string("] TdmData.") + c.sRoutine + "/ERROR: "),
              std::string::npos);
  }
}

}  // namespace
}  // namespace tarnivo
