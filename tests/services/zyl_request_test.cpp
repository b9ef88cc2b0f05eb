/*
 * Checks the requests the service proxies put on the wire: path, SOAPAction, content type and
 * body. A test calls a proxy against the loopback server of the fixture, then takes the recorded
 * request from Sent() and compares its body, as an XML tree, with one put together by the Z text
 * helpers. Sent() gives the last request, so it has to be read before the next call. The answers
 * carry no useful data here, and what the calls return is not looked at.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fakes/xml_tree.h"
#include "zyl_test_support.h"

using namespace tarnivo;
using namespace tarnivo::zyl;
using namespace tarnivo::test;

namespace {

struct ZYLRequests : ZYLServerTest {
  // One reply serves all the calls below, whatever they ask for. Its element is AnyResponse in
  // urn:any, which matches none of the operations, so a proxy that threw on such an answer would
  // fail these tests.
  ZYLRequests() { ReplyXml(ZYLAnswer("urn:any", "Any", "<return xsi:type='xsd:int'>0</return>")); }
};

// One row pairs a call with the request it must produce. The strings describe the expected
// message, and the function makes the real call, so a new operation is covered by adding a row.
struct GoldenCase {
  // Last part of the path, put after "/soap/". It is kept apart from the namespace because the two
  // can differ in case: IZYLUnit in the path goes with IZYLUNIT in the namespace.
  const char* sPath;
  const char* sNamespace;
  const char* sOperation;
  // When true, the expected call starts with a reference to the session and the session record
  // follows the call. When false, the body holds the call element alone.
  bool bSession;
  std::string sParams;  // after the session
  // Receives the server's base URL and the fixture's session. The rows without a session ignore
  // the pointer.
  std::function<void(const std::string& sBase, const TZYLSession*)> call;
};

}  // namespace

// The table is walked with one server and one session. The operation name is added to most of the
// checks so that a failure tells which row it belongs to.
TEST_F(ZYLRequests, EachOperationPostsItsCallToItsEndpointWithItsAction) {
  const GoldenCase cases[] = {
      {"IZYLConnection", "urn:ZYLConnectionIntf-IZYLConnection", "Login", false,
       ZText("sUser", "dupont") + ZText("sPassword", "s3cret&amp;&lt;"),
       [](const std::string& b, const TZYLSession*) {
         std::unique_ptr<TZYLSession> out;
         // The call gets the plain password s3cret&< while the expected text holds
         // s3cret&amp;&lt;, because ZText inserts its value as it is. The row thus proves that the
         // proxy escapes markup characters.
         GetIZYLConnection(ZYLEndpoint(b, TZYLInterface::Connection))->Login("dupont", "s3cret&<", out);
       }},
      {"IZYLClient", "urn:ZYLClientIntf-IZYLClient", "LoginClient", false,
       ZText("sUser", "client") + ZText("sPassword", ""),
       [](const std::string& b, const TZYLSession*) {
         // An empty password is still expected as an sPassword element with no text, not as a
         // missing parameter.
         GetIZYLClient(ZYLEndpoint(b, TZYLInterface::Client))->LoginClient("client", "");
       }},
      {"IZYLGeneralServices", "urn:GeneralServicesIntf-IZYLGeneralServices", "GetConfigValue", false,
       ZText("sKey", "TARNITOURVersion"),
       [](const std::string& b, const TZYLSession*) {
         GetIZYLGeneralServices(ZYLEndpoint(b, TZYLInterface::GeneralServices))->GetConfigValue("TARNITOURVersion");
       }},
      {"IZYLUser", "urn:ZYLUserIntf-IZYLUser", "GetUser", true, ZInt("idToSearch", 5),
       [](const std::string& b, const TZYLSession* s) {
         // The record is needed just to make the call. The fixed reply holds an int and no user,
         // so its content is not checked.
         std::unique_ptr<TZYLUserData> out;
         GetIZYLUser(ZYLEndpoint(b, TZYLInterface::User))->GetUser(s, 5, out);
       }},
      {"IZYLUser", "urn:ZYLUserIntf-IZYLUser", "GetCurrentAccount", true, "",
       [](const std::string& b, const TZYLSession* s) {
         GetIZYLUser(ZYLEndpoint(b, TZYLInterface::User))->GetCurrentAccount(s);
       }},
      {"IZYLUnit", "urn:ZYLUNITIntf-IZYLUNIT", "GetFleetUnitsFromAccount", true, "",
       [](const std::string& b, const TZYLSession* s) {
         GetIZYLUNIT(ZYLEndpoint(b, TZYLInterface::Unit))->GetFleetUnitsFromAccount(s);
       }},
      {"IZYLUnit", "urn:ZYLUNITIntf-IZYLUNIT", "GetUnitsIdFromFleetUnit", true, ZInt("FleetId", 42),
       [](const std::string& b, const TZYLSession* s) {
         GetIZYLUNIT(ZYLEndpoint(b, TZYLInterface::Unit))->GetUnitsIdFromFleetUnit(s, 42);
       }},
      {"IZYLUnit", "urn:ZYLUNITIntf-IZYLUNIT", "GetUnits", true, "",
       [](const std::string& b, const TZYLSession* s) {
         TZYLArrayOfUnit units;
         GetIZYLUNIT(ZYLEndpoint(b, TZYLInterface::Unit))->GetUnits(s, units);
       }},
      {"IZYLOperation", "urn:ZYLOPERATIONIntf-IZYLOPERATION", "GetProfilesSendingMission", true, "",
       [](const std::string& b, const TZYLSession* s) {
         GetIZYLOPERATION(ZYLEndpoint(b, TZYLInterface::Operation))->GetProfilesSendingMission(s);
       }},
      {"IZYLOperation", "urn:ZYLOPERATIONIntf-IZYLOPERATION", "GetOperationTypesEx", true, "",
       [](const std::string& b, const TZYLSession* s) {
         GetIZYLOPERATION(ZYLEndpoint(b, TZYLInterface::Operation))->GetOperationTypesEx(s);
       }},
      {"IZYLOperation", "urn:ZYLOPERATIONIntf-IZYLOPERATION", "GetOperationsWithCriteriaEx", true,
       ZText("sCriteria", " (OPEUNITID IN (4,7)) AND (OPEBEGIN BETWEEN 46005 AND 46007) ORDER BY OPEBEGIN DESC"),
       [](const std::string& b, const TZYLSession* s) {
         // The criteria record is turned into a single sCriteria string. Units {4, 7} become "IN
         // (4,7)" with no space after the comma, the two bounds become "BETWEEN 46005 AND 46007",
         // and the text starts with a space and ends with the descending order.
         GetIZYLOPERATION(ZYLEndpoint(b, TZYLInterface::Operation))
             ->GetOperationsWithCriteriaEx(s, TZYLOperationsCriteria{{4, 7}, 46005, 46007});
       }},
      {"IZYLOperation", "urn:ZYLOPERATIONIntf-IZYLOPERATION", "GetOperationEx", true, ZInt("idToSearch", 9001),
       [](const std::string& b, const TZYLSession* s) {
         GetIZYLOPERATION(ZYLEndpoint(b, TZYLInterface::Operation))->GetOperationEx(s, 9001);
       }},
      {"IZYLTracking", "urn:ZYLTRACKINGIntf-IZYLTRACKING", "GetUnitsAndLastLocations", true, "",
       [](const std::string& b, const TZYLSession* s) {
         GetIZYLTRACKING(ZYLEndpoint(b, TZYLInterface::Tracking))->GetUnitsAndLastLocations(s);
       }},
      {"IZYLPlanning", "urn:ZYLPlanningIntf-IZYLPlanning", "XGetPlanningItemsNoDispatched", true, ZInt("iGroupId", 3),
       [](const std::string& b, const TZYLSession* s) {
         std::unique_ptr<TSOAPAttachment> items;
         // The attachment is a result, so it has no element in the expected request: the session
         // and iGroupId are all that is sent.
         GetIZYLPlanning(ZYLEndpoint(b, TZYLInterface::Planning))->XGetPlanningItemsNoDispatched(s, 3, items);
       }},
      {"IZYLCalling", "urn:ZYLCallingIntf-IZYLCalling", "RecalculateItinerary", true,
       ZInt("unitId", 77) + ZInt("iDate", 46006),
       [](const std::string& b, const TZYLSession* s) {
         // The day 46006 goes out as xsd:int here, unlike the dt members of an operation, which
         // are sent as xsd:double.
         GetIZYLCalling(ZYLEndpoint(b, TZYLInterface::Calling))->RecalculateItinerary(s, 77, 46006);
       }},
  };
  for (const GoldenCase& c : cases) {
    c.call(Base(), &session);
    // Taken right after the call, since the next row's call becomes the last request.
    const RecordedRequest r = Sent();
    EXPECT_EQ(r.sPath, std::string("/soap/") + c.sPath) << c.sOperation;
    // The double quotes are part of the header value: the GetUser row expects
    // "urn:ZYLUserIntf-IZYLUser#GetUser" with its quotes.
    EXPECT_EQ(r.Header("SOAPAction"), std::string("\"") + c.sNamespace + "#" + c.sOperation + "\"");
    EXPECT_EQ(r.Header("Content-Type"), "text/xml; charset=utf-8") << c.sOperation;
    // The session reference comes before the other parameters and points to id 1, which is the id
    // of the session record placed after the call. The numbers 11 and 5 are those the fixture's
    // constructor gives to the session.
    const std::string expected =
        c.bSession ? ZYLRequest(c.sNamespace, c.sOperation, ZRef("Session", 1) + c.sParams, ZSessionValue(1, 11, 5))
                   : ZYLRequest(c.sNamespace, c.sOperation, c.sParams);
    EXPECT_TRUE(SameXmlTree(expected, r.sBody)) << c.sOperation;
  }
}

// With a null session the parameter stays in the call, marked nil. It has no href, and no session
// record follows the call.
TEST_F(ZYLRequests, NoSessionTravelsAsNil) {
  GetIZYLUser(ZYLEndpoint(Base(), TZYLInterface::User))->GetCurrentAccount(nullptr);
  EXPECT_TRUE(SameXmlTree(ZYLRequest("urn:ZYLUserIntf-IZYLUser", "GetCurrentAccount", "<Session xsi:nil='true'/>"),
                          Sent().sBody));
}

// Fills some members and leaves the others alone, so the expected text also fixes what an
// untouched member looks like: 0 for numbers and an empty element for texts.
TEST_F(ZYLRequests, AnOperationIsSentWithEveryMemberAndItsNestedRecordsAsValues) {
  TZYLOperationData op;
  op.iID = 9001;
  op.sCode = "OP-1";
  op.sName = "Livraison";
  // The three values agree: 46006.5 - 46006.375 = 0.125. All are exact in binary, so their decimal
  // text is exact too.
  op.dtBegin = 46006.375;
  op.dtEnd = 46006.5;
  op.dtLength = 0.125;
  op.UnittId = 77;
  // Create() gives access to the nested record, and the next line reaches the same one through the
  // arrow. Both members therefore appear in the single address value below.
  op.Address.Create().sLocality = "Lyon";
  op.Address->dLati = 45.75;
  op.OperationStatus.Create().iID = 3;
  op.OperationType.Create().sCode = "LIV";
  op.iUrgency = 2;
  GetIZYLOPERATION(ZYLEndpoint(Base(), TZYLInterface::Operation))->SetOperationAndPlanningitem(&session, &op, "");

  // Ids are given in the order the values are first referred to: 1 session, 2 operation, 3
  // address, 4 status, 5 type. The operation's own dLati stays 0 although the address has 45.75,
  // since they are separate members.
  const std::string operation =
      ZInt("iID", 9001) + ZText("sCode", "OP-1") + ZText("sName", "Livraison") + ZInt("JobId", 0) + ZInt("GroupId", 0) +
      ZDouble("dtBegin", "46006.375") + ZDouble("dtEnd", "46006.5") + ZDouble("dtLength", "0.125") +
      ZDouble("dtBeginTh1", "0") + ZDouble("dtEndTh1", "0") + ZDouble("dtBeginTh2", "0") + ZDouble("dtEndTh2", "0") +
      ZDouble("dtRealBegin", "0") + ZDouble("dtRealEnd", "0") + ZInt("UnittId", 77) + ZText("sDescription", "") +
      ZRef("Address", 3) + ZDouble("dLati", "0") + ZDouble("dLongi", "0") + ZRef("OperationStatus", 4) +
      ZRef("OperationType", 5) + ZInt("FirstUserId", 0) + ZDouble("dtFirstChange", "0") + ZInt("LastUserId", 0) +
      ZDouble("dtLastChange", "0") + ZInt("Tag", 0) + ZInt("OperationIdRef", 0) + ZInt("OperationStepBefore", 0) +
      ZInt("OperationDirectLink", 0) + ZDouble("dQuantity", "0") + ZText("sColorCode", "") + ZInt("iFrozen", 0) +
      ZInt("iIsUnitFixed", 0) + ZInt("iOperationLength", 0) + ZInt("iOperationArea", 0) + ZInt("iOperationVolume", 0) +
      ZInt("iUrgency", 2);
  const std::string address = ZInt("iId", 0) + ZText("sAddress1", "") + ZText("sAddress2", "") +
                              ZText("sAddress3", "") + ZText("sZipCode", "") + ZText("sLocality", "Lyon") +
                              ZText("sCountry", "") + ZText("sStatus", "") + ZDouble("dLati", "45.75") +
                              ZDouble("dLongi", "0") + ZInt("iQualityGeo", 0) + ZInt("Tag", 0);
  const std::string status = ZInt("iID", 3) + ZText("sCode", "") + ZInt("iType", 0) + ZText("sName", "") +
                             ZDouble("dtBeginValidity", "0") + ZDouble("dtEndValidity", "0") + ZInt("LastUserId", 0) +
                             ZDouble("dtLastChange", "0") + ZInt("Tag", 0);
  const std::string type = ZInt("iID", 0) + ZInt("AccId", 0) + ZText("sCode", "LIV") + ZInt("iMinuteLength", 0) +
                           ZDouble("dCost", "0") + ZInt("iColor1", 0) + ZInt("iColor2", 0) + ZInt("iColor3", 0) +
                           ZInt("iColor4", 0) + ZText("sName", "") + ZInt("LastUserId", 0) +
                           ZDouble("dtLastChange", "0") + ZInt("Tag", 0);
  // The nested records are not written inside the operation. They follow the call at Body level,
  // after the session and the operation, and are tied to it by their ids.
  EXPECT_TRUE(SameXmlTree(
      ZYLRequest("urn:ZYLOPERATIONIntf-IZYLOPERATION", "SetOperationAndPlanningitem",
                 ZRef("Session", 1) + ZRef("value", 2) + ZText("sValue", ""),
                 ZSessionValue(1, 11, 5) + ZValue("urn:u_zyl_operation", "TZYLOperationData", 2, operation) +
                     ZValue("urn:u_zyl_address", "TZYLAddressData", 3, address) +
                     ZValue("urn:u_zyl_operation_status", "TZYLOperationStatusData", 4, status) +
                     ZValue("urn:u_zyl_operation_type", "TZYLOperationTypeData", 5, type)),
      Sent().sBody));
}
