// The main window as a desktop user expects it, on the demonstration working set: the chosen rows
// stay chosen through commands and refreshes, no box opens under the progress window, what a
// command changed shows at once, and the window fits a laptop's screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QAbstractButton>
#include <QFrame>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/f_confirm_generation_step.h"
#include "dialogs/f_edit_client.h"
#include "dialogs/f_generate_step.h"
#include "dialogs/f_roadbook.h"
#include "dialogs/f_tour_dialogs.h"
#include "dialogs/f_valid_express.h"
#include "fakes/demo_working_set.h"
#include "gui/c_style.h"
#include "gui_support.h"
#include "lists/c_list_model.h"
#include "main/c_user_interface.h"
#include "main/f_main_commands.h"
#include "main/map/f_main_explorer.h"
#include "main/f_main_lists.h"
#include "main/map/f_main_map.h"
#include "main/f_main_planif_commands.h"
#include "main/f_main_tours.h"
#include "main/f_main_views.h"
#include "main/f_waiting.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "planning/u_planif_basis_client.h"
#include "platform/sysutils.h"
#include "qt_boxes_watch.h"
#include "step_generation_answer.h"
#include "ui_f_confirm_generation_step.h"
#include "ui_f_edit_client.h"
#include "ui_f_generate_step.h"
#include "ui_f_main.h"
#include "ui_f_main_explorer.h"
#include "ui_f_main_map.h"
#include "ui_f_main_planif.h"
#include "ui_f_main_planif_commands.h"
#include "ui_f_main_steps.h"
#include "ui_f_main_tour_commands.h"
#include "ui_f_main_tours.h"
#include "ui_f_new_position.h"
#include "ui_f_valid_express.h"

namespace tarnivo {
namespace {

using MainWindowBehaviourTest = test::MainWindowTest;

// The codes of the tour of a tour list row.
std::string TourCodes(const TMainTours& tours, int iRow) {
  const TPlanifTour& t = tours.aTours.at(static_cast<std::size_t>(tours.lvTour->Row(iRow)->iId));
  return t.sResCode.str() + "/" + t.sTourCode.str();
}

TEST_F(MainWindowBehaviourTest, TheChosenStepStaysChosenThroughAMarkAMoveARefreshAndASort) {
  auto frm = SignedIn();
  TMainLists& lists = *test::ViewsOf(*frm).Lists;
  QTreeView* view = lists.uiStep->lvTickets;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpStep);
  QApplication::processEvents();
  // A step in the middle of its tour, far from the first row.
  ClickRow(view, 15);
  const int iId = lists.lvTickets->Row(15)->iId;
  const int iOrder = dm.WorkingSet.PDLSelected()->GetItemById(iId)->iStepOrder;
  ASSERT_GT(iOrder, 1);

  // The mark refills the list from the steps: "!" shows at once, and the step stays the one chosen.
  test::CommandsOf(*frm).pitmTicketPriorityOn->trigger();
  const int iRow = lists.lvTickets->RowOfId(iId);
  EXPECT_EQ(lists.lvTickets->Row(iRow)->Cells()[1], "!");
  EXPECT_EQ(SelectedIds(view, lists.lvTickets), std::vector<int>{iId});
  EXPECT_EQ(CurrentId(view, lists.lvTickets), iId);

