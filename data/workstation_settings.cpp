#include "data/workstation_settings.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "data/config_settings.h"
#include "data/d_data.h"
#include "data/module_log.h"
#include "platform/data_protection.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/sysutils.h"
#include "planning/u_planif_basis_log.h"
#include "services/ttw_transport.h"

namespace tarnivo {

namespace {

constexpr const char* kIniReadFailure = "Echec de lecture fichier INI";
constexpr int kLogKB = 4096;

class EBadSetting : public Exception {
public:
  using Exception::Exception;
};

// A decimal integer key; a value that is no integer raises, naming the key (never the value).
int ReadInt(const TIniFile& file, const char* sSection, const char* sKey, int iDefault) {
  const std::string s = Trim(file.ReadString(sSection, sKey));
  if (s.empty()) return iDefault;
  int v = 0;
  if (!TryStrToInt(s, v)) throw EBadSetting(std::string("[") + sSection + "] " + sKey);
  return v;
}

// One step of the reading: its failure is logged and the next step still runs.
void Step(const std::function<void()>& read) {
  try {
    read();
  } catch (const EBadSetting& e) {
    WriteLogFile(std::string(kIniReadFailure) + " : " + e.what(), kLogKB);
  } catch (const std::exception&) {
    WriteLogFile(kIniReadFailure, kLogKB);
  }
}

// k of a key "Message<k>" as the reader asks for it (decimal, no sign, no leading zero); 0 for
// any other key.
int MessageNumber(std::string_view sKey) {
  const std::string_view sPrefix = ini::kMessage;
  if (sKey.size() <= sPrefix.size() || !SameText(sKey.substr(0, sPrefix.size()), sPrefix)) return 0;
  const std::string_view sDigits = sKey.substr(sPrefix.size());
  if (sDigits[0] == '0' || sDigits.size() > 9) return 0;
  int k = 0;
  for (char c : sDigits) {
    if (c < '0' || c > '9') return 0;
    k = k * 10 + (c - '0');
  }
  return k;
}

std::string WithDelimiter(const std::string& sFolder) {
  return sFolder.empty() ? sFolder : IncludeTrailingPathDelimiter(sFolder);
}

}  // namespace

int ReadIniInteger(const TIniFile& file, const char* sSection, const char* sKey, int iDefault) {
  int v = iDefault;
  Step([&] { v = ReadInt(file, sSection, sKey, iDefault); });
  return v;
}

int ReadIniItem(const TIniFile& file, const char* sSection, const char* sKey, int iDefault, int iCount) {
  int v = iDefault;
  Step([&] {
    const int iRead = ReadInt(file, sSection, sKey, iDefault);
    if (iRead < 0 || iRead >= iCount) throw EBadSetting(std::string("[") + sSection + "] " + sKey);
    v = iRead;
  });
  return v;
}

TWorkstationSettings ReadWorkstationSettings(const std::string& sIniFile) {
  const TIniFile file(sIniFile);
  TWorkstationSettings w;
  Step([&] {
    w.iDbNbDaysRetention = ReadInt(file, ini::kDatabase, ini::kLogMissionDaysRetention, kDefaultLogRetentionDays);
  });
  Step([&] {
    const std::string sInput = file.ReadString(ini::kAutoImport, ini::kStepInputDir);
    w.sStepInputDir = WithDelimiter(sInput);
    const std::string sOutput = file.ReadString(ini::kAutoImport, ini::kStepOutputDir);
    w.sStepOutputDir = WithDelimiter(sOutput.empty() ? sInput : sOutput);
  });
  Step([&] { w.bAutoImport = ReadInt(file, ini::kAutoImport, ini::kActive, 0) == 1 && !w.sStepInputDir.empty(); });
  Step([&] {
    w.sAccount = file.ReadString(ini::kTomTomConnect, ini::kAccount);
    w.sLogin = file.ReadString(ini::kTomTomConnect, ini::kUserLogin);
    w.sCaFile = file.ReadString(ini::kTomTomConnect, ini::kCaFile);
  });
  Step([&] {
    const std::string sStored = file.ReadString(ini::kTomTomConnect, ini::kPassword);
    w.bPasswordInClear = !sStored.empty() && !IsProtectedText(sStored);
    try {
      w.sPassword = UnprotectText(sStored);
    } catch (const EDataProtectionError& e) {
      // A lost or damaged key, or another user's value.
      w.bPasswordUnreadable = true;
      w.bKeyFileUnreadable = dynamic_cast<const EKeyFileUnreadable*>(&e) != nullptr;
      w.sPasswordError = e.what();
      throw;
    }
  });
  Step([&] {
    // The count says how far the numbers go, the section what there is: a count of 2^31 reads the
    // few keys the file holds, not 2^31 keys.
    const int iCount = ReadInt(file, ini::kMissionMessage, ini::kMessageNb, 0);
    std::vector<std::pair<int, std::string>> found;
    for (auto& [sKey, sValue] : file.ReadSectionPairs(ini::kMissionMessage)) {
      const int k = MessageNumber(sKey);
      if (k >= 1 && k <= iCount && !sValue.empty()) found.emplace_back(k, std::move(sValue));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [k, s] : found) w.aMissionMessages.push_back(std::move(s));
  });
  return w;
}

void ReadSettingsIni(TdmData& dm, TMainSettings& main) {
  const std::string sFile = ProgramSettingsFile();
  const TWorkstationSettings w = ReadWorkstationSettings(sFile);
  main.iDbNbDaysRetention = w.iDbNbDaysRetention;
  // The connection strings, with the databases beside the program written back when empty.
  Step([&] { dm.ReadIni(); });
  // The planning, display and on-board system options of the configuration's table.
  for (const TConfigSetting& s : ConfigSettings())
    if (s.sSection && HasMember(s)) LoadHeldSetting(dm, s, sFile);
  main.FsStepInputDir = w.sStepInputDir;
  main.FsStepOutputDir = w.sStepOutputDir;
  main.FbAutoImport = w.bAutoImport;
  dm.sTTWAccount = w.sAccount;
  dm.sTTWLogin = w.sLogin;
  Step([&] {
    TTWTransportSettings transport = TTWTransport();
    transport.sCaFile = w.sCaFile;
    SetTTWTransport(std::move(transport));
  });
  dm.sTTWPwd = w.sPassword;
  // A password written before protection existed is protected from now on.
  if (w.bPasswordInClear && !w.sPassword.empty()) Step([&] { WriteTTWPassword(sFile, w.sPassword); });
  if (dm.tesEmbeddedSystem == tesTomTom && (w.sAccount.empty() || w.sLogin.empty() || w.sPassword.empty()))
    dm.tesEmbeddedSystem = tesNone;
  dm.RefMissionMessage.clear();
  Step([&] {
    for (const std::string& s : w.aMissionMessages) {
      auto message = std::make_unique<TMissionMessage>();
      message->FromString(s);
      dm.RefMissionMessage.push_back(std::move(message));
    }
  });
}

TGuiIni ReadGuiIni(const std::string& sIniFile) {
  const TIniFile file(sIniFile);
  TGuiIni gui;
  gui.sLastAccount = file.ReadString(ini::kGUI, ini::kLastAccount);
  gui.sLastUserLogin = file.ReadString(ini::kGUI, ini::kLastUserLogin);
  gui.sLastLanguage = file.ReadString(ini::kGUI, ini::kLastLanguage, kDefaultLanguage);
  return gui;
}

void WriteGuiIni(const std::string& sIniFile, const std::string& sAccount, const std::string& sUserLogin,
                 const std::string& sLanguage) {
  TIniFile file(sIniFile);
  file.WriteString(ini::kGUI, ini::kLastAccount, sAccount);
  file.WriteString(ini::kGUI, ini::kLastUserLogin, sUserLogin);
  file.WriteString(ini::kGUI, ini::kLastLanguage, sLanguage);
}

void WriteIniPassword(const std::string& sIniFile, const char* sSection, const char* sKey, const std::string& sClear) {
  // The settings file makes itself its owner's only once it holds a password (TIniFile).
  TIniFile(sIniFile).WriteString(sSection, sKey, sClear.empty() ? std::string() : ProtectText(sClear));
}

void WriteTTWPassword(const std::string& sIniFile, const std::string& sClear) {
  WriteIniPassword(sIniFile, ini::kTomTomConnect, ini::kPassword, sClear);
}

std::string ReadIniPassword(const std::string& sIniFile, const char* sSection, const char* sKey,
                            const std::string& sDefault) {
  const TIniFile file(sIniFile);
  if (!file.ValueExists(sSection, sKey)) return sDefault;
  const std::string sStored = file.ReadString(sSection, sKey);
  try {
    std::string sClear = UnprotectText(sStored);
    // A password written in clear is protected from its first reading on.
    if (!sClear.empty() && !IsProtectedText(sStored)) WriteIniPassword(sIniFile, sSection, sKey, sClear);
    return sClear;
  } catch (const std::exception& e) {
    // A value this user's key cannot read, or a file that cannot be written: said in the log
    // (never the value), and what could be read is used.
    LogDataModuleError("ReadIniPassword", e);
    return IsProtectedText(sStored) ? std::string() : sStored;
  }
}

bool ReadFirstLastRoute(const std::string& sIniFile) {
  return StrToIntDef(Trim(TIniFile(sIniFile).ReadString(ini::kDisplay, ini::kFirstLastRoute)), 0) == 1;
}

}  // namespace tarnivo
