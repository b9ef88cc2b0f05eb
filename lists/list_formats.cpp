#include "lists/list_formats.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "Commun/config_keys.h"
#include "Commun/position.h"
#include "Commun/u_gestion_chaine.h"
#include "Commun/u_wszyl_general_services.h"
#include "planning/u_planif_basis_step.h"
#include "platform/gcc_warnings.h"
#include "platform/sysutils.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

int ReadDelayThreshold() { return GetZYLConfigValueAsIntegerOr(kRetardAdmissibleSetting, kDefaultRetardAdmissible); }

std::string FormatDay(TDateTime dt) { return FormatDateTimeOrDash("DD/MM/YY", dt); }

std::string FormatDayTime(TDateTime dt) { return FormatDateTimeOrDash("DD/MM/YY HH:nn", dt); }

std::string FormatStamp(TDateTime dt) { return dt == 0 ? std::string() : FormatDateTime("DD/MM/YYYY HH:nn:ss", dt); }

std::string FormatMinuteOfDay(int iMinutes) {
  // A time of day would wrap the end of the day to 00:00.
  if (iMinutes == 1440) return "24:00";
  return FormatDateTime("hh:nn", iMinutes / kMinsPerDay);
}

std::string FormatStepWindow(int iBegin, int iEnd) {
  return "[" + FormatMinuteOfDay(iBegin) + "-" + FormatMinuteOfDay(iEnd) + "]";
}

std::string FormatOpeningWindow(int iOpen, int iClose) { return FormatStepWindow(iOpen, iClose); }

std::string FormatHM(double dMinutes) { return FormatTotalHM(dMinutes); }

std::string FormatHMS(double dMinutes) {
  const std::int64_t iSeconds = Round(std::fabs(dMinutes) * 60000.0) / 1000;
  return fmt::format("{}{:02}:{:02}:{:02}", dMinutes < 0 && iSeconds > 0 ? "-" : "", iSeconds / 3600,
                     iSeconds / 60 % 60, iSeconds % 60);
}

std::string FormatTotalHM(double dMinutes) {
  // Whole milliseconds, then whole minutes, as a time of day is shown.
  const std::int64_t iMs = Round(std::fabs(dMinutes) * 60000.0);
  const std::int64_t iMin = iMs / 60000;
  return fmt::format("{}{:02}:{:02}", dMinutes < 0 && iMin > 0 ? "-" : "", iMin / 60, iMin % 60);
}

std::string FormatTotalDuration(TDateTime dtDays) { return dtDays == 0 ? "-" : FormatTotalHM(dtDays * kMinsPerDay); }

std::string FormatKM(double dKM) { return FormatFloat("0.0", dKM); }

std::string FormatCoord(double dDegrees) { return FormatFloat("0.00000", dDegrees); }
std::string FormatLatitude(double dDegrees) { return IsLatitude(dDegrees) ? FormatCoord(dDegrees) : std::string(); }
std::string FormatLongitude(double dDegrees) { return IsLongitude(dDegrees) ? FormatCoord(dDegrees) : std::string(); }

std::string FormatPercent(double dPart, double dWhole) {
  if (!(dWhole > 0)) return {};
  return IntToStr(Round(dPart / dWhole * 100)) + "%";
}

std::string FormatDelay(int iDelay, int iThreshold) {
  if (iDelay <= 0) return {};
  return FormatHM(iDelay) + (iDelay > iThreshold ? " *" : "");
}

}  // namespace tarnivo
