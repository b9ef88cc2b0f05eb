/*
 * Turns reports into rows of a log table, or into lines of a text file beside the executable while
 * no log database is set. The database's connection string sits in one static, which the start
 * sets and which the event log writers test before they insert. WriteEventLog goes through
 * WriteEventLogLevel, which swallows errors, while WriteEventLogEx inserts directly and lets them
 * out.
 */
#include "Commun/u_zyl_const_log.h"

#include <utility>

#include "Commun/session_ex.h"
#include "Commun/u_zyl_const.h"
#include "Commun/zyl_session.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/log_file.h"
#include "platform/process.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

constexpr int kDefaultLevel = 3;
constexpr int kExeLogKB = 4096;

std::string& LogDatabase() {
  // Held inside a function so that it is built on first use, whatever the order in which static
  // objects of other sources are initialised.
  static std::string sConnection;
  return sConnection;
}

void InsertLogRow(std::int32_t userId, TZYLTypeLog logType, std::int32_t errorId, const std::string& detail) {
  TDbQuery q(LogDatabase(),
             "INSERT INTO TBS_LOG(LOGDATETIME, LOGUSERID,LOGTYPE, LOGERRORID, LOGERRORDETAIL) "
             "VALUES (:dateLog, :userid, :iType, :errorid,:errordet)");
  q.SetParamDateTime("dateLog", Now());
  q.SetParam("userid", userId);
  q.SetParam("iType", static_cast<std::int32_t>(logType));
  q.SetParam("errorid", errorId);
  q.SetParam("errordet", detail);
  q.ExecSQL();
}

}  // namespace

std::string SetEventLogDatabase(std::string sConnection) {
  return std::exchange(LogDatabase(), std::move(sConnection));
}

std::string EventLogDetail(const std::string& text, std::size_t maxChars) {
  // One line, whatever the text holds (a server's fault may hold line breaks and megabytes).
  return Utf8Left("[" + ExeFileName + "-" + IntToStr(ProcessId) + "] " + LogLineText(text, maxChars), maxChars);
}

void WriteEventLog(const TZYLSession* session, TZYLTypeLog logType, std::int32_t errorId, const std::string& text) {
  WriteEventLogLevel(session, logType, errorId, text, kDefaultLevel);
}

void WriteEventLogLevel(const TZYLSession* session, TZYLTypeLog logType, std::int32_t errorId, const std::string& text,
                        int level) {
  try {
    // Comes before the level test: a report of level 5 reaches the text log when there is no
    // database, but is dropped when there is one.
    if (LogDatabase().empty()) {
      WriteExeLog(text, kExeLogKB);
      return;
    }
    if (level > kEventLogMaxLevel) return;
    // A report without a session is stored under user 0.
    InsertLogRow(session ? session->UserId : 0, logType, errorId, EventLogDetail(text, kEventLogDetailLength));
  } catch (...) {
    // a report never raises out of the error handler that writes it
  }
}

void WriteEventLogEx(const TZYLSessionEx* session, TZYLTypeLog logType, std::int32_t errorId, const std::string& text) {
  if (LogDatabase().empty()) return;
  InsertLogRow(session ? session->UserId : 0, logType, errorId, EventLogDetail(text, kEventLogExDetailLength));
}

std::string ExeLogFile() { return ResolveFileName(ExeFolder(), ChangeFileExt(ExeName(), ".LOG")); }

std::string ExeLogBackupFile() { return ResolveFileName(ExeFolder(), ChangeFileExt(ExeName(), ".LOG_BAK")); }

void WriteExeLog(const std::string& text, std::int32_t maxKB) {
  try {
    AppendLogLine(
        ExeLogFile(), ExeLogBackupFile(),
        FormatDateTime("dd/mm/yyyy hh:nn:ss", Now()) + "\t[" + ExePath() + "]" + LogLineText(text, kLogLineMaxChars),
        maxKB);
  } catch (...) {
    // the text log is the last resort: nothing is left to report its loss
  }
}

void WriteServiceLog(const std::string& /*text*/, std::int32_t /*maxKB*/) {}

}  // namespace tarnivo
