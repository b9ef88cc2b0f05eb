#include "data/db_compaction.h"

#include <algorithm>
#include <exception>

#include "Commun/u_zyl_const.h"
#include "Commun/u_zyl_const_log.h"
#include "data/workstation_settings.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

void LogMaintenanceError(const char* sRoutine, const std::exception& e) {
  WriteEventLog(nullptr, tlError, 0, std::string("TFrmMain.") + sRoutine + "/ERROR: " + e.what());
}

// The file holds everything written so far: the journal is folded into it and the connection
// closed, so that a plain copy of the file is a whole database.
void Settle(const std::string& sConnection) {
  try {
    TDbQuery q(sConnection, "PRAGMA wal_checkpoint(TRUNCATE)");
    q.Open();
  } catch (const std::exception& e) {
    LogMaintenanceError("CompactJetDatabase", e);
  }
  CloseDatabase(sConnection);
}

}  // namespace

std::string ExtractDataSource(const std::string& s) {
  static const std::string kKey = "Data Source=";
  const std::size_t i = s.find(kKey);
  if (i == std::string::npos) return s;
  const std::size_t iFrom = i + kKey.size();
  const std::size_t iEnd = s.find(';', iFrom);
  return s.substr(iFrom, iEnd == std::string::npos ? std::string::npos : iEnd - iFrom);
}

bool ExecuteSQLList(const std::string& sConnection, const std::vector<TSqlStatement>& statements) {
  for (const TSqlStatement& st : statements) {
    try {
      TDbQuery q(sConnection, st.sSql);
      for (const auto& [sName, dValue] : st.params) q.SetParam(sName, dValue);
      q.ExecSQL();
    } catch (const std::exception& e) {
      LogMaintenanceError("ExecuteSQLList", e);
    }
  }
  return true;
}

std::string BackupFileName(const std::string& sFile, TDateTime dtNow) {
  return sFile + ".bak_" + FormatDateTime("yymmddhhnnss", dtNow);
}

void PruneBackups(const std::string& sFile, int iKeep) {
  // Only this database's backups: another's in the folder are not counted against it.
  std::vector<TFileInfo> backups = ListFolder(ExtractFileDir(sFile), ExtractFileName(sFile) + ".bak_*");
  if (static_cast<int>(backups.size()) <= iKeep) return;
  std::stable_sort(backups.begin(), backups.end(),
                   [](const TFileInfo& a, const TFileInfo& b) { return CompareText(a.sName, b.sName) < 0; });
  int iLeft = static_cast<int>(backups.size());
  for (const TFileInfo& f : backups) {
    if (iLeft <= iKeep) break;
    if (DeleteFile(f.sPath)) --iLeft;
  }
}

bool CompactJetDatabase(const std::string& sConnection, const std::string& sFile, int iKeep,
                        const std::vector<TSqlStatement>& statements, const std::string& /*sPassword*/) {
  if (sFile.empty()) return false;
  const THourglass hourglass;
  try {
    if (!FileExists(sFile)) return false;
    Settle(sConnection);
    if (!CopyFile(sFile, BackupFileName(sFile, Now()), false)) return false;
    ExecuteSQLList(sConnection, statements);
    try {
      // The copy takes the file's name in one rename: the file is never missing.
      CompactDatabase(sConnection, sFile + "comp");
    } catch (const std::exception& e) {
      LogMaintenanceError("CompactJetDatabase", e);
    }
    PruneBackups(sFile, iKeep);
    return true;
  } catch (const std::exception& e) {
    LogMaintenanceError("CompactJetDatabase", e);
    return false;
  }
}

void CompactDatabases(TWaitWindow* wait, int iRetention) {
  const auto show = [wait](int iProgress, const char* sMessage) {
    if (!wait) return;
    wait->SetProgress(iProgress);
    wait->SetMessage(sMessage);
  };
  std::vector<TSqlStatement> statements{
      {"DELETE FROM TBS_LOG WHERE LOGDATETIME < :d", {{"d", static_cast<double>(Trunc(Date()) - iRetention)}}}};
  show(10, "Compactage de la base de données en cours...");
  CompactJetDatabase(MainConnectionString, ExtractDataSource(MainConnectionString), kBackupsKept, statements, "");
  show(50, "Compactage de la matrice en cours...");
  statements.clear();
  CompactJetDatabase(MatrixConnectionString, ExtractDataSource(MatrixConnectionString), kBackupsKept, statements, "");
  show(100, "Compactage terminé");
}

int ReadLogRetention(const std::string& sIniFile) {
  return TIniFile(sIniFile).ReadInteger(ini::kDatabase, ini::kLogMissionDaysRetention, kDefaultLogRetentionDays);
}

}  // namespace tarnivo
