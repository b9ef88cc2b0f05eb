/*
 * Feeds hand-written SOAP answers to the ZYL proxies and checks the records, lists, status numbers
 * and exceptions that come out. The fixture tests first set the reply on the fake server, then
 * call one operation through a fresh proxy, because the call reads whatever reply stands there at
 * that moment. The answers vary where referenced values stand, before or after the response
 * element, how nil is written and which schema namespace is used. Other tests parse a response
 * without any server, or run their own server to check certificates and connection failures.
 */
#include <gtest/gtest.h>

#include "Commun/zyl_session.h"
#include "fakes/soap_replies.h"
#include "fakes/xml_tree.h"
#include "test_support.h"
#include "zyl_test_support.h"

using namespace tarnivo;
using namespace tarnivo::zyl;
using namespace tarnivo::test;

namespace {

const std::string kUserNs = "urn:ZYLUserIntf-IZYLUser";
const std::string kUnitNs = "urn:ZYLUNITIntf-IZYLUNIT";
const std::string kOperationNs = "urn:ZYLOPERATIONIntf-IZYLOPERATION";

// iValueId is the id that an item's href points to, while iId is the record's own number, and they
// differ on purpose. Fleet(30, 4, "Est") is what href='#4' finds, and it gives a record whose iID
// is 30. Mixing up the two would therefore show in the results.
std::string Fleet(int iId, int iValueId, const std::string& sName) {
  return ZValue("urn:u_zyl_fleet_unit", "TZYLFleetUnitData", iValueId,
                ZInt("iID", iId) + ZText("sName", sName) + ZInt("AccId", 1) + ZText("sComment", "not read"));
}

// Each accessor builds a new proxy aimed at the fixture's server, so no proxy state passes from
// one call to the next. Only the reply and the session are shared within a test.
struct ZYLAnswers : ZYLServerTest {
  std::shared_ptr<IZYLUser> User() { return GetIZYLUser(ZYLEndpoint(Base(), TZYLInterface::User)); }
  std::shared_ptr<IZYLUNIT> Unit() { return GetIZYLUNIT(ZYLEndpoint(Base(), TZYLInterface::Unit)); }
  std::shared_ptr<IZYLOPERATION> Operation() { return GetIZYLOPERATION(ZYLEndpoint(Base(), TZYLInterface::Operation)); }
};

}  // namespace

// The session is passed as the fourth argument of ZYLAnswer, which puts it ahead of the response,
// so href='#1' points backwards. References must therefore be resolved over the whole body and not
// just over what follows the response. ZSessionValue(1, 812, 33) has id 1, session 812 and user
// 33.
TEST_F(ZYLAnswers, LoginReadsTheSessionStandingBeforeTheResponse) {
  ReplyXml(ZYLAnswer("urn:ZYLConnectionIntf-IZYLConnection", "Login",
                     "<return xsi:type='xsd:int'>0</return><Session href='#1'/>", ZSessionValue(1, 812, 33)));
  std::unique_ptr<TZYLSession> out;
  EXPECT_EQ(GetIZYLConnection(ZYLEndpoint(Base(), TZYLInterface::Connection))->Login("u", "p", out), 0);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->SessionId, 812);
  EXPECT_EQ(out->UserId, 33);
}

TEST_F(ZYLAnswers, RefusedLoginGivesItsStatus) {
  ReplyXml(ZYLAnswer("urn:ZYLConnectionIntf-IZYLConnection", "Login",
                     "<return xsi:type='xsd:int'>4</return><Session xsi:nil='true'/>"));
  // The pointer starts out filled so that the last check means something: a nil Session must reset
  // it. Had it started null, a Login that left the parameter alone would pass as well.
  std::unique_ptr<TZYLSession> out = std::make_unique<TZYLSession>();
  EXPECT_EQ(GetIZYLConnection(ZYLEndpoint(Base(), TZYLInterface::Connection))->Login("u", "bad", out), 4);
  EXPECT_FALSE(out);
}

