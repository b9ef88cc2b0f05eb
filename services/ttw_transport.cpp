/*
 * Builds WEBFLEET.connect requests, sends them and turns each answer into a response object
 * holding an error id, a message and a table. A GET goes straight out over HTTP, while a POST is
 * handed with its target address to a SOAP relay; both answers then pass through the same steps,
 * status line first and table second. Standard exceptions met while composing, sending or reading
 * become error id "-1" in the response, so callers test the id instead of catching. Both paths
 * read timeouts and the CA file from one process-wide settings object at the time of each call.
 */
#include "services/ttw_transport.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "Commun/u_zyl_const_log.h"
#include "Commun/u_zyl_mail.h"
#include "platform/gcc_warnings.h"
#include "platform/http.h"
#include "platform/process.h"
#include "platform/soap/transport.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "services/WS_OrvaneHttp.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

// Built on first use and returned by reference, so the one object serves both the readers and the
// swap in SetTTWTransport. A change takes effect from the next request that reads it.
TTWTransportSettings& Transport() {
  static TTWTransportSettings settings;
  return settings;
}

void TTWLog(const std::string& sText) { WriteEventLog(nullptr, tlError, 0, sText); }

// The table of these entries must stay in ascending iCode order, because TTWInternetErrorText
// finds an entry by binary search. A new code added out of order could hide itself or its
// neighbours.
struct TInternetErrorName {
  std::uint32_t iCode;
  const char* sName;
};

