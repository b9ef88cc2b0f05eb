#include "platform/ini_file.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_set>

#include "platform/files.h"
#include "platform/gcc_warnings.h"
#include "platform/secrets.h"
#include "platform/text_file.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

// The file as lines, each with its own bytes and line break as they stand, so that a write
// changes the bytes of the lines it writes and of no other. Without a byte order mark each line is
// read on its own (UTF-8 when it is valid UTF-8, else Windows-1252): how one line reads never
// depends on the others, which a write may change.
struct IniLine {
  std::string text;   // UTF-8
  std::string bytes;  // as in the file, without the line break
  std::string brk;    // its line break; empty on a last line without one
};

struct IniText {
  std::vector<IniLine> lines;
  std::string lineBreak = "\r\n";  // of new lines: the file's first one
  std::string bom;
  std::string tail;  // an odd last byte of a UTF-16 file: no character, kept at the end
  TTextEncoding encoding = TTextEncoding::Utf8;
  bool bAnsi = false;  // without a BOM, some line is not UTF-8: new text goes out in Windows-1252

  std::size_t Count() const { return lines.size(); }
  const std::string& Text(std::size_t i) const { return lines[i].text; }
  void Set(std::size_t i, std::string text) {
    lines[i].bytes = Encode(text);
    lines[i].text = std::move(text);
  }
  void Insert(std::size_t at, std::string text) {
    // A last line without a break gets one before anything follows it.
    if (at == lines.size() && at > 0 && lines.back().brk.empty()) lines.back().brk = EncodeBreak();
    IniLine line{std::string(), Encode(text), EncodeBreak()};
    line.text = std::move(text);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  }
  void Erase(std::size_t begin, std::size_t end) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(begin), lines.begin() + static_cast<std::ptrdiff_t>(end));
  }
  std::string Bytes() const {
    std::string out = bom;
    for (const IniLine& line : lines) out += line.bytes + line.brk;
    return out + tail;
  }

  std::string Decode(const std::string& bytes) const {
    switch (encoding) {
      case TTextEncoding::Utf16Le: return Utf16LeToUtf8(bytes);
      case TTextEncoding::Utf16Be: return Utf16BeToUtf8(bytes);
      case TTextEncoding::Utf8Bom: return IsValidUtf8(bytes) ? bytes : DecodeText(bom + bytes);
      default: return IsValidUtf8(bytes) ? bytes : Win1252ToUtf8(bytes);
    }
  }
  std::string Encode(const std::string& text) const {
    switch (encoding) {
      case TTextEncoding::Utf16Le:
      case TTextEncoding::Utf16Be: return EncodeText(text, encoding).substr(2);  // without the BOM
      case TTextEncoding::Utf8Bom: return text;
      default:
        if (bAnsi) {
          // Unless the line would not read back as written (a character outside the code page, or
          // bytes that happen to be UTF-8).
          std::string ansi = Utf8ToWin1252(text);
          if (Decode(ansi) == text) return ansi;
        }
        return text;
    }
  }
  std::string EncodeBreak() const {
    if (encoding != TTextEncoding::Utf16Le && encoding != TTextEncoding::Utf16Be) return lineBreak;
    return EncodeText(lineBreak, encoding).substr(2);
  }
};

// The lines of the bytes after the BOM, split at CR LF, LF or CR (code units of two bytes in
// UTF-16, an odd last byte set apart); a final line break adds no empty line.
void SplitRawLines(std::string_view body, IniText& ini) {
  const bool bWide = ini.encoding == TTextEncoding::Utf16Le || ini.encoding == TTextEncoding::Utf16Be;
  const std::size_t iUnit = bWide ? 2 : 1;
  if (bWide && body.size() % 2 != 0) {
    ini.tail = std::string(body.substr(body.size() - 1));
    body.remove_suffix(1);
  }
  const auto unit = [&](std::size_t i) -> int {
    if (i + iUnit > body.size()) return -1;
    if (!bWide) return static_cast<unsigned char>(body[i]);
    const auto a = static_cast<unsigned char>(body[i]), b = static_cast<unsigned char>(body[i + 1]);
    return ini.encoding == TTextEncoding::Utf16Le ? (b << 8) | a : (a << 8) | b;
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i + iUnit <= body.size(); i += iUnit) {
    const int u = unit(i);
    if (u != '\r' && u != '\n') continue;
    std::size_t next = i + iUnit;
    if (u == '\r' && unit(next) == '\n') next += iUnit;
    ini.lines.push_back(
        {std::string(), std::string(body.substr(start, i - start)), std::string(body.substr(i, next - i))});
    start = next;
    i = next - iUnit;
  }
  if (start < body.size()) ini.lines.push_back({std::string(), std::string(body.substr(start)), std::string()});
}