  // "Déplacer" proposes that step's place, not the first step's.
  std::string sProposed;
  test::OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TFrmNewPosition*>(w);
    ASSERT_NE(dialog, nullptr);
    sProposed = dialog->ui->cbPos->currentText().toStdString();
    dialog->ui->btCancel->click();
  });
  QTest::mouseClick(test::CommandsOf(*frm).btStepMove, Qt::LeftButton);
  EXPECT_EQ(sProposed, IntToStr(iOrder));

  // Several rows chosen stay chosen through "Rafraîchir" and a sort on a column.
  const int iOther = lists.lvTickets->Row(30)->iId;
  view->selectionModel()->select(lists.lvTickets->index(30, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const std::vector<int> chosen = SelectedIds(view, lists.lvTickets);
  ASSERT_EQ(chosen.size(), 2u);
  QTest::mouseClick(frm->ui->btnRefreshPlanif, Qt::LeftButton);
  EXPECT_EQ(SelectedIds(view, lists.lvTickets), chosen);
  EXPECT_EQ(CurrentId(view, lists.lvTickets), iId);
  lists.lvTickets->HeaderClicked(5);  // "Nom"
  std::vector<int> sorted = SelectedIds(view, lists.lvTickets), want = {iId, iOther};
  std::sort(sorted.begin(), sorted.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(sorted, want);
  EXPECT_EQ(CurrentId(view, lists.lvTickets), iId);
  test::SaveGrab(frm.get(), "behaviour_steps_kept");
}

TEST_F(MainWindowBehaviourTest, TheChosenTourAndTheTickedToursSurviveAnOrdering) {
  auto frm = SignedIn();
  TMainTours& tours = *test::ViewsOf(*frm).Tours;
  TMainExplorer& explorer = *test::ViewsOf(*frm).Explorer;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpTour);
  QApplication::processEvents();
  ClickRow(tours.uiTour->lvTour, 1);
  const std::string sChosen = TourCodes(tours, 1);
  const int iSteps = tours.lvTourStep->rowCount();
  ASSERT_GT(iSteps, 0);
  // The third tour ticked on the map page.
  explorer.lvTourDisplay->setData(explorer.lvTourDisplay->index(2, 0), Qt::Checked, Qt::CheckStateRole);
  const std::string sTicked = TourCodes(tours, 2);

  // The ordering reloads every list; a stand-in for the optimiser changes nothing.
  test::PlanifCommandsOf(*frm).Commands.OrderTour = [](TPlanifSimu&, const TPlanifTour&, TDateTime, int) {
    return true;
  };
  QTest::mouseClick(test::PlanifCommandsOf(*frm).uiTour->btnTourPlanifSimu, Qt::LeftButton);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().sText, "Ordonnacement terminé.");

  const QModelIndex current = tours.uiTour->lvTour->currentIndex();
  ASSERT_TRUE(current.isValid());
  EXPECT_EQ(TourCodes(tours, current.row()), sChosen);
  EXPECT_TRUE(tours.uiTour->lvTour->selectionModel()->isRowSelected(current.row()));
  EXPECT_EQ(tours.lvTourStep->rowCount(), iSteps);  // its detail shows again
  std::vector<std::string> ticked;
  for (int r = 0; r < explorer.lvTourDisplay->rowCount(); ++r)
    if (explorer.lvTourDisplay->Row(r)->iCheck == 1) ticked.push_back(TourCodes(tours, r));
  EXPECT_EQ(ticked, std::vector<std::string>{sTicked});
}

// The step chosen in a tour's step list stays chosen when the lists are reloaded, as after its
// editor saved it.
TEST_F(MainWindowBehaviourTest, TheChosenStepOfATourStaysChosenThroughARefresh) {
  auto frm = SignedIn();
  TMainTours& tours = *test::ViewsOf(*frm).Tours;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpTour);
  QApplication::processEvents();
  ClickRow(tours.uiTour->lvTour, 1);
  ASSERT_GT(tours.lvTourStep->rowCount(), 4);
  ClickRow(tours.uiTour->lvTourStep, 4);
  const int iId = tours.lvTourStep->Row(4)->iId;

  QTest::mouseClick(frm->ui->btnRefreshPlanif, Qt::LeftButton);
  EXPECT_EQ(SelectedIds(tours.uiTour->lvTourStep, tours.lvTourStep), std::vector<int>{iId});
  EXPECT_EQ(CurrentId(tours.uiTour->lvTourStep, tours.lvTourStep), iId);
}

