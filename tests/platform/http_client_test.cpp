#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "fakes/http_server.h"
#include "platform/http.h"
#include "test_support.h"

using namespace tarnivo;
using tarnivo::test::CannedReply;
using tarnivo::test::FakeHttpServer;
using tarnivo::test::TestCertificate;

TEST(HttpClient, GetSendsPathQueryAndHeadersAndReadsTheAnswer) {
  FakeHttpServer server;
  CannedReply reply = CannedReply::Body("a;b\r\n", 200, "text/plain");
  reply.headers = {{"X-Answer", "42"}};
  server.Route("/csv", reply);
  THttpClient client;
  HttpResult r = client.Get(server.Url("/csv?lang=fr&action=showObjectReportExtern"), {{"X-Trace", "t1"}});
  ASSERT_TRUE(r.Ok()) << r.error->sMessage;
  EXPECT_EQ(r.response.iStatus, 200);
  EXPECT_EQ(r.response.sBody, "a;b\r\n");
  EXPECT_EQ(r.response.Header("x-answer"), "42");
  EXPECT_EQ(r.response.Header("content-type"), "text/plain");
  auto req = server.LastRequest();
  EXPECT_EQ(req.sMethod, "GET");
  EXPECT_EQ(req.sPath, "/csv");
  EXPECT_EQ(req.sQuery, "lang=fr&action=showObjectReportExtern");
  EXPECT_EQ(req.Header("X-Trace"), "t1");
}

TEST(HttpClient, PostSendsTheBodyAsGivenAndKeepsTheConnection) {
  FakeHttpServer server;
  server.Route("/echo", [](const tarnivo::test::RecordedRequest& r) { return CannedReply::Body(r.sBody); });
  THttpClient client;
  const std::string body = "<a>\xc3\xa9t\xc3\xa9</a>";
  HttpResult first = client.Post(server.Url("/echo"), {{"Content-Type", "text/xml"}}, body);
  HttpResult second = client.Post(server.Url("/echo"), {{"Content-Type", "text/xml"}}, "");
  ASSERT_TRUE(first.Ok() && second.Ok());
  EXPECT_EQ(first.response.sBody, body);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].sMethod, "POST");
  EXPECT_EQ(requests[0].Header("Content-Type"), "text/xml");
  EXPECT_EQ(requests[0].Header("Expect"), "");
  EXPECT_EQ(requests[1].sBody, "");
  EXPECT_EQ(requests[0].iRemotePort, requests[1].iRemotePort) << "the second call opened a new connection";
}

TEST(HttpClient, ServerErrorStatusIsAnAnswerNotATransportError) {
  FakeHttpServer server;
  server.Route("/fail", CannedReply::Body("boom", 500));
  THttpClient client;
  HttpResult r = client.Get(server.Url("/fail"));
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.response.iStatus, 500);
  EXPECT_EQ(r.response.sBody, "boom");
}

