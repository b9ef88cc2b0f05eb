/*
 * Turns scalar values into XML Schema text and back, without consulting the locale. The writers
 * build on std::to_chars and fmt. The parsers take a view of the text, strip outer XML white space
 * (base64 goes to its decoder whole), demand that everything left is consumed, and hand any
 * failure to one helper that throws ESOAPParseError. EnumToXml, the one writer that checks its
 * input, raises ESOAPError. There is no shared state, so calls may come in any order.
 */
#include "platform/soap/values.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/base64.h"

namespace tarnivo {

namespace {

// Strips just the four characters XML counts as white space; a no-break space stays and makes the
// parse fail. The result is a view into the caller's text.
std::string_view XmlTrim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Quotes at most 40 bytes of the text, so a huge element cannot flood the message. Being noreturn,
// it lets callers end on it without a return value.
[[noreturn]] void Invalid(std::string_view sType, std::string_view s) {
  throw ESOAPParseError("invalid " + std::string(sType) + " value \"" + std::string(s.substr(0, 40)) + "\"");
}

// The target type sets the range: "128" parses as a short but fails as a byte, because from_chars
// reports it out of range.
template <class I>
I ParseInteger(std::string_view text, std::string_view sType) {
  std::string_view s = XmlTrim(text);
  // from_chars refuses a leading plus, which XML Schema allows. A lone "+" is kept and fails
  // below.
  if (s.size() > 1 && s.front() == '+') s.remove_prefix(1);
  I value{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The end check refuses trailing text such as "12abc". The error quotes the text as received,
  // before trimming.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) Invalid(sType, text);
  return value;
}

template <class I>
std::string FormatInteger(I i) {
  // The longest result, the lowest 64-bit value, has 20 characters, so to_chars cannot run out of
  // room.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, i);
  return std::string(buf, end);
}

}  // namespace

// The switch has no default, so compilers can warn when a new kind is left out; the last return
// covers values outside the enumeration.
std::string_view XsdTypeName(TScalarKind eKind) {
  switch (eKind) {
    case TScalarKind::skInteger: return "int";
    case TScalarKind::skInt64: return "long";
    case TScalarKind::skDouble: return "double";
    case TScalarKind::skBoolean: return "boolean";
    case TScalarKind::skText: return "string";
    case TScalarKind::skEnum: return "";
    case TScalarKind::skInt8: return "byte";
    case TScalarKind::skInt16: return "short";
    case TScalarKind::skFloat: return "float";
    case TScalarKind::skDateTime: return "dateTime";
    case TScalarKind::skBytes: return "base64Binary";
  }
  return "";
}

std::string IntegerToXml(std::int32_t i) { return FormatInteger(i); }
std::string Int64ToXml(std::int64_t i) { return FormatInteger(i); }

std::string Int8ToXml(std::int8_t i) { return FormatInteger(static_cast<int>(i)); }
std::string Int16ToXml(std::int16_t i) { return FormatInteger(i); }

std::string DoubleToXml(double d) {
  // to_chars would write "nan" and "inf", which are not the XML Schema spellings.
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, end);
}

std::string FloatToXml(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "INF" : "-INF";
  char buf[32];
  // Formatted as a float, 0.1f gives "0.1"; widened to double first it would give
  // "0.10000000149011612".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, end);
}

std::string BooleanToXml(bool b) { return b ? "true" : "false"; }

// Writes the wall-clock fields as stored and appends the offset; the time is not shifted to UTC.
std::string DateTimeToXml(const TXSDateTime& dt) {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(dt.dtValue, y, mo, d, h, mi, s, ms);
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", y, mo, d, h, mi, s);
  if (ms != 0) text += fmt::format(".{:03}", ms);
  if (dt.bHasOffset) {
    if (dt.iOffsetMinutes == 0)
      text += "Z";
    else {
      // Splits the magnitude and writes the sign apart: -330 gives "-05:30". Dividing the signed
      // value would put a minus in both fields.
      const int off = dt.iOffsetMinutes < 0 ? -dt.iOffsetMinutes : dt.iOffsetMinutes;
      text += fmt::format("{}{:02}:{:02}", dt.iOffsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
    }
  }
  return text;
}

std::string BytesToXml(const TByteDynArray& bytes) { return Base64Encode(bytes); }

std::string EnumToXml(const TEnumInfo& info, int iValue) {
  // The negative test must come before the cast, which would turn -1 into a huge index.
  if (iValue < 0 || static_cast<std::size_t>(iValue) >= info.values.size())
    throw ESOAPError("value " + std::to_string(iValue) + " outside enumeration " + info.sName);
  return info.values[static_cast<std::size_t>(iValue)];
}

std::int32_t XmlToInteger(std::string_view s) { return ParseInteger<std::int32_t>(s, "int"); }
std::int64_t XmlToInt64(std::string_view s) { return ParseInteger<std::int64_t>(s, "long"); }
std::int8_t XmlToInt8(std::string_view s) { return ParseInteger<std::int8_t>(s, "byte"); }
std::int16_t XmlToInt16(std::string_view s) { return ParseInteger<std::int16_t>(s, "short"); }

namespace {

template <class F>
F ParseFloating(std::string_view text, std::string_view sType) {
  std::string_view s = XmlTrim(text);
  // The special names are matched by exact case, as XML Schema spells them.
  if (s == "INF" || s == "+INF") return std::numeric_limits<F>::infinity();
  if (s == "-INF") return -std::numeric_limits<F>::infinity();
  if (s == "NaN") return std::numeric_limits<F>::quiet_NaN();
  if (s.size() > 1 && s.front() == '+') s.remove_prefix(1);
  // from_chars would also take "inf" and "nan", which are no XML numbers.
  std::string_view digits = s.starts_with('-') ? s.substr(1) : s;
  if (digits.empty() || !(digits.front() == '.' || (digits.front() >= '0' && digits.front() <= '9')))
    Invalid(sType, text);
  F value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Numbers beyond the type's range are refused, not turned into infinity: "1e39" fails as a float
  // but parses as a double.
  if (ec != std::errc() || end != s.data() + s.size()) Invalid(sType, text);
  return value;
}

// Exactly iDigits decimal digits at s[i], advancing i.
bool Digits(std::string_view s, std::size_t& i, std::size_t iDigits, int& value) {
  // The length is checked first, so the loop cannot read past the end. After a failure i may
  // already have moved.
  if (i + iDigits > s.size()) return false;
  value = 0;
  for (std::size_t k = 0; k < iDigits; ++k, ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

double XmlToDouble(std::string_view text) { return ParseFloating<double>(text, "double"); }
float XmlToFloat(std::string_view text) { return ParseFloating<float>(text, "float"); }

TXSDateTime XmlToDateTime(std::string_view text) {
  const std::string_view s = XmlTrim(text);
  std::size_t i = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
  // Moves on even when the character differs, which is harmless because each mismatch ends in
  // Invalid.
  auto expect = [&](char c) { return i < s.size() && s[i++] == c; };
  // The tests run left to right and share the cursor i, so their order is the grammar. Only the
  // digit count is checked here; ranges are left to TryEncodeDateTime.
  if (!Digits(s, i, 4, y) || !expect('-') || !Digits(s, i, 2, mo) || !expect('-') || !Digits(s, i, 2, d) ||
      !expect('T') || !Digits(s, i, 2, h) || !expect(':') || !Digits(s, i, 2, mi) || !expect(':') ||
      !Digits(s, i, 2, sec))
    Invalid("dateTime", text);
  if (i < s.size() && s[i] == '.') {
    ++i;
    const std::size_t first = i;
    // The scale goes 100, 10, 1, 0, so ".5" gives 500 and ".1234" gives 100 + 20 + 3 + 0 = 123.
    int scale = 100;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10) ms += (s[i] - '0') * scale;
    if (i == first) Invalid("dateTime", text);
  }
  TXSDateTime dt;
  // Whatever follows the time must be an offset. Other text leaves i short of the end and is
  // refused below.
  if (i < s.size()) {
    dt.bHasOffset = true;
    if (s[i] == 'Z')
      ++i;
    else if (s[i] == '+' || s[i] == '-') {
      const int sign = s[i++] == '-' ? -1 : 1;
      int oh = 0, om = 0;
      if (!Digits(s, i, 2, oh) || !expect(':') || !Digits(s, i, 2, om) || oh > 14 || om > 59) Invalid("dateTime", text);
      // The sign covers hours and minutes together: "-05:30" gives -330 and "-00:30" gives -30.
      dt.iOffsetMinutes = sign * (oh * 60 + om);
    }
    if (i != s.size()) Invalid("dateTime", text);
  }
  // 24:00:00 is the end of the day, the next day's midnight.
  const bool bEndOfDay = h == 24 && mi == 0 && sec == 0 && ms == 0;
  if (!TryEncodeDateTime(y, mo, d, bEndOfDay ? 0 : h, mi, sec, ms, dt.dtValue)) Invalid("dateTime", text);
  // Adding a day after encoding hour 0 carries over month and year ends: 2024-12-31T24:00:00
  // becomes 2025-01-01T00:00:00.
  if (bEndOfDay) dt.dtValue += 1;
  return dt;
}

TByteDynArray XmlToBytes(std::string_view text) {
  std::optional<TByteDynArray> bytes = Base64Decode(text);
  if (!bytes) Invalid("base64Binary", text);
  // Moves the buffer out of the optional; returning *bytes alone would copy it.
  return std::move(*bytes);
}

bool XmlToBoolean(std::string_view text) {
  std::string_view s = XmlTrim(text);
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  Invalid("boolean", text);
}

// Inverse of EnumToXml: the position in the list is the value. Names match by exact case, and the
// first of two equal names wins.
int XmlToEnum(const TEnumInfo& info, std::string_view text) {
  std::string_view s = XmlTrim(text);
  for (std::size_t i = 0; i < info.values.size(); ++i)
    if (info.values[i] == s) return static_cast<int>(i);
  Invalid(info.sName, text);
}

}  // namespace tarnivo
