/*
 * Drives the configuration page from a table whose rows tie a stored key to a module field, a page
 * control and a way of showing it. Values go three ways: from the settings file or the
 * configuration values into the module, from the store or the module into the controls, and from
 * the controls back to the module or into text. Numbers, flags and choices pass between these
 * steps as one int; texts take a path of their own beside it. Nothing here writes to the store:
 * SettingText gives its callers the text of a choice.
 */
#include "data/config_settings.h"

#include <algorithm>
#include <type_traits>

#include "Commun/config_keys.h"
#include "Commun/u_wszyl_general_services.h"
#include "data/d_data.h"
#include "data/workstation_settings.h"
#include "platform/ini_file.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

using K = TSettingKind;
using S = TShow;
using D = TdmData;
using C = TSettingControls;

// A row without a section is looked up among the general configuration values instead of the
// settings file; the reading functions branch on this null.
constexpr const char* kNoSection = nullptr;
constexpr const char* kPlanif = ini::kPlanification;

// Fills two neighbouring columns of a row, the pointer to the control's member and that member's
// name as text, so the two cannot drift apart.
#define TARNIVO_CONTROL(name) &C::name, #name

// The columns are positional: key, section, default, kind, module field, control and its name, way
// of showing, whether the page shows the module's field, then optionally fixed items, a list held
// by the controls, and the value of an unchecked loop box. The way of showing must suit the
// control's type, since a mismatch makes std::get throw when the row is used. A row shown from the
// module needs a numeric module field, otherwise HeldSetting gives 0 for it.
const TConfigSetting kConfigSettings[] = {
    // Affichage
    {ini::kFirstLastRoute, ini::kDisplay, 0, K::Flag, {}, TARNIVO_CONTROL(cbDisplayDEPOT), S::Box, false},
    // Importation / exportation
    {"IMPORT_UPDATE_CLIENT_ALREADY_PRESENT", kNoSection, 0, K::Flag, &D::bUpdateClientAlreadyPresent,
     TARNIVO_CONTROL(cbUpdateClientAlreadyPresent), S::Box, false},
    {"IMPORT_STEP_LINK_CLIENT", kNoSection, 0, K::Flag, &D::bTryToLinkStepToClient, TARNIVO_CONTROL(cbLinkStepToClient),
     S::Box, false},
    {"IMPORT_GROUP_STEP", kNoSection, 0, K::Flag, &D::bGroupStep, TARNIVO_CONTROL(cbGroupStep), S::Box, false},
    {"IMPORT_UPDATE_CLIENT_DURATION", kNoSection, 0, K::Flag, &D::bUpdateClientDuration,
     TARNIVO_CONTROL(cbUpdateClientDuration), S::Box, false},
    {"IMPORT_UPDATE_CLIENT_OPEN_HOURS", kNoSection, 0, K::Flag, &D::bUpdateClientOpenHours,
     TARNIVO_CONTROL(cbUpdateClientOpenHours), S::Box, false},
    {"IMPORT_STEP_AUTO_CREATE_CLIENT", kNoSection, 0, K::Flag, &D::bCreateClientImportingStep,
     TARNIVO_CONTROL(cbAutoCreateClientFromStep), S::Box, false},
    // Grouped steps add their durations unless this is set to 0.
    {"IMPORT_STEP_ADD_DURATION", kNoSection, 1, K::FlagUnlessZero, &D::bAddDurationGroupStep,
     TARNIVO_CONTROL(cbAddDurationStep), S::Box, false},
    {"DEFAULT_STEP_DURATION_MINUTE", kNoSection, 10, K::Number, &D::dDefaultDuration,
     TARNIVO_CONTROL(edDefaultDuration), S::Duration, false},
    // The remote optimisation: the page shows the module's fields.
    {"XTOUR_REDUC_TOUR", kNoSection, 0, K::Flag, &D::bReducTour, TARNIVO_CONTROL(cbReducTour), S::Box, true},
    {"XTOUR_SWAP_STEP", kNoSection, 1, K::Flag, &D::bOptimStep, TARNIVO_CONTROL(cbOptimStep), S::Box, true},
    {"XTOUR_USE_HOURS_CONSTRAINTS", kNoSection, 1, K::Flag, &D::bUseHourConstraint, TARNIVO_CONTROL(cbHourConstraint),
     S::Box, true},
    {"XTOUR_TIME_MACHINE", kNoSection, 2, K::Number, &D::iNbMinuteTimeMachineMax, TARNIVO_CONTROL(cbMaxTimeMachine),
     S::ItemText, true, kConfigTimeMachineItems},
    {"XTOUR_NB_MAX_TOUR",
     kNoSection,
     0,
     K::Number,
     &D::iNbMaxTour,
     TARNIVO_CONTROL(cbMaxTour),
     S::Index,
     true,
     {},
     &C::cbMaxTourItems},
    {"XTOUR_NB_MAX_STEP_PER_TOUR",
     kNoSection,
     0,
     K::Number,
     &D::iNbMaxStepPerTour,
     TARNIVO_CONTROL(cbMaxStep),
     S::Index,
     true,
     {},
     &C::cbMaxStepItems},
    {"XTOUR_DURATION_MAX", kNoSection, 0, K::Number, &D::iDureeMax, TARNIVO_CONTROL(dtpDuration), S::Minutes, true},
    {"XTOUR_DURATION_MAX_DRIVING", kNoSection, 0, K::Number, &D::iDureeMaxConduite, TARNIVO_CONTROL(dtpConduite),
     S::Minutes, true},
    {"XTOUR_DISTANCE_MAX", kNoSection, 0, K::Number, &D::iDistanceMax, TARNIVO_CONTROL(edDist), S::Distance, true},
    {"XTOUR_DISTANCE_MAX_FIRST_LAST", kNoSection, 0, K::Number, &D::iDistanceMaxFirstLast,
     TARNIVO_CONTROL(edDistFirstLast), S::Distance, true},
    {"XTOUR_DISTANCE_MAX_NEAR", kNoSection, 0, K::Number, &D::iDistanceMaxConsecutif, TARNIVO_CONTROL(edDistConsecutif),
     S::Distance, true},
    {"XTOUR_BALANCE", kNoSection, 0, K::Flag, &D::bBalance, TARNIVO_CONTROL(cbBalance), S::Box, true},
    {"XTOUR_BALANCE_TYPE", kNoSection, 0, K::Number, &D::iBalanceType, TARNIVO_CONTROL(rbBalanceQuantity), S::Box,
     true},
    {"XTOUR_BALANCE_IMPORTANCE", kNoSection, 0, K::Number, &D::iBalanceImportance, TARNIVO_CONTROL(tbBalanceImportance),
     S::Slider, true},
    {"XTOUR_PRIORITY_NB_VEHICLE", kNoSection, 0, K::Number, &D::iPriorityNbVehicle, TARNIVO_CONTROL(cbPriorityNbVehi),
     S::Index, true, kConfigPriorityItems},
    {"XTOUR_PRIORITY_NB_TOUR", kNoSection, 0, K::Number, &D::iPriorityNbTour, TARNIVO_CONTROL(cbPriorityNbTour),
     S::Index, true, kConfigPriorityItems},
    {"XTOUR_PRIORITY_DURATION_TOUR", kNoSection, 0, K::Number, &D::iPriorityDurationTour,
     TARNIVO_CONTROL(cbPriorityDureeTour), S::Index, true, kConfigPriorityItems},
    {"XTOUR_PRIORITY_DURATION_DRIVING", kNoSection, 0, K::Number, &D::iPriorityDurationDriving,
     TARNIVO_CONTROL(cbPriorityConduite), S::Index, true, kConfigPriorityItems},
    {"XTOUR_PRIORITY_DISTANCE", kNoSection, 0, K::Number, &D::iPriorityDistance, TARNIVO_CONTROL(cbPriorityDistance),
     S::Index, true, kConfigPriorityItems},
    {"XTOUR_PRIORITY_UNPLANNED", kNoSection, 0, K::Number, &D::iPriorityUnplanned, TARNIVO_CONTROL(cbPriorityUnplanned),
     S::Index, true, kConfigPriorityItems},
    // Optimisation: the settings file's planning options, then the local ordering's keys, read
    // where it runs (Commun/config_keys.h).
    {ini::kAdjustSuspect, kPlanif, 0, K::Flag, &D::FbAdjustSuspect, TARNIVO_CONTROL(cbAdjust), S::Box, false},
    {ini::kAdjustSuspectFinal, kPlanif, 0, K::Flag, &D::FbAdjustSuspectFinal, TARNIVO_CONTROL(cbFinalAdjust), S::Box,
     false},
    {ini::kRayonDepots, kPlanif, kDefaultRayonDepots, K::Number, &D::FiRayonDepots, TARNIVO_CONTROL(edRayon), S::Number,
     false},
    // Info. Emb: the on-board system (WEBFLEET without its whole identifier is none, which the
    // identifier's own code says), how missions are identified, the WEBFLEET order prefix.
    {ini::kType, ini::kEmbeddedSystem, tesTomTom, K::Item, &D::tesEmbeddedSystem, TARNIVO_CONTROL(rbIE), S::Choice,
     false, kConfigEmbeddedSystemButtons},
    {ini::kIdentifyMissionMode, ini::kEmbeddedSystem, timmID, K::Flag, &D::timmIdentifyMissionMode,
     TARNIVO_CONTROL(rbIdentifyMission), S::Choice, false, kConfigIdentifyMissionButtons},
    {ini::kPrefix, ini::kTomTomConnect, 0, K::Number, &D::sTTWPrefix, TARNIVO_CONTROL(edPrefix), S::Text, false},
    {kRetardAdmissibleSetting,
     kNoSection,
     kDefaultRetardAdmissible,
     K::Number,
     {},
     TARNIVO_CONTROL(cbRetard),
     S::ItemText,
     false,
     kConfigRetardItems},
    {kPenaliteRetardSetting,
     kNoSection,
     kDefaultPenaliteRetard,
     K::Number,
     {},
     TARNIVO_CONTROL(cbPenalite),
     S::ItemText,
     false,
     kConfigPenaliteItems},
    {kCoefLegerRetardSetting,
     kNoSection,
     kDefaultCoefLegerRetard,
     K::Number,
     {},
     TARNIVO_CONTROL(cbCoefRetard),
     S::Tenths,
     false,
     kConfigCoefRetardItems},
    // Missing is the latest.
    {kTabouTriSetting, kNoSection, -1, K::Number, {}, TARNIVO_CONTROL(cbTriTabou), S::Earliest, false},
    // One box for two keys: checked, straight lines; unchecked, the road from the matrix.
    {kRouteForTabuSetting, kNoSection, -1, K::Number, {}, TARNIVO_CONTROL(cbBoucle), S::Loop, false, {}, nullptr, 2},
    {kUseMatrixForTabuSetting,
     kNoSection,
     -1,
     K::Number,
     {},
     TARNIVO_CONTROL(cbBoucle),
     S::LoopAlong,
     false,
     {},
     nullptr,
     1},
};

