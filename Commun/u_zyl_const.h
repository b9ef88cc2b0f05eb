#pragma once
// What the whole process knows about itself before any window exists: the settings INI file and
// registry key named after the executable, the database connection strings, the executable's
// name and process id, the start-up trace, and the library's shared records and constant tables.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarnivo {

struct TEnumInfo;
class TZYLSession;  // Commun/zyl_session.h

// ---- Session records ----

// The plain twin of the server session (Commun/zyl_session.h); a null argument is ignored.
class TZYLSessionEx {
public:
  std::int32_t SessionId = 0;
  std::int32_t UserId = 0;
  void Assign(const TZYLSessionEx* value);
  void Assign(const TZYLSession* value);
  void AssignTo(TZYLSession* value) const;
  std::unique_ptr<TZYLSession> GetSession() const;
};

// ---- Enumerations ----

// Type of an event-log row.
enum TZYLTypeLog : std::int32_t { tlEvent = 0, tlError = 1, tlWarning = 2 };

// Kind of a planning item, stored as 0..19.
enum TZYLPlanningItemType : std::int32_t {
  pitNone,
  pitStep,
  pitNightBreak,
  pitDayBreak,
  pitDriving,
  pitWaiting,
  pitOnHolidays,
  pitIll,
  pitClosed,
  pitFerie,
  pitOther,
  pitHome,
  pitOutSideNightBreak,
  pitAmplitude,
  pitBackHome,
  pitSimulation,
  pitRTT,
  pitEquipmentCheck,
  pitEquipmentFailure,
  pitEquipmentOther,
};
const TEnumInfo& EnumTypeInfo(TZYLPlanningItemType);  // wire names "pitNone".."pitEquipmentOther"

// ---- Constant tables ----

// Labels of the first sixteen planning item types, in enumeration order.
inline constexpr std::array<std::string_view, 16> PlanningItemTypeLabels = {
    "Indéfini",        "RDV",        "Nuitée", "Pause déjeuner",        "Déplacement", "Attente",    "Congés",
    "Congés maladie",  "Fermeture",  "Férié",  "Autre indisponibilité", "Au domicile", "Délogement", "Amplitude",
    "Retour au dépôt", "Simulation",
};

inline constexpr std::array<std::string_view, 11> StreetTypeWords = {
    "ALLEE", "ALLÉE", "AVENUE", "BOULEVARD", "CHEMIN", "IMPASSE", "LOTISSEMENT", "PASSAGE", "PLACE", "ROUTE", "SQUARE",
};
inline constexpr std::array<std::string_view, 11> StreetTypeAbbreviations = {
    "ALL", "ALL", "AVE", "BLD", "CHEM", "IMP", "LOT", "PASS", "PLC", "RTE", "SQUA",
};

// A colour as the design stores it: red in the low byte, then green, then blue.
using TColor = std::int32_t;
constexpr TColor RGBToColor(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int ColorRed(TColor c) { return c & 0xFF; }
constexpr int ColorGreen(TColor c) { return (c >> 8) & 0xFF; }
constexpr int ColorBlue(TColor c) { return (c >> 16) & 0xFF; }

// ---- Process-wide values (filled by InitProcessSettings) ----

extern std::string MainConnectionString;
extern std::string CommConnectionString;
extern std::string AddressesConnectionString;
extern std::string MatrixConnectionString;
extern std::string InseeConnectionString;  // set by the data module, never here
extern std::string PrevConnectionString;
extern std::string RealisedConnectionString;
extern std::string LocateIp;
extern std::string LocatePort;
extern std::int32_t ProcessId;
extern std::string ExeFileName;
extern std::array<TColor, 16> BaseColors;
extern std::array<TColor, 20> ExtraColors;

// ---- Settings file and registry key names ----

// The executable's file name in lower case up to its first "."; the whole name when it has none.
std::string SettingsBaseName(std::string_view exeFileName);
// The base name used for the main connection string: the servers built on this library keep
// theirs in "ORVANE" or "ORVANETESTPOKRA" (names matched with or without ".exe").
std::string MainSettingsBaseName(std::string_view exeFileName);
// The base name used by the other connection-string readers ("testpokra" reads "orvane").
std::string OtherSettingsBaseName(std::string_view exeFileName);
// The settings INI file of a base name, in the executable's folder (found without regard to case).
std::string SettingsIniFile(std::string_view baseName);
// The registry key of a base name: SOFTWARE\Veltrasco\<base name>.
std::string SettingsRegistryKey(std::string_view baseName);

// ---- Readers ----

// The executable's folder with a trailing separator.
std::string GetExePath();
// [Database] ConnectionString of the settings INI, else the registry value ConnectionString.
std::string GetConnectionString();
// [Database] ConnectionStringComm, else MainConnectionString, else GetConnectionString.
std::string GetConnectionStringComm();
// [Addresses] ConnectionString, else GetConnectionString.
std::string GetAddressesConnectionString();
// [Matrix] ConnectionString; no fallback.
std::string GetMatrixConnectionString();
// [Map] LocateIp / LocatePort of "ORVANE.INI" in the executable's folder.
std::string GetLocateIp();
std::string GetLocatePort();

// Writes the registry value LastTrace under the executable's own key (created when missing);
// nothing when the key can't be written.
void SetLastTrace(const std::string& text);

// The main connection string pointed at the "previous" and the "done" database files: the first
// "ORVANE.MDB", then the first "ORVANEV2.MDB" (any case) replaced by the given file name.
std::string DerivedConnectionString(const std::string& mainConnectionString, std::string_view fileName);

// The process's start: fills every value above in the designed order. An error ends it at that
// step, the later values staying empty. Called once by the program entry (and by tests).
void InitProcessSettings();

// Run first by InitProcessSettings, before any connection string is read: the settings cache
// installs its own start here.
using TStartHook = void (*)();
extern TStartHook SettingsCacheStartHook;

}  // namespace tarnivo

#include "Commun/u_zyl_const_log.h"
