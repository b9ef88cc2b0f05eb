// The planification bar's "Optimiser" on the demonstration working set, against the loopback
// optimisation service with the demonstration's planner: the progress window while it runs, the
// final box, and the tours of the answer after the reload.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "event_loop_probe.h"
#include "fakes/demo_working_set.h"
#include "fakes/demo_xtour.h"
#include "fakes/xtour_server.h"
#include "gui/c_slot_guard.h"
#include "gui_support.h"
#include "lists/c_list_model.h"
#include "main/f_main_lists.h"
#include "main/f_main_tours.h"
#include "main/c_user_interface.h"
#include "main/f_main_views.h"
#include "main/f_waiting.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/soap/transport.h"
#include "qt_boxes_watch.h"
#include "ui_f_main.h"
#include "ui_f_main_planif.h"
#include "ui_f_waiting.h"

namespace tarnivo {
namespace {

// Records the boxes like the fake it replaces and also notes the progress window open behind
// each one (the final box of the optimisation comes while it is open; the program's own boxes put
// it out of sight, as the test with them shows).
class TBoxesOverProgress : public test::TFakeUserInterface {
public:
  bool MessageBox(TMessageBoxKind kind, const std::string& sCaption, const std::string& sText) override {
    int iOpen = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* waiting = qobject_cast<TFrmWaiting*>(w); waiting && waiting->isVisible()) {
        ++iOpen;
        if (sGrab.empty()) sGrab = test::SaveGrab(waiting, "xtour_progress");
      }
    progressOpen.push_back(iOpen);
    if (ViewsShown) shown.push_back(ViewsShown());
    return TFakeUserInterface::MessageBox(kind, sCaption, sText);
  }
  std::vector<int> progressOpen;
  std::string sGrab;
  // What the main window shows behind each box.
  std::function<std::string()> ViewsShown;
  std::vector<std::string> shown;
};

class XTourCommandTest : public test::MainWindowTest {
protected:
  std::unique_ptr<TFrmMain> SignedIn() {
    auto frm = MainWindowTest::SignedIn();
    dm.SetUpXTourService(server.Url());
    return frm;
  }
  // Step and tour codes of the working set.
  std::set<std::string> TourCodes() const {
    std::set<std::string> codes;
    for (const auto& step : *dm.WorkingSet.PDLSelected()) codes.insert(step->sResCode + "/" + step->sTourCode);
    return codes;
  }
  // Each step of the working set in its order: what an ordering sets of it.
  std::vector<std::string> StepsHeld() const {
    std::vector<std::string> steps;
    for (const auto& s : *dm.WorkingSet.PDLSelected())
      steps.push_back(fmt::format("{} {}/{}/{} {} {} {} {} {} {} {} {} {} {} {}", s->iId, s->sResCode.str(),
                                  s->sTourCode.str(), s->iStepOrder, s->dtStart, s->dKMBefore, s->dTimeBefore,
                                  s->dKMAfter, s->dTimeAfter, s->iDelay, s->iEarliness, s->iWaitingPeriod,
                                  s->sLastStatus, s->dResLati, s->dResLongi));
    return steps;
  }
  // The tours, unplanned steps, planned counter and important delays on show.
  static std::string ViewsShown(const TFrmMain& frm) {
    const TMainTours& t = *test::ViewsOf(frm).Tours;
    return std::to_string(t.lvTour->rowCount()) + " tours, " + std::to_string(t.lvTourStepUnplanned->rowCount()) +
           " hors tournée, " + t.uiPlanif->labNbStepOpti->text().toStdString() + " optimisées, " +
           t.uiPlanif->labNbRetard->text().toStdString() + " retards";
  }
  static bool AnyProgressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TFrmWaiting*>(w)) return true;
    return false;
  }

  test::FakeXTourServer server;
};

