#pragma once
// The TBCONFIG settings that the data module reads once at start into its members, and that the
// configuration window shows and writes: one row per key, with the member it fills and the value
// the member takes when the key is missing or holds no number. Both walk this one table.
#include <span>
#include <variant>

#include "data/d_data.h"

namespace tarnivo {

// How a stored integer becomes the member's value.
enum class TStartupKind {
  Flag,            // set when the value is 1
  FlagUnlessZero,  // set unless the value is 0
  Number,          // the value itself
};

using TStartupMember = std::variant<bool TdmData::*, int TdmData::*, double TdmData::*>;

struct TStartupSetting {
  const char* sKey;
  TStartupMember member;
  TStartupKind eKind;
  int iDefault;  // a flag's 0 or 1
};

std::span<const TStartupSetting> StartupSettings();
// The row of a member; every member a caller names has one.
const TStartupSetting& StartupSettingOf(TStartupMember member);

// The value as the member takes it from the cache: a flag as 0 or 1, the default when the key is
// missing or no number (a stored -1 included).
int ReadStartupSetting(const TStartupSetting& s);
// The member's value in the module (a flag as 0 or 1), and its change.
int HeldStartupValue(const TdmData& dm, const TStartupSetting& s);
void SetStartupValue(TdmData& dm, const TStartupSetting& s, int iValue);

}  // namespace tarnivo
