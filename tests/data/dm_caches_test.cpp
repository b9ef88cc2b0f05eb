/*
 * Tests the caches TdmData fills from a scripted SOAP server: operation types, unit positions and
 * planning operations. The fixture scripts a default reply for each request, and a test scripts
 * some again to change what the next refresh receives. A refresh asks in a fixed order, because
 * the unit ids found among the positions go into the criteria of the operations request.
 * SetDatePlanning repeats only that last step for another day. The tests also fix which data
 * survives a failure and that a record already handed out outlives its cache.
 */
#include <gtest/gtest.h>

#include "data/d_data.h"
#include "dm_server_fixture.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using test::ZylFaultReply;
using test::ZylReturns;
using test::ZylUnitLocation;
using test::ZylUnitLocations;

class DataCachesTest : public test::DataServerTest {
protected:
  // These replies serve every refresh until scripted again: types 1 and 2, units 3 and 9,
  // operations 70 and 71. A test that expects other values must script them before it refreshes.
  DataCachesTest() {
    dm.Session.SessionId = 812;
    ScriptProfiles();
    ScriptTypes({1, 2});
    ScriptPositions({ZylUnitLocation(3, "VL 3"), ZylUnitLocation(9, "VL 9")});
    ScriptOperations({70, 71});
  }
  // An empty list is enough here: it lets the refresh get past its first request.
  void ScriptProfiles() {
    server.Script("IZYLOperation", "GetProfilesSendingMission",
                  ZylReturns(test::kOperationNs, "GetProfilesSendingMission",
                             test::ZylArray("urn:u_zyl_profilesendingmission", "TZYLArrayOfProfileSendingMission",
                                            "urn:u_zyl_profilesendingmission", "TZYLProfileSendingMissionData", {})));
  }
  void ScriptTypes(const std::vector<int>& ids) {
    server.Script("IZYLOperation", "GetOperationTypesEx",
                  ZylReturns(test::kOperationNs, "GetOperationTypesEx", test::ZylOperationTypes(ids)));
  }
  void ScriptPositions(std::vector<test::ZylValue> items) {
    server.Script("IZYLTracking", "GetUnitsAndLastLocations",
                  ZylReturns(test::kTrackingNs, "GetUnitsAndLastLocations", ZylUnitLocations(std::move(items))));
  }
  void ScriptOperations(const std::vector<int>& ids) {
    server.Script("IZYLOperation", "GetOperationsWithCriteriaEx",
                  ZylReturns(test::kOperationNs, "GetOperationsWithCriteriaEx", test::ZylOperations(ids)));
  }
  // The loop runs through to the end, so the latest request wins when several were sent. With none
  // sent the result is empty, and a search in it finds nothing.
  std::string LastCriteriaRequest() const {
    std::string sBody;
    for (const test::ZylRecordedRequest& r : server.Requests())
      if (r.sOperation == "GetOperationsWithCriteriaEx") sBody = r.sBody;
    return sBody;
  }
};

TEST_F(DataCachesTest, AutomaticRefreshFillsTheFourCachesForToday) {
  // The clock is set at 08:15 to show that the time is dropped: the planning runs from midnight on
  // 10 March to midnight on 11 March.
  ScopedNow now(EncodeDateTime(2026, 3, 10, 8, 15, 0, 0));
  dm.ActiveAutomaticRefresh();
  // The order is part of the contract: positions must come before operations, which are asked for
  // by unit id.
  EXPECT_EQ(Asked(), (std::vector<std::string>{"GetProfilesSendingMission", "GetOperationTypesEx",
                                               "GetUnitsAndLastLocations", "GetOperationsWithCriteriaEx"}));
  const TDateTime day = EncodeDate(2026, 3, 10);
  EXPECT_EQ(dm.FdtPlanningFrom, day);
  EXPECT_EQ(dm.FdtPlanningTo, day + 1);
  EXPECT_EQ(dm.GetCountOperationsTypes(), 2);
  EXPECT_EQ(dm.GetCountLocations(), 2);
  EXPECT_EQ(dm.iNbItems, 2);
  ASSERT_EQ(dm.GetCountPlanningItems(), 2);
  // Indexes start at 0 and follow the order of the reply. One equal to the count, or negative,
  // gives a null pointer and does not throw, so callers must test the result.
  EXPECT_EQ(dm.GetPlanningItemByIndex(1)->iID, 71);
  EXPECT_EQ(dm.GetPlanningItemByIndex(2), nullptr);
  EXPECT_EQ(dm.GetLocationByIndex(-1), nullptr);
  EXPECT_EQ(dm.GetUnitAndLocationByIndex(0)->sName, "VL 3");
  EXPECT_EQ(dm.GetUnitAndLocationByUnitId(9)->sName, "VL 9");
  EXPECT_EQ(dm.GetUnitAndLocationByUnitId(4), nullptr);
  EXPECT_EQ(dm.GetOperationTypeItemById(2)->sName, "type 2");
  EXPECT_EQ(dm.GetOperationTypeItemById(5), nullptr);
  EXPECT_EQ(dm.GetOperationTypeItemByIndex(0)->iID, 1);
}

