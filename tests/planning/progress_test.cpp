/*
 * Checks that progress is forwarded to the window unless the percentage falls within the current
 * phase. The last phase and percentage are shared state that outlives a window, so each scenario
 * starts with ResetOptimProgress. A recording sink receives calls from its construction until its
 * destruction.
 */
#include <gtest/gtest.h>

#include "fakes/ui_fake.h"
#include "planning/u_planif_basis_progress.h"

namespace tarnivo {
namespace {

using P = std::pair<int, int>;

TEST(NotifyOptimProgress, NeverGoesBackWithinAPhase) {
  struct Case {
    const char* name;
    std::vector<P> sent;
    std::vector<P> shown;
  };
  // The comparison looks at the previous call alone: a different phase number passes in either
  // direction, and an equal percentage passes too.
  const Case cases[] = {
      {"lower percent of the same phase dropped", {{3, 40}, {3, 20}}, {{3, 40}}},
      {"equal percent sent again", {{3, 40}, {3, 40}}, {{3, 40}, {3, 40}}},
      {"new phase always sent, even lower", {{3, 40}, {7, 0}}, {{3, 40}, {7, 0}}},
      {"back to an earlier phase is a new phase", {{7, 50}, {3, 10}, {3, 5}}, {{7, 50}, {3, 10}}},
      {"first call at phase 0 percent 0 compares with the start state", {{0, 0}}, {{0, 0}}},
  };
  for (const Case& c : cases) {
    ResetOptimProgress();
    test::TRecordingOptimProgressSink sink;
    for (const P& p : c.sent) NotifyOptimProgress(p.first, p.second);
    EXPECT_EQ(sink.received, c.shown) << c.name;
  }
}

TEST(NotifyOptimProgress, RemembersWhatWasSentWithoutAWindow) {
  ResetOptimProgress();
  NotifyOptimProgress(3, 40);  // no progress window registered: nothing shown
  test::TRecordingOptimProgressSink sink;
  // This is dropped because the 40 sent earlier was remembered although nobody received it.
  NotifyOptimProgress(3, 20);
  NotifyOptimProgress(3, 60);
  EXPECT_EQ(sink.received, (std::vector<P>{{3, 60}}));
}

TEST(NotifyOptimProgress, AClosedWindowReceivesNothing) {
  ResetOptimProgress();
  { test::TRecordingOptimProgressSink closed; }
  test::TRecordingOptimProgressSink open;
  NotifyOptimProgress(1, 10);
  EXPECT_EQ(open.received, (std::vector<P>{{1, 10}}));
}

}  // namespace
}  // namespace tarnivo