// The out-parameter comes before the return element here, so parameters have to be found by name
// and not by position. sLogin stands between iID and sName, and the Address reference leads to a
// further value, yet neither may disturb the members that are checked.
TEST_F(ZYLAnswers, OutParameterAfterTheResponseWithUnknownMembersSkipped) {
  ReplyXml(ZYLAnswer(
      kUserNs, "GetUser", "<value href='#7'/><return xsi:type='xsd:int'>0</return>", "",
      ZValue("urn:u_zyl_user", "TZYLUserData", 7,
             ZInt("iID", 33) + ZText("sLogin", "dupont") + ZText("sName", "Jean Dupont") + ZRef("Address", 8)) +
          ZValue("urn:u_zyl_address", "TZYLAddressData", 8, ZText("sLocality", "Lyon"))));
  std::unique_ptr<TZYLUserData> user;
  EXPECT_EQ(User()->GetUser(&session, 33, user), 0);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->iID, 33);
  EXPECT_EQ(user->sName, "Jean Dupont");
}

// Here the return element itself is the reference and carries no status number, unlike GetUser,
// where return holds the status and the record comes in a separate parameter.
TEST_F(ZYLAnswers, AccountAsReferencedResult) {
  ReplyXml(ZYLAnswer(kUserNs, "GetCurrentAccount", "<return href='#2'/>", "",
                     ZValue("urn:u_zyl_account", "TZYLAccountData", 2,
                            ZInt("iID", 14) + ZText("sName", "ACME") + ZInt("iGroupId", 6))));
  auto account = User()->GetCurrentAccount(&session);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->iID, 14);
  EXPECT_EQ(account->iGroupId, 6);
}

// The list must follow the order of the items, not that of the ids or of the values in the body.
// The items point to 4, 2, 3, while the values stand in the order 3, 4, 2, with number 3 before
// the response. The result is thus Est (iID 30), Sud, Nord.
TEST_F(ZYLAnswers, EncodedArrayOfRecordsWithItemsOutOfOrder) {
  const std::string array =
      "<v:TZYLArrayOfFleetUnit xmlns:v='urn:u_zyl_fleet_unit' id='1' xsi:type='v:TZYLArrayOfFleetUnit' "
      "SOAP-ENC:arrayType='v:TZYLFleetUnitData[3]'><item href='#4'/><item href='#2'/><item href='#3'/>"
      "</v:TZYLArrayOfFleetUnit>";
  ReplyXml(ZYLAnswer(kUnitNs, "GetFleetUnitsFromAccount", "<return href='#1'/>", Fleet(20, 3, "Nord"),
                     array + Fleet(30, 4, "Est") + Fleet(10, 2, "Sud")));
  TZYLArrayOfFleetUnit fleets = Unit()->GetFleetUnitsFromAccount(&session);
  ASSERT_EQ(fleets.size(), 3u);
  EXPECT_EQ(fleets[0]->iID, 30);
  EXPECT_EQ(fleets[1]->sName, "Sud");
  EXPECT_EQ(fleets[2]->sName, "Nord");
}

// An array of size zero, a nil result and a referenced empty array must all give an empty list and
// no error. The last one declares xsd:anyType as its item type, so an empty list may not depend on
// the declared type matching the record.
TEST_F(ZYLAnswers, EmptyAndNilArrays) {
  for (const std::string result : {"<return xsi:type='SOAP-ENC:Array' SOAP-ENC:arrayType='v:TZYLFleetUnitData[0]' "
                                   "xmlns:v='urn:u_zyl_fleet_unit'/>",
                                   "<return xsi:nil='true'/>"}) {
    ReplyXml(ZYLAnswer(kUnitNs, "GetFleetUnitsFromAccount", result));
    EXPECT_TRUE(Unit()->GetFleetUnitsFromAccount(&session).empty()) << result;
  }
  ReplyXml(ZYLAnswer(kUnitNs, "GetUnits", "<return xsi:type='xsd:int'>0</return><units href='#1'/>", "",
                     "<a id='1' xsi:type='SOAP-ENC:Array' SOAP-ENC:arrayType='xsd:anyType[0]'/>"));
  TZYLArrayOfUnit units;
  // One record is put in beforehand to prove that the out-parameter is replaced. If the answer's
  // items were merely appended, the list would still hold this record after the call.
  units.push_back(std::make_unique<TZYLUnitData>());
  EXPECT_EQ(Unit()->GetUnits(&session, units), 0);
  EXPECT_TRUE(units.empty());
}

