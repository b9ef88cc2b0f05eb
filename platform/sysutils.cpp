/*
 * Text, integer and floating-point helpers whose results do not depend on the C locale. Case
 * folding touches ASCII letters only, and the character functions walk UTF-8 through one sequence
 * decoder. In the numeric parsers the Try functions do the work; the throwing and default-value
 * forms wrap them. Floating-point output first turns the double into decimal digits, which
 * FloatToStr lays out directly and FormatFloat rounds, pads and merges into a pattern. The one
 * piece of shared state is the decimal separator, used by the overloads that are not given one.
 */
#include "platform/sysutils.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarnivo {

namespace {

// Bytes from 0x80 up pass unchanged, so folding cannot damage a UTF-8 sequence.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The cast matters: where char is signed, a byte such as 0xC3 is negative and would be trimmed as
// if it were a control character.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not a valid one.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  // The caller must pass i below s.size(); the first byte is read unchecked.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t n;
  char32_t cp;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    // Lead bytes above 0xF4 would encode values past U+10FFFF.
    n = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid, and reading on would leave the view.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values above U+10FFFF are not UTF-8.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Byte offset after iCount characters (or the end).
std::size_t Utf8Offset(std::string_view s, std::size_t iCount) {
  std::size_t i = 0;
  while (iCount > 0 && i < s.size()) {
    const std::size_t n = Utf8SequenceLength(s, i);
    // An invalid byte counts as one character, as in Utf8Length. This also keeps the loop moving
    // on bad input.
    i += n == 0 ? 1 : n;
    --iCount;
  }
  return i;
}

// Atomic, so one thread may set it while others format. Output that needs a fixed separator should
// use the overloads that take one.
std::atomic<char> gDecimalSeparator{'.'};

// Accepts leading spaces, one sign and digits up to the end; "12 " and tabs are refused. The value
// is written only on success.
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
  // Requiring a digit right after the sign refuses "+-5" and a lone "-".
  if (s.empty() || s[0] < '0' || s[0] > '9') return false;
  // Parse as unsigned magnitude so "-9223372036854775808" fits.
  std::uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  using Limits = std::numeric_limits<T>;
  if (negative) {
    // The negative side reaches one further than the positive: for a 32-bit int the magnitude may
    // be 2147483648.
    if (magnitude > static_cast<std::uint64_t>(Limits::max()) + 1) return false;
    // Negating magnitude - 1 and then subtracting 1 avoids overflow: 2147483648 becomes
    // -2147483647 - 1. Zero is split off because magnitude - 1 would wrap around.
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
  // For blank text b runs up to e, and the result is empty.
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

// Orders by folded bytes taken as unsigned, so non-ASCII text sorts after ASCII. Folding to upper
// case puts "_" after the letters. When one text is a prefix of the other, the shorter comes
// first.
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
// The search works on bytes from the given offset. In the case-blind branch an empty part matches
// right there, so ContainsText is true for an empty part.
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
  // An empty sOld would match at the same position forever and the loop would not end.
  if (sOld.empty()) return std::string(s);
  std::string r;
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = FindText(s, sOld, pos, bIgnoreCase);
    if (hit == std::string_view::npos) break;
    r.append(s.substr(pos, hit - pos));
    r.append(sNew);
    // The search resumes after the match in the source, so inserted text is not scanned again:
    // replacing "a" by "aa" ends, and "aa" by "b" in "aaa" gives "ba".
    pos = hit + sOld.size();
    if (!bReplaceAll) break;
  }
  r.append(s.substr(pos));
  return r;
}

// Gives one piece more than there are separators: "a,,b" yields "a", "", "b", and an empty text
// yields one empty piece.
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

// iIndex counts characters from 1, and 0 is taken as 1: index 2, count 3 of "héllo" gives "éll".
// An index past the end gives an empty string, since the offset stops at the text's size.
std::string Utf8Copy(std::string_view s, std::size_t iIndex, std::size_t iCount) {
  if (iIndex < 1) iIndex = 1;
  const std::size_t b = Utf8Offset(s, iIndex - 1);
  const std::string_view rest = s.substr(b);
  return std::string(rest.substr(0, Utf8Offset(rest, iCount)));
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Surrogates and values past U+10FFFF have no UTF-8 form, so U+FFFD, the replacement character,
  // is written instead.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // The lead byte carries the top bits and the next byte the low six: U+00E9 becomes C3 A9.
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

// Throws EConvertError both for malformed text and for a number outside the range of int.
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
  // Pads but does not cut: 255 with 4 digits gives "00FF", with 1 digit "FF". Comparing as int
  // makes a negative iDigits mean no padding.
  if (static_cast<int>(r.size()) < iDigits) r.insert(0, static_cast<std::size_t>(iDigits) - r.size(), '0');
  return r;
}

