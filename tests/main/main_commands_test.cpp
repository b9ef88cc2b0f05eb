// The step and tour commands from the main window on the demonstration working set: a step moved
// and a tour built through their dialogs, the small dialogs opened from their buttons and menus.
// The dialogs are saved as pictures.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "dialogs/f_edit_ressource.h"
#include "dialogs/f_edit_step.h"
#include "dialogs/f_new_tour.h"
#include "dialogs/f_tour_dialogs.h"
#include "fakes/demo_working_set.h"
#include "gui/c_slot_guard.h"
#include "gui_support.h"
#include "lists/c_list_model.h"
#include "main/f_main_commands.h"
#include "main/f_main_lists.h"
#include "main/missions/f_main_missions.h"
#include "main/f_main_planif_commands.h"
#include "main/f_main_tours.h"
#include "main/f_main_views.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_resource.h"
#include "ui_f_edit_ressource.h"
#include "ui_f_edit_step.h"
#include "ui_f_invert_tour.h"
#include "ui_f_main.h"
#include "ui_f_main_client.h"
#include "ui_f_main_planif_commands.h"
#include "ui_f_main_res.h"
#include "ui_f_main_res.h"
#include "ui_f_main_steps.h"
#include "ui_f_main_tours.h"
#include "ui_f_merge_step.h"
#include "ui_f_new_position.h"
#include "ui_f_new_tour.h"
#include "ui_f_select_date.h"

namespace tarnivo {
namespace {

using MainCommandsTest = test::MainWindowTest;

// The steps of a tour of the working set by their order.
std::vector<int> TourIds(const TdmData& dm, const TPlanifTour& tour) {
  // Nothing is sorted here: the order is the one aGetSteps returns, and the move test relies on it
  // when it takes the first id.
  std::vector<int> ids;
  for (const TPlanifDetail* s : dm.aGetSteps(tour.sResCode.str(), tour.sTourCode.str())) ids.push_back(s->iId);
  return ids;
}

TEST_F(MainCommandsTest, AStepMovedFromTheStepPageTakesItsNewPlaceInItsTour) {
  auto frm = SignedIn();
  TMainCommands& c = test::CommandsOf(*frm);
  TMainLists& lists = *test::ViewsOf(*frm).Lists;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpStep);
  // Lets Qt deliver the pending show and layout events of the page just brought forward, before a
  // row in it is clicked.
  QApplication::processEvents();
  // The third row: the third step of the first tour.
  ClickRow(lists.uiStep->lvTickets, 2);
  const int iMoved = lists.lvTickets->Row(2)->iId;
  const TPlanifDetail* moved = dm.WorkingSet.PDLSelected()->GetItemById(iMoved);
  ASSERT_EQ(moved->iStepOrder, 3);
  // Copied before the move, so the later checks do not have to read through the moved pointer once
  // the command has changed the working set.
  const std::string sRes = moved->sResCode.str(), sTour = moved->sTourCode.str();

  // A fatal assertion inside the lambda only leaves the lambda, and a dialog that does not open
  // runs none of it. The flag lets the test itself notice both cases.
  bool bDialog = false;
  test::OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TFrmNewPosition*>(w);
    ASSERT_NE(dialog, nullptr);
    bDialog = true;
    EXPECT_EQ(dialog->ui->cbPos->currentText().toStdString(), "3");
    // Index 0 is position 1, so the step goes from third to first.
    dialog->ui->cbPos->setCurrentIndex(0);
    test::SaveGrab(dialog, "new_position");
    QTest::mouseClick(dialog->ui->btValid, Qt::LeftButton);
  });
  QTest::mouseClick(c.btStepMove, Qt::LeftButton);
  ASSERT_TRUE(bDialog);
  // Read through StoredStep as well as from the working set below, so a move made only in one of
  // the two would show.
  EXPECT_EQ(test::StoredStep(iMoved).iStepOrder, 1);
  TPlanifTour tour;
  tour.sResCode = sRes;
  tour.sTourCode = sTour;
  EXPECT_EQ(TourIds(dm, tour).front(), iMoved);
  // Its tour reads in order at once: each step starts after the one before it.
  const TArrayOfPlanifDetail timed = dm.aGetSteps(sRes, sTour);
  // Starts at 1 because each step is compared with the one before it: the orders must rise by
  // exactly one and the stored start times must strictly increase.
  for (std::size_t i = 1; i < timed.size(); ++i) {
    EXPECT_EQ(timed[i]->iStepOrder, timed[i - 1]->iStepOrder + 1);
    EXPECT_GT(test::StoredStep(timed[i]->iId).dtStart, test::StoredStep(timed[i - 1]->iId).dtStart) << i;
  }

  // The merge dialog lists every other step; closing it merges nothing.
  test::OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TFrmMergeStep*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->lvSteps->RowOfId(iMoved), -1);
    // One row fewer than the working set has steps, the missing one being the step to merge, which
    // cannot be merged with itself.
    EXPECT_EQ(dialog->lvSteps->rowCount(), dm.WorkingSet.PDLSelected()->Count() - 1);
    test::SaveGrab(dialog, "merge_step");
    QTest::mouseClick(dialog->ui->btCancel, Qt::LeftButton);
  });
  // The row is looked up again by id, because the move has changed the step's place and row 2 may
  // now hold another.
  ClickRow(lists.uiStep->lvTickets, lists.lvTickets->RowOfId(iMoved));
  QTest::mouseClick(c.btStepMerge, Qt::LeftButton);
  EXPECT_TRUE(dm.WorkingSet.PDLSelected()->GetItemById(iMoved) != nullptr);
  test::SaveGrab(frm.get(), "commands_steps_page_all");
}

