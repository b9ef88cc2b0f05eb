#pragma once
// XML Schema lexical forms of scalar members, never through the locale. Shared by every codec.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/errors.h"

namespace tarnivo {

enum class TScalarKind { skInteger, skInt64, skDouble, skBoolean, skText, skEnum };

// An enumeration: XML names of its values 0, 1, ...
struct TEnumInfo {
  std::string sName;
  std::vector<std::string> values;
};

// "int", "long", "double", "boolean", "string"; empty for enumerations (their own type name).
std::string_view XsdTypeName(TScalarKind eKind);

std::string IntegerToXml(std::int32_t i);
std::string Int64ToXml(std::int64_t i);
// Shortest text that reads back to the same double; "INF", "-INF", "NaN".
std::string DoubleToXml(double d);
std::string BooleanToXml(bool b);
std::string EnumToXml(const TEnumInfo& info, int iValue);

// Parsers accept surrounding XML white space and raise ESOAPParseError on anything else.
std::int32_t XmlToInteger(std::string_view s);
std::int64_t XmlToInt64(std::string_view s);
double XmlToDouble(std::string_view s);
bool XmlToBoolean(std::string_view s);
int XmlToEnum(const TEnumInfo& info, std::string_view s);

}  // namespace tarnivo
