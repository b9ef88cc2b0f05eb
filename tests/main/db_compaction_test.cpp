// The database maintenance of the close on real database files in a temporary program folder:
// the log purge, the backups and their pruning, failed copies and compactions, and the close of
// the main window that runs it.
#include "data/db_compaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "Commun/connection_strings.h"
#include "fakes/ui_fake.h"
#include "main_window_fixture.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/files.h"
#include "full_disk.h"
#include "test_support.h"

namespace tarnivo {
namespace {

const TDateTime kToday = EncodeDateTime(2026, 3, 10, 18, 30, 0, 0);

std::vector<std::string> Backups(const std::string& sFolder) {
  std::vector<std::string> names;
  for (const TFileInfo& f : ListFolder(sFolder, "*.bak_*")) names.push_back(f.sName);
  return names;
}

// The log rows dated before that instant (every row by default).
int LogRows(TDateTime dtBefore = 1e9) {
  TDbQuery q(MainConnectionString, "SELECT COUNT(*) AS N FROM TBS_LOG WHERE LOGDATETIME < :d");
  q.SetParam("d", dtBefore).Open();
  return q.FieldByName("N").AsInteger();
}

void InsertLog(TDateTime dt) {
  TDbQuery q(MainConnectionString, "INSERT INTO TBS_LOG (LOGDATETIME, LOGERRORDETAIL) VALUES (:d, 'x')");
  q.SetParam("d", dt).ExecSQL();
}

// A clock that moves one second at each reading: every backup gets a name of its own.
class TickingClock {
public:
  explicit TickingClock(TDateTime dt) : now_([this] { return dt_ += 1.0 / kSecsPerDay; }), dt_(dt) {}

private:
  ScopedNow now_;
  TDateTime dt_;
};

TEST(DataSource, NamedByTheConnectionString) {
  const struct {
    const char* s;
    const char* sFile;
  } cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/p/TARNIVO.MDB;Persist Security Info=False", "/p/TARNIVO.MDB"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/p/a b/TARNIVO.MDB", "/p/a b/TARNIVO.MDB"},
      {"/p/TARNIVO.MDB", "/p/TARNIVO.MDB"},
      // As the database layer reads it: any case, quoted, blanks around the key.
      {"Provider=x;data source=/p/T.MDB", "/p/T.MDB"},
      {"Provider=x; DATA SOURCE = \"/p/a;b/T.MDB\" ;Mode=Share Deny None", "/p/a;b/T.MDB"},
      {"Provider=x;Data Source=", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractDataSource(c.s), c.sFile) << c.s;
  EXPECT_EQ(BackupFileName("/p/T.MDB", EncodeDateTime(2026, 3, 9, 7, 5, 3, 0)), "/p/T.MDB.bak_260309070503");
}

class CompactionTest : public test::DatabaseTest {
protected:
  CompactionTest() { MakeMatrix(); }
  std::string Folder() const { return dir.str(); }
  static std::string Bytes(const std::string& sFile) {
    CloseAllDatabases();
    return test::ReadFileBytes(sFile);
  }
  test::TFakeUserInterface ui;
};

TEST_F(CompactionTest, PurgesOldLogsThenCompactsBothDatabases) {
  const ScopedNow now(kToday);
  for (int iDaysAgo : {0, 1, 2, 3, 10}) InsertLog(Trunc(kToday) - iDaysAgo + 0.01);
  // Room that the compaction gives back.
  TDbQuery fill(MainConnectionString, "INSERT INTO TBS_LOG (LOGDATETIME, LOGERRORDETAIL) VALUES (0, :t)");
  fill.SetParam("t", std::string(4000, 'x'));
  for (int i = 0; i < 200; ++i) fill.ExecSQL();
  CloseAllDatabases();
  const std::int64_t iBefore = FileSize(sMainFile);

  CompactDatabases(nullptr, 2, MatrixConnectionString, MainPlanifDb());
  EXPECT_EQ(LogRows(), 3);  // today and the two days before
  EXPECT_LT(FileSize(sMainFile), iBefore / 4);
  EXPECT_EQ(Backups(Folder()),
            (std::vector<std::string>{"ORVANE_MATRIX.MDB.bak_260310183000", "TARNIVO.MDB.bak_260310183000"}));
  // The backup is the database as it was before the purge.
  EXPECT_EQ(FileSize(Folder() + "/TARNIVO.MDB.bak_260310183000"), iBefore);
}

TEST_F(CompactionTest, TheWaitWindowFollowsBothDatabases) {
  const ScopedNow now(kToday);
  auto wait = CreateWaitWindow();
  CompactDatabases(wait.get(), 2, MatrixConnectionString, MainPlanifDb());
  ASSERT_EQ(ui.waitWindows.size(), 1u);
  EXPECT_EQ(ui.waitWindows[0]->messages,
            (std::vector<std::string>{"Compactage de la base de données en cours...",
                                      "Compactage de la matrice en cours...", "Compactage terminé"}));
  // Told again while each piece runs (the check, the copy, the purge, the compaction), so that
  // it keeps painting; at the same place until the next database.
  std::vector<int> places = ui.waitWindows[0]->progress;
  EXPECT_GT(places.size(), 3u);
  places.erase(std::unique(places.begin(), places.end()), places.end());
  EXPECT_EQ(places, (std::vector<int>{10, 50, 100}));
}

TEST_F(CompactionTest, AFailedCopyNeitherPurgesNorCompacts) {
  const ScopedNow now(kToday);
  InsertLog(Trunc(kToday) - 30);
  ASSERT_TRUE(CreateDir(BackupFileName(sMainFile, kToday)));  // the copy cannot take that name
  const std::vector<TSqlStatement> purge{{"DELETE FROM TBS_LOG", {}}};
  EXPECT_FALSE(CompactJetDatabase(MainConnectionString, sMainFile, kBackupsKept, purge, ""));
  EXPECT_EQ(LogRows(), 2);  // the row kept, and the failure's own
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText, "La base de données " + sMainFile +
                                   " n'a pas pu être sauvegardée : Is a directory. Elle n'a pas été compactée.");
  EXPECT_FALSE(CompactJetDatabase(MainConnectionString, "", kBackupsKept, purge, ""));
  EXPECT_FALSE(CompactJetDatabase(MainConnectionString, Folder() + "/NONE.MDB", kBackupsKept, purge, ""));
  EXPECT_FALSE(FileExists(Folder() + "/NONE.MDB"));
}

