#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "platform/gcc_warnings.h"
#include "platform/sysutils.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

// 0x80..0x9F of Windows-1252; the five undefined bytes keep their C1 control value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Next code point of UTF-8 text at i (advancing i); invalid bytes give U+FFFD one byte at a time.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (n == 0 || i + n > s.size() || !IsValidUtf8(s.substr(i, n))) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = b0 & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return cp;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const std::size_t units = bytes.size() / 2;
  auto unit = [&](std::size_t k) -> char16_t {
    const auto a = static_cast<unsigned char>(bytes[2 * k]);
    const auto b = static_cast<unsigned char>(bytes[2 * k + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  for (std::size_t k = 0; k < units; ++k) {
    const char16_t u = unit(k);
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      const char16_t v = unit(k + 1);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (v - 0xDC00));
        ++k;
        continue;
      }
    }
    AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  // An odd trailing byte is not a character.
  if (bytes.size() % 2 != 0) AppendUtf8(out, 0xFFFD);
  return out;
}

std::string Utf8ToUtf16(std::string_view s, bool bigEndian) {
  std::string out;
  auto put = [&](char16_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    if (bigEndian) {
      out.push_back(hi);
      out.push_back(lo);
    } else {
      out.push_back(lo);
      out.push_back(hi);
    }
  };
  for (std::size_t i = 0; i < s.size();) {
    const char32_t cp = NextCodePoint(s, i);
    if (cp >= 0x10000) {
      put(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      put(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      put(static_cast<char16_t>(cp));
    }
  }
  return out;
}

bool StartsWithBytes(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";
constexpr std::string_view kBomUtf16Le = "\xFF\xFE";
constexpr std::string_view kBomUtf16Be = "\xFE\xFF";

// A file opened once for reading, checked on its descriptor: whatever the name is swapped for
// meanwhile (a link, a FIFO) is neither read through nor waited on.
class TFileReader {
public:
  TFileReader(const std::string& sFile, const TReadOptions& options) : sFile_(sFile), iLimit_(options.iMaxBytes) {
    const int iFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (options.bFollowLinks ? 0 : O_NOFOLLOW);
    fd_.fd = ::open(sFile.c_str(), iFlags);
    if (fd_.fd < 0) {
      if (errno == ELOOP && !options.bFollowLinks)
        throw EInOutError("Cannot open file \"" + sFile + "\": it is a symbolic link");
      throw EInOutError("Cannot open file \"" + sFile + "\": " + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd_.fd, &st) != 0) Fail();
    if (!S_ISREG(st.st_mode)) throw EInOutError("Cannot open file \"" + sFile + "\": not a regular file");
    iSize = static_cast<std::uint64_t>(st.st_size);
    if (iLimit_ != 0 && iSize > iLimit_) throw EFileTooLarge(sFile, iLimit_);
  }

  // Up to n bytes; 0 at the end. The limit holds also for a file that grows while it is read.
  std::size_t Read(char* pBuffer, std::size_t n) {
    for (;;) {
      const ssize_t iRead = ::read(fd_.fd, pBuffer, n);
      if (iRead < 0 && errno == EINTR) continue;
      if (iRead < 0) Fail();
      iDone_ += static_cast<std::uint64_t>(iRead);
      if (iLimit_ != 0 && iDone_ > iLimit_) throw EFileTooLarge(sFile_, iLimit_);
      return static_cast<std::size_t>(iRead);
    }
  }

  std::uint64_t iSize = 0;  // as the file said when opened (0 for /proc and the like)

private:
  [[noreturn]] void Fail() const { throw EInOutError("Cannot read file \"" + sFile_ + "\": " + std::strerror(errno)); }

  // Closed on every way out, a constructor that raises included.
  struct TDescriptor {
    int fd = -1;
    TDescriptor() = default;
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor() {
      if (fd >= 0) ::close(fd);
    }
  };

  std::string sFile_;
  std::uint64_t iLimit_ = 0;
  std::uint64_t iDone_ = 0;
  TDescriptor fd_;
};

// The whole file into one buffer of its size, grown only when the file grew since it was opened.
std::string ReadBytes(const std::string& sFile, const TReadOptions& options) {
  TFileReader file(sFile, options);
  std::string bytes(static_cast<std::size_t>(file.iSize), '\0');
  std::size_t iDone = 0;
  for (;;) {
    if (iDone == bytes.size()) {
      char probe[4096];
      const std::size_t n = file.Read(probe, sizeof probe);
      if (n == 0) break;
      bytes.append(probe, n);
      iDone += n;
      continue;
    }
    const std::size_t n = file.Read(bytes.data() + iDone, bytes.size() - iDone);
    if (n == 0) break;
    iDone += n;
  }
  bytes.resize(iDone);
  return bytes;
}

// The lines of a file split as SplitLines splits its text, read a block at a time, so that the
// whole text is never held beside its lines. Without a BOM each line is kept as its bytes while
// the file may still be UTF-8; the first line that is not turns every line into Windows-1252
// text, as the whole file is then. UTF-16 is read whole. encoding: what the file turned out to be.
std::vector<std::string> ReadLinesByBlocks(const std::string& sFile, const TReadOptions& options,
                                           TTextEncoding& encoding) {
  TFileReader file(sFile, options);
  std::vector<std::string> lines;
  std::string block(std::size_t{1} << 16, '\0');
  std::size_t iBlock = 0;
  // The first block, holding the BOM when there is one.
  while (iBlock < 3) {
    const std::size_t n = file.Read(block.data() + iBlock, block.size() - iBlock);
    if (n == 0) break;
    iBlock += n;
  }
  const TTextEncoding mark = DetectEncoding(std::string_view(block.data(), std::min<std::size_t>(iBlock, 3)));
  const std::size_t iMaxLines = options.iMaxLines;
  encoding = mark;
  if (mark == TTextEncoding::Utf16Le || mark == TTextEncoding::Utf16Be) {
    std::string bytes = block.substr(0, iBlock);
    for (std::size_t n; (n = file.Read(block.data(), block.size())) != 0;) bytes.append(block.data(), n);
    const std::string text = DecodeText(bytes);
    // Counted before they are split: a line costs far more as a string than as its break.
    if (iMaxLines != 0) {
      std::size_t iLines = 0;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (++iLines > iMaxLines) throw EFileTooManyLines(sFile, iMaxLines);
      }
    }
    std::vector<std::string> split = SplitLines(text);
    if (iMaxLines != 0 && split.size() > iMaxLines) throw EFileTooManyLines(sFile, iMaxLines);
    return split;
  }
  const bool bBom = mark == TTextEncoding::Utf8Bom;
  bool bUtf8 = true;
  const auto keep = [&](std::string line) {
    if (bBom) {
      if (!IsValidUtf8(line)) line = DecodeText(std::string(kBomUtf8) + line);
    } else if (bUtf8 && !IsValidUtf8(line)) {
      bUtf8 = false;
      for (std::string& earlier : lines) earlier = Win1252ToUtf8(earlier);
    }
    if (!bBom && !bUtf8) line = Win1252ToUtf8(line);
    if (iMaxLines != 0 && lines.size() == iMaxLines) throw EFileTooManyLines(sFile, iMaxLines);
    lines.push_back(std::move(line));
  };
  std::string pending;    // the start of a line that the next block goes on with
  bool bAfterCr = false;  // the last block ended with CR: an LF first in the next one belongs to it
  std::size_t iStart = bBom ? 3 : 0;
  for (;;) {
    const std::string_view data(block.data(), iBlock);
    std::size_t start = iStart;
    if (bAfterCr && start < data.size()) {
      if (data[start] == '\n') ++start;
      bAfterCr = false;
    }
    for (std::size_t i = start; i < data.size(); ++i) {
      if (data[i] != '\r' && data[i] != '\n') continue;
      pending.append(data.substr(start, i - start));
      keep(std::move(pending));
      pending.clear();
      if (data[i] == '\r') {
        if (i + 1 < data.size() && data[i + 1] == '\n')
          ++i;
        else if (i + 1 == data.size())
          bAfterCr = true;
      }
      start = i + 1;
    }
    pending.append(data.substr(std::min(start, data.size())));
    iStart = 0;
    iBlock = file.Read(block.data(), block.size());
    if (iBlock == 0) break;
  }
  if (!pending.empty()) keep(std::move(pending));
  // The first bytes alone may cut a character: without a BOM the lines tell.
  if (!bBom) encoding = bUtf8 ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
  return lines;
}

// DecodeText on bytes that are the caller's to give: UTF-8 is kept in place, not copied.
std::string DecodeOwnedBytes(std::string&& bytes, TTextEncoding& encoding) {
  encoding = DetectEncoding(bytes);
  if (encoding == TTextEncoding::Utf8) return std::move(bytes);
  if (encoding == TTextEncoding::Utf8Bom && IsValidUtf8(std::string_view(bytes).substr(kBomUtf8.size()))) {
    bytes.erase(0, kBomUtf8.size());
    return std::move(bytes);
  }
  return DecodeText(bytes, encoding);
}

void AppendBytes(const std::string& sFile, std::string_view bytes) {
  std::ofstream out(sFile, std::ios::binary | std::ios::app);
  if (!out) throw EInOutError("Cannot create file \"" + sFile + "\"");
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (!out) throw EInOutError("Cannot write file \"" + sFile + "\"");
}

// A new file of a name starting with sBase, of that mode less the process's mask (which is never
// changed: other threads may be creating files meanwhile); -1 with errno on failure.
int CreateUniqueFile(const std::string& sBase, mode_t mode, std::string& sName) {
  static std::atomic<unsigned> counter{0};
  for (int iTry = 0; iTry < 100; ++iTry) {
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    sName = fmt::format("{}{:x}-{:x}-{:x}", sBase, ::getpid(), counter.fetch_add(1), tick & 0xFFFF);
    const int fd = ::open(sName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The file a name leads to through every symbolic link; the name itself when it is none. A link
// that leads nowhere gives the name it leads to.
std::string LinkedFile(const std::string& sFile) {
  namespace fs = std::filesystem;
  fs::path p(sFile);
  for (int iHop = 0; iHop < 40; ++iHop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p.string();
    std::error_code ec;
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) throw EInOutError("Cannot write file \"" + sFile + "\": " + ec.message());
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  throw EInOutError("Cannot write file \"" + sFile + "\": too many symbolic links");
}

// Writes the bytes to a new file beside the old one, flushes it to disk and renames it over the
// old one, so that a failure at any point (full disk, size limit, crash) leaves the old file as
// it was. The new file keeps the old one's mode (and owner, where allowed); unless asked, a link
// is replaced, never written through: whoever can write into the folder must not make us
// overwrite a file elsewhere.
void ReplaceBytes(const std::string& sName, std::string_view bytes, const TWriteOptions& options) {
  namespace fs = std::filesystem;
  const std::string sFile = options.bThroughLink ? LinkedFile(sName) : sName;
  const fs::path target(sFile);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // Replacing a file, the copy is the owner's alone until it has the old one's mode (the old one
  // may hold secrets); a new file is made as a plain create makes it. The entry itself is looked
  // at: a link standing at the name is replaced as a new file would be, its target left alone.
  struct stat old {};
  const bool bReplacing = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::string sTemp;
  const int fd = CreateUniqueFile((folder / ("." + target.filename().string() + ".")).string(),
                                  bReplacing || options.bOwnerOnly ? 0600 : options.iNewFileMode, sTemp);
  if (fd < 0) throw EInOutError("Cannot create file \"" + sFile + "\": " + std::strerror(errno));
  auto fail = [&](bool bOpen) {
    const int iError = errno;
    if (bOpen) ::close(fd);
    ::unlink(sTemp.c_str());
    throw EInOutError("Cannot write file \"" + sFile + "\": " + std::strerror(iError));
  };
  if (bReplacing) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    }  // another owner is kept only where allowed
    if (::fchmod(fd, options.bOwnerOnly ? 0600 : old.st_mode & 07777) != 0) fail(true);
  }
  for (std::size_t iDone = 0; iDone < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + iDone, bytes.size() - iDone);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(true);
    iDone += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) fail(true);
  if (::close(fd) != 0) fail(false);
  if (::rename(sTemp.c_str(), target.c_str()) != 0) fail(false);
  // The rename itself reaches the disk with the folder; a failure here loses nothing.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace

std::string Win1252ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80)
      out.push_back(c);
    else if (b < 0xA0)
      AppendUtf8(out, kCp1252High[b - 0x80]);
    else
      AppendUtf8(out, b);
  }
  return out;
}

