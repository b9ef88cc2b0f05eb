#include "planning/u_planif_basis_log.h"

#include <exception>

#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"

namespace tarnivo {

namespace {

constexpr std::uint8_t kLogTypeEvent = 0;
constexpr std::uint8_t kLogTypeError = 1;

}  // namespace

void WriteLogToDB(std::uint8_t iType, int iErrorId, int iLevel, const std::string& sText) noexcept {
  if (iLevel > kPlanifLogMaxLevel) return;
  try {
    // Until the connection strings exist, rows go to the text log.
    (void)iType;
    (void)iErrorId;
    WriteLogFile(Utf8Left(sText, kPlanifLogMaxText), 4096);
  } catch (...) {
  }
}

void WriteLogFile(const std::string& sText, int iMaxKB) noexcept {
  try {
    const std::string sLine =
        FormatDateTime("dd/mm/yyyy hh:mm:ss", Now()) + "\t[" + ExePath() + "]" + sText + "\n";
    const std::string sFolder = ProgramFolder();
    const std::string sLog = ResolveFileName(sFolder, kPlanifLogFileName);
    if (FileExists(sLog) && FileSize(sLog) / 1024 > iMaxKB) {
      const std::string sBackup = ResolveFileName(sFolder, kPlanifLogBackupName);
      DeleteFile(sBackup);
      RenameFile(sLog, sBackup);
    }
    AppendTextFile(sLog, sLine);
  } catch (...) {
  }
}

void OnPlanificationTrace(const void* /*Sender*/, int iLevel, const std::string& sMsg) noexcept {
  WriteLogToDB(kLogTypeEvent, 0, iLevel, sMsg);
}

TZYLCity GetCityFromInsee(int iCode) {
  TZYLCity city;
  (void)iCode;
  (void)kLogTypeError;
  return city;
}

}  // namespace tarnivo