enum class LineKind { Other, Section, Key };

// Views into the line parsed: a long value is copied only by the read that asks for it.
struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
};

// Trim's rule (every byte up to the blank) without a copy.
std::string_view TrimView(std::string_view s) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

ParsedLine ParseLine(std::string_view line) {
  ParsedLine p;
  const std::string_view t = TrimView(line);
  if (t.empty() || t[0] == ';') return p;
  if (t[0] == '[') {
    const auto close = t.find(']');
    p.kind = LineKind::Section;
    p.name = TrimView(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return p;
  }
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return p;
  p.kind = LineKind::Key;
  p.name = TrimView(t.substr(0, eq));
  p.value = TrimView(t.substr(eq + 1));
  return p;
}

// The file's bytes; none when it does not exist. An unreadable file reads as an empty one, as the
// profile functions do; before a write it is an error, so that the lines that could not be read
// are not replaced.
std::optional<std::string> ReadBytes(const std::string& file, bool forWrite) {
  try {
    if (!FileExists(file)) return std::nullopt;
    return ReadBinaryFile(file);
  } catch (const EInOutError&) {
    if (forWrite) throw EIniFileException("Unable to read " + file);
    return std::nullopt;
  }
}

std::atomic<std::uint64_t> iSplits{0};

IniText Parse(const std::string& bytes) {
  ++iSplits;
  IniText ini;
  ini.encoding = DetectEncoding(bytes);
  std::size_t iBom = 0;
  if (ini.encoding == TTextEncoding::Utf8Bom) iBom = 3;
  if (ini.encoding == TTextEncoding::Utf16Le || ini.encoding == TTextEncoding::Utf16Be) iBom = 2;
  if (ini.encoding == TTextEncoding::Windows1252) {
    // Read line by line; kept apart from a file of UTF-8 only for the text it is given.
    ini.encoding = TTextEncoding::Utf8;
    ini.bAnsi = true;
  }
  ini.bom = bytes.substr(0, iBom);
  SplitRawLines(std::string_view(bytes).substr(iBom), ini);
  for (IniLine& line : ini.lines) line.text = ini.Decode(line.bytes);
  for (const IniLine& line : ini.lines)
    if (!line.brk.empty()) {
      ini.lineBreak = ini.Decode(line.brk);
      break;
    }
  return ini;
}

// What a file's status tells of its content: another content, or the same file replaced, changes
// one of these (but for a write of the same size within the clock's step, see bRacy below).
struct TFileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  std::int64_t iMtime = 0, iCtime = 0;  // nanoseconds
  bool operator==(const TFileStamp&) const = default;
};

