/*
 * Calls the typed service proxies against an in-process fake server and checks both ends of the
 * exchange. The fixture registers the services of the interface table, so a test scripts an
 * answer, calls through a proxy made for Endpoint, then looks at the returned values or at the
 * request the server recorded. The script has to be in place before the call, because the server
 * answers an unscripted operation with a fault.
 */
#include <gtest/gtest.h>

#include <functional>

#include <pugixml.hpp>

#include "Commun/zyl_session.h"
#include "fakes/zyl_server.h"
#include "services/zyl_services.h"

using namespace tarnivo;
using namespace tarnivo::zyl;
using namespace tarnivo::test;

namespace {

// GoogleTest builds a new fixture for each test, so scripts and recorded requests do not carry
// over from one test to the next.
struct ZYLAgainstFakeServer : ::testing::Test {
  ZYLAgainstFakeServer() {
    // Entries without a service path have no address to be served at and are skipped.
    for (const TZYLInterfaceEntry& e : ZYLInterfaces)
      if (!e.sServicePath.empty()) server.AddService(std::string(e.sServicePath), std::string(e.sNamespace));
    session.SessionId = 3;
    session.UserId = 4;
  }
  std::string Endpoint(TZYLInterface e) const { return ZYLEndpoint(server.BaseUrl(), e); }
  // A plain status answer to an operation.
  void ScriptStatus(TZYLInterface e, const std::string& sOperation, ZylMembers members = {{"return", ZylInt(0)}}) {
    // Path and namespace come from the same table the constructor registered from, so the script
    // lands on a registered service and the response element carries the namespace of that
    // interface.
    const TZYLInterfaceEntry& entry = ZYLInterfaceEntry(e);
    server.Script(std::string(entry.sServicePath), sOperation,
                  ZylAnswer({ZylResponse(std::string(entry.sNamespace), sOperation, std::move(members))}));
  }

  FakeZylServer server;
  TZYLSession session;
};

}  // namespace