#undef TARNIVO_CONTROL

// Matches the whole text exactly and gives the first position found, or -1, which a control takes
// as no selection.
int IndexOfText(std::span<const char* const> items, const std::string& sText) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (sText == items[i]) return static_cast<int>(i);
  return -1;
}

// "1.5" -> 15: the coefficient items have one decimal.
int Tenths(const std::string& sItem) {
  std::string s = sItem;
  // Dropping the point scales by ten only while an item has exactly one decimal: "2.0" gives 20,
  // but "2" would give 2.
  std::erase(s, '.');
  return StrToIntDef(s, 0);
}

// Turns a position outside the list into -1, so an old or damaged stored value selects nothing
// instead of pointing past the end.
int IndexInRange(int iValue, int iCount) { return iValue >= 0 && iValue < iCount ? iValue : -1; }

// Lists held by the controls can have a length of their own at run time, so they take precedence
// over the row's fixed items.
int ItemCount(const C& c, const TConfigSetting& s) {
  return static_cast<int>(s.listItems ? (c.*s.listItems).size() : s.items.size());
}

// The item's text; none for no selection.
std::optional<std::string> ItemOf(const C& c, const TConfigSetting& s) {
  // Works for rows whose control is an int index; std::get throws for another type.
  const int iIndex = c.*std::get<int C::*>(s.control);
  if (iIndex < 0 || iIndex >= static_cast<int>(s.items.size())) return std::nullopt;
  return s.items[static_cast<std::size_t>(iIndex)];
}

