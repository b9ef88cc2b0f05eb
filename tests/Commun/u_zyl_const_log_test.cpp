/*
 * Checks where an event report ends up and in what form: as a row of TBS_LOG, as a line of the
 * program's text log, or nowhere. With a database set, reports become rows with a prefix and a
 * limited length; without one, WriteEventLog falls back to the text log while WriteEventLogEx
 * drops the report. The fixture fixes the clock, program name and process number, so that whole
 * rows and lines can be compared exactly. The remaining tests cover failing databases, rotation of
 * the text log and a service log that stores nothing.
 */
#include "Commun/u_zyl_const_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Commun/connection_strings.h"
#include "Commun/session_ex.h"
#include "Commun/u_zyl_const.h"
#include "Commun/zyl_session.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/log_file.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

struct LogRow {
  double dt;
  int userId, type, errorId;
  std::string detail;
};

class EventLogTest : public test::DatabaseTest {
protected:
  // These two values form the "[tarnivo-4242] " prefix that the tests expect in front of each
  // stored detail.
  EventLogTest() {
    ExeFileName = "tarnivo";
    ProcessId = 4242;
  }
  // Both are global, so they are reset to keep the names from reaching tests outside this fixture.
  ~EventLogTest() override {
    ExeFileName.clear();
    ProcessId = 0;
  }

  std::vector<LogRow> Rows() {
    TDbQuery q(MainConnectionString, "SELECT * FROM TBS_LOG ORDER BY LOGID");
    q.Open();
    std::vector<LogRow> rows;
    for (; !q.Eof(); q.Next())
      rows.push_back({q.FieldByName("LOGDATETIME").AsDateTime(), q.FieldByName("LOGUSERID").AsInteger(),
                      q.FieldByName("LOGTYPE").AsInteger(), q.FieldByName("LOGERRORID").AsInteger(),
                      q.FieldByName("LOGERRORDETAIL").AsString()});
    return rows;
  }

  // A missing log reads as empty text, so comparing with "" also covers a log that was never
  // created.
  std::string ExeLog() { return FileExists(ExeLogFile()) ? ReadFileBytes(ExeLogFile()) : std::string(); }

  // Holds the current time still for the whole test; without it the expected dates could not be
  // written as constants.
  ScopedNow clock{EncodeDateTime(2026, 3, 4, 5, 6, 7, 0)};
};

TEST_F(EventLogTest, RowHoldsTheReport) {
  TZYLSession session;
  session.SessionId = 1;
  session.UserId = 77;
  WriteEventLog(&session, tlWarning, 11, "TPlanifSimu.Load/ERROR: boom");
  WriteEventLog(nullptr, tlError, -1, "no session");
  TZYLSessionEx ex;
  ex.UserId = 5;
  WriteEventLogEx(&ex, tlEvent, 136, "ex");

  auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_DOUBLE_EQ(rows[0].dt, EncodeDateTime(2026, 3, 4, 5, 6, 7, 0));
  EXPECT_EQ(rows[0].userId, 77);
  EXPECT_EQ(rows[0].type, 2);
  EXPECT_EQ(rows[0].errorId, 11);
  EXPECT_EQ(rows[0].detail, "[tarnivo-4242] TPlanifSimu.Load/ERROR: boom");
  // A report without a session is stored under user 0.
  EXPECT_EQ(rows[1].userId, 0);
  EXPECT_EQ(rows[1].type, 1);
  EXPECT_EQ(rows[1].errorId, -1);
  EXPECT_EQ(rows[2].userId, 5);
  EXPECT_EQ(rows[2].errorId, 136);
  EXPECT_EQ(rows[2].detail, "[tarnivo-4242] ex");
  EXPECT_EQ(ExeLog(), "");
}