TEST_F(DataCachesTest, PlanningDateAsksForThatDayToTwoDaysLater) {
  // Needed first, as it fills unitIds with 3 and 9. SetDatePlanning takes the units from there.
  dm.ActiveAutomaticRefresh();
  const TDateTime day = EncodeDate(2026, 3, 10);  // day number 46091
  ScriptOperations({80});
  dm.SetDatePlanning(day + EncodeTime(14, 30, 0, 0));
  EXPECT_EQ(dm.FdtPlanningFrom, day);
  EXPECT_EQ(dm.FdtPlanningTo, day + 1);
  // The request reaches one day past FdtPlanningTo: the day is 46091, FdtPlanningTo is 46092, and
  // the upper bound sent is 46093. The ">" and "<" belong to the surrounding XML, so the whole
  // criteria text is compared, not just a part of it.
  EXPECT_NE(LastCriteriaRequest().find(
                "> (OPEUNITID IN (3,9)) AND (OPEBEGIN BETWEEN 46091 AND 46093) ORDER BY OPEBEGIN DESC<"),
            std::string::npos)
      << LastCriteriaRequest();
  ASSERT_EQ(dm.GetCountPlanningItems(), 1);
  EXPECT_EQ(dm.GetPlanningItemByIndex(0)->iID, 80);
}

TEST_F(DataCachesTest, UnitsAreTakenFromTheFirstPositionsThatHoldAny) {
  ScriptPositions({});
  dm.ActiveAutomaticRefresh();
  EXPECT_TRUE(dm.unitIds.empty());
  EXPECT_NE(LastCriteriaRequest().find("> (OPEUNITID IN ()) AND"), std::string::npos);  // sent as it is

  ScriptPositions({ZylUnitLocation(3, "VL 3"), ZylUnitLocation(9, "VL 9")});
  dm.ActiveAutomaticRefresh();
  EXPECT_EQ(dm.unitIds, (zyl::TZYLArrayOfId{3, 9}));

  // Once filled, unitIds is left alone: unit 4 replaces the cached positions, yet the operations
  // are still asked for units 3 and 9.
  ScriptPositions({ZylUnitLocation(4, "VL 4")});
  dm.ActiveAutomaticRefresh();
  EXPECT_EQ(dm.unitIds, (zyl::TZYLArrayOfId{3, 9}));
  EXPECT_EQ(dm.GetCountLocations(), 1);  // the positions themselves are replaced
  EXPECT_NE(LastCriteriaRequest().find("(OPEUNITID IN (3,9))"), std::string::npos);
}

// A position dated beyond the years the dates hold is refused where it comes in: its unit stays
// without a position, which the last-positions KML leaves out, the row naming it.
TEST_F(DataCachesTest, APositionDatedBeyondTheDatesIsRefused) {
  // The date is passed as text so that values such as "INF" reach the parser exactly as written.
  const auto located = [](int iUnitId, const char* sDate) {
    return test::ZylInlineRecord("urn:u_zyl_unit", "TZYLUnitLocationData",
                                 {{"iUnitID", test::ZylInt(iUnitId)},
                                  {"sName", test::ZylText("VL " + std::to_string(iUnitId))},
                                  {"dt", test::ZylScalar("xsd:double", sDate)},
                                  {"dLati", test::ZylDouble(48.85)},
                                  {"dLongi", test::ZylDouble(2.35)}});
  };
  // 46091.5 is noon on 10 March 2026 and is accepted. The others are too large, too small and
  // infinite.
  ScriptPositions({located(3, "46091.5"), located(9, "1e308"), located(4, "-1e308"), located(5, "INF")});
  dm.FsTempDir = dir.str() + "/";
  dm.ActiveAutomaticRefresh();
  EXPECT_EQ(dm.unitIds, (zyl::TZYLArrayOfId{3, 9, 4, 5}));
  EXPECT_DOUBLE_EQ(dm.GetUnitAndLocationByUnitId(3)->dLati, 48.85);
  // A refused unit keeps its record and its place in unitIds. Only its date and coordinates are
  // zero, so a lookup by id still succeeds.
  for (int iUnit : {9, 4, 5}) {
    SCOPED_TRACE(iUnit);
    const auto refused = dm.GetUnitAndLocationByUnitId(iUnit);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->dt, 0);
    EXPECT_EQ(refused->dLati, 0);
    EXPECT_EQ(refused->dLongi, 0);
  }
  server.Script("IZYLGeneralServices", "GetConfigValue",
                ZylReturns("urn:GeneralServicesIntf-IZYLGeneralServices", "GetConfigValue", test::ZylText("")));
  const std::string sKml = test::ReadFileBytes(dm.sGetKMLFileFromLastLocation({3, 9, 4, 5}));
  EXPECT_NE(sKml.find("<name>VL 3</name>"), std::string::npos) << sKml;
  // The half day in 46091.5 comes out as 12:00.
  EXPECT_NE(sKml.find("10/03 12:00"), std::string::npos) << sKml;
  EXPECT_EQ(sKml.find("<name>VL 9</name>"), std::string::npos) << sKml;
  TDbQuery log(MainConnectionString, "SELECT LOGERRORDETAIL FROM TBS_LOG WHERE LOGERRORDETAIL LIKE '%dated%'");
  log.Open();
  ASSERT_FALSE(log.Eof());
  EXPECT_NE(log.FieldByName("LOGERRORDETAIL").AsString().find("position of unit 9 dated 1E308 refused"),
            std::string::npos);
}

