#pragma once
// Text logs of the program folder: one line per report, whatever the report holds, appended
// without following a link at the log's name and rotated by renaming the open log aside.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnivo {

// The most characters of a report that a text log keeps on its line.
inline constexpr std::size_t kLogLineMaxChars = 2000;

// A report as one line of a log: every line break, tab and other control character becomes a
// blank (CR LF one blank), so that no text, a server's fault included, can start a line of its
// own; bytes that are no UTF-8 become U+FFFD. Cut to its first iMaxChars characters.
std::string LogLineText(std::string_view sText, std::size_t iMaxChars);

// Appends sLine and a line break to the log sLog, created when missing. When the open log holds
// more than iMaxKB whole kilobytes, it is first renamed to sBackup (replacing it) and a new log
// is started; something else at the log's name (a link, whatever it points to) is renamed aside
// the same way and never written through. Raises EInOutError when the line can't be written.
void AppendLogLine(const std::string& sLog, const std::string& sBackup, std::string_view sLine, std::int64_t iMaxKB);

}  // namespace tarnivo