// A TDateTime counts days, so 90 minutes are 0.0625. Rounding comes before the cast because a day
// fraction is often inexact, and 89.9999 would be cut to 89.
int Minutes(TDateTime dt) { return static_cast<int>(Round(dt * kMinsPerDay)); }

// Brings a stored number into what its kind allows. A stored 2 becomes 0 for Flag, where 1 alone
// means set, but 1 for FlagUnlessZero; an Item outside its list becomes the row's default, and a
// Number passes unchanged.
int AsKind(const TConfigSetting& s, int v) {
  switch (s.eKind) {
    case K::Flag: return v == 1 ? 1 : 0;
    case K::FlagUnlessZero: return v != 0 ? 1 : 0;
    case K::Item: return IndexInRange(v, static_cast<int>(s.items.size())) < 0 ? s.iDefault : v;
    case K::Number: break;
  }
  return v;
}

// Marks the text alternative of the member variant, so the visitors below can leave it out at
// compile time; a string would not compile in their int casts.
template <class M>
constexpr bool kIsText = std::is_same_v<M, std::string TdmData::*>;

}  // namespace

std::span<const TConfigSetting> ConfigSettings() { return kConfigSettings; }

bool HasMember(const TConfigSetting& s) { return !std::holds_alternative<std::monostate>(s.member); }

