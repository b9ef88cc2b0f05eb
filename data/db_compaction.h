#pragma once
// The database maintenance when the program closes: log rows older than the retention purged,
// then the main and the matrix databases each copied to a dated backup and compacted in place,
// the five newest backups of each database kept.
#include <string>
#include <utility>
#include <vector>

#include "planning/planif_database.h"
#include "platform/date_time.h"

namespace tarnivo {

class TWaitWindow;

inline constexpr int kBackupsKept = 5;

// A statement of the maintenance with its values bound by name.
struct TSqlStatement {
  std::string sSql;
  std::vector<std::pair<std::string, double>> params;
};

// The database file that the connection string names, read as the database layer reads it
// (DatabaseFileOf: "Data Source" in any case, quoted or not; a plain path as it is).
std::string ExtractDataSource(const std::string& s);
// Runs each statement in order; a failing one is logged and the next runs. Always true.
bool ExecuteSQLList(const std::string& sConnection, const std::vector<TSqlStatement>& statements);
// The newest backup of the database file that is a whole database; empty when it has none.
std::string NewestGoodBackup(const std::string& sFile);
// sFile + ".bak_" + the time as "yymmddHHnnss".
std::string BackupFileName(const std::string& sFile, TDateTime dtNow);
// Deletes the backups of the database file (its name + ".bak_" + twelve digits in its folder),
// oldest first (their names carry the time), until iKeep remain; a file that cannot be deleted is
// skipped.
void PruneBackups(const std::string& sFile, int iKeep);
// Checks the database first: a damaged one is neither backed up nor compacted, its backups stay,
// and a box names the file and its newest good backup (false). Backs the file up (false, nothing
// else done and a box saying why, when the copy fails; no part of it is left), runs the
// statements, and compacts the file in place; a failed compaction leaves the file as
// it was and its backup in place. Then prunes the folder's backups. SQLite files carry no
// password: sPassword is taken for the callers' sake and not used.
bool CompactJetDatabase(const std::string& sConnection, const std::string& sFile, int iKeep,
                        const std::vector<TSqlStatement>& statements, const std::string& sPassword);
// The purge of db's logs older than iRetention days, then db and the matrix (the database of
// sMatrixConnection), the wait window (when given) showing where it is and painting through each
// long piece (its check, copy, purge and compaction tick through TWorkTicks).
void CompactDatabases(TWaitWindow* wait, int iRetention, const std::string& sMatrixConnection, const TPlanifDb& db);
// The check of the main database at start: true when it can be worked on. A damaged one (or one
// that is no database) gets a box naming the file, its newest whole backup and what to do, and
// false: the program does not open its window on it. A read-only one gets a box saying nothing
// can be saved, and true.
bool CheckDatabaseAtStart(const std::string& sConnection);
// [Database] LogMissionDaysRetention of the settings file, 2 by default.
int ReadLogRetention(const std::string& sIniFile);

}  // namespace tarnivo