std::string Utf8ToWin1252(std::string_view s, char cReplacement) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const char32_t cp = NextCodePoint(s, i);
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    char mapped = cReplacement;
    for (int k = 0; k < 32; ++k)
      if (kCp1252High[k] == cp) {
        mapped = static_cast<char>(0x80 + k);
        break;
      }
    out.push_back(mapped);
  }
  return out;
}

std::string Utf16LeToUtf8(std::string_view bytes) { return Utf16ToUtf8(bytes, false); }
std::string Utf16BeToUtf8(std::string_view bytes) { return Utf16ToUtf8(bytes, true); }

TTextEncoding DetectEncoding(std::string_view bytes) {
  if (StartsWithBytes(bytes, kBomUtf8)) return TTextEncoding::Utf8Bom;
  if (StartsWithBytes(bytes, kBomUtf16Le)) return TTextEncoding::Utf16Le;
  if (StartsWithBytes(bytes, kBomUtf16Be)) return TTextEncoding::Utf16Be;
  return IsValidUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
}

std::string DecodeText(std::string_view bytes, TTextEncoding& encoding) {
  encoding = DetectEncoding(bytes);
  switch (encoding) {
    case TTextEncoding::Utf8Bom: {
      // A BOM promises UTF-8; stray invalid bytes become U+FFFD rather than passing through.
      const std::string_view body = bytes.substr(kBomUtf8.size());
      if (IsValidUtf8(body)) return std::string(body);
      std::string out;
      for (std::size_t i = 0; i < body.size();) AppendUtf8(out, NextCodePoint(body, i));
      return out;
    }
    case TTextEncoding::Utf16Le: return Utf16LeToUtf8(bytes.substr(2));
    case TTextEncoding::Utf16Be: return Utf16BeToUtf8(bytes.substr(2));
    case TTextEncoding::Windows1252: return Win1252ToUtf8(bytes);
    case TTextEncoding::Utf8: break;
  }
  return std::string(bytes);
}

