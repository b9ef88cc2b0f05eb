/*
 * Writes log rows to TBS_LOG, with a size-limited text file as fallback, and finds a commune by
 * its INSEE number. The trace handler and the look-up both report through the database writer,
 * which turns to the text file when its insert throws. The text file is the last stop: if that
 * fails too, the line is dropped, so logging never raises into the error handler that called it.
 */
#include "planning/u_planif_basis_log.h"

#include <exception>

#include <fmt/format.h>

#include "Commun/log_type.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/log_file.h"
#include "platform/process.h"
#include "platform/sysutils.h"

namespace tarnivo {

void WriteLogToDB(const std::string& sConnection, std::uint8_t iType, int iErrorId, int iLevel,
                  const std::string& sText) noexcept {
  // Level 4 is still stored; level 5 returns here and reaches neither the table nor the text log.
  if (iLevel > kPlanifLogMaxLevel) return;
  try {
    TDbQuery q(sConnection,
               "INSERT INTO TBS_LOG(LOGDATETIME, LOGUSERID,LOGTYPE, LOGERRORID, LOGERRORDETAIL) "
               "VALUES (:dateLog, :userid, :iType, :errorid,:errordet)");
    q.SetParam("dateLog", Now())
        .SetParam("userid", 0)
        .SetParam("iType", static_cast<int>(iType))
        .SetParam("errorid", iErrorId)
        .SetParam("errordet", LogLineText(sText, kPlanifLogMaxText));
    q.ExecSQL();
  } catch (const std::exception& e) {
    // Error handlers call this: the report goes to the text log rather than being lost.
    WriteLogFile(fmt::format("WriteLogToDB/ERROR: {} / {}", e.what(), sText), 4096);
  } catch (...) {
    // Something thrown that is no std::exception carries no message to add, so the text goes
    // alone. Without this branch it would leave a noexcept function and end the process.
    WriteLogFile(sText, 4096);
  }
}

void WriteLogFile(const std::string& sText, int iMaxKB) noexcept {
  try {
    const std::string sFolder = ProgramFolder();
    AppendLogLine(
        ResolveFileName(sFolder, kPlanifLogFileName), ResolveFileName(sFolder, kPlanifLogBackupName),
        FormatDateTime("dd/mm/yyyy hh:mm:ss", Now()) + "\t[" + ExePath() + "]" + LogLineText(sText, kLogLineMaxChars),
        iMaxKB);
  } catch (...) {
  }
}

void OnPlanificationTrace(const std::string& sConnection, const void* /*Sender*/, int iLevel,
                          const std::string& sMsg) noexcept {
  WriteLogToDB(sConnection, tlEvent, 0, iLevel, sMsg);
}

TZYLCity GetCityFromInsee(int iCode, const std::string& sInseeConnection, const std::string& sLogConnection) {
  TZYLCity city;
  try {
    // Corsican communes are stored as "2A004" or "2B033"; their numbers never overlap, so the
    // numeric form 20004 finds the one of the two that exists.
    const bool bCorsica = iCode >= 20000 && iCode <= 20999;
    // For 20004 the remainder is 4, padded to "004", which gives the candidates "2A004" and
    // "2B004".
    const std::string sTail = fmt::format("{:03}", iCode % 1000);
    TDbQuery q(sInseeConnection, "SELECT * FROM TBINSEE WHERE INSEE IN (:code, :corsicaA, :corsicaB) ORDER BY rowid");
    q.SetParam("code", iCode);
    // SQL's IN never matches a null, so outside Corsica only the number itself can find a row,
    // while the statement keeps its three parameters.
    if (bCorsica)
      q.SetParam("corsicaA", "2A" + sTail).SetParam("corsicaB", "2B" + sTail);
    else
      q.SetParamNull("corsicaA").SetParamNull("corsicaB");
    q.Open();
    if (!q.Eof()) {
      city.iInseeCode = iCode;
      city.sZipCode = q.FieldByName("ZIPCODE").AsString();
      city.sDpt = q.FieldByName("DPT").AsString();
      city.sCity = q.FieldByName("CITY").AsString();
    }
  } catch (const std::exception& e) {
    WriteLogToDB(sLogConnection, tlError, 0, 1, std::string("GetCityFromInsee/") + e.what());
  }
  return city;
}

}  // namespace tarnivo
