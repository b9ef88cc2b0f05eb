/*
 * Checks the storage of resources in TBRESOURCE and the in-memory TResourceList. Most database
 * tests start from DistinctResource, whose values differ from field to field, write it, load it
 * into another object and compare the two through Dump, so a swapped or forgotten column shows up.
 * A row is identified by its ticket and resource number together. Writes answer false on failure,
 * while loading a single resource throws if the query itself fails.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>
#include <string>
#include <vector>

#include "clients_db_fixture.h"
#include "planning/u_planif_basis.h"
#include "platform/db.h"

namespace tarnivo {
namespace {

// Every property of a resource as text, in declaration order, for whole-record comparisons.
std::vector<std::string> Dump(const TResourceDetail& r) {
  // The number of entries and their order are the same for every resource, so two dumps can be
  // compared directly and a mismatch points at the field. A property added to the class has to be
  // added here as well, or these comparisons will not notice it.
  std::vector<std::string> v = {fmt::format("tid {}", r.iTicketId),
                                fmt::format("id {}", r.iId),
                                r.sLabel,
                                r.sCode,
                                r.sCodePays,
                                r.sCodePostal,
                                r.sCodeInsee,
                                r.sCity,
                                r.sAddress,
                                r.sNumAddress.str(),
                                fmt::format("geo {} {} {}", r.iGeocoded, r.dLati, r.dLongi),
                                r.sDestCodePays,
                                r.sDestCodePostal,
                                r.sDestCity,
                                r.sDestAddress,
                                r.sDestNumAddress.str(),
                                fmt::format("dgeo {} {} {}", r.iDestGeocoded, r.dDestLati, r.dDestLongi),
                                fmt::format("day {} {}", r.iBegin, r.iEnd)};
  // The weekday values are read through the accessors, so the comparison covers the mapping from
  // day number to member too.
  for (int d = 1; d <= 7; ++d)
    v.push_back(fmt::format("wd{} {} {} {} {} {}", d, r.GetDayBegin(d), r.GetDayEnd(d), r.GetBreakBegin(d),
                            r.GetBreakEnd(d), r.GetBreakLength(d)));
  v.push_back(fmt::format("veh {} {} {}", r.iConsoX10, r.iCO2, r.iCapacity));
  v.push_back(r.sDataUser);
  v.push_back(fmt::format("flags {} {} {} {}", r.iActive, r.iIsSameDepDest, r.iUserDriverRegulation, r.iReturnToDepot));
  v.push_back(r.sProfilName);
  v.push_back(fmt::format("factors {} {}", r.iDrivingPeriodFactor, r.iServicePeriodFactor));
  return v;
}

// A resource whose every property holds a value of its own.
TResourceDetail DistinctResource(int iTicket, int iId) {
  // Insert checks rely on the stored values being different, so a new property needs a value that
  // no other one has.
  TResourceDetail r;
  r.iTicketId = iTicket;
  r.iId = iId;
  r.sLabel = "Camion frigorifique";
  r.sCode = "TT-042";
  r.sCodePays = "F";
  r.sCodePostal = "69003";
  r.sCodeInsee = "69383";
  r.sCity = "Lyon";
  r.sAddress = "rue Garibaldi";
  r.sNumAddress = "12 bis";
  r.iGeocoded = 91;
  r.dLati = 45.7601;
  r.dLongi = 4.8512;
  r.sDestCodePays = "B";
  r.sDestCodePostal = "1000";
  r.sDestCity = "Bruxelles";
  r.sDestAddress = "rue Neuve";
  r.sDestNumAddress = "7";
  r.iDestGeocoded = 82;
  r.dDestLati = 50.8503;
  r.dDestLongi = 4.3517;
  r.iBegin = 301;
  r.iEnd = 1101;
  // The last digit is the weekday and the leading digits tell the series: 313 is the begin of day
  // 3 and 1113 its end. A mixed-up column can be recognised from the number alone.
  r.iBegin1 = 311, r.iBegin2 = 312, r.iBegin3 = 313, r.iBegin4 = 314, r.iBegin5 = 315, r.iBegin6 = 316, r.iBegin7 = 317;
  r.iEnd1 = 1111, r.iEnd2 = 1112, r.iEnd3 = 1113, r.iEnd4 = 1114, r.iEnd5 = 1115, r.iEnd6 = 1116, r.iEnd7 = 1117;
  r.iBreakBegin1 = 701, r.iBreakBegin2 = 702, r.iBreakBegin3 = 703, r.iBreakBegin4 = 704, r.iBreakBegin5 = 705,
  r.iBreakBegin6 = 706, r.iBreakBegin7 = 707;
  r.iBreakEnd1 = 801, r.iBreakEnd2 = 802, r.iBreakEnd3 = 803, r.iBreakEnd4 = 804, r.iBreakEnd5 = 805,
  r.iBreakEnd6 = 806, r.iBreakEnd7 = 807;
  r.iBreakLength1 = 21, r.iBreakLength2 = 22, r.iBreakLength3 = 23, r.iBreakLength4 = 24, r.iBreakLength5 = 25,
  r.iBreakLength6 = 26, r.iBreakLength7 = 27;
  r.iConsoX10 = 285;
  r.iCO2 = 742;
  r.iCapacity = 33;
  r.sDataUser = "quai 4";
  // The flags hold 0, 2, 3 and 4 instead of plain zeros and ones, as repeated values would hide
  // two columns being exchanged.
  r.iActive = 0;
  r.iIsSameDepDest = 2;
  r.iUserDriverRegulation = 3;
  r.iReturnToDepot = 4;
  // The surrounding spaces are deliberate: the profile name is the text that a load must not trim.
  r.sProfilName = " Porteur 19t ";
  r.iDrivingPeriodFactor = 115;
  r.iServicePeriodFactor = 6;
  return r;
}

using ResourceTest = test::ClientsDbTest;

TEST(ResourceDetail, NewResourceHasNoPositionAndFullFactors) {
  TResourceDetail r;
  // -91 and -181 lie just outside the valid latitudes and longitudes, so an unplaced resource
  // cannot be taken for one at (0, 0).
  EXPECT_EQ(r.dLati, -91);
  EXPECT_EQ(r.dLongi, -181);
  EXPECT_EQ(r.dDestLati, -91);
  EXPECT_EQ(r.dDestLongi, -181);
  EXPECT_EQ(r.iGeocoded, 0);
  EXPECT_EQ(r.iDestGeocoded, 0);
  EXPECT_EQ(r.iActive, 1);
  EXPECT_EQ(r.iDrivingPeriodFactor, 100);
  EXPECT_EQ(r.iServicePeriodFactor, 1);
  for (int d = 1; d <= 7; ++d) {
    EXPECT_EQ(r.GetDayBegin(d) + r.GetDayEnd(d) + r.GetBreakBegin(d) + r.GetBreakEnd(d) + r.GetBreakLength(d), 0) << d;
  }
}

TEST(ResourceDetail, HouseNumbersKeepTenCharacters) {
  TResourceDetail r;
  r.sNumAddress = "12345678901234";
  // Eleven characters take 21 bytes in UTF-8. A limit counted in bytes would cut the text after
  // five or six characters and could split one in two.
  r.sDestNumAddress = "àéîõü-àéîõü";  // characters, not bytes
  EXPECT_EQ(r.sNumAddress, "1234567890");
  EXPECT_EQ(r.sDestNumAddress, "àéîõü-àéîõ");
}

TEST_F(ResourceTest, InsertThenLoadKeepsEveryColumn) {
  const TResourceDetail written = DistinctResource(7, 3);
  TResourceDetail copy = written;
  ASSERT_TRUE(copy.InsertToDB(MainPlanifDb()));

  // Every column got a value of its own: nothing left NULL, no parameter bound twice.
  TDbQuery q(MainConnectionString, "SELECT * FROM TBRESOURCE");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1u);
  std::set<std::string> values;
  // The keys are skipped because their small numbers may also occur in a data column: ticket 7,
  // for instance, equals the destination house number.
  for (int i = 2; i < q.FieldCount(); ++i) {  // past the two keys
    EXPECT_FALSE(q.Field(i).IsNull()) << q.FieldName(i);
    // The insertion into the set fails on a repeated text, which is how a parameter bound to two
    // columns is caught.
    EXPECT_TRUE(values.insert(q.Field(i).AsString()).second) << q.FieldName(i) << " repeats a value";
  }
  // Pins the width of the table. A new column makes this fail as a reminder to extend the insert,
  // the load and the sample above.
  EXPECT_EQ(q.FieldCount(), 69);

  TResourceDetail loaded;
  ASSERT_TRUE(loaded.LoadFromDB(7, 3, MainPlanifDb()));
  // The check above proves the columns are filled with different values, and this one proves that
  // each value comes back to its own property.
  EXPECT_EQ(Dump(loaded), Dump(written));
}

TEST_F(ResourceTest, LoadTrimsTextsButTheProfileName) {
  Exec(
      "INSERT INTO TBRESOURCE(RESTICKETID, RESID, RESLABEL, RESCODE, RESLOCALITY, RESNOADDRESS, "
      "RESDESTADDRESS, RESDESTNOADDRESS, RESDATAUSER, RESPROFILNAME) "
      "VALUES(1, 1, '  Camion  ', ' TT1 ', ' Lyon ', '  12345678901234  ', ' quai ', ' 7 ', ' libre ', "
      "'  Porteur  ')");
  TResourceDetail r;
  ASSERT_TRUE(r.LoadFromDB(1, 1, MainPlanifDb()));
  EXPECT_EQ(r.sLabel, "Camion");
  EXPECT_EQ(r.sCode, "TT1");
  EXPECT_EQ(r.sCity, "Lyon");
  // The trim comes before the limit of ten. In the other order the two leading spaces would use up
  // places and leave "12345678".
  EXPECT_EQ(r.sNumAddress, "1234567890");
  EXPECT_EQ(r.sDestAddress, "quai");
  EXPECT_EQ(r.sDestNumAddress, "7");
  EXPECT_EQ(r.sDataUser, "libre");
  EXPECT_EQ(r.sProfilName, "  Porteur  ");
}

TEST_F(ResourceTest, NullColumnsReadAsZeroOrEmpty) {
  // Two columns are given NULL explicitly, which keeps a default of the table from filling them.
  Exec("INSERT INTO TBRESOURCE(RESTICKETID, RESID, RESACTIVE, RESDRIVINGPERIODFACTOR) VALUES(2, 5, NULL, NULL)");
  // The target starts full of other values, so the checks show that NULL overwrites what was there
  // instead of being skipped.
  TResourceDetail r = DistinctResource(0, 0);
  ASSERT_TRUE(r.LoadFromDB(2, 5, MainPlanifDb()));
  EXPECT_EQ(r.iId, 5);
  EXPECT_EQ(r.sLabel, "");
  // An empty position column gives 0, not the -91 of a new resource, and the factor below likewise
  // gives 0, not 100.
  EXPECT_EQ(r.dLati, 0);
  EXPECT_EQ(r.iActive, 0);
  EXPECT_EQ(r.iDrivingPeriodFactor, 0);
}

TEST_F(ResourceTest, WeekdayAccessorsReadTheirOwnColumns) {
  // RESBEGIN and RESEND are set to 1 and 2 so that an accessor falling back on them for a day
  // without hours would be noticed.
  Exec(
      "INSERT INTO TBRESOURCE(RESTICKETID, RESID, RESBEGIN1, RESBEGIN7, RESEND1, RESEND7, RESBREAKBEGIN1, "
      "RESBREAKBEGIN7, RESBREAKEND1, RESBREAKEND7, RESBREAKLENGTH1, RESBREAKLENGTH7, RESBEGIN, RESEND) "
      "VALUES(1, 1, 480, 540, 1080, 720, 720, 690, 840, 780, 45, 30, 1, 2)");
  TResourceDetail r;
  ASSERT_TRUE(r.LoadFromDB(1, 1, MainPlanifDb()));
  struct Case {
    const char* sName;
    // A pointer to member lets the five accessors, which share one signature, go through the same
    // checks.
    int (TResourceDetail::*get)(int) const;
    int iMonday, iSunday;
  };
  const Case cases[] = {
      {"GetDayBegin", &TResourceDetail::GetDayBegin, 480, 540},
      {"GetDayEnd", &TResourceDetail::GetDayEnd, 1080, 720},
      {"GetBreakBegin", &TResourceDetail::GetBreakBegin, 720, 690},
      {"GetBreakEnd", &TResourceDetail::GetBreakEnd, 840, 780},
      {"GetBreakLength", &TResourceDetail::GetBreakLength, 45, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    EXPECT_EQ((r.*c.get)(1), c.iMonday);
    EXPECT_EQ((r.*c.get)(7), c.iSunday);
    // Day 3 has no value in the row, and 0 and 8 are outside the range 1 to 7. All of them read as
    // 0, so a caller cannot tell an invalid day from an empty one.
    EXPECT_EQ((r.*c.get)(3), 0);
    EXPECT_EQ((r.*c.get)(0), 0);
    EXPECT_EQ((r.*c.get)(8), 0);
  }
}

TEST_F(ResourceTest, OlderTableWithoutFactorsLoadsWhatItHas) {
  // An older database file: its own table, without the two factor columns.
  const std::string sOld = dir.file("OLD.MDB");
  CreateDatabase(sOld, test::ReadFileBytes(test::FixtureFile("resource_old_schema.sql")));
  // MainPlanifDb now works on the older file, so the change must come before the first load.
  MainConnectionString = sOld;

  TResourceDetail r;
  // Values other than the defaults of 100 and 1 show whether the load leaves the factors alone or
  // resets them.
  r.iDrivingPeriodFactor = 120;
  r.iServicePeriodFactor = 3;
  // The answer is false because columns are absent, yet everything the table does have has been
  // copied into the object. False therefore does not mean that the resource is unchanged.
  EXPECT_FALSE(r.LoadFromDB(4, 1, MainPlanifDb()));
  EXPECT_EQ(r.sLabel, "Camion 1");
  EXPECT_EQ(r.sProfilName, "PL");
  EXPECT_EQ(r.GetDayBegin(1), 420);
  EXPECT_EQ(r.GetBreakLength(7), 45);
  EXPECT_EQ(r.iIsSameDepDest, 1);
  EXPECT_EQ(r.iUserDriverRegulation, 1);
  EXPECT_EQ(r.iReturnToDepot, 1);
  EXPECT_EQ(r.iDrivingPeriodFactor, 120);
  EXPECT_EQ(r.iServicePeriodFactor, 3);

  TResourceList list;
  // The list accepts such rows and answers true. Its items are newly made, so their factor is the
  // default of 100 and not the 120 set above.
  EXPECT_TRUE(list.LoadFromDB(4, 0, false, MainPlanifDb()));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetItem(0)->sLabel, "Camion 1");
  EXPECT_EQ(list.GetItem(0)->iDrivingPeriodFactor, 100);
}

TEST_F(ResourceTest, LoadOfAMissingPairLeavesTheResource) {
  TResourceDetail r = DistinctResource(7, 3);
  ASSERT_TRUE(r.InsertToDB(MainPlanifDb()));
  TResourceDetail other = DistinctResource(1, 1);
  const auto before = Dump(other);
  // Each call gets one of the two keys right, which shows that both take part in the search.
  // Unlike a point of interest, the resource keeps its old contents and the answer is false.
  EXPECT_FALSE(other.LoadFromDB(7, 4, MainPlanifDb()));
  EXPECT_FALSE(other.LoadFromDB(8, 3, MainPlanifDb()));
  EXPECT_EQ(Dump(other), before);
}

TEST_F(ResourceTest, UpdatesWriteTheirColumnsOnly) {
  TResourceDetail r = DistinctResource(7, 3);
  ASSERT_TRUE(r.InsertToDB(MainPlanifDb()));

  // This copy differs from the row in its label, its position and its destination, so each partial
  // update has something it must leave unwritten.
  TResourceDetail moved = r;
  moved.sLabel = "changed";
  moved.iGeocoded = 100;
  moved.dLati = 44.5;
  moved.dLongi = 3.5;
  moved.iDestGeocoded = 77;
  moved.dDestLati = 43.25;
  moved.dDestLongi = 2.75;
  ASSERT_TRUE(moved.UpdateOnlyLatLonToDB(MainPlanifDb()));
  TResourceDetail loaded;
  ASSERT_TRUE(loaded.LoadFromDB(7, 3, MainPlanifDb()));
  EXPECT_EQ(loaded.sLabel, r.sLabel);
  EXPECT_EQ(loaded.iGeocoded, 100);
  EXPECT_EQ(loaded.dLati, 44.5);
  EXPECT_EQ(loaded.dLongi, 3.5);
  // The new destination is still only in memory at this point, and the next update is the one that
  // stores it.
  EXPECT_EQ(loaded.dDestLati, r.dDestLati);

  ASSERT_TRUE(moved.UpdateOnlyLatLonDESTToDB(MainPlanifDb()));
  ASSERT_TRUE(loaded.LoadFromDB(7, 3, MainPlanifDb()));
  EXPECT_EQ(loaded.iDestGeocoded, 77);
  EXPECT_EQ(loaded.dDestLati, 43.25);
  EXPECT_EQ(loaded.dDestLongi, 2.75);
  EXPECT_EQ(loaded.sLabel, r.sLabel);

  // The full update starts from a fresh sample, so the positions changed above have to be
  // overwritten too for the two dumps to agree.
  TResourceDetail whole = DistinctResource(7, 3);
  whole.sLabel = "renamed";
  whole.iBreakLength4 = 55;
  whole.iServicePeriodFactor = 9;
  whole.sProfilName = "VL";
  ASSERT_TRUE(whole.UpdateToDB(MainPlanifDb()));
  ASSERT_TRUE(loaded.LoadFromDB(7, 3, MainPlanifDb()));
  EXPECT_EQ(Dump(loaded), Dump(whole));
}

TEST_F(ResourceTest, ActiveResourceStoresTheFlagAndIgnoresAMissingRow) {
  TResourceDetail r = DistinctResource(7, 3);
  r.iActive = 1;
  ASSERT_TRUE(r.InsertToDB(MainPlanifDb()));
  r.ActiveResource(false, MainPlanifDb());
  EXPECT_EQ(r.iActive, 0);
  EXPECT_EQ(Scalar("SELECT RESACTIVE FROM TBRESOURCE"), "0");
  r.ActiveResource(true, MainPlanifDb());
  EXPECT_EQ(Scalar("SELECT RESACTIVE FROM TBRESOURCE"), "1");

  TResourceDetail gone = DistinctResource(9, 9);
  // The sample is inactive by default. Without this line the check after the call would pass even
  // if nothing had been done.
  gone.iActive = 1;
  gone.ActiveResource(false, MainPlanifDb());
  EXPECT_EQ(gone.iActive, 0);
  // An update that matches no row is not a failure, so nothing may be logged, although the member
  // itself has changed.
  EXPECT_TRUE(LogRows().empty());
}

TEST_F(ResourceTest, PreparedInsertServesEveryResourceOfAnImport) {
  TDbQuery insert(MainConnectionString, ResourceInsertSQL());
  // The statement is prepared once, before the loop, and each call then rebinds its parameters. A
  // value left over from the previous resource would show in the labels.
  insert.Prepare();
  for (int id = 1; id <= 3; ++id) {
    TResourceDetail r = DistinctResource(5, id);
    r.sLabel = fmt::format("R{}", id);
    ASSERT_TRUE(r.InsertToDB2(&insert));
  }
  // A null query is answered with false instead of being used.
  EXPECT_FALSE(TResourceDetail().InsertToDB2(nullptr));
  TResourceList list;
  ASSERT_TRUE(list.LoadFromDB(5, 0, false, MainPlanifDb()));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetItem(2)->sLabel, "R3");
}

TEST_F(ResourceTest, FailedWritesAnswerFalse) {
  TResourceDetail r = DistinctResource(7, 3);
  ASSERT_TRUE(r.InsertToDB(MainPlanifDb()));
  EXPECT_FALSE(r.InsertToDB(MainPlanifDb()));  // the same keys again
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 1u);
  // Searching backwards from position 0 can match at the start only, so this is a prefix test. The
  // rest of the log row holds the database's own message and is not compared.
  EXPECT_EQ(rows[0].rfind("1:TResourceDetail.InsertToDB ", 0), 0u) << rows[0];

  Exec("DROP TABLE TBRESOURCE");
  EXPECT_FALSE(r.UpdateToDB(MainPlanifDb()));
  EXPECT_FALSE(r.UpdateOnlyLatLonToDB(MainPlanifDb()));
  EXPECT_FALSE(r.UpdateOnlyLatLonDESTToDB(MainPlanifDb()));
  EXPECT_FALSE(r.DeleteToDB(MainPlanifDb()));
  TResourceList list;
  EXPECT_FALSE(list.LoadFromDB(7, 0, false, MainPlanifDb()));
  // This is the exception to the rule of answering false, so callers need a handler here.
  EXPECT_THROW(r.LoadFromDB(7, 3, MainPlanifDb()), EDatabaseError);
}

TEST_F(ResourceTest, DeleteRemovesOnlyItsRow) {
  for (int id = 1; id <= 2; ++id) ASSERT_TRUE(DistinctResource(7, id).InsertToDB(MainPlanifDb()));
  EXPECT_TRUE(DistinctResource(7, 1).DeleteToDB(MainPlanifDb()));
  // Deleting is repeatable: true means that the statement ran, not that a row was removed.
  EXPECT_TRUE(DistinctResource(7, 1).DeleteToDB(MainPlanifDb()));  // no row left: still no error
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(RESID) FROM TBRESOURCE"), "2");
}

TEST_F(ResourceTest, ListLoadsARunByNumberWithFilters) {
  struct Row {
    int iTicket, iId, iGeocoded, iActive;
  };
  // The rows go in as 3, 1, 2 so that ascending results prove the list is sorted by number and not
  // by insertion.
  for (const Row& row : {Row{1, 3, 90, 1}, Row{1, 1, 0, 0}, Row{1, 2, 100, 0}, Row{2, 4, 100, 1}}) {
    TResourceDetail r = DistinctResource(row.iTicket, row.iId);
    r.iGeocoded = row.iGeocoded;
    r.iActive = row.iActive;
    ASSERT_TRUE(r.InsertToDB(MainPlanifDb()));
  }
  struct Case {
    int iTicket, iQualityMin;
    bool bOnlyActive;
    std::vector<int> ids;
  };
  // The minimum is inclusive: resource 3 has a quality of exactly 90 and stays in. With 95 and
  // active only, resource 2 fails on activity and resource 3 on quality, and the empty result
  // still answers true.
  const Case cases[] = {
      {1, 0, false, {1, 2, 3}}, {1, 0, true, {3}}, {1, 90, false, {2, 3}}, {1, 95, true, {}}, {3, 0, false, {}},
  };
  TResourceList list;
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("run {} quality {} active {}", c.iTicket, c.iQualityMin, c.bOnlyActive));
    EXPECT_TRUE(list.LoadFromDB(c.iTicket, c.iQualityMin, c.bOnlyActive, MainPlanifDb()));
    std::vector<int> ids;
    for (int i = 0; i < list.Count(); ++i) ids.push_back(list.GetItem(i)->iId);
    EXPECT_EQ(ids, c.ids);
  }
}

TEST(ResourceList, ItemsByIndexIdAndCode) {
  TResourceList list;
  auto add = [&](int id, const char* code) {
    auto r = std::make_unique<TResourceDetail>();
    r->iId = id;
    r->sCode = code;
    // The raw pointer is taken before the move. It stays valid because the list takes over the
    // same object, and the checks below compare identities with it.
    TResourceDetail* p = r.get();
    list.Add(std::move(r));
    return p;
  };
  TResourceDetail* first = add(4, "TT1");
  TResourceDetail* twin = add(4, "tt1");
  TResourceDetail* last = add(6, " TT2");

  // Two items share the number 4, and the search returns the first in list order.
  EXPECT_EQ(list.GetItemById(4), first);
  EXPECT_EQ(list.GetItemById(5), nullptr);
  // Codes are compared exactly: the lower-case twin is found and not "TT1", and " TT2" with its
  // leading space does not match "TT2".
  EXPECT_EQ(list.GetItemByCode("tt1"), twin);
  EXPECT_EQ(list.GetItemByCode("TT2"), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
  EXPECT_EQ(list.GetItem(list.Count()), nullptr);
  EXPECT_EQ(list.Item(2), last);

  // Deleting hands ownership to the caller, so the object lives on until this pointer is released.
  std::unique_ptr<TResourceDetail> removed = list.Delete(1);
  EXPECT_EQ(removed.get(), twin);
  EXPECT_EQ(removed->sCode, "tt1");  // handed back alive
  EXPECT_EQ(list.Delete(5), nullptr);
  // The item has already left the list, so deleting it by pointer finds nothing and returns null,
  // as an index out of range does.
  EXPECT_EQ(list.Delete(removed.get()), nullptr);
  EXPECT_EQ(list.Delete(first).get(), first);
  EXPECT_EQ(list.Count(), 1);
  list.ClearList();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace tarnivo