// The limits count characters, prefix included: WriteEventLog keeps 250 and WriteEventLogEx 255.
// With 15 characters of prefix, 235 and 240 remain for the text. The accented letters take two
// bytes each, so a limit counted in bytes would store about half as many.
TEST_F(EventLogTest, DetailIsCutToWholeCharacters) {
  const std::string prefix = "[tarnivo-4242] ";  // 15 characters
  struct Case {
    std::string text;
    std::string stored250;
    std::string stored255;
  };
  const std::string ascii(300, 'a');
  std::string accented;
  for (int i = 0; i < 300; ++i) accented += "é";
  auto firstChars = [](const std::string& s, std::size_t n) { return Utf8Left(s, n); };
  const Case cases[] = {
      {ascii, prefix + std::string(235, 'a'), prefix + std::string(240, 'a')},
      {accented, prefix + firstChars(accented, 235), prefix + firstChars(accented, 240)},
      {"short", prefix + "short", prefix + "short"},
  };
  for (const auto& c : cases) {
    // Each case writes two rows, the shorter limit first, so case i is found at rows 2*i and 2*i +
    // 1.
    WriteEventLog(nullptr, tlError, 0, c.text);
    WriteEventLogEx(nullptr, tlError, 0, c.text);
  }
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 6u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[2 * i].detail, cases[i].stored250);
    EXPECT_EQ(rows[2 * i + 1].detail, cases[i].stored255);
    EXPECT_TRUE(IsValidUtf8(rows[2 * i].detail));
  }
  // Row 2 is the first one with accented text, where characters and bytes differ.
  EXPECT_EQ(Utf8Length(rows[2].detail), 250u);
  EXPECT_EQ(Utf8Length(rows[3].detail), 255u);
}

TEST_F(EventLogTest, LevelFiltering) {
  struct Case {
    int level;
    bool written;
  };
  // The boundary lies between 4, still written, and 5, which is left out. A report left out this
  // way does not go to the text log either.
  const Case cases[] = {{0, true}, {3, true}, {4, true}, {5, false}, {99, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    std::size_t before = Rows().size();
    WriteEventLogLevel(nullptr, tlEvent, 0, "level " + std::to_string(c.level), c.level);
    EXPECT_EQ(Rows().size(), before + (c.written ? 1 : 0));
  }
  EXPECT_EQ(ExeLog(), "");
}

TEST_F(EventLogTest, WithoutADatabaseTheExeLogTakesTheReport) {
  SetEventLogDatabase("");
  WriteEventLogLevel(nullptr, tlError, 3, "first", 9);  // whatever the level
  WriteEventLog(nullptr, tlError, 3, "second");
  // WriteEventLogEx has no fallback: without a database its report is lost without an error, which
  // is why the expected log holds two lines and not three.
  WriteEventLogEx(nullptr, tlError, 3, "dropped");
  EXPECT_EQ(ExeLogFile(), dir.file("tarnivo.LOG"));
  const std::string expected =
      "04/03/2026 05:06:07\t[" + ExePath() + "]first\n" + "04/03/2026 05:06:07\t[" + ExePath() + "]second\n";
  EXPECT_EQ(ExeLog(), expected);
}

// A server's fault may hold megabytes and line breaks: one line of the text log, one row's text.
TEST_F(EventLogTest, AReportIsOneLineWhateverItHolds) {
  // Line breaks and tabs each become a blank, and CR LF together give just one, so the text stays
  // on one line and its tab cannot be read as the one that follows the date.
  const std::string sFault = "Login fault\r\n04/03/2026 05:06:07\t[forged]line\n" + std::string(12'600'000, 'F');
  WriteEventLog(nullptr, tlError, 0, sFault);
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0].detail.find_first_of("\r\n\t"), std::string::npos);
  // 61 characters are the 15 of the prefix plus 46 of cleaned text, ending at the first F. The
  // text log is compared over the same 46.
  EXPECT_EQ(Rows()[0].detail.substr(0, 61), "[tarnivo-4242] Login fault 04/03/2026 05:06:07 [forged]line F");

  SetEventLogDatabase("");
  WriteEventLog(nullptr, tlError, 0, sFault);
  WriteEventLog(nullptr, tlError, 0, sFault);
  const std::string sLog = ExeLog();
  const std::string sPrefix = "04/03/2026 05:06:07\t[" + ExePath() + "]";
  // Each line is its prefix, the text cut to kLogLineMaxChars and one line break. The limit leaves
  // the prefix out, unlike the row limit.
  EXPECT_EQ(sLog.size(), 2 * (sPrefix.size() + kLogLineMaxChars + 1));
  EXPECT_EQ(std::count(sLog.begin(), sLog.end(), '\n'), 2);
  EXPECT_EQ(sLog.substr(0, sPrefix.size() + 46), sPrefix + "Login fault 04/03/2026 05:06:07 [forged]line F");
}