TEST_F(MainCommandsTest, ANewStepValidOnADayNotShownSaysSo) {
  auto frm = SignedIn();
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpStep);
  QApplication::processEvents();
  const int iSteps = dm.WorkingSet.PDLSelected()->Count();
  test::OnNextModal([&](QWidget* w) {
    auto* editor = qobject_cast<TFrmEditStep*>(w);
    ASSERT_NE(editor, nullptr);
    editor->ui->edLabel->setText(QStringLiteral("Livraison de demain"));
    editor->ui->labLatitude->setText(QStringLiteral("48.85000"));
    editor->ui->labLongitude->setText(QStringLiteral("2.35000"));
    QTest::mouseClick(editor->ui->btValid, Qt::LeftButton);
    // If the editor refused the input it would still be open, and its modal loop would keep the
    // click below from returning. Rejecting it turns a hang into a failed check.
    if (editor->isVisible()) editor->reject();
  });
  // A new step is valid tomorrow; the days shown are today's.
  QTest::mouseClick(test::CommandsOf(*frm).btStepNew, Qt::LeftButton);
  // The list keeps its length because the new step's day is outside the range shown; the box is
  // what tells the user where it went.
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->Count(), iSteps);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText, "L'étape est valide le " + FormatDateTime("dd/mm/yyyy", Date() + 1) +
                                   ", en dehors des jours affichés : elle n'apparaît pas dans la liste.");
}

TEST_F(MainCommandsTest, AVehicleWithATourIsDeletedWithItsStepsUnplanned) {
  auto frm = SignedIn();
  TMainLists& lists = *test::ViewsOf(*frm).Lists;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpRes);
  QApplication::processEvents();
  ClickRow(lists.uiRes->lvRes, 0);
  // A step names its resource by the id written as text in sResCode, so the row's number is
  // converted before comparing.
  const std::string sRes = std::to_string(lists.lvRes->Row(0)->iId);
  int iPlanned = 0;
  for (const auto& s : *dm.WorkingSet.PDLSelected()) iPlanned += s->sResCode == sRes ? 1 : 0;
  // At least two steps are needed, since the text expected below uses the plural "étapes
  // planifiées".
  ASSERT_GT(iPlanned, 1);
  ui.ScriptAnswers({true});
  QTest::mouseClick(test::CommandsOf(*frm).AdvSmoothButton12, Qt::LeftButton);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].sText.find("La ressource a " + std::to_string(iPlanned) + " étapes planifiées"),
            std::string::npos);
  TResourceDetail stored;
  // For a resource, a failed load is the sign that the record is gone. Clients are checked
  // differently further down.
  EXPECT_FALSE(stored.LoadFromDB(1, std::stoi(sRes), MainPlanifDb()));
  for (const auto& s : *dm.WorkingSet.PDLSelected()) EXPECT_NE(s->sResCode, sRes) << s->iId;
  for (const TPlanifTour& t : test::ViewsOf(*frm).Tours->aTours) EXPECT_NE(t.sResCode, sRes);
  // At least iPlanned and not exactly, because steps that were already unplanned before the
  // deletion are counted too.
  EXPECT_EQ(static_cast<int>(dm.aGetStepsUnPlanned().size()) >= iPlanned, true);
}

