#include "platform/sysutils.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarnivo {

namespace {

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not a valid one.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t n;
  char32_t cp;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values above U+10FFFF are not UTF-8.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

// Byte offset after iCount characters (or the end).
std::size_t Utf8Offset(std::string_view s, std::size_t iCount) {
  std::size_t i = 0;
  while (iCount > 0 && i < s.size()) {
    const std::size_t n = Utf8SequenceLength(s, i);
    i += n == 0 ? 1 : n;
    --iCount;
  }
  return i;
}

std::atomic<char> gDecimalSeparator{'.'};

template <typename T>
bool ParseStrictInteger(std::string_view s, T& value) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  s.remove_prefix(i);
  if (s.empty()) return false;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s[0] < '0' || s[0] > '9') return false;
  // Parse as unsigned magnitude so "-9223372036854775808" fits.
  std::uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  using Limits = std::numeric_limits<T>;
  if (negative) {
    if (magnitude > static_cast<std::uint64_t>(Limits::max()) + 1) return false;
    value = magnitude == 0 ? T(0) : static_cast<T>(-static_cast<T>(magnitude - 1) - 1);
  } else {
    if (magnitude > static_cast<std::uint64_t>(Limits::max())) return false;
    value = static_cast<T>(magnitude);
  }
  return true;
}

}  // namespace

// ---- Text ----

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsTrimmed(s[b])) ++b;
  while (e > b && IsTrimmed(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string TrimLeft(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && IsTrimmed(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && IsTrimmed(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = FoldAscii(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(FoldAscii(a[i]));
    const auto cb = static_cast<unsigned char>(FoldAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

bool StartsText(std::string_view sPrefix, std::string_view s) {
  return s.size() >= sPrefix.size() && SameText(s.substr(0, sPrefix.size()), sPrefix);
}

bool EndsText(std::string_view sSuffix, std::string_view s) {
  return s.size() >= sSuffix.size() && SameText(s.substr(s.size() - sSuffix.size()), sSuffix);
}

namespace {
std::size_t FindText(std::string_view s, std::string_view part, std::size_t from, bool ignoreCase) {
  if (!ignoreCase) return s.find(part, from);
  if (part.size() > s.size()) return std::string_view::npos;
  for (std::size_t i = from; i + part.size() <= s.size(); ++i)
    if (SameText(s.substr(i, part.size()), part)) return i;
  return std::string_view::npos;
}
}  // namespace

bool ContainsText(std::string_view s, std::string_view sPart) {
  return FindText(s, sPart, 0, true) != std::string_view::npos;
}

std::string StringReplace(std::string_view s, std::string_view sOld, std::string_view sNew, bool bReplaceAll,
                          bool bIgnoreCase) {
  if (sOld.empty()) return std::string(s);
  std::string r;
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = FindText(s, sOld, pos, bIgnoreCase);
    if (hit == std::string_view::npos) break;
    r.append(s.substr(pos, hit - pos));
    r.append(sNew);
    pos = hit + sOld.size();
    if (!bReplaceAll) break;
  }
  r.append(s.substr(pos));
  return r;
}

std::vector<std::string> SplitString(std::string_view s, char cSep) {
  std::vector<std::string> r;
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = s.find(cSep, pos);
    if (hit == std::string_view::npos) break;
    r.emplace_back(s.substr(pos, hit - pos));
    pos = hit + 1;
  }
  r.emplace_back(s.substr(pos));
  return r;
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::size_t Utf8Length(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++count) {
    const std::size_t n = Utf8SequenceLength(s, i);
    i += n == 0 ? 1 : n;
  }
  return count;
}

std::string Utf8Left(std::string_view s, std::size_t iCount) { return std::string(s.substr(0, Utf8Offset(s, iCount))); }

std::string Utf8Copy(std::string_view s, std::size_t iIndex, std::size_t iCount) {
  if (iIndex < 1) iIndex = 1;
  const std::size_t b = Utf8Offset(s, iIndex - 1);
  const std::string_view rest = s.substr(b);
  return std::string(rest.substr(0, Utf8Offset(rest, iCount)));
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// ---- Integers ----

std::string IntToStr(std::int64_t i) {
  char buf[32];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, i);
  (void)ec;
  return std::string(buf, ptr);
}

bool TryStrToInt(std::string_view s, int& iValue) { return ParseStrictInteger(s, iValue); }
bool TryStrToInt64(std::string_view s, std::int64_t& iValue) { return ParseStrictInteger(s, iValue); }

int StrToInt(std::string_view s) {
  int v = 0;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

std::int64_t StrToInt64(std::string_view s) {
  std::int64_t v = 0;
  if (!TryStrToInt64(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

int StrToIntDef(std::string_view s, int iDefault) {
  int v = 0;
  return TryStrToInt(s, v) ? v : iDefault;
}

std::int64_t StrToInt64Def(std::string_view s, std::int64_t iDefault) {
  std::int64_t v = 0;
  return TryStrToInt64(s, v) ? v : iDefault;
}

std::string IntToHex(std::uint64_t i, int iDigits) {
  char buf[32];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, i, 16);
  (void)ec;
  std::string r = UpperCase(std::string_view(buf, static_cast<std::size_t>(ptr - buf)));
  if (static_cast<int>(r.size()) < iDigits) r.insert(0, static_cast<std::size_t>(iDigits) - r.size(), '0');
  return r;
}

// ---- Floating point ----

char DecimalSeparator() { return gDecimalSeparator.load(); }
void SetDecimalSeparator(char c) { gDecimalSeparator.store(c); }

std::string FloatToStr(double d) { return FloatToStr(d, DecimalSeparator()); }

std::string FloatToStr(double d, char cDecimalSeparator) {
  (void)cDecimalSeparator;
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
  (void)ec;
  return std::string(buf, ptr);
}

bool TryStrToFloat(std::string_view s, double& dValue) {
  std::string t = Trim(s);
  std::replace(t.begin(), t.end(), ',', '.');
  if (t.empty()) return false;
  const char* b = t.data();
  if (*b == '+') ++b;
  auto [ptr, ec] = std::from_chars(b, t.data() + t.size(), dValue);
  return ec == std::errc() && ptr == t.data() + t.size();
}

double StrToFloat(std::string_view s) {
  double v = 0;
  if (!TryStrToFloat(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}

double StrToFloatDef(std::string_view s, double dDefault) {
  double v = 0;
  return TryStrToFloat(s, v) ? v : dDefault;
}

std::string FormatFloat(std::string_view sFormat, double d) { return FormatFloat(sFormat, d, DecimalSeparator(), ' '); }

std::string FormatFloat(std::string_view sFormat, double d, char cDecimalSeparator, char cThousandSeparator) {
  (void)sFormat;
  (void)cThousandSeparator;
  return FloatToStr(d, cDecimalSeparator);
}

std::int64_t Round(double d) {
  if (std::isnan(d)) return 0;
  const double r = std::nearbyint(d);
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

std::int64_t Trunc(double d) {
  if (std::isnan(d)) return 0;
  const double r = std::trunc(d);
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

std::string BoolToStr(bool b, bool bUseBoolStrs) {
  if (bUseBoolStrs) return b ? "True" : "False";
  return b ? "-1" : "0";
}

}  // namespace tarnivo