// The WinInet names of the connection errors, by number.
constexpr TInternetErrorName kInternetErrorNames[] = {
    {12001, "ERROR_INTERNET_OUT_OF_HANDLES"},
    {12002, "ERROR_INTERNET_TIMEOUT"},
    {12003, "ERROR_INTERNET_EXTENDED_ERROR"},
    {12004, "ERROR_INTERNET_INTERNAL_ERROR"},
    {12005, "ERROR_INTERNET_INVALID_URL"},
    {12006, "ERROR_INTERNET_UNRECOGNIZED_SCHEME"},
    {12007, "ERROR_INTERNET_NAME_NOT_RESOLVED"},
    {12008, "ERROR_INTERNET_PROTOCOL_NOT_FOUND"},
    {12009, "ERROR_INTERNET_INVALID_OPTION"},
    {12010, "ERROR_INTERNET_BAD_OPTION_LENGTH"},
    {12011, "ERROR_INTERNET_OPTION_NOT_SETTABLE"},
    {12012, "ERROR_INTERNET_SHUTDOWN"},
    {12013, "ERROR_INTERNET_INCORRECT_USER_NAME"},
    {12014, "ERROR_INTERNET_INCORRECT_PASSWORD"},
    {12015, "ERROR_INTERNET_LOGIN_FAILURE"},
    {12016, "ERROR_INTERNET_INVALID_OPERATION"},
    {12017, "ERROR_INTERNET_OPERATION_CANCELLED"},
    {12018, "ERROR_INTERNET_INCORRECT_HANDLE_TYPE"},
    {12019, "ERROR_INTERNET_INCORRECT_HANDLE_STATE"},
    {12020, "ERROR_INTERNET_NOT_PROXY_REQUEST"},
    {12021, "ERROR_INTERNET_REGISTRY_VALUE_NOT_FOUND"},
    {12022, "ERROR_INTERNET_BAD_REGISTRY_PARAMETER"},
    {12023, "ERROR_INTERNET_NO_DIRECT_ACCESS"},
    {12024, "ERROR_INTERNET_NO_CONTEXT"},
    {12025, "ERROR_INTERNET_NO_CALLBACK"},
    {12026, "ERROR_INTERNET_REQUEST_PENDING"},
    {12027, "ERROR_INTERNET_INCORRECT_FORMAT"},
    {12028, "ERROR_INTERNET_ITEM_NOT_FOUND"},
    {12029, "ERROR_INTERNET_CANNOT_CONNECT"},
    {12030, "ERROR_INTERNET_CONNECTION_ABORTED"},
    {12031, "ERROR_INTERNET_CONNECTION_RESET"},
    {12032, "ERROR_INTERNET_FORCE_RETRY"},
    {12033, "ERROR_INTERNET_INVALID_PROXY_REQUEST"},
    {12036, "ERROR_INTERNET_HANDLE_EXISTS"},
    {12037, "ERROR_INTERNET_SEC_CERT_DATE_INVALID"},
    {12038, "ERROR_INTERNET_SEC_CERT_CN_INVALID"},
    {12039, "ERROR_INTERNET_HTTP_TO_HTTPS_ON_REDIR"},
    {12040, "ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR"},
    {12041, "ERROR_INTERNET_MIXED_SECURITY"},
    {12042, "ERROR_INTERNET_CHG_POST_IS_NON_SECURE"},
    {12043, "ERROR_INTERNET_POST_IS_NON_SECURE"},
    {12044, "ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED"},
    {12045, "ERROR_INTERNET_INVALID_CA"},
    {12046, "ERROR_INTERNET_CLIENT_AUTH_NOT_SETUP"},
    {12047, "ERROR_INTERNET_ASYNC_THREAD_FAILED"},
    {12048, "ERROR_INTERNET_REDIRECT_SCHEME_CHANGE"},
    {12049, "ERROR_INTERNET_DIALOG_PENDING"},
    {12050, "ERROR_INTERNET_RETRY_DIALOG"},
    {12052, "ERROR_INTERNET_HTTPS_HTTP_SUBMIT_REDIR"},
    {12053, "ERROR_INTERNET_INSERT_CDROM"},
    {12110, "ERROR_FTP_TRANSFER_IN_PROGRESS"},
    {12111, "ERROR_FTP_DROPPED"},
    {12112, "ERROR_FTP_NO_PASSIVE_MODE"},
    {12130, "ERROR_GOPHER_PROTOCOL_ERROR"},
    {12131, "ERROR_GOPHER_NOT_FILE"},
    {12132, "ERROR_GOPHER_DATA_ERROR"},
    {12133, "ERROR_GOPHER_END_OF_DATA"},
    {12134, "ERROR_GOPHER_INVALID_LOCATOR"},
    {12135, "ERROR_GOPHER_INCORRECT_LOCATOR_TYPE"},
    {12136, "ERROR_GOPHER_NOT_GOPHER_PLUS"},
    {12137, "ERROR_GOPHER_ATTRIBUTE_NOT_FOUND"},
    {12138, "ERROR_GOPHER_UNKNOWN_LOCATOR"},
    {12150, "ERROR_HTTP_HEADER_NOT_FOUND"},
    {12151, "ERROR_HTTP_DOWNLEVEL_SERVER"},
    {12152, "ERROR_HTTP_INVALID_SERVER_RESPONSE"},
    {12153, "ERROR_HTTP_INVALID_HEADER"},
    {12154, "ERROR_HTTP_INVALID_QUERY_REQUEST"},
    {12155, "ERROR_HTTP_HEADER_ALREADY_EXISTS"},
    {12156, "ERROR_HTTP_REDIRECT_FAILED"},
    {12157, "ERROR_INTERNET_SECURITY_CHANNEL_ERROR"},
    {12158, "ERROR_INTERNET_UNABLE_TO_CACHE_FILE"},
    {12159, "ERROR_INTERNET_TCPIP_NOT_INSTALLED"},
    {12160, "ERROR_HTTP_NOT_REDIRECTED"},
    {12161, "ERROR_HTTP_COOKIE_NEEDS_CONFIRMATION"},
    {12162, "ERROR_HTTP_COOKIE_DECLINED"},
    {12163, "ERROR_INTERNET_DISCONNECTED"},
    {12164, "ERROR_INTERNET_SERVER_UNREACHABLE"},
    {12165, "ERROR_INTERNET_PROXY_SERVER_UNREACHABLE"},
    {12166, "ERROR_INTERNET_BAD_AUTO_PROXY_SCRIPT"},
    {12167, "ERROR_INTERNET_UNABLE_TO_DOWNLOAD_SCRIPT"},
    {12168, "ERROR_HTTP_REDIRECT_NEEDS_CONFIRMATION"},
    {12169, "ERROR_INTERNET_SEC_INVALID_CERT"},
    {12170, "ERROR_INTERNET_SEC_CERT_REVOKED"},
    {12171, "ERROR_INTERNET_FAILED_DUETOSECURITYCHECK"},
};

// Tests plain ASCII ranges, so the answer does not depend on the locale, and bytes of 0x80 and
// above always come out false and get escaped by TTWUrlEncode.
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

