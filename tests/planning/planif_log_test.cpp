/*
 * Checks the two places where the planning model logs: a text file in the program folder, and the
 * TBS_LOG table, which falls back on that text file when a row cannot be written. The file tests
 * run in a temporary folder under a fixed clock, call WriteLogFile and read the bytes back. The
 * database tests call WriteLogToDB and compare the rows that LogRows returns in insertion order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "planif_db.h"
#include "planning/u_planif_basis.h"
#include "platform/date_time.h"
#include "platform/process.h"
#include "test_support.h"

namespace tarnivo {
namespace {

class PlanifLogFileTest : public ::testing::Test {
protected:
  test::TempDir dir;
  // Takes its path from dir, so dir must be declared before it. Members are destroyed in reverse
  // order, so this override ends while the directory object still exists.
  ScopedProgramFolder folder{dir.str()};
  ScopedNow clock{EncodeDateTime(2026, 3, 4, 5, 6, 7, 0)};

  std::string Log() const { return dir.file(kPlanifLogFileName); }
  std::string Backup() const { return dir.file(kPlanifLogBackupName); }
};

TEST_F(PlanifLogFileTest, AppendsDatedLinesNamingTheExecutable) {
  WriteLogFile("Echec de lecture fichier INI", 4096);
  WriteLogFile("second", 4096);
  const std::string sStamp = "04/03/2026 05:06:07";
  const std::string sExe = dir.file("tarnivo");
  EXPECT_EQ(test::ReadFileBytes(Log()),
            sStamp + "\t[" + sExe + "]Echec de lecture fichier INI\n" + sStamp + "\t[" + sExe + "]second\n");
}

// The log moves when its size in whole kilobytes exceeds the limit: 2047 / 1024 gives 1, not
// beyond 1, while 2048 / 1024 gives 2 and rotates.
TEST_F(PlanifLogFileTest, RotatesOnlyBeyondTheLimit) {
  struct Case {
    std::size_t iSize;
    bool bMoved;
  };
  // Limit 1 KB: the size is compared after integer division by 1024.
  for (const Case& c : {Case{1024 + 5, false}, Case{2047, false}, Case{2048, true}, Case{5000, true}}) {
    SCOPED_TRACE(c.iSize);
    const std::string sOld(c.iSize, '#');  // a character no temporary folder name holds
    test::WriteFileBytes(Log(), sOld);
    test::WriteFileBytes(Backup(), "older backup");
    WriteLogFile("line", 1);
    const std::string sLog = test::ReadFileBytes(Log());
    if (c.bMoved) {
      // The former backup is replaced, not appended to, and the new log holds no '#' from the old
      // content.
      EXPECT_EQ(test::ReadFileBytes(Backup()), sOld);
      EXPECT_EQ(sLog.find('#'), std::string::npos);
      EXPECT_NE(sLog.find("]line\n"), std::string::npos);
    } else {
      EXPECT_EQ(test::ReadFileBytes(Backup()), "older backup");
      EXPECT_EQ(sLog.substr(0, c.iSize), sOld);
      EXPECT_GT(sLog.size(), c.iSize);
    }
  }
}

TEST_F(PlanifLogFileTest, FindsTheLogWhateverItsLetterCase) {
  test::WriteFileBytes(dir.file("orvaneplanif.log"), "old\n");
  WriteLogFile("new", 4096);
  EXPECT_FALSE(std::filesystem::exists(Log()));
  EXPECT_NE(test::ReadFileBytes(dir.file("orvaneplanif.log")).find("]new"), std::string::npos);
}

TEST_F(PlanifLogFileTest, LogAndBackupStayInTheProgramFolderWhateverTheCurrentFolder) {
  test::TempDir elsewhere;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path());
  // 3000 bytes count as 2 KB, beyond the limit of 1, so this one call both rotates and writes
  // while another folder is current.
  test::WriteFileBytes(Log(), std::string(3000, 'x'));
  WriteLogFile("moved", 1);
  std::filesystem::current_path(previous);
  EXPECT_EQ(test::ReadFileBytes(Backup()).size(), 3000u);
  EXPECT_NE(test::ReadFileBytes(Log()).find("]moved"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

TEST_F(PlanifLogFileTest, AnUnwritableLogLosesTheLineSilently) {
  // A directory under the log's name cannot be opened as a file, which makes the write fail.
  std::filesystem::create_directory(Log());
  EXPECT_NO_THROW(WriteLogFile("lost", 4096));
  EXPECT_TRUE(std::filesystem::is_directory(Log()));
}

TEST_F(PlanifLogFileTest, ALinkAtTheLogsNameIsNeverWrittenThrough) {
  test::TempDir elsewhere;
  const std::string sTarget = elsewhere.file("precious");
  test::WriteFileBytes(sTarget, "kept");
  ASSERT_EQ(symlink(sTarget.c_str(), Log().c_str()), 0);
  // The line break in the text becomes a space, so one call gives one line in the log.
  WriteLogFile("fault\nforged line", 4096);
  EXPECT_EQ(test::ReadFileBytes(sTarget), "kept");
  EXPECT_EQ(test::ReadFileBytes(Log()), "04/03/2026 05:06:07\t[" + dir.file("tarnivo") + "]fault forged line\n");
}

class PlanifLogDbTest : public test::PlanifDbTest {};

TEST_F(PlanifLogDbTest, RowsUpToLevelFourWithUserZeroAndACutText) {
  ScopedNow clock(46000.5);
  // After the connection come type, error number, level and text. Level 5 is past the limit, so
  // this call leaves no row.
  WriteLogToDB(MainConnectionString, 1, 7, 5, "too detailed");
  WriteLogToDB(MainConnectionString, 2, 8, 4, "kept");
  // The limit is 250 characters, not bytes: the 299 x are cut to 250, while 249 y plus é stay
  // whole although they take 251 bytes.
  WriteLogToDB(MainConnectionString, 0, 0, 0, std::string(299, 'x') + "é");
  WriteLogToDB(MainConnectionString, 1, 0, 1, std::string(249, 'y') + "éz");  // cut after a two-byte character
  WriteLogToDB(MainConnectionString, 1, 0, 1, "TClient.Load/ERROR:\r\nsecond line\tand a tab");
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].iType, 2);
  EXPECT_EQ(rows[0].iErrorId, 8);
  EXPECT_EQ(rows[0].iUserId, 0);
  EXPECT_EQ(rows[0].sDetail, "kept");
  EXPECT_EQ(rows[1].sDetail, std::string(250, 'x'));
  EXPECT_EQ(rows[2].sDetail, std::string(249, 'y') + "é");
  EXPECT_EQ(rows[3].sDetail, "TClient.Load/ERROR: second line and a tab");
  EXPECT_EQ(Value("SELECT DISTINCT LOGDATETIME FROM TBS_LOG"), "46000.5");
  // The 3 passed here does not end up as the row's type, which is 0.
  OnPlanificationTrace(MainConnectionString, nullptr, 3, "cluster 2 built");
  EXPECT_EQ(LogRows().back().iType, 0);
  EXPECT_EQ(LogRows().back().sDetail, "cluster 2 built");
}

TEST_F(PlanifLogDbTest, ARowThatCannotBeWrittenGoesToTheTextLog) {
  Exec("DROP TABLE TBS_LOG");
  EXPECT_NO_THROW(WriteLogToDB(MainConnectionString, 1, 0, 1, "TPlanifDetail.LoadFromDB/disk full"));
  MainConnectionString.clear();
  EXPECT_NO_THROW(WriteLogToDB(MainConnectionString, 1, 0, 1, "no database"));
  const std::string sLog = test::ReadFileBytes(dir.file(kPlanifLogFileName));
  EXPECT_NE(sLog.find("TPlanifDetail.LoadFromDB/disk full"), std::string::npos);
  EXPECT_NE(sLog.find("no database"), std::string::npos);
}

}  // namespace
}  // namespace tarnivo
