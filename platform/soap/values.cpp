#include "platform/soap/values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tarnivo {

namespace {

std::string_view XmlTrim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

[[noreturn]] void Invalid(std::string_view sType, std::string_view s) {
  throw ESOAPParseError("invalid " + std::string(sType) + " value \"" + std::string(s.substr(0, 40)) + "\"");
}

template <class I>
I ParseInteger(std::string_view text, std::string_view sType) {
  std::string_view s = XmlTrim(text);
  if (s.size() > 1 && s.front() == '+') s.remove_prefix(1);
  I value{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) Invalid(sType, text);
  return value;
}

template <class I>
std::string FormatInteger(I i) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, i);
  return std::string(buf, end);
}

}  // namespace

std::string_view XsdTypeName(TScalarKind eKind) {
  switch (eKind) {
    case TScalarKind::skInteger: return "int";
    case TScalarKind::skInt64: return "long";
    case TScalarKind::skDouble: return "double";
    case TScalarKind::skBoolean: return "boolean";
    case TScalarKind::skText: return "string";
    case TScalarKind::skEnum: return "";
  }
  return "";
}

std::string IntegerToXml(std::int32_t i) { return FormatInteger(i); }
std::string Int64ToXml(std::int64_t i) { return FormatInteger(i); }

std::string DoubleToXml(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, end);
}

std::string BooleanToXml(bool b) { return b ? "true" : "false"; }

std::string EnumToXml(const TEnumInfo& info, int iValue) {
  if (iValue < 0 || static_cast<std::size_t>(iValue) >= info.values.size())
    throw ESOAPError("value " + std::to_string(iValue) + " outside enumeration " + info.sName);
  return info.values[static_cast<std::size_t>(iValue)];
}

std::int32_t XmlToInteger(std::string_view s) { return ParseInteger<std::int32_t>(s, "int"); }
std::int64_t XmlToInt64(std::string_view s) { return ParseInteger<std::int64_t>(s, "long"); }

double XmlToDouble(std::string_view text) {
  std::string_view s = XmlTrim(text);
  if (s == "INF" || s == "+INF") return std::numeric_limits<double>::infinity();
  if (s == "-INF") return -std::numeric_limits<double>::infinity();
  if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (s.size() > 1 && s.front() == '+') s.remove_prefix(1);
  // from_chars would also take "inf" and "nan", which are no XML doubles.
  std::string_view digits = s.starts_with('-') ? s.substr(1) : s;
  if (digits.empty() || !(digits.front() == '.' || (digits.front() >= '0' && digits.front() <= '9')))
    Invalid("double", text);
  double value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) Invalid("double", text);
  return value;
}

bool XmlToBoolean(std::string_view text) {
  std::string_view s = XmlTrim(text);
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  Invalid("boolean", text);
}

int XmlToEnum(const TEnumInfo& info, std::string_view text) {
  std::string_view s = XmlTrim(text);
  for (std::size_t i = 0; i < info.values.size(); ++i)
    if (info.values[i] == s) return static_cast<int>(i);
  Invalid(info.sName, text);
}

}  // namespace tarnivo