// Length of the UTF-8 sequence its lead byte announces; 0 for a byte that cannot lead one.
std::size_t Utf8SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin overlong forms, and bytes above 0xF4 would pass U+10FFFF, so
  // these ranges leave them out. The length is only what the lead byte promises; TTWDecodeAnswer
  // still validates the whole sequence.
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// Line breaks are deliberately not blanks here: ScanRecords skips blanks in search of an opening
// quote and must not run over the end of a record.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Walks the records of a delimited text: onCell(cell) for each raw (untrimmed) cell, onRecord()
// at the end of each record. Nothing is kept, so that a caller counts first and holds only what
// it keeps.
template <class OnCell, class OnRecord>
void ScanRecords(std::string_view s, OnCell onCell, OnRecord onRecord) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  // An empty text gives no record, and a final line break does not open an extra one. A blank line
  // in between does count, as a record with one empty cell.
  while (i < n) {
    bool bEndOfRecord = false;
    while (!bEndOfRecord) {
      std::string cell;
      std::size_t j = i;
      while (j < n && IsBlank(s[j])) ++j;
      // Quoting starts only if the first non-blank character is a quote. Otherwise i has not
      // moved, and the leading blanks are read again as part of the plain cell.
      if (j < n && s[j] == '"') {
        cell.append(s.substr(i, j - i));
        i = j + 1;
        while (i < n) {
          // Inside quotes, separators and line breaks are ordinary text and a doubled quote stands
          // for one: "a;""b""" gives the single cell a;"b". A quote that is never closed runs to
          // the end of the text.
          if (s[i] == '"') {
            if (i + 1 < n && s[i + 1] == '"') {
              cell += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          cell += s[i++];
        }
      }
      while (i < n && s[i] != ';' && s[i] != '\r' && s[i] != '\n') cell += s[i++];
      // Reached after any text between a closing quote and the separator has been appended too.
      // The cell is handed over as an rvalue, so the callback may take its contents.
      onCell(std::move(cell));
      // A separator promises another cell, even at the very end of the text: "a;" yields "a" and
      // then an empty cell.
      if (i < n && s[i] == ';') {
        ++i;
        continue;
      }
      bEndOfRecord = true;
      // CR LF, a lone CR and a lone LF each end exactly one record; taking the LF together with
      // its CR prevents a false blank record after every line.
      if (i < n && s[i] == '\r') {
        ++i;
        if (i < n && s[i] == '\n') ++i;
      } else if (i < n && s[i] == '\n') {
        ++i;
      }
    }
    onRecord();
  }
}

std::string ExeFileNameOnly() { return std::filesystem::path(ExePath()).filename().string(); }

// Reads an answer text into the response (the steps shared by GET and POST).
void ReadAnswer(const std::string& sText, TTTWResponse& response, bool bPost, std::size_t iMaxRows = kTTWAnyRowCount) {
  // The id found here decides the rest: "0" and WFCQCS_E0003 go on to the table, the latter
  // keeping its id beside the data, and other ids leave the table unread. bPost only selects the
  // wording of the log and the flag of the error report.
  TTWParseStatusLine(sText, response.ErrorId, response.ErrorString);
  if (response.ErrorId == "0" || SameText(response.ErrorId, "WFCQCS_E0003")) {
    try {
      TTWReadTable(sText, response, iMaxRows);
    } catch (const std::exception& e) {
      // Replaces the id read from the status line, so an answer whose table was refused cannot
      // pass for a success.
      response.ErrorId = "-1";
      response.ErrorString = e.what();
      TTWLog(std::string(bPost ? "TTWHttpPostUrl" : "TTWHttpCallUrl") + "/Format response error: " + e.what());
    }
  } else if (response.ErrorId == "10000") {
    SendCriticalErrorReport(bPost, response.ErrorId, response.ErrorString);  // never raises; its result is not ours
  }
}

}  // namespace

// Gives a view of the live settings, not a snapshot: a reference kept by the caller shows later
// changes.
const TTWTransportSettings& TTWTransport() { return Transport(); }

// After the swap the parameter holds the former settings, which are returned so that a caller can
// put them back later with a second call.
TTWTransportSettings SetTTWTransport(TTWTransportSettings settings) {
  std::swap(Transport(), settings);
  return settings;
}

