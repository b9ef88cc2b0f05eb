/*
 * Finds the process's settings from its executable's name: a base name picks an INI file and a
 * registry key, the readers take connection strings from them, and InitProcessSettings stores the
 * results in globals. The order of that start matters, since the comm reader looks at the main
 * string already stored, and event log rows carry the executable name and process id, which are
 * set late. Reads through the two private helpers turn failures into empty values, whereas the map
 * readers have no such guard. The session copies and the descriptions of two shared types are here
 * as well.
 */
#include "Commun/u_zyl_const.h"

#include <exception>

#include "Commun/connection_strings.h"
#include "Commun/planning_item_type.h"
#include "Commun/session_ex.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const_log.h"
#include "Commun/zyl_session.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/sysutils.h"

namespace tarnivo {

std::string MainConnectionString;
std::string CommConnectionString;
std::string AddressesConnectionString;
std::string MatrixConnectionString;
std::string InseeConnectionString;
std::string PrevConnectionString;
std::string RealisedConnectionString;
std::string LocateIp;
std::string LocatePort;
std::int32_t ProcessId = 0;
std::string ExeFileName;
std::array<TColor, 16> BaseColors{};
std::array<TColor, 20> ExtraColors{};

TStartHook SettingsCacheStartHook = nullptr;

// ---- Sessions ----

TARNIVO_REMOTABLE_TYPE(TZYLSession, TARNIVO_MEMBER(TZYLSession, SessionId), TARNIVO_MEMBER(TZYLSession, UserId))

TARNIVO_ENUM_TYPE(TZYLPlanningItemType, "pitNone", "pitStep", "pitNightBreak", "pitDayBreak", "pitDriving",
                  "pitWaiting", "pitOnHolidays", "pitIll", "pitClosed", "pitFerie", "pitOther", "pitHome",
                  "pitOutSideNightBreak", "pitAmplitude", "pitBackHome", "pitSimulation", "pitRTT", "pitEquipmentCheck",
                  "pitEquipmentFailure", "pitEquipmentOther")

void TZYLSessionEx::Assign(const TZYLSessionEx* value) {
  // A null source leaves the ids as they are instead of resetting them; the other copies treat
  // null the same way.
  if (!value) return;
  SessionId = value->SessionId;
  UserId = value->UserId;
}

void TZYLSessionEx::Assign(const TZYLSession* value) {
  if (!value) return;
  SessionId = value->SessionId;
  UserId = value->UserId;
}

void TZYLSessionEx::AssignTo(TZYLSession* value) const {
  if (!value) return;
  value->SessionId = SessionId;
  value->UserId = UserId;
}

std::unique_ptr<TZYLSession> TZYLSessionEx::GetSession() const {
  // The caller owns a separate object, so later changes to either session don't show in the other.
  auto session = std::make_unique<TZYLSession>();
  AssignTo(session.get());
  return session;
}

// ---- Names ----

namespace {

constexpr const char* kIniReadFailure = "Echec de lecture fichier INI";
constexpr int kServiceLogKB = 4096;

// The lower-case executable name equals the name, with or without ".exe".
bool NameIs(const std::string& lowerExe, std::string_view name) {
  return lowerExe == name || lowerExe == std::string(name) + ".exe";
}

}  // namespace

std::string SettingsBaseName(std::string_view exeFileName) {
  std::string lower = LowerCase(exeFileName);
  // The first dot counts, not the last: "Orvane.v2.exe" gives "orvane".
  auto dot = lower.find('.');
  return dot == std::string::npos ? lower : lower.substr(0, dot);
}

std::string MainSettingsBaseName(std::string_view exeFileName) {
  std::string lower = LowerCase(exeFileName);
  // The first two names match anywhere in the file name, so "ws_orvane_test.exe" reads ORVANE too,
  // while the others must match whole. That is why "pokratestpokra.exe" isn't caught by
  // "testpokra" and reaches the next test.
  if (lower.find("ws_orvane") != std::string::npos || lower.find("ws_pokra") != std::string::npos ||
      NameIs(lower, "testpokra") || NameIs(lower, "orvane_batch"))
    return "ORVANE";
  if (NameIs(lower, "pokratestpokra") || NameIs(lower, "orvanetestpokra")) return "ORVANETESTPOKRA";
  return SettingsBaseName(exeFileName);
}

std::string OtherSettingsBaseName(std::string_view exeFileName) {
  std::string base = SettingsBaseName(exeFileName);
  // One name is redirected here, fewer than for the main string: "orvane_batch.exe" reads its main
  // string under ORVANE but its other strings under "orvane_batch".
  return base == "testpokra" ? "orvane" : base;
}

std::string SettingsIniFile(std::string_view baseName) {
  return ResolveFileName(GetExePath(), std::string(baseName) + ".INI");
}

std::string SettingsRegistryKey(std::string_view baseName) { return "SOFTWARE\\Veltrasco\\" + std::string(baseName); }

// ---- Readers ----

std::string GetExePath() { return ExeFolder(); }

namespace {

// One INI value; a file that can't be read counts as an empty value.
std::string ReadIniValue(std::string_view baseName, std::string_view section, std::string_view key) {
  try {
    return TIniFile(SettingsIniFile(baseName)).ReadString(section, key);
  } catch (...) {
    // A failed read comes back as an empty value, which sends the callers on to their next source
    // instead of ending the start.
    WriteServiceLog(kIniReadFailure, kServiceLogKB);
    return {};
  }
}

std::string ReadRegistryValue(std::string_view baseName, std::string_view name) {
  try {
    return ReadRegistryString(SettingsRegistryKey(baseName), name);
  } catch (const std::exception& e) {
    // ClearProcessSettings empties the event log's database before the start reads the main
    // string, so a failure at that moment is written to the text log.
    WriteEventLog(nullptr, tlError, 0, "Lecture de la clé " + std::string(name) + " impossible : " + e.what());
    return {};
  }
}

}  // namespace

std::string GetConnectionString() {
  std::string base = MainSettingsBaseName(ExeName());
  std::string value = ReadIniValue(base, "Database", "ConnectionString");
  if (value.empty()) value = ReadRegistryValue(base, "ConnectionString");
  return value;
}

std::string GetConnectionStringComm() {
  std::string value = ReadIniValue(OtherSettingsBaseName(ExeName()), "Database", "ConnectionStringComm");
  // The global is filled once the start has read the main string. A call before that, or with no
  // main string found, goes back to the INI file and the registry.
  if (value.empty()) value = MainConnectionString;
  if (value.empty()) value = GetConnectionString();
  return value;
}

std::string GetAddressesConnectionString() {
  std::string value = ReadIniValue(OtherSettingsBaseName(ExeName()), "Addresses", "ConnectionString");
  if (value.empty()) value = GetConnectionString();
  return value;
}

std::string GetMatrixConnectionString() {
  return ReadIniValue(OtherSettingsBaseName(ExeName()), "Matrix", "ConnectionString");
}

// An exception from here or from GetLocatePort reaches InitProcessSettings and ends the start
// before the process id, the executable name and the colours are set.
std::string GetLocateIp() { return TIniFile(SettingsIniFile("ORVANE")).ReadString("Map", "LocateIp"); }

std::string GetLocatePort() { return TIniFile(SettingsIniFile("ORVANE")).ReadString("Map", "LocatePort"); }

void SetLastTrace(const std::string& text) {
  try {
    // Each call replaces the value, so after a start that stopped early it shows the last step
    // traced.
    WriteRegistryString(SettingsRegistryKey(SettingsBaseName(ExeName())), "LastTrace", text);
  } catch (...) {
    // a key that can't be written keeps nothing
  }
}

std::string DerivedConnectionString(const std::string& mainConnectionString, std::string_view fileName) {
  // "ORVANEV2.MDB" doesn't contain "ORVANE.MDB", so the first pass leaves it for the second. With
  // ORVANE_PREV.MDB, "C:\Data\Orvane.mdb" becomes "C:\Data\ORVANE_PREV.MDB". A string that names
  // neither file comes back unchanged, and the derived strings then equal the main one.
  std::string s = StringReplace(mainConnectionString, "ORVANE.MDB", fileName, false, true);
  return StringReplace(s, "ORVANEV2.MDB", fileName, false, true);
}

// ---- Start ----

namespace {

std::string TraceTime() {
  TDateTime now = Now();
  return DateToStr(now) + " " + TimeToStr(now);
}

// The event log and the settings cache work on the main database.
void HandMainDatabase(const std::string& sConnection) {
  SetEventLogDatabase(sConnection);
  SetConfigDatabase(sConnection);
}

void ClearProcessSettings() {
  MainConnectionString.clear();
  // The event log holds its own copy of the string, so clearing the global alone would leave it
  // writing to the old database.
  HandMainDatabase("");
  CommConnectionString.clear();
  AddressesConnectionString.clear();
  MatrixConnectionString.clear();
  PrevConnectionString.clear();
  RealisedConnectionString.clear();
  LocateIp.clear();
  LocatePort.clear();
  ProcessId = 0;
  ExeFileName.clear();
  BaseColors.fill(0);
  ExtraColors.fill(0);
}

// A colour's place is its index in BaseColors: 0 is red, 5 white, 9 black. Reordering the table
// changes the colour behind an index.
constexpr std::array<TColor, 16> kBaseColors = {
    RGBToColor(255, 0, 0),     RGBToColor(0, 0, 255),     RGBToColor(255, 255, 0),   RGBToColor(0, 128, 0),
    RGBToColor(255, 0, 255),   RGBToColor(255, 255, 255), RGBToColor(128, 128, 128), RGBToColor(0, 255, 255),
    RGBToColor(0, 255, 0),     RGBToColor(0, 0, 0),       RGBToColor(0, 128, 128),   RGBToColor(128, 0, 128),
    RGBToColor(192, 192, 192), RGBToColor(0, 0, 128),     RGBToColor(128, 128, 0),   RGBToColor(128, 0, 0),
};

// Three entries, (128, 0, 128), (0, 128, 128) and (128, 128, 0), are in the base table too, so
// both tables together give 33 different colours, not 36.
constexpr std::array<TColor, 20> kExtraColors = {
    RGBToColor(255, 64, 64),   RGBToColor(64, 255, 64),   RGBToColor(64, 64, 255),   RGBToColor(255, 255, 64),
    RGBToColor(64, 255, 255),  RGBToColor(255, 64, 255),  RGBToColor(255, 192, 192), RGBToColor(192, 255, 192),
    RGBToColor(192, 192, 255), RGBToColor(255, 128, 128), RGBToColor(128, 255, 128), RGBToColor(128, 128, 255),
    RGBToColor(255, 128, 64),  RGBToColor(128, 255, 64),  RGBToColor(64, 128, 255),  RGBToColor(128, 0, 128),
    RGBToColor(0, 128, 128),   RGBToColor(128, 128, 0),   RGBToColor(64, 192, 255),  RGBToColor(255, 64, 192),
};

}  // namespace

void InitProcessSettings() {
  // Lets a second call, as in tests, begin from the same state, and keeps values of an earlier run
  // out of a start that fails halfway.
  ClearProcessSettings();
  if (SettingsCacheStartHook) {
    // An error in the hook is dropped here so that the connection strings are still read.
    try {
      SettingsCacheStartHook();
    } catch (...) {
      // the settings cache reports its own start failures
    }
  }
  try {
    SetLastTrace(TraceTime() + " Lancement Scheduler");

    MainConnectionString = GetConnectionString();
    // From here on, a main string that isn't empty sends event reports to the database. A row
    // written before the process id and name are stored below begins with "[-0] ".
    HandMainDatabase(MainConnectionString);
    CommConnectionString = GetConnectionStringComm();
    AddressesConnectionString = GetAddressesConnectionString();
    MatrixConnectionString = GetMatrixConnectionString();

    // The registry trace and the service log get this stripped copy; the global keeps the full
    // string for connecting.
    const std::string traced = StripConnectionStringPasswords(MainConnectionString);
    SetLastTrace(TraceTime() + " Connection=" + traced);

    PrevConnectionString = DerivedConnectionString(MainConnectionString, "ORVANE_PREV.MDB");
    RealisedConnectionString = DerivedConnectionString(MainConnectionString, "ORVANE_REALISE.MDB");

    WriteServiceLog("Connectionstring=" + traced, kServiceLogKB);

    LocateIp = GetLocateIp();
    LocatePort = GetLocatePort();

    ProcessId = GetCurrentProcessId();
    ExeFileName = ExeName();

    BaseColors = kBaseColors;
    ExtraColors = kExtraColors;

    WriteServiceLog("u_zyl_const Initialization OK", kServiceLogKB);
  } catch (const std::exception& e) {
    WriteServiceLog(std::string("u_zyl_const Initialization KO: ") + e.what(), kServiceLogKB);
  }
}

}  // namespace tarnivo
