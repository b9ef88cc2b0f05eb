#pragma once
// The hour of a day as the files and editors carry it ("08:30"), with its conversions.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sysutils.h"

namespace tarnivo {

// A broken rule of the design's contract (a negative minute count, an empty or duplicate
// name...). Raised in every build type.
class EAssertionFailed : public Exception {
public:
  using Exception::Exception;
};

struct THour {
  bool bInit = false;
  std::uint16_t iHour = 0;  // 24 and above are kept as they are, up to kMaxHour
  std::uint8_t iMinute = 0;
};

inline constexpr const char* kHourOutOfRange = "Format horaire hors limite";
inline constexpr int kMaxHour = 65535;

void HourInit(THour& h);
// Raises Exception("Format horaire hors limite") for an hour outside 0..kMaxHour or a minute
// outside 0..59, leaving h not set.
void SetHour(THour& h, int iHour, int iMinute);
// "09:05" with ":"; empty when h is not set.
std::string HourToStr(const THour& h, std::string_view sSep);
// "8:30" -> 8 h 30; without sSep the whole text is minutes ("90" raises). An empty text leaves h
// not set; a part that is not an integer raises EConvertError.
void StrToHour(std::string_view sText, std::string_view sSep, THour& h);
// A negative count raises EAssertionFailed; 1440 gives 24:00.
void MinutesToHour(int iMinutes, THour& h);

}  // namespace tarnivo
