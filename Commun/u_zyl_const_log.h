#pragma once
// Event and text logs. A report becomes one TBS_LOG row of the database the start gives the log
// (the main one); while it has none the report goes to the executable's text log instead. Reports never raise,
// except WriteEventLogEx, whose callers handle database errors themselves.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Commun/log_type.h"

namespace tarnivo {

class TZYLSession;    // Commun/zyl_session.h
class TZYLSessionEx;  // Commun/session_ex.h

// Characters of the stored detail text (prefix included).
inline constexpr std::size_t kEventLogDetailLength = 250;
inline constexpr std::size_t kEventLogExDetailLength = 255;
// Reports above this level are dropped by WriteEventLogLevel.
inline constexpr int kEventLogMaxLevel = 4;

// The database of the event log, set by the program's start (and by whatever replaces the main
// database); empty: none, the reports go to the text log. Answers the previous one.
std::string SetEventLogDatabase(std::string sConnection);

// WriteEventLogLevel at level 3.
void WriteEventLog(const TZYLSession* session, TZYLTypeLog logType, std::int32_t errorId, const std::string& text);
// Without a log database: WriteExeLog(text, 4096) whatever the level; else a TBS_LOG row
// when level <= 4. Every error is swallowed.
void WriteEventLogLevel(const TZYLSession* session, TZYLTypeLog logType, std::int32_t errorId, const std::string& text,
                        int level);
// A TBS_LOG row with the detail cut to 255 characters; nothing without a log database.
// Database errors pass to the caller.
void WriteEventLogEx(const TZYLSessionEx* session, TZYLTypeLog logType, std::int32_t errorId, const std::string& text);

// The stored detail: "[" ExeFileName "-" ProcessId "] " text on one line (LogLineText), cut to
// maxChars characters.
std::string EventLogDetail(const std::string& text, std::size_t maxChars);

// The executable's text log: <executable>.LOG beside it, moved to .LOG_BAK first when its size in
// whole KB exceeds maxKB; the text on one line, cut to kLogLineMaxChars characters, never written
// through a link (AppendLogLine). Errors are swallowed.
void WriteExeLog(const std::string& text, std::int32_t maxKB);
std::string ExeLogFile();
std::string ExeLogBackupFile();

// The service log is switched off: it keeps nothing.
void WriteServiceLog(const std::string& text, std::int32_t maxKB);

}  // namespace tarnivo