// Each row names the interface and operation to script and the call that should produce exactly
// that request.
TEST_F(ZYLAgainstFakeServer, EveryOperationInUseIsAcceptedAtItsEndpoint) {
  struct Case {
    TZYLInterface e;
    const char* sOperation;
    // The lambdas capture nothing; the fixture comes in as the argument, which lets the table be
    // built apart from the running test object.
    std::function<void(ZYLAgainstFakeServer&)> call;
  } cases[] = {
      {TZYLInterface::Connection, "Login",
       [](auto& t) {
         std::unique_ptr<TZYLSession> s;
         GetIZYLConnection(t.Endpoint(TZYLInterface::Connection))->Login("u", "p", s);
       }},
      {TZYLInterface::Client, "LoginClient",
       [](auto& t) { GetIZYLClient(t.Endpoint(TZYLInterface::Client))->LoginClient("u", "p"); }},
      {TZYLInterface::GeneralServices, "GetConfigValue",
       [](auto& t) {
         GetIZYLGeneralServices(t.Endpoint(TZYLInterface::GeneralServices))->GetConfigValue("KML_DEPOT_IMG");
       }},
      {TZYLInterface::User, "GetUser",
       [](auto& t) {
         std::unique_ptr<TZYLUserData> u;
         GetIZYLUser(t.Endpoint(TZYLInterface::User))->GetUser(&t.session, 4, u);
       }},
      {TZYLInterface::User, "GetCurrentAccount",
       [](auto& t) { GetIZYLUser(t.Endpoint(TZYLInterface::User))->GetCurrentAccount(&t.session); }},
      {TZYLInterface::Unit, "GetFleetUnitsFromAccount",
       [](auto& t) { GetIZYLUNIT(t.Endpoint(TZYLInterface::Unit))->GetFleetUnitsFromAccount(&t.session); }},
      {TZYLInterface::Unit, "GetUnitsIdFromFleetUnit",
       [](auto& t) { GetIZYLUNIT(t.Endpoint(TZYLInterface::Unit))->GetUnitsIdFromFleetUnit(&t.session, 2); }},
      {TZYLInterface::Unit, "GetUnits",
       [](auto& t) {
         TZYLArrayOfUnit units;
         GetIZYLUNIT(t.Endpoint(TZYLInterface::Unit))->GetUnits(&t.session, units);
       }},
      {TZYLInterface::Operation, "GetProfilesSendingMission",
       [](auto& t) { GetIZYLOPERATION(t.Endpoint(TZYLInterface::Operation))->GetProfilesSendingMission(&t.session); }},
      {TZYLInterface::Operation, "GetOperationTypesEx",
       [](auto& t) { GetIZYLOPERATION(t.Endpoint(TZYLInterface::Operation))->GetOperationTypesEx(&t.session); }},
      {TZYLInterface::Operation, "GetOperationsWithCriteriaEx",
       [](auto& t) {
         GetIZYLOPERATION(t.Endpoint(TZYLInterface::Operation))
             ->GetOperationsWithCriteriaEx(&t.session, TZYLOperationsCriteria{{1}, 46005, 46007});
       }},
      {TZYLInterface::Operation, "GetOperationEx",
       [](auto& t) { GetIZYLOPERATION(t.Endpoint(TZYLInterface::Operation))->GetOperationEx(&t.session, 9); }},
      {TZYLInterface::Operation, "SetOperationAndPlanningitem",
       [](auto& t) {
         TZYLOperationData op;
         // Gives the operation a nested address, so the request is built from a record that holds
         // another record.
         op.Address.Create();
         GetIZYLOPERATION(t.Endpoint(TZYLInterface::Operation))->SetOperationAndPlanningitem(&t.session, &op, "");
       }},
      {TZYLInterface::Tracking, "GetUnitsAndLastLocations",
       [](auto& t) { GetIZYLTRACKING(t.Endpoint(TZYLInterface::Tracking))->GetUnitsAndLastLocations(&t.session); }},
      {TZYLInterface::Planning, "XGetPlanningItemsNoDispatched",
       [](auto& t) {
         std::unique_ptr<TSOAPAttachment> items;
         GetIZYLPlanning(t.Endpoint(TZYLInterface::Planning))->XGetPlanningItemsNoDispatched(&t.session, 1, items);
       }},
      {TZYLInterface::Calling, "RecalculateItinerary",
       [](auto& t) { GetIZYLCalling(t.Endpoint(TZYLInterface::Calling))->RecalculateItinerary(&t.session, 1, 46006); }},
  };
  for (const Case& c : cases) {
    // The default answer holds just a return of 0. Calls that also fill a session, a user, units
    // or an attachment have to accept its absence without throwing.
    ScriptStatus(c.e, c.sOperation);
    // The streamed text is evaluated after a failure, so LastRequest then describes this call and
    // shows why the server refused it.
    EXPECT_NO_THROW(c.call(*this)) << c.sOperation << ": " << server.LastRequest().sRejection;
    // Had the call not reached the server, LastRequest would still hold the previous row's
    // operation and this comparison would fail.
    EXPECT_EQ(server.LastRequest().sOperation, c.sOperation);
    EXPECT_EQ(server.LastRequest().sRejection, "") << c.sOperation;
  }
}

TEST_F(ZYLAgainstFakeServer, SessionAnswerInEverySchemaNamespace) {
  for (ZylSchema schema : {ZylSchema::zs1999, ZylSchema::zs2000, ZylSchema::zs2001}) {
    // The session stands beside the response as an element with id s1, and the response merely
    // points to it. The values 70 and 71 are therefore found only if the reference is resolved,
    // under whichever schema namespaces the envelope declares.
    server.Script("IZYLConnection", "Login",
                  ZylAnswer({ZylMultiRef("s1", "urn:u_zyl_const", "TZYLSession",
                                         {{"SessionId", ZylInt(70)}, {"UserId", ZylInt(71)}}),
                             ZylResponse("urn:ZYLConnectionIntf-IZYLConnection", "Login",
                                         {{"return", ZylInt(0)}, {"Session", ZylRef("s1")}})},
                            schema));
    // A fresh pointer per pass keeps a session from the previous schema from satisfying the check
    // below.
    std::unique_ptr<TZYLSession> out;
    EXPECT_EQ(GetIZYLConnection(Endpoint(TZYLInterface::Connection))->Login("u", "p", out), 0);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->SessionId, 70);
    EXPECT_EQ(out->UserId, 71);
  }
}

