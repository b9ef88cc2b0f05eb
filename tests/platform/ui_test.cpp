#include "platform/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "fakes/ui_fake.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/files.h"
#include "test_support.h"

namespace tarnivo {
namespace {

TEST(UserInterface, HeadlessDefaultAnswersNoToConfirmationsAndOkToTheRest) {
  ASSERT_EQ(SetUserInterface(nullptr), nullptr);
  EXPECT_FALSE(ShowMessageBox(TMessageBoxKind::mbkConfirmation, "T", "Supprimer ?"));
  EXPECT_TRUE(ShowMessageBox(TMessageBoxKind::mbkError, "T", "x"));
  ProcessMessages();
  THourglass busy;
  CreateWaitWindow()->SetProgress(3);
}

TEST(UserInterface, FakeInstallsItselfAndRestoresThePreviousInterface) {
  test::TFakeUserInterface outer;
  {
    test::TFakeUserInterface inner;
    ShowMessage("inner");
    EXPECT_EQ(inner.boxes.size(), 1u);
  }
  ShowMessage("outer");
  ASSERT_EQ(outer.boxes.size(), 1u);
  EXPECT_EQ(outer.boxes[0].sText, "outer");
  EXPECT_EQ(outer.boxes[0].kind, TMessageBoxKind::mbkPlain);
  EXPECT_EQ(outer.boxes[0].sCaption, ApplicationTitle());
}

TEST(UserInterface, ScriptedAnswersAreUsedInOrderThenTheDefault) {
  test::TFakeUserInterface ui;
  ui.ScriptAnswers({true, false});
  ui.bDefaultAnswer = true;
  EXPECT_TRUE(ShowMessageBox(TMessageBoxKind::mbkConfirmation, "c", "1"));
  EXPECT_FALSE(ShowMessageBox(TMessageBoxKind::mbkConfirmation, "c", "2"));
  // An OK box does not use up an answer.
  EXPECT_TRUE(ShowMessageBox(TMessageBoxKind::mbkInformation, "c", "info"));
  EXPECT_TRUE(ShowMessageBox(TMessageBoxKind::mbkConfirmation, "c", "3"));
}

TEST(UserInterface, NestedHourglassRestoresOnlyAtTheOutermostEndEvenOnException) {
  test::TFakeUserInterface ui;
  try {
    THourglass outer;
    {
      THourglass inner;
      EXPECT_TRUE(ui.bHourglassOn);
    }
    EXPECT_TRUE(ui.bHourglassOn);
    throw std::runtime_error("boom");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(ui.bHourglassOn);
  EXPECT_EQ(ui.hourglass, (std::vector<bool>{true, false}));
}

TEST(UserInterface, WaitWindowRecordsItsLifeAndProcessMessagesRunsTheHook) {
  test::TFakeUserInterface ui;
  int iEvents = 0;
  ui.onProcessMessages = [&] { ++iEvents; };
  {
    auto wait = CreateWaitWindow();
    wait->SetMaximum(4);
    wait->SetMessage("Compactage terminé");
    wait->SetProgress(1);
    ProcessMessages();
    EXPECT_TRUE(ui.waitWindows.at(0)->bOpen);
  }
  const auto& rec = *ui.waitWindows.at(0);
  EXPECT_FALSE(rec.bOpen);
  EXPECT_EQ(rec.iMaximum, 4);
  EXPECT_EQ(rec.progress, std::vector<int>{1});
  EXPECT_EQ(rec.messages, std::vector<std::string>{"Compactage terminé"});
  EXPECT_EQ(iEvents, 1);
  EXPECT_EQ(ui.iProcessMessagesCalls, 1);
}

TEST(RepaintBudget, ANewPercentageOrFiftyMillisecondsSinceTheLastRepaint) {
  ScopedFakeClock clock(EncodeDate(2026, 3, 2));
  TRepaintBudget budget;
  struct Case {
    int iAdvanceMs, iValue, iMaximum;
    bool bDue;
  };
  const Case cases[] = {
      {0, 1, 1000, true},     // the first position always
      {0, 2, 1000, false},    // still 0 %
      {49, 3, 1000, false},   // 49 ms since the repaint
      {1, 4, 1000, true},     // 50 ms
      {0, 10, 1000, true},    // 1 %
      {10, 19, 1000, false},  // still 1 %
      {0, 20, 1000, true},    // 2 %
      {100, 20, 1000, true},  // an unchanged position repaints too once the time has passed
      {0, 1000, 1000, true},  // 100 %
      {0, 5, 0, true},        // a bar without a maximum is at 0 %
      {0, 6, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "+" << c.iAdvanceMs << " ms, " << c.iValue << "/" << c.iMaximum);
    clock.Advance(c.iAdvanceMs);
    EXPECT_EQ(budget.Due(c.iValue, c.iMaximum), c.bDue);
  }
}

TEST(RepaintBudget, AFastLoopRepaintsAboutOncePerPercentAndASlowOneNeverWaitsPastAHundredMilliseconds) {
  ScopedFakeClock clock(EncodeDate(2026, 3, 2));
  {
    // 10,000 steps in one second.
    TRepaintBudget budget;
    int iRepaints = 0;
    for (int i = 1; i <= 10000; ++i) {
      if (i % 10 == 0) clock.Advance(1);
      if (budget.Due(i, 10000)) ++iRepaints;
    }
    EXPECT_LE(iRepaints, 100 + 1000 / 50);
    EXPECT_GE(iRepaints, 100);
  }
  {
    // A report every 30 ms of a bar that does not move.
    TRepaintBudget budget;
    std::int64_t iLast = 0, iLongest = 0;
    int iRepaints = 0;
    for (std::int64_t t = 0; t <= 3000; t += 30) {
      if (budget.Due(7, 100)) {
        iLongest = std::max(iLongest, t - iLast);
        iLast = t;
        ++iRepaints;
      }
      clock.Advance(30);
    }
    EXPECT_LE(iLongest, 100);
    EXPECT_LE(iRepaints, 3000 / 50 + 1);
  }
}

TEST(OptimProgressSink, LastRegisteredReceivesAndAClosedWindowIsNotTargeted) {
  EXPECT_FALSE(SendOptimProgress(3, 0));
  test::TRecordingOptimProgressSink first;
  {
    test::TRecordingOptimProgressSink second;
    EXPECT_TRUE(SendOptimProgress(3, 40));
    EXPECT_EQ(second.received, (std::vector<std::pair<int, int>>{{3, 40}}));
  }
  // The second window closed: it cleared the target, and an older window is not brought back.
  EXPECT_EQ(OptimProgressSink(), nullptr);
  EXPECT_FALSE(SendOptimProgress(7, 0));
  // Unregistering a sink that is not the target leaves the target alone.
  RegisterOptimProgressSink(&first);
  test::TRecordingOptimProgressSink third;
  UnregisterOptimProgressSink(&first);
  EXPECT_EQ(OptimProgressSink(), &third);
  EXPECT_TRUE(first.received.empty());
}

// Work that runs long in one call ticks the thread's TWorkTicks: the walk over the rows a query
// read, a file copy, and SQLite's own statements only where the ticks take them; without a
// TWorkTicks nothing ticks, and the one made last takes the ticks until it goes.
TEST(WorkTicks, LongWorkTicksTheTicksOfItsThread) {
  test::TempDir dir;
  const std::string sDb = test::JetConnectionString(test::MakeTempDatabase(dir, "main.sql", "TICKS.MDB"));
  {
    TDbQuery q(sDb, "CREATE TABLE t (v)");
    q.ExecSQL();
  }
  TDbQuery(sDb,
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
           "INSERT INTO t SELECT i FROM n")
      .ExecSQL();
  test::WriteFileBytes(dir.file("big"), std::string(1 << 20, 'x'));
  const auto walk = [&] {
    TDbQuery q(sDb, "SELECT v FROM t");
    for (q.Open(); !q.Eof(); q.Next()) {
    }
  };
  const auto statement = [&] {
    TDbQuery q(sDb, "SELECT count(*) FROM t a, t b WHERE a.v < 100");
    q.Open();
  };
  const auto copy = [&] { ASSERT_TRUE(CopyFile(dir.file("big"), dir.file("copy"), false)); };
  const struct Case {
    const char* sWork;
    std::function<void()> work;
    bool bInStatements;
    bool bTicks;
  } cases[] = {
      {"walk", walk, false, true},
      {"copy", copy, false, true},
      {"statement", statement, false, false},
      {"statement", statement, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sWork) + (c.bInStatements ? " in statements" : ""));
    int iOuter = 0, iInner = 0;
    c.work();  // no TWorkTicks: nothing to tick
    const TWorkTicks outer([&] { ++iOuter; });
    {
      const TWorkTicks inner([&] { ++iInner; }, c.bInStatements);
      c.work();
    }
    EXPECT_EQ(iInner > 0, c.bTicks);
    EXPECT_EQ(iOuter, 0);
  }
}

// Work handed beside the thread runs on a thread of its own while its caller ticks, and its
// failure comes out to the caller; without a TWorkTicks it runs on the caller's thread.
TEST(WorkTicks, WorkBesideRunsElsewhereWhileItsCallerTicks) {
  std::thread::id ranOn;
  WorkBeside([&] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, std::this_thread::get_id());

  std::atomic<int> iTicks{0};
  const TWorkTicks ticks([&] { ++iTicks; });
  // The work ends once the caller has ticked twice (or after 10 s, which fails below).
  WorkBeside([&] {
    ranOn = std::this_thread::get_id();
    for (int i = 0; i < 1000 && iTicks < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_GE(iTicks, 2);
  EXPECT_THROW(WorkBeside([] { throw std::runtime_error("refused"); }), std::runtime_error);
}

}  // namespace
}  // namespace tarnivo