TEST_F(MainWindowBehaviourTest, NoBoxOpensUnderTheProgressWindowOfAnOrdering) {
  auto frm = SignedIn();
  TPlanifCommands& commands = test::PlanifCommandsOf(*frm).Commands;
  // Each tour reports progress while it is ordered, so the progress window is in sight then.
  int iOrdered = 0;
  std::vector<bool> shownWhileOrdering;
  commands.OrderTour = [&](TPlanifSimu& run, const TPlanifTour&, TDateTime, int) {
    SendOptimProgress(2, 50);
    bool bShown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TFrmWaiting*>(w) && w->isVisible()) bShown = true;
    shownWhileOrdering.push_back(bShown);
    run.sError = "Tournée impossible";
    return ++iOrdered % 2 == 0;
  };
  {
    // The planification page: one box for every tour, once the progress window is gone.
    test::TQtBoxesWatch boxes;
    QTest::mouseClick(test::PlanifCommandsOf(*frm).uiPlanif->btnPlanPlanifSimu, Qt::LeftButton);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.progressInSight, std::vector<bool>{false});
  }
  {
    // The tours page: a box per failed tour, then the closing one.
    frm->ui->stprMain->setCurrentWidget(frm->ui->stpTour);
    QTreeView* lvTour = test::ViewsOf(*frm).Tours->uiTour->lvTour;
    lvTour->selectAll();
    lvTour->setCurrentIndex(test::ViewsOf(*frm).Tours->lvTour->index(0, 0));
    lvTour->selectAll();
    test::TQtBoxesWatch boxes;
    QTest::mouseClick(test::PlanifCommandsOf(*frm).uiTour->btnTourPlanifSimu, Qt::LeftButton);
    ASSERT_GE(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts.back(), "Ordonnacement terminé.");
    EXPECT_EQ(boxes.progressInSight, std::vector<bool>(boxes.texts.size(), false));
  }
  EXPECT_EQ(shownWhileOrdering, std::vector<bool>(shownWhileOrdering.size(), true));
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TFrmWaiting*>(w), nullptr);
}

TEST_F(MainWindowBehaviourTest, StepsGeneratedFromClientsShowAtOnceWithTheRunsCounters) {
  auto frm = SignedIn();
  const int iBefore = test::ViewsOf(*frm).Lists->lvTickets->rowCount();
  ASSERT_EQ(test::ViewsOf(*frm).Tours->uiPlanif->labNbStep->text().toInt(), iBefore);
  test::AnswerStepGeneration({dm.WorkingSet.lCLIENT()->GetItem(0)->iId, dm.WorkingSet.lCLIENT()->GetItem(1)->iId});
  QTest::mouseClick(test::CommandsOf(*frm).btnClientGenStep, Qt::LeftButton);
  EXPECT_EQ(test::ViewsOf(*frm).Lists->lvTickets->rowCount(), iBefore + 2);
  EXPECT_EQ(test::ViewsOf(*frm).Tours->uiPlanif->labNbStep->text().toInt(), iBefore + 2);
}

TEST_F(MainWindowBehaviourTest, AClientJustCreatedIsOfferedToTheGenerationOfSteps) {
  auto frm = SignedIn();
  test::OnNextModal([](QWidget* w) {
    auto* editor = qobject_cast<TFrmEditClient*>(w);
    ASSERT_NE(editor, nullptr);
    editor->ui->edName->setText(QStringLiteral("Garage du Nord"));
    editor->ui->edCity->setText(QStringLiteral("Lille"));
    editor->ui->btValid->click();
  });
  QTest::mouseClick(test::CommandsOf(*frm).btnNewClient, Qt::LeftButton);
  const int iId = GetClientIdByName("Garage du Nord", MainPlanifDb());
  ASSERT_GT(iId, 0);
  std::vector<int> offered;
  test::OnNextModal([&](QWidget* w) {
    auto* generation = qobject_cast<TFrmGenStep*>(w);
    ASSERT_NE(generation, nullptr);
    offered = generation->p.lvClient;
    generation->ui->btCancel->click();
  });
  QTest::mouseClick(test::CommandsOf(*frm).btnClientGenStep, Qt::LeftButton);
  EXPECT_NE(std::find(offered.begin(), offered.end(), iId), offered.end());
  // The clients page shows it too, once.
  const TClientList* shown = test::ViewsOf(*frm).Lists->ShownClients();
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown->GetItemById(iId), nullptr);
}