TEST_F(XTourCommandTest, OptimiserPlansTheWholeRangeAndShowsTheNewTours) {
  auto frm = SignedIn();
  server.Plan(test::DemoXTourPlan);
  ASSERT_EQ(frm->ui->btnOptimizePlanifSimu->text(), QString("Optimiser"));
  test::SaveGrab(frm.get(), "xtour_planif_bar");
  TBoxesOverProgress boxes;
  boxes.ViewsShown = [&] { return ViewsShown(*frm); };
  QTest::mouseClick(frm->ui->btnOptimizePlanifSimu, Qt::LeftButton);

  const auto sent = server.LastRequest();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->vehicules.Count(), 3u);
  EXPECT_EQ(sent->orders.Count(), static_cast<std::size_t>(test::kDemoPlannedSteps + test::kDemoUnplannedSteps));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].sText.rfind("Optimisation terminée (Durée d'optimisation: ", 0), 0u);
  // It counts what the stored answer holds.
  EXPECT_NE(boxes.boxes[0].sText.find(
                "\nNb tournées : " + std::to_string(test::kDemoTours) + "\nNb étapes optimisées : " +
                std::to_string(test::kDemoPlannedSteps + test::kDemoUnplannedSteps) + "\nEtapes non planifiées : 0"),
            std::string::npos)
      << boxes.boxes[0].sText;
  EXPECT_EQ(boxes.progressOpen, std::vector<int>{1});
  EXPECT_FALSE(boxes.sGrab.empty());
  EXPECT_FALSE(AnyProgressWindow());

  // The reloaded views show the answer: every step planned, in the service's three tours.
  const std::string sDay = FormatDateTime("yymmdd", dm.iDateFrom);
  EXPECT_EQ(test::ViewsOf(*frm).Tours->lvTour->rowCount(), test::kDemoTours);
  EXPECT_EQ(test::ViewsOf(*frm).Tours->lvTourStepUnplanned->rowCount(), 0);
  EXPECT_EQ(dm.WorkingSet.PSSelected()->iNbSecto1, test::kDemoPlannedSteps + test::kDemoUnplannedSteps);
  TDbQuery q(MainConnectionString, "SELECT DISTINCT PLNDTOURCODE FROM TBPLANIFDETAIL ORDER BY 1");
  q.Open();
  std::vector<std::string> codes;
  for (; !q.Eof(); q.Next()) codes.push_back(q.FieldByName("PLNDTOURCODE").AsString());
  EXPECT_EQ(codes, (std::vector<std::string>{sDay + "-002", sDay + "-003", sDay + "-004"}));
  // The final box came over the stored state, the very one a reload shows: the working set
  // holds the steps as stored and in a load's order, and the views show them.
  ASSERT_EQ(boxes.shown.size(), 1u);
  const std::vector<std::string> held = StepsHeld();
  ASSERT_TRUE(frm->LoadPlanifDetails(dm.iDateFrom, dm.iDateTo));
  EXPECT_EQ(held, StepsHeld());
  EXPECT_EQ(boxes.shown[0], ViewsShown(*frm));
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpTour);
  test::SaveGrab(frm.get(), "xtour_tours_after");
}

TEST_F(XTourCommandTest, TheFinalBoxOpensWithTheProgressWindowOutOfSight) {
  auto frm = SignedIn();
  server.Plan(test::DemoXTourPlan);
  test::TQtBoxesWatch boxes;
  QTest::mouseClick(frm->ui->btnOptimizePlanifSimu, Qt::LeftButton);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0].rfind("Optimisation terminée", 0), 0u);
  EXPECT_EQ(boxes.progressInSight, std::vector<bool>{false});
  EXPECT_FALSE(AnyProgressWindow());
}

TEST_F(XTourCommandTest, ARequestThatCannotBeBuiltClosesTheProgressWindowAndReloads) {
  auto frm = SignedIn();
  ExecScript(MainConnectionString, "UPDATE TBPLANIFDETAIL SET PLNDRESOURCECODE='abc' WHERE PLNDID=1;");
  dm.WorkingSet.PDLSelected()->GetItemById(1)->sResCode = "abc";
  TBoxesOverProgress boxes;
  QTest::mouseClick(frm->ui->btnOptimizePlanifSimu, Qt::LeftButton);
  EXPECT_TRUE(server.Requests().empty());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, TMessageBoxKind::mbkError);
  EXPECT_EQ(boxes.boxes[0].sText.rfind("Une erreur s'est produite pendant la phase d'optimisation\r\n\r\n", 0), 0u)
      << boxes.boxes[0].sText;
  EXPECT_EQ(boxes.progressOpen, std::vector<int>{0});
  EXPECT_FALSE(AnyProgressWindow());
  EXPECT_FALSE(IsBusy());
  // Reloaded from the database: the list holds the stored codes.
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->GetItemById(1)->sResCode, "abc");
  EXPECT_EQ(test::ViewsOf(*frm).Lists->lvTickets->rowCount(), test::kDemoPlannedSteps + test::kDemoUnplannedSteps);
}

