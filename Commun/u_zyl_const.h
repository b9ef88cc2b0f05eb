#pragma once
// What the whole process knows about itself before any window exists: the settings INI file and
// registry key named after the executable, the readers of the database connection strings, the
// executable's name and process id, the base colours and the start-up trace.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Commun/color.h"

namespace tarnivo {

// ---- Process-wide values (filled by InitProcessSettings) ----

// The connection strings are in Commun/connection_strings.h, for the start alone.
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
