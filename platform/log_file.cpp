#include "platform/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/sysutils.h"
#include "platform/unicode_text.h"

namespace tarnivo {

namespace {

// Next code point of s at i (advancing i); a byte that starts no valid sequence gives U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  char32_t cp = 0;
  return NextUtf8CodePoint(s, i, cp) ? cp : 0xFFFD;
}

// C0 and C1 controls, DEL, and the two Unicode line and paragraph separators.
bool BreaksALine(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029; }

struct TFd {
  int fd = -1;
  ~TFd() {
    if (fd >= 0) ::close(fd);
  }
};

[[noreturn]] void Fail(const std::string& sLog) {
  throw EInOutError("Cannot write log \"" + sLog + "\": " + std::strerror(errno));
}

}  // namespace

std::string LogLineText(std::string_view sText, std::size_t iMaxChars) {
  std::string out;
  out.reserve(std::min(sText.size(), iMaxChars));
  std::size_t iChars = 0;
  for (std::size_t i = 0; i < sText.size() && iChars < iMaxChars; ++iChars) {
    const char32_t cp = NextCodePoint(sText, i);
    if (cp == '\r' && i < sText.size() && sText[i] == '\n') ++i;
    if (BreaksALine(cp))
      out += ' ';
    else
      AppendUtf8(out, cp);
  }
  return out;
}

void AppendLogLine(const std::string& sLog, const std::string& sBackup, std::string_view sLine, std::int64_t iMaxKB) {
  std::string bytes(sLine);
  bytes += '\n';
  // Twice at most: a log moved aside is followed by a new one.
  for (int iTry = 0;; ++iTry) {
    TFd f{::open(sLog.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666)};
    struct stat st {};
    const bool bPlain = f.fd >= 0 && ::fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool bFull = bPlain && st.st_size / 1024 > iMaxKB;
    if (!bPlain && f.fd < 0 && errno != ELOOP) Fail(sLog);
    if (bPlain && (!bFull || iTry > 0)) {
      for (std::size_t iDone = 0; iDone < bytes.size();) {
        const ssize_t n = ::write(f.fd, bytes.data() + iDone, bytes.size() - iDone);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(sLog);
        iDone += static_cast<std::size_t>(n);
      }
      return;
    }
    // Full, a link, or no plain file: the name's own entry goes aside; the rename replaces the
    // backup's entry and follows neither.
    if (iTry > 0 || ::rename(sLog.c_str(), sBackup.c_str()) != 0) Fail(sLog);
  }
}

}  // namespace tarnivo
