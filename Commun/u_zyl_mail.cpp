#include "Commun/u_zyl_mail.h"

#include <curl/curl.h>

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <atomic>
#include <memory>
#include <random>
#include <stdexcept>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const_log.h"
#include "Commun/u_zyl_network.h"
#include "platform/base64.h"
#include "platform/date_time.h"
#include "platform/files.h"
#include "platform/gcc_warnings.h"
#include "platform/process.h"
#include "platform/sysutils.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

TZYLMailSettings& Settings() {
  static TZYLMailSettings settings;
  return settings;
}

void LogError(const std::string& sText) { WriteEventLog(nullptr, tlError, 0, sText); }

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

CURL* Handle(void* p) { return static_cast<CURL*>(p); }

struct SlistDeleter {
  void operator()(curl_slist* p) const { curl_slist_free_all(p); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

struct MimeDeleter {
  void operator()(curl_mime* p) const { curl_mime_free(p); }
};
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;

void Append(Slist& list, const std::string& s) {
  curl_slist* p = curl_slist_append(list.get(), s.c_str());
  if (!p) throw std::runtime_error("out of memory");
  list.release();  // NOLINT(bugprone-unused-return-value): p heads the same list and owns it now
  list.reset(p);
}

bool IsPlainAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// RFC 2047 limits the lines that hold encoded words to 76 characters, and a relay refuses a line
// past 998: every header is folded to this length.
constexpr std::size_t kMaxHeaderLine = 76;
// "=?UTF-8?B?" and "?=".
constexpr std::size_t kEncodedWordFrame = 12;
constexpr std::size_t kMaxEncodedWord = 75;

std::vector<std::string_view> BlankSeparated(std::string_view s) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0;;) {
    const std::size_t blank = s.find(' ', start);
    words.push_back(s.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return words;
}

// One header, its words separated by blanks, folded (RFC 5322) before a word that would take its
// line past kMaxHeaderLine characters. The name's line keeps its first word unless that word
// passes the limit there and fits on a line of its own (a Message-ID under a long domain).
class THeaderLine {
public:
  explicit THeaderLine(std::string_view sName) : text_(std::string(sName) + ":"), iLine_(text_.size()) {}

  void Word(std::string_view sWord) {
    // An empty word (a second blank) never starts a line: a line of blanks alone would end the header.
    if (!sWord.empty() && iLine_ + 1 + sWord.size() > kMaxHeaderLine &&
        (bWordOnLine_ || 1 + sWord.size() <= kMaxHeaderLine))
      Fold();
    text_ += ' ';
    text_ += sWord;
    iLine_ += 1 + sWord.size();
    bWordOnLine_ = true;
  }
  // The text's own blanks are where it folds, each kept: unfolding gives the text back.
  void Words(std::string_view s) {
    for (std::string_view w : BlankSeparated(s)) Word(w);
  }
  // Whether Words would keep every line within the limit.
  bool FitsAsWords(std::string_view s) const {
    bool bFirst = !bWordOnLine_;
    for (std::string_view w : BlankSeparated(s)) {
      if ((bFirst ? iLine_ : 0) + 1 + w.size() > kMaxHeaderLine) return false;
      bFirst = false;
    }
    return true;
  }
  // UTF-8 encoded words of whole characters, each as long as the room left on its line allows.
  void Encoded(std::string_view s) {
    while (!s.empty()) {
      std::size_t iRoom = std::min(kMaxEncodedWord, kMaxHeaderLine - std::min(kMaxHeaderLine, iLine_ + 1));
      if (iRoom < kEncodedWordFrame + 8 && bWordOnLine_) {  // 8: the base64 of one 4-byte character
        Fold();
        iRoom = kMaxEncodedWord;
      }
      const std::size_t iMaxBytes = std::max<std::size_t>(3, (iRoom - std::min(iRoom, kEncodedWordFrame)) / 4 * 3);
      std::size_t end = std::min(s.size(), iMaxBytes);
      while (end < s.size() && end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
      if (end == 0) end = std::min(s.size(), iMaxBytes);  // a broken sequence: cut anyway
      Word("=?UTF-8?B?" + Base64Encode(s.substr(0, end)) + "?=");
      s.remove_prefix(end);
    }
  }
  // Plain words when the text is printable ASCII that folds within the limit, else encoded words.
  void Text(std::string_view s) {
    if (IsPlainAscii(s) && FitsAsWords(s))
      Words(s);
    else
      Encoded(s);
  }
  const std::string& Value() const { return text_; }

private:
  void Fold() {
    text_ += "\r\n";
    iLine_ = 0;
  }
  std::string text_;
  std::size_t iLine_;
  bool bWordOnLine_ = false;
};

std::string HeaderText(std::string_view sName, std::string_view sText) {
  THeaderLine h(sName);
  h.Text(sText);
  return h.Value();
}

// A display name and its address, the name encoded when it is not ASCII; sAfter (a list's ",")
// follows the address.
void AddMailbox(THeaderLine& h, const std::string& sName, const std::string& sAddress, std::string_view sAfter = {}) {
  if (IsPlainAscii(sName)) {
    std::string quoted = "\"";
    for (char c : sName) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    h.Words(quoted + "\"");
  } else {
    h.Encoded(sName);
  }
  h.Word("<" + sAddress + ">" + std::string(sAfter));
}

std::string MailboxHeader(std::string_view sHeader, const std::string& sName, const std::string& sAddress) {
  THeaderLine h(sHeader);
  AddMailbox(h, sName, sAddress);
  return h.Value();
}

// The address part of an entry, for the envelope: inside "<...>" when present, else trimmed.
std::string EnvelopeAddress(const std::string& sEntry) {
  const auto open = sEntry.find('<');
  const auto close = sEntry.rfind('>');
  if (open != std::string::npos && close != std::string::npos && close > open)
    return Trim(sEntry.substr(open + 1, close - open - 1));
  return Trim(sEntry);
}

// A recipient entry of a To or Cc header: as the caller wrote it when it is ASCII, else its display
// name encoded as the sender's is.
void AddRecipient(THeaderLine& h, const std::string& sEntry, std::string_view sAfter) {
  const std::string sShown = Trim(sEntry);
  const auto open = sShown.find('<');
  if (IsPlainAscii(sShown) || open == std::string::npos) {
    h.Words(sShown + std::string(sAfter));
    return;
  }
  std::string sName = Trim(sShown.substr(0, open));
  if (sName.size() >= 2 && sName.front() == '"' && sName.back() == '"') sName = sName.substr(1, sName.size() - 2);
  if (sName.empty())
    h.Word("<" + EnvelopeAddress(sShown) + ">" + std::string(sAfter));
  else
    AddMailbox(h, sName, EnvelopeAddress(sShown), sAfter);
}

// RFC 5322: unique per message, under the sender's domain (the no-reply address's when the
// sender's is no plain domain name).
std::string MessageId(const std::string& sFromAddress) {
  auto domainOf = [](const std::string& sAddress) {
    const auto at = sAddress.rfind('@');
    std::string d = at == std::string::npos ? std::string() : sAddress.substr(at + 1);
    const bool bPlain =
        !d.empty() && d.front() != '.' && d.back() != '.' && std::all_of(d.begin(), d.end(), [](char c) {
          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        });
    return bPlain ? d : std::string();
  };
  std::string sDomain = domainOf(sFromAddress);
  if (sDomain.empty()) sDomain = domainOf(Settings().sNoReplyAddress);
  if (sDomain.empty()) sDomain = "localhost";
  static std::atomic<unsigned> iCount{0};
  static const std::uint64_t iProcess = [] {
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  }();
  // The time, the process's random number and the count make it unique; nothing more, so that the id
  // of a domain of a real size keeps within a header line also after thousands of mails.
  return fmt::format("<{}.{:016x}.{:x}@{}>", FormatDateTime("yyyymmddhhnnsszzz", NowUtc()), iProcess, ++iCount,
                     sDomain);
}

// RFC 2231's attribute-char: what a parameter value may hold without a percent sign.
bool IsAttributeChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Why the file cannot be read as an attachment (missing, a folder, refused); empty when it can.
std::string UnreadableReason(const std::string& sPath) {
  const int fd = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  char c = 0;
  const bool bRead = ::read(fd, &c, 1) >= 0;
  const int iError = errno;
  ::close(fd);
  return bRead ? std::string() : std::strerror(iError);
}

// The headers of an attachment whose name libcurl's own `Content-Disposition: attachment;
// filename="name"` cannot carry; empty texts keep libcurl's (a short plain ASCII name).
struct TAttachmentHeaders {
  std::string sType = "application/octet-stream";  // what follows "Content-Type: "
  std::string sDisposition;                        // the whole header
};

// A plain ASCII name too long for libcurl's line keeps its plain form, on a line of its own.
// Another name (accents, a quote, a backslash, or too long for any line) is given once, in its
// RFC 2231 form (in sections when long): beside a plain filename it was a duplicate parameter,
// which Python's email parser reports as a defect before it takes the first of the two. A reader
// that knows only the plain form finds the name without its accents as the type's "name", as
// older readers look for it, its end (the extension) kept when it is long.
TAttachmentHeaders AttachmentHeaders(const std::string& sName) {
  TAttachmentHeaders headers;
  const std::string sOwn = "Content-Disposition: attachment; filename=\"" + sName + "\"";
  const bool bQuotable = IsPlainAscii(sName) && sName.find_first_of("\"\\") == std::string::npos;
  if (bQuotable && sOwn.size() <= kMaxHeaderLine) return headers;
  THeaderLine h("Content-Disposition");
  h.Word("attachment;");
  if (bQuotable && 1 + std::string_view("filename=\"\"").size() + sName.size() <= kMaxHeaderLine) {
    h.Word("filename=\"" + sName + "\"");
    headers.sDisposition = h.Value();
    return headers;
  }
  std::string sEncoded;
  for (unsigned char c : sName)
    sEncoded += IsAttributeChar(c) ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
  const std::string sWhole = "filename*=UTF-8''" + sEncoded;
  if (1 + sWhole.size() <= kMaxHeaderLine) {
    h.Word(sWhole);
  } else {
    for (std::size_t i = 0, iSection = 0; i < sEncoded.size(); ++iSection) {
      const std::string sHead = "filename*" + std::to_string(iSection) + "*=" + (iSection == 0 ? "UTF-8''" : "");
      std::size_t n = std::min(sEncoded.size() - i, kMaxHeaderLine - 2 - sHead.size());  // the blank and ";"
      if (i + n < sEncoded.size()) {
        // A section never splits a "%XX".
        const std::size_t iPercent = sEncoded.rfind('%', i + n - 1);
        if (iPercent != std::string::npos && iPercent >= i && iPercent + 3 > i + n) n = iPercent - i;
      }
      h.Word(sHead + sEncoded.substr(i, n) + (i + n < sEncoded.size() ? ";" : ""));
      i += n;
    }
  }
  headers.sDisposition = h.Value();
  std::string sPlain = RemoveAccents(sName, true);
  for (char& c : sPlain)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E || c == '"' || c == '\\') c = '_';
  // The plain name stays on a line of its own: a long one keeps its end, the extension.
  const std::size_t iMaxPlain = kMaxHeaderLine - std::string_view(" name=\"\"").size();
  if (sPlain.size() > iMaxPlain) sPlain = sPlain.substr(sPlain.size() - iMaxPlain);
  THeaderLine type("Content-Type");
  type.Word(headers.sType + ";");
  type.Word("name=\"" + sPlain + "\"");
  headers.sType = type.Value().substr(std::string_view("Content-Type: ").size());
  return headers;
}

// libcurl writes a multipart entity's type as "Content-Type: <type>; boundary=<its 40 characters>",
// past 76 characters: a type ending in a fold puts the boundary on a line of its own.
constexpr const char* kMixedType = "multipart/mixed\r\n ";
constexpr const char* kAlternativeType = "multipart/alternative\r\n ";

// Quoted-printable turns a bare LF into "=0A": text line ends go out as CR LF.
std::string CrLfLines(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
    out += s[i];
  }
  return out;
}

// The relay's answers to the connection's NOOP go nowhere (libcurl's default is standard output).
std::size_t DiscardReply(char*, std::size_t size, std::size_t nmemb, void*) { return size * nmemb; }

std::string RfcDate(TDateTime dtUtc) {
  static constexpr const char* kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDateTime(dtUtc, y, mo, d, h, mi, s, ms);
  return std::string(kDays[DayOfTheWeek(dtUtc) - 1]) + ", " + IntToStr(d) + " " + kMonths[mo - 1] + " " + IntToStr(y) +
         " " + FormatDateTime("hh:nn:ss", dtUtc) + " +0000";
}

std::string CurlMessage(CURLcode code, const char* errbuf) {
  return errbuf && *errbuf ? std::string(errbuf) : std::string(curl_easy_strerror(code));
}

// Adds a text part; nothing for a blank body.
void AddTextPart(curl_mime* alternative, const std::string& sBody, const char* sType) {
  if (Trim(sBody).empty()) return;
  const std::string sLines = CrLfLines(sBody);
  curl_mimepart* part = curl_mime_addpart(alternative);
  if (!part || curl_mime_data(part, sLines.data(), sLines.size()) != CURLE_OK ||
      curl_mime_type(part, sType) != CURLE_OK || curl_mime_encoder(part, "quoted-printable") != CURLE_OK)
    throw std::runtime_error("cannot build the text part");
}

void RefuseLineBreak(const std::string& s, const char* sWhat) {
  if (HasLineBreak(s)) throw std::runtime_error(std::string("line break in the ") + sWhat);
}

}  // namespace

