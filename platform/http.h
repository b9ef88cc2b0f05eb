#pragma once
// HTTP(S) client on libcurl, synchronous for its caller: a call returns with its answer. While it
// waits for the peer it tells the user interface (platform/ui.h CallWaits) every
// kCallWaitIntervalMs, so that the windows repaint and the progress window's "Annuler" can end it
// (ERROR_INTERNET_OPERATION_CANCELLED, nothing of the answer kept); nothing else runs meanwhile.
//
// One THttpClient per service keeps its handle, so consecutive calls reuse the open connection.
// Transport failures never throw: they come back as an HttpError carrying the WinInet error number
// that the callers were written against (12002 time-out, 12029 cannot connect, ...). Certificates
// are always verified; the CA file setting lets a caller (or a test) trust its own authority.
// Nothing here logs or traces a request: bodies carry accounts and passwords.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http_error.h"
#include "platform/http_proxy.h"

namespace tarnivo {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Value of the first header of that name (ASCII case-insensitive); empty when absent.
std::string FindHttpHeader(const HttpHeaders& headers, std::string_view sName);
// One header line of an answer as it arrives (its line break included): a status line starts a
// new response and empties the headers, "Name: value" is added trimmed, anything else is left out.
void ReadHttpHeaderLine(std::string_view sLine, HttpHeaders& headers);

struct HttpResponse {
  long iStatus = 0;
  HttpHeaders headers;  // of the final response, in arrival order
  std::string sBody;
  std::string Header(std::string_view sName) const { return FindHttpHeader(headers, sName); }
};

// Either a response (any HTTP status) or a transport error.
struct HttpResult {
  HttpResponse response;
  std::optional<HttpError> error;
  bool Ok() const { return !error.has_value(); }
};

// The longest whole call unless its kind says otherwise.
inline constexpr long kDefaultHttpTotalTimeoutMs = 5L * 60 * 1000;

// Settings of one client; every call may override the time-outs.
struct HttpSettings {
  long iConnectTimeoutMs = 30000;
  // Longest silence while waiting for or reading the answer (any byte arriving, of the headers
  // or the body, ends a silence); 0 or less means this default, so a call never waits without end.
  long iReceiveTimeoutMs = 60000;
  // Longest whole call, from connecting to the answer's last byte, so that a peer sending a byte
  // just before each silence ends cannot hold a call for ever; 0 or less means the default. Never
  // less than connecting plus one silence: a kind given a long silence (an optimisation that
  // thinks for hours) keeps it.
  long iTotalTimeoutMs = kDefaultHttpTotalTimeoutMs;
  // None: direct, or the environment's http_proxy/https_proxy/no_proxy variables.
  OptionalHttpProxy proxy;
  // PEM file of the authorities to trust instead of the system's; empty: the system's store.
  std::string sCaFile;
  // Larger answers are refused (ERROR_HTTP_INVALID_SERVER_RESPONSE) rather than held in memory.
  std::size_t iMaxResponseBytes = std::size_t{32} * 1024 * 1024;
  std::string sUserAgent = "Tarnivo";
};

struct HttpRequest {
  std::string sMethod = "GET";  // GET or POST
  std::string sUrl;             // http:// or https:// only
  HttpHeaders headers;
  std::string sBody;
  std::optional<long> iConnectTimeoutMs;
  std::optional<long> iReceiveTimeoutMs;
  std::optional<long> iTotalTimeoutMs;
  std::optional<std::size_t> iMaxResponseBytes;
  bool bFollowRedirects = false;
  // Called while the answer arrives (bytes so far, announced total or 0); false cancels the call.
  std::function<bool(std::int64_t iReceived, std::int64_t iTotal)> onProgress;
  // Given each piece of the body as it arrives, which the response then does not keep (a large
  // file written out as it comes); false cancels the call. The size limit still holds.
  std::function<bool(std::string_view sPiece)> onBody;
};

class THttpClient {
public:
  explicit THttpClient(HttpSettings settings = {});
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  HttpSettings& Settings() { return settings_; }
  const HttpSettings& Settings() const { return settings_; }

  HttpResult Perform(const HttpRequest& request);
  HttpResult Get(const std::string& sUrl, const HttpHeaders& headers = {});
  HttpResult Post(const std::string& sUrl, const HttpHeaders& headers, std::string sBody);

private:
  struct Impl;
  HttpSettings settings_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarnivo
