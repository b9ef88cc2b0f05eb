#include "dialogs/editor_fields.h"

#include "platform/sysutils.h"

namespace tarnivo {

std::string CleanTypedText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    if (c == '"') continue;
    out.push_back(c == '\'' ? ' ' : c);
  }
  return out;
}

std::string FormatPosition(double d) { return FormatFloat("0.00000", d, '.', ','); }

bool ReadPositionText(const std::string& s, double& d) { return TryStrToFloat(Trim(s), d); }

TDateTime MinutesToPicker(double dMinutes) { return Date() + dMinutes / 1440.0; }

int PickerMinutes(TDateTime dt) { return static_cast<int>(Round(TimeOf(dt) * 1440.0)); }

double PickerDuration(TDateTime dt) { return TimeOf(dt) * 1440.0; }

int TextToIntDef(const std::string& s, int iDefault) { return StrToIntDef(Trim(s), iDefault); }

}  // namespace tarnivo
