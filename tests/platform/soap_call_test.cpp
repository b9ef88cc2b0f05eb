/*
 * Runs whole SOAP calls through a proxy against a local HTTP server and checks both ends: the
 * request the server received and the record, value or exception the caller gets. A test first
 * sets the canned answer and then makes the call, since the server replies with whatever its route
 * holds at that moment. The failure tests keep apart a fault sent by the peer, a bad HTTP status,
 * an unreadable body and a broken transport, because callers catch these as separate exception
 * types.
 */
#include <gtest/gtest.h>

#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "fakes/xml_tree.h"
#include "platform/soap/soap.h"
#include "soap_test_records.h"
#include "test_support.h"

using namespace tarnivo;
using namespace tarnivo::test;

namespace {

struct SoapCall : ::testing::Test {
  // The proxy needs the server's address, so server has to stay declared before proxy in this
  // struct.
  SoapCall() : proxy(server.Url("/shapes.asmx")) {
    RegisterTestRecords(registry);
    // Bounds the wait for an answer, so that a call left hanging fails the test after two seconds
    // instead of blocking the run.
    proxy.HttpOptions().iReceiveTimeoutMs = 2000;
  }

  // Makes the standard call of these tests. The query is passed by pointer and lives until the
  // call has returned. The result is null when the answer holds no result element.
  std::unique_ptr<TShapeAnswer> GetShapes() {
    TShape query;
    query.iId = 1;
    auto r = DocLitCall(proxy, TestInterface(), "GetShapes", {RecordParam("query", &query)}, TShapeAnswer::TypeInfo(),
                        registry);
    // Moves ownership to the concrete type. The cast relies on the call having been given
    // TShapeAnswer's type, and a null result passes through unchanged.
    return std::unique_ptr<TShapeAnswer>(static_cast<TShapeAnswer*>(r.release()));
  }

  // Setting the route again replaces the earlier answer, which lets one test go through several
  // replies.
  void Answer(const std::string& body, int status = 200) {
    server.Route("/shapes.asmx", CannedReply::Body(body, status, "application/soap+xml; charset=utf-8"));
  }

  static std::string Result(const std::string& inner) {
    return Soap12Envelope("<GetShapesResponse xmlns='" + kTestNs + "'>" + inner + "</GetShapesResponse>");
  }

  FakeHttpServer server;
  TRemotableTypeRegistry registry;
  TSoapProxy proxy;
};

}  // namespace

TEST_F(SoapCall, PostsTheEnvelopeWithTheActionInTheContentType) {
  Answer(Result("<GetShapesResult><iErrorCode>0</iErrorCode></GetShapesResult>"));
  GetShapes();
  auto req = server.LastRequest();
  EXPECT_EQ(req.sMethod, "POST");
  EXPECT_EQ(req.sPath, "/shapes.asmx");
  // SOAP 1.2 has no separate SOAPAction header: the action is a parameter of the content type, and
  // the service needs it there.
  EXPECT_EQ(req.Header("Content-Type"), "application/soap+xml; charset=utf-8; action=\"" + kTestNs + "GetShapes\"");
  EXPECT_TRUE(SameXmlTree(
      "<s:Envelope xmlns:s='http://www.w3.org/2003/05/soap-envelope'><s:Body><GetShapes xmlns='" + kTestNs +
          "'><query><iId>1</iId><iBig>0</iBig><bClosed>false</bClosed><colour>Red</colour></query></GetShapes>"
          "</s:Body></s:Envelope>",
      req.sBody));
}

