#pragma once
// Loopback HTTP(S) peer for tests: listens on 127.0.0.1 on an ephemeral port, routes by path,
// records every request and answers canned, delayed, stalled or broken replies.
//
//   tarnivo::test::FakeHttpServer server;                 // plain HTTP
//   server.Route("/ws.asmx", CannedReply::Body("<x/>"));    // same answer every time
//   server.Route("/q", [](const RecordedRequest& r) { return CannedReply::Body(r.sBody); });
//   client.Get(server.Url("/ws.asmx"));
//   server.Requests()[0].sBody ...
//
//   tarnivo::test::TestCertificate cert(tmp.path());       // throwaway CA + 127.0.0.1 certificate
//   tarnivo::test::FakeHttpServer tls(cert);               // HTTPS; clients trust cert.CaFile()
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tarnivo::test {

struct RecordedRequest {
  std::string sMethod;
  std::string sPath;
  std::string sQuery;  // raw text after "?", empty when none
  std::vector<std::pair<std::string, std::string>> headers;
  std::string sBody;
  int iRemotePort = 0;  // the client's port: equal on two requests over one kept connection
  std::string Header(const std::string& sName) const;  // case-insensitive, empty when absent
};

struct CannedReply {
  int iStatus = 200;
  std::string sContentType = "text/xml; charset=utf-8";
  std::string sBody;
  std::vector<std::pair<std::string, std::string>> headers;
  int iDelayMs = 0;     // wait before answering
  bool bStall = false;  // never answer: holds the request until the server stops (at most 60 s)
  bool bBreak = false;  // send the status line and headers, then close in the middle of the body
  int iDripMs = 0;      // send the body one byte at a time, one every iDripMs, never ending (60 s at most)

  static CannedReply Body(std::string sBody, int iStatus = 200, std::string sContentType = "text/xml; charset=utf-8");
  static CannedReply Stall();
  static CannedReply Broken(std::string sBody);
  static CannedReply Delayed(int iDelayMs, std::string sBody);
  static CannedReply Drip(int iEveryMs);
};

// A self-signed authority and a server certificate for 127.0.0.1 (and "localhost"), or for the
// names given ("DNS:other.example": a certificate issued for another name), made with OpenSSL
// when constructed and written as PEM files into the given folder.
inline constexpr const char* kLoopbackNames = "IP:127.0.0.1,DNS:localhost";
class TestCertificate {
public:
  explicit TestCertificate(const std::filesystem::path& dir, const std::string& sNames = kLoopbackNames);
  std::string CaFile() const { return caFile_.string(); }  // trust this one
  std::string CertFile() const { return certFile_.string(); }
  std::string KeyFile() const { return keyFile_.string(); }

private:
  std::filesystem::path caFile_, certFile_, keyFile_;
};

class FakeHttpServer {
public:
  using Handler = std::function<CannedReply(const RecordedRequest&)>;

  FakeHttpServer();                                      // HTTP
  explicit FakeHttpServer(const TestCertificate& cert);  // HTTPS
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" (or https) followed by the path.
  std::string Url(const std::string& sPath = "/") const;

  // Answers every method on this exact path; an unrouted path answers 404.
  void Route(const std::string& sPath, CannedReply reply);
  void Route(const std::string& sPath, Handler handler);

  std::vector<RecordedRequest> Requests() const;
  RecordedRequest LastRequest() const;  // empty record when none came

  // A port on 127.0.0.1 on which nothing listens (bound, then closed).
  static int ClosedPort();

private:
  struct Impl;
  void Start();
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  bool bTls_ = false;
};

}  // namespace tarnivo::test
