#include "platform/ini_file.h"

#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "platform/text_file.h"

namespace tarnivo {

namespace {

// The file as lines, with what is needed to write it back the way it was.
struct IniText {
  std::vector<std::string> lines;
  std::string lineBreak = "\r\n";
  TTextEncoding encoding = TTextEncoding::Utf8;
};

enum class LineKind { Other, Section, Key };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string name;   // section or key name, trimmed
  std::string value;  // key value, trimmed
};

ParsedLine ParseLine(std::string_view line) {
  ParsedLine p;
  const std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return p;
  if (t[0] == '[') {
    const auto close = t.find(']');
    p.kind = LineKind::Section;
    p.name = Trim(std::string_view(t).substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return p;
  }
  const auto eq = t.find('=');
  if (eq == std::string::npos) return p;
  p.kind = LineKind::Key;
  p.name = Trim(std::string_view(t).substr(0, eq));
  p.value = Trim(std::string_view(t).substr(eq + 1));
  return p;
}

// An unreadable file reads as an empty one, as the profile functions do; before a write it is an
// error, so that the lines that could not be read are not replaced.
IniText Load(const std::string& file, bool forWrite = false) {
  IniText ini;
  std::string text;
  try {
    if (!FileExists(file)) return ini;
    text = ReadTextFile(file, ini.encoding);
  } catch (const EInOutError&) {
    if (forWrite) throw EIniFileException("Unable to read " + file);
    return ini;
  }
  if (const auto pos = text.find_first_of("\r\n"); pos != std::string::npos) {
    ini.lineBreak = text[pos] == '\r' ? (pos + 1 < text.size() && text[pos + 1] == '\n' ? "\r\n" : "\r") : "\n";
  }
  ini.lines = SplitLines(text);
  return ini;
}

void Save(const std::string& file, const IniText& ini) {
  try {
    WriteTextFile(file, JoinLines(ini.lines, ini.lineBreak), ini.encoding);
  } catch (const EInOutError&) {
    throw EIniFileException("Unable to write to " + file);
  }
}

// Line range [begin, end) of the body of the first section named so; begin == npos when none.
struct Range {
  std::size_t header = std::string::npos;
  std::size_t begin = std::string::npos;
  std::size_t end = std::string::npos;
};

Range FindSection(const IniText& ini, std::string_view section) {
  Range r;
  for (std::size_t i = 0; i < ini.lines.size(); ++i) {
    const ParsedLine p = ParseLine(ini.lines[i]);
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
  if (r.begin != std::string::npos) r.end = ini.lines.size();
  return r;
}

std::size_t FindKey(const IniText& ini, const Range& r, std::string_view key) {
  if (r.begin == std::string::npos) return std::string::npos;
  for (std::size_t i = r.begin; i < r.end; ++i) {
    const ParsedLine p = ParseLine(ini.lines[i]);
    if (p.kind == LineKind::Key && SameText(p.name, key)) return i;
  }
  return std::string::npos;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Names and values that would change the file's structure are refused rather than written.
void CheckWritable(std::string_view section, std::string_view key, std::string_view value) {
  if (Trim(section).empty() || HasLineBreak(section) || section.find(']') != std::string_view::npos)
    throw EIniFileException("Invalid section name \"" + std::string(section) + "\"");
  if (Trim(key).empty() || HasLineBreak(key) || key.find('=') != std::string_view::npos ||
      Trim(key)[0] == '[' || Trim(key)[0] == ';')
    throw EIniFileException("Invalid key name \"" + std::string(key) + "\"");
  if (HasLineBreak(value)) throw EIniFileException("A value can't hold a line break (key \"" + std::string(key) + "\")");
}

}  // namespace

TIniFile::TIniFile(std::string sFileName) : sFileName_(std::move(sFileName)) {}

std::string TIniFile::ReadString(std::string_view sSection, std::string_view sKey, std::string_view sDefault) const {
  const IniText ini = Load(sFileName_);
  const std::size_t line = FindKey(ini, FindSection(ini, sSection), sKey);
  if (line == std::string::npos) return std::string(sDefault);
  return ParseLine(ini.lines[line]).value;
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
  IniText ini = Load(sFileName_, true);
  const Range r = FindSection(ini, sSection);
  if (r.begin == std::string::npos) {
    ini.lines.push_back("[" + Trim(sSection) + "]");
    ini.lines.push_back(Trim(sKey) + "=" + std::string(sValue));
  } else if (const std::size_t line = FindKey(ini, r, sKey); line != std::string::npos) {
    ini.lines[line] = ParseLine(ini.lines[line]).name + "=" + std::string(sValue);
  } else {
    // After the section's last non-blank line, so blank separators stay before the next section.
    std::size_t at = r.end;
    while (at > r.begin && Trim(ini.lines[at - 1]).empty()) --at;
    ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(at), Trim(sKey) + "=" + std::string(sValue));
  }
  Save(sFileName_, ini);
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
  return FindSection(Load(sFileName_), sSection).begin != std::string::npos;
}

bool TIniFile::ValueExists(std::string_view sSection, std::string_view sKey) const {
  const IniText ini = Load(sFileName_);
  return FindKey(ini, FindSection(ini, sSection), sKey) != std::string::npos;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view sSection) const {
  std::vector<std::string> keys;
  const IniText ini = Load(sFileName_);
  const Range r = FindSection(ini, sSection);
  if (r.begin == std::string::npos) return keys;
  for (std::size_t i = r.begin; i < r.end; ++i) {
    ParsedLine p = ParseLine(ini.lines[i]);
    if (p.kind != LineKind::Key) continue;
    bool seen = false;
    for (const auto& k : keys) seen = seen || SameText(k, p.name);
    if (!seen) keys.push_back(std::move(p.name));
  }
  return keys;
}

void TIniFile::ReadSection(std::string_view sSection, std::vector<std::string>& keys) const {
  keys = ReadSection(sSection);
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> sections;
  const IniText ini = Load(sFileName_);
  for (const auto& line : ini.lines) {
    ParsedLine p = ParseLine(line);
    if (p.kind != LineKind::Section) continue;
    bool seen = false;
    for (const auto& s : sections) seen = seen || SameText(s, p.name);
    if (!seen) sections.push_back(std::move(p.name));
  }
  return sections;
}

std::vector<std::string> TIniFile::ReadSectionValues(std::string_view sSection) const {
  std::vector<std::string> values;
  const IniText ini = Load(sFileName_);
  for (const auto& key : ReadSection(sSection)) {
    const std::size_t line = FindKey(ini, FindSection(ini, sSection), key);
    values.push_back(key + "=" + ParseLine(ini.lines[line]).value);
  }
  return values;
}

void TIniFile::EraseSection(std::string_view sSection) {
  IniText ini = Load(sFileName_, true);
  bool changed = false;
  for (Range r = FindSection(ini, sSection); r.begin != std::string::npos; r = FindSection(ini, sSection)) {
    ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(r.header),
                    ini.lines.begin() + static_cast<std::ptrdiff_t>(r.end));
    changed = true;
  }
  if (changed) Save(sFileName_, ini);
}

void TIniFile::DeleteKey(std::string_view sSection, std::string_view sKey) {
  IniText ini = Load(sFileName_, true);
  const Range r = FindSection(ini, sSection);
  bool changed = false;
  for (std::size_t line = FindKey(ini, r, sKey); line != std::string::npos; line = FindKey(ini, FindSection(ini, sSection), sKey)) {
    ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(line));
    changed = true;
  }
  if (changed) Save(sFileName_, ini);
}

}  // namespace tarnivo