TEST_F(MainCommandsTest, ADoubleClickOnAStepRowIsTheEditCommand) {
  auto frm = SignedIn();
  TMainLists& lists = *test::ViewsOf(*frm).Lists;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpStep);
  QApplication::processEvents();
  ClickRow(lists.uiStep->lvTickets, 1);  // a double click's first press
  // Column 1 of the clicked row gives the rectangle whose centre receives the double click; it is
  // in viewport coordinates.
  const QRect r = lists.uiStep->lvTickets->visualRect(lists.lvTickets->index(1, 1));
  // The editor holds the step: while it is open no timer's reload may free the list.
  bool bEditor = false, bBusy = false;
  test::OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TFrmEditStep*>(w);
    ASSERT_NE(dialog, nullptr);
    bEditor = true;
    // Has to be read while the editor is open, as the command has ended by the time the double
    // click returns.
    bBusy = IsBusy();
    QTest::mouseClick(dialog->ui->btCancel, Qt::LeftButton);
  });
  // Sent to the viewport because an item view receives its mouse events there, not on the view
  // widget itself.
  QTest::mouseDClick(lists.uiStep->lvTickets->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_TRUE(bEditor);
  EXPECT_TRUE(bBusy);
}

TEST_F(MainCommandsTest, ADemonstrationResourceIsEditedAndSaved) {
  auto frm = SignedIn();
  TMainLists& lists = *test::ViewsOf(*frm).Lists;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpRes);
  QApplication::processEvents();
  ClickRow(lists.uiRes->lvRes, 0);
  // Kept from before the edit, so the record can be reloaded by id whatever the list does after
  // saving.
  const int iId = lists.lvRes->Row(0)->iId;
  bool bEditor = false;
  test::OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TFrmEditResource*>(w);
    ASSERT_NE(dialog, nullptr);
    bEditor = true;
    EXPECT_GE(dialog->ui->cbResProfil->count(), 2);  // the vehicle profiles of the database
    EXPECT_EQ(dialog->ui->cbResProfil->currentText(), "VL");
    dialog->ui->edName->setText("Fourgon Nord bis");
    QTest::mouseClick(dialog->ui->btValid, Qt::LeftButton);
    // Checked inside the handler, while the dialog certainly still exists.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    if (dialog->isVisible()) dialog->reject();  // refused: not left open
  });
  QTest::mouseClick(test::CommandsOf(*frm).AdvSmoothButton8, Qt::LeftButton);
  ASSERT_TRUE(bEditor);
  EXPECT_TRUE(ui.boxes.empty());
  TResourceDetail stored;
  ASSERT_TRUE(stored.LoadFromDB(1, iId, MainPlanifDb()));
  EXPECT_EQ(stored.sLabel, "Fourgon Nord bis");
}

TEST_F(MainCommandsTest, TheClientCommandsActOnTheClientsTheListShows) {
  auto frm = SignedIn();
  TMainLists& lists = *test::ViewsOf(*frm).Lists;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpClient);
  QApplication::processEvents();
  // A client stored after the sign-in is listed once every client is refreshed.
  TClientDetail added;
  added.sCode = "CLI900";
  added.sName = "Fromagerie Quatrehomme";
  added.sLocality = "Paris";
  // The insert also has to fill in added.iId, which the row lookup and the reload below depend on.
  ASSERT_GT(added.InsertToDB(MainPlanifDb()), 0);
  QTest::mouseClick(lists.uiClient->btnClientRefresh, Qt::LeftButton);
  const int iRow = lists.lvClients->RowOfId(added.iId);
  ASSERT_GE(iRow, 0);
  // The new client's row may lie outside the visible part of the list, where a simulated click
  // could not reach it.
  lists.uiClient->lvClients->scrollTo(lists.lvClients->index(iRow, 1));
  ClickRow(lists.uiClient->lvClients, iRow);
  ui.ScriptAnswers({true});
  QTest::mouseClick(test::CommandsOf(*frm).btnClientDelete, Qt::LeftButton);
  TClientDetail stored;
  // Unlike the resource above, a deleted client still loads with a true result; it is the iId of 0
  // checked next that shows the record is gone.
  ASSERT_TRUE(stored.LoadFromDB(added.iId, MainPlanifDb()));
  EXPECT_EQ(stored.iId, 0);                            // deleted
  EXPECT_EQ(lists.lvClients->RowOfId(added.iId), -1);  // and no longer listed
  // Back to the demonstration count: the one added client went and no other was deleted with it.
  EXPECT_EQ(lists.lvClients->rowCount(), test::kDemoClients);
}

