#include "data/db_compaction.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include <fmt/format.h>

#include "Commun/u_MultiLangue.h"
#include "Commun/u_gestion_chaine.h"
#include "Commun/u_zyl_const_log.h"
#include "data/workstation_settings.h"
#include "platform/db.h"
#include "platform/db_health.h"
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
// closed, so that a plain copy of the file is a whole database. Answers what is wrong with the
// file, empty when it is whole. The file alone is checked, as the backup copies it: a journal
// that another reader keeps unfolded can still hold good copies of pages the disk has spoilt in
// the file, which a check through the connection would read instead.
std::string SettleAndCheck(const std::string& sConnection, const std::string& sFile) {
  try {
    TDbQuery q(sConnection, "PRAGMA wal_checkpoint(TRUNCATE)");
    q.Open();
  } catch (const std::exception& e) {
    LogMaintenanceError("CompactJetDatabase", e);
  }
  CloseDatabase(sConnection);
  return DatabaseFileDamage(sFile);
}

// A backup of that database file: its name, ".bak_" and the twelve digits of its time. A file that
// only begins so (a copy left half way by a crash) is none.
bool IsBackupOf(const std::string& sDbName, const std::string& sName) {
  const std::size_t n = sDbName.size() + 5;
  if (sName.size() != n + 12 || !MatchesMask(sName.substr(0, n), sDbName + ".bak_")) return false;
  return std::all_of(sName.begin() + static_cast<std::ptrdiff_t>(n), sName.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The backups of the database file, oldest first (their names carry the time).
std::vector<TFileInfo> BackupsOf(const std::string& sFile) {
  std::vector<TFileInfo> backups = ListFolder(ExtractFileDir(sFile), ExtractFileName(sFile) + ".bak_*");
  std::erase_if(backups, [&](const TFileInfo& f) { return !IsBackupOf(ExtractFileName(sFile), f.sName); });
  std::stable_sort(backups.begin(), backups.end(),
                   [](const TFileInfo& a, const TFileInfo& b) { return CompareText(a.sName, b.sName) < 0; });
  return backups;
}

// Why a file operation failed, in the user's words.
std::string FileFailureText(int iErrno) {
  switch (iErrno) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "le disque est plein";
    case EROFS: return "le disque est en lecture seule";
    case EACCES:
    case EPERM: return "l'écriture dans le dossier est refusée";
    default: return std::strerror(iErrno);
  }
}

void ReportDamage(const std::string& sFile, const std::string& sDamage) {
  WriteEventLog(nullptr, tlError, 0, "TFrmMain.CompactJetDatabase/ERROR: " + sFile + " is damaged: " + sDamage);
  const std::string sGood = NewestGoodBackup(sFile);
  DisplayErrorBox(fmt::format("La base de données {} est endommagée : elle n'a été ni sauvegardée ni compactée, "
                              "ses sauvegardes sont gardées telles quelles.",
                              sFile),
                  sGood.empty() ? std::string("Elle n'a aucune sauvegarde intacte.")
                                : fmt::format("Sa sauvegarde intacte la plus récente est {}.", sGood));
}

void ReportFailedBackup(const std::string& sFile, const std::string& sBackup, int iErrno) {
  WriteEventLog(
      nullptr, tlError, 0,
      "TFrmMain.CompactJetDatabase/ERROR: cannot copy " + sFile + " to " + sBackup + ": " + std::strerror(iErrno));
  DisplayErrorBox(fmt::format("La base de données {} n'a pas pu être sauvegardée : {}. Elle n'a pas été compactée.",
                              sFile, TranslateText(FileFailureText(iErrno))));
}

}  // namespace

std::string ExtractDataSource(const std::string& s) { return DatabaseFileOf(s); }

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