std::string DecodeText(std::string_view bytes) {
  TTextEncoding encoding;
  return DecodeText(bytes, encoding);
}

std::string EncodeText(std::string_view utf8, TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::Utf8Bom: return std::string(kBomUtf8) + std::string(utf8);
    case TTextEncoding::Windows1252: return Utf8ToWin1252(utf8);
    case TTextEncoding::Utf16Le: return std::string(kBomUtf16Le) + Utf8ToUtf16(utf8, false);
    case TTextEncoding::Utf16Be: return std::string(kBomUtf16Be) + Utf8ToUtf16(utf8, true);
    case TTextEncoding::Utf8: break;
  }
  return std::string(utf8);
}

EFileTooLarge::EFileTooLarge(const std::string& sFile, std::uint64_t iMaxBytes)
    : EInOutError(fmt::format("File \"{}\" is too large (more than {} bytes)", sFile, iMaxBytes)), iLimit(iMaxBytes) {}

EFileTooManyLines::EFileTooManyLines(const std::string& sFile, std::size_t iMaxLines)
    : EInOutError(fmt::format("File \"{}\" has too many lines (more than {})", sFile, iMaxLines)), iLimit(iMaxLines) {}

std::string ReadBinaryFile(const std::string& sFile, const TReadOptions& options) { return ReadBytes(sFile, options); }