TEST_F(MainCommandsTest, ATourBuiltFromTheToursPageGetsItsStepsInTheChosenOrder) {
  auto frm = SignedIn();
  TMainCommands& c = test::CommandsOf(*frm);
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpTour);
  QApplication::processEvents();
  const std::size_t iTours = test::ViewsOf(*frm).Tours->aTours.size();

  std::vector<int> chosen;
  test::OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TFrmTourNew*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Création d'une tournée");
    ASSERT_GE(dialog->lvSteps->rowCount(), 2);
    dialog->ui->edName->setText(QStringLiteral("NOUVELLE-TOURNEE"));  // kept to 10 characters
    EXPECT_EQ(dialog->ui->edName->text().toStdString(), "NOUVELLE-T");
    QTest::mouseClick(dialog->ui->btValid, Qt::LeftButton);  // no step yet: refused
    // The Select flag adds a row to the selection instead of replacing it, so after the second
    // call both rows are selected and move over together.
    dialog->ui->lvSteps->selectionModel()->select(dialog->lvSteps->index(0, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialog->ui->lvSteps->selectionModel()->select(dialog->lvSteps->index(1, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(dialog->ui->btnSelectStep, Qt::LeftButton);
    ASSERT_EQ(dialog->lvStepsSelected->rowCount(), 2);
    // The up button works on the current row. With rows A and B, making row 1 current and moving
    // it up gives B, A.
    dialog->ui->lvStepsSelected->setCurrentIndex(dialog->lvStepsSelected->index(1, 0));
    QTest::mouseClick(dialog->ui->btnUp, Qt::LeftButton);
    // Read after the reordering, so chosen holds the order the tour must be stored in.
    for (int i = 0; i < 2; ++i) chosen.push_back(dialog->lvStepsSelected->Row(i)->iId);
    test::SaveGrab(dialog, "tour_new");
    QTest::mouseClick(dialog->ui->btValid, Qt::LeftButton);
  });
  QTest::mouseClick(c.btTourNew, Qt::LeftButton);
  ASSERT_EQ(chosen.size(), 2u);
  ASSERT_GE(ui.boxes.size(), 1u);
  // The first box is from the refused validation with no step chosen. The dialog stayed open after
  // it, which is why the steps could still be added.
  EXPECT_NE(ui.boxes[0].sText.find("Aucune étape n'est sélectionnée."), std::string::npos);
  for (int i = 0; i < 2; ++i) {
    const TPlanifDetail s = test::StoredStep(chosen[static_cast<std::size_t>(i)]);
    // "NOUVELLE-TOURNEE" has 16 characters and the edit field kept the first 10, so the stored
    // code is "NOUVELLE-T".
    EXPECT_EQ(s.sTourCode.str(), "NOUVELLE-T");
    // Orders count from 1: the step at index 0 of chosen must be stored with order 1, the next
    // with 2.
    EXPECT_EQ(s.iStepOrder, i + 1);
  }
  EXPECT_EQ(test::ViewsOf(*frm).Tours->aTours.size(), iTours + 1);

  // The new tour is focused for its menu: "Changer de date" asks for a day.
  QTreeView* lvTour = test::ViewsOf(*frm).Tours->uiTour->lvTour;
  const std::vector<TPlanifTour>& tours = test::ViewsOf(*frm).Tours->aTours;
  const auto it =
      std::find_if(tours.begin(), tours.end(), [](const TPlanifTour& t) { return t.sTourCode == "NOUVELLE-T"; });
  ASSERT_NE(it, tours.end());
  // The tour list identifies its rows by index in aTours, so the iterator's distance from the
  // start serves as the id to look up.
  ClickRow(lvTour, test::ViewsOf(*frm).Tours->lvTour->RowOfId(static_cast<int>(it - tours.begin())));
  bool bDate = false;
  test::OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TFrmSelectDate*>(w);
    ASSERT_NE(dialog, nullptr);
    bDate = true;
    test::SaveGrab(dialog, "select_date");
    QTest::mouseClick(dialog->ui->btCancel, Qt::LeftButton);
  });
  // trigger runs the command before it returns, with the dialog opened and cancelled inside it, so
  // bDate can be checked on the next line.
  c.pitmTourChangeDate->trigger();
  EXPECT_TRUE(bDate);

  // Its edit opens the dialog on the tour.
  test::OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TFrmTourNew*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Modification de la tournée");
    EXPECT_EQ(dialog->lvStepsSelected->rowCount(), 2);
    // Editing hides the panel of unplanned steps. isHidden reads the widget's own flag, so the
    // result does not depend on whether its parents are on screen.
    EXPECT_TRUE(dialog->ui->panStepsNotPlanified->isHidden());
    test::SaveGrab(dialog, "tour_edit");
    QTest::mouseClick(dialog->ui->btCancel, Qt::LeftButton);
  });
  // No row is clicked again: the new tour is still the focused one, as cancelling the date dialog
  // left the selection alone.
  QTest::mouseClick(c.btTourEdit, Qt::LeftButton);
  test::SaveGrab(frm.get(), "commands_tours_page");

  // The planification page's "Inverser".
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpPlanif);
  test::OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TFrmInvertTour*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_GT(dialog->ui->cbRes->count(), 0);
    test::SaveGrab(dialog, "invert_tour");
    QTest::mouseClick(dialog->ui->btCancel, Qt::LeftButton);
  });
  QTest::mouseClick(test::PlanifCommandsOf(*frm).uiPlanif->btInvert, Qt::LeftButton);
}

