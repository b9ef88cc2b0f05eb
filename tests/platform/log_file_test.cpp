// Text log lines: what a report can hold never makes a line of its own, and the log is never
// written through a link, whoever put one at its name.
#include "platform/log_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/sysutils.h"
#include "test_support.h"

namespace tarnivo {
namespace {

TEST(LogLineText, ALineBreakOrAControlNeverStartsALine) {
  const struct {
    std::string sText;
    std::size_t iMax;
    std::string sLine;
  } cases[] = {
      {"plain", 100, "plain"},
      {"faute\r\n04/03/2026 05:06:07\t[x]forgée", 100, "faute 04/03/2026 05:06:07 [x]forgée"},
      {"a\nb\rc\r\rd", 100, "a b c  d"},
      {std::string("nul\0x\x1b[2J\x7f", 10), 100, "nul x [2J "},
      {"sep\u2028par\u2029nel\u0085", 100, "sep par nel "},
      {"\xff\xfe"
       "bad",
       100, "\uFFFD\uFFFDbad"},
      {"ééééé", 3, "ééé"},
      {"ab\r\ncd", 3, "ab "},
      {"", 10, ""},
  };
  for (const auto& c : cases) {
    const std::string s = LogLineText(c.sText, c.iMax);
    EXPECT_EQ(s, c.sLine) << c.sText;
    EXPECT_TRUE(IsValidUtf8(s));
  }
  // A server's fault of megabytes keeps its first characters only.
  const std::string sFault = std::string(12'600'000, 'F');
  EXPECT_EQ(LogLineText(sFault, kLogLineMaxChars), std::string(kLogLineMaxChars, 'F'));
}

class LogFileTest : public ::testing::Test {
protected:
  test::TempDir dir, outside;
  std::string sLog = dir.file("tarnivo.LOG"), sBackup = dir.file("tarnivo.LOG_BAK");
};

TEST_F(LogFileTest, LinesAreAppendedAndTheFullLogRenamedAside) {
  AppendLogLine(sLog, sBackup, "one", 1);
  AppendLogLine(sLog, sBackup, "two", 1);
  EXPECT_EQ(test::ReadFileBytes(sLog), "one\ntwo\n");
  test::WriteFileBytes(sBackup, "older");
  test::WriteFileBytes(sLog, std::string(2048, '#'));
  AppendLogLine(sLog, sBackup, "three", 1);
  EXPECT_EQ(test::ReadFileBytes(sLog), "three\n");
  EXPECT_EQ(test::ReadFileBytes(sBackup), std::string(2048, '#'));
}

TEST_F(LogFileTest, ALinkAtTheNameIsNeverWrittenThrough) {
  const std::string sTarget = outside.file("precious");
  test::WriteFileBytes(sTarget, "kept");
  for (const std::string& sAt : {sLog, sBackup}) {
    SCOPED_TRACE(sAt);
    std::filesystem::remove(sLog);
    std::filesystem::remove(sBackup);
    ASSERT_EQ(symlink(sTarget.c_str(), sAt.c_str()), 0);
    AppendLogLine(sLog, sBackup, "line", 4096);
    test::WriteFileBytes(sLog, std::string(6000, '#'));
    AppendLogLine(sLog, sBackup, "after", 4);
    EXPECT_EQ(test::ReadFileBytes(sTarget), "kept");
    struct stat st {};
    ASSERT_EQ(lstat(sLog.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(test::ReadFileBytes(sLog), "after\n");
  }
  // A link that leads nowhere is not created through either.
  std::filesystem::remove(sLog);
  ASSERT_EQ(symlink(outside.file("made").c_str(), sLog.c_str()), 0);
  AppendLogLine(sLog, sBackup, "line", 4096);
  EXPECT_FALSE(std::filesystem::exists(outside.file("made")));
  EXPECT_EQ(test::ReadFileBytes(sLog), "line\n");
  // No plain file can be made there: raised.
  std::filesystem::remove(sLog);
  std::filesystem::create_directory(sLog);
  EXPECT_THROW(AppendLogLine(sLog, sBackup, "lost", 4096), EInOutError);
}

}  // namespace
}  // namespace tarnivo
