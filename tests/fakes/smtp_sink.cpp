/*
 * Accepts SMTP connections one at a time on a background thread and keeps what clients send; the
 * second half takes such messages apart for checking. Run accepts, Serve speaks the protocol
 * through a Channel, and command lines, logins and finished mails go into vectors guarded by the
 * sink's mutex. The stop flag is looked at between short polls, so the destructor sets it and
 * joins. ParseMime splits a message into parts recursively, and the MimePart methods then decode
 * headers and bodies on demand, without shared state.
 */
#include "fakes/smtp_sink.h"

#include "fakes/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cctype>
#include <set>
#include <chrono>
#include <stdexcept>

namespace tarnivo::test {

// Declared ahead because Serve decodes the AUTH response with it, before its definition below.
std::string Base64Decode(const std::string& s);

namespace {

// Also bounds how long a waiting thread takes to notice a stop.
constexpr int kPollMs = 50;
// Counts anew for each line read, not for the whole connection.
constexpr auto kIdleLimit = std::chrono::seconds(20);
// Limits the bytes buffered while no line end has come, not a whole message, which ReadLine hands
// out line by line.
constexpr std::size_t kMaxMessage = 16 * 1024 * 1024;

// Returns a socket that is bound but not yet listening, which RefusedPort relies on. The caller
// closes it.
int BindLoopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("bind on 127.0.0.1 failed");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

std::string Upper(std::string s) {
  // The cast matters: toupper is undefined for the negative values a plain char can have.
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "FROM:<x> SIZE=12" gives "x", and "<>" gives an empty text. Without both brackets the argument
// comes back whole.
std::string Bracketed(const std::string& sArg) {
  const auto open = sArg.find('<');
  // Searched from the opening bracket on, so the length taken below cannot go negative.
  const auto close = sArg.find('>', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos) return sArg;
  return sArg.substr(open + 1, close - open - 1);
}

// One connection, plain or TLS after STARTTLS. Reads lines with poll time-outs, so that the sink
// can stop at any moment.
class Channel {
public:
  // Does not own the socket: Run closes it after Serve has returned, so the destructor can still
  // send the TLS closing message.
  Channel(int fd, const std::atomic<bool>& stop) : fd_(fd), stop_(stop) {}
  ~Channel() {
    if (ssl_) {
      SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
  }
  // Either call may take just part of the text, hence the loop. MSG_NOSIGNAL turns a client that
  // has gone into a false return instead of a SIGPIPE that would end the process.
  bool Send(const std::string& s) {
    std::size_t sent = 0;
    while (sent < s.size()) {
      const int n = ssl_ ? SSL_write(ssl_, s.data() + sent, static_cast<int>(s.size() - sent))
                         : static_cast<int>(::send(fd_, s.data() + sent, s.size() - sent, MSG_NOSIGNAL));
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // False at the end of the connection, on stop or after the idle limit.
  bool ReadLine(std::string& line) {
    const auto deadline = std::chrono::steady_clock::now() + kIdleLimit;
    for (;;) {
      // The buffer is searched before the socket is read, because one read can bring several
      // lines; the rest waits here for the next call.
      const auto eol = buf_.find("\r\n");
      if (eol != std::string::npos) {
        line = buf_.substr(0, eol);
        buf_.erase(0, eol + 2);
        return true;
      }
      if (stop_ || std::chrono::steady_clock::now() > deadline || buf_.size() > kMaxMessage) return false;
      // TLS may already hold decrypted bytes, which poll cannot see on the socket; polling then
      // would wait for data that has arrived.
      if (!(ssl_ && SSL_pending(ssl_) > 0)) {
        pollfd p{fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, kPollMs);
        if (r < 0) return false;
        // Nothing yet: go round again to look at the stop flag and the deadline.
        if (r == 0) continue;
      }
      char chunk[4096];
      const int n = ssl_ ? SSL_read(ssl_, chunk, sizeof chunk) : static_cast<int>(::recv(fd_, chunk, sizeof chunk, 0));
      if (n <= 0) return false;
      buf_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // The TLS handshake, the socket back in blocking mode with a receive time-out.
  bool StartTls(SSL_CTX* ctx) {
    if (!buf_.empty()) return false;  // nothing may be pipelined before the handshake
    // SSL_accept does not look at the stop flag, so a client that falls silent during the
    // handshake would otherwise hold the thread.
    timeval tv{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // Kept in the member even if the handshake fails; the destructor frees it.
    ssl_ = SSL_new(ctx);
    SSL_set_fd(ssl_, fd_);
    return SSL_accept(ssl_) == 1;
  }
  bool Secure() const { return ssl_ != nullptr; }

private:
  int fd_;
  const std::atomic<bool>& stop_;
  std::string buf_;
  SSL* ssl_ = nullptr;
};

}  // namespace

SmtpSink::SmtpSink() { Start(); }

SmtpSink::SmtpSink(const TestCertificate& cert) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, cert.CertFile().c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, cert.KeyFile().c_str(), SSL_FILETYPE_PEM) != 1) {
    // Freed here, because the destructor does not run when a constructor throws. SSL_CTX_free
    // accepts null.
    SSL_CTX_free(ctx);
    throw std::runtime_error("cannot load the sink's certificate");
  }
  sslContext_ = ctx;
  Start();
}

void SmtpSink::Start() {
  listenFd_ = BindLoopback(port_);
  // Listening starts before the thread does, so a client can connect as soon as the constructor
  // returns and waits in the queue until Run accepts it.
  if (::listen(listenFd_, 8) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("listen failed");
  }
  thread_ = std::thread([this] { Run(); });
}

SmtpSink::~SmtpSink() {
  stop_ = true;
  // The thread uses the listening socket and the TLS context, so both are released only after the
  // join.
  if (thread_.joinable()) thread_.join();
  ::close(listenFd_);
  SSL_CTX_free(static_cast<SSL_CTX*>(sslContext_));
}

std::vector<std::string> SmtpSink::Logins() const {
  std::lock_guard lock(mutex_);
  return logins_;
}

std::vector<SmtpMail> SmtpSink::Mails() const {
  std::lock_guard lock(mutex_);
  return mails_;
}

std::vector<std::string> SmtpSink::Commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

// Takes the reply without its line end. It is sent once a whole message has been received, not in
// answer to the DATA command; an empty text means accept again.
void SmtpSink::RefuseData(const std::string& sReply) {
  std::lock_guard lock(mutex_);
  refuseData_ = sReply;
}

void SmtpSink::Run() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // A time-out or an error leads back to the stop flag.
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    // Served to its end before the next accept, so a second client waits in the queue meanwhile.
    Serve(fd);
    ::close(fd);
  }
}

// Each round reads one command and sends one reply, "250 OK" unless a branch changes it. The order
// of commands is not enforced. Returning ends the connection.
void SmtpSink::Serve(int fd) {
  Channel channel(fd, stop_);
  if (!channel.Send("220 sink.test ESMTP ready\r\n")) return;
  SmtpMail mail;
  std::string line;
  while (channel.ReadLine(line)) {
    {
      std::lock_guard lock(mutex_);
      // Noted before it is judged, so refused commands are kept too. Message lines and a separate
      // AUTH response are read further down and do not appear here.
      commands_.push_back(line);
    }
    // "MAIL FROM:<x>" splits into the verb "MAIL" and the argument "FROM:<x>"; a line without a
    // blank is all verb.
    const std::string verb = Upper(line.substr(0, line.find(' ')));
    const std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
    std::string reply = "250 OK\r\n";
    if (verb == "EHLO") {
      reply = "250-sink.test\r\n250-8BITMIME\r\n";
      // STARTTLS is offered only with a certificate and before the handshake, AUTH only after it,
      // so a sink without certificate offers neither.
      if (sslContext_ && !channel.Secure()) reply += "250-STARTTLS\r\n";
      if (channel.Secure()) reply += "250-AUTH PLAIN\r\n";
      // Must stay last: the blank after 250, in place of a hyphen, ends a reply of several lines.
      reply += "250 SIZE 33554432\r\n";
    } else if (verb == "STARTTLS" && sslContext_ && !channel.Secure()) {
      if (!channel.Send("220 go ahead\r\n") || !channel.StartTls(static_cast<SSL_CTX*>(sslContext_))) return;
      // The 220 went out before the handshake, so no further reply is due and the client speaks
      // next.
      continue;
    } else if (verb == "AUTH" && channel.Secure() && Upper(arg.substr(0, 5)) == "PLAIN") {
      // "PLAIN" and a blank take 6 characters; the response follows.
      std::string sResponse = arg.size() > 6 ? arg.substr(6) : "";
      if (sResponse.empty()) {
        // Without a response on the command line, an empty challenge asks for it on a line of its
        // own.
        if (!channel.Send("334 \r\n") || !channel.ReadLine(sResponse)) return;
      }
      std::string plain = Base64Decode(sResponse);  // authzid \0 user \0 password
      // For "\0demo\0pw" the zeros are at 0 and 5, which gives "demo:pw". Text before the first
      // zero is ignored. The login is noted, not checked, so well-formed credentials are accepted
      // whatever they are.
      const auto first = plain.find('\0');
      const auto second = plain.find('\0', first + 1);
      if (first == std::string::npos || second == std::string::npos) {
        reply = "501 malformed\r\n";
      } else {
        std::lock_guard lock(mutex_);
        logins_.push_back(plain.substr(first + 1, second - first - 1) + ":" + plain.substr(second + 1));
        reply = "235 authenticated\r\n";
      }
    } else if (verb == "MAIL") {
      // A new envelope, so recipients of an earlier message do not carry over.
      mail = SmtpMail{};
      mail.sMailFrom = Bracketed(arg);
    } else if (verb == "RCPT") {
      mail.rcptTo.push_back(Bracketed(arg));
    } else if (verb == "DATA") {
      if (!channel.Send("354 end with <CRLF>.<CRLF>\r\n")) return;
      std::string data;
      bool bEnded = false, bTooLong = false;
      while (channel.ReadLine(line)) {
        if (line == ".") {
          bEnded = true;
          break;
        }
        // Undoes the doubling of a leading dot, "..a" becoming ".a". The test for the lone dot has
        // to come first, as it marks the end of the message.
        if (!line.empty() && line[0] == '.') line.erase(0, 1);
        // Measured after that dot is removed: 998 characters pass, 999 do not.
        if (line.size() > 998) bTooLong = true;  // RFC 5321's limit, CR LF apart
        data += line;
        data += "\r\n";
      }
      // The connection ended before the final dot, so the unfinished message is dropped.
      if (!bEnded) return;
      mail.sData = data;
      std::lock_guard lock(mutex_);
      // A line too long takes precedence over the reply set by RefuseData; in both cases the mail
      // is not kept.
      if (bTooLong) {
        reply = "500 Line too long\r\n";
      } else if (refuseData_.empty()) {
        mails_.push_back(mail);
      } else {
        reply = refuseData_ + "\r\n";
      }
    } else if (verb == "QUIT") {
      channel.Send("221 bye\r\n");
      // HELO, NOOP and RSET keep the 250 from above. AUTH before TLS, or STARTTLS when it is not
      // on offer, ends up in the 502 below.
      return;
    } else if (verb != "HELO" && verb != "NOOP" && verb != "RSET") {
      reply = "502 not implemented\r\n";
    }
    if (!channel.Send(reply)) return;
  }
}

// Bound but not listening: connections are refused, and while this object lives the port stays
// taken.
RefusedPort::RefusedPort() { fd_ = BindLoopback(port_); }

RefusedPort::~RefusedPort() { ::close(fd_); }

// ---- MIME reading ----

namespace {

// The name must be given in lower case, as it is sought in a lowered copy. The value is cut from
// the original at the same position, because a boundary is case-sensitive.
std::string HeaderParam(const std::string& sValue, const std::string& sName) {
  const std::string lower = Lower(sValue);
  const auto pos = lower.find(sName + "=");
  if (pos == std::string::npos) return "";
  std::string v = sValue.substr(pos + sName.size() + 1);
  if (!v.empty() && v[0] == '"') return v.substr(1, v.find('"', 1) - 1);
  return v.substr(0, v.find_first_of("; \t"));
}

}  // namespace

std::string Base64Decode(const std::string& s) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // bits is the number of bits ready beyond a full byte, negative while one is incomplete. "TWE="
  // goes from -8 to -2, then 4 (writes "M", leaving -4), then 2 (writes "a"); the padding is
  // skipped.
  int val = 0, bits = -8;
  for (char c : s) {
    const auto i = kAlphabet.find(c);
    if (i == std::string::npos) continue;  // line breaks, padding
    val = (val << 6) | static_cast<int>(i);
    bits += 6;
    if (bits >= 0) {
      out.push_back(static_cast<char>((val >> bits) & 0xFF));
      bits -= 8;
    }
  }
  return out;
}

namespace {

// "=" before a line end is a soft break and vanishes with it; "=E9" becomes the byte 0xE9. An "="
// that fits neither form is kept as it stands.
std::string QuotedPrintableDecode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '=' && i + 2 < s.size() && s[i + 1] == '\r' && s[i + 2] == '\n') {
      i += 2;
    } else if (s[i] == '=' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
      out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace

std::string MimePart::Header(const std::string& sName) const {
  // ParseMime stores the names in lower case, so the one asked for is lowered as well.
  const auto it = headers.find(Lower(sName));
  return it == headers.end() ? "" : it->second;
}

std::string MimePart::MediaType() const {
  const std::string v = Header("content-type");
  // "Text/Plain ; charset=x" gives "text/plain".
  std::string t = v.substr(0, v.find(';'));
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  return Lower(t);
}

std::string MimePart::DecodedBody() const {
  const std::string enc = Lower(Header("content-transfer-encoding"));
  if (enc == "base64") return Base64Decode(sBody);
  if (enc == "quoted-printable") return QuotedPrintableDecode(sBody);
  // With another encoding, or none, the body is taken as it is.
  return sBody;
}

// Decodes words that open exactly with "=?UTF-8?B?"; other text, including words in another
// spelling, passes through unchanged.
std::string DecodeEncodedWords(const std::string& sValue) {
  static const std::string kOpen = "=?UTF-8?B?";
  std::string out;
  std::size_t pos = 0;
  bool bAfterWord = false;
  while (pos < sValue.size()) {
    const auto open = sValue.find(kOpen, pos);
    std::string between = sValue.substr(pos, open == std::string::npos ? std::string::npos : open - pos);
    // Blanks that merely separate two encoded words are not part of the text: "=?UTF-8?B?YQ==?=
    // =?UTF-8?B?Yg==?=" gives "ab". Blanks next to ordinary text are kept.
    if (!(bAfterWord && open != std::string::npos && between.find_first_not_of(' ') == std::string::npos))
      out += between;
    if (open == std::string::npos) break;
    const auto close = sValue.find("?=", open + kOpen.size());
    // A word without an end is copied as it stands, with the rest of the value.
    if (close == std::string::npos) {
      out += sValue.substr(open);
      break;
    }
    out += Base64Decode(sValue.substr(open + kOpen.size(), close - open - kOpen.size()));
    pos = close + 2;
    bAfterWord = true;
  }
  return out;
}

namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // "a%20b" gives "a b"; a "%" without two hex digits after it stays as it is.
    if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
      out += static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The parameters of a header value, names in lower case, quotes removed.
std::vector<std::pair<std::string, std::string>> Params(const std::string& sValue) {
  std::vector<std::pair<std::string, std::string>> out;
  // Begins at the first semicolon, so the main value, such as "attachment", is left out.
  std::size_t pos = sValue.find(';');
  while (pos != std::string::npos) {
    std::size_t start = sValue.find_first_not_of(" \t", pos + 1);
    if (start == std::string::npos) break;
    const std::size_t eq = sValue.find('=', start);
    if (eq == std::string::npos) break;
    std::string name = Lower(sValue.substr(start, eq - start));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    std::string value;
    std::size_t next;
    if (eq + 1 < sValue.size() && sValue[eq + 1] == '"') {
      const std::size_t close = sValue.find('"', eq + 2);
      value = sValue.substr(eq + 2, close == std::string::npos ? std::string::npos : close - eq - 2);
      // The next semicolon is sought from the closing quote on, because a quoted value may contain
      // one: filename="a;b.txt" is a single parameter. An unclosed quote takes the rest and ends
      // the loop.
      next = close == std::string::npos ? close : sValue.find(';', close);
    } else {
      next = sValue.find(';', eq);
      value = sValue.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    }
    out.emplace_back(name, value);
    pos = next;
  }
  return out;
}

}  // namespace

// Several forms of the name can stand side by side. A plain "filename" wins if it comes first;
// otherwise "filename*", then the numbered sections, then a later plain one, and last the name in
// Content-Type.
std::string MimePart::FileName() const {
  const auto params = Params(Header("content-disposition"));
  std::string plain, whole;
  bool bPlain = false, bPlainFirst = false;
  // Keyed by number, so the sections are joined in numeric order, however they were written.
  std::map<int, std::string> sections;
  for (const auto& [name, value] : params) {
    if (name == "filename") {
      if (!bPlain && whole.empty() && sections.empty()) bPlainFirst = true;
      bPlain = true;
      plain = value;
    } else if (name == "filename*") {
      whole = value;
    } else if (name.rfind("filename*", 0) == 0) {
      // "filename*0*" leaves "0*": section 0, percent-encoded. "filename*1" leaves "1", taken
      // literally.
      std::string num = name.substr(9);
      const bool bEncoded = !num.empty() && num.back() == '*';
      if (bEncoded) num.pop_back();
      sections[std::stoi(num)] = bEncoded ? PercentDecoded(value) : value;
    }
  }
  auto withoutCharset = [](const std::string& v) {  // charset'language'text
    // "UTF-8'fr'a%20b" gives "a%20b"; with fewer than two quotes the text comes back whole.
    const auto first = v.find('\'');
    const auto second = first == std::string::npos ? first : v.find('\'', first + 1);
    return second == std::string::npos ? v : v.substr(second + 1);
  };
  // Of a name given twice, the first form (HeaderProblems names the duplicate).
  if (bPlainFirst) return plain;
  // The prefix is removed before decoding, so an encoded quote in the name is not taken for a
  // separator.
  if (!whole.empty()) return PercentDecoded(withoutCharset(whole));
  if (!sections.empty()) {
    std::string joined;
    for (const auto& [i, text] : sections) joined += text;
    // The charset of a first encoded section precedes its text, itself percent-encoded.
    return withoutCharset(joined);
  }
  if (bPlain) return plain;
  return PlainName();
}

std::string MimePart::PlainName() const {
  for (const auto& [name, value] : Params(Header("content-type")))
    if (name == "name") return value;
  return {};
}

namespace {

// A parameter named twice in a header, as "filename" and "filename*" (or "filename*0*"): a strict
// reader reports the duplicate and reads the first only.
void DuplicateParameters(const MimePart& part, std::vector<std::string>& problems) {
  for (const char* sHeader : {"content-type", "content-disposition"}) {
    std::map<std::string, std::set<std::string>> forms;  // name -> "plain", "extended", "section N"
    for (const auto& [name, value] : Params(part.Header(sHeader))) {
      const auto star = name.find('*');
      const std::string base = name.substr(0, star);
      std::string form = star == std::string::npos ? "plain" : name.substr(star);
      if (form != "plain" && form != "*") form = "sections";
      // A form seen for the first time is a problem if the parameter already has another; a form
      // seen again is one unless it is a section, as several sections are normal. "filename"
      // followed by "filename*" is reported, "filename*0*" followed by "filename*1*" is not.
      const bool bNew = forms[base].insert(form).second;
      if (bNew ? forms[base].size() > 1 : form != "sections")
        problems.push_back("duplicate parameter name " + base + " in " + sHeader + ": " + part.Header(sHeader));
    }
  }
}

}  // namespace

// Checks the lines as received, before unfolding, as the length limit applies to those; iMaxLine
// does not count the CR LF. Nested parts add their problems after those of the part itself.
std::vector<std::string> HeaderProblems(const MimePart& message, std::size_t iMaxLine) {
  std::vector<std::string> problems;
  for (const std::string& line : message.headerLines) {
    if (line.size() > iMaxLine) problems.push_back("line of " + std::to_string(line.size()) + ": " + line);
    // Unsigned, so that bytes from 0x80 up fall above 0x7E instead of turning negative. One report
    // per line is enough.
    for (unsigned char c : line)
      if ((c < 0x20 && c != '\t') || c > 0x7E) {
        problems.push_back("not ASCII: " + line);
        break;
      }
    // "=?charset?encoding?text?="
    for (std::size_t at = line.find("=?"); at != std::string::npos; at = line.find("=?", at)) {
      const std::size_t q1 = line.find('?', at + 2);
      const std::size_t q2 = q1 == std::string::npos ? q1 : line.find('?', q1 + 1);
      // Sought after the question mark that follows the encoding: in "?Q?=C3" that mark and the
      // "=" of the text would otherwise pass for the end.
      const std::size_t end = q2 == std::string::npos ? q2 : line.find("?=", q2 + 1);
      if (end == std::string::npos) break;
      // The length counts the delimiters at both ends.
      if (end + 2 - at > 75) problems.push_back("encoded word past 75: " + line);
      at = end + 2;
    }
  }
  DuplicateParameters(message, problems);
  for (const MimePart& p : message.parts)
    for (std::string& s : HeaderProblems(p, iMaxLine)) problems.push_back(std::move(s));
  return problems;
}

// Without an empty line the whole message is header and the body is empty. A multipart body is
// also split, each part going through this same function, so nesting can go to any depth.
MimePart ParseMime(const std::string& sMessage) {
  MimePart part;
  const auto headEnd = sMessage.find("\r\n\r\n");
  const std::string head = sMessage.substr(0, headEnd);
  part.sBody = headEnd == std::string::npos ? "" : sMessage.substr(headEnd + 4);
  std::string name, value;
  // The field body without its leading blanks, whichever line they stand on (a value folded
  // right after the name's colon starts on the next line).
  auto flush = [&] {
    // With blanks only, the search finds nothing and min turns that into the full length, which
    // empties the value.
    value.erase(0, std::min(value.size(), value.find_first_not_of(" \t")));
    // A repeated header keeps its last value here; headerLines has them all. On the first call
    // there is no name yet, so nothing is stored.
    if (!name.empty()) part.headers[Lower(name)] = value;
    name.clear();
    value.clear();
  };
  std::size_t pos = 0;
  while (pos <= head.size()) {
    auto eol = head.find("\r\n", pos);
    if (eol == std::string::npos) eol = head.size();
    const std::string line = head.substr(pos, eol - pos);
    pos = eol + 2;
    if (line.empty()) continue;
    part.headerLines.push_back(line);
    if (line[0] == ' ' || line[0] == '\t') {
      value += line;  // unfolding removes the line break only
      continue;
    }
    flush();
    const auto colon = line.find(':');
    name = line.substr(0, colon);
    value = colon == std::string::npos ? "" : line.substr(colon + 1);
  }
  // The last header has no following line to trigger this.
  flush();
  if (part.MediaType().rfind("multipart/", 0) == 0) {
    const std::string boundary = "--" + HeaderParam(part.Header("content-type"), "boundary");
    // Text before the first boundary is skipped.
    std::size_t at = part.sBody.find(boundary);
    while (at != std::string::npos) {
      std::size_t start = at + boundary.size();
      // Two more hyphens mark the closing boundary.
      if (part.sBody.compare(start, 2, "--") == 0) break;
      start = part.sBody.find("\r\n", start);
      if (start == std::string::npos) break;
      start += 2;
      // The line break before a boundary belongs to the boundary, not to the part. A part with no
      // boundary after it is not added.
      const std::size_t next = part.sBody.find("\r\n" + boundary, start);
      if (next == std::string::npos) break;
      part.parts.push_back(ParseMime(part.sBody.substr(start, next - start)));
      // Steps over that line break, to stand on the boundary again.
      at = next + 2;
    }
  }
  return part;
}

}  // namespace tarnivo::test