// ---- Floating point ----

char DecimalSeparator() { return gDecimalSeparator.load(); }
void SetDecimalSeparator(char c) { gDecimalSeparator.store(c); }

std::string FloatToStr(double d) { return FloatToStr(d, DecimalSeparator()); }

namespace {

// Significant digits of FloatToStr.
constexpr int kFloatDigits = 15;

// A finite non-negative value as 0.d1d2d3... x 10^exp; digits empty for zero.
struct Decimal {
  // No leading or trailing zeros are kept: 12.5 is "125" with exp 2, and 0.05 is "5" with exp -1.
  std::string digits;
  int exp = 0;
};

// The digits of FloatToStr: the exact binary value rounded once to 15 significant digits (as
// "%.15g" does), trailing zeros dropped. Values written with at most 15 digits keep them, so
// 0.125 and 2.675 stay as written for FormatFloat's own rounding.
Decimal ToDecimal(double d) {
  Decimal r;
  // Negative zero also lands here, so it prints without a sign.
  if (d == 0) return r;
  char buf[64];
  // One digit before the point and 14 after it make 15. The sign is dropped here and put back by
  // the callers.
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific, kFloatDigits - 1);
  (void)ec;
  const std::string_view text(buf, static_cast<std::size_t>(ptr - buf));
  const auto e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') r.digits.push_back(c);
  int exp10 = 0;
  std::string_view ev = text.substr(e + 1);
  // from_chars refuses the plus in an exponent such as "e+01".
  if (!ev.empty() && ev[0] == '+') ev.remove_prefix(1);
  std::from_chars(ev.data(), ev.data() + ev.size(), exp10);
  // Scientific form has the point after the first digit, Decimal before it: 1.25e+01 becomes "125"
  // with exp 2.
  r.exp = exp10 + 1;
  while (!r.digits.empty() && r.digits.back() == '0') r.digits.pop_back();
  return r;
}

// Keeps the first `keep` digits, rounding half away from zero; keep may be 0 or negative.
void RoundDigits(Decimal& dec, int keep) {
  if (keep >= static_cast<int>(dec.digits.size())) return;
  // The first digit lies at least one place below the rounding position, so the value is under a
  // tenth of a unit and becomes zero.
  if (keep < 0) {
    dec.digits.clear();
    return;
  }
  // The first dropped digit alone decides, since half or more rounds up.
  const bool up = dec.digits[static_cast<std::size_t>(keep)] >= '5';
  dec.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    // The carry runs left through the nines. For 9.99 kept to two digits, "99" turns into "00", a
    // leading 1 is added and exp goes from 1 to 2, giving 10. With keep 0 the loop is skipped and
    // 0.5 becomes 1.
    int i = keep - 1;
    while (i >= 0 && dec.digits[static_cast<std::size_t>(i)] == '9') dec.digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      dec.digits.insert(dec.digits.begin(), '1');
      ++dec.exp;
    } else {
      ++dec.digits[static_cast<std::size_t>(i)];
    }
  }
  while (!dec.digits.empty() && dec.digits.back() == '0') dec.digits.pop_back();
  if (dec.digits.empty()) dec.exp = 0;
}

std::string NonFinite(double d) {
  if (std::isnan(d)) return "NAN";
  return d < 0 ? "-INF" : "INF";
}

}  // namespace