TEST_F(CompactionTest, AFailedCompactionLeavesTheFileAsItWasAndItsBackup) {
  const ScopedNow now(kToday);
  // The matrix: the failure's log row goes to the main database.
  TDbQuery(MatrixConnectionString, "DELETE FROM TBMATRIX").ExecSQL();
  const std::int64_t iBefore = (CloseAllDatabases(), FileSize(sMatrixFile));
  // Another program writing the matrix holds it against the compaction.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(sMatrixFile.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_TRUE(CompactJetDatabase(MatrixConnectionString, sMatrixFile, kBackupsKept, {}, ""));
  sqlite3_close_v2(other);
  CloseAllDatabases();
  EXPECT_EQ(FileSize(sMatrixFile), iBefore);
  EXPECT_TRUE(TableExists(MatrixConnectionString, "TBMATRIX"));
  EXPECT_EQ(Backups(Folder()), std::vector<std::string>{"ORVANE_MATRIX.MDB.bak_260310183000"});
  // A failing statement is skipped, the compaction still runs.
  InsertLog(kToday);
  const std::vector<TSqlStatement> statements{{"DELETE FROM NO_SUCH_TABLE", {}}, {"DELETE FROM TBS_LOG", {}}};
  EXPECT_TRUE(CompactJetDatabase(MainConnectionString, sMainFile, kBackupsKept, statements, ""));
  EXPECT_EQ(LogRows(kToday + 0.5), 0);
}

