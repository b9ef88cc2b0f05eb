/*
 * Tests the fake server itself and the SOAP layers that talk to it. Raw HTTP posts show which
 * requests the server accepts or refuses, and the multipart helpers are compared byte for byte.
 * RpcCall is then run with interface descriptions built by hand, followed by the service proxies
 * and a call over TLS. In the calls, a scripted reply is set first, the client runs, and
 * LastRequest shows what was sent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "Commun/zyl_session.h"
#include "fakes/xml_tree.h"
#include "fakes/zyl_server.h"
#include "platform/http.h"
#include "platform/soap/rpc_encoded.h"
#include "platform/soap/soap.h"
#include "services/zyl_services.h"
#include "test_support.h"

using namespace tarnivo;
using namespace tarnivo::test;

namespace {

const std::string kConnNs = "urn:ZYLConnectionIntf-IZYLConnection";
const std::string kPlanNs = "urn:ZYLPlanningIntf-IZYLPlanning";
// Namespace of the session type, used both to register the class and to name its multi-reference
// element.
const std::string kConstNs = "urn:u_zyl_const";

// Builds the small interface description RpcCall needs, without going through the service table,
// so these tests depend on nothing but the names given here.
TSoapInterfaceInfo RpcInterface(const std::string& sName, const std::string& sNs,
                                std::initializer_list<const char*> operations) {
  TSoapInterfaceInfo iface;
  iface.sName = sName;
  iface.sNamespace = sNs;
  iface.eVersion = TSoapVersion::sv11;
  iface.eStyle = TSoapStyle::ssRpcEncoded;
  // The action is the namespace, a # and the operation name: Login in kConnNs gives
  // urn:ZYLConnectionIntf-IZYLConnection#Login, the form the server checks for.
  for (const char* op : operations) iface.operations.push_back({op, sNs + "#" + op, "return", true});
  return iface;
}

// Holds a server with two services and a type registry of its own, which keeps the RPC tests apart
// from the application-wide registry.
struct ZylFake : ::testing::Test {
  ZylFake() {
    server.AddService("IZYLConnection", kConnNs);
    server.AddService("IZYLPlanning", kPlanNs);
    // A standing answer for Login. A test that needs another reply scripts the operation again,
    // and the later script is the one served.
    server.Script("IZYLConnection", "Login", ZylAnswer({ZylResponse(kConnNs, "Login", {{"return", ZylInt(0)}})}));
    // Binds the class to the namespace and name that the session elements carry in the scripted
    // answers and in the expected requests.
    registry.RegisterClass(TZYLSession::TypeInfo(), kConstNs);
  }

  // Posts directly through the HTTP client, since a SOAP proxy would not let a test send a
  // malformed body, a wrong action or a wrong content type.
  HttpResult Post(const std::string& sPath, const std::string& sAction, const std::string& sBody,
                  const std::string& sType = "text/xml; charset=utf-8") {
    HttpHeaders headers{{"Content-Type", sType}};
    // An empty action leaves the header out altogether, which is what the "no action" case relies
    // on.
    if (!sAction.empty()) headers.emplace_back("SOAPAction", sAction);
    return http.Post(server.Url(sPath), headers, sBody);
  }

  FakeZylServer server;
  THttpClient http;
  TRemotableTypeRegistry registry;
  TSoapInterfaceInfo connection = RpcInterface("IZYLConnection", kConnNs, {"Login"});
  TSoapInterfaceInfo planning = RpcInterface("IZYLPlanning", kPlanNs, {"XGetPlanningItemsNoDispatched"});
};

}  // namespace

TEST_F(ZylFake, RefusesRequestsThatBreakTheContractWithAClientFault) {
  // The valid request. A refused case departs from it in one of three things, its action, its body
  // or its content type, so a wrong verdict points to one rule.
  const std::string login = ZylEnvelope({ZylRequest(kConnNs, "Login", {{"sUser", ZylText("anna")}})});
  const std::string action = kConnNs + "#Login";
  // The accepted rows fix what the server must tolerate: an action with or without quotes, the
  // charset in either case, and a multi-reference value ahead of the request element. Among the
  // refused bodies, \v is a control character XML 1.0 does not allow, and the byte E9 opens a
  // three-byte UTF-8 sequence that the following end tag breaks off.
  struct Case {
    const char* sName;
    std::string sAction, sBody, sType;
    bool bAccepted;
  } cases[] = {
      {"quoted action", "\"" + action + "\"", login, "text/xml; charset=utf-8", true},
      {"bare action", action, login, "text/xml; charset=UTF-8", true},
      {"request after a multi-reference value", action,
       ZylEnvelope({ZylMultiRef("1", kConstNs, "TZYLSession", {{"SessionId", ZylInt(1)}}),
                    ZylRequest(kConnNs, "Login", {{"Session", ZylRef("1")}})}),
       "text/xml; charset=utf-8", true},
      {"action of another operation", kConnNs + "#LoginEx", login, "text/xml; charset=utf-8", false},
      {"action of another interface", kPlanNs + "#Login", login, "text/xml; charset=utf-8", false},
      {"action without its namespace", "Login", login, "text/xml; charset=utf-8", false},
      {"no action", "", login, "text/xml; charset=utf-8", false},
      {"request element in another namespace", action, ZylEnvelope({ZylRequest("urn:other", "Login", {})}),
       "text/xml; charset=utf-8", false},
      {"empty Body", action, ZylEnvelope({}), "text/xml; charset=utf-8", false},
      {"SOAP 1.2 envelope", action,
       "<e:Envelope xmlns:e='http://www.w3.org/2003/05/soap-envelope'><e:Body><n:Login xmlns:n='" + kConnNs +
           "'/></e:Body></e:Envelope>",
       "text/xml; charset=utf-8", false},
      {"SOAP 1.2 content type", action, login, "application/soap+xml; charset=utf-8", false},
      {"no charset", action, login, "text/xml", false},
      {"not XML", action, "Login please", "text/xml; charset=utf-8", false},
      // What standard servers refuse although pugixml reads it.
      {"character XML forbids", action, ZylEnvelope({ZylRequest(kConnNs, "Login", {{"sUser", ZylText("a\vb")}})}),
       "text/xml; charset=utf-8", false},
      {"not UTF-8", action, ZylEnvelope({ZylRequest(kConnNs, "Login", {{"sUser", ZylText("caf\xE9")}})}),
       "text/xml; charset=utf-8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    HttpResult r = Post("IZYLConnection", c.sAction, c.sBody, c.sType);
    // Ok says that an HTTP response came back, whatever its status; the refused cases pass this
    // line and then show 500.
    ASSERT_TRUE(r.Ok());
    const ZylRecordedRequest rec = server.LastRequest();
    EXPECT_EQ(rec.sPath, "/soap/IZYLConnection");
    // The action is recorded as sent, with its quotes if it had them and empty if the header was
    // missing. Recording takes place for refused requests too.
    EXPECT_EQ(rec.sAction, c.sAction);
    EXPECT_EQ(rec.sBody, c.sBody);
    if (c.bAccepted) {
      EXPECT_EQ(r.response.iStatus, 200);
      EXPECT_EQ(rec.sRejection, "");
      EXPECT_NE(r.response.sBody.find("LoginResponse"), std::string::npos);
    } else {
      // SOAP 1.1 sends faults with status 500, so the status alone does not say who is to blame;
      // the Client fault code and the recorded reason do.
      EXPECT_EQ(r.response.iStatus, 500);
      EXPECT_NE(rec.sRejection, "");
      EXPECT_NE(r.response.sBody.find("<faultcode>SOAP-ENV:Client</faultcode>"), std::string::npos);
    }
  }
}

// Hello keeps to the contract but has no script. The Server fault code and the empty rejection let
// a test author tell a forgotten script from a bad request.
TEST_F(ZylFake, AnOperationWithoutScriptAnswersAServerFault) {
  HttpResult r = Post("IZYLConnection", kConnNs + "#Hello", ZylEnvelope({ZylRequest(kConnNs, "Hello", {})}));
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.response.iStatus, 500);
  EXPECT_NE(r.response.sBody.find("<faultcode>SOAP-ENV:Server</faultcode>"), std::string::npos);
  EXPECT_EQ(server.LastRequest().sOperation, "Hello");
  EXPECT_EQ(server.LastRequest().sRejection, "");
}

TEST(ZylFakeMultipart, AttachmentBytesAreTrickyYetHoldNoDelimiter) {
  const std::string bytes = ZylAttachmentBytes(3);
  ASSERT_EQ(bytes.size(), 3 * kZylPlanningItemBytes);
  // The bytes cover all 256 values, so a text conversion on the way would change at least one of
  // them.
  EXPECT_EQ(std::set<char>(bytes.begin(), bytes.end()).size(), 256u);
  // The boundary occurs inside the data, but after an x instead of a line break, so it is no
  // delimiter. The next check has the opposite half: a line break and two dashes without the
  // boundary behind them.
  EXPECT_NE(bytes.find(std::string("x--") + kZylBoundary), std::string::npos);
  EXPECT_NE(bytes.find("\r\n--"), std::string::npos);
  EXPECT_EQ(bytes.find(std::string("\r\n--") + kZylBoundary), std::string::npos);
  // Ending in a line break catches a reader that strips more than the single CR LF belonging to
  // the closing delimiter.
  EXPECT_TRUE(bytes.ends_with("\r\n"));
  // The first two items differ, so repeated or swapped items would not pass for the right ones.
  EXPECT_NE(bytes.substr(0, kZylPlanningItemBytes), bytes.substr(kZylPlanningItemBytes, kZylPlanningItemBytes));
  EXPECT_EQ(ZylAttachmentBytes(0), "");
}

TEST(ZylFakeMultipart, FramesTheEnvelopeThenTheAttachmentByteForByte) {
  const std::string bytes = ZylAttachmentBytes(2);
  const std::string b = kZylBoundary;
  // The expected body is spelled out in full. A blank line ends the headers of a part, and the CR
  // LF before a later delimiter belongs to that delimiter and not to the content.
  EXPECT_EQ(ZylMultipartBody("<e/>", bytes),
            "--" + b +
                "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n"
                "Content-ID: <soap-root@zyl>\r\n\r\n<e/>\r\n--" +
                b +
                "\r\nContent-Type: application/binary\r\nContent-Transfer-Encoding: binary\r\n"
                "Content-ID: <planning-items@zyl>\r\n\r\n" +
                bytes + "\r\n--" + b + "--\r\n");
  // The start parameter must repeat the Content-ID of the envelope part, as that is how a reader
  // finds the root.
  EXPECT_EQ(ZylMultipartContentType(),
            "multipart/related; type=\"text/xml\"; start=\"<soap-root@zyl>\"; boundary=\"" + b + "\"");
  // An attachment holding the delimiter would be cut at that point, so framing it is refused.
  EXPECT_THROW(ZylMultipartBody("<e/>", "ab\r\n--" + b + "\r\ncd"), std::invalid_argument);
  // Also refused at the very beginning, because the blank line after the part headers supplies the
  // line break that makes it a delimiter.
  EXPECT_THROW(ZylMultipartBody("<e/>", "--" + b + "\r\n"), std::invalid_argument);
  // The same bytes are fine when the message uses another boundary.
  EXPECT_NO_THROW(ZylMultipartBody("<e/>", "--" + b + "\r\n", kZylAttachmentId, "other"));
}

TEST_F(ZylFake, RpcCallRoundTripsWithMultiReferenceValuesInAnyPlaceAndSchema) {
  for (ZylSchema schema : {ZylSchema::zs1999, ZylSchema::zs2000, ZylSchema::zs2001}) {
    SCOPED_TRACE(ZylXsiNamespace(schema));
    // The order is deliberately awkward: the session comes before the response, UserId before
    // SessionId, and the reference before the return value. Extra is not a member the test reads
    // back, and it must not disturb the two that are.
    server.Script("IZYLConnection", "Login",
                  ZylAnswer({ZylMultiRef("7", kConstNs, "TZYLSession",
                                         {{"UserId", ZylInt(42)}, {"Extra", ZylText("x")}, {"SessionId", ZylInt(5)}}),
                             ZylResponse(kConnNs, "Login", {{"Session", ZylRef("7")}, {"return", ZylInt(0)}})},
                            schema));
    TSoapProxy proxy(server.Url("IZYLConnection"));
    // The password holds characters that XML gives a meaning, so the comparison of the recorded
    // request below also covers their escaping.
    TRpcAnswer a =
        RpcCall(proxy, connection, "Login", {RpcValue("sUser", "anna"), RpcValue("sPassword", "p<&>\"")}, {}, registry);
    EXPECT_EQ(a.Integer("return"), 0);
    // The record is handed over as a unique_ptr, so it belongs to the test and not to the answer.
    std::unique_ptr<TZYLSession> session = a.Record<TZYLSession>("Session");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->SessionId, 5);
    EXPECT_EQ(session->UserId, 42);
    const ZylRecordedRequest rec = server.LastRequest();
    EXPECT_EQ(rec.sRejection, "");
    // Compared as trees, so the request need not match the expected envelope character by
    // character.
    EXPECT_TRUE(SameXmlTree(
        ZylEnvelope({ZylRequest(kConnNs, "Login", {{"sUser", ZylText("anna")}, {"sPassword", ZylText("p<&>\"")}})}),
        rec.sBody));
  }
}

TEST_F(ZylFake, SessionTravelsAsMultiReferenceValueAndAttachmentArrivesIntact) {
  // The attachment is named by its content id in the response and found in the second part of the
  // message.
  server.Script(
      "IZYLPlanning", "XGetPlanningItemsNoDispatched",
      ZylMultipartReply(ZylEnvelope({ZylResponse(kPlanNs, "XGetPlanningItemsNoDispatched",
                                                 {{"items", ZylCid(kZylAttachmentId)}, {"return", ZylInt(0)}})}),
                        ZylAttachmentBytes(4)));
  TZYLSession session;
  session.SessionId = 5;
  session.UserId = 42;
  TSoapProxy proxy(server.Url("IZYLPlanning"));
  // RpcRecord takes the address of the session, which must therefore live until the call has
  // returned.
  TRpcAnswer a = RpcCall(proxy, planning, "XGetPlanningItemsNoDispatched",
                         {RpcRecord("Session", &session), RpcValue("iGroupId", 12)}, {}, registry);
  std::unique_ptr<TSOAPAttachment> items = a.Attachment("items");
  ASSERT_TRUE(items);
  EXPECT_EQ(items->sData, ZylAttachmentBytes(4));
  // In the request the session parameter is a mere reference to id 1, and the record itself
  // follows the request element in the Body under that id.
  EXPECT_TRUE(SameXmlTree(
      ZylEnvelope(
          {ZylRequest(kPlanNs, "XGetPlanningItemsNoDispatched", {{"Session", ZylRef("1")}, {"iGroupId", ZylInt(12)}}),
           ZylMultiRef("1", kConstNs, "TZYLSession", {{"SessionId", ZylInt(5)}, {"UserId", ZylInt(42)}})}),
      server.LastRequest().sBody));
}

TEST_F(ZylFake, FaultsStatusesAndDelaysReachTheCaller) {
  TSoapProxy proxy(server.Url("IZYLConnection"));
  // Captures the proxy by reference, so the time-out set further down applies to the last call.
  auto call = [&] {
    RpcCall(proxy, connection, "Login", {RpcValue("sUser", "a"), RpcValue("sPassword", "b")}, {}, registry);
  };

  // The accented letter in the reason checks that fault texts come through undamaged as well.
  server.Script("IZYLConnection", "Login", ZylFaultReply("SOAP-ENV:Server", "Mot de passe refusé"));
  try {
    call();
    ADD_FAILURE() << "no fault";
  } catch (const ESOAPFault& e) {
    EXPECT_EQ(e.sFaultCode, "SOAP-ENV:Server");
    EXPECT_EQ(e.sFaultReason, "Mot de passe refusé");
  }

  // An HTML page is no SOAP fault, so the caller gets the HTTP error type instead of ESOAPFault.
  server.Script("IZYLConnection", "Login", CannedReply::Body("<html>busy</html>", 503, "text/html"));
  EXPECT_THROW(call(), ESOAPHttpError);

  // Set after the first two calls, which are not meant to run under so short a limit. The reply
  // scripted next is delayed by 5000, far past the 200 allowed.
  proxy.SetReceiveTimeout(200);
  server.Script("IZYLConnection", "Login", WithDelay(ZylAnswer({ZylResponse(kConnNs, "Login", {})}), 5000));
  try {
    call();
    ADD_FAILURE() << "no time-out";
  } catch (const ESOAPTransportError& e) {
    // The transport error keeps the WinINet code, which lets a caller tell a time-out from other
    // connection failures.
    EXPECT_EQ(e.Code(), ERROR_INTERNET_TIMEOUT);
  }
}

// Every operation in use, called through its interface, passes the server's checks of action,
// namespace and request element.
TEST(ZylFakeBinding, EveryOperationInUsePassesTheServersChecks) {
  FakeZylServer server;
  for (const zyl::TZYLInterfaceEntry& e : zyl::ZYLInterfaces) {
    if (e.sServicePath.empty()) continue;
    server.AddService(std::string(e.sServicePath), std::string(e.sNamespace));
    // Answers are scripted from the interface description, so an operation added there gets its
    // reply here without further work; it still needs a row of its own in the calls below.
    for (const TSoapOperationInfo& op : zyl::ZYLInterfaceInfo(e.eInterface).operations)
      server.Script(std::string(e.sServicePath), op.sName,
                    ZylAnswer({ZylResponse(std::string(e.sNamespace), op.sName, {{"return", ZylInt(0)}})}));
  }
  // Service names are appended directly, so the base URL has to end with a slash.
  const std::string base = server.BaseUrl();
  TZYLSession session;
  // These receive results through references captured by the lambdas, so they are declared before
  // the table and outlive the loop that runs it.
  std::unique_ptr<TZYLSession> login;
  std::unique_ptr<zyl::TZYLUserData> user;
  std::unique_ptr<TSOAPAttachment> items;
  zyl::TZYLArrayOfUnit units;
  zyl::TZYLOperationData operation;
  // Nothing is sent while the table is built. The service paths are written by hand and differ in
  // case from some getters: GetIZYLUNIT goes with the path IZYLUnit.
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"Login", [&] { zyl::GetIZYLConnection(base + "IZYLConnection")->Login("u", "p", login); }},
      {"GetUser", [&] { zyl::GetIZYLUser(base + "IZYLUser")->GetUser(&session, 1, user); }},
      {"GetCurrentAccount", [&] { zyl::GetIZYLUser(base + "IZYLUser")->GetCurrentAccount(&session); }},
      {"GetFleetUnitsFromAccount", [&] { zyl::GetIZYLUNIT(base + "IZYLUnit")->GetFleetUnitsFromAccount(&session); }},
      {"GetUnitsIdFromFleetUnit", [&] { zyl::GetIZYLUNIT(base + "IZYLUnit")->GetUnitsIdFromFleetUnit(&session, 3); }},
      {"GetUnits", [&] { zyl::GetIZYLUNIT(base + "IZYLUnit")->GetUnits(&session, units); }},
      {"GetProfilesSendingMission",
       [&] { zyl::GetIZYLOPERATION(base + "IZYLOperation")->GetProfilesSendingMission(&session); }},
      {"GetOperationTypesEx", [&] { zyl::GetIZYLOPERATION(base + "IZYLOperation")->GetOperationTypesEx(&session); }},
      {"GetOperationsWithCriteriaEx",
       [&] {
         // The braces build the criteria in place: the unit ids 1 and 2, then the values 3 and 4.
         zyl::GetIZYLOPERATION(base + "IZYLOperation")->GetOperationsWithCriteriaEx(&session, {{1, 2}, 3, 4});
       }},
      {"GetOperationEx", [&] { zyl::GetIZYLOPERATION(base + "IZYLOperation")->GetOperationEx(&session, 9); }},
      {"SetOperationAndPlanningitem",
       [&] { zyl::GetIZYLOPERATION(base + "IZYLOperation")->SetOperationAndPlanningitem(&session, &operation, ""); }},
      {"GetUnitsAndLastLocations",
       [&] { zyl::GetIZYLTRACKING(base + "IZYLTracking")->GetUnitsAndLastLocations(&session); }},
      {"GetConfigValue", [&] { zyl::GetIZYLGeneralServices(base + "IZYLGeneralServices")->GetConfigValue("k"); }},
      {"XGetPlanningItemsNoDispatched",
       [&] { zyl::GetIZYLPlanning(base + "IZYLPlanning")->XGetPlanningItemsNoDispatched(&session, 4, items); }},
      {"RecalculateItinerary",
       [&] { zyl::GetIZYLCalling(base + "IZYLCalling")->RecalculateItinerary(&session, 1, 2); }},
      {"LoginClient", [&] { zyl::GetIZYLClient(base + "IZYLClient")->LoginClient("u", "p"); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(call());
    const ZylRecordedRequest rec = server.LastRequest();
    // Compares by content, and also shows that this call reached the server, since the previous
    // row had another operation name.
    EXPECT_EQ(rec.sOperation, name);
    EXPECT_EQ(rec.sRejection, "");
  }
}

TEST(ZylFakeTls, ServesHttpsToAClientThatTrustsItsAuthority) {
  // Declared first, so the directory is destroyed last, after the server and the certificate that
  // uses it.
  TempDir dir;
  TestCertificate cert(dir.path());
  FakeZylServer server(cert);
  server.AddService("IZYLConnection", kConnNs);
  server.Script("IZYLConnection", "Login", ZylAnswer({ZylResponse(kConnNs, "Login", {{"return", ZylInt(0)}})}));
  EXPECT_TRUE(server.BaseUrl().starts_with("https://127.0.0.1:"));
  TSoapProxy proxy(server.Url("IZYLConnection"));
  // Trust is given to this one proxy, and it must be set before the call that opens the
  // connection.
  proxy.HttpOptions().sCaFile = cert.CaFile();
  // The registry can stay empty because the answer holds an integer and no record.
  TRemotableTypeRegistry registry;
  // The temporary interface description lives to the end of the full expression, so it is still
  // there when the return value is read.
  EXPECT_EQ(
      RpcCall(proxy, RpcInterface("IZYLConnection", kConnNs, {"Login"}), "Login", {}, {}, registry).Integer("return"),
      0);
}