// A nil item of a list stands for no record: the lists handed to the program hold none.
TEST_F(ZYLAnswers, NilItemsOfArraysOfRecordsAreLeftOut) {
  const std::string array =
      "<v:TZYLArrayOfFleetUnit xmlns:v='urn:u_zyl_fleet_unit' id='1' xsi:type='v:TZYLArrayOfFleetUnit' "
      "SOAP-ENC:arrayType='v:TZYLFleetUnitData[4]'><item xsi:nil='true'/><item href='#2'/><item href='#9'/>"
      "<item href='#3'/></v:TZYLArrayOfFleetUnit><n id='9' xsi:nil='true'/>";
  ReplyXml(ZYLAnswer(kUnitNs, "GetFleetUnitsFromAccount", "<return href='#1'/>", "",
                     array + Fleet(30, 2, "Est") + Fleet(10, 3, "Sud")));
  TZYLArrayOfFleetUnit fleets = Unit()->GetFleetUnitsFromAccount(&session);
  ASSERT_EQ(fleets.size(), 2u);
  // Checked before the names are read, since a null entry in the list would be dereferenced by the
  // lines below.
  ASSERT_TRUE(fleets[0] && fleets[1]);
  EXPECT_EQ(fleets[0]->sName, "Est");
  EXPECT_EQ(fleets[1]->sName, "Sud");
}

// The last two arguments switch the answer to the 1999 schema namespaces, where nil is written
// null='1' instead of nil='true'. The null item must vanish and not turn into a 0 among the ids.
// The array declares three items but holds four elements, and the three real ids 5, -2 and 9 must
// all come through.
TEST_F(ZYLAnswers, IdsIn1999SchemaNamespace) {
  ReplyXml(ZYLAnswer(kUnitNs, "GetUnitsIdFromFleetUnit",
                     "<return xsi:type='SOAP-ENC:Array' SOAP-ENC:arrayType='xsd:int[3]'><item xsi:type='xsd:int'>5"
                     "</item><item xsi:null='1'/><item xsi:type='xsd:int'>-2</item><item xsi:type='xsd:int'>9</item>"
                     "</return>",
                     "", "", "http://www.w3.org/1999/XMLSchema-instance", "http://www.w3.org/1999/XMLSchema"));
  EXPECT_EQ(Unit()->GetUnitsIdFromFleetUnit(&session, 1), (TZYLArrayOfId{5, -2, 9}));
}

// References are followed at two levels: the array item leads to unit 2, whose Address member
// leads to value 3. The arrays here have no arrayType attribute, so the items must be readable
// without a declared size or type.
TEST_F(ZYLAnswers, UnitsWithTheirAddressesAndLastLocations) {
  ReplyXml(ZYLAnswer(kUnitNs, "GetUnits", "<return xsi:type='xsd:int'>0</return><units href='#1'/>", "",
                     "<a id='1' xsi:type='SOAP-ENC:Array'><item href='#2'/></a>" +
                         ZValue("urn:u_zyl_unit", "TZYLUnitData", 2,
                                ZInt("iID", 77) + ZText("sCode", "V77") + ZDouble("dCapacity", "12.5") +
                                    ZInt("iDayBegin", 480) + ZInt("iDayEnd", 1080) + ZRef("Address", 3)) +
                         ZValue("urn:u_zyl_address", "TZYLAddressData", 3,
                                ZText("sAddress1", "1 rue Neuve") + ZDouble("dLati", "45.5"))));
  TZYLArrayOfUnit units;
  Unit()->GetUnits(&session, units);
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0]->sCode, "V77");
  EXPECT_EQ(units[0]->dCapacity, 12.5);
  EXPECT_EQ(units[0]->iDayEnd, 1080);
  ASSERT_TRUE(units[0]->Address);
  EXPECT_EQ(units[0]->Address->sAddress1, "1 rue Neuve");
  EXPECT_EQ(units[0]->Address->dLati, 45.5);

  ReplyXml(ZYLAnswer("urn:ZYLTRACKINGIntf-IZYLTRACKING", "GetUnitsAndLastLocations",
                     "<return xsi:type='SOAP-ENC:Array'><item href='#5'/></return>", "",
                     ZValue("urn:u_zyl_unit", "TZYLUnitLocationData", 5,
                            ZInt("iUnitID", 77) + ZDouble("dt", "46006.5") + ZDouble("dLongi", "4.85") +
                                ZInt("iSpeed", 50) + ZText("sLocality", "Lyon"))));
  auto locations = GetIZYLTRACKING(ZYLEndpoint(Base(), TZYLInterface::Tracking))->GetUnitsAndLastLocations(&session);
  ASSERT_EQ(locations.size(), 1u);
  EXPECT_EQ(locations[0]->iUnitID, 77);
  EXPECT_EQ(locations[0]->dt, 46006.5);
  // The comparison is exact, although 4.85 has no exact binary form. It holds because the text in
  // the answer and the literal here must round to the same double, so reading the number through a
  // narrower type would fail.
  EXPECT_EQ(locations[0]->dLongi, 4.85);
  EXPECT_EQ(locations[0]->sLocality, "Lyon");
}

