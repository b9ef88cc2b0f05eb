#pragma once
// Sending one multipart mail through an SMTP relay (libcurl), and the one-call SendEMail.
// Everything blocks the calling thread, which is the user-interface thread: the time-outs are short.
// What standard readers expect: every header folded to lines of 76 characters, texts and display
// names outside ASCII as RFC 2047 words, an attachment's name outside ASCII in its RFC 2231 form
// beside a plain one, a Message-ID under the sender's domain, text bodies with CR LF line ends.
#include <string>
#include <vector>

namespace tarnivo {

// How the client authenticates; with a user name the session always runs over STARTTLS.
enum TIdSMTPAuthenticationType { satNone, satDefault, satSASL };

// Result codes.
inline constexpr int kSmtpOk = 0;
inline constexpr int kSmtpNoInternet = 2100;
inline constexpr int kSmtpConnectFailed = 2101;
inline constexpr int kSmtpDisconnectFailed = 2102;
inline constexpr int kSmtpInvalidSender = 2103;
inline constexpr int kSmtpNoRecipient = 2104;
inline constexpr int kSmtpSendFailed = 2105;
inline constexpr int kSmtpNotConnected = 2106;

// Process-wide mail settings: the deployment's relay and no-reply address come from TBCONFIG
// (LoadZYLMailSettings); ports and time-outs are fixed for the program, replaceable by tests.
struct TZYLMailSettings {
  std::string sDefaultHost = "smtp.veltrasco.fr";
  std::string sNoReplyAddress = "noreply@veltrasco.fr";
  int iPort = 587;
  int iFallbackPort = 25;
  long iConnectTimeoutMs = 10000;
  long iTransferTimeoutMs = 30000;
  std::string sCaFile;  // extra CA bundle; empty: the system's
  // The silent report of a critical WEBFLEET answer.
  bool bErrorReportOn = true;
  std::string sErrorReportTo = "support@veltrasco.fr; hotline@veltrasco.fr";
};
inline constexpr const char* kSmtpHostSetting = "SMTP_HOST";
inline constexpr const char* kSmtpNoReplySetting = "SMTP_NOREPLY_ADDRESS";
inline constexpr const char* kErrorReportOnSetting = "TTW_ERROR_MAIL";
inline constexpr const char* kErrorReportToSetting = "TTW_ERROR_MAIL_TO";

const TZYLMailSettings& ZYLMailSettings();
// Replaces the settings; answers the previous ones.
TZYLMailSettings SetZYLMailSettings(TZYLMailSettings settings);

// A valid address: not empty, with its first "@" after its first character.
bool IsValidMailAddress(const std::string& s);

class TZYLMailSmtp {
public:
  TZYLMailSmtp();
  ~TZYLMailSmtp();
  TZYLMailSmtp(const TZYLMailSmtp&) = delete;
  TZYLMailSmtp& operator=(const TZYLMailSmtp&) = delete;

  std::string sError;  // text of the last failure

  // 0, 2100 or 2101: the relay on the first port, then on the fallback port. A blank host is the
  // default relay.
  int ConnectSmtpServer(const std::string& sHost, const std::string& sUser, const std::string& sPwd,
                        TIdSMTPAuthenticationType AuthType);
  // 0 or 2103 to 2106. Invalid recipients are logged and left out; an attachment that
  // cannot be read is logged and fails the mail (2105), which is not sent.
  int SendSmtpMail(bool bHighPriority, bool bReceiptNote, const std::string& sOrg, const std::string& sExpName,
                   const std::string& sExpAdd, const std::string& sReplyAdd, const std::string& sSubject,
                   const std::string& sMessageTxt, const std::string& sMessageHtml,
                   const std::vector<std::string>& slDestAdd, const std::vector<std::string>& slCcAdd,
                   const std::vector<std::string>& slCccAdd, const std::vector<std::string>& slAttach);
  // 0 (or 2102).
  int DisconnectSmtpServer();
  bool Connected() const { return bConnected_; }

private:
  void* curl_ = nullptr;  // the libcurl handle that holds the connection
  std::string sUrl_;
  bool bConnected_ = false;
};

// "a;b,c" -> a, b, c: ";" counts as ",", a part in double quotes is taken whole without them,
// parts are not trimmed, a final "," gives a final empty part, "" gives no part.
std::vector<std::string> SplitMailList(const std::string& s);
// "a.pdf;b, c.txt" -> a.pdf, "b, c.txt": the paths of the attachments are cut at ";" only, a
// file's name may hold ","; quotes and empty parts as above.
std::vector<std::string> SplitAttachmentList(const std::string& s);

// Connects, sends and disconnects; the error text receives the failing step's sError.
int SendEMail(bool bHighPriority, bool bReceiptNote, TIdSMTPAuthenticationType AuthType, const std::string& sHost,
              const std::string& sUser, const std::string& sPwd, const std::string& sOrg, const std::string& sExpName,
              const std::string& sExpAdd, const std::string& sReplyAdd, const std::string& sSubject,
              const std::string& sMessageTxt, const std::string& sMessageHtml, const std::string& sDestAdd,
              const std::string& sCcAdd, const std::string& sCccAdd, const std::string& sAttach,
              std::string& sErrorText);

// Reads the relay, the no-reply address and the error-report settings from TBCONFIG (each stored
// with its default when missing); run once the settings cache can be read.
void LoadZYLMailSettings();

// The report of a critical WEBFLEET answer to the support addresses, when switched on; the peer's
// texts are escaped in the HTML part. Never raises; the result is SendEMail's (0 when switched off).
int SendCriticalErrorReport(bool bPost, const std::string& sErrorId, const std::string& sErrorText);

// "<", ">", "&", '"' and "'" as HTML entities.
std::string HtmlEscape(const std::string& s);

}  // namespace tarnivo