// As bytes, or base64 encoded as other servers send the attachment when asked to.
TEST_F(ZYLAgainstFakeServer, PlanningItemsOfTheFakeArriveIntact) {
  const std::string items = ZylAttachmentBytes(4);
  for (ZylTransfer eTransfer : {ZylTransfer::ztBinary, ZylTransfer::ztBase64}) {
    SCOPED_TRACE(static_cast<int>(eTransfer));
    // The items element refers to the attachment by content id, so the id in the envelope and the
    // id given to the multipart framing must be the same.
    server.Script(
        "IZYLPlanning", "XGetPlanningItemsNoDispatched",
        ZylMultipartReply(ZylEnvelope({ZylResponse("urn:ZYLPlanningIntf-IZYLPlanning", "XGetPlanningItemsNoDispatched",
                                                   {{"return", ZylInt(0)}, {"items", ZylCid(kZylAttachmentId)}})}),
                          items, kZylAttachmentId, kZylBoundary, eTransfer));
    std::unique_ptr<TSOAPAttachment> out;
    GetIZYLPlanning(Endpoint(TZYLInterface::Planning))->XGetPlanningItemsNoDispatched(&session, 6, out);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->sData.size(), 4 * kZylPlanningItemBytes);
    // Compared inside EXPECT_TRUE so that a mismatch does not print the binary content; the size
    // check before it already tells a truncated attachment from an altered one.
    EXPECT_TRUE(out->sData == items);
  }
}

TEST_F(ZYLAgainstFakeServer, ServerFaultReachesTheCaller) {
  server.Script("IZYLUser", "GetCurrentAccount", ZylFaultReply("SOAP-ENV:Server", "Session inconnue"));
  try {
    GetIZYLUser(Endpoint(TZYLInterface::User))->GetCurrentAccount(&session);
    // Reached when the call returns normally. An exception of another type passes the handler and
    // fails the test as well.
    FAIL();
  } catch (const ESOAPFault& f) {
    EXPECT_EQ(f.sFaultReason, "Session inconnue");
  }
}

// The server parses requests as standard parsers do: a forbidden character refuses the request, a
// raw CR reads as a line feed. A name pasted from a spreadsheet cell (a vertical tab) with a CR
// arrives with its CR, and a blank for the tab.
TEST_F(ZYLAgainstFakeServer, TextsArriveAsAStandardParserReadsThem) {
  ScriptStatus(TZYLInterface::Connection, "Login", {{"return", ZylInt(0)}, {"Session", ZylNil()}});
  std::unique_ptr<TZYLSession> s;
  // A parser turns a raw CR LF into a single LF, so both CRs of this name survive only when they
  // are sent as character references.
  EXPECT_EQ(GetIZYLConnection(Endpoint(TZYLInterface::Connection))->Login("Dupont\vJean\r\nNord\r", "secret", s), 0);
  const ZylRecordedRequest r = server.LastRequest();
  EXPECT_EQ(r.sRejection, "");
  // With its default options pugixml also normalizes raw line ends, so it reads the recorded body
  // as the server's parser would.
  pugi::xml_document doc;
  doc.load_buffer(r.sBody.data(), r.sBody.size());
  // Looks for an element named sUser without a prefix. If there is none, the text is empty and the
  // comparison fails.
  const std::string sUser =
      doc.find_node([](pugi::xml_node n) { return std::string_view(n.name()) == "sUser"; }).text().get();
  EXPECT_EQ(sUser, "Dupont Jean\r\nNord\r");
}
