#pragma once
// Logs of the planning model and the commune look-up, shared by every class of u_planif_basis.
#include <cstdint>
#include <string>

namespace tarnivo {

// Rows above this level are not written to TBS_LOG.
inline constexpr int kPlanifLogMaxLevel = 4;
// Longest text of a TBS_LOG row written here, in characters.
inline constexpr std::size_t kPlanifLogMaxText = 250;
// The planning text log and its backup, both in the program folder.
inline constexpr const char* kPlanifLogFileName = "ORVANEPLANIF.LOG";
inline constexpr const char* kPlanifLogBackupName = "ORVANEPLANIF.BAK.LOG";

// Writes one TBS_LOG row (user 0, text on one line cut to 250 characters) in the database of
// that connection string unless iLevel is above 4. Called from error handlers: it never throws;
// when the row cannot be written, the text goes to the planning text log instead.
void WriteLogToDB(const std::string& sConnection, std::uint8_t iType, int iErrorId, int iLevel,
                  const std::string& sText) noexcept;

// Appends one line "dd/mm/yyyy hh:mm:ss<TAB>[<executable>]<text>" to the planning text log,
// moving the log to its backup first when it has grown beyond iMaxKB kilobytes; the text on one
// line, cut to kLogLineMaxChars characters, never written through a link (AppendLogLine). Never
// throws; a log that cannot be written loses the line.
void WriteLogFile(const std::string& sText, int iMaxKB) noexcept;

// Handler of the clustering run driver's trace event: an event row with the trace's level, in the
// database of that connection string.
void OnPlanificationTrace(const std::string& sConnection, const void* Sender, int iLevel,
                          const std::string& sMsg) noexcept;

// A commune of the commune database.
struct TZYLCity {
  int iInseeCode = -1;  // -1: not found
  std::string sZipCode;
  std::string sDpt;
  std::string sCity;
};

// The first TBINSEE row of that commune code, which the build makes its main row (the commune's
// own name, lowest post code first); a Corsican code is also found by its numeric form (20004
// for 2A004). iInseeCode is the code asked; -1 and empty texts when there is none or the
// look-up fails (logged in the database of sLogConnection).
TZYLCity GetCityFromInsee(int iCode, const std::string& sInseeConnection, const std::string& sLogConnection);

}  // namespace tarnivo