TEST_F(MainWindowBehaviourTest, TheWindowFitsALaptopScreenOnEveryPage) {
  auto frm = SignedIn();
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(screen.size(), QSize(1366, 768));
  frm->showMaximized();
  QApplication::processEvents();
  const QSize room = screen.size() - QSize(0, kTitleBarAllowance);
  // The express commands and the legend open on the map page.
  test::MapPageOf(*frm).ui->btCreateStepExpress->click();
  test::MapPageOf(*frm).ui->pbExpress->show();
  test::MapPageOf(*frm).ui->panLegend->show();
  for (int i = 0; i < frm->ui->stprMain->count(); ++i) {
    frm->ui->stprMain->setCurrentIndex(i);
    QApplication::processEvents();
    SCOPED_TRACE(frm->ui->stprMain->currentWidget()->objectName().toStdString());
    EXPECT_LE(frm->minimumSizeHint().width(), room.width());
    EXPECT_LE(frm->minimumSizeHint().height(), room.height());
    EXPECT_LE(frm->frameGeometry().width(), screen.width());
  }
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpMap);
  QApplication::processEvents();
  EXPECT_LE(test::MapPageOf(*frm).ui->pbExpress->width(), screen.width());
  test::SaveGrab(frm.get(), "behaviour_map_express");

  // The itinerary sheet opens over the window, wholly on the screen.
  auto* sheet = new TFrmRoadBook(dm, {}, frm.get());
  sheet->show();
  QApplication::processEvents();
  EXPECT_TRUE(screen.contains(sheet->frameGeometry()));
  // Centred as far as the title bar's room, counted before the window manager tells its height.
  EXPECT_LE((sheet->frameGeometry().center() - frm->frameGeometry().center()).manhattanLength(), kTitleBarAllowance);
  sheet->close();
}

TEST_F(MainWindowBehaviourTest, TheLoginWindowHasItsTitleBarOnTheScreen) {
  auto frm = Open();
  frm->show();
  // The placing runs once the window shows.
  QApplication::processEvents();
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(frm->frameGeometry()))
      << frm->frameGeometry().y() << " " << frm->frameGeometry().height();
  EXPECT_GT(frm->geometry().top(), frm->frameGeometry().top());  // the title bar, above the contents
  // Centred across the screen, its borders' room left on both sides.
  EXPECT_LT(frm->frameGeometry().width(), screen.width());
  EXPECT_LE(std::abs(frm->frameGeometry().center().x() - screen.center().x()), 1);
}

TEST_F(MainWindowBehaviourTest, QtsOwnButtonsSpeakTheChosenLanguage) {
  auto frm = Open();
  frm->show();
  auto buttons = [] {
    std::vector<std::string> texts;
    const auto box = CreateMessageBox(TMessageBoxKind::mbkConfirmation, "Suppression", "Voulez-vous vraiment ?");
    for (QAbstractButton* b : box->buttons()) texts.push_back(b->text().remove('&').toStdString());
    // The buttons of the input boxes and of every dialog with Qt's standard buttons.
    QDialogButtonBox input(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    for (QAbstractButton* b : input.buttons()) texts.push_back(b->text().remove('&').toStdString());
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  // The login page starts in the last language, French by default.
  EXPECT_EQ(frm->ui->scbLanguage->currentText(), QString("Français"));
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Annuler", "Non", "OK", "Oui"}));
  const int iEnglish = frm->ui->scbLanguage->findText("English");
  ASSERT_GE(iEnglish, 0);
  frm->ui->scbLanguage->setCurrentIndex(iEnglish);
  emit frm->ui->scbLanguage->activated(iEnglish);
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Cancel", "No", "OK", "Yes"}));
  const int iFrench = frm->ui->scbLanguage->findText("Français");
  frm->ui->scbLanguage->setCurrentIndex(iFrench);
  emit frm->ui->scbLanguage->activated(iFrench);
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Annuler", "Non", "OK", "Oui"}));
}

}  // namespace
}  // namespace tarnivo
