#include "data/workstation_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "data/d_data.h"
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

std::string WithDelimiter(const std::string& sFolder) {
  return sFolder.empty() ? sFolder : IncludeTrailingPathDelimiter(sFolder);
}

}  // namespace

TWorkstationSettings ReadWorkstationSettings(const std::string& sIniFile) {
  const TIniFile file(sIniFile);
  TWorkstationSettings w;
  Step([&] { w.iDbNbDaysRetention = ReadInt(file, ini::kDatabase, ini::kLogMissionDaysRetention, kDefaultLogRetentionDays); });
  Step([&] { w.bAdjustSuspect = ReadInt(file, ini::kPlanification, ini::kAdjustSuspect, 0) == 1; });
  Step([&] { w.bAdjustSuspectFinal = ReadInt(file, ini::kPlanification, ini::kAdjustSuspectFinal, 0) == 1; });
  Step([&] { w.iRayonDepots = ReadInt(file, ini::kPlanification, ini::kRayonDepots, kDefaultRayonDepots); });
  Step([&] {
    const std::string sInput = file.ReadString(ini::kAutoImport, ini::kStepInputDir);
    w.sStepInputDir = WithDelimiter(sInput);
    const std::string sOutput = file.ReadString(ini::kAutoImport, ini::kStepOutputDir);
    w.sStepOutputDir = WithDelimiter(sOutput.empty() ? sInput : sOutput);
  });
  Step([&] { w.bAutoImport = ReadInt(file, ini::kAutoImport, ini::kActive, 0) == 1 && !w.sStepInputDir.empty(); });
  Step([&] {
    const int v = ReadInt(file, ini::kEmbeddedSystem, ini::kType, tesTomTom);
    if (v < tesNone || v > tesTomTom) throw EBadSetting(std::string("[") + ini::kEmbeddedSystem + "] " + ini::kType);
    w.tes = static_cast<TTypeEmbeddedSystem>(v);
  });
  Step([&] { w.timm = ReadInt(file, ini::kEmbeddedSystem, ini::kIdentifyMissionMode, 0) == 1 ? timmCode : timmID; });
  Step([&] {
    w.sAccount = file.ReadString(ini::kTomTomConnect, ini::kAccount);
    w.sLogin = file.ReadString(ini::kTomTomConnect, ini::kUserLogin);
    w.sPrefix = file.ReadString(ini::kTomTomConnect, ini::kPrefix);
    w.sCaFile = file.ReadString(ini::kTomTomConnect, ini::kCaFile);
  });
  Step([&] {
    const std::string sStored = file.ReadString(ini::kTomTomConnect, ini::kPassword);
    w.bPasswordInClear = !sStored.empty() && !IsProtectedText(sStored);
    try {
      w.sPassword = UnprotectText(sStored);
    } catch (const EDataProtectionError&) {
      // A lost or damaged key, or another user's value.
      w.bPasswordUnreadable = true;
      throw;
    }
  });
  Step([&] {
    const int iCount = ReadInt(file, ini::kMissionMessage, ini::kMessageNb, 0);
    for (int k = 1; k <= iCount; ++k) {
      std::string s = file.ReadString(ini::kMissionMessage, ini::kMessage + std::to_string(k));
      if (!s.empty()) w.aMissionMessages.push_back(std::move(s));
    }
  });
  Step([&] { w.bFirstLastRoute = ReadInt(file, ini::kDisplay, ini::kFirstLastRoute, 0) == 1; });
  return w;
}

void ReadSettingsIni(TdmData& dm, TMainSettings& main) {
  const std::string sFile = ProgramSettingsFile();
  const TWorkstationSettings w = ReadWorkstationSettings(sFile);
  main.iDbNbDaysRetention = w.iDbNbDaysRetention;
  // The connection strings, with the databases beside the program written back when empty.
  Step([&] { dm.ReadIni(); });
  dm.FbAdjustSuspect = w.bAdjustSuspect;
  dm.FbAdjustSuspectFinal = w.bAdjustSuspectFinal;
  dm.FiRayonDepots = w.iRayonDepots;
  main.FsStepInputDir = w.sStepInputDir;
  main.FsStepOutputDir = w.sStepOutputDir;
  main.FbAutoImport = w.bAutoImport;
  dm.timmIdentifyMissionMode = w.timm;
  dm.sTTWAccount = w.sAccount;
  dm.sTTWLogin = w.sLogin;
  dm.sTTWPrefix = w.sPrefix;
  Step([&] {
    TTWTransportSettings transport = TTWTransport();
    transport.sCaFile = w.sCaFile;
    SetTTWTransport(std::move(transport));
  });
  dm.sTTWPwd = w.sPassword;
  // A password written before protection existed is protected from now on.
  if (w.bPasswordInClear && !w.sPassword.empty()) Step([&] { WriteTTWPassword(sFile, w.sPassword); });
  dm.tesEmbeddedSystem =
      w.tes == tesTomTom && (w.sAccount.empty() || w.sLogin.empty() || w.sPassword.empty()) ? tesNone : w.tes;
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

void WriteTTWPassword(const std::string& sIniFile, const std::string& sClear) {
  const std::string sProtected = ProtectText(sClear);
  // Made the owner's only before the value goes in.
  const int fd = ::open(sIniFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 || ::fchmod(fd, 0600) != 0) {
    if (fd >= 0) ::close(fd);
    throw EIniFileException("Unable to write " + sIniFile);
  }
  ::close(fd);
  TIniFile(sIniFile).WriteString(ini::kTomTomConnect, ini::kPassword, sProtected);
}

bool ReadFirstLastRoute(const std::string& sIniFile) {
  return StrToIntDef(Trim(TIniFile(sIniFile).ReadString(ini::kDisplay, ini::kFirstLastRoute)), 0) == 1;
}

}  // namespace tarnivo
