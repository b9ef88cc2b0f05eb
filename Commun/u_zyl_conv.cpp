#include "Commun/u_zyl_conv.h"

namespace tarnivo {

std::int64_t DateTimeToUnixTime(TDateTime dtValue) { return Round((dtValue - kUnixDateDelta) * kSecsPerDay); }

TDateTime UnixTimeToDateTime(std::int32_t iSeconds) { return iSeconds / kSecsPerDay + kUnixDateDelta; }

}  // namespace tarnivo