TEST_F(DataCachesTest, ARecordHeldStaysWhatItWasAfterARefreshReplacesTheCache) {
  dm.ActiveAutomaticRefresh();
  // Taken before the refresh and read after it. Their values must not change, so a refresh has to
  // put new records in the cache and not write into the old ones.
  const auto operation = dm.GetPlanningItemByIndex(1);
  const auto location = dm.GetUnitAndLocationByUnitId(9);
  const auto type = dm.GetOperationTypeItemById(2);
  ASSERT_TRUE(operation && location && type);
  ScriptTypes({5});
  ScriptPositions({ZylUnitLocation(4, "VL 4")});
  ScriptOperations({80});
  dm.ActiveAutomaticRefresh();
  EXPECT_EQ(dm.GetPlanningItemByIndex(1), nullptr);
  EXPECT_EQ(dm.GetUnitAndLocationByUnitId(9), nullptr);
  EXPECT_EQ(operation->iID, 71);
  EXPECT_EQ(location->sName, "VL 9");
  EXPECT_EQ(type->sName, "type 2");
}

TEST_F(DataCachesTest, FailingOperationTypesKeepTheOldOnesAndTheRefreshGoesOn) {
  dm.ActiveAutomaticRefresh();
  // A fault on the operation types is the one failure tested here that the refresh absorbs: the
  // two old types stay, and positions and operations are still renewed.
  server.Script("IZYLOperation", "GetOperationTypesEx", ZylFaultReply("SOAP-ENV:Server", "busy"));
  ScriptPositions({ZylUnitLocation(5, "VL 5")});
  ScriptOperations({90, 91, 92});
  dm.ActiveAutomaticRefresh();
  EXPECT_EQ(dm.GetCountOperationsTypes(), 2);
  EXPECT_EQ(dm.GetOperationTypeItemById(1)->sName, "type 1");
  EXPECT_EQ(dm.GetUnitAndLocationByIndex(0)->iUnitID, 5);
  EXPECT_EQ(dm.GetCountPlanningItems(), 3);
}

TEST_F(DataCachesTest, OtherFailuresStopTheRefreshAndReachTheCaller) {
  dm.ActiveAutomaticRefresh();
  const std::size_t iBefore = server.Requests().size();
  // Positions are the third request, so the types are already replaced by then, while positions
  // and operations keep their old content.
  server.Script("IZYLTracking", "GetUnitsAndLastLocations", ZylFaultReply("SOAP-ENV:Server", "busy"));
  ScriptTypes({7});
  EXPECT_ANY_THROW(dm.ActiveAutomaticRefresh());
  // Refreshed before the failure: new; after it: old, and not asked.
  EXPECT_EQ(dm.GetOperationTypeItemByIndex(0)->iID, 7);
  EXPECT_EQ(dm.GetCountLocations(), 2);
  EXPECT_EQ(dm.GetCountPlanningItems(), 2);
  // Three more requests: profiles, types and the failing positions. The operations request was not
  // sent.
  EXPECT_EQ(server.Requests().size(), iBefore + 3);

  // The same rule through SetDatePlanning: the fault reaches the caller, and the two operations
  // held before remain.
  server.Script("IZYLOperation", "GetOperationsWithCriteriaEx", ZylFaultReply("SOAP-ENV:Server", "busy"));
  EXPECT_ANY_THROW(dm.SetDatePlanning(EncodeDate(2026, 3, 11)));
  EXPECT_EQ(dm.GetCountPlanningItems(), 2);
  // The locks were released: the next refresh runs.
  ScriptOperations({1});
  dm.SetDatePlanning(EncodeDate(2026, 3, 11));
  EXPECT_EQ(dm.GetCountPlanningItems(), 1);
}

}  // namespace
}  // namespace tarnivo