// The version text has two dots and must arrive whole as a string. The other two operations return
// their lists directly as the result, once through a reference and once inline, with no status
// number to check.
TEST_F(ZYLAnswers, ConfigValueAndTypesAndProfiles) {
  ReplyXml(ZYLAnswer("urn:GeneralServicesIntf-IZYLGeneralServices", "GetConfigValue",
                     "<return xsi:type='xsd:string'>2.4.1</return>"));
  EXPECT_EQ(GetIZYLGeneralServices(ZYLEndpoint(Base(), TZYLInterface::GeneralServices))->GetConfigValue("k"), "2.4.1");

  ReplyXml(ZYLAnswer(kOperationNs, "GetOperationTypesEx", "<return href='#1'/>", "",
                     "<a id='1' xsi:type='SOAP-ENC:Array'><item href='#2'/></a>" +
                         ZValue("urn:u_zyl_operation_type", "TZYLOperationTypeData", 2,
                                ZInt("iID", 8) + ZText("sCode", "LIV") + ZInt("iColor4", 255))));
  auto types = Operation()->GetOperationTypesEx(&session);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0]->iID, 8);
  EXPECT_EQ(types[0]->iColor4, 255);

  ReplyXml(ZYLAnswer(kOperationNs, "GetProfilesSendingMission",
                     "<return xsi:type='SOAP-ENC:Array'><item href='#2'/></return>", "",
                     ZValue("urn:u_zyl_profilesendingmission", "TZYLProfileSendingMissionData", 2,
                            ZInt("iID", 2) + ZText("sName", "Matin") + ZInt("iMinuteExec", 420))));
  auto profiles = Operation()->GetProfilesSendingMission(&session);
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0]->sName, "Matin");
  EXPECT_EQ(profiles[0]->iMinuteExec, 420);
}

// The response is built by hand and given straight to TRpcAnswer, so only the name lookup is
// tested. With the name map, asking for "index_" finds the element "index" and gives 1234. Without
// it the same body has no "index_", and the lookup throws instead of returning 0.
TEST(ZYLIndex, AddingOperationReadsItsIdFromIndex) {
  RegisterZYLServices();
  HttpResponse r;
  r.iStatus = 200;
  r.sBody = ZYLAnswer("urn:ZYLTRACKINGIntf-IZYLTRACKING", "AddUnit",
                      "<return xsi:type='xsd:int'>0</return><index xsi:type='xsd:int'>1234</index>");
  const TSoapOperationInfo& op = ZYLInterfaceInfo(TZYLInterface::Tracking).Operation("AddUnit");
  TRpcAnswer a(r, op, ZYLNameMap(TZYLInterface::Tracking, "AddUnit"));
  EXPECT_EQ(a.Integer("index_"), 1234);
  TRpcAnswer plain(r, op);
  EXPECT_THROW(plain.Integer("index_"), ESOAPParseError);
}