// Works byte by byte, so a UTF-8 character becomes one escape per byte: "é" (C3 A9) gives
// "%C3%A9", and a space gives "%20", not "+". Three output characters per byte is the worst case,
// hence the reservation.
std::string TTWUrlEncode(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size() * 3);
  for (const char ch : s) {
    // Without the cast, a byte above 0x7F could be negative where char is signed, and the shift
    // below would index outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

// Every pair brings its own leading "&", so the tail can be attached directly after the action,
// and no parameters give an empty tail. Names are written as they are; only values are encoded.
std::string TTWParamsTail(const TTWParams& params) {
  std::string s;
  for (const auto& [sName, sValue] : params) {
    s += '&';
    s += sName;
    s += '=';
    s += TTWUrlEncode(sValue);
  }
  return s;
}

std::string TTWInternetErrorText(std::uint32_t iCode) {
  // The search stops at the first code not below the one asked for, so the equality test that
  // follows is needed: 12034 is not listed and lands on 12036.
  const auto it = std::lower_bound(std::begin(kInternetErrorNames), std::end(kInternetErrorNames), iCode,
                                   [](const TInternetErrorName& e, std::uint32_t i) { return e.iCode < i; });
  if (it != std::end(kInternetErrorNames) && it->iCode == iCode) return it->sName;
  // The transport knows a few more (the certificate errors); its fallback "ERROR_<n>" is no name.
  std::string sName = WinInetErrorName(static_cast<int>(iCode));
  // "ERROR_" takes six characters, so index 6 is the first one after it. "ERROR_12034" has a digit
  // there and returns empty, while "ERROR_INTERNET_..." has a letter and is kept.
  if (sName.size() > 6 && sName[6] >= '0' && sName[6] <= '9') return {};
  return sName;
}

// Accepts answers that mix encodings. Valid UTF-8 is returned unchanged; otherwise each valid
// sequence is kept and each remaining byte is read as Windows-1252. A lone E9 before "t" announces
// three bytes, fails validation and becomes "é" (C3 A9), after which the scan resumes at the "t".
std::string TTWDecodeAnswer(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = Utf8SequenceLength(static_cast<unsigned char>(bytes[i]));
    // The length check comes before the validation because substr would quietly shorten a sequence
    // cut off at the end of the text.
    if (len > 0 && i + len <= bytes.size() && IsValidUtf8(bytes.substr(i, len))) {
      out.append(bytes.substr(i, len));
      i += len;
    } else {
      out += Win1252ToUtf8(bytes.substr(i, 1));
      ++i;
    }
  }
  return out;
}

TTWHttpResult TTWHttpGetUrlAsString(const std::string& sUrl) {
  TTWHttpResult result;
  // Logs before moving the text into the result, since the moved-from string could no longer be
  // relied on. The body is emptied so that a failure carries no partial answer.
  auto fail = [&result](std::string sId, std::string sText) {
    TTWLog(sText);
    result.sErrorId = std::move(sId);
    result.sErrorText = std::move(sText);
    result.sBody.clear();
  };
  try {
    HttpSettings settings;
    settings.iConnectTimeoutMs = Transport().iConnectTimeoutMs;
    settings.iReceiveTimeoutMs = Transport().iReceiveTimeoutMs;
    settings.sCaFile = Transport().sCaFile;
    settings.sUserAgent = ExeFileNameOnly();
    THttpClient http(settings);
    // Never an answer from a cache: each call asks the peer again.
    const HttpResult r = http.Get(sUrl, {{"Accept-Charset", "utf-8"}, {"Cache-Control", "no-cache"}});
    if (!r.Ok()) {
      // A connection failure keeps its own number as the error id, unlike HTTP statuses and
      // exceptions, which both report "-1".
      const int iCode = r.error->iCode;
      fail(IntToStr(iCode), fmt::format("InternetOpenURL error: ({}) {}", iCode,
                                        TTWInternetErrorText(static_cast<std::uint32_t>(iCode))));
    } else if (r.response.iStatus < 200 || r.response.iStatus > 299) {
      // A proxy's or server's error page is no answer of the peer.
      const std::string sText = fmt::format("HTTP {}", r.response.iStatus);
      // Done without fail() because the two texts differ: for status 503 the log gets the full
      // "TTWHttpGetUrlAsString error: (-1) HTTP 503", while the caller gets just "HTTP 503".
      TTWLog(fmt::format("TTWHttpGetUrlAsString error: ({}) {}", "-1", sText));
      result.sErrorId = "-1";
      result.sErrorText = sText;
    } else {
      result.sBody = TTWDecodeAnswer(r.response.sBody);
    }
  } catch (const std::exception& e) {
    fail("-1", fmt::format("TTWHttpGetUrlAsString error: ({}) {}", "-1", e.what()));
  }
  return result;
}