const TZYLMailSettings& ZYLMailSettings() { return Settings(); }

TZYLMailSettings SetZYLMailSettings(TZYLMailSettings settings) {
  TZYLMailSettings previous = std::move(Settings());
  Settings() = std::move(settings);
  return previous;
}

bool IsValidMailAddress(const std::string& s) {
  if (s.empty() || HasLineBreak(s)) return false;
  const auto at = s.find('@');
  return at != std::string::npos && at > 0;
}

std::string HtmlEscape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// ---- TZYLMailSmtp ----

TZYLMailSmtp::TZYLMailSmtp() = default;

TZYLMailSmtp::~TZYLMailSmtp() {
  if (curl_) curl_easy_cleanup(Handle(curl_));
}

int TZYLMailSmtp::ConnectSmtpServer(const std::string& sHost, const std::string& sUser, const std::string& sPwd,
                                    TIdSMTPAuthenticationType AuthType) {
  if (!IsInternetConnected()) {
    sError = "Smtp sending message error: Not connected to internet";
    return kSmtpNoInternet;
  }
  const TZYLMailSettings& settings = Settings();
  const std::string sRelay = Trim(sHost).empty() ? settings.sDefaultHost : Trim(sHost);
  if (curl_) DisconnectSmtpServer();
  CURL* curl = curl_easy_init();
  if (!curl) {
    sError = "Smtp connection error: cannot create the SMTP client";
    return kSmtpConnectFailed;
  }
  curl_ = curl;
  const bool bLogin = AuthType != satNone && !sUser.empty();
  std::string sMessage;
  for (int iPort : {settings.iPort, settings.iFallbackPort}) {
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_easy_reset(curl);
    sUrl_ = "smtp://" + sRelay + ":" + IntToStr(iPort);
    curl_easy_setopt(curl, CURLOPT_URL, sUrl_.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardReply);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, settings.iConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, settings.iTransferTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, (settings.iTransferTimeoutMs + 999) / 1000);
    // Credentials never travel in clear: with a user name STARTTLS is required, else it is used
    // when the relay offers it. Certificates are always verified.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     bLogin ? static_cast<long>(CURLUSESSL_ALL) : static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.sCaFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings.sCaFile.c_str());
    if (bLogin) {
      curl_easy_setopt(curl, CURLOPT_USERNAME, sUser.c_str());
      curl_easy_setopt(curl, CURLOPT_PASSWORD, sPwd.c_str());
      // libcurl negotiates the strongest mechanism that the relay offers.
      curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=*");
    }
    // Greeting, EHLO, STARTTLS and login, then a NOOP: the connection stays in the handle.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (code == CURLE_OK) {
      bConnected_ = true;
      sError.clear();
      return kSmtpOk;
    }
    sMessage = CurlMessage(code, errbuf);
  }
  curl_easy_cleanup(curl);
  curl_ = nullptr;
  sError = "Smtp connection error: " + sMessage;
  return kSmtpConnectFailed;
}

