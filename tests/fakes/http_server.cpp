/*
 * Wraps an httplib server that listens on its own thread and passes each request to Impl::Serve,
 * which records it, finds the handler by path and turns the CannedReply into a response. One mutex
 * guards the routes, the recorded requests and the stop flag, since tests call in while requests
 * are being served. Stalls, delays and drips wait through Impl::Wait, so that the destructor can
 * cut them short before it joins the thread. The certificate code comes first: it writes the PEM
 * files that the HTTPS constructor loads.
 */
#include "fakes/http_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace tarnivo::test {

namespace {

// Changes ASCII letters only and does not depend on the locale, which is enough for header names.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// --- throwaway certificates -------------------------------------------------------------------

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Throws on failure; the keys and certificates held in Key and Cert are freed as the exception
// unwinds.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key generation");
  return key;
}

// The context names the certificates that a value may draw on: "hash" is computed from the
// subject's key, "keyid" is read from the issuer. For the authority both are the same certificate.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  // X509_add_ext stored a copy, so this one is still ours to free.
  X509_EXTENSION_free(ext);
}

// Returns a certificate without issuer, extensions or signature; the caller adds them in that
// order. The key stays the caller's, as the certificate takes its own reference.
Cert NewCert(EVP_PKEY* key, const char* commonName, long serial) {
  Cert cert(X509_new());
  Check(cert != nullptr, "certificate");
  // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Offsets in seconds from now: valid since an hour ago, so that a small clock difference does no
  // harm, and for 24 * 3600 = 86400 seconds ahead.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  return cert;
}

// Writes the certificate when one is given, otherwise the key. The key goes out without cipher or
// passphrase, so a server can load it unattended.
void WritePem(const std::filesystem::path& file, X509* cert, EVP_PKEY* key) {
  BIO* bio = BIO_new_file(file.c_str(), "w");
  Check(bio != nullptr, "file");
  bool ok = cert ? PEM_write_bio_X509(bio, cert) == 1
                 : PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // Freed before the check, which may throw.
  BIO_free(bio);
  Check(ok, "PEM output");
}

}  // namespace

// The authority comes first because its key signs the server certificate. That key is not written
// to disk and is gone when the constructor ends, so no further certificate can be issued under
// this authority.
TestCertificate::TestCertificate(const std::filesystem::path& dir, const std::string& sNames)
    : caFile_(dir / "test-ca.pem"), certFile_(dir / "server-cert.pem"), keyFile_(dir / "server-key.pem") {
  Key caKey = NewKey();
  Cert ca = NewCert(caKey.get(), "Tarnivo test authority", 1);
  X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
  AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  // Must be present before the server certificate asks for "keyid", which copies this identifier.
  AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
  // Signing comes last, since the signature covers the extensions. X509_sign returns the
  // signature's length, 0 on failure.
  Check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "CA signature");

  Key key = NewKey();
  // The serial differs from the authority's 1, because issuer and serial together identify a
  // certificate.
  Cert cert = NewCert(key.get(), sNames == kLoopbackNames ? "127.0.0.1" : "test peer", 2);
  X509_set_issuer_name(cert.get(), X509_get_subject_name(ca.get()));
  AddExtension(cert.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(cert.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  AddExtension(cert.get(), ca.get(), NID_subject_alt_name, sNames.c_str());
  AddExtension(cert.get(), ca.get(), NID_authority_key_identifier, "keyid");
  Check(X509_sign(cert.get(), caKey.get(), EVP_sha256()) > 0, "server signature");

  WritePem(caFile_, ca.get(), nullptr);
  WritePem(certFile_, cert.get(), nullptr);
  WritePem(keyFile_, nullptr, key.get());
}

// --- server -------------------------------------------------------------------------------------

std::string RecordedRequest::Header(const std::string& sName) const {
  // When a name occurs more than once, the first one in the record wins.
  for (const auto& [name, value] : headers)
    if (SameNoCase(name, sName)) return value;
  return {};
}

CannedReply CannedReply::Body(std::string sBody, int iStatus, std::string sContentType) {
  CannedReply r;
  r.iStatus = iStatus;
  r.sContentType = std::move(sContentType);
  r.sBody = std::move(sBody);
  return r;
}

CannedReply CannedReply::Stall() {
  CannedReply r;
  r.bStall = true;
  return r;
}

CannedReply CannedReply::Broken(std::string sBody) {
  CannedReply r = Body(std::move(sBody));
  r.bBreak = true;
  return r;
}

CannedReply CannedReply::Delayed(int iDelayMs, std::string sBody) {
  CannedReply r = Body(std::move(sBody));
  r.iDelayMs = iDelayMs;
  return r;
}

CannedReply CannedReply::Drip(int iEveryMs) {
  CannedReply r;
  r.iDripMs = iEveryMs;
  return r;
}

struct FakeHttpServer::Impl {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  mutable std::mutex mutex;
  std::condition_variable stopped;
  bool bStopping = false;
  std::map<std::string, Handler> routes;
  std::vector<RecordedRequest> requests;

  // Waits up to the given time, or less when the server stops; false when stopping.
  bool Wait(std::chrono::milliseconds ms) {
    // wait_for returns the predicate's value, true when stopping, hence the negation. The mutex is
    // released while waiting, so other requests are still served, and a stop already under way
    // returns at once.
    std::unique_lock lock(mutex);
    return !stopped.wait_for(lock, ms, [this] { return bStopping; });
  }

  // The settings of a reply are tried in a fixed order: stall, delay, drip, break, then the plain
  // body. A delay can thus be combined with a drip or a break, while a stall overrides the rest.
  void Serve(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest rec;
    rec.sMethod = req.method;
    rec.sPath = req.path;
    // Cut from the raw target, so it stays undecoded: "/a?x=%20" gives "x=%20".
    if (auto q = req.target.find('?'); q != std::string::npos) rec.sQuery = req.target.substr(q + 1);
    for (const auto& [name, value] : req.headers) rec.headers.emplace_back(name, value);
    rec.sBody = req.body;
    rec.iRemotePort = req.remote_port;
    Handler handler;
    {
      // Unrouted requests are recorded too. The handler is copied and then called without the
      // lock, so it may itself use Route or Requests, and a slow one does not hold up other
      // requests.
      std::lock_guard lock(mutex);
      requests.push_back(rec);
      if (auto it = routes.find(req.path); it != routes.end()) handler = it->second;
    }
    if (!handler) {
      res.status = 404;
      res.set_content("no route", "text/plain");
      return;
    }
    CannedReply reply = handler(rec);
    if (reply.bStall) {
      Wait(std::chrono::seconds(60));
      res.status = 503;
      return;
    }
    if (reply.iDelayMs > 0 && !Wait(std::chrono::milliseconds(reply.iDelayMs))) {
      res.status = 503;
      return;
    }
    res.status = reply.iStatus;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    if (reply.iDripMs > 0) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      // httplib calls the provider after Serve has returned, so what it needs from the reply is
      // captured by value.
      res.set_chunked_content_provider(
          reply.sContentType, [this, ms = reply.iDripMs, end](std::size_t, httplib::DataSink& sink) {
            if (std::chrono::steady_clock::now() > end || !Wait(std::chrono::milliseconds(ms))) {
              // Ends the body in good order, after 60 seconds or on a stop.
              sink.done();
              return true;
            }
            return sink.write("d", 1);
          });
      return;
    }
    if (reply.bBreak) {
      res.set_chunked_content_provider(reply.sContentType, [body = reply.sBody](std::size_t, httplib::DataSink& sink) {
        // Half the length rounded down: of 9 bytes, 4 are sent.
        sink.write(body.data(), body.size() / 2);
        return false;  // drops the connection before the body ends
      });
      return;
    }
    res.set_content(reply.sBody, reply.sContentType);
  }
};