TEST_F(SoapCall, AnswersWithNoneOneOrManyResults) {
  // Separates an absent array from an empty one: without a shapes element it is unspecified, while
  // an empty shapes element is specified with a count of 0.
  struct Case {
    std::string sResult;
    bool bArraySpecified;
    std::vector<std::int32_t> ids;
  } cases[] = {
      {"<GetShapesResult><iErrorCode>3</iErrorCode><sError>none</sError></GetShapesResult>", false, {}},
      {"<GetShapesResult><shapes/></GetShapesResult>", true, {}},
      {"<GetShapesResult><shapes><TShape><iId>5</iId></TShape></shapes></GetShapesResult>", true, {5}},
      {"<GetShapesResult><shapes><TShape><iId>5</iId></TShape><TShape><iId>6</iId></TShape>"
       "<TShape><iId>7</iId></TShape></shapes></GetShapesResult>",
       true,
       {5, 6, 7}},
  };
  for (const auto& c : cases) {
    Answer(Result(c.sResult));
    auto answer = GetShapes();
    ASSERT_TRUE(answer) << c.sResult;
    EXPECT_EQ(answer->shapes.IsSpecified(), c.bArraySpecified);
    std::vector<std::int32_t> ids;
    // Count() is also called on the unspecified array, where it has to be 0 for the ids to come
    // out empty.
    for (std::size_t i = 0; i < answer->shapes.Count(); ++i) ids.push_back(answer->shapes[i]->iId);
    EXPECT_EQ(ids, c.ids);
  }
  Answer(Result("<GetShapesResult><iErrorCode>3</iErrorCode><sError>none</sError></GetShapesResult>"));
  auto failed = GetShapes();
  EXPECT_EQ(failed->iErrorCode, 3);
  EXPECT_EQ(failed->sError.Value(), "none");
}

// A missing result is not an error for this operation. Both a response element without a result
// and a body without a response give null, so callers must test the pointer before using it.
TEST_F(SoapCall, AbsentResultElementGivesNoResponse) {
  Answer(Result(""));
  EXPECT_EQ(GetShapes(), nullptr);
  Answer(Soap12Envelope(""));
  EXPECT_EQ(GetShapes(), nullptr);
}

// Whether a missing result is an error depends on the operation: IsAlive raises, whereas Ping
// gives nullopt for the same kind of empty response.
TEST_F(SoapCall, RequiredResultMustBeThere) {
  Answer(Soap12Envelope("<IsAliveResponse xmlns='" + kTestNs + "'/>"));
  EXPECT_THROW(DocLitCallValue(proxy, TestInterface(), "IsAlive", {}), ESOAPParseError);
  Answer(
      Soap12Envelope("<IsAliveResponse xmlns='" + kTestNs + "'><IsAliveResult>true</IsAliveResult></IsAliveResponse>"));
  EXPECT_EQ(DocLitCallValue(proxy, TestInterface(), "IsAlive", {}), "true");
  Answer(Soap12Envelope("<PingResponse xmlns='" + kTestNs + "'/>"));
  EXPECT_EQ(DocLitCallValue(proxy, TestInterface(), "Ping", {}), std::nullopt);
}

TEST_F(SoapCall, FaultsAreRaisedWithCodeAndReason) {
  // The status is 500, yet the body is a readable fault and has to win: the caller gets ESOAPFault
  // with the server's reason, not a bare HTTP error.
  Answer(Soap12Fault("soap:Receiver", "Server was unable to process request. ---> Index out of range", "q:Busy"), 500);
  try {
    GetShapes();
    FAIL() << "no fault raised";
  } catch (const ESOAPFault& f) {
    // A SOAP 1.2 fault can carry a subcode, which is joined to the code with a slash. The SOAP 1.1
    // fault further down has a single code and is kept as it is.
    EXPECT_EQ(f.sFaultCode, "soap:Receiver/q:Busy");
    EXPECT_EQ(f.sFaultReason, "Server was unable to process request. ---> Index out of range");
    EXPECT_STREQ(f.what(), "Server was unable to process request. ---> Index out of range");
  }
  Answer(Soap11Fault("SOAP-ENV:Server", "old peer"), 500);
  try {
    GetShapes();
    FAIL() << "no fault raised";
  } catch (const ESOAPFault& f) {
    EXPECT_EQ(f.sFaultCode, "SOAP-ENV:Server");
    EXPECT_EQ(f.sFaultReason, "old peer");
  }
}

TEST_F(SoapCall, UnusableAnswersRaiseTheirOwnErrors) {
  // This body is well-formed XML but no SOAP fault, so the status is what gets reported. The same
  // kind of useless body under status 200 is a parse error instead.
  Answer("<html><body>Internal error</body></html>", 500);
  try {
    GetShapes();
    FAIL();
  } catch (const ESOAPHttpError& e) {
    EXPECT_EQ(e.Status(), 500);
  }
  Answer("Service Unavailable", 503);
  EXPECT_THROW(GetShapes(), ESOAPHttpError);
  Answer("this is not XML", 200);
  EXPECT_THROW(GetShapes(), ESOAPParseError);
  Answer("<notAnEnvelope/>", 200);
  EXPECT_THROW(GetShapes(), ESOAPParseError);
  // An entity bomb is refused before anything is expanded.
  Answer("<?xml version='1.0'?><!DOCTYPE lolz [<!ENTITY lol 'lol'><!ENTITY lol2 '&lol;&lol;'>]>" +
         Result("<GetShapesResult><sError>&lol2;</sError></GetShapesResult>").substr(38));
  EXPECT_THROW(GetShapes(), ESOAPParseError);
  // The envelope is sound here, but "zero" is no integer: a bad value makes the whole call fail
  // rather than leave the member at its default.
  Answer(Result("<GetShapesResult><iErrorCode>zero</iErrorCode></GetShapesResult>"));
  EXPECT_THROW(GetShapes(), ESOAPParseError);
}