int TZYLMailSmtp::SendSmtpMail(bool bHighPriority, bool bReceiptNote, const std::string& sOrg,
                               const std::string& sExpName, const std::string& sExpAdd, const std::string& sReplyAdd,
                               const std::string& sSubject, const std::string& sMessageTxt,
                               const std::string& sMessageHtml, const std::vector<std::string>& slDestAdd,
                               const std::vector<std::string>& slCcAdd, const std::vector<std::string>& slCccAdd,
                               const std::vector<std::string>& slAttach) {
  sError.clear();
  try {
    const TZYLMailSettings& settings = Settings();
    const std::string sOrgan = Trim(sOrg).empty() ? "Veltrasco" : sOrg;
    const std::string sName = Trim(sExpName).empty() ? "No reply" : sExpName;
    const std::string sFrom = Trim(sExpAdd).empty() ? settings.sNoReplyAddress : sExpAdd;
    const std::string sReply = Trim(sReplyAdd).empty() ? settings.sNoReplyAddress : sReplyAdd;
    const bool bAnyEntry = !slDestAdd.empty() || !slCcAdd.empty() || !slCccAdd.empty();

    if (!IsValidMailAddress(sFrom)) {
      sError = "Smtp sending message error 1: Invalid expeditor address";
      LogError(sError);
      return kSmtpInvalidSender;
    }
    if (!bAnyEntry) {
      sError = "Smtp sending message error 2: no valid addressee address";
      LogError(sError);
      return kSmtpNoRecipient;
    }
    if (!curl_ || !bConnected_) {
      sError = "Smtp sending message error 8: Not connected to server";
      LogError(sError);
      return kSmtpNotConnected;
    }

    // Headers go out as they are: a line break would start a header of the caller's choosing.
    RefuseLineBreak(sOrgan, "organisation");
    RefuseLineBreak(sName, "sender name");
    RefuseLineBreak(sSubject, "subject");
    if (!IsValidMailAddress(sReply)) throw std::runtime_error("invalid reply-to address");

    const std::string sFromAddress = EnvelopeAddress(sFrom);
    Slist headers;
    Append(headers, "Date: " + RfcDate(NowUtc()));
    THeaderLine messageId("Message-ID");
    messageId.Word(MessageId(sFromAddress));
    Append(headers, messageId.Value());
    Append(headers, MailboxHeader("From", sName, sFromAddress));
    THeaderLine replyTo("Reply-To");
    replyTo.Word("<" + EnvelopeAddress(sReply) + ">");
    Append(headers, replyTo.Value());
    Append(headers, HeaderText("Organization", sOrgan));
    Append(headers, HeaderText("Subject", sSubject));
    Append(headers, std::string("Content-Type: ") + kMixedType);
    Append(headers, bHighPriority ? "X-Priority: 1 (Highest)" : "X-Priority: 3 (Normal)");
    if (bHighPriority) Append(headers, "Importance: high");
    if (bReceiptNote) Append(headers, MailboxHeader("Disposition-Notification-To", sName, sFromAddress));

    Slist rcpts;
    auto addList = [&](const std::vector<std::string>& list, const char* sHeader, const char* sFirst,
                       bool bShowEntryTwice) {
      std::vector<std::string> shown;
      for (const auto& sEntry : list) {
        if (IsValidMailAddress(sEntry)) {
          Append(rcpts, "<" + EnvelopeAddress(sEntry) + ">");
          if (sHeader) shown.push_back(sEntry);
        } else {
          sError += sError.empty() ? sFirst : ", ";
          sError += sEntry + " Invalid recipient address";
          if (bShowEntryTwice) sError += " (" + sEntry + ")";
        }
      }
      if (sHeader && !shown.empty()) {
        THeaderLine h(sHeader);
        for (std::size_t i = 0; i < shown.size(); ++i) AddRecipient(h, shown[i], i + 1 < shown.size() ? "," : "");
        Append(headers, h.Value());
      }
      if (!sError.empty()) {
        LogError(sError);
        sError.clear();
      }
    };
    addList(slDestAdd, "To", "Smtp recipient error 3: ", true);
    addList(slCcAdd, "Cc", "Smtp Cc error 4: ", false);
    addList(slCccAdd, nullptr, "Smtp Ccc error 5: ", false);

    CURL* curl = Handle(curl_);
    Mime mime(curl_mime_init(curl));
    if (!mime) throw std::runtime_error("cannot create the message");
    curl_mime* alternative = curl_mime_init(curl);
    curl_mimepart* bodies = curl_mime_addpart(mime.get());
    if (!alternative || !bodies || curl_mime_subparts(bodies, alternative) != CURLE_OK) {
      curl_mime_free(alternative);
      throw std::runtime_error("cannot build the message body");
    }
    curl_mime_type(bodies, kAlternativeType);
    AddTextPart(alternative, sMessageTxt, "text/plain; charset=utf-8");
    AddTextPart(alternative, sMessageHtml, "text/html; charset=utf-8");

    for (const auto& sPath : slAttach) {
      if (Trim(sPath).empty()) continue;  // an empty entry (a final ";") names no file
      // A mail that goes without a file it was given to carry is no success: it is not sent.
      if (const std::string sWhy = UnreadableReason(sPath); !sWhy.empty()) {
        sError = "Smtp attachment error 6: " + sPath + ": " + sWhy;
        LogError(sError);
        return kSmtpSendFailed;
      }
      curl_mimepart* part = curl_mime_addpart(mime.get());
      const TAttachmentHeaders attachment = AttachmentHeaders(ExtractFileName(sPath));
      if (!part || curl_mime_filedata(part, sPath.c_str()) != CURLE_OK ||
          curl_mime_type(part, attachment.sType.c_str()) != CURLE_OK || curl_mime_encoder(part, "base64") != CURLE_OK)
        throw std::runtime_error("cannot attach " + sPath);
      if (!attachment.sDisposition.empty()) {
        Slist partHeaders;
        Append(partHeaders, attachment.sDisposition);
        if (curl_mime_headers(part, partHeaders.get(), 1) != CURLE_OK)
          throw std::runtime_error("cannot attach " + sPath);
        partHeaders.release();  // NOLINT(bugprone-unused-return-value): the part owns them now
      }
    }

    sError.clear();
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_URL, sUrl_.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + sFromAddress + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpts.get());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (code != CURLE_OK) {
      sError = "Smtp sending message error 7: " + CurlMessage(code, errbuf);
      LogError(sError);
      return kSmtpSendFailed;
    }
    return kSmtpOk;
  } catch (const std::exception& e) {
    sError = std::string("Smtp sending message error 9: ") + e.what();
    LogError(sError);
    return kSmtpSendFailed;
  }
}

