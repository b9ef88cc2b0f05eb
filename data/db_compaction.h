#pragma once
// The database maintenance when the program closes: log rows older than the retention purged,
// then the main and the matrix databases each copied to a dated backup, compacted and replaced by
// their compacted copy, the five newest backups of each database kept.
#include <string>
#include <utility>
#include <vector>

#include "platform/date_time.h"

namespace tarnivo {

class TWaitWindow;

inline constexpr int kBackupsKept = 5;

// A statement of the maintenance with its values bound by name.
struct TSqlStatement {
  std::string sSql;
  std::vector<std::pair<std::string, double>> params;
};

// The database file named by "Data Source=" (case-sensitive) up to the next ";" or the end;
// the whole text when it has none.
std::string ExtractDataSource(const std::string& s);
// Runs each statement in order; a failing one is logged and the next runs. Always true.
bool ExecuteSQLList(const std::string& sConnection, const std::vector<TSqlStatement>& statements);
// sFile + ".bak_" + the time as "yymmddHHnnss".
std::string BackupFileName(const std::string& sFile, TDateTime dtNow);
// Deletes the backups of the database file (its name + ".bak_*" in its folder), oldest first
// (their names carry the time), until iKeep remain; a file that cannot be deleted is skipped.
void PruneBackups(const std::string& sFile, int iKeep);
// Backs the file up (false, nothing else done, when the copy fails), runs the statements, and
// replaces the file by its compacted copy; a failed compaction leaves the file as it was and its
// backup in place. Then prunes the folder's backups. SQLite files carry no password: sPassword is
// taken for the callers' sake and not used.
bool CompactJetDatabase(const std::string& sConnection, const std::string& sFile, int iKeep,
                        const std::vector<TSqlStatement>& statements, const std::string& sPassword);
// The purge of the logs older than iRetention days, then both databases, the wait window (when
// given) showing where it is.
void CompactDatabases(TWaitWindow* wait, int iRetention);
// [Database] LogMissionDaysRetention of the settings file, 2 by default.
int ReadLogRetention(const std::string& sIniFile);

}  // namespace tarnivo
