/*
 * Cuts an option text into two parallel lists and, for the date-begin planner, copies the values
 * into integer members. Setting a text refills the lists first and then runs ReadProperties, which
 * looks each known name up in them, so the members follow the lists only after that call.
 */
#include "planning/u_planif_option.h"

#include <algorithm>
#include <utility>

#include "Commun/u_gestion_chaine.h"
#include "platform/sysutils.h"

namespace tarnivo {

void TPlanifOption::SetParamString(const std::string& sParam) {
  FslParams.clear();
  FslValues.clear();
  AddParamString(sParam);
}

void TPlanifOption::AddParamString(const std::string& sText) {
  std::vector<std::string> items;
  SplitToList(items, sText, "_");
  for (const std::string& item : items) {
    std::vector<std::string> parts;
    SplitToList(parts, Trim(item), "=");
    if (parts.size() < 2) continue;
    // Name and value are pushed together, which keeps the two lists aligned by index.
    FslParams.push_back(Trim(parts[0]));
    FslValues.push_back(Trim(parts[1]));
  }
}

std::string TPlanifOption::GetParamValue(const std::string& sParam) const {
  // Duplicates stay in the lists and the first wins: "CostKm=2_CostKm=5" gives "2".
  const auto it = std::find(FslParams.begin(), FslParams.end(), sParam);
  if (it == FslParams.end()) return {};
  return FslValues[static_cast<std::size_t>(it - FslParams.begin())];
}

TPlanifDateBeginOption::TPlanifDateBeginOption() { Init(); }

void TPlanifDateBeginOption::Init() {
  TPlanifOption::Init();
  AddParamString(kDefaultText);
  ReadProperties();
}

void TPlanifDateBeginOption::SetParamString(const std::string& sParam) {
  if (Trim(sParam).empty()) return;
  TPlanifOption::SetParamString(sParam);
  ReadProperties();
}

void TPlanifDateBeginOption::ReadProperties() {
  static const std::pair<const char*, int TPlanifDateBeginOption::*> kProperties[] = {
      {"CostFirstAssignment", &TPlanifDateBeginOption::FCostFirstAssignment},
      {"CostKm", &TPlanifDateBeginOption::FCostKm},
      {"CostNbVisites", &TPlanifDateBeginOption::FCostNbVisites},
      {"CostMinRetard", &TPlanifDateBeginOption::FCostMinRetard},
      {"CostMinAvance", &TPlanifDateBeginOption::FCostMinAvance},
      {"AverageSpeed", &TPlanifDateBeginOption::FAverageSpeed},
      {"NbMinutesDelayAllowedBefore", &TPlanifDateBeginOption::FNbMinutesDelayAllowedBefore},
      {"NbMinutesDelayAllowedAfter", &TPlanifDateBeginOption::FNbMinutesDelayAllowedAfter},
  };
  // A plain TPlanifOption parses the defaults; a TPlanifDateBeginOption here would call
  // ReadProperties again from its constructor, without end.
  TPlanifOption defaults;
  defaults.SetParamString(kDefaultText);
  for (const auto& [sName, member] : kProperties) {
    // A partial text leaves the other settings at their defaults rather than at 0, which
    // would make every leg impossible (speed 0) or free.
    const bool bGiven = std::find(FslParams.begin(), FslParams.end(), sName) != FslParams.end();
    // With the text "CostKm=3", FCostKm becomes 3 and FAverageSpeed takes 35 from the defaults.
    this->*member = StrToIntDef(bGiven ? GetParamValue(sName) : defaults.GetParamValue(sName), 0);
  }
}

}  // namespace tarnivo