std::string FloatToStr(double d, char cDecimalSeparator) {
  if (!std::isfinite(d)) return NonFinite(d);
  const Decimal dec = ToDecimal(d);
  if (dec.digits.empty()) return "0";
  std::string r = d < 0 ? "-" : "";
  const auto& digits = dec.digits;
  // Fixed notation covers 0.0001 up to fifteen integer digits; 0.00001 gives "1E-5" and 1e15 gives
  // "1E15".
  if (dec.exp > kFloatDigits || dec.exp < -3) {
    r += digits[0];
    if (digits.size() > 1) {
      r += cDecimalSeparator;
      r.append(digits, 1);
    }
    r += 'E';
    r += IntToStr(dec.exp - 1);
    return r;
  }
  // Negative exp counts the zeros after the point: "5" with exp -1 gives "0.05".
  if (dec.exp <= 0) {
    r += '0';
    r += cDecimalSeparator;
    r.append(static_cast<std::size_t>(-dec.exp), '0');
    r += digits;
    return r;
  }
  const auto intLen = static_cast<std::size_t>(dec.exp);
  // Restores the zeros that ToDecimal dropped: "12" with exp 4 gives "1200".
  if (digits.size() <= intLen) {
    r += digits;
    r.append(intLen - digits.size(), '0');
  } else {
    r.append(digits, 0, intLen);
    r += cDecimalSeparator;
    r.append(digits, intLen);
  }
  return r;
}

bool TryStrToFloat(std::string_view s, double& dValue) {
  std::string t = Trim(s);
  // Comma and point are both decimal separators here, whatever DecimalSeparator says. "1,234"
  // reads as 1.234, and "1,234.5" is refused for its second point.
  std::replace(t.begin(), t.end(), ',', '.');
  if (t.empty()) return false;
  // Plain decimal notation only: from_chars alone would also take "nan" and "inf".
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E')) return false;
  const char* b = t.data();
  // from_chars takes no leading plus, so it is skipped; in "+-1" it is kept so that the text
  // fails.
  if (*b == '+' && t.size() > 1 && t[1] != '-') ++b;
  auto [ptr, ec] = std::from_chars(b, t.data() + t.size(), dValue);
  // A number out of range or followed by other text is refused. dValue may have been written even
  // so: "1.2.3" stores 1.2 and returns false.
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

// Derived from the decimal separator, so the two cannot be the same character.
char ThousandSeparator() { return DecimalSeparator() == ',' ? ' ' : ','; }

std::string FormatFloat(std::string_view sFormat, double d) {
  return FormatFloat(sFormat, d, DecimalSeparator(), ThousandSeparator());
}

namespace {

// Sections "positive;negative;zero", split outside quotes.
std::vector<std::string_view> FormatSections(std::string_view f) {
  // The pieces are views into the format, which must outlive them. At least one is returned, so
  // callers may use the first unchecked. A quote left open runs to the end.
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(f.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(f.substr(start));
  return sections;
}

// What a section asks for, read in one pass.
struct NumberPattern {
  int intPlaceholders = 0;  // '0' and '#' before the point
  int minInt = 0;           // digits from the leftmost '0' before the point
  int minFrac = 0;          // up to the rightmost '0' after the point
  int maxFrac = 0;          // up to the rightmost placeholder after the point
  bool thousands = false;
  bool scientific = false;
  bool expPlus = false;  // "E+": sign shown for positive exponents too
  int expDigits = 0;
  bool anyPlaceholder = false;
};

// For "#,##0.0#" this gives four integer placeholders, minInt 1, minFrac 1, maxFrac 2 and
// thousands set. ApplySection must read quotes, points and exponents the same way, or the counts
// no longer fit the layout.
NumberPattern ReadPattern(std::string_view f) {
  NumberPattern p;
  bool afterPoint = false;
  int firstZero = -1, countBefore = 0, fracPos = 0;
  char quote = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (p.scientific) break;  // the exponent's digits were read with it
    switch (c) {
      case '"':
      case '\'': quote = c; break;
      case '0':
      case '#':
        p.anyPlaceholder = true;
        if (afterPoint) {
          ++fracPos;
          p.maxFrac = fracPos;
          if (c == '0') p.minFrac = fracPos;
        } else {
          if (c == '0' && firstZero < 0) firstZero = countBefore;
          ++countBefore;
        }
        break;
      case '.': afterPoint = true; break;
      case ',':
        if (!afterPoint) p.thousands = true;
        break;
      case 'E':
      case 'e':
        // An E is an exponent only after a placeholder and before a sign; otherwise it is plain
        // text.
        if (i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-') && p.anyPlaceholder) {
          p.scientific = true;
          p.expPlus = f[i + 1] == '+';
          std::size_t k = i + 2;
          while (k < f.size() && f[k] == '0' && p.expDigits < 4) {
            ++p.expDigits;
            ++k;
          }
        }
        break;
      default: break;
    }
  }
  p.intPlaceholders = countBefore;
  // Every placeholder from the leftmost 0 on requires a digit: "#0#" has one placeholder before
  // the 0 and three in all, so minInt is 2.
  p.minInt = firstZero < 0 ? 0 : countBefore - firstZero;
  return p;
}

// Walks the section once more, copying literals and putting digits where the placeholders stand.
// The digit strings must already be rounded and padded.
std::string ApplySection(std::string_view f, const NumberPattern& p, const std::string& intDigits,
                         const std::string& fracDigits, const std::string& expText, char decSep, char thouSep) {
  std::string out;
  const int intLen = static_cast<int>(intDigits.size());
  int intSeen = 0;       // integer placeholders met so far
  std::size_t next = 0;  // next integer digit to write
  std::size_t frac = 0;
  bool afterPoint = false;
  char quote = 0;
  auto emitInt = [&](std::size_t upTo) {
    // Writes integer digits [next, upTo), with separators counted from the right.
    for (; next < upTo; ++next) {
      out += intDigits[next];
      // Separators depend on the digits left to write, not on where the comma stands: in 1234567
      // they follow the 1 (six left) and the 4 (three left).
      const std::size_t fromRight = intDigits.size() - next - 1;
      if (p.thousands && fromRight > 0 && fromRight % 3 == 0) out += thouSep;
    }
  };
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        out += c;
      continue;
    }
    switch (c) {
      case '"':
      case '\'': quote = c; break;
      case '0':
      case '#':
        if (!afterPoint) {
          ++intSeen;
          // Digits beyond the placeholders all go out at the first one.
          const int shown = intLen - (p.intPlaceholders - intSeen);
          // With "0-00" and 12345 the first placeholder shows 5 - 2 = 3 digits, the others one
          // more each, giving "123-45". With "##0" and 7 the first two show nothing.
          if (shown > 0) emitInt(static_cast<std::size_t>(shown));
        } else if (frac < fracDigits.size()) {
          out += fracDigits[frac++];
        }
        break;
      case '.':
        if (!afterPoint) {
          // Integer digits still waiting go out before the point, so ".00" prints 12.5 as "12.50".
          emitInt(intDigits.size());
          afterPoint = true;
          // Without fraction digits the separator is dropped too: "0.##" prints 5 as "5".
          if (!fracDigits.empty()) out += decSep;
        }
        break;
      case ',': break;
      case 'E':
      case 'e':
        if (p.scientific && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
          emitInt(intDigits.size());
          out += c;
          out += expText;
          // Skips the sign and the zeros of the pattern, because expText already holds the padded
          // exponent.
          i += 1;
          while (i + 1 < f.size() && f[i + 1] == '0') ++i;
          break;
        }
        out += c;
        break;
      default: out += c; break;
    }
  }
  emitInt(intDigits.size());
  return out;
}

}  // namespace