TEST_F(EventLogTest, UnwritableDatabase) {
  // The file exists but is opened for reading only, so the insert fails; further down the file
  // itself is missing. In both cases WriteEventLog swallows the error and WriteEventLogEx raises
  // it.
  SetEventLogDatabase("Provider=P;Data Source=" + sMainFile + ";Mode=Read");
  EXPECT_NO_THROW(WriteEventLog(nullptr, tlError, 0, "lost"));
  EXPECT_THROW(WriteEventLogEx(nullptr, tlError, 0, "raised"), EDatabaseError);
  SetEventLogDatabase("Provider=P;Data Source=" + dir.file("missing.mdb"));
  EXPECT_NO_THROW(WriteEventLog(nullptr, tlError, 0, "lost"));
  EXPECT_THROW(WriteEventLogEx(nullptr, tlError, 0, "raised"), EDatabaseError);
  EXPECT_EQ(ExeLog(), "");  // nothing else reports the loss
}

TEST_F(EventLogTest, ExeLogRotatesAboveTheLimit) {
  struct Case {
    std::size_t size;
    bool rotated;
  };
  // maxKB 4: whole KB of the size compared with the limit.
  const Case cases[] = {{4 * 1024, false}, {5 * 1024 - 1, false}, {5 * 1024, true}, {9 * 1024, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string old(c.size, 'x');
    WriteFileBytes(ExeLogFile(), old);
    // An existing backup must not block the rotation: the old log replaces it, so just one earlier
    // log is kept.
    WriteFileBytes(ExeLogBackupFile(), "older backup");
    WriteExeLog("next", 4);
    const std::string line = "04/03/2026 05:06:07\t[" + ExePath() + "]next\n";
    const std::string log = ReadFileBytes(ExeLogFile());
    const std::string backup = ReadFileBytes(ExeLogBackupFile());
    // Sizes and ends only: a failure must not print kilobytes of filler.
    if (c.rotated) {
      EXPECT_TRUE(backup == old) << backup.size();
      EXPECT_EQ(log, line);
    } else {
      EXPECT_EQ(backup, "older backup");
      EXPECT_EQ(log.size(), old.size() + line.size());
      EXPECT_EQ(log.substr(old.size()), line);
    }
  }
  EXPECT_EQ(ExeLogBackupFile(), dir.file("tarnivo.LOG_BAK"));
}

TEST_F(EventLogTest, ExeLogFindsItsFileWithoutRegardToCaseAndNeverRaises) {
  // The file name differs from the expected one in case only. The line must be added here, or two
  // logs would grow side by side where file names are case-sensitive.
  WriteFileBytes(dir.file("TARNIVO.log"), "kept\n");
  WriteExeLog("appended", 4096);
  EXPECT_EQ(ReadFileBytes(dir.file("TARNIVO.log")), "kept\n04/03/2026 05:06:07\t[" + ExePath() + "]appended\n");

  // With no folder to write to, the line is lost in silence, and so is a report that falls back to
  // this log.
  ScopedProgramFolder gone(dir.file("no/such/folder"));
  EXPECT_NO_THROW(WriteExeLog("nowhere", 4096));
  SetEventLogDatabase("");
  EXPECT_NO_THROW(WriteEventLog(nullptr, tlError, 0, "nowhere"));
}

TEST_F(EventLogTest, ServiceLogKeepsNothing) {
  auto listing = [&] {
    std::vector<std::string> names;
    // Sizes are listed along with names, so text added to an existing file would show up as well
    // as a new file.
    for (auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
      names.push_back(e.path().string() + ":" + std::to_string(e.is_regular_file() ? e.file_size() : 0));
    std::sort(names.begin(), names.end());
    return names;
  };
  // Closed before the first listing, so that an open connection cannot change a file between the
  // two listings.
  CloseAllDatabases();
  auto before = listing();
  WriteServiceLog("anything", 4096);
  SetEventLogDatabase("");
  WriteServiceLog("", 0);
  EXPECT_EQ(listing(), before);
}

}  // namespace
}  // namespace tarnivo