TEST_F(CompactionTest, SixClosesKeepTheFiveNewestBackupsOfEachDatabase) {
  const TickingClock clock(kToday);
  std::vector<std::string> made;
  for (int i = 0; i < 6; ++i) {
    const std::vector<std::string> before = Backups(Folder());
    CompactDatabases(nullptr, 2, MatrixConnectionString, MainPlanifDb());
    for (const std::string& s : Backups(Folder()))
      if (std::find(before.begin(), before.end(), s) == before.end()) made.push_back(s);
  }
  ASSERT_EQ(made.size(), 12u);  // one backup of each database per close
  // Of each database's six backups the oldest went; the matrix's, whose names sort first, stay.
  std::vector<std::string> kept(made.begin() + 2, made.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Backups(Folder()), kept);
  for (const std::string& s : {made[0], made[1]}) EXPECT_FALSE(FileExists(Folder() + "/" + s)) << s;
}

TEST_F(CompactionTest, TwoClosesInOneSecondShareTheirBackup) {
  const ScopedNow now(kToday);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(CompactJetDatabase(MainConnectionString, sMainFile, kBackupsKept, {}, ""));
  EXPECT_EQ(Backups(Folder()).size(), 1u);
}

// Five good dated backups of the main database beside it, the newest last.
std::vector<std::string> MakeGoodBackups(const std::string& sFile) {
  CloseAllDatabases();
  std::vector<std::string> made;
  for (int i = 1; i <= kBackupsKept; ++i) {
    made.push_back(BackupFileName(sFile, kToday - 10 + i));
    EXPECT_TRUE(CopyFile(sFile, made.back(), true));
  }
  return made;
}

TEST_F(CompactionTest, ADamagedDatabaseIsNeitherBackedUpNorCompactedAndTheCloseSaysSo) {
  const struct {
    const char* sName;
    void (*damage)(const std::string&);
  } damages[] = {
      {"a page overwritten",
       [](const std::string& f) {
         std::string bytes = test::ReadFileBytes(f);
         for (std::size_t i = 4096; i < 4 * 4096 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
         test::WriteFileBytes(f, bytes);
       }},
      {"truncated", [](const std::string& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) / 3); }},
      {"no database", [](const std::string& f) { test::WriteFileBytes(f, std::string(8192, 'x')); }},
      {"empty", [](const std::string& f) { test::WriteFileBytes(f, ""); }},
  };
  const std::vector<std::string> good = MakeGoodBackups(sMainFile);
  const std::string sGoodBytes = Bytes(good.back());
  for (const auto& d : damages) {
    SCOPED_TRACE(d.sName);
    const TickingClock clock(kToday);
    CloseAllDatabases();
    const std::string sBefore = test::ReadFileBytes(sMainFile);
    d.damage(sMainFile);
    const std::string sDamaged = test::ReadFileBytes(sMainFile);
    ui.boxes.clear();
    for (int iClose = 0; iClose < 2; ++iClose) CompactDatabases(nullptr, 2, MatrixConnectionString, MainPlanifDb());
    // The good backups are all there, as they were; the matrix went on as usual.
    std::vector<std::string> mainBackups;
    for (const std::string& s : Backups(Folder()))
      if (s.starts_with("TARNIVO.MDB")) mainBackups.push_back(Folder() + "/" + s);
    EXPECT_EQ(mainBackups, good);
    EXPECT_EQ(Bytes(good.back()), sGoodBytes);
    if (!sDamaged.empty()) {
      EXPECT_EQ(Bytes(sMainFile), sDamaged);  // nor compacted
    }
    ASSERT_EQ(ui.boxes.size(), 2u);
    for (const auto& box : ui.boxes) {
      EXPECT_EQ(box.kind, TMessageBoxKind::mbkError);
      EXPECT_NE(box.sText.find("La base de données " + sMainFile + " est endommagée"), std::string::npos) << box.sText;
      EXPECT_NE(box.sText.find("Sa sauvegarde intacte la plus récente est " + good.back() + "."), std::string::npos)
          << box.sText;
    }
    test::WriteFileBytes(sMainFile, sBefore);
  }
}

