#pragma once
// A loopback SMTP peer for tests: a plain socket server on 127.0.0.1 and an ephemeral port, on a
// thread of its own, that accepts every mail and records it. Loops are bounded by time-outs. Like
// a relay it answers "500 Line too long" to a line of the message past 998 characters.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarnivo::test {

class TestCertificate;

struct SmtpMail {
  std::string sMailFrom;            // address of MAIL FROM, without the brackets
  std::vector<std::string> rcptTo;  // addresses of RCPT TO, in order
  std::string sData;                // the message as received, dot-stuffing undone
};

class SmtpSink {
public:
  SmtpSink();
  // Offers STARTTLS with this certificate, then AUTH PLAIN inside the TLS session only.
  explicit SmtpSink(const TestCertificate& cert);
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  int Port() const { return port_; }
  std::vector<SmtpMail> Mails() const;
  // Every command line received, in order, over all connections.
  std::vector<std::string> Commands() const;
  int Connections() const { return connections_; }
  // Answer the end of DATA with this reply (e.g. "554 refused") instead of accepting the mail.
  void RefuseData(const std::string& sReply);
  // "user:password" of every AUTH PLAIN received.
  std::vector<std::string> Logins() const;

private:
  void Start();
  void Run();
  void Serve(int fd);

  void* sslContext_ = nullptr;  // SSL_CTX when STARTTLS is offered

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<SmtpMail> mails_;
  std::vector<std::string> commands_;
  std::vector<std::string> logins_;
  std::string refuseData_;
  std::thread thread_;
};

// A loopback port that refuses connections while the object lives: bound, never listening.
class RefusedPort {
public:
  RefusedPort();
  ~RefusedPort();
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;
  int Port() const { return port_; }

private:
  int fd_ = -1;
  int port_ = 0;
};

// A MIME entity read back from a received message.
struct MimePart {
  std::map<std::string, std::string> headers;  // names in lower case, values unfolded (RFC 5322)
  std::vector<std::string> headerLines;        // the header block's lines as received, folds apart
  std::string sBody;                           // raw body (for a leaf part)
  std::vector<MimePart> parts;                 // sub-parts of a multipart entity
  std::string Header(const std::string& sName) const;
  // The media type of Content-Type in lower case, without its parameters.
  std::string MediaType() const;
  // The body with its transfer encoding undone (base64 or quoted-printable).
  std::string DecodedBody() const;
  // The file name as Python's email parser takes it (get_filename): Content-Disposition's
  // filename, in its RFC 2231 form (filename* or its sections filename*0*, filename*1*...) or
  // plain, the first of the two when both are there (a duplicate that HeaderProblems names);
  // without one, Content-Type's name.
  std::string FileName() const;
  // Content-Type's plain name, which readers that know no other form take.
  std::string PlainName() const;
};
MimePart ParseMime(const std::string& sMessage);
// A header value with its "=?UTF-8?B?...?=" words decoded (blanks between two words dropped).
std::string DecodeEncodedWords(const std::string& sValue);
// What a strict reader finds wrong with the header lines of a message and of all its parts: a
// line past iMaxLine characters, a byte outside printable ASCII (a header without SMTPUTF8), an
// encoded word longer than 75 characters, a parameter given twice (plain and in its RFC 2231
// form). Empty when there is nothing.
std::vector<std::string> HeaderProblems(const MimePart& message, std::size_t iMaxLine = 76);

}  // namespace tarnivo::test