std::string ReadTextFile(const std::string& sFile, TTextEncoding& encoding, const TReadOptions& options) {
  return DecodeOwnedBytes(ReadBytes(sFile, options), encoding);
}

std::string ReadTextFile(const std::string& sFile) {
  TTextEncoding encoding;
  return ReadTextFile(sFile, encoding);
}

bool TryReadTextFile(const std::string& sFile, std::string& sText) {
  try {
    sText = ReadTextFile(sFile);
    return true;
  } catch (const EInOutError&) {
    return false;
  }
}

void WriteTextFile(const std::string& sFile, std::string_view sText, TTextEncoding encoding,
                   const TWriteOptions& options) {
  ReplaceBytes(sFile, EncodeText(sText, encoding), options);
}

void AppendTextFile(const std::string& sFile, std::string_view sText, TTextEncoding encoding) {
  std::string bytes = EncodeText(sText, encoding);
  // Appending continues a file: its BOM, if any, is already there.
  if (encoding == TTextEncoding::Utf8Bom) bytes.erase(0, kBomUtf8.size());
  if (encoding == TTextEncoding::Utf16Le || encoding == TTextEncoding::Utf16Be) bytes.erase(0, 2);
  AppendBytes(sFile, bytes);
}

std::vector<std::string> SplitLines(std::string_view sText) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < sText.size(); ++i) {
    if (sText[i] != '\r' && sText[i] != '\n') continue;
    lines.emplace_back(sText.substr(start, i - start));
    if (sText[i] == '\r' && i + 1 < sText.size() && sText[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < sText.size()) lines.emplace_back(sText.substr(start));
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view sLineBreak) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += sLineBreak;
  }
  return out;
}

std::vector<std::string> ReadLinesFromFile(const std::string& sFile, const TReadOptions& options) {
  TTextEncoding encoding;
  return ReadLinesByBlocks(sFile, options, encoding);
}

std::vector<std::string> ReadLinesFromFile(const std::string& sFile, TTextEncoding& encoding,
                                           const TReadOptions& options) {
  return ReadLinesByBlocks(sFile, options, encoding);
}

void WriteLinesToFile(const std::string& sFile, const std::vector<std::string>& lines, TTextEncoding encoding,
                      std::string_view sLineBreak) {
  WriteTextFile(sFile, JoinLines(lines, sLineBreak), encoding);
}

}  // namespace tarnivo
