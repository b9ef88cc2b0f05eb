#include "main/c_user_interface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "Commun/u_MultiLangue.h"
#include "Commun/u_gestion_chaine.h"
#include "event_loop_probe.h"
#include "gui_support.h"
#include "main/f_wait.h"
#include "main/f_waiting.h"
#include "planning/u_planif_basis_progress.h"
#include "platform/date_time.h"
#include "test_support.h"
#include "ui_f_wait.h"

namespace tarnivo {
namespace {

TEST(QtUserInterface, BoxesShowPlainTextWithoutIconAndTheKindsButtons) {
  struct Case {
    TMessageBoxKind kind;
    QMessageBox::StandardButtons buttons;
  } cases[] = {
      {TMessageBoxKind::mbkError, QMessageBox::Ok},
      {TMessageBoxKind::mbkInformation, QMessageBox::Ok},
      {TMessageBoxKind::mbkPlain, QMessageBox::Ok},
      {TMessageBoxKind::mbkConfirmation, QMessageBox::Yes | QMessageBox::No},
  };
  for (const Case& c : cases) {
    auto box = CreateMessageBox(c.kind, "Tarnivo - Erreur", "<b>Client</b> & <i>x</i>");
    EXPECT_EQ(box->standardButtons(), c.buttons);
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), QString("<b>Client</b> & <i>x</i>"));
    EXPECT_EQ(box->windowTitle(), QString("Tarnivo - Erreur"));
  }
}

// A report of a line per tour scrolls within a box that fits the screen; a short text does not.
TEST(QtUserInterface, ALongTextScrollsInABoxThatFitsTheScreen) {
  std::string sLong;
  for (int i = 1; i <= 240; ++i) sLong += "Optimisation tournée " + std::to_string(i) + "-T1 : OK\r\n";
  auto box = CreateMessageBox(TMessageBoxKind::mbkInformation, "Tarnivo - Information", sLong);
  box->show();
  QApplication::processEvents();
  const auto* scroll = box->findChild<QScrollArea*>("sbxBoxText");
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(box->text(), QString::fromStdString(sLong));
  EXPECT_LE(box->frameGeometry().height(), box->screen()->availableGeometry().height());
  EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  test::SaveGrab(box.get(), "long_box");

  auto shortBox = CreateMessageBox(TMessageBoxKind::mbkInformation, "Tarnivo - Information", "Géocodage terminé.");
  EXPECT_EQ(shortBox->findChild<QScrollArea*>("sbxBoxText"), nullptr);
}

// In English, a box's caption and each line of its text are looked up by their French wording;
// a plain box keeps the application's title, and a line without its English stays.
TEST(QtUserInterface, BoxesSpeakTheActiveLanguage) {
  test::TempDir dir;
  test::WriteFileBytes(
      dir.file("tarnivo.lng"),
      "ID\tFrançais\tEnglish\r\n"
      "*\t%s - Erreur\t%s - Error\r\n"
      "*\tEtes-vous sûr de vouloir envoyer %d missions ?\tAre you sure you want to send %d missions?\r\n"
      "*\tErreur dans le traitement.\tThe processing failed.\r\n");
  bool bValid = false;
  TLangItemList table(dir.file("tarnivo.lng"), bValid);
  SetActiveLanguage(&table);
  const std::string sText = "Erreur dans le traitement.\r\n\r\ndisk full";
  ASSERT_TRUE(table.SetLangIndex(1));
  auto box = CreateMessageBox(TMessageBoxKind::mbkError, "Tarnivo - Erreur", sText);
  EXPECT_EQ(box->windowTitle(), QString("Tarnivo - Error"));
  EXPECT_EQ(box->text(), QString("The processing failed.\r\n\r\ndisk full"));
  box = CreateMessageBox(TMessageBoxKind::mbkPlain, "Tarnivo", "Etes-vous sûr de vouloir envoyer 3 missions ?");
  EXPECT_EQ(box->windowTitle(), QString("Tarnivo"));
  EXPECT_EQ(box->text(), QString("Are you sure you want to send 3 missions?"));
  // French: as the code wrote it.
  ASSERT_TRUE(table.SetLangIndex(0));
  box = CreateMessageBox(TMessageBoxKind::mbkError, "Tarnivo - Erreur", sText);
  EXPECT_EQ(box->windowTitle(), QString("Tarnivo - Erreur"));
  EXPECT_EQ(box->text(), QString::fromStdString(sText));
  SetActiveLanguage(nullptr);
}

// The three boxes of the client library through the installed interface: their captions, and a
// confirmation answered by a click.
TEST(QtUserInterface, InstalledForItsLifeAndAnsweringTheBoxes) {
  TUserInterface* before = &UserInterface();
  {
    TQtUserInterface ui;
    EXPECT_EQ(&UserInterface(), &ui);
    struct Case {
      std::function<bool()> show;
      QString sCaption;
      QMessageBox::StandardButton click;
      bool bAnswer;
    } cases[] = {
        {[] { return AskConfirmation("Supprimer ?", "3 étapes"); }, "Tarnivo - Confirmation", QMessageBox::Yes, true},
        {[] { return AskConfirmation("Supprimer ?"); }, "Tarnivo - Confirmation", QMessageBox::No, false},
        {[] {
           DisplayErrorBox("Echec", "détail");
           return true;
         },
         "Tarnivo - Erreur", QMessageBox::Ok, true},
        {[] {
           DisplayInformationBox("Fini");
           return true;
         },
         "Tarnivo - Information", QMessageBox::Ok, true},
    };
    for (const Case& c : cases) {
      QString sCaption, sText;
      test::OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        sCaption = box->windowTitle();
        sText = box->text();
        box->button(c.click)->click();
      });
      EXPECT_EQ(c.show(), c.bAnswer);
      EXPECT_EQ(sCaption, c.sCaption);
    }
  }
  EXPECT_EQ(&UserInterface(), before);
}

