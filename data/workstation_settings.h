#pragma once
// The workstation settings file: what belongs to the workstation rather than to the database
// (connection strings, log retention, watched folders, on-board system and WEBFLEET account,
// driver messages, planning and display options, the last login). Both of the design's names of
// that file are the one file that ProgramSettingsFile() resolves without regard to case.
#include <string>
#include <vector>

namespace tarnivo {

class TdmData;
class TIniFile;

namespace ini {
inline constexpr const char* kDatabase = "Database";
inline constexpr const char* kConnectionString = "ConnectionString";
inline constexpr const char* kINSEEConnectionString = "INSEEConnectionString";
inline constexpr const char* kConnectionStringComm = "ConnectionStringComm";
inline constexpr const char* kLogMissionDaysRetention = "LogMissionDaysRetention";
inline constexpr const char* kAddresses = "Addresses";
inline constexpr const char* kMatrix = "Matrix";
inline constexpr const char* kPlanification = "Planification";
inline constexpr const char* kAdjustSuspect = "AdjustSuspect";
inline constexpr const char* kAdjustSuspectFinal = "AdjustSuspectFinal";
inline constexpr const char* kRayonDepots = "RayonDepots";
inline constexpr const char* kAutoImport = "AutoImport";
inline constexpr const char* kStepInputDir = "StepInputDir";
inline constexpr const char* kStepOutputDir = "StepOutputDir";
inline constexpr const char* kActive = "Active";
inline constexpr const char* kEmbeddedSystem = "Embedded System";
inline constexpr const char* kType = "Type";
inline constexpr const char* kIdentifyMissionMode = "IdentifyMissionMode";
inline constexpr const char* kTomTomConnect = "TomTomConnect";
inline constexpr const char* kAccount = "Account";
inline constexpr const char* kUserLogin = "UserLogin";
inline constexpr const char* kPassword = "Password";
inline constexpr const char* kPrefix = "Prefix";
// The authorities that WEBFLEET and its relay are verified against instead of the system's (a
// PEM file); empty: the system's.
inline constexpr const char* kCaFile = "CaFile";
inline constexpr const char* kMissionMessage = "MissionMessage";
inline constexpr const char* kMessageNb = "MessageNb";
inline constexpr const char* kMessage = "Message";  // Message1 .. Message<MessageNb>
inline constexpr const char* kDisplay = "Display";
inline constexpr const char* kFirstLastRoute = "FirstLastRoute";
inline constexpr const char* kGUI = "GUI";
inline constexpr const char* kLastAccount = "LastAccount";
inline constexpr const char* kLastUserLogin = "LastUserLogin";
inline constexpr const char* kLastLanguage = "LastLanguage";
// [Orvanet] Account, Code, Password: the geocoding account (the section: kIniSectionOrvanet).
inline constexpr const char* kOrvanetAccount = "Account";
inline constexpr const char* kOrvanetCode = "Code";
inline constexpr const char* kOrvanetPassword = "Password";
}  // namespace ini

inline constexpr const char* kDefaultLanguage = "Français";
inline constexpr int kDefaultLogRetentionDays = 2;
inline constexpr int kDefaultRayonDepots = 20000;

// The main window's own targets of the settings file.
struct TMainSettings {
  int iDbNbDaysRetention = kDefaultLogRetentionDays;
  bool FbAutoImport = false;
  std::string FsStepInputDir, FsStepOutputDir;  // each ending with "/" when set
};

// The option keys of the file, as the start after the login and the configuration window read
// them, but the planning, display and on-board system options, which are rows of
// data/config_settings.h. Each key stands alone: a key
// that can't be read (a malformed number, a protected password that does not decrypt) takes its default and writes one
// line to the planning text log; the keys after it are still read.
struct TWorkstationSettings {
  int iDbNbDaysRetention = kDefaultLogRetentionDays;
  bool bAutoImport = false;                   // only with an input folder
  std::string sStepInputDir, sStepOutputDir;  // each ending with "/" when set; the output defaults to the input
  std::string sAccount, sLogin, sPassword;    // the password in clear
  std::string sCaFile;
  bool bPasswordUnreadable = false;           // stored, but this user's key cannot read it
  bool bKeyFileUnreadable = false;            // because the key file itself cannot be read
  std::string sPasswordError;                 // why, naming the key file and what to do (never the value)
  bool bPasswordInClear = false;              // stored before protection existed
  std::vector<std::string> aMissionMessages;  // the non-empty values of Message1 .. Message<MessageNb>
};
TWorkstationSettings ReadWorkstationSettings(const std::string& sIniFile);

// An integer key of the file; one that is no integer takes iDefault and writes its line, naming
// the key, to the planning text log.
int ReadIniInteger(const TIniFile& file, const char* sSection, const char* sKey, int iDefault);
// An integer key that is one of iCount choices, 0 .. iCount-1; any other value takes iDefault and
// writes its line so.
int ReadIniItem(const TIniFile& file, const char* sSection, const char* sKey, int iDefault, int iCount);

// Reads every key but [GUI], [Display], ConnectionStringComm and [Addresses] into the data
// module, the process's connection strings and main, as ReadWorkstationSettings reads them;
// WEBFLEET without its whole account is no on-board system. A WEBFLEET password still in clear
// is written back protected.
void ReadSettingsIni(TdmData& dm, TMainSettings& main);

// The last login, for the login page.
struct TGuiIni {
  std::string sLastAccount, sLastUserLogin, sLastLanguage = kDefaultLanguage;
};
TGuiIni ReadGuiIni(const std::string& sIniFile);
// Raises when the file can't be written.
void WriteGuiIni(const std::string& sIniFile, const std::string& sAccount, const std::string& sUserLogin,
                 const std::string& sLanguage);

// Stores a password of the settings file protected (empty stays empty); the file is then readable
// by its owner only (mode 0600). Raises when the password can't be protected or the file written.
void WriteIniPassword(const std::string& sIniFile, const char* sSection, const char* sKey, const std::string& sClear);
// The WEBFLEET password so.
void WriteTTWPassword(const std::string& sIniFile, const std::string& sClear);
// A password of the settings file in clear: a protected value decrypted; one still in clear is
// protected in the file at once. sDefault when the key is missing; empty when a protected value
// does not decrypt (logged, never the value).
std::string ReadIniPassword(const std::string& sIniFile, const char* sSection, const char* sKey,
                            const std::string& sDefault = "");

// [Display] FirstLastRoute: the legs from and to the depot are drawn and listed.
bool ReadFirstLastRoute(const std::string& sIniFile);

}  // namespace tarnivo