// The journal still holds a page the disk has since spoilt in the file, and another reader keeps
// the journal from being folded back: the program reads the good page, a copy of the file would
// not. What the close checks is the file it copies.
TEST_F(CompactionTest, AJournalHoldingAGoodPageDoesNotHideTheFilesDamage) {
  const std::vector<std::string> good = MakeGoodBackups(sMainFile);
  const TickingClock clock(kToday);
  CloseAllDatabases();
  int iPage = 0;
  {
    TDbQuery root(MainConnectionString, "SELECT rootpage FROM sqlite_master WHERE name = 'TBS_LOG'");
    root.Open();
    iPage = root.FieldByName("rootpage").AsInteger();
  }
  InsertLog(kToday);  // the log's page is now in the journal
  TDbQuery(MainConnectionString, "PRAGMA wal_checkpoint(PASSIVE)").Open();
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2(sMainFile.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM TBS_LOG;", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    std::fstream file(sMainFile, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(iPage - 1) * 4096);
    const std::string bad(4096, static_cast<char>(0xA5));
    file.write(bad.data(), static_cast<std::streamsize>(bad.size()));
  }
  CompactDatabases(nullptr, 2, MatrixConnectionString, MainPlanifDb());
  sqlite3_close_v2(reader);
  std::vector<std::string> mainBackups;
  for (const std::string& s : Backups(Folder()))
    if (s.starts_with("TARNIVO.MDB")) mainBackups.push_back(Folder() + "/" + s);
  EXPECT_EQ(mainBackups, good);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].sText.find("La base de données " + sMainFile + " est endommagée"), std::string::npos)
      << ui.boxes[0].sText;
}

TEST_F(CompactionTest, TheNewestGoodBackupPassesOverDamagedOnes) {
  const std::vector<std::string> good = MakeGoodBackups(sMainFile);
  test::WriteFileBytes(good[4], "not a database");
  test::WriteFileBytes(good[3], "");
  EXPECT_EQ(NewestGoodBackup(sMainFile), good[2]);
  for (const std::string& s : good) test::WriteFileBytes(s, "x");
  EXPECT_EQ(NewestGoodBackup(sMainFile), "");
  // Checking a backup leaves nothing beside it that the pruning would count.
  EXPECT_EQ(Backups(Folder()).size(), good.size());
}

TEST_F(CompactionTest, ABackupThatFailsOnAFullDiskLeavesNothingAndIsSaid) {
  const ScopedNow now(kToday);
  InsertLog(Trunc(kToday) - 30);
  CloseAllDatabases();
  const std::string sBefore = test::ReadFileBytes(sMainFile);
  ASSERT_GT(sBefore.size(), 100000u);
  {
    const test::ScopedFileSizeLimit full(sBefore.size() * 3 / 4);
    EXPECT_FALSE(CompactJetDatabase(MainConnectionString, sMainFile, kBackupsKept, {{"DELETE FROM TBS_LOG", {}}}, ""));
  }
  EXPECT_TRUE(ListFolder(Folder(), "TARNIVO.MDB.*").empty());  // no part of a copy under any name
  EXPECT_EQ(LogRows(), 2);  // neither purged (the failure's own row added) nor compacted
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText, "La base de données " + sMainFile +
                                   " n'a pas pu être sauvegardée : le disque est plein. Elle n'a pas été compactée.");
}

TEST_F(CompactionTest, TheCloseReadsTheDatabaseFileAsTheDatabaseLayerDoes) {
  const ScopedNow now(kToday);
  for (const std::string& cs :
       {"Provider=P;data source=" + sMainFile, "Provider=P;Data Source=\"" + sMainFile + "\""}) {
    SCOPED_TRACE(cs);
    const test::ScopedConnectionStrings strings(cs, {}, MatrixConnectionString);
    for (const TFileInfo& f : ListFolder(Folder(), "*.bak_*")) DeleteFile(f.sPath);
    CompactDatabases(nullptr, 2, MatrixConnectionString, MainPlanifDb());
    EXPECT_EQ(Backups(Folder()),
              (std::vector<std::string>{"ORVANE_MATRIX.MDB.bak_260310183000", "TARNIVO.MDB.bak_260310183000"}));
  }
}