TEST_F(XTourCommandTest, AServiceThatFailsShowsItsErrorOnlyAndChangesNothing) {
  auto frm = SignedIn();
  server.Fault("Service indisponible");
  const std::set<std::string> before = TourCodes();
  const int iPlanned = dm.WorkingSet.PSSelected()->iNbSecto1;
  TBoxesOverProgress boxes;
  QTest::mouseClick(frm->ui->btnOptimizePlanifSimu, Qt::LeftButton);
  // No "Optimisation terminée" after the failure, and the planned count is not set to 0.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, TMessageBoxKind::mbkError);
  EXPECT_NE(boxes.boxes[0].sText.find("Service indisponible"), std::string::npos);
  EXPECT_EQ(TourCodes(), before);
  EXPECT_EQ(dm.WorkingSet.PSSelected()->iNbSecto1, iPlanned);
  EXPECT_FALSE(AnyProgressWindow());
}

// Records the boxes like the fake, and while a call waits does what the windows' interface does.
class TWaitingWindows : public TBoxesOverProgress {
public:
  bool CallWaits(std::uint64_t iWaitedMs) override {
    TFakeUserInterface::CallWaits(iWaitedMs);
    return PaintWhileCallWaits();
  }
};

// Paints of a widget and its children.
class TPaintCounter : public QObject {
public:
  explicit TPaintCounter(QWidget* w) {
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
  }
  int iPaints = 0;

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++iPaints;
    return false;
  }
};

// While the service thinks, the window's event loop keeps running: the progress window paints,
// the user's clicks elsewhere are not taken (the page stays), and "Annuler" ends the call: the
// command says so, and nothing of an answer is stored.
TEST_F(XTourCommandTest, WhileTheServiceThinksTheWindowRepaintsAndAnnulerEndsTheCall) {
  auto frm = SignedIn();
  server.Plan(test::DemoXTourPlan);
  server.Delay(5000);
  const std::set<std::string> before = TourCodes();
  const int iPlanned = dm.WorkingSet.PSSelected()->iNbSecto1;
  QWidget* page = frm->ui->stprMain->currentWidget();
  TWaitingWindows ui;
  std::unique_ptr<TPaintCounter> paints;
  int iPaintsBeforeCancel = -1;
  bool bCancelShown = false;
  test::TEventLoopProbe probe;
  probe.onRun = [&](std::chrono::milliseconds t) {
    TFrmWaiting* waiting = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TFrmWaiting*>(w); p && p->isVisible()) waiting = p;
    if (!waiting) return;
    if (!paints) {
      paints = std::make_unique<TPaintCounter>(waiting);
      bCancelShown = waiting->ui->btnCancel->isVisible();
      // A click elsewhere while the call waits: a page button of the main window.
      QTest::mouseClick(frm->ui->sbClients, Qt::LeftButton);
      waiting->ui->labProgressBar->update();
    } else if (t >= std::chrono::milliseconds(1000) && iPaintsBeforeCancel < 0 && !server.Requests().empty()) {
      // Cancelled once the service has the request: on a loaded machine the request may still be
      // in the making at one second, and a cancel then ends the command before any call.
      iPaintsBeforeCancel = paints->iPaints;
      QTest::mouseClick(waiting->ui->btnCancel, Qt::LeftButton);
    }
  };
  QTest::mouseClick(frm->ui->btnOptimizePlanifSimu, Qt::LeftButton);
  probe.Stop();

  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(bCancelShown);
  EXPECT_GT(iPaintsBeforeCancel, 0) << "the progress window never painted while the call waited";
  EXPECT_GE(probe.Runs(), 10);
  EXPECT_FALSE(ui.callWaits.empty());
  // The click on the page button was dropped, not kept for after the call.
  QCoreApplication::processEvents();
  EXPECT_EQ(frm->ui->stprMain->currentWidget(), page);
  EXPECT_NE(page, frm->ui->stpClient);
  // The call ended at the cancel, before the answer came: one box says so, nothing is stored.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkInformation);
  EXPECT_EQ(ui.boxes[0].sText, kXTourCancelledText);
  EXPECT_EQ(TourCodes(), before);
  EXPECT_EQ(dm.WorkingSet.PSSelected()->iNbSecto1, iPlanned);
  EXPECT_FALSE(AnyProgressWindow());
  EXPECT_FALSE(IsBusy());
}