TEST_F(MainCommandsTest, TheStepMenusModifierAndTheResourceListsMenuOpenTheirEditors) {
  auto frm = SignedIn();
  TMainCommands& c = test::CommandsOf(*frm);
  TMainLists& lists = *test::ViewsOf(*frm).Lists;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpStep);
  QApplication::processEvents();
  ClickRow(lists.uiStep->lvTickets, 3);
  const int iStep = lists.lvTickets->Row(3)->iId;
  std::string sShown;
  test::OnNextModal([&](QWidget* w) {
    auto* editor = qobject_cast<TFrmEditStep*>(w);
    ASSERT_NE(editor, nullptr);
    // Copied out before the editor is rejected, so the comparison after the command does not touch
    // the dialog.
    sShown = editor->p.labId;
    editor->reject();
  });
  ASSERT_NE(c.pitmTicketModify, nullptr);
  EXPECT_EQ(c.pitmTicketModify->text(), QString("Modifier"));
  c.pitmTicketModify->trigger();
  EXPECT_EQ(sShown, std::to_string(iStep));

  // The resource list's menu, from a right click in the list.
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpRes);
  QApplication::processEvents();
  ASSERT_NE(c.pmResources, nullptr);
  std::vector<std::string> entries;
  for (QAction* a : c.pmResources->actions())
    entries.push_back(a->objectName().toStdString() + " " + a->text().toStdString());
  // Joining each action's object name and caption lets one comparison check the names, the
  // captions, their order and that no further entry exists.
  EXPECT_EQ(entries,
            (std::vector<std::string>{"pitmResNew Nouveau", "pitmResModify Modifier", "pitmResDel Supprimer"}));
  ClickRow(lists.uiRes->lvRes, 1);
  // Emits the signal a right click would cause, at a fixed point. The menu must open without
  // blocking, since the next lines check that it is visible and close it.
  emit lists.uiRes->lvRes->customContextMenuRequested(QPoint(20, 30));
  EXPECT_TRUE(c.pmResources->isVisible());
  c.pmResources->close();
  std::string sResource;
  test::OnNextModal([&](QWidget* w) {
    auto* editor = qobject_cast<TFrmEditResource*>(w);
    ASSERT_NE(editor, nullptr);
    sResource = editor->p.labId;
    editor->reject();
  });
  // Started from the action after the menu was closed, so the editor does not open under a popup
  // that still holds the mouse. It must show the resource of row 1, clicked before the menu
  // opened.
  c.pitmResModify->trigger();
  EXPECT_EQ(sResource, std::to_string(lists.lvRes->Row(1)->iId));
}

}  // namespace
}  // namespace tarnivo
