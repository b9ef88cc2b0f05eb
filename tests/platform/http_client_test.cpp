#include <gtest/gtest.h>

#include <fmt/format.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "fakes/http_server.h"
#include "fakes/ui_fake.h"
#include "platform/http.h"
#include "platform/ui.h"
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

// A large answer of announced length is kept in one piece of its own size, and one over the
// limit is still refused whatever room its length would have taken.
TEST(HttpClient, AnswersOfAnnouncedLengthAreKeptWholeWithinTheLimit) {
  FakeHttpServer server;
  std::string sLarge(3 << 20, 'a');
  for (std::size_t i = 0; i < sLarge.size(); i += 4099) sLarge[i] = static_cast<char>('b' + i % 20);
  server.Route("/large", CannedReply::Body(sLarge));
  server.Route("/small", CannedReply::Body("ok"));
  HttpSettings settings;
  settings.iMaxResponseBytes = sLarge.size();
  THttpClient client(settings);
  HttpResult r = client.Get(server.Url("/large"));
  ASSERT_TRUE(r.Ok()) << r.error->sMessage;
  EXPECT_TRUE(r.response.sBody == sLarge);
  r = client.Get(server.Url("/small"));
  ASSERT_TRUE(r.Ok()) << r.error->sMessage;
  EXPECT_EQ(r.response.sBody, "ok");
  client.Settings().iMaxResponseBytes = sLarge.size() - 1;
  r = client.Get(server.Url("/large"));
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.error->iCode, ERROR_HTTP_INVALID_SERVER_RESPONSE);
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
      {"http://[::1", ERROR_INTERNET_INVALID_URL, "ERROR_INTERNET_INVALID_URL",
       "L'adresse du serveur n'est pas valide."},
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
  // A call to the server by a client trusting that authority file (none: the system's store).
  const auto getTrusting = [](const FakeHttpServer& peer, const std::string& sCaFile) {
    HttpSettings settings;
    settings.sCaFile = sCaFile;
    THttpClient client(settings);
    return client.Get(peer.Url("/secure"));
  };

  HttpResult good = getTrusting(server, cert.CaFile());
  ASSERT_TRUE(good.Ok()) << good.error->sMessage;
  EXPECT_EQ(good.response.sBody, "ok");

  HttpResult refused = getTrusting(server, "");
  ASSERT_FALSE(refused.Ok());
  EXPECT_EQ(refused.error->iCode, ERROR_INTERNET_INVALID_CA) << refused.error->sMessage;

  tarnivo::test::TempDir otherDir;
  TestCertificate other(otherDir.path());  // another authority
  HttpResult wrong = getTrusting(server, other.CaFile());
  ASSERT_FALSE(wrong.Ok());
  EXPECT_EQ(wrong.error->iCode, ERROR_INTERNET_INVALID_CA);

  // A trusted certificate issued for another name is told as that, not as an unknown authority.
  tarnivo::test::TempDir elsewhereDir;
  TestCertificate elsewhere(elsewhereDir.path(), "DNS:other.example");
  FakeHttpServer misnamed(elsewhere);
  misnamed.Route("/secure", CannedReply::Body("ok"));
  HttpResult mismatch = getTrusting(misnamed, elsewhere.CaFile());
  ASSERT_FALSE(mismatch.Ok());
  EXPECT_EQ(mismatch.error->iCode, ERROR_INTERNET_SEC_CERT_CN_INVALID) << mismatch.error->sMessage;
  EXPECT_EQ(HttpErrorText(*mismatch.error)
                .rfind("La connexion sécurisée au serveur a échoué : son certificat est délivré pour un autre nom.", 0),
            0u);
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

namespace {

// A peer that answers one connection by hand: the status line at once, then its headers one byte
// every iEveryMs, then a short body. No HTTP library sends headers so slowly.
class TSlowHeadersPeer {
public:
  explicit TSlowHeadersPeer(int iEveryMs) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(listen_, 1) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error("slow peer: cannot listen");
    iPort_ = ntohs(addr.sin_port);
    thread_ = std::thread([this, iEveryMs] { Serve(iEveryMs); });
  }
  ~TSlowHeadersPeer() {
    ::shutdown(listen_, SHUT_RDWR);
    thread_.join();
    ::close(listen_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(iPort_) + "/slow"; }

private:
  void Serve(int iEveryMs) {
    const int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) return;
    std::string request;
    char buf[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    const auto send = [fd](std::string_view s) {
      return ::send(fd, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size());
    };
    bool bOk = send("HTTP/1.1 200 OK\r\n");
    for (const char c : std::string_view("X-Slow: abcdefghijklmnop\r\n")) {
      if (!bOk) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(iEveryMs));
      bOk = send(std::string_view(&c, 1));
    }
    if (bOk) send("Content-Length: 2\r\nConnection: close\r\n\r\nok");
    ::close(fd);
  }
  int listen_ = -1;
  int iPort_ = 0;
  std::thread thread_;
};

}  // namespace

// Headers that come slowly are an answer coming: the silence watch does not end the call while
// they arrive, however long they take, as long as no silence is longer than the limit.
TEST(HttpClient, HeadersArrivingBreakTheSilence) {
  TSlowHeadersPeer peer(60);  // 26 header bytes: about 1.6 s, never 60 ms of silence
  HttpSettings settings;
  settings.iReceiveTimeoutMs = 400;
  THttpClient client(settings);
  HttpResult r = client.Get(peer.Url());
  ASSERT_TRUE(r.Ok()) << r.error->sMessage;
  EXPECT_EQ(r.response.Header("X-Slow"), "abcdefghijklmnop");
  EXPECT_EQ(r.response.sBody, "ok");
}

// While a call waits, the window is told at least every interval and may cancel; a cancelled
// call ends at once, with the cancel's error and nothing of an answer.
TEST(HttpClient, AWaitingCallTellsTheWindowWhichMayCancelIt) {
  FakeHttpServer server;
  server.Route("/late", CannedReply::Delayed(400, "late"));
  server.Route("/stall", CannedReply::Stall());
  THttpClient client;
  {
    tarnivo::test::TFakeUserInterface ui;
    HttpResult r = client.Get(server.Url("/late"));
    ASSERT_TRUE(r.Ok()) << r.error->sMessage;
    EXPECT_EQ(r.response.sBody, "late");
    // Told from the first interval on, each time later, and once of the end.
    ASSERT_GE(ui.callWaits.size(), 3u);
    EXPECT_GE(ui.callWaits.front(), kCallWaitIntervalMs);
    EXPECT_TRUE(std::is_sorted(ui.callWaits.begin(), ui.callWaits.end()));
    EXPECT_EQ(ui.iCallEnds, 1);
  }
  {
    tarnivo::test::TFakeUserInterface ui;
    ui.onCallWaits = [](std::uint64_t iWaitedMs) { return iWaitedMs >= 200; };
    HttpResult r = client.Get(server.Url("/stall"));  // the receive time-out is a minute
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.error->iCode, ERROR_INTERNET_OPERATION_CANCELLED);
    EXPECT_EQ(r.response.sBody, "");
    EXPECT_EQ(ui.iCallEnds, 1);
    EXPECT_EQ(HttpErrorText(*r.error).rfind("L'échange avec le serveur a été annulé.", 0), 0u);
    // The client is whole after a cancel: the next call gets its answer.
    ui.onCallWaits = nullptr;
    ui.bCancelCalls = false;
    HttpResult next = client.Get(server.Url("/late"));
    ASSERT_TRUE(next.Ok()) << next.error->sMessage;
    EXPECT_EQ(next.response.sBody, "late");
  }
}