// Every step's row as stored: its vehicle, tour, order, status, start and leg.
std::string StoredSteps(const std::string& sConnection) {
  static const char* const kFields[] = {"PLNDID",         "PLNDRESOURCECODE", "PLNDTOURCODE", "PLNDSTEPORDER",
                                        "PLNDLASTSTATUS", "PLNDDTSTART",      "PLNDKMBEFORE"};
  TDbQuery q(sConnection, "SELECT * FROM TBPLANIFDETAIL ORDER BY PLNDID");
  std::string sRows;
  for (q.Open(); !q.Eof(); q.Next()) {
    for (const char* sField : kFields) sRows += q.FieldByName(sField).AsString() + ";";
    sRows += "\n";
  }
  return sRows;
}

// The request is built and the answer stored on the window's thread: the progress window names
// that step and the event loop runs while it does, and "Annuler" given then stores nothing (a
// request cancelled while it is built is not sent; a store cancelled part way, some of its rows
// written, rolls back whole).
TEST_F(XTourCommandTest, AnnulerWhileTheRequestIsBuiltOrTheAnswerIsStoredStoresNothing) {
  const struct Case {
    const char* sPhase;
    const char* sStep;
    int iFromPercent;
    std::size_t iSent;
  } cases[] = {
      {"Veuillez patienter - Organisation des clusters", "Construction de la demande", 0, 0},
      {"Veuillez patienter - Préparation des résultats", "Enregistrement de la réponse", 0, 1},
      // Past the answer's reading: its rows are being written.
      {"Veuillez patienter - Préparation des résultats", "Enregistrement de la réponse", 51, 1},
  };
  auto frm = SignedIn();
  server.Plan(test::DemoXTourPlan);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sPhase) + " " + std::to_string(c.iFromPercent));
    const std::set<std::string> before = TourCodes();
    const std::string sStored = StoredSteps(MainConnectionString);
    const int iPlanned = dm.WorkingSet.PSSelected()->iNbSecto1;
    const std::size_t iSentBefore = server.Requests().size();
    TWaitingWindows ui;
    bool bClicked = false;
    test::TEventLoopProbe probe;
    probe.onRun = [&](std::chrono::milliseconds) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TFrmWaiting*>(w); !bClicked && p && p->isVisible() &&
                                                     p->ui->labProgressBar->text() == QString::fromUtf8(c.sPhase) &&
                                                     p->ui->labProgressBar2->text() == QString::fromUtf8(c.sStep) &&
                                                     p->ui->pbDetail->value() >= c.iFromPercent) {
          bClicked = true;
          QTest::mouseClick(p->ui->btnCancel, Qt::LeftButton);
        }
    };
    QTest::mouseClick(frm->ui->btnOptimizePlanifSimu, Qt::LeftButton);
    probe.Stop();

    EXPECT_TRUE(bClicked) << "the event loop never ran in that phase";
    EXPECT_EQ(server.Requests().size() - iSentBefore, c.iSent);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].sText, kXTourCancelledText);
    EXPECT_EQ(StoredSteps(MainConnectionString), sStored);
    EXPECT_EQ(TourCodes(), before);
    EXPECT_EQ(dm.WorkingSet.PSSelected()->iNbSecto1, iPlanned);
    EXPECT_FALSE(AnyProgressWindow());
  }
}

}  // namespace
}  // namespace tarnivo
