#include "Commun/u_conv.h"

#include <fmt/format.h>

namespace tarnivo {

void HourInit(THour& h) { h = THour{}; }

void SetHour(THour& h, int iHour, int iMinute) {
  HourInit(h);
  // The hour is kept in 16 bits: a larger one would wrap ("65545:30" reading as 09:30).
  if (iHour < 0 || iHour > kMaxHour || iMinute < 0 || iMinute > 59) throw Exception(kHourOutOfRange);
  h.iHour = static_cast<std::uint16_t>(iHour);
  h.iMinute = static_cast<std::uint8_t>(iMinute);
  h.bInit = true;
}

std::string HourToStr(const THour& h, std::string_view sSep) {
  if (!h.bInit) return {};
  return fmt::format("{:02}{}{:02}", h.iHour, sSep, h.iMinute);
}

void StrToHour(std::string_view sText, std::string_view sSep, THour& h) {
  HourInit(h);
  if (sText.empty()) return;
  std::string sHours = "0";
  std::string sMinutes(sText);
  const std::size_t iPos = sSep.empty() ? std::string_view::npos : sText.find(sSep);
  if (iPos != std::string_view::npos) {
    sHours = std::string(sText.substr(0, iPos));
    // The last (length - position) characters: the text after a one-character separator; a
    // longer separator keeps its tail in the minutes.
    const std::size_t iLength = Utf8Length(sText);
    const std::size_t iPosChars = Utf8Length(sText.substr(0, iPos)) + 1;
    sMinutes = Utf8Copy(sText, iPosChars + 1, iLength - iPosChars);
  }
  const int iMinute = StrToInt(sMinutes);
  const int iHour = StrToInt(sHours);
  SetHour(h, iHour, iMinute);
}

void MinutesToHour(int iMinutes, THour& h) {
  if (iMinutes < 0) throw EAssertionFailed("Le nombre de minutes doit être positif");
  SetHour(h, iMinutes / 60, iMinutes % 60);
}

}  // namespace tarnivo
