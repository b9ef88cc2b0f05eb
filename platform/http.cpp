/*
 * Performs HTTP calls with libcurl and turns their failures into WinInet-style codes with French
 * texts. Perform resets the client's easy handle, sets its options anew and lets RunTransfer drive
 * it on the multi handle until it ends, breaks a limit or is cancelled. Meanwhile OnBody, OnHeader
 * and OnProgress fill one TransferState, whose flags note why a call was stopped. Perform reads
 * those flags before libcurl's own code, which can't tell the reasons apart. A client serves one
 * call at a time, since its handles and error buffer are shared by its calls.
 */
#include "platform/http.h"

#include <curl/curl.h>
#include <fmt/format.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>

#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

// curl_global_init has to run before a handle is made, and some libcurl builds can't bear two
// threads in it at once; call_once covers both.
void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Clock = std::chrono::steady_clock;

// State shared with libcurl's callbacks during one call.
struct TransferState {
  HttpResponse* response = nullptr;
  std::size_t iMaxBytes = 0;
  // Counted for a streamed body too, where sBody stays empty, so the size limit holds in both
  // cases.
  std::size_t iBodyBytes = 0;
  bool bSized = false;  // the kept body reserved for the length the answer announces
  bool bTooLarge = false;
  long iReceiveTimeoutMs = 0;
  bool bReceiveTimedOut = false;
  long iTotalTimeoutMs = 0;
  bool bTotalTimedOut = false;
  bool bCancelled = false;
  CURL* handle = nullptr;
  Clock::time_point start = Clock::now();
  // Start of the current silence: moved on by headers, by changed byte counts, by socket events
  // and, until connected, by OverLimit itself.
  Clock::time_point lastActivity = Clock::now();
  // The byte counts OnProgress last saw; it is also called when nothing moved, so only a
  // difference counts as activity.
  curl_off_t lastDown = 0;
  curl_off_t lastUp = 0;
  // These two point into the caller's request, which outlives the transfer. The function pointed
  // to may be empty, hence the double test before each call.
  const std::function<bool(std::int64_t, std::int64_t)>* onProgress = nullptr;
  const std::function<bool(std::string_view)>* onBody = nullptr;
};

// Milliseconds since the call's state was made, on a steady clock, so that a change of the
// system's time neither ends nor prolongs a call.
long Elapsed(const TransferState& st, Clock::time_point now) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now - st.start).count());
}

// Takes one piece of the body. Returning a count other than n stops the transfer, so each refusal
// first sets the flag by which Perform names the cause.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* st = static_cast<TransferState*>(user);
  const std::size_t n = size * count;
  // Compares with the room left instead of adding, so nothing overflows: with a limit of 100 and
  // 90 bytes taken, a piece of 10 passes and one of 11 is refused whole. The min keeps the
  // subtraction from wrapping below zero.
  if (n > st->iMaxBytes - std::min(st->iBodyBytes, st->iMaxBytes)) {
    st->bTooLarge = true;
    return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
  }
  // A peer sending fast enough never lets the progress callback see the time pass.
  if (Elapsed(*st, Clock::now()) > st->iTotalTimeoutMs) {
    st->bTotalTimedOut = true;
    return 0;
  }
  st->iBodyBytes += n;
  if (st->onBody && *st->onBody) {
    if (!(*st->onBody)(std::string_view(data, n))) {
      st->bCancelled = true;
      return 0;
    }
  } else {
    // An answer of tens of megabytes is kept in one allocation, not copied through each doubling
    // of the text (every copy writing its pages afresh). Never more than the limit allows.
    if (!st->bSized) {
      // Set before the length is asked, so that an answer announcing none isn't asked again at
      // each piece.
      st->bSized = true;
      curl_off_t iAnnounced = -1;
      if (curl_easy_getinfo(st->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &iAnnounced) == CURLE_OK && iAnnounced > 0)
        st->response->sBody.reserve(std::min(static_cast<std::size_t>(iAnnounced), st->iMaxBytes));
    }
    st->response->sBody.append(data, n);
  }
  return n;
}

// libcurl hands over one whole header line per call, the status line and the closing blank line
// included.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* st = static_cast<TransferState*>(user);
  const std::size_t n = size * count;
  // Headers are the answer coming as much as its body is.
  st->lastActivity = Clock::now();
  ReadHttpHeaderLine(std::string_view(data, n), st->response->headers);
  return n;
}

