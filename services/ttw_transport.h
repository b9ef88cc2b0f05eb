#pragma once
// WEBFLEET.connect client, transport and answers: composes an action's request, sends it by GET
// or by POST through the HTTP relay, and turns the delimited answer into a TTTWResponse.
//
// The account, user name, password and API key ride in the query or the body, so no address,
// query or body reaches a log, an error text or a mail; only ids and messages do. Every call is
// synchronous, opens its own connection and keeps nothing once it returns.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Commun/u_zyl_tomtomwork_type.h"

namespace tarnivo {

// An action's parameters after the fixed ones, as (name, value) pairs in wire order. Values are
// plain text: the request encodes each of them once.
using TTWParams = std::vector<std::pair<std::string, std::string>>;

// HTTP options of every WEBFLEET call, direct or through the relay.
struct TTWTransportSettings {
  long iConnectTimeoutMs = 30000;
  long iReceiveTimeoutMs = 60000;
  std::string sCaFile;  // authorities to trust instead of the system's; empty: the system's
};
const TTWTransportSettings& TTWTransport();
// Replaces the options; answers the previous ones.
TTWTransportSettings SetTTWTransport(TTWTransportSettings settings);

// A query value: the UTF-8 bytes, letters, digits and "-", "_", ".", "~" kept, every other byte
// "%" and two upper-case hexadecimal digits.
std::string TTWUrlEncode(std::string_view s);
// "&name=value" for each pair, values encoded.
std::string TTWParamsTail(const TTWParams& params);

// What the raw GET brings back: the body on success ("0"); otherwise an error id (a WinInet
// number, or "-1") and its text, without a body.
struct TTWHttpResult {
  std::string sErrorId = "0";
  std::string sErrorText;
  std::string sBody;
  bool Ok() const { return sErrorId == "0"; }
};

// The raw GET; never raises. A connection that fails gives its WinInet number and
// "InternetOpenURL error: (n) text"; an HTTP status other than 2xx gives "-1" and "HTTP <status>";
// anything that raises gives "-1" and "TTWHttpGetUrlAsString error: (-1) message". Failures are
// logged.
TTWHttpResult TTWHttpGetUrlAsString(const std::string& sUrl);

// Answer bytes to text, once: valid UTF-8 sequences as they are, any other byte as Windows-1252.
std::string TTWDecodeAnswer(std::string_view bytes);

// The status line of an answer: an answer that begins with a digit or with "WFCQ" (any case)
// has one; its id runs to the first ",", its message is everything after it. Otherwise id "0"
// and an empty message.
void TTWParseStatusLine(std::string_view sText, std::string& sId, std::string& sMessage);

// The text of a connection error number: the WinInet symbolic name ("ERROR_INTERNET_TIMEOUT");
// empty for a number that has none.
std::string TTWInternetErrorText(std::uint32_t iCode);

// No bound on the rows of an answer's table but its bytes.
inline constexpr std::size_t kTTWAnyRowCount = static_cast<std::size_t>(-1);

// Reads the answer as a table into the response: the first record gives the column names, each
// further record one row. Records end at CR LF, LF or CR outside quotes; ";" separates cells; a
// cell that begins with a double quote runs to its closing quote (a doubled one standing for
// one, line breaks included). Cells are trimmed; a short row is padded with empty cells and the
// extra cells of a long row are dropped, so row r always starts at r * ColCount. A table of more
// cells than the answer has bytes (plus one) cannot be a well-formed answer, and one of more than
// iMaxRows rows is more than was asked: either raises, with nothing read (the records are
// counted before any is held).
void TTWReadTable(std::string_view sText, TTTWResponse& response, std::size_t iMaxRows = kTTWAnyRowCount);

// GET of a composed address, or relay POST of a composed body, and the reading of the answer:
// "0" and "WFCQCS_E0003" are read as tables (of at most iMaxRows rows, else "-1" and no table);
// "10000" sends the critical-error report; other ids come back with their message and no table.
std::unique_ptr<TTTWResponse> TTWHttpCallUrl(const std::string& sUrl, std::size_t iMaxRows = kTTWAnyRowCount);
std::unique_ptr<TTTWResponse> TTWHttpPostUrl(const std::string& sUrl, const std::string& sBody);

// One action by GET, or by POST through the relay. An empty language is "fr".
std::unique_ptr<TTTWResponse> TTWHttpCall(const std::string& sAccount, const std::string& sUserName,
                                          const std::string& sPassword, const std::string& sLang,
                                          const std::string& sAction, const TTWParams& params,
                                          std::size_t iMaxRows = kTTWAnyRowCount);
std::unique_ptr<TTTWResponse> TTWHttpPost(const std::string& sAccount, const std::string& sUserName,
                                          const std::string& sPassword, const std::string& sLang,
                                          const std::string& sAction, const TTWParams& params);

}  // namespace tarnivo