int TZYLMailSmtp::DisconnectSmtpServer() {
  if (!curl_) return kSmtpOk;
  // Sends QUIT on the kept connection and closes it.
  curl_easy_cleanup(Handle(curl_));
  curl_ = nullptr;
  bConnected_ = false;
  return kSmtpOk;
}

// ---- One-call sending ----

namespace {

// Cuts the text at each cSeparator: a part in double quotes is taken whole, without them.
std::vector<std::string> SplitQuoted(const std::string& text, char cSeparator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::size_t i = 0;
  for (;;) {
    std::string part;
    if (i < text.size() && text[i] == '"') {
      const auto close = text.find('"', i + 1);
      part = text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      i = close == std::string::npos ? text.size() : close + 1;
      i = std::min(text.find(cSeparator, i), text.size());
    } else {
      const auto next = text.find(cSeparator, i);
      part = text.substr(i, next == std::string::npos ? std::string::npos : next - i);
      i = next == std::string::npos ? text.size() : next;
    }
    parts.push_back(part);
    if (i >= text.size()) break;
    ++i;  // past the separator
    if (i == text.size()) {
      parts.emplace_back();
      break;
    }
  }
  return parts;
}

}  // namespace

std::vector<std::string> SplitMailList(const std::string& s) { return SplitQuoted(StringReplace(s, ";", ","), ','); }