// Tells a status line from a table by its first characters. A text starting with neither a digit
// nor "WFCQ" is taken as a table and gives id "0" with no message, as does an empty text.
void TTWParseStatusLine(std::string_view sText, std::string& sId, std::string& sMessage) {
  sId = "0";
  sMessage.clear();
  try {
    if (sText.empty()) return;
    const bool bDigit = sText[0] >= '0' && sText[0] <= '9';
    if (!bDigit && !StartsText("WFCQ", sText)) return;
    // Only the first comma splits, so the message may contain more of them: "2515,known, sent"
    // gives id "2515" and message "known, sent". With no comma, the whole text becomes the id.
    const std::size_t comma = sText.find(',');
    if (comma == std::string_view::npos) {
      sId = std::string(sText);
    } else {
      sId = std::string(sText.substr(0, comma));
      sMessage = std::string(sText.substr(comma + 1));
    }
  } catch (const std::exception& e) {
    sId = "-1";
    sMessage = std::string("Parse error: ") + e.what();
  }
}

// Scans the text twice, first to count and check, then to store. Both refusals are thrown before
// the response is resized, so a refused table leaves its header and data as they were.
void TTWReadTable(std::string_view sText, TTTWResponse& response, std::size_t iMaxRows) {
  // Counted first: nothing is held for a table that is refused.
  std::size_t iRecords = 0, iCols = 0;
  ScanRecords(
      sText,
      [&](std::string&&) {
        // The first record alone sets the width of the table; later rows are fitted to it.
        if (iRecords == 0) ++iCols;
      },
      [&] { ++iRecords; });
  if (iRecords == 0) return;
  // The first record is the header and is not a row, so the limit applies to data only: with a
  // limit of 50000, 50001 records are still accepted.
  const std::size_t iRows = iRecords - 1;
  if (iRows > iMaxRows) throw Exception(fmt::format("Answer refused: more than {} rows", iMaxRows));
  // Each cell of an answer takes at least its separator or line break, so a table of more cells
  // than the answer has bytes is only short rows under a wide header: their padding would ask for
  // memory out of all proportion to the answer (or sizes past an int).
  const std::size_t iMaxCells = std::min<std::size_t>(sText.size() + 1, INT_MAX);
  // Dividing instead of multiplying keeps the test itself from overflowing, and the test on iRows
  // avoids a division by zero. For 100 bytes the ceiling is 101 cells: 4 rows of 30 columns are
  // refused, since 101 / 4 is 25.
  if (iCols > iMaxCells || (iRows > 0 && iCols > iMaxCells / iRows))
    throw Exception(fmt::format("Malformed answer: a table of {} rows of {} columns cannot come from {} bytes", iRows,
                                iCols, sText.size()));
  response.SetHeaderLength(static_cast<int>(iCols));
  response.ColCount = static_cast<int>(iCols);
  // Data is one flat array, row after row, and must have its full size before the second scan,
  // which writes by index.
  response.SetDataLength(static_cast<int>(iRows * iCols));
  // The cells go straight to their places: a short row keeps its padding, a long one is cut.
  std::size_t iRecord = 0, iCell = 0;
  ScanRecords(
      sText,
      [&](std::string&& cell) {
        if (iCell < iCols) {
          // Record 0 fills the header, so data rows start at record 1. With 3 columns, cell 1 of
          // record 2 goes to Data[(2 - 1) * 3 + 1], that is index 4.
          std::string& target = iRecord == 0 ? response.Header[iCell] : response.Data[(iRecord - 1) * iCols + iCell];
          target = Trim(cell);
        }
        // Counts on past the last column, so that surplus cells keep failing the width test until
        // the record ends and the count returns to 0.
        ++iCell;
      },
      [&] {
        if (iRecord > 0) ++response.DataCount;
        ++iRecord;
        iCell = 0;
      });
}

std::unique_ptr<TTTWResponse> TTWHttpCallUrl(const std::string& sUrl, std::size_t iMaxRows) {
  auto response = std::make_unique<TTTWResponse>();
  TTWHttpResult raw = TTWHttpGetUrlAsString(sUrl);
  // A failed transfer has no body to interpret: its id and text move into the response, and the
  // status line is not parsed.
  if (!raw.Ok()) {
    response->ErrorId = std::move(raw.sErrorId);
    response->ErrorString = std::move(raw.sErrorText);
    return response;
  }
  ReadAnswer(raw.sBody, *response, false, iMaxRows);
  return response;
}

