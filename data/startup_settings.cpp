/*
 * Ties each startup key to the TdmData member it fills, through a table of member pointers.
 * ReadStartupSetting turns the stored integer into the member's value by the row's kind, and
 * SetStartupValue and HeldStartupValue write and read that member whatever its type. Values travel
 * as int between them, so a caller can walk the table without knowing which members are bool, int
 * or double.
 */
#include "data/startup_settings.h"

#include <array>
#include <type_traits>

#include "Commun/u_wszyl_general_services.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

using K = TStartupKind;
using D = TdmData;

// The size is written out and must follow the rows: too small does not compile, while too large
// leaves trailing rows with a null key.
const std::array<TStartupSetting, 28> kStartupSettings = {{
    // The remote optimisation.
    {"XTOUR_REDUC_TOUR", &D::bReducTour, K::Flag, 0},
    {"XTOUR_USE_HOURS_CONSTRAINTS", &D::bUseHourConstraint, K::Flag, 1},
    {"XTOUR_SWAP_STEP", &D::bOptimStep, K::Flag, 1},
    {"XTOUR_BALANCE", &D::bBalance, K::Flag, 0},
    {"XTOUR_TIME_MACHINE", &D::iNbMinuteTimeMachineMax, K::Number, 2},
    {"XTOUR_NB_MAX_TOUR", &D::iNbMaxTour, K::Number, 0},
    {"XTOUR_NB_MAX_STEP_PER_TOUR", &D::iNbMaxStepPerTour, K::Number, 0},
    {"XTOUR_DURATION_MAX", &D::iDureeMax, K::Number, 0},
    {"XTOUR_DURATION_MAX_DRIVING", &D::iDureeMaxConduite, K::Number, 0},
    {"XTOUR_DISTANCE_MAX", &D::iDistanceMax, K::Number, 0},
    {"XTOUR_DISTANCE_MAX_NEAR", &D::iDistanceMaxConsecutif, K::Number, 0},
    {"XTOUR_DISTANCE_MAX_FIRST_LAST", &D::iDistanceMaxFirstLast, K::Number, 0},
    {"XTOUR_BALANCE_TYPE", &D::iBalanceType, K::Number, 0},
    {"XTOUR_BALANCE_IMPORTANCE", &D::iBalanceImportance, K::Number, 0},
    {"XTOUR_PRIORITY_NB_VEHICLE", &D::iPriorityNbVehicle, K::Number, 0},
    {"XTOUR_PRIORITY_NB_TOUR", &D::iPriorityNbTour, K::Number, 0},
    {"XTOUR_PRIORITY_DURATION_TOUR", &D::iPriorityDurationTour, K::Number, 0},
    {"XTOUR_PRIORITY_DURATION_DRIVING", &D::iPriorityDurationDriving, K::Number, 0},
    {"XTOUR_PRIORITY_DISTANCE", &D::iPriorityDistance, K::Number, 0},
    {"XTOUR_PRIORITY_UNPLANNED", &D::iPriorityUnplanned, K::Number, 0},
    // The import of steps and clients.
    {"IMPORT_UPDATE_CLIENT_ALREADY_PRESENT", &D::bUpdateClientAlreadyPresent, K::Flag, 0},
    {"IMPORT_STEP_LINK_CLIENT", &D::bTryToLinkStepToClient, K::Flag, 0},
    {"IMPORT_GROUP_STEP", &D::bGroupStep, K::Flag, 0},
    {"IMPORT_UPDATE_CLIENT_DURATION", &D::bUpdateClientDuration, K::Flag, 0},
    {"IMPORT_UPDATE_CLIENT_OPEN_HOURS", &D::bUpdateClientOpenHours, K::Flag, 0},
    {"IMPORT_STEP_AUTO_CREATE_CLIENT", &D::bCreateClientImportingStep, K::Flag, 0},
    // Grouped steps add their durations unless this is set to 0.
    {"IMPORT_STEP_ADD_DURATION", &D::bAddDurationGroupStep, K::FlagUnlessZero, 1},
    {"DEFAULT_STEP_DURATION_MINUTE", &D::dDefaultDuration, K::Number, 10},
}};

}  // namespace

std::span<const TStartupSetting> StartupSettings() { return kStartupSettings; }

const TStartupSetting& StartupSettingOf(TStartupMember member) {
  // Variants are equal when they hold the same pointer type and the same member, so the first row
  // naming the member is answered.
  for (const TStartupSetting& s : kStartupSettings)
    if (s.member == member) return s;
  throw Exception("StartupSettingOf: a member without its setting");
}

int ReadStartupSetting(const TStartupSetting& s) {
  const int v = GetZYLConfigValueAsInteger(s.sKey);
  // With XTOUR_TIME_MACHINE at -1 the answer is 2, its default. This comes before the switch
  // because FlagUnlessZero would otherwise read -1 as set.
  if (v == -1) return s.iDefault;
  switch (s.eKind) {
    case K::Flag:
      // The two flag kinds differ on other numbers: a stored 2 gives 0 here and 1 for
      // FlagUnlessZero.
      return v == 1 ? 1 : 0;
    case K::FlagUnlessZero:
      return v != 0 ? 1 : 0;
    case K::Number:
      break;
  }
  return v;
}

int HeldStartupValue(const TdmData& dm, const TStartupSetting& s) {
  // The cast drops the fraction of a double member: 7.5 is answered as 7.
  return std::visit([&](auto m) { return static_cast<int>(dm.*m); }, s.member);
}

void SetStartupValue(TdmData& dm, const TStartupSetting& s, int iValue) {
  std::visit(
      [&](auto m) {
        using T = std::remove_reference_t<decltype(dm.*m)>;
        // The type decides here, not eKind: any value but 0 sets a bool. A raw 2 would set a Flag
        // that ReadStartupSetting reads as 0, so stored values should pass through that function
        // first.
        if constexpr (std::is_same_v<T, bool>)
          dm.*m = iValue != 0;
        else
          dm.*m = static_cast<T>(iValue);
      },
      s.member);
}

}  // namespace tarnivo