std::int64_t Nanoseconds(const timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

// The files read lately, split, by device and inode: a file whose status has not changed since
// is not read and split again for every key. Every write of this process's settings files
// forgets them all.
class TIniCache {
public:
  static TIniCache& Instance() {
    static TIniCache cache;
    return cache;
  }

  // The file as it is now; an empty text when it does not exist or, for a read, cannot be read.
  std::shared_ptr<const IniText> Get(const std::string& file, bool forWrite) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Uncached(file, forWrite);
    const TFileStamp stamp{st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
    const auto key = std::make_pair(stamp.dev, stamp.ino);
    auto it = entries_.find(key);
    const bool bSame = it != entries_.end() && it->second.stamp == stamp && it->second.iSaves == iSaves_;
    if (bSame && !it->second.bRacy) return it->second.text;
    const std::optional<std::string> bytes = ReadBytes(file, forWrite);
    if (!bytes) return std::make_shared<const IniText>();
    if (bSame && *bytes == it->second.bytes) return it->second.text;
    if (it == entries_.end()) {
      if (entries_.size() >= kMaxFiles) entries_.clear();
      it = entries_.emplace(key, TEntry{}).first;
    }
    TEntry& e = it->second;
    e.stamp = stamp;
    e.iSaves = iSaves_;
    e.text = std::make_shared<const IniText>(Parse(*bytes));
    // A change of the same size within the clock's step after this read would leave the status
    // as it is: until the status is older than that, the bytes are compared instead.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    e.bRacy = std::max(stamp.iMtime, stamp.iCtime) + kClockStepNs >= Nanoseconds(now);
    e.bytes = e.bRacy ? *bytes : std::string();
    return e.text;
  }

  void Saved() {
    ++iSaves_;
    entries_.clear();
  }

private:
  static constexpr std::size_t kMaxFiles = 16;
  static constexpr std::int64_t kClockStepNs = 2'000'000'000;  // a coarse file system's step, and more

  static std::shared_ptr<const IniText> Uncached(const std::string& file, bool forWrite) {
    const std::optional<std::string> bytes = ReadBytes(file, forWrite);
    return std::make_shared<const IniText>(bytes ? Parse(*bytes) : IniText());
  }

  struct TEntry {
    TFileStamp stamp;
    std::uint64_t iSaves = 0;
    bool bRacy = false;
    std::string bytes;  // while bRacy
    std::shared_ptr<const IniText> text;
  };
  std::uint64_t iSaves_ = 0;
  std::map<std::pair<dev_t, ino_t>, TEntry> entries_;
};

// A value under a secret's key: the file is then its owner's only.
bool HoldsSecret(const IniText& ini);

void Save(const std::string& file, const IniText& ini) {
  TWriteOptions options;
  options.bThroughLink = true;
  options.iNewFileMode = 0600;
  options.bOwnerOnly = HoldsSecret(ini);
  try {
    WriteTextFile(file, ini.Bytes(), TTextEncoding::Utf8, options);
  } catch (const EInOutError&) {
    TIniCache::Instance().Saved();  // a failed write may have left anything
    throw EIniFileException("Unable to write to " + file);
  }
  TIniCache::Instance().Saved();
}

// Line range [begin, end) of the body of the first section named so; begin == npos when none.
struct Range {
  std::size_t header = std::string::npos;
  std::size_t begin = std::string::npos;
  std::size_t end = std::string::npos;
};

Range FindSection(const IniText& ini, std::string_view section) {
  Range r;
  for (std::size_t i = 0; i < ini.Count(); ++i) {
    const ParsedLine p = ParseLine(ini.Text(i));
    if (p.kind != LineKind::Section) continue;
    if (r.begin != std::string::npos) {
      r.end = i;
      return r;
    }
    if (SameText(p.name, section)) {
      r.header = i;
      r.begin = i + 1;
    }
  }
  if (r.begin != std::string::npos) r.end = ini.Count();
  return r;
}

std::size_t FindKey(const IniText& ini, const Range& r, std::string_view key) {
  if (r.begin == std::string::npos) return std::string::npos;
  for (std::size_t i = r.begin; i < r.end; ++i) {
    const ParsedLine p = ParseLine(ini.Text(i));
    if (p.kind == LineKind::Key && SameText(p.name, key)) return i;
  }
  return std::string::npos;
}

bool HoldsSecret(const IniText& ini) {
  for (const IniLine& line : ini.lines) {
    const ParsedLine p = ParseLine(line.text);
    if (p.kind == LineKind::Key && !p.value.empty() && IsSecretName(p.name)) return true;
  }
  return false;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Names and values that would change the file's structure are refused rather than written.
void CheckWritable(std::string_view section, std::string_view key, std::string_view value) {
  if (Trim(section).empty() || HasLineBreak(section) || section.find(']') != std::string_view::npos)
    throw EIniFileException("Invalid section name \"" + std::string(section) + "\"");
  if (Trim(key).empty() || HasLineBreak(key) || key.find('=') != std::string_view::npos || Trim(key)[0] == '[' ||
      Trim(key)[0] == ';')
    throw EIniFileException("Invalid key name \"" + std::string(key) + "\"");
  if (HasLineBreak(value))
    throw EIniFileException("A value can't hold a line break (key \"" + std::string(key) + "\")");
}

}  // namespace

// The text that a TIniFile holds between BeginUpdate and UpdateFile.
struct TIniHeldText {
  IniText text;
  bool bLoaded = false;
  bool bWritable = false;  // loaded as a write loads it: the file was readable
  bool bChanged = false;
};

namespace {

// The text the reads of an object see: what it holds since BeginUpdate, else the file.
std::shared_ptr<const IniText> Read(const std::string& file, TIniHeldText* held, bool forWrite = false) {
  if (!held) return TIniCache::Instance().Get(file, forWrite);
  if (!held->bLoaded || (forWrite && !held->bWritable && !held->bChanged)) {
    held->text = *TIniCache::Instance().Get(file, forWrite);
    held->bLoaded = true;
    held->bWritable = forWrite;
  }
  // Lives as long as the object holds it: for the call that asked.
  return std::shared_ptr<const IniText>(std::shared_ptr<void>(), &held->text);
}

void Write(const std::string& file, TIniHeldText* held, IniText ini) {
  if (!held) return Save(file, ini);
  held->text = std::move(ini);
  held->bChanged = true;
}

}  // namespace

std::uint64_t IniFileSplits() { return iSplits; }

TIniFile::TIniFile(std::string sFileName) : sFileName_(std::move(sFileName)) {}

void TIniFile::BeginUpdate() {
  if (!held_) held_ = std::make_shared<TIniHeldText>();
}

void TIniFile::UpdateFile() {
  if (!held_) return;
  const std::shared_ptr<TIniHeldText> held = std::move(held_);
  if (held->bChanged) Save(sFileName_, held->text);
}

std::string TIniFile::ReadString(std::string_view sSection, std::string_view sKey, std::string_view sDefault) const {
  const auto text = Read(sFileName_, held_.get());
  const IniText& ini = *text;
  const std::size_t line = FindKey(ini, FindSection(ini, sSection), sKey);
  if (line == std::string::npos) return std::string(sDefault);
  return std::string(ParseLine(ini.Text(line)).value);
}

std::int64_t TIniFile::ReadInt64(std::string_view sSection, std::string_view sKey, std::int64_t iDefault) const {
  const std::string s = ReadString(sSection, sKey, "");
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    std::uint64_t v = 0;
    for (std::size_t i = 2; i < s.size(); ++i) {
      const char c = s[i];
      int digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else
        return iDefault;
      if (v > (UINT64_MAX >> 4)) return iDefault;
      v = (v << 4) | static_cast<std::uint64_t>(digit);
    }
    return static_cast<std::int64_t>(v);
  }
  return StrToInt64Def(s, iDefault);
}

