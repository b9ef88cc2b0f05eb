#pragma once
// XML Schema lexical forms of scalar members, never through the locale. Shared by every codec.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"
#include "platform/soap/errors.h"

namespace tarnivo {

enum class TScalarKind {
  skInteger,
  skInt64,
  skDouble,
  skBoolean,
  skText,
  skEnum,
  skInt8,
  skInt16,
  skFloat,
  skDateTime,
  skBytes
};

// An xsd:dateTime as written: the wall-clock time and, when the text gave one, its offset from UTC.
struct TXSDateTime {
  TDateTime dtValue = 0;
  bool bHasOffset = false;
  int iOffsetMinutes = 0;  // east of UTC; "Z" is 0
  bool operator==(const TXSDateTime&) const = default;
};

// An xsd:base64Binary member's raw bytes.
using TByteDynArray = std::vector<std::uint8_t>;

// An enumeration: XML names of its values 0, 1, ...
struct TEnumInfo {
  std::string sName;
  std::vector<std::string> values;
};

// "int", "long", "double", "boolean", "string", "byte", "short", "float", "dateTime",
// "base64Binary"; empty for enumerations (their own type name).
std::string_view XsdTypeName(TScalarKind eKind);

std::string IntegerToXml(std::int32_t i);
std::string Int64ToXml(std::int64_t i);
std::string Int8ToXml(std::int8_t i);
std::string Int16ToXml(std::int16_t i);
std::string FloatToXml(float f);
// "yyyy-mm-ddThh:nn:ss", then ".zzz" when the milliseconds are not 0, then the offset if any.
std::string DateTimeToXml(const TXSDateTime& dt);
std::string BytesToXml(const TByteDynArray& bytes);
// Shortest text that reads back to the same double; "INF", "-INF", "NaN".
std::string DoubleToXml(double d);
std::string BooleanToXml(bool b);
std::string EnumToXml(const TEnumInfo& info, int iValue);

// Parsers accept surrounding XML white space and raise ESOAPParseError on anything else.
std::int32_t XmlToInteger(std::string_view s);
std::int64_t XmlToInt64(std::string_view s);
std::int8_t XmlToInt8(std::string_view s);
std::int16_t XmlToInt16(std::string_view s);
float XmlToFloat(std::string_view s);
// Fraction digits beyond the millisecond are cut.
TXSDateTime XmlToDateTime(std::string_view s);
// XML white space inside the text is skipped.
TByteDynArray XmlToBytes(std::string_view s);
double XmlToDouble(std::string_view s);
bool XmlToBoolean(std::string_view s);
int XmlToEnum(const TEnumInfo& info, std::string_view s);

}  // namespace tarnivo