TEST_F(SoapCall, OversizedAnswerIsRefused) {
  // The answer carries 10000 characters of text, well over this limit of 4096 bytes. It is refused
  // as a transport error, so it does not reach the XML reader as a cut-off document.
  proxy.HttpOptions().iMaxResponseBytes = 4096;
  Answer(Result("<GetShapesResult><sError>" + std::string(10000, 'x') + "</sError></GetShapesResult>"));
  try {
    GetShapes();
    FAIL();
  } catch (const ESOAPTransportError& e) {
    EXPECT_EQ(e.Code(), ERROR_HTTP_INVALID_SERVER_RESPONSE);
  }
}

TEST_F(SoapCall, DeeplyNestedAnswerIsRefused) {
  std::string open, close;
  // Builds 500 levels of nesting from short tags. The answer stays small, so the size limit is not
  // what stops it; the depth has to be checked for itself.
  for (int i = 0; i < 500; ++i) {
    open += "<child>";
    close += "</child>";
  }
  Answer(Soap12Envelope("<NestResponse xmlns='" + kTestNs + "'><NestResult>" + open + close +
                        "</NestResult></NestResponse>"));
  EXPECT_THROW(DocLitCall(proxy, TestInterface(), "Nest", {}, TNode::TypeInfo(), registry), ESOAPParseError);
}

TEST_F(SoapCall, StalledPeerHitsTheReceiveTimeOutAndClosedPortCannotConnect) {
  server.Route("/shapes.asmx", CannedReply::Stall());
  // Replaces the two seconds from the fixture, so the stalled call ends after about 300 ms.
  proxy.SetReceiveTimeout(300);
  try {
    GetShapes();
    FAIL();
  } catch (const ESOAPTransportError& e) {
    EXPECT_EQ(e.Code(), ERROR_INTERNET_TIMEOUT);
    // What reaches the user's box: the program's sentence, the detail after it.
    EXPECT_EQ(std::string(e.what()), HttpErrorText(e.Error()));
    // A search that may match at position 0 alone is a prefix test: the sentence and the error
    // name are fixed, and any detail after them is free to vary.
    EXPECT_EQ(std::string(e.what()).rfind("Le serveur n'a pas répondu à temps. Détail : ERROR_INTERNET_TIMEOUT", 0),
              0u);
  }
  // Nothing listens on this port, so the connection itself fails, and the code must differ from
  // that of a peer which accepts and then stays silent.
  proxy.SetURL("http://127.0.0.1:" + std::to_string(FakeHttpServer::ClosedPort()) + "/shapes.asmx");
  try {
    GetShapes();
    FAIL();
  } catch (const ESOAPTransportError& e) {
    EXPECT_EQ(e.Code(), ERROR_INTERNET_CANNOT_CONNECT);
  }
}

TEST_F(SoapCall, ServiceDescriptionGivesTheEndpointOfItsPort) {
  const std::string wsdl =
      "<wsdl:definitions xmlns:wsdl='http://schemas.xmlsoap.org/wsdl/' "
      "xmlns:soap='http://schemas.xmlsoap.org/wsdl/soap/' xmlns:soap12='http://schemas.xmlsoap.org/wsdl/soap12/'>"
      "<wsdl:service name='Shapes'>"
      "<wsdl:port name='ShapesSoap'><soap:address location='" +
      server.Url("/soap11") +
      "'/></wsdl:port>"
      "<wsdl:port name='ShapesSoap12'><soap12:address location='" +
      server.Url("/soap12") +
      "'/></wsdl:port>"
      "</wsdl:service></wsdl:definitions>";
  server.Route("/shapes.asmx", CannedReply::Body(wsdl));
  server.Route("/soap12", CannedReply::Body(Result("<GetShapesResult><iErrorCode>9</iErrorCode></GetShapesResult>")));
  // The description lists two ports. Choosing ShapesSoap12 must lead to /soap12, and the answer
  // with error code 9 is served at that path, which proves the choice.
  proxy.SetServiceDescription(server.Url("/shapes.asmx?wsdl"), "Shapes", "ShapesSoap12");
  auto answer = GetShapes();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->iErrorCode, 9);
  // Once the endpoint is known, it replaces the address the proxy was built with.
  EXPECT_EQ(proxy.URL(), server.Url("/soap12"));
  auto requests = server.Requests();
  // One GET for the description and one request for the call: the description is not fetched again
  // once the endpoint has been resolved.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].sMethod, "GET");
  EXPECT_EQ(requests[0].sQuery, "wsdl");

  TSoapProxy other;
  other.SetServiceDescription(server.Url("/shapes.asmx?wsdl"), "Shapes", "NoSuchPort");
  // An unknown port name is reported when the endpoint is asked for, not when the description is
  // set.
  EXPECT_THROW(other.Endpoint(), ESOAPError);
}

// The same proxy is used twice, and the CA file is the one thing that changes between the calls.
// The first must fail with the authority's own error code, and the second shows that the option
// takes effect on an existing proxy.
TEST(SoapTls, HttpsEndpointIsTrustedOnlyThroughTheConfiguredAuthority) {
  TempDir dir;
  TestCertificate cert(dir.path());
  FakeHttpServer server(cert);
  server.Route("/s", CannedReply::Body(Soap12Envelope("<PingResponse xmlns='" + kTestNs + "'/>")));
  TSoapProxy proxy(server.Url("/s"));
  try {
    DocLitCallValue(proxy, TestInterface(), "Ping", {});
    FAIL() << "unknown authority accepted";
  } catch (const ESOAPTransportError& e) {
    EXPECT_EQ(e.Code(), ERROR_INTERNET_INVALID_CA);
  }
  proxy.HttpOptions().sCaFile = cert.CaFile();
  EXPECT_NO_THROW(DocLitCallValue(proxy, TestInterface(), "Ping", {}));
}

TEST_F(SoapCall, ArrayParametersAndArrayResultsUseTheirItemNames) {
  // The answer mixes two points, a nil item and a foreign element. The nil item keeps its position
  // as a null pointer, while "other" is skipped, so three items come back and the last point is at
  // index 2.
  Answer(Soap12Envelope(
      "<ListPointsResponse xmlns='" + kTestNs +
      "'><ListPointsResult>"
      "<XPoint><dX>1</dX></XPoint><XPoint xmlns:i='http://www.w3.org/2001/XMLSchema-instance' i:nil='true'/>"
      "<other/><XPoint><dX>3</dX></XPoint></ListPointsResult></ListPointsResponse>"));
  TPoint a, b;
  a.dX = 1;
  b.dY = 2;
  // The null among the parameters follows the same rule on the way out and is sent as a nil XPoint
  // between the two points.
  auto items = DocLitCallArray(proxy, TestInterface(), "ListPoints", {ArrayParam("steps", "XPoint", {&a, nullptr, &b})},
                               TPoint::TypeInfo(), "XPoint", registry);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(static_cast<TPoint*>(items[0].get())->dX, 1);
  EXPECT_EQ(items[1], nullptr);
  EXPECT_EQ(static_cast<TPoint*>(items[2].get())->dX, 3);
  EXPECT_TRUE(
      SameXmlTree("<s:Envelope xmlns:s='http://www.w3.org/2003/05/soap-envelope' "
                  "xmlns:i='http://www.w3.org/2001/XMLSchema-instance'>"
                  "<s:Body><ListPoints xmlns='" +
                      kTestNs +
                      "'><steps><XPoint><dX>1</dX><dY>0</dY></XPoint><XPoint i:nil='true'/>"
                      "<XPoint><dX>0</dX><dY>2</dY></XPoint></steps></ListPoints></s:Body></s:Envelope>",
                  server.LastRequest().sBody));
  Answer(Soap12Envelope("<ListPointsResponse xmlns='" + kTestNs + "'/>"));
  // An array call without a result element gives an empty list, so callers can loop over it
  // without a check.
  EXPECT_TRUE(
      DocLitCallArray(proxy, TestInterface(), "ListPoints", {}, TPoint::TypeInfo(), "XPoint", registry).empty());
}
