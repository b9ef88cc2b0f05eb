#pragma once
// Every setting of the configuration window that is one value under one key, one row each: its
// key and where it is kept (TBCONFIG of the main database, or a section of the workstation
// settings file), its default, the data-module member that the start reads it into, the window's
// control and how that control shows it. The start-up reading and the window both walk this one
// table, so a new setting is a new row.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "data/embedded_system.h"
#include "platform/date_time.h"

namespace tarnivo {

class TdmData;

// The items of the combos whose value is the item's text.
inline constexpr std::array<const char*, 10> kConfigTimeMachineItems = {"1",  "2",  "3",  "4",  "5",
                                                                        "10", "15", "20", "30", "60"};
inline constexpr std::array<const char*, 12> kConfigRetardItems = {"0",  "5",  "10", "15", "20", "30",
                                                                   "40", "45", "50", "60", "90", "120"};
inline constexpr std::array<const char*, 14> kConfigPenaliteItems = {"0",  "5",  "10", "15",  "20",  "30",  "40",
                                                                     "50", "60", "90", "120", "150", "180", "240"};
// Tenths: "1.5" is 15.
inline constexpr std::array<const char*, 13> kConfigCoefRetardItems = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6",
                                                                       "1.7", "1.8", "1.9", "2.0", "2.5", "3.0"};
// The ranks of the six optimisation priorities: the item index is the stored rank.
inline constexpr std::array<const char*, 7> kConfigPriorityItems = {"-", "1", "2", "3", "4", "5", "6"};
inline constexpr int kConfigBalanceImportanceDefault = 60;
// The radio buttons of a choice, button i for value i.
inline constexpr std::array<const char*, 3> kConfigEmbeddedSystemButtons = {"rbIENone", "rbIEOrvaneFleet",
                                                                            "rbIETomTom"};
inline constexpr std::array<const char*, 2> kConfigIdentifyMissionButtons = {"rbIdentifyMissionByID",
                                                                             "rbIdentifyMissionByCode"};

// The values of the window's controls that show a row of the table, each named as its widget;
// a combo index of -1 selects nothing.
struct TSettingControls {
  // Affichage
  bool cbDisplayDEPOT = false;
  // Importation / exportation
  bool cbUpdateClientAlreadyPresent = false, cbLinkStepToClient = false, cbUpdateClientDuration = false,
       cbUpdateClientOpenHours = false, cbAutoCreateClientFromStep = false, cbGroupStep = false,
       cbAddDurationStep = false;
  std::string edDefaultDuration;
  // Optimisation XTOUR
  bool cbReducTour = false, cbOptimStep = false, cbHourConstraint = false;
  int cbMaxTimeMachine = -1;
  std::vector<std::string> cbMaxTourItems, cbMaxStepItems;
  int cbMaxTour = -1, cbMaxStep = -1;
  TDateTime dtpDuration = 0, dtpConduite = 0;  // times of day: the minutes
  std::string edDist, edDistFirstLast, edDistConsecutif;
  bool cbBalance = false;
  bool rbBalanceQuantity = false;  // else "en durée"
  int tbBalanceImportance = kConfigBalanceImportanceDefault;
  int cbPriorityNbVehi = -1, cbPriorityNbTour = -1, cbPriorityDureeTour = -1, cbPriorityConduite = -1,
      cbPriorityDistance = -1, cbPriorityUnplanned = -1;
  // Optimisation (a page no menu entry reaches, still read and written)
  bool cbAdjust = false, cbFinalAdjust = false;
  std::string edRayon;
  int cbRetard = -1, cbPenalite = -1, cbCoefRetard = -1, cbTriTabou = -1;
  bool cbBoucle = false;
  // Info. Emb (the WEBFLEET identifier beside them is the window's own)
  int rbIE = tesNone;              // a TTypeEmbeddedSystem
  int rbIdentifyMission = timmID;  // a TTypeIdentifyMissionMode
  std::string edPrefix;
};

// How a stored integer becomes the member's value.
enum class TSettingKind {
  Flag,            // set when the value is 1
  FlagUnlessZero,  // set unless the value is 0
  Number,          // the value itself
  Item,            // the value when it is an item's index, else the default (in the settings file, logged)
};

