/*
 * Checks how points of interest travel between TPOIDetail, TPOIList and the TBPOI table of the
 * test database. Records are written through the class or with raw SQL, then read back by the
 * other route, so that a mistake made in both directions cannot cancel out. The table gives each
 * point its number on insert and the object does not learn it, so a point must be loaded before it
 * can be updated or deleted. Most failures are answered with false, but loading a single point
 * lets the database exception through.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "clients_db_fixture.h"
#include "planning/u_planif_basis.h"
#include "platform/db.h"

namespace tarnivo {
namespace {

using POITest = test::ClientsDbTest;

// iPOIId stays 0 because the table assigns the number.
TPOIDetail SamplePOI(const std::string& sLabel) {
  TPOIDetail p;
  p.sLabel = sLabel;
  p.dLati = 45.75;
  p.dLongi = 4.85;
  p.sCodePays = "F";
  p.sCodePostal = "69001";
  p.sCity = "Lyon";
  p.sAddress = "place des Terreaux";
  p.iGeocoded = 100;
  p.iType = 2;
  p.iActive = 1;
  p.sDescr = "fontaine";
  return p;
}

TEST(POIDetail, NewPointIsNotPlaced) {
  TPOIDetail p;
  EXPECT_EQ(p.iPOIId, 0);
  EXPECT_EQ(p.dLati, 0);
  EXPECT_EQ(p.dLongi, 0);
  EXPECT_EQ(p.iType, 0);
  EXPECT_EQ(p.iGeocoded, 0);
  // A new point starts active, whereas one emptied by a failed lookup ends inactive, as a later
  // test shows.
  EXPECT_EQ(p.iActive, 1);
}

// Positions are stored as whole hundred-thousandths of a degree: 45.123456 becomes 4512345.6 and
// is rounded to 4512346, which loads as 45.12346.
TEST_F(POITest, PositionsKeepFiveDecimalsRoundedHalfToEven) {
  struct Case {
    double dDegrees;
    const char* sStored;
    double dLoaded;
  };
  // The halves below are exact once scaled (2.5, 1.5, 4500000.5, 4500001.5): ties go to even.
  const Case cases[] = {
      {45.123456, "4512346", 45.12346}, {-0.000004, "0", 0},         {0.000025, "2", 0.00002},
      {0.000015, "2", 0.00002},         {-0.000025, "-2", -0.00002}, {45.000005, "4500000", 45},
      {45.000015, "4500002", 45.00002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dDegrees);
    // The previous case's row has to go, since the scalar queries and the count of 1 expect a
    // single row.
    Exec("DELETE FROM TBPOI");
    TPOIDetail p = SamplePOI("p");
    p.dLati = c.dDegrees;
    p.dLongi = c.dDegrees;
    ASSERT_TRUE(p.InsertToDB(MainPlanifDb()));
    EXPECT_EQ(Scalar("SELECT POILATI FROM TBPOI"), c.sStored);
    // The type is checked as well because SQLite can keep a real number in an integer column, and
    // the text alone might not reveal it.
    EXPECT_EQ(Scalar("SELECT typeof(POILONGI) FROM TBPOI"), "integer");
    TPOIList list;
    ASSERT_TRUE(list.LoadFromDB(0, false, MainPlanifDb()));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_DOUBLE_EQ(list.GetItem(0)->dLati, c.dLoaded);
    EXPECT_DOUBLE_EQ(list.GetItem(0)->dLongi, c.dLoaded);
  }
}

TEST_F(POITest, OnlyTheNameIsTrimmed) {
  // Raw SQL puts the padding straight into the table, so any trimming seen afterwards was done by
  // the load.
  Exec(
      "INSERT INTO TBPOI(POINAME, POICITY, POIADDRESS, POIDESCR, POILATI, POILONGI) "
      "VALUES('  Dépôt  ', '  Lyon ', ' quai ', ' d ', 4500000, 480000)");
  TPOIList list;
  ASSERT_TRUE(list.LoadFromDB(0, false, MainPlanifDb()));
  ASSERT_EQ(list.Count(), 1);
  const TPOIDetail& p = *list.GetItem(0);
  EXPECT_EQ(p.sLabel, "Dépôt");
  EXPECT_EQ(p.sCity, "  Lyon ");
  EXPECT_EQ(p.sAddress, " quai ");
  EXPECT_EQ(p.sDescr, " d ");
  EXPECT_DOUBLE_EQ(p.dLati, 45);
  EXPECT_DOUBLE_EQ(p.dLongi, 4.8);
}

TEST_F(POITest, ListLoadsByNumberWithFilters) {
  struct Row {
    int iGeocoded, iActive;
  };
  // Insertion order gives these rows the numbers 1 to 4, which the expected lists refer to.
  for (const Row& row : {Row{100, 1}, Row{0, 1}, Row{95, 0}, Row{80, 1}}) {
    TPOIDetail p = SamplePOI(fmt::format("q{} a{}", row.iGeocoded, row.iActive));
    p.iGeocoded = row.iGeocoded;
    p.iActive = row.iActive;
    ASSERT_TRUE(p.InsertToDB(MainPlanifDb()));
  }
  struct Case {
    int iQualityMin;
    bool bOnlyActive;
    std::vector<int> ids;
  };
  // A minimum of 90 keeps the qualities 100 and 95, so points 1 and 3. Adding the active filter
  // removes point 3.
  const Case cases[] = {{0, false, {1, 2, 3, 4}}, {0, true, {1, 2, 4}}, {90, false, {1, 3}}, {90, true, {1}}};
  TPOIList list;
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("quality {} active {}", c.iQualityMin, c.bOnlyActive));
    EXPECT_TRUE(list.LoadFromDB(c.iQualityMin, c.bOnlyActive, MainPlanifDb()));
    std::vector<int> ids;
    for (int i = 0; i < list.Count(); ++i) ids.push_back(list.GetItem(i)->iPOIId);
    EXPECT_EQ(ids, c.ids);
  }
  // The same list is loaded again for each case. Point 3 was in an earlier result, so finding it
  // here would mean that old items survived the reload.
  EXPECT_EQ(list.GetItemById(3), nullptr);
  EXPECT_EQ(list.GetItemById(1), list.GetItem(0));
}

TEST_F(POITest, InsertLeavesTheNumberSoUnreloadedWritesTouchNothing) {
  TPOIDetail p = SamplePOI("nouveau");
  ASSERT_TRUE(p.InsertToDB(MainPlanifDb()));
  EXPECT_EQ(p.iPOIId, 0);
  p.sLabel = "renamed";
  // With the number still 0 the statement matches no row. That is not an error, so the answer is
  // true and the stored name does not change.
  EXPECT_TRUE(p.UpdateToDB(MainPlanifDb()));
  EXPECT_TRUE(p.DeleteToDB(MainPlanifDb()));
  EXPECT_EQ(Scalar("SELECT POINAME FROM TBPOI"), "nouveau");
}

TEST_F(POITest, UpdateActivateAndDeleteByNumber) {
  ASSERT_TRUE(SamplePOI("a").InsertToDB(MainPlanifDb()));
  ASSERT_TRUE(SamplePOI("b").InsertToDB(MainPlanifDb()));
  TPOIDetail p;
  // Loading is what gives the object its number 2, and the later update relies on it.
  ASSERT_TRUE(p.LoadFromDB(2, MainPlanifDb()));
  EXPECT_EQ(p.sLabel, "b");
  p.sLabel = "b2";
  p.dLati = 43.296482;
  p.iType = 4;
  ASSERT_TRUE(p.UpdateToDB(MainPlanifDb()));
  TPOIDetail back;
  ASSERT_TRUE(back.LoadFromDB(2, MainPlanifDb()));
  EXPECT_EQ(back.sLabel, "b2");
  // 43.296482 is stored as 4329648, so the sixth decimal is lost.
  EXPECT_DOUBLE_EQ(back.dLati, 43.29648);
  EXPECT_EQ(back.iType, 4);
  EXPECT_EQ(back.sCity, "Lyon");

  back.ActiveResource(false, MainPlanifDb());
  EXPECT_EQ(Scalar("SELECT POIACTIVE FROM TBPOI WHERE POIID=2"), "0");
  EXPECT_EQ(Scalar("SELECT POIACTIVE FROM TBPOI WHERE POIID=1"), "1");
  EXPECT_TRUE(back.DeleteToDB(MainPlanifDb()));
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(POIID) FROM TBPOI"), "1");
}

TEST_F(POITest, LoadOfAMissingNumberGivesAnEmptyPoint) {
  TPOIDetail p = SamplePOI("x");
  p.iPOIId = 9;
  // True means that the query ran, not that a row was found. Callers have to look at iPOIId, which
  // is reset to 0 along with the other values.
  EXPECT_TRUE(p.LoadFromDB(9, MainPlanifDb()));
  EXPECT_EQ(p.iPOIId, 0);
  EXPECT_EQ(p.sLabel, "");
  EXPECT_EQ(p.dLati, 0);
  EXPECT_EQ(p.dLongi, 0);
  EXPECT_EQ(p.iActive, 0);
}

TEST_F(POITest, PreparedImportInsert) {
  // The import's own text, with its own spacing.
  TDbQuery insert(MainConnectionString,
                  "INSERT INTO TBPOI(POINAME, POICOUNTRY, POIZIPCODE, POICITY, POIADDRESS, POIGEOCODED, POILATI, "
                  "POILONGI, POITYPE, POIACTIVE,POIDESCR)  VALUES(:lab, :cc, :zc, :loc, :ad, :isgeo, :lat, :lon,:typ, "
                  ":act,:d)");
  // One query object serves both inserts, so each call must bind all of its parameters anew.
  for (const char* name : {"un", "deux"}) ASSERT_TRUE(SamplePOI(name).InsertToDB2(&insert));
  EXPECT_FALSE(SamplePOI("x").InsertToDB2(nullptr));
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(POINAME || '@' || POILATI) FROM TBPOI"), "un@4575000,deux@4575000");
}

TEST_F(POITest, FailuresAnswerFalse) {
  // Without the table every statement fails, which reaches the error path of each method in turn.
  Exec("DROP TABLE TBPOI");
  TPOIDetail p = SamplePOI("x");
  EXPECT_FALSE(p.InsertToDB(MainPlanifDb()));
  EXPECT_FALSE(p.UpdateToDB(MainPlanifDb()));
  EXPECT_FALSE(p.DeleteToDB(MainPlanifDb()));
  TDbQuery insert(MainConnectionString, "INSERT INTO TBPOI(POINAME) VALUES(:lab)");
  EXPECT_FALSE(p.InsertToDB2(&insert));
  // This method has no result to report a failure with, and the error must not escape from it.
  EXPECT_NO_THROW(p.ActiveResource(true, MainPlanifDb()));
  TPOIList list;
  EXPECT_FALSE(list.LoadFromDB(0, false, MainPlanifDb()));
  // A list whose point was not stored is not stored either.
  list.Add(std::make_unique<TPOIDetail>(p));
  EXPECT_FALSE(list.UpdateToDB(MainPlanifDb()));
  EXPECT_THROW(p.LoadFromDB(1, MainPlanifDb()), EDatabaseError);
}

}  // namespace
}  // namespace tarnivo