TEST(QtUserInterface, HourglassNestsAndComesBackAfterAnException) {
  TQtUserInterface ui;
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  try {
    THourglass outer;
    {
      THourglass inner;
      ASSERT_TRUE(QApplication::overrideCursor());
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_TRUE(QApplication::overrideCursor());
    throw std::runtime_error("x");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtUserInterface, ProcessMessagesRunsPendingEvents) {
  TQtUserInterface ui;
  bool bRan = false;
  QTimer::singleShot(0, [&] { bRan = true; });
  ProcessMessages();
  EXPECT_TRUE(bRan);
}

TEST(QtUserInterface, WaitWindowStaysOnTopAndShowsItsProgressAtOnce) {
  TQtUserInterface ui;
  std::unique_ptr<TWaitWindow> wait = CreateWaitWindow();
  auto* frm = dynamic_cast<TFrmWait*>(wait.get());
  ASSERT_TRUE(frm);
  EXPECT_TRUE(frm->isVisible());
  EXPECT_EQ(frm->windowTitle(), QString("Traitement en cours"));
  EXPECT_TRUE(frm->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(frm->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(frm->size(), QSize(302, 57));
  EXPECT_EQ(frm->ui->labMsg->text(), QString("Veuillez patienter..."));
  wait->SetMaximum(40);
  wait->SetProgress(10);
  EXPECT_EQ(frm->ui->pb->maximum(), 40);
  EXPECT_EQ(frm->ui->pb->value(), 10);
  test::SaveGrab(frm, "wait_window");
  wait.reset();
  EXPECT_TRUE(QApplication::topLevelWidgets().indexOf(frm) < 0);
}

// The bar moves by the repaint budget, and a window back from behind a box shows where the loop
// is at once, whatever the budget says.
TEST(QtUserInterface, WaitWindowMovesByItsBudgetAndComesBackFromABoxUpToDate) {
  ScopedFakeClock clock(EncodeDate(2026, 3, 2));
  TQtUserInterface ui;
  std::unique_ptr<TWaitWindow> wait = CreateWaitWindow();
  auto* frm = dynamic_cast<TFrmWait*>(wait.get());
  ASSERT_TRUE(frm);
  wait->SetMaximum(1000);
  wait->SetProgress(10);
  wait->SetProgress(11);  // still 1 %, no time passed
  EXPECT_EQ(frm->ui->pb->value(), 10);
  clock.Advance(50);
  wait->SetProgress(12);
  EXPECT_EQ(frm->ui->pb->value(), 12);

  test::OnNextModal([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_TRUE(box);
    box->button(QMessageBox::Ok)->click();
  });
  DisplayInformationBox("Un message");
  EXPECT_FALSE(frm->isVisible());
  wait->SetProgress(13);
  EXPECT_TRUE(frm->isVisible());
  EXPECT_EQ(frm->ui->pb->value(), 13);
}

// A loop that holds the thread moves its progress window: the windows' event loop runs within
// the call (a window uncovered meanwhile paints again), for the wait window and for the
// optimisation's progress window alike.
TEST(QtUserInterface, ProgressWindowsRunTheEventLoopAsTheyMove) {
  TFrmWait wait;
  wait.SetMaximum(10);
  test::TEventLoopProbe waitProbe;
  wait.SetProgress(5);
  EXPECT_GT(waitProbe.Runs(), 0);

  TFrmWaiting waiting(1);
  waiting.show();
  test::TEventLoopProbe waitingProbe;
  waiting.OptimProgress(kOptimPhaseResults, 30);
  EXPECT_GT(waitingProbe.Runs(), 0);
}

// The probe counts a block wherever it falls: before the loop first runs (a command's first
// block), between two runs, or after the last run before the result shows.
TEST(EventLoopProbe, ABlockCountsWhereverItFalls) {
  using namespace std::chrono_literals;
  enum class TWhere { wBeforeFirstRun, wBetweenRuns, wBeforeStop };
  for (const TWhere where : {TWhere::wBeforeFirstRun, TWhere::wBetweenRuns, TWhere::wBeforeStop}) {
    SCOPED_TRACE(static_cast<int>(where));
    test::TEventLoopProbe probe;
    const auto block = [] { std::this_thread::sleep_for(250ms); };
    if (where == TWhere::wBeforeFirstRun) block();
    QCoreApplication::processEvents();
    if (where == TWhere::wBetweenRuns) block();
    QCoreApplication::processEvents();
    if (where == TWhere::wBeforeStop) block();
    probe.Stop();
    EXPECT_EQ(probe.Runs(), 2);
    EXPECT_GE(probe.LongestGap(), 250ms);
    ASSERT_EQ(probe.Noted().size(), 1u);
    EXPECT_EQ(probe.Noted()[0].length, probe.LongestGap());
  }
}

}  // namespace
}  // namespace tarnivo