TEST_F(ZYLAnswers, FailuresRaise) {
  // The predicate receives the exception by its base class and tests it with a pointer
  // dynamic_cast, which gives null for a wrong type. A wrong exception thus fails the case with
  // its own message instead of ending the loop.
  struct Case {
    const char* sWhat;
    CannedReply reply;
    std::function<bool(const std::exception&)> expected;
  };
  auto fault = [](const std::exception& e) {
    auto* f = dynamic_cast<const ESOAPFault*>(&e);
    return f && f->sFaultCode == "SOAP-ENV:Server" && f->sFaultReason == "Session expirée";
  };
  // The inner lambda captures s by value because it is called long after status() has returned; a
  // reference would dangle.
  auto status = [](long s) {
    return [s](const std::exception& e) {
      auto* h = dynamic_cast<const ESOAPHttpError*>(&e);
      return h && h->Status() == s;
    };
  };
  auto parse = [](const std::exception& e) { return dynamic_cast<const ESOAPParseError*>(&e) != nullptr; };
  // A fault in the body takes precedence over the HTTP status, so the 500 case still gives
  // ESOAPFault. Without readable XML the status decides: 502 raises ESOAPHttpError, while 200
  // leaves only a parse error. A document type is refused even though the XML is well formed.
  const Case cases[] = {
      {"fault", CannedReply::Body(Soap11Fault("SOAP-ENV:Server", "Session expirée")), fault},
      {"HTTP 500 with a fault", CannedReply::Body(Soap11Fault("SOAP-ENV:Server", "Session expirée"), 500), fault},
      {"non-XML body", CannedReply::Body("<html><body>Bad gateway", 200, "text/html"), parse},
      {"non-XML body with 502", CannedReply::Body("Bad gateway", 502, "text/plain"), status(502)},
      {"document type", CannedReply::Body("<?xml version='1.0'?><!DOCTYPE x [<!ENTITY a 'b'>]><x>&a;</x>"), parse},
      {"empty body", CannedReply::Body(Soap11Envelope("")), parse},
      {"reference to nothing", CannedReply::Body(ZYLAnswer(kUserNs, "GetCurrentAccount", "<return href='#9'/>")),
       parse},
  };
  for (const Case& c : cases) {
    Reply(c.reply);
    try {
      User()->GetCurrentAccount(&session);
      ADD_FAILURE() << c.sWhat << ": no error";
    } catch (const std::exception& e) {
      EXPECT_TRUE(c.expected(e)) << c.sWhat << ": " << e.what();
    }
  }
}

// Both proxies use the same server and route and differ only in sCaFile. The first call shows that
// the server answers properly, so the failure of the second can only come from the certificate.
// Passing {} as the address keeps the URL that the proxy already has.
TEST(ZYLTransport, HttpsBaseWorksWithAVerifiedCertificateOnly) {
  TempDir dir;
  TestCertificate cert(dir.path());
  FakeHttpServer server(cert);
  server.Route("/soap/IZYLGeneralServices",
               CannedReply::Body(ZYLAnswer("urn:GeneralServicesIntf-IZYLGeneralServices", "GetConfigValue",
                                           "<return xsi:type='xsd:string'>ok</return>")));
  auto proxy = NewZYLProxy(TZYLInterface::GeneralServices, server.Url("/soap/"));
  proxy->HttpOptions().sCaFile = cert.CaFile();
  EXPECT_EQ(GetIZYLGeneralServices({}, proxy)->GetConfigValue("KML_DEPOT_IMG"), "ok");

  auto untrusted = NewZYLProxy(TZYLInterface::GeneralServices, server.Url("/soap/"));
  EXPECT_THROW(GetIZYLGeneralServices({}, untrusted)->GetConfigValue("KML_DEPOT_IMG"), ESOAPTransportError);
}

// Nobody listens on the port, so there is no HTTP status to report, and the error must be the
// transport one, not ESOAPHttpError. The default session is enough because no answer depends on
// it.
TEST(ZYLTransport, UnreachableServerRaisesATransportError) {
  auto proxy =
      NewZYLProxy(TZYLInterface::User, "http://127.0.0.1:" + std::to_string(FakeHttpServer::ClosedPort()) + "/soap/");
  TZYLSession session;
  EXPECT_THROW(GetIZYLUser({}, proxy)->GetCurrentAccount(&session), ESOAPTransportError);
}