// Reads the stored value as an int, with the row's default when the key is missing. Text rows give
// 0 here, as StoredText reads them.
int ReadStoredSetting(const TConfigSetting& s, const std::string& sIniFile) {
  if (s.eShow == S::Text) return 0;
  if (s.sSection) {
    const TIniFile file(sIniFile);
    if (s.eKind == K::Item) return ReadIniItem(file, s.sSection, s.sKey, s.iDefault, static_cast<int>(s.items.size()));
    const int v = ReadIniInteger(file, s.sSection, s.sKey, s.iDefault);
    // A value equal to the default skips AsKind, so the default is returned exactly as the table
    // writes it.
    return v == s.iDefault ? v : AsKind(s, v);
  }
  const int v = GetZYLConfigValueAsInteger(s.sKey);
  // Here -1 stands for a missing key, so a stored -1 also gives the default. For
  // IMPORT_STEP_ADD_DURATION, -1 gives 1, 0 gives 0 and 5 gives 1.
  return v == -1 ? s.iDefault : AsKind(s, v);
}

// Gives the module's field as an int, whether it is a flag, an enumeration or a number; a fraction
// is cut off. Rows with no field or a text field give 0.
int HeldSetting(const TdmData& dm, const TConfigSetting& s) {
  return std::visit(
      [&](auto m) {
        if constexpr (std::is_same_v<decltype(m), std::monostate> || kIsText<decltype(m)>)
          return 0;
        else
          return static_cast<int>(dm.*m);
      },
      s.member);
}

void SetHeldSetting(TdmData& dm, const TConfigSetting& s, int iValue) {
  std::visit(
      [&](auto m) {
        // The test has to be at compile time, as the visitor is instantiated for each alternative
        // of the variant. Rows with no field or a text field leave the module untouched.
        if constexpr (!std::is_same_v<decltype(m), std::monostate> && !kIsText<decltype(m)>) {
          using T = std::remove_reference_t<decltype(dm.*m)>;
          if constexpr (std::is_same_v<T, bool>)
            dm.*m = iValue != 0;
          else
            dm.*m = static_cast<T>(iValue);
        }
      },
      s.member);
}