std::vector<std::string> SplitAttachmentList(const std::string& s) { return SplitQuoted(s, ';'); }

int SendEMail(bool bHighPriority, bool bReceiptNote, TIdSMTPAuthenticationType AuthType, const std::string& sHost,
              const std::string& sUser, const std::string& sPwd, const std::string& sOrg, const std::string& sExpName,
              const std::string& sExpAdd, const std::string& sReplyAdd, const std::string& sSubject,
              const std::string& sMessageTxt, const std::string& sMessageHtml, const std::string& sDestAdd,
              const std::string& sCcAdd, const std::string& sCccAdd, const std::string& sAttach,
              std::string& sErrorText) {
  sErrorText.clear();
  const auto to = SplitMailList(sDestAdd);
  const auto cc = SplitMailList(sCcAdd);
  const auto bcc = SplitMailList(sCccAdd);
  const auto attach = SplitAttachmentList(sAttach);
  TZYLMailSmtp mail;
  int iResult = mail.ConnectSmtpServer(sHost, sUser, sPwd, AuthType);
  if (iResult != kSmtpOk) {
    sErrorText = mail.sError;
    return iResult;
  }
  iResult = mail.SendSmtpMail(bHighPriority, bReceiptNote, sOrg, sExpName, sExpAdd, sReplyAdd, sSubject, sMessageTxt,
                              sMessageHtml, to, cc, bcc, attach);
  if (iResult != kSmtpOk) {
    LogError("SendSmtpMail failed: " + mail.sError);
    sErrorText = mail.sError;
  }
  mail.DisconnectSmtpServer();
  return iResult;
}