// How a control shows a value and gives the value the user chose.
enum class TShow {
  Box,        // checked for any value but 0; chosen 1 or 0
  Index,      // the item of the value's index; no selection chooses 0
  ItemText,   // the item whose text is the value; no selection chooses nothing
  Tenths,     // the item whose text is the value in tenths; no selection chooses nothing
  Earliest,   // the first item for 0, the second for any other value; chosen the item's index
  Minutes,    // a time of day of that many minutes
  Distance,   // the number as text; what is no integer chooses nothing and is stored as 0
  Number,     // the number as text; what is no integer chooses the default
  Slider,     // the value itself
  Duration,   // the number as text, empty when not set; the text is stored as typed
  Loop,       // checked for 0 or less; checked chooses 0, unchecked iUnchecked
  LoopAlong,  // never shown: written with the Loop row before it, whose control it shares
  Choice,     // the radio button of the value's index among the items (the buttons' widgets)
  Text,       // the text as stored and as typed; the kind and the default do not apply
};

using TSettingMember =
    std::variant<std::monostate, bool TdmData::*, int TdmData::*, double TdmData::*, TTypeEmbeddedSystem TdmData::*,
                 TTypeIdentifyMissionMode TdmData::*, std::string TdmData::*>;
using TSettingControl = std::variant<bool TSettingControls::*, int TSettingControls::*, std::string TSettingControls::*,
                                     TDateTime TSettingControls::*>;

struct TConfigSetting {
  const char* sKey;
  const char* sSection;  // the workstation settings file's section; nullptr: TBCONFIG
  int iDefault;          // what a missing key reads as (a flag's 0 or 1)
  TSettingKind eKind;
  TSettingMember member;  // the module's copy, read at start; none: the key is read where it is used
  TSettingControl control;
  const char* sControl;  // the control's widget, named as its field
  TShow eShow;
  bool bShownFromModule;                 // the control shows the member rather than what is stored
  std::span<const char* const> items{};  // the items of a combo that are always the same
  std::vector<std::string> TSettingControls::*listItems = nullptr;  // or the items the window makes
  int iUnchecked = 0;                                               // a Loop's value when unchecked
};

std::span<const TConfigSetting> ConfigSettings();
bool HasMember(const TConfigSetting& s);

// The value as the member takes it: a flag as 0 or 1, the default when the key is missing or no
// number (a stored -1 included; in the settings file, a value that is no number is logged).
// sIniFile: the workstation settings file, for the rows kept there. A Text row reads 0.
int ReadStoredSetting(const TConfigSetting& s, const std::string& sIniFile);
// The member's value in the module (a flag as 0 or 1), and its change; a row without one, or a
// Text row, has 0 and changes nothing.
int HeldSetting(const TdmData& dm, const TConfigSetting& s);
void SetHeldSetting(TdmData& dm, const TConfigSetting& s, int iValue);
// The start: the member takes what is stored, a number or a text.
void LoadHeldSetting(TdmData& dm, const TConfigSetting& s, const std::string& sIniFile);
// "Valider": the member takes what the control holds, when it holds a value.
void SetChosenSetting(TdmData& dm, const TSettingControls& c, const TConfigSetting& s);

// The value the window shows of a row: the module's member or what is stored; a duration that is
// missing or no number shows -1, not set.
int SettingToShow(const TdmData& dm, const TConfigSetting& s, const std::string& sIniFile);
// The control shows a value.
void ShowSetting(TSettingControls& c, const TConfigSetting& s, int iValue);
// The window opens: the control shows what SettingToShow gives, or a Text row's stored text.
void ShowStoredSetting(TSettingControls& c, const TdmData& dm, const TConfigSetting& s, const std::string& sIniFile);
// The value the control holds for the module; none when it holds no value.
std::optional<int> ChosenSetting(const TSettingControls& c, const TConfigSetting& s);
// The text to store for what the control holds; none when nothing is to be written.
std::optional<std::string> SettingText(const TSettingControls& c, const TConfigSetting& s);
// The row's control holds another value in a than in b.
bool SettingDiffers(const TSettingControls& a, const TSettingControls& b, const TConfigSetting& s);

}  // namespace tarnivo