std::string NewestGoodBackup(const std::string& sFile) {
  const std::vector<TFileInfo> backups = BackupsOf(sFile);
  for (auto it = backups.rbegin(); it != backups.rend(); ++it) {
    try {
      if (DatabaseFileDamage(it->sPath).empty()) return it->sPath;
    } catch (const std::exception& e) {
      LogMaintenanceError("CompactJetDatabase", e);
    }
  }
  return {};
}

std::string BackupFileName(const std::string& sFile, TDateTime dtNow) {
  return sFile + ".bak_" + FormatDateTime("yymmddhhnnss", dtNow);
}

void PruneBackups(const std::string& sFile, int iKeep) {
  // Only this database's backups: another's in the folder are not counted against it.
  const std::vector<TFileInfo> backups = BackupsOf(sFile);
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
    // A damaged database is never copied over the good backups nor compacted.
    if (const std::string sDamage = SettleAndCheck(sConnection, sFile); !sDamage.empty()) {
      ReportDamage(sFile, sDamage);
      return false;
    }
    const std::string sBackup = BackupFileName(sFile, Now());
    if (!CopyFile(sFile, sBackup, false)) {
      ReportFailedBackup(sFile, sBackup, errno);
      return false;
    }
    ExecuteSQLList(sConnection, statements);
    try {
      CompactDatabase(sConnection);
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

void CompactDatabases(TWaitWindow* wait, int iRetention, const std::string& sMatrixConnection, const TPlanifDb& db) {
  int iShown = 0;
  const auto show = [wait, &iShown](int iProgress, const char* sMessage) {
    if (!wait) return;
    iShown = iProgress;
    wait->SetProgress(iProgress);
    wait->SetMessage(sMessage);
  };
  // The check, the copy, the purge and the compaction each run long in one call on a large
  // database: their ticks keep the window painting.
  const TWorkTicks ticks(
      [wait, &iShown] {
        if (wait) wait->SetProgress(iShown);
      },
      true);
  std::vector<TSqlStatement> statements{
      {"DELETE FROM TBS_LOG WHERE LOGDATETIME < :d", {{"d", static_cast<double>(Trunc(Date()) - iRetention)}}}};
  show(10, "Compactage de la base de données en cours...");
  CompactJetDatabase(db.sConnection, ExtractDataSource(db.sConnection), kBackupsKept, statements, "");
  show(50, "Compactage de la matrice en cours...");
  statements.clear();
  CompactJetDatabase(sMatrixConnection, ExtractDataSource(sMatrixConnection), kBackupsKept, statements, "");
  show(100, "Compactage terminé");
}

bool CheckDatabaseAtStart(const std::string& sConnection) {
  const std::string sFile = ExtractDataSource(sConnection);
  std::string sDamage;
  try {
    sDamage = DatabaseDamage(sConnection);
  } catch (const std::exception& e) {
    // Missing or locked: the reads that follow say it in their own words.
    LogMaintenanceError("CheckDatabaseAtStart", e);
    return true;
  }
  if (!sDamage.empty()) {
    CloseDatabase(sConnection);
    const std::string sGood = NewestGoodBackup(sFile);
    DisplayErrorBox(
        fmt::format("La base de données {} est endommagée : Tarnivo ne peut pas s'en servir et va se fermer.", sFile),
        sGood.empty() ? std::string("Elle n'a aucune sauvegarde intacte.")
                      : fmt::format("Sa sauvegarde intacte la plus récente est {} : remplacez la base de "
                                    "données par une copie de cette sauvegarde, puis relancez Tarnivo.",
                                    sGood));
    return false;
  }
  if (IsDatabaseReadOnly(sConnection))
    DisplayErrorBox(
        fmt::format("La base de données {} est en lecture seule : rien de ce qui sera fait ne pourra y être "
                    "enregistré.",
                    sFile));
  return true;
}

int ReadLogRetention(const std::string& sIniFile) {
  return TIniFile(sIniFile).ReadInteger(ini::kDatabase, ini::kLogMissionDaysRetention, kDefaultLogRetentionDays);
}

}  // namespace tarnivo