FakeHttpServer::FakeHttpServer() : impl_(std::make_unique<Impl>()) {
  impl_->server = std::make_unique<httplib::Server>();
  Start();
}

FakeHttpServer::FakeHttpServer(const TestCertificate& cert) : impl_(std::make_unique<Impl>()), bTls_(true) {
  auto server = std::make_unique<httplib::SSLServer>(cert.CertFile().c_str(), cert.KeyFile().c_str());
  if (!server->is_valid()) throw std::runtime_error("fake HTTPS server: certificate not usable");
  impl_->server = std::move(server);
  Start();
}

void FakeHttpServer::Start() {
  // A proxy set in the test's environment must not carry loopback calls elsewhere.
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  auto& srv = *impl_->server;
  // Short, so that an idle kept connection does not hold up the stop for long.
  srv.set_keep_alive_timeout(1);
  srv.set_read_timeout(5);
  // Captures the Impl, which stays in place on the heap until the thread has been joined.
  auto serve = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) { impl->Serve(req, res); };
  srv.Get(".*", serve);
  srv.Post(".*", serve);
  srv.Put(".*", serve);
  srv.Delete(".*", serve);
  // Bound before the thread starts, so the port is known when the constructor returns and a
  // failure throws there.
  port_ = srv.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("fake HTTP server: cannot bind 127.0.0.1");
  impl_->thread = std::thread([&srv] { srv.listen_after_bind(); });
  // A stop that comes before the loop runs is lost and the join would wait for ever.
  for (int i = 0; i < 5000 && !srv.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpServer::~FakeHttpServer() {
  {
    // Set under the lock, or a waiter that has just tested the flag could miss the notification
    // and sleep on. Waiters are woken before stop and join, which would otherwise last as long as
    // a stall.
    std::lock_guard lock(impl_->mutex);
    impl_->bStopping = true;
  }
  impl_->stopped.notify_all();
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string FakeHttpServer::Url(const std::string& sPath) const {
  return std::string(bTls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + sPath;
}

void FakeHttpServer::Route(const std::string& sPath, CannedReply reply) {
  // Wrapped in a Handler to pick the other overload, which replaces an earlier route of the same
  // path.
  Route(sPath, Handler([reply = std::move(reply)](const RecordedRequest&) { return reply; }));
}

void FakeHttpServer::Route(const std::string& sPath, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[sPath] = std::move(handler);
}

std::vector<RecordedRequest> FakeHttpServer::Requests() const {
  // Returns a copy, which later requests do not change.
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

RecordedRequest FakeHttpServer::LastRequest() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests.empty() ? RecordedRequest{} : impl_->requests.back();
}

int FakeHttpServer::ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free one; getsockname then tells which.
  addr.sin_port = 0;
  socklen_t len = sizeof(addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("bind");
  }
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace tarnivo::test