// Whether the call is over one of its limits now (noting which). Silence only counts once
// connected: connecting has its own time-out.
bool OverLimit(TransferState& st, Clock::time_point now) {
  // The total is tested first: when both limits are passed, the total one is reported.
  if (Elapsed(st, now) > st.iTotalTimeoutMs) {
    st.bTotalTimedOut = true;
    return true;
  }
  curl_off_t pretransfer = 0;
  // Stays 0 until the connection, its TLS handshake included, is ready for the request; until then
  // the silence is restarted at each look.
  curl_easy_getinfo(st.handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
  if (pretransfer == 0) {
    st.lastActivity = now;
  } else if (std::chrono::duration_cast<std::chrono::milliseconds>(now - st.lastActivity).count() >
             st.iReceiveTimeoutMs) {
    st.bReceiveTimedOut = true;
    return true;
  }
  return false;
}

// A result other than 0 makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, for a limit as for a
// cancel; the flags tell Perform which it was.
int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t /*ulTotal*/, curl_off_t ulNow) {
  auto* st = static_cast<TransferState*>(user);
  const auto now = Clock::now();
  if (dlNow != st->lastDown || ulNow != st->lastUp) {
    st->lastActivity = now;
    st->lastDown = dlNow;
    st->lastUp = ulNow;
  }
  // Before the caller's onProgress, so that a call already out of time is reported as a time-out
  // and not as cancelled.
  if (OverLimit(*st, now)) return 1;
  if (st->onProgress && *st->onProgress && !(*st->onProgress)(dlNow, dlTotal)) {
    st->bCancelled = true;
    return 1;
  }
  return 0;
}

