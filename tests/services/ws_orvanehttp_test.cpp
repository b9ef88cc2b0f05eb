/*
 * Runs the HTTP relay's SOAP 1.2 client against a local server that returns canned envelopes and
 * records what it was sent. The fixture hands the test certificate to the proxy as its CA file,
 * then builds the service object on that proxy, so calls go over TLS. Tests set a route first,
 * make the call, and then check the returned text or the recorded request. A last test looks at
 * the proxy settings the factory leaves behind and at its refusal of an unencrypted address.
 */
#include <gtest/gtest.h>

#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "fakes/xml_tree.h"
#include "platform/soap/errors.h"
#include "services/WS_OrvaneHttp.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using namespace tarnivo::test;

const char* kPath = "/WS_OrvaneHttp.asmx";

struct Relay : ::testing::Test {
  // The members are built in declaration order: the directory before the certificate stored in it,
  // the certificate before the server. The proxy needs the CA file before the first call.
  Relay() : cert(dir.path()), server(cert) {
    rio->HttpOptions().sCaFile = cert.CaFile();
    ws = GetWS_OrvaneHttpSoap(false, server.Url(kPath), rio);
  }

  TempDir dir;
  TestCertificate cert;
  FakeHttpServer server;
  std::shared_ptr<TSoapProxy> rio = std::make_shared<TSoapProxy>();
  std::shared_ptr<WS_OrvaneHttpSoap> ws;
};

TEST_F(Relay, PostsUriAndParametersAndReadsTheResult) {
  server.Route(kPath, CannedReply::Body(Soap12Envelope("<HttpPostResponse xmlns='http://tempuri.org/'>"
                                                       "<HttpPostResult>2515,exists &amp; more</HttpPostResult>"
                                                       "</HttpPostResponse>"),
                                        200, "application/soap+xml; charset=utf-8"));
  EXPECT_EQ(ws->HttpPost("https://peer.test/extern", "a=1&b=%C3%A9"), "2515,exists & more");
  const RecordedRequest sent = server.LastRequest();
  // The ampersand in the parameters is escaped for XML only; the percent sequences pass through
  // untouched.
  EXPECT_TRUE(
      SameXmlTree("<s:Envelope xmlns:s='http://www.w3.org/2003/05/soap-envelope'><s:Body>"
                  "<HttpPost xmlns='http://tempuri.org/'><uri>https://peer.test/extern</uri>"
                  "<parameters>a=1&amp;b=%C3%A9</parameters></HttpPost></s:Body></s:Envelope>",
                  sent.sBody));
  EXPECT_EQ(sent.Header("Content-Type"), "application/soap+xml; charset=utf-8; action=\"http://tempuri.org/HttpPost\"");
}

TEST_F(Relay, AbsentResultIsEmptyAndFaultsRaise) {
  // A response element without its result child is a valid answer and raises nothing.
  server.Route(kPath, CannedReply::Body(Soap12Envelope("<HttpPostResponse xmlns='http://tempuri.org/'/>"), 200,
                                        "application/soap+xml; charset=utf-8"));
  EXPECT_EQ(ws->HttpPost("https://peer.test/extern", ""), "");
  server.Route(kPath, CannedReply::Body(Soap12Fault("soap:Receiver", "peer unreachable"), 500,
                                        "application/soap+xml; charset=utf-8"));
  try {
    ws->HttpPost("https://peer.test/extern", "");
    // Reached only when the call did not throw; FAIL returns from the test.
    FAIL();
  } catch (const ESOAPFault& e) {
    EXPECT_STREQ(e.what(), "peer unreachable");
  }
}

TEST(RelayFactory, SetsUpTheProxyAndRefusesPlainHttp) {
  auto rio = std::make_shared<TSoapProxy>();
  GetWS_OrvaneHttpSoap(true, "", rio);
  EXPECT_EQ(rio->WSDLLocation(), kWS_OrvaneHttpDefaultAddress + "?WSDL");
  EXPECT_EQ(rio->Service(), "WS_OrvaneHttp");
  EXPECT_EQ(rio->Port(), "WS_OrvaneHttpSoap12");
  GetWS_OrvaneHttpSoap(false, "", rio);
  EXPECT_EQ(rio->URL(), kWS_OrvaneHttpDefaultAddress);
  EXPECT_TRUE(kWS_OrvaneHttpDefaultAddress.starts_with("https://"));

  FakeHttpServer plain;
  auto ws = GetWS_OrvaneHttpSoap(false, plain.Url(kPath));
  // The refusal must come before anything is sent, which the empty request list confirms.
  EXPECT_THROW(ws->HttpPost("https://peer.test/extern", "password=x"), ESOAPError);
  EXPECT_TRUE(plain.Requests().empty());
}

}  // namespace
}  // namespace tarnivo