TEST_F(CompactionTest, OnlyWholeBackupNamesArePruned) {
  const TickingClock clock(kToday);
  // A copy a crash left half way: no backup, never counted nor deleted as one.
  const std::string sLeft = BackupFileName(sMainFile, kToday - 20) + ".copy-1-1";
  test::WriteFileBytes(sLeft, "part");
  for (int i = 0; i < kBackupsKept + 1; ++i) CompactJetDatabase(MainConnectionString, sMainFile, kBackupsKept, {}, "");
  int iBackups = 0;
  for (const std::string& s : Backups(Folder())) iBackups += s.starts_with("TARNIVO.MDB") && !s.ends_with("-1-1");
  EXPECT_EQ(iBackups, kBackupsKept);
  EXPECT_TRUE(FileExists(sLeft));
}

TEST_F(CompactionTest, TheStartNamesADamagedDatabaseAndItsNewestGoodBackup) {
  EXPECT_TRUE(CheckDatabaseAtStart(MainConnectionString));
  EXPECT_TRUE(ui.boxes.empty());
  const std::vector<std::string> good = MakeGoodBackups(sMainFile);
  test::WriteFileBytes(good.back(), "no database");  // the newest is no good one
  test::WriteFileBytes(sMainFile, std::string(8192, 'x'));
  EXPECT_FALSE(CheckDatabaseAtStart(MainConnectionString));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText, "La base de données " + sMainFile +
                                   " est endommagée : Tarnivo ne peut pas s'en servir et va se fermer.\r\n\r\n"
                                   "Sa sauvegarde intacte la plus récente est " +
                                   good[3] +
                                   " : remplacez la base de données par une copie de cette sauvegarde, puis relancez "
                                   "Tarnivo.");
  // Read-only: said, and the start goes on.
  CloseAllDatabases();
  test::WriteFileBytes(sMainFile, test::ReadFileBytes(good[0]));
  ui.boxes.clear();
  EXPECT_TRUE(CheckDatabaseAtStart("Data Source=" + sMainFile + ";Mode=Read"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText, "La base de données " + sMainFile +
                                   " est en lecture seule : rien de ce qui sera fait ne pourra y être enregistré.");
}

using CloseTest = test::MainWindowTest;

TEST_F(CloseTest, ClosingAsksThenPurgesWithTheRetentionOfTheSettingsFile) {
  MakeMatrix();
  const ScopedNow now(kToday);
  WriteSettings("[WebServices]\r\nZYL=" + zyl.BaseUrl() + "\r\nNews=\r\n[Database]\r\nLogMissionDaysRetention=5\r\n");
  for (int iDaysAgo : {4, 6}) InsertLog(Trunc(kToday) - iDaysAgo);
  auto frm = Open();
  frm->show();
  ui.ScriptAnswers({false});
  EXPECT_FALSE(frm->close());
  EXPECT_TRUE(frm->isVisible());
  EXPECT_TRUE(Backups(dir.str()).empty());

  ui.ScriptAnswers({true});
  EXPECT_TRUE(frm->close());
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].sText, "Voulez-vous vraiment fermer Tarnivo ?");
  EXPECT_EQ(LogRows(Trunc(kToday) - 3), 1);  // four days old: kept for five
  EXPECT_EQ(Backups(dir.str()).size(), 2u);
  ASSERT_EQ(ui.waitWindows.size(), 1u);
  EXPECT_EQ(ui.waitWindows[0]->messages.back(), "Compactage terminé");
}

}  // namespace
}  // namespace tarnivo