int TIniFile::ReadInteger(std::string_view sSection, std::string_view sKey, int iDefault) const {
  const std::int64_t v = ReadInt64(sSection, sKey, iDefault);
  // Hexadecimal up to 0xFFFFFFFF wraps like a 32-bit value; larger decimals are not integers.
  if (v > UINT32_MAX || v < INT32_MIN) return iDefault;
  return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
}

bool TIniFile::ReadBool(std::string_view sSection, std::string_view sKey, bool bDefault) const {
  return ReadInteger(sSection, sKey, bDefault ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(std::string_view sSection, std::string_view sKey, double dDefault) const {
  return StrToFloatDef(ReadString(sSection, sKey, ""), dDefault);
}

void TIniFile::WriteString(std::string_view sSection, std::string_view sKey, std::string_view sValue) {
  CheckWritable(sSection, sKey, sValue);
  IniText ini = *Read(sFileName_, held_.get(), true);
  const Range r = FindSection(ini, sSection);
  if (r.begin == std::string::npos) {
    ini.Insert(ini.Count(), "[" + Trim(sSection) + "]");
    ini.Insert(ini.Count(), Trim(sKey) + "=" + std::string(sValue));
  } else if (const std::size_t line = FindKey(ini, r, sKey); line != std::string::npos) {
    ini.Set(line, std::string(ParseLine(ini.Text(line)).name) + "=" + std::string(sValue));
  } else {
    // After the section's last non-blank line, so blank separators stay before the next section.
    std::size_t at = r.end;
    while (at > r.begin && Trim(ini.Text(at - 1)).empty()) --at;
    ini.Insert(at, Trim(sKey) + "=" + std::string(sValue));
  }
  Write(sFileName_, held_.get(), std::move(ini));
}

void TIniFile::WriteInteger(std::string_view sSection, std::string_view sKey, std::int64_t iValue) {
  WriteString(sSection, sKey, IntToStr(iValue));
}

void TIniFile::WriteBool(std::string_view sSection, std::string_view sKey, bool bValue) {
  WriteString(sSection, sKey, bValue ? "1" : "0");
}

void TIniFile::WriteFloat(std::string_view sSection, std::string_view sKey, double dValue) {
  WriteString(sSection, sKey, FloatToStr(dValue, '.'));
}

bool TIniFile::SectionExists(std::string_view sSection) const {
  return FindSection(*Read(sFileName_, held_.get()), sSection).begin != std::string::npos;
}

bool TIniFile::ValueExists(std::string_view sSection, std::string_view sKey) const {
  const auto text = Read(sFileName_, held_.get());
  const IniText& ini = *text;
  return FindKey(ini, FindSection(ini, sSection), sKey) != std::string::npos;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view sSection) const {
  std::vector<std::string> keys;
  const auto text = Read(sFileName_, held_.get());
  const IniText& ini = *text;
  const Range r = FindSection(ini, sSection);
  if (r.begin == std::string::npos) return keys;
  for (std::size_t i = r.begin; i < r.end; ++i) {
    ParsedLine p = ParseLine(ini.Text(i));
    if (p.kind != LineKind::Key) continue;
    bool seen = false;
    for (const auto& k : keys) seen = seen || SameText(k, p.name);
    if (!seen) keys.emplace_back(p.name);
  }
  return keys;
}

void TIniFile::ReadSection(std::string_view sSection, std::vector<std::string>& keys) const {
  keys = ReadSection(sSection);
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> sections;
  const auto text = Read(sFileName_, held_.get());
  const IniText& ini = *text;
  for (const IniLine& line : ini.lines) {
    ParsedLine p = ParseLine(line.text);
    if (p.kind != LineKind::Section) continue;
    bool seen = false;
    for (const auto& s : sections) seen = seen || SameText(s, p.name);
    if (!seen) sections.emplace_back(p.name);
  }
  return sections;
}

std::vector<std::string> TIniFile::ReadSectionValues(std::string_view sSection) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : ReadSectionPairs(sSection)) values.push_back(key + "=" + value);
  return values;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionPairs(std::string_view sSection) const {
  std::vector<std::pair<std::string, std::string>> pairs;
  const auto text = Read(sFileName_, held_.get());
  const IniText& ini = *text;
  const Range r = FindSection(ini, sSection);
  if (r.begin == std::string::npos) return pairs;
  std::unordered_set<std::string> seen;  // folded: the first of a key is the one ReadString finds
  for (std::size_t i = r.begin; i < r.end; ++i) {
    ParsedLine p = ParseLine(ini.Text(i));
    if (p.kind != LineKind::Key || !seen.insert(UpperCase(p.name)).second) continue;
    pairs.emplace_back(std::string(p.name), std::string(p.value));
  }
  return pairs;
}

void TIniFile::EraseSection(std::string_view sSection) {
  IniText ini = *Read(sFileName_, held_.get(), true);
  bool changed = false;
  for (Range r = FindSection(ini, sSection); r.begin != std::string::npos; r = FindSection(ini, sSection)) {
    ini.Erase(r.header, r.end);
    changed = true;
  }
  if (changed) Write(sFileName_, held_.get(), std::move(ini));
}

void TIniFile::DeleteKey(std::string_view sSection, std::string_view sKey) {
  IniText ini = *Read(sFileName_, held_.get(), true);
  const Range r = FindSection(ini, sSection);
  bool changed = false;
  for (std::size_t line = FindKey(ini, r, sKey); line != std::string::npos;
       line = FindKey(ini, FindSection(ini, sSection), sKey)) {
    ini.Erase(line, line + 1);
    changed = true;
  }
  if (changed) Write(sFileName_, held_.get(), std::move(ini));
}

}  // namespace tarnivo