std::string FormatFloat(std::string_view sFormat, double d, char cDecimalSeparator, char cThousandSeparator) {
  if (!std::isfinite(d)) return NonFinite(d);
  // Values of 1e18 and more ignore the pattern and come out as FloatToStr writes them.
  if (sFormat.empty() || std::fabs(d) >= 1e18) return FloatToStr(d, cDecimalSeparator);
  const std::vector<std::string_view> sections = FormatSections(sFormat);
  std::string_view section = sections[0];
  bool showMinus = d < 0;
  // A negative section supplies its own sign, so the automatic minus is turned off. If it is
  // empty, the first section is used and keeps the minus.
  if (d < 0 && sections.size() > 1 && !sections[1].empty()) {
    section = sections[1];
    showMinus = false;
  }
  NumberPattern p = ReadPattern(section);
  Decimal dec = ToDecimal(d);
  int sciExp = 0;
  if (p.scientific) {
    const int intDigits = std::max(1, p.intPlaceholders);
    // Rounding comes before the exponent is taken because a carry can raise it. With "0.00E+00",
    // 1234.5 rounds to "123" with exp 4, so sciExp is 3 and the result "1.23E+03"; 9.999 becomes
    // "1.00E+01".
    RoundDigits(dec, intDigits + p.maxFrac);
    if (!dec.digits.empty()) sciExp = dec.exp - intDigits;
    dec.exp = dec.digits.empty() ? 0 : intDigits;
  } else {
    // Keeps the integer digits plus maxFrac: 2.675 is "2675" with exp 1, so two places keep three
    // digits and the 5 rounds up to 2.68.
    RoundDigits(dec, dec.exp + p.maxFrac);
  }
  // Zero after rounding takes the zero section, and never a minus sign.
  if (dec.digits.empty()) {
    // -0.004 with "0.00" ends up here and prints "0.00".
    showMinus = false;
    if (sections.size() > 2 && !sections[2].empty()) {
      section = sections[2];
    } else {
      section = sections[0];
    }
    // The section may have changed, so its counts must be read again. The digits are empty and
    // need no second rounding.
    p = ReadPattern(section);
  }
  std::string intDigits, fracDigits;
  if (dec.exp > 0) {
    intDigits = dec.digits.substr(0, std::min<std::size_t>(dec.digits.size(), static_cast<std::size_t>(dec.exp)));
    intDigits.append(static_cast<std::size_t>(dec.exp) - intDigits.size(), '0');
    if (dec.digits.size() > static_cast<std::size_t>(dec.exp))
      fracDigits = dec.digits.substr(static_cast<std::size_t>(dec.exp));
  } else {
    // The zeros between the point and the first digit are made explicit: "5" with exp -1 gives the
    // fraction "05".
    fracDigits = std::string(static_cast<std::size_t>(-dec.exp), '0') + dec.digits;
    if (dec.digits.empty()) fracDigits.clear();
  }
  if (static_cast<int>(intDigits.size()) < p.minInt)
    intDigits.insert(0, static_cast<std::size_t>(p.minInt) - intDigits.size(), '0');
  if (static_cast<int>(fracDigits.size()) > p.maxFrac) fracDigits.resize(static_cast<std::size_t>(p.maxFrac));
  // Required places are filled with zeros, and the loop after it removes only zeros in optional
  // places: "0.00" shows 1.5 as "1.50", "0.0#" as "1.5".
  if (static_cast<int>(fracDigits.size()) < p.minFrac)
    fracDigits.append(static_cast<std::size_t>(p.minFrac) - fracDigits.size(), '0');
  while (static_cast<int>(fracDigits.size()) > p.minFrac && fracDigits.back() == '0') fracDigits.pop_back();
  std::string expText;
  if (p.scientific) {
    // "E-" in the pattern shows a sign for negative exponents only. The digits are padded to
    // expDigits, so 3 with two digits gives "03".
    if (sciExp < 0)
      expText = "-";
    else if (p.expPlus)
      expText = "+";
    std::string e = IntToStr(sciExp < 0 ? -sciExp : sciExp);
    if (static_cast<int>(e.size()) < p.expDigits) e.insert(0, static_cast<std::size_t>(p.expDigits) - e.size(), '0');
    expText += e;
  }
  // Otherwise the leftover digits would be appended after the literal text of, say, a zero
  // section.
  if (!p.anyPlaceholder) {  // a section of literals only
    intDigits.clear();
    fracDigits.clear();
  }
  std::string out = ApplySection(section, p, intDigits, fracDigits, expText, cDecimalSeparator, cThousandSeparator);
  // The minus goes before the whole output, literals included: "$0" prints -5 as "-$5".
  return showMinus ? "-" + out : out;
}

// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
// 4. NaN gives 0.
std::int64_t Round(double d) {
  if (std::isnan(d)) return 0;
  const double r = std::nearbyint(d);
  // As a double this limit is 2 to the power 63, one past the largest int64, so >= is needed:
  // casting that value would be undefined. Infinities are clamped here as well.
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

// Cuts toward zero, so -2.7 gives -2; NaN and out-of-range values are handled as in Round.
std::int64_t Trunc(double d) {
  if (std::isnan(d)) return 0;
  const double r = std::trunc(d);
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

// Without bUseBoolStrs true is written as "-1", not "1", which matters to code that compares the
// text.
std::string BoolToStr(bool b, bool bUseBoolStrs) {
  if (bUseBoolStrs) return b ? "True" : "False";
  return b ? "-1" : "0";
}

}  // namespace tarnivo
