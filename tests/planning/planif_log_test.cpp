#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "planning/u_planif_basis.h"
#include "platform/date_time.h"
#include "platform/process.h"
#include "test_support.h"

namespace tarnivo {
namespace {

class PlanifLogFileTest : public ::testing::Test {
protected:
  test::TempDir dir;
  ScopedProgramFolder folder{dir.str()};
  ScopedNow clock{EncodeDateTime(2026, 3, 4, 5, 6, 7, 0)};

  std::string Log() const { return dir.file(kPlanifLogFileName); }
  std::string Backup() const { return dir.file(kPlanifLogBackupName); }
};

TEST_F(PlanifLogFileTest, AppendsDatedLinesNamingTheExecutable) {
  WriteLogFile("Echec de lecture fichier INI", 4096);
  WriteLogFile("second", 4096);
  const std::string sStamp = FormatDateTime("dd/mm/yyyy hh:nn:ss", Now());
  const std::string sExe = dir.file("tarnivo");
  EXPECT_EQ(test::ReadFileBytes(Log()), sStamp + "\t[" + sExe + "]Echec de lecture fichier INI\n" + sStamp +
                                            "\t[" + sExe + "]second\n");
}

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

TEST_F(PlanifLogFileTest, AnUnwritableLogLosesTheLineSilently) {
  std::filesystem::create_directory(Log());
  EXPECT_NO_THROW(WriteLogFile("lost", 4096));
  EXPECT_TRUE(std::filesystem::is_directory(Log()));
}

}  // namespace
}  // namespace tarnivo