// Transport failures, each with the error number the callers test.
TEST(HttpClient, TransportFailuresCarryTheirWinInetNumber) {
  FakeHttpServer server;
  server.Route("/stall", CannedReply::Stall());
  server.Route("/big", CannedReply::Body(std::string(5000, 'x')));
  server.Route("/broken", CannedReply::Broken(std::string(1000, 'y')));
  struct Case {
    std::string sUrl;
    int iCode;
    std::string sName;
    std::string sSaid;  // what the user reads first
  } cases[] = {
      {server.Url("/stall"), ERROR_INTERNET_TIMEOUT, "ERROR_INTERNET_TIMEOUT", "Le serveur n'a pas répondu à temps."},
      {"http://127.0.0.1:" + std::to_string(FakeHttpServer::ClosedPort()) + "/", ERROR_INTERNET_CANNOT_CONNECT,
       "ERROR_INTERNET_CANNOT_CONNECT", "La connexion au serveur a échoué."},
      {server.Url("/big"), ERROR_HTTP_INVALID_SERVER_RESPONSE, "ERROR_HTTP_INVALID_SERVER_RESPONSE",
       "La réponse du serveur n'est pas valide."},
      {server.Url("/broken"), ERROR_INTERNET_CONNECTION_ABORTED, "ERROR_INTERNET_CONNECTION_ABORTED",
       "La connexion au serveur a été interrompue."},
      {"ftp://127.0.0.1/file", ERROR_INTERNET_UNRECOGNIZED_SCHEME, "ERROR_INTERNET_UNRECOGNIZED_SCHEME",
       "L'adresse du serveur n'est pas valide."},
      {"http://[::1", ERROR_INTERNET_INVALID_URL, "ERROR_INTERNET_INVALID_URL", "L'adresse du serveur n'est pas valide."},
  };
  for (const auto& c : cases) {
    HttpSettings settings;
    settings.iConnectTimeoutMs = 2000;
    settings.iReceiveTimeoutMs = 300;
    settings.iMaxResponseBytes = 1000;
    THttpClient client(settings);
    HttpResult r = client.Get(c.sUrl);
    ASSERT_FALSE(r.Ok()) << c.sUrl;
    EXPECT_EQ(r.error->iCode, c.iCode) << c.sUrl << ": " << r.error->sMessage;
    EXPECT_EQ(r.error->sName, c.sName);
    // The program's own sentence, then the technical detail.
    const std::string sText = HttpErrorText(*r.error);
    EXPECT_EQ(sText.rfind(c.sSaid + " Détail : " + c.sName, 0), 0u) << sText;
    EXPECT_TRUE(sText.ends_with(r.error->sMessage)) << sText;
  }
  // A name that does not resolve, as a relay's address may not.
  const HttpError unresolved{ERROR_INTERNET_NAME_NOT_RESOLVED, "ERROR_INTERNET_NAME_NOT_RESOLVED",
                             "Could not resolve host: relay.example"};
  EXPECT_EQ(HttpErrorText(unresolved),
            "Le serveur est introuvable : son adresse n'a pas pu être résolue. Détail : "
            "ERROR_INTERNET_NAME_NOT_RESOLVED (12007): Could not resolve host: relay.example");
}

TEST(HttpClient, ProgressCallbackCanCancel) {
  FakeHttpServer server;
  server.Route("/file", CannedReply::Body(std::string(200000, 'z')));
  THttpClient client;
  HttpRequest request;
  request.sUrl = server.Url("/file");
  std::int64_t seen = 0;
  request.onProgress = [&](std::int64_t received, std::int64_t) {
    seen = received;
    return received == 0;
  };
  HttpResult r = client.Perform(request);
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.error->iCode, ERROR_INTERNET_OPERATION_CANCELLED);
  EXPECT_GT(seen, 0);
}

TEST(HttpClient, GoesThroughTheGivenProxyWithItsCredentials) {
  FakeHttpServer proxy;
  const std::string target = "http://127.0.0.1:" + std::to_string(FakeHttpServer::ClosedPort()) + "/x";
  proxy.Route(target, CannedReply::Body("via proxy"));
  HttpSettings settings;
  settings.proxy = HttpProxy{"127.0.0.1:" + std::to_string(proxy.Port()), "bob", "s3cret"};
  THttpClient client(settings);
  HttpResult r = client.Get(target);
  ASSERT_TRUE(r.Ok()) << r.error->sMessage;
  EXPECT_EQ(r.response.sBody, "via proxy");
  // "bob:s3cret" in base64
  EXPECT_EQ(proxy.LastRequest().Header("Proxy-Authorization"), "Basic Ym9iOnMzY3JldA==");
}

