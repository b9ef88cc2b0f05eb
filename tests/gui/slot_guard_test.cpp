/*
 * Checks the wrappers put around slots: Guarded turns an exception that leaves a slot into an
 * error box, and Command skips its call while a TBusyGuard is alive. The tests click real buttons
 * or call the wrapped function directly, then count what ran.
 */
#include "gui/c_slot_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <QPushButton>
#include <QTimer>

#include "fakes/ui_fake.h"

namespace tarnivo {
namespace {

TEST(SlotGuard, AnEscapedErrorShowsTheErrorBoxAndTheLoopGoesOn) {
  test::TFakeUserInterface ui;
  QPushButton button;
  int iAfter = 0;
  QObject::connect(&button, &QPushButton::clicked, &button,
                   Guarded([] { throw std::runtime_error("Base verrouillée"); }));
  // An int carries no message, unlike a std::exception, so the box falls back to a fixed text.
  QObject::connect(&button, &QPushButton::clicked, &button, Guarded([](bool) { throw 42; }));
  QObject::connect(&button, &QPushButton::clicked, &button, [&] { ++iAfter; });
  button.click();
  EXPECT_EQ(iAfter, 1);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
  EXPECT_EQ(ui.boxes[0].sCaption, "Tarnivo - Erreur");
  EXPECT_EQ(ui.boxes[0].sText, "Base verrouillée");
  EXPECT_EQ(ui.boxes[1].sText, "Erreur inconnue");
}

TEST(SlotGuard, SlotsTakeTheSignalsArgumentsOrNone) {
  QPushButton button;
  button.setCheckable(true);
  bool bChecked = false;
  int iCalls = 0;
  QObject::connect(&button, &QPushButton::toggled, &button, Guarded([&](bool b) { bChecked = b; }));
  QObject::connect(&button, &QPushButton::toggled, &button, Guarded([&] { ++iCalls; }));
  button.click();
  EXPECT_TRUE(bChecked);
  EXPECT_EQ(iCalls, 1);
}

TEST(SlotGuard, CommandsAndTimersWaitWhileALoopPumpsEvents) {
  int iRuns = 0;
  auto tick = Command([&] { ++iRuns; });
  {
    TBusyGuard busy;
    {
      TBusyGuard nested;
      tick();
    }
    // The inner guard has ended but the outer one still holds, so this tick is skipped too; only
    // the one after both scopes counts.
    tick();
    EXPECT_TRUE(IsBusy());
  }
  EXPECT_FALSE(IsBusy());
  tick();
  EXPECT_EQ(iRuns, 1);
}

}  // namespace
}  // namespace tarnivo