std::unique_ptr<TTTWResponse> TTWHttpPostUrl(const std::string& sUrl, const std::string& sBody) {
  auto response = std::make_unique<TTTWResponse>();
  std::string sText;
  try {
    // A fresh relay proxy for every call: nothing stays open between calls.
    auto rio = std::make_shared<TSoapProxy>();
    rio->HttpOptions().iConnectTimeoutMs = Transport().iConnectTimeoutMs;
    rio->HttpOptions().iReceiveTimeoutMs = Transport().iReceiveTimeoutMs;
    rio->HttpOptions().sCaFile = Transport().sCaFile;
    // The relay receives the final address and the body as two arguments and returns the answer as
    // text. The timeouts and CA file set just above govern the connection to the relay, so they
    // must be set before this call.
    sText = GetWS_OrvaneHttpSoap(false, TTWSettings().sRelayUrl, rio)->HttpPost(sUrl, sBody);
  } catch (const std::exception& e) {
    response->ErrorId = "-1";
    response->ErrorString = e.what();
    TTWLog(std::string("TTWHttpPostUrl/HTTP call error: ") + e.what());
    return response;
  }
  // No row limit is passed, so a POST answer is read under the default kTTWAnyRowCount.
  ReadAnswer(sText, *response, true);
  return response;
}

namespace {

// The request's values after the API key: language, action and the tail.
std::string Compose(const std::string& sTemplate, const std::string& sAccount, const std::string& sUserName,
                    const std::string& sPassword, const std::string& sLang, const std::string& sAction,
                    const TTWParams& params) {
  // The tail arrives already encoded and must not be encoded again, or its "%" signs would be
  // escaped. The action is inserted as given, so it has to be fit for a URL as it stands.
  const std::string sTail = TTWParamsTail(params);
  // The values fill the template by position: account, user, password, language, action, tail. A
  // template passed here must keep that order.
  return TTWFillTemplate(sTemplate, {TTWUrlEncode(sAccount), TTWUrlEncode(sUserName), TTWUrlEncode(sPassword),
                                     TTWUrlEncode(sLang.empty() ? std::string("fr") : sLang), sAction, sTail});
}

// The answer of a request that could not be composed.
std::unique_ptr<TTTWResponse> ComposeError(const char* sWhere, const std::exception& e) {
  // Gives a composition failure the same shape as a failed call, with sWhere naming the entry
  // point in the log.
  auto response = std::make_unique<TTTWResponse>();
  response->ErrorId = "-1";
  response->ErrorString = e.what();
  TTWLog(std::string(sWhere) + "/HTTP call error: " + e.what());
  return response;
}

}  // namespace

std::unique_ptr<TTTWResponse> TTWHttpCall(const std::string& sAccount, const std::string& sUserName,
                                          const std::string& sPassword, const std::string& sLang,
                                          const std::string& sAction, const TTWParams& params, std::size_t iMaxRows) {
  std::string sUrl;
  try {
    // Composed in its own try block, so a failure here returns before any request is sent.
    sUrl = Compose(TTWSettings().sGetUrlTemplate, sAccount, sUserName, sPassword, sLang, sAction, params);
  } catch (const std::exception& e) {
    return ComposeError("TTWHttpCall", e);
  }
  return TTWHttpCallUrl(sUrl, iMaxRows);
}

std::unique_ptr<TTTWResponse> TTWHttpPost(const std::string& sAccount, const std::string& sUserName,
                                          const std::string& sPassword, const std::string& sLang,
                                          const std::string& sAction, const TTWParams& params) {
  std::string sBody;
  try {
    // The API key is part of the template text, which leaves six placeholders for the six values
    // of Compose. The last two stand side by side because the tail begins with its own "&": one
    // parameter "a" of value "b c" ends up as "&a=b%20c" right after the action.
    const std::string sTemplate =
        "account=%s&username=%s&password=%s&apikey=" + TTWSettings().sApiKey + "&lang=%s&action=%s%s&useISO8601=true";
    sBody = Compose(sTemplate, sAccount, sUserName, sPassword, sLang, sAction, params);
  } catch (const std::exception& e) {
    return ComposeError("TTWHttpPost", e);
  }
  return TTWHttpPostUrl(TTWSettings().sPostUrl, sBody);
}

}  // namespace tarnivo