void LoadZYLMailSettings() {
  TZYLMailSettings s = Settings();
  const TZYLMailSettings defaults;
  s.sDefaultHost = Trim(GetZYLConfigValueDef(kSmtpHostSetting, defaults.sDefaultHost));
  s.sNoReplyAddress = Trim(GetZYLConfigValueDef(kSmtpNoReplySetting, defaults.sNoReplyAddress));
  s.bErrorReportOn = Trim(GetZYLConfigValueDef(kErrorReportOnSetting, defaults.bErrorReportOn ? "1" : "0")) != "0";
  s.sErrorReportTo = Trim(GetZYLConfigValueDef(kErrorReportToSetting, defaults.sErrorReportTo));
  Settings() = std::move(s);
}

int SendCriticalErrorReport(bool bPost, const std::string& sErrorId, const std::string& sErrorText) {
  try {
    const TZYLMailSettings& settings = Settings();
    if (!settings.bErrorReportOn) return kSmtpOk;
    const std::string sSubject =
        std::string(bPost ? "[TTWHttpPostUrl Erreur critique] " : "[Erreur critique] ") + ExePath();
    std::string sError;
    return SendEMail(true, false, satDefault, "", "", "", "", "", "", "", sSubject,
                     "ErrorCode=" + sErrorId + ", Detail=" + sErrorText,
                     "ErrorCode=" + HtmlEscape(sErrorId) + "<BR> Detail=" + HtmlEscape(sErrorText),
                     settings.sErrorReportTo, "", "", "", sError);
  } catch (const std::exception& e) {
    LogError(std::string("Rapport d'erreur critique non envoyé : ") + e.what());
    return kSmtpSendFailed;
  }
}

}  // namespace tarnivo