namespace {

void SetHeldText(TdmData& dm, const TConfigSetting& s, std::string sText) {
  // get_if gives null when the row's field is not a text, and then nothing is set. The operator
  // reads as ".*" followed by "*m", since m points to the member pointer held in the variant.
  if (const auto* m = std::get_if<std::string TdmData::*>(&s.member)) dm.** m = std::move(sText);
}

std::string StoredText(const TConfigSetting& s, const std::string& sIniFile) {
  return s.sSection ? TIniFile(sIniFile).ReadString(s.sSection, s.sKey) : GetZYLConfigValue(s.sKey);
}

}  // namespace

// Store to module. Text has to branch off first, because the int path would read it as 0 and then
// drop it.
void LoadHeldSetting(TdmData& dm, const TConfigSetting& s, const std::string& sIniFile) {
  if (s.eShow == S::Text)
    SetHeldText(dm, s, StoredText(s, sIniFile));
  else
    SetHeldSetting(dm, s, ReadStoredSetting(s, sIniFile));
}

// Controls to module. When ChosenSetting gives nothing, as with no item selected or a distance
// typed as "abc", the field keeps its earlier value.
void SetChosenSetting(TdmData& dm, const C& c, const TConfigSetting& s) {
  if (s.eShow == S::Text)
    SetHeldText(dm, s, c.*std::get<std::string C::*>(s.control));
  else if (const std::optional<int> chosen = ChosenSetting(c, s))
    SetHeldSetting(dm, s, *chosen);
}

// Store or module to control. Text goes straight from the store, as ShowSetting does nothing for
// it.
void ShowStoredSetting(C& c, const TdmData& dm, const TConfigSetting& s, const std::string& sIniFile) {
  if (s.eShow == S::Text)
    c.*std::get<std::string C::*>(s.control) = StoredText(s, sIniFile);
  else
    ShowSetting(c, s, SettingToShow(dm, s, sIniFile));
}

int SettingToShow(const TdmData& dm, const TConfigSetting& s, const std::string& sIniFile) {
  // These rows show what the module currently holds, which may differ from the store, so the
  // settings file is not consulted.
  if (s.bShownFromModule) return HeldSetting(dm, s);
  // Read raw, without the default, so that -1 for a missing key reaches ShowSetting and leaves the
  // box empty; ReadStoredSetting would turn it into 10.
  if (s.eShow == S::Duration) return GetZYLConfigValueAsInteger(s.sKey);
  return ReadStoredSetting(s, sIniFile);
}

// Puts an int into the control in the form the row asks for; ChosenSetting is the way back. A
// value that matches no item leaves the list without a selection.
void ShowSetting(C& c, const TConfigSetting& s, int v) {
  switch (s.eShow) {
    case S::Box: c.*std::get<bool C::*>(s.control) = v != 0; break;
    case S::Index: c.*std::get<int C::*>(s.control) = IndexInRange(v, ItemCount(c, s)); break;
    case S::ItemText: c.*std::get<int C::*>(s.control) = IndexOfText(s.items, std::to_string(v)); break;
    case S::Tenths: {
      int& iIndex = c.*std::get<int C::*>(s.control);
      // Cleared first so that a value absent from the items does not keep the earlier selection.
      // The items are compared as tenths: 15 selects "1.5".
      iIndex = -1;
      for (std::size_t i = 0; i < s.items.size(); ++i)
        if (Tenths(s.items[i]) == v) iIndex = static_cast<int>(i);
      break;
    }
    // Anything but 0 selects the second item, including the -1 default of a missing key.
    case S::Earliest: c.*std::get<int C::*>(s.control) = v == 0 ? 0 : 1; break;
    case S::Minutes: c.*std::get<TDateTime C::*>(s.control) = v / kMinsPerDay; break;
    case S::Distance:
    case S::Number: c.*std::get<std::string C::*>(s.control) = std::to_string(v); break;
    case S::Slider: c.*std::get<int C::*>(s.control) = v; break;
    case S::Duration: c.*std::get<std::string C::*>(s.control) = v == -1 ? std::string() : std::to_string(v); break;
    // A missing key (-1) and 0 both check the box; a positive value such as 2 unchecks it.
    case S::Loop: c.*std::get<bool C::*>(s.control) = v <= 0; break;
    // This row shares its box with the Loop row, which alone sets it; writing here too would let
    // the second key override the first.
    case S::LoopAlong: break;
    case S::Choice: c.*std::get<int C::*>(s.control) = IndexInRange(v, static_cast<int>(s.items.size())); break;
    case S::Text: break;
  }
}