// Runs the transfer on the multi handle, waking at least every kCallWaitIntervalMs: the window
// is told while the call waits (it repaints, and its "Annuler" cancels), and any byte arriving
// on the connection, of the headers or the body, breaks the silence. A call made while an outer
// one tells the window (from a repaint) waits without telling it again.
CURLcode RunTransfer(CURLM* multi, TransferState& st) {
  // Per thread: above 0 while this thread is inside CallWaits, so a call nested in it finds bTell
  // false.
  static thread_local int iTelling = 0;
  const bool bTell = iTelling == 0;
  bool bTold = false;
  CURLcode code = CURLE_OK;
  // Returns at once because the handle was not added here, so there is nothing to remove below.
  if (curl_multi_add_handle(multi, st.handle) != CURLM_OK) return CURLE_RECURSIVE_API_CALL;  // already running
  for (bool bDone = false; !bDone;) {
    int iRunning = 0;
    if (curl_multi_perform(multi, &iRunning) != CURLM_OK) {
      code = CURLE_OUT_OF_MEMORY;
      break;
    }
    int iLeft = 0;
    // perform only says how many transfers still run; the result of this one comes as a message.
    // It is read before the limits are tested, so an answer that just completed is not turned into
    // a time-out.
    while (CURLMsg* msg = curl_multi_info_read(multi, &iLeft))
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == st.handle) {
        code = msg->data.result;
        bDone = true;
      }
    if (bDone) break;
    int iEvents = 0;
    if (curl_multi_poll(multi, nullptr, 0, static_cast<int>(kCallWaitIntervalMs), &iEvents) != CURLM_OK) {
      code = CURLE_OUT_OF_MEMORY;
      break;
    }
    const auto now = Clock::now();
    // Poll returns 0 events when the interval simply ran out; more than 0 means that a socket
    // stirred.
    if (iEvents > 0) st.lastActivity = now;
    // Tested here as well as in OnProgress, so that the limits don't depend on libcurl calling
    // back.
    if (OverLimit(st, now)) {
      code = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    // A call shorter than one interval never tells the window, and then CallEnds is not called
    // either.
    if (bTell && Elapsed(st, now) >= static_cast<long>(kCallWaitIntervalMs)) {
      bTold = true;
      ++iTelling;
      const bool bCancel = CallWaits(static_cast<std::uint64_t>(Elapsed(st, now)));
      --iTelling;
      if (bCancel) {
        st.bCancelled = true;
        code = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
    }
  }
  // Each way out of the loop passes here: the handle must leave the multi handle before the next
  // call can add it again. The connection stays in the multi handle's cache.
  curl_multi_remove_handle(multi, st.handle);
  if (bTold) CallEnds();
  return code;
}

HttpError MakeError(int iCode, std::string sMessage) {
  return HttpError{iCode, WinInetErrorName(iCode), std::move(sMessage)};
}

// sMessage: libcurl's text of the failure.
int TlsVerifyErrorCode(CURL* handle, std::string_view sMessage) {
  // libcurl checks the name itself once the chain is good, and then leaves the chain's result
  // unset (OpenSSL's "unspecified"); it says so in its text.
  if (sMessage.find("target host name") != std::string_view::npos) return ERROR_INTERNET_SEC_CERT_CN_INVALID;
  // Stays X509_V_OK if libcurl can't tell, which the switch then takes as a wrong name.
  long verify = X509_V_OK;
  curl_easy_getinfo(handle, CURLINFO_SSL_VERIFYRESULT, &verify);
  switch (verify) {
    // Verification has already failed when this is reached, so a good chain leaves only the name
    // to blame.
    case X509_V_OK:                     // chain good, name wrong
    case X509_V_ERR_HOSTNAME_MISMATCH:  // as OpenSSL checks it
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
    case X509_V_ERR_EMAIL_MISMATCH: return ERROR_INTERNET_SEC_CERT_CN_INVALID;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID: return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
    // The other chain faults, such as a self-signed certificate or an unknown issuer, share one
    // code.
    default: return ERROR_INTERNET_INVALID_CA;
  }
}

// Reached only when no flag of TransferState explains the failure, so a time-out here is libcurl's
// own, such as the one for connecting. The handle must still hold the call's data, which the TLS
// case reads.
int MapCurlCode(CURLcode code, CURL* handle, std::string_view sMessage) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_PEER_FAILED_VERIFICATION: return TlsVerifyErrorCode(handle, sMessage);
    case CURLE_SSL_CACERT_BADFILE: return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CERTPROBLEM: return ERROR_INTERNET_SEC_CERT_ERRORS;
    case CURLE_SSL_CONNECT_ERROR: return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_ABORTED_BY_CALLBACK: return ERROR_INTERNET_OPERATION_CANCELLED;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

// A sentence for the user, then the technical detail. A time-out gives "Le serveur n'a pas répondu
// à temps. Détail : ERROR_INTERNET_TIMEOUT", then the code in brackets and the message. A code
// without a case keeps the general first sentence.
std::string HttpErrorText(const HttpError& error) {
  const char* sWhat = "L'échange avec le serveur a échoué.";
  switch (error.iCode) {
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
      sWhat = "Le serveur est introuvable : son adresse n'a pas pu être résolue.";
      break;
    case ERROR_INTERNET_CANNOT_CONNECT: sWhat = "La connexion au serveur a échoué."; break;
    case ERROR_INTERNET_TIMEOUT: sWhat = "Le serveur n'a pas répondu à temps."; break;
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET: sWhat = "La connexion au serveur a été interrompue."; break;
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
      sWhat = "La connexion sécurisée au serveur a échoué : son certificat est expiré ou pas encore valide.";
      break;
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
      sWhat = "La connexion sécurisée au serveur a échoué : son certificat est délivré pour un autre nom.";
      break;
    case ERROR_INTERNET_INVALID_CA:
      sWhat = "La connexion sécurisée au serveur a échoué : son certificat vient d'une autorité inconnue.";
      break;
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
      sWhat = "La connexion sécurisée au serveur a échoué : son certificat n'a pas pu être vérifié.";
      break;
    case ERROR_INTERNET_INVALID_URL:
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME: sWhat = "L'adresse du serveur n'est pas valide."; break;
    case ERROR_HTTP_INVALID_SERVER_RESPONSE: sWhat = "La réponse du serveur n'est pas valide."; break;
    case ERROR_INTERNET_OPERATION_CANCELLED: sWhat = "L'échange avec le serveur a été annulé."; break;
    default: break;
  }
  return fmt::format("{} Détail : {} ({}): {}", sWhat, error.sName, error.iCode, error.sMessage);
}

// A code not listed still gets a usable name: 5 gives "ERROR_5".
std::string WinInetErrorName(int iCode) {
  switch (iCode) {
    case ERROR_INTERNET_TIMEOUT: return "ERROR_INTERNET_TIMEOUT";
    case ERROR_INTERNET_INTERNAL_ERROR: return "ERROR_INTERNET_INTERNAL_ERROR";
    case ERROR_INTERNET_INVALID_URL: return "ERROR_INTERNET_INVALID_URL";
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME: return "ERROR_INTERNET_UNRECOGNIZED_SCHEME";
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return "ERROR_INTERNET_NAME_NOT_RESOLVED";
    case ERROR_INTERNET_OPERATION_CANCELLED: return "ERROR_INTERNET_OPERATION_CANCELLED";
    case ERROR_INTERNET_CANNOT_CONNECT: return "ERROR_INTERNET_CANNOT_CONNECT";
    case ERROR_INTERNET_CONNECTION_ABORTED: return "ERROR_INTERNET_CONNECTION_ABORTED";
    case ERROR_INTERNET_CONNECTION_RESET: return "ERROR_INTERNET_CONNECTION_RESET";
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID: return "ERROR_INTERNET_SEC_CERT_DATE_INVALID";
    case ERROR_INTERNET_SEC_CERT_CN_INVALID: return "ERROR_INTERNET_SEC_CERT_CN_INVALID";
    case ERROR_INTERNET_INVALID_CA: return "ERROR_INTERNET_INVALID_CA";
    case ERROR_INTERNET_SEC_CERT_ERRORS: return "ERROR_INTERNET_SEC_CERT_ERRORS";
    case ERROR_HTTP_INVALID_SERVER_RESPONSE: return "ERROR_HTTP_INVALID_SERVER_RESPONSE";
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR: return "ERROR_INTERNET_SECURITY_CHANNEL_ERROR";
    default: return fmt::format("ERROR_{}", iCode);
  }
}

// Gives the first match only, so later headers of the same name are not seen; a missing header and
// an empty one both give an empty text.
std::string FindHttpHeader(const HttpHeaders& headers, std::string_view sName) {
  for (const auto& [name, value] : headers)
    if (SameText(name, sName)) return value;
  return {};
}

// Adds one line to headers, in order and with duplicates kept. A line without a colon, such as the
// blank one that ends the headers, is ignored.
void ReadHttpHeaderLine(std::string_view sLine, HttpHeaders& headers) {
  if (sLine.starts_with("HTTP/")) {
    // A new response starts (after 100 Continue, a redirect or a proxy's CONNECT answer).
    headers.clear();
    return;
  }
  const auto colon = sLine.find(':');
  if (colon != std::string_view::npos)
    headers.emplace_back(Trim(sLine.substr(0, colon)), Trim(sLine.substr(colon + 1)));
}

struct THttpClient::Impl {
  CURL* handle = nullptr;
  // Holds the connection cache, so consecutive calls keep their connection.
  CURLM* multi = nullptr;
  // libcurl keeps the address given to it and writes here during the transfer, so the buffer lives
  // as long as the handle.
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

THttpClient::THttpClient(HttpSettings settings) : settings_(std::move(settings)), impl_(std::make_unique<Impl>()) {
  GlobalInitOnce();
  impl_->handle = curl_easy_init();
  impl_->multi = curl_multi_init();
  // The destructor doesn't run when a constructor throws, so whichever handle was made is freed
  // here.
  if (!impl_->handle || !impl_->multi) {
    if (impl_->handle) curl_easy_cleanup(impl_->handle);
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
    throw std::runtime_error("libcurl: no handle");
  }
}

THttpClient::~THttpClient() {
  if (!impl_) return;
  // The easy handle goes before the multi handle, the order libcurl asks for.
  if (impl_->handle) curl_easy_cleanup(impl_->handle);
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

HttpResult THttpClient::Get(const std::string& sUrl, const HttpHeaders& headers) {
  HttpRequest request;
  request.sUrl = sUrl;
  request.headers = headers;
  return Perform(request);
}

HttpResult THttpClient::Post(const std::string& sUrl, const HttpHeaders& headers, std::string sBody) {
  HttpRequest request;
  request.sMethod = "POST";
  request.sUrl = sUrl;
  request.headers = headers;
  request.sBody = std::move(sBody);
  return Perform(request);
}

// An HTTP status such as 404 is no error here: result.error is set only when the exchange itself
// fails. What arrived before a failure (status, headers, part of the body) stays in the response.
HttpResult THttpClient::Perform(const HttpRequest& request) {
  CURL* h = impl_->handle;
  // Reset keeps the connection cache, so the next call to the same peer reuses its connection.
  curl_easy_reset(h);
  HttpResult result;
  TransferState st;
  st.response = &result.response;
  // A value in the request goes before the client's setting, here and for the time-outs below.
  st.iMaxBytes = request.iMaxResponseBytes.value_or(settings_.iMaxResponseBytes);
  st.iReceiveTimeoutMs = request.iReceiveTimeoutMs.value_or(settings_.iReceiveTimeoutMs);
  if (st.iReceiveTimeoutMs <= 0) st.iReceiveTimeoutMs = HttpSettings{}.iReceiveTimeoutMs;  // never unbounded
  st.handle = h;
  st.onProgress = &request.onProgress;
  st.onBody = &request.onBody;
  const long connectMs = request.iConnectTimeoutMs.value_or(settings_.iConnectTimeoutMs);
  st.iTotalTimeoutMs = request.iTotalTimeoutMs.value_or(settings_.iTotalTimeoutMs);
  if (st.iTotalTimeoutMs <= 0) st.iTotalTimeoutMs = kDefaultHttpTotalTimeoutMs;
  // The total must leave room to connect and then wait one full silence: a total of 10000 with
  // 15000 to connect and 30000 to receive becomes 45000.
  st.iTotalTimeoutMs = std::max(st.iTotalTimeoutMs, std::max(connectMs, 0L) + st.iReceiveTimeoutMs);

  impl_->errorBuffer[0] = '\0';
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, impl_->errorBuffer);
  curl_easy_setopt(h, CURLOPT_URL, request.sUrl.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for its time-outs, which would disturb a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // libcurl takes 0 as its own long default, so zero or less becomes the shortest wait, 1 ms.
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connectMs > 0 ? connectMs : 1L);
  // The callbacks end the call at its limit; libcurl's own, a little later, where none runs.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, st.iTotalTimeoutMs + 1000L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, settings_.sUserAgent.c_str());
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  // Without a file of its own, the client keeps libcurl's default certificate authorities.
  if (!settings_.sCaFile.empty()) {
    curl_easy_setopt(h, CURLOPT_CAINFO, settings_.sCaFile.c_str());
    curl_easy_setopt(h, CURLOPT_PROXY_CAINFO, settings_.sCaFile.c_str());
  }
  // With no proxy configured, libcurl still follows the proxy variables of the environment.
  if (settings_.proxy && !settings_.proxy->sAddress.empty()) {
    curl_easy_setopt(h, CURLOPT_PROXY, settings_.proxy->sAddress.c_str());
    curl_easy_setopt(h, CURLOPT_NOPROXY, "");  // a configured proxy takes every call, whatever no_proxy says
    if (!settings_.proxy->sUser.empty()) {
      curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, settings_.proxy->sUser.c_str());
      curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, settings_.proxy->sPassword.c_str());
    }
  }
  if (request.bFollowRedirects) {
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  }

  if (request.sMethod == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else {
    // Every method but GET is set up as a POST, so it sends the body, even an empty one;
    // CUSTOMREQUEST then changes only the method's word.
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl doesn't copy this body: the request must stay unchanged until the transfer ends. The
    // explicit size lets the body hold zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.sBody.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.sBody.size()));
    if (request.sMethod != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.sMethod.c_str());
  }

  std::unique_ptr<curl_slist, SlistDeleter> headerList;
  auto addHeader = [&](const std::string& line) {
    // Append copies the line and returns the list's head, the same pointer as before unless the
    // list was empty. Ownership is therefore released before the reset, which would otherwise free
    // the list just extended. When append fails, headerList still owns the old list and frees it.
    curl_slist* next = curl_slist_append(headerList.get(), line.c_str());
    if (!next) throw std::bad_alloc();
    (void)headerList.release();
    headerList.reset(next);
  };
  for (const auto& [name, value] : request.headers) addHeader(name + ": " + value);
  addHeader("Expect:");  // no 100-continue round trip before a body
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());

  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &st);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &st);
  // Without this libcurl doesn't call OnProgress at all.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &st);

  const CURLcode code = RunTransfer(impl_->multi, st);
  // The list is freed on return while the handle lives on, so the handle must not keep its
  // address.
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
  // Read on failure too; 0 means that no status line came.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.response.iStatus);

  if (code == CURLE_OK) return result;
  // The flags come before the code: a body that is too large and one refused by onBody both end as
  // a write error in libcurl.
  if (st.bTooLarge) {
    result.error =
        MakeError(ERROR_HTTP_INVALID_SERVER_RESPONSE, fmt::format("answer larger than {} bytes", st.iMaxBytes));
  } else if (st.bTotalTimedOut) {
    result.error = MakeError(ERROR_INTERNET_TIMEOUT, fmt::format("no whole answer within {} ms", st.iTotalTimeoutMs));
  } else if (st.bReceiveTimedOut) {
    result.error = MakeError(ERROR_INTERNET_TIMEOUT, fmt::format("no answer within {} ms", st.iReceiveTimeoutMs));
  } else if (st.bCancelled) {
    result.error = MakeError(ERROR_INTERNET_OPERATION_CANCELLED, "cancelled");
  } else {
    // The buffer holds the precise text when libcurl wrote one; otherwise the general text of the
    // code is used. MapCurlCode needs it to recognise a wrong host name, so it is moved only
    // afterwards.
    std::string message = impl_->errorBuffer[0] ? impl_->errorBuffer : curl_easy_strerror(code);
    const int iCode = MapCurlCode(code, h, message);
    result.error = MakeError(iCode, std::move(message));
  }
  return result;
}

}  // namespace tarnivo