TEST(HttpClient, TlsIsVerifiedAgainstTheConfiguredAuthority) {
  tarnivo::test::TempDir dir;
  TestCertificate cert(dir.path());
  FakeHttpServer server(cert);
  server.Route("/secure", CannedReply::Body("ok"));

  HttpSettings trust;
  trust.sCaFile = cert.CaFile();
  THttpClient trusting(trust);
  HttpResult good = trusting.Get(server.Url("/secure"));
  ASSERT_TRUE(good.Ok()) << good.error->sMessage;
  EXPECT_EQ(good.response.sBody, "ok");

  THttpClient systemStore;
  HttpResult refused = systemStore.Get(server.Url("/secure"));
  ASSERT_FALSE(refused.Ok());
  EXPECT_EQ(refused.error->iCode, ERROR_INTERNET_INVALID_CA) << refused.error->sMessage;

  tarnivo::test::TempDir otherDir;
  TestCertificate other(otherDir.path());  // another authority
  HttpSettings wrongTrust;
  wrongTrust.sCaFile = other.CaFile();
  THttpClient wrongAuthority(wrongTrust);
  HttpResult wrong = wrongAuthority.Get(server.Url("/secure"));
  ASSERT_FALSE(wrong.Ok());
  EXPECT_EQ(wrong.error->iCode, ERROR_INTERNET_INVALID_CA);
}

TEST(HttpClient, WithoutAProxySettingTheEnvironmentsProxyIsUsed) {
  FakeHttpServer proxy;
  const std::string target = "http://127.0.0.1:" + std::to_string(FakeHttpServer::ClosedPort()) + "/env";
  proxy.Route(target, CannedReply::Body("via environment"));
  ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str(), 1);
  ::unsetenv("no_proxy");
  THttpClient client;
  HttpResult r = client.Get(target);
  ::unsetenv("http_proxy");
  ASSERT_TRUE(r.Ok()) << r.error->sMessage;
  EXPECT_EQ(r.response.sBody, "via environment");
}

// A peer that sends a byte before each silence ends never answers whole: the call ends at its
// overall limit, never shorter than connecting plus one silence.
TEST(HttpClient, ACallEndsAtItsOverallLimitWhateverThePeerDrips) {
  FakeHttpServer server;
  server.Route("/drip", CannedReply::Drip(50));
  server.Route("/file", CannedReply::Body(std::string(100000, 'f')));
  const struct {
    long iSettingMs;
    std::optional<long> iRequestMs;
    long iEffectiveMs;
  } cases[] = {{600, std::nullopt, 600}, {kDefaultHttpTotalTimeoutMs, 700, 700}, {100, std::nullopt, 450}};
  for (const auto& c : cases) {
    HttpSettings settings;
    settings.iConnectTimeoutMs = 200;
    settings.iReceiveTimeoutMs = 250;
    settings.iTotalTimeoutMs = c.iSettingMs;
    THttpClient client(settings);
    HttpRequest request;
    request.sUrl = server.Url("/drip");
    request.iTotalTimeoutMs = c.iRequestMs;
    HttpResult r = client.Perform(request);
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.error->iCode, ERROR_INTERNET_TIMEOUT);
    EXPECT_EQ(r.error->sMessage, fmt::format("no whole answer within {} ms", c.iEffectiveMs));
  }

  // The body given piece by piece, not kept; the size limit still holds.
  THttpClient client;
  HttpRequest request;
  request.sUrl = server.Url("/file");
  std::string sPieces;
  request.onBody = [&](std::string_view s) {
    sPieces += s;
    return true;
  };
  HttpResult r = client.Perform(request);
  ASSERT_TRUE(r.Ok()) << r.error->sMessage;
  EXPECT_EQ(sPieces, std::string(100000, 'f'));
  EXPECT_EQ(r.response.sBody, "");
  request.iMaxResponseBytes = 50000;
  r = client.Perform(request);
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.error->iCode, ERROR_HTTP_INVALID_SERVER_RESPONSE);
  request.iMaxResponseBytes.reset();
  request.onBody = [](std::string_view) { return false; };
  r = client.Perform(request);
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.error->iCode, ERROR_INTERNET_OPERATION_CANCELLED);
}

TEST(HttpClient, ANonPositiveReceiveTimeOutStillEnds) {
  FakeHttpServer server;
  server.Route("/slow", CannedReply::Delayed(300, "late"));
  HttpSettings settings;
  settings.iReceiveTimeoutMs = 0;  // not "wait for ever": the default applies
  THttpClient client(settings);
  HttpResult r = client.Get(server.Url("/slow"));
  ASSERT_TRUE(r.Ok()) << r.error->sMessage;
  EXPECT_EQ(r.response.sBody, "late");
}
