#include "dialogs/editor_fields.h"

#include "platform/sysutils.h"
#include "platform/ui.h"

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

void DeleteListedName(const std::vector<std::string>& names, int iSelected, bool bEnabled, const char* sNone,
                      const char* sFailed, const std::function<bool(const std::string&)>& erase,
                      const std::function<void()>& refresh) {
  if (iSelected < 0 || iSelected >= static_cast<int>(names.size())) {
    ShowMessage(sNone);
    return;
  }
  if (!bEnabled) return;
  if (erase(Trim(names[static_cast<std::size_t>(iSelected)])))
    refresh();
  else
    ShowMessage(sFailed);
}

}  // namespace tarnivo