// Reads the control back as the int to keep. An empty result means there is no usable choice,
// which callers must tell apart from 0.
std::optional<int> ChosenSetting(const C& c, const TConfigSetting& s) {
  switch (s.eShow) {
    case S::Box: return c.*std::get<bool C::*>(s.control) ? 1 : 0;
    // No selection (-1) counts as the first item, unlike Choice below, where it gives nothing.
    case S::Index: return std::max(c.*std::get<int C::*>(s.control), 0);
    case S::ItemText: {
      const std::optional<std::string> sItem = ItemOf(c, s);
      if (!sItem) return std::nullopt;
      return StrToIntDef(*sItem, 0);
    }
    case S::Tenths: {
      const std::optional<std::string> sItem = ItemOf(c, s);
      if (!sItem) return std::nullopt;
      return Tenths(*sItem);
    }
    case S::Earliest: return c.*std::get<int C::*>(s.control) == 0 ? 0 : 1;
    case S::Minutes: return Minutes(c.*std::get<TDateTime C::*>(s.control));
    case S::Distance: {
      int v = 0;
      // Text that is no integer gives nothing instead of a default, so SetChosenSetting can leave
      // the field alone while SettingText falls back to 0.
      if (!TryStrToInt(Trim(c.*std::get<std::string C::*>(s.control)), v)) return std::nullopt;
      return v;
    }
    case S::Number:
    // Blank or unreadable text takes the row's default: an empty duration gives 10.
    case S::Duration: return StrToIntDef(Trim(c.*std::get<std::string C::*>(s.control)), s.iDefault);
    case S::Slider: return c.*std::get<int C::*>(s.control);
    case S::Loop:
    // One box yields a value for each of its two keys: checked gives 0 for both, unchecked gives 2
    // for the route key and 1 for the matrix key.
    case S::LoopAlong: return c.*std::get<bool C::*>(s.control) ? 0 : s.iUnchecked;
    case S::Choice: {
      const int iIndex = c.*std::get<int C::*>(s.control);
      if (iIndex < 0) return std::nullopt;
      return iIndex;
    }
    case S::Text: break;
  }
  return std::nullopt;
}

// Gives the choice in text form, or nothing when a list has no usable selection. Because a
// duration is not parsed, an emptied box stays empty here, although ChosenSetting reads it as the
// default.
std::optional<std::string> SettingText(const C& c, const TConfigSetting& s) {
  // A duration or a text goes in as typed; a distance that is no integer as 0.
  if (s.eShow == S::Duration || s.eShow == S::Text) return c.*std::get<std::string C::*>(s.control);
  const std::optional<int> chosen = ChosenSetting(c, s);
  if (s.eShow == S::Distance) return std::to_string(chosen.value_or(0));
  if (!chosen) return std::nullopt;
  return std::to_string(*chosen);
}

bool SettingDiffers(const C& a, const C& b, const TConfigSetting& s) {
  // Compares the controls' raw contents, not the values they stand for, so "5" and " 5" differ.
  // The two loop rows look at the same box and therefore change together.
  return std::visit([&](auto m) { return a.*m != b.*m; }, s.control);
}

}  // namespace tarnivo
