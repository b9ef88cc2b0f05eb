// The main window's WEBFLEET commands on the demonstration working set, against the loopback
// WEBFLEET peer: a tour sent from the tours page, the driver's answer read by the next
// synchronisation (then the received step edited offers to update it), the synchronisation's
// toggle. The pages and dialogs are saved as pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "Commun/u_zyl_network.h"
#include "dialogs/f_edit_step.h"
#include "dialogs/f_send_tour.h"
#include "fakes/demo_working_set.h"
#include "gui_support.h"
#include "lists/c_list_model.h"
#include "main/f_main_commands.h"
#include "main/f_main_lists.h"
#include "main/missions/f_main_missions.h"
#include "main/f_main_tours.h"
#include "main/f_main_views.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "services/ttw_transport.h"
#include "ttw_fixture_main.h"
#include "ui_f_main.h"
#include "ui_f_main_steps.h"
#include "ui_f_edit_step.h"
#include "ui_f_main_tours.h"
#include "ui_f_send_tour.h"

namespace tarnivo {
namespace {

// Checks the WEBFLEET commands from both ends: what the user clicks in the window, and what then
// reaches the loopback server wf. SignedInWithWebfleet signs in and sets the account on dm; a test
// queues its message box answers, dialog handlers and server replies, triggers a command, then
// compares the recorded calls, the boxes and the steps' stored status. Endpoint and online state
// belong to the whole process, so the constructor saves them and the destructor puts them back.
class MainMissionsTest : public test::MainWindowTest {
protected:
  // SetInternetStateProvider hands back the provider it replaces. The one set here reports a
  // connection whatever the machine's network, so a command does not depend on it.
  MainMissionsTest() {
    previousEndpoint_ = TTWSettings();
    previousOnline_ = SetInternetStateProvider([] { return true; });
  }
  // Runs also when a fatal assertion ends a test early. Its body is over before the member wf is
  // destroyed, so the endpoint no longer points at the server by then.
  ~MainMissionsTest() override {
    SetInternetStateProvider(previousOnline_);
    SetTTWSettings(previousEndpoint_);
  }

  // Signed in on the demonstration set, with the account as the settings would give it and the
  // client pointed at the loopback peer.
  std::unique_ptr<TFrmMain> SignedInWithWebfleet() {
    auto frm = SignedIn();
    SetTTWSettings(MakeTTWEndpointSettings(test::kTestApiKey, wf.ExternUrl(), wf.ExternUrl()));
    dm.tesEmbeddedSystem = tesTomTom;
    dm.sTTWAccount = "DEMO";
    dm.sTTWLogin = "demo";
    dm.sTTWPwd = "secret";
    return frm;
  }
  static std::string StoredStatus(int iStepId) { return test::StoredStep(iStepId).sLastStatus; }

  test::FakeWebfleetServer wf;

private:
  TTWEndpointSettings previousEndpoint_;
  InternetStateProvider previousOnline_;
};

TEST_F(MainMissionsTest, ASentTourIsMarkedAndTheNextSynchronisationReadsTheDriversAnswer) {
  auto frm = SignedInWithWebfleet();
  TMainMissions& m = test::MissionsOf(*frm);
  TMainTours& tours = *test::ViewsOf(*frm).Tours;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpTour);
  QApplication::processEvents();
  ClickRow(tours.uiTour->lvTour, 0);
  ASSERT_FALSE(tours.aTours.empty());
  const TPlanifTour tour = tours.aTours[0];
  std::vector<int> ids;
  // Ids are kept, not pointers: the synchronisation further down reloads the working set, while an
  // id still names its step afterwards.
  for (const TPlanifDetail* s : dm.aGetSteps(tour.sResCode.str(), tour.sTourCode.str())) ids.push_back(s->iId);
  ASSERT_GE(ids.size(), 3u);

  bool bDialog = false;
  test::OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TFrmSendTour*>(w);
    // A fatal assertion here leaves the handler alone, not the test; bDialog is set after it, so
    // the check behind the trigger notices.
    ASSERT_NE(dialog, nullptr);
    bDialog = true;
    EXPECT_FALSE(dialog->ui->cbStepFrom->isEnabled());
    EXPECT_EQ(dialog->ui->cbStepFrom->count(), static_cast<int>(ids.size()));
    QTest::mouseClick(dialog->ui->rbPartial, Qt::LeftButton);
    EXPECT_TRUE(dialog->ui->cbStepFrom->isEnabled());
    test::SaveGrab(dialog, "send_tour");
    // Back to the full tour after trying the partial choice: the counts below expect a mission for
    // each step of the tour.
    QTest::mouseClick(dialog->ui->rbFull, Qt::LeftButton);
    QTest::mouseClick(dialog->ui->btnSend, Qt::LeftButton);
  });
  ui.ScriptAnswers({true});
  QAction* send = m.pmSendTour->findChild<QAction*>("pitmSendTourOrder");
  ASSERT_NE(send, nullptr);
  send->trigger();
  EXPECT_TRUE(bDialog);

  // The first box asks for confirmation, with the number of missions, and takes the scripted
  // answer; the second reports the result.
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_NE(ui.boxes[0].sText.find(std::to_string(ids.size()) + " missions ?"), std::string::npos);
  EXPECT_NE(ui.boxes[1].sText.find("aucune erreur"), std::string::npos);
  EXPECT_EQ(wf.Calls().size(), ids.size());
  for (int iId : ids) EXPECT_EQ(StoredStatus(iId), "Envoyé") << iId;
  QApplication::processEvents();
  test::SaveGrab(frm.get(), "missions_tours_page");

  // The driver's terminal has received the first step's order.
  const TPlanifDetail first = test::StoredStep(ids[0]);
  // The step's resource code is the resource's id written as text, hence the stoi; the message
  // needs the vehicle's own code instead.
  const TResourceDetail* vehicle = dm.WorkingSet.ResourcesSelected()->GetItemById(std::stoi(first.sResCode.str()));
  ASSERT_NE(vehicle, nullptr);
  // The scripted message must name the order as the program numbers it, so its number comes from
  // GetTTWOrderUniqueID. State 101 for the first step is what turns its status to Reçu.
  wf.Script("popQueueMessagesExtern",
            test::WebfleetReply(test::QueueCsv({{.sOrderNo = dm.GetTTWOrderUniqueID(1, first.iId, first.sCode),
                                                 .iState = 101,
                                                 .sObjectNo = vehicle->sCode}})));
  QTest::mouseClick(m.btnSynchroIE, Qt::LeftButton);
  EXPECT_EQ(StoredStatus(ids[0]), "Reçu");
  EXPECT_EQ(StoredStatus(ids[1]), "Envoyé");
  const TPlanifDetail* shown = dm.WorkingSet.PDLSelected()->GetItemById(ids[0]);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->sLastStatus, "Reçu");  // the working set was reloaded
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpStep);
  QTreeView* lvTickets = test::ViewsOf(*frm).Lists->uiStep->lvTickets;
  QApplication::processEvents();
  lvTickets->horizontalScrollBar()->setValue(lvTickets->horizontalScrollBar()->maximum());
  QApplication::processEvents();
  test::SaveGrab(frm.get(), "missions_steps_page");
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpPlanif);
  QApplication::processEvents();
  test::SaveGrab(frm.get(), "missions_planif_page");
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpRes);
  QApplication::processEvents();
  test::SaveGrab(frm.get(), "missions_resources_page");

  // The terminal holds the received step: its edit offers to update the mission there.
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpStep);
  QApplication::processEvents();
  TListModel* stepRows = test::ViewsOf(*frm).Lists->lvTickets;
  int iRow = 0;
  while (iRow < stepRows->rowCount() && stepRows->Row(iRow)->iId != ids[0]) ++iRow;
  ASSERT_LT(iRow, stepRows->rowCount());
  lvTickets->horizontalScrollBar()->setValue(0);
  QApplication::processEvents();
  ClickRow(lvTickets, iRow);
  bool bEditor = false;
  test::OnNextModal([&bEditor](QWidget* w) {
    auto* editor = qobject_cast<TFrmEditStep*>(w);
    ASSERT_NE(editor, nullptr);
    bEditor = true;
    QTest::mouseClick(editor->ui->btValid, Qt::LeftButton);
  });
  // Calls and boxes of the sending and the synchronisation are still recorded, so the edit is
  // judged by what comes after these counts; the first new box is at index iBoxesBefore.
  const size_t iCallsBefore = wf.Calls().size(), iBoxesBefore = ui.boxes.size();
  ui.ScriptAnswers({true});
  QTest::mouseClick(test::CommandsOf(*frm).btStepModify, Qt::LeftButton);
  ASSERT_TRUE(bEditor);
  ASSERT_GT(ui.boxes.size(), iBoxesBefore);
  EXPECT_NE(ui.boxes[iBoxesBefore].sText.find("Voulez-vous actualiser la mission sur le terminal"), std::string::npos);
  EXPECT_GT(wf.Calls().size(), iCallsBefore) << "the mission is sent again";
  EXPECT_EQ(StoredStatus(ids[0]), "Envoyé");
}

TEST_F(MainMissionsTest, TheToggleSwitchesTheTimerWhateverTheConfiguration) {
  auto frm = Open();
  TMainMissions& m = test::MissionsOf(*frm);
  EXPECT_EQ(m.btnEnableSynchroIE->text(), "Désactiver synchro Info Emb.");
  EXPECT_FALSE(m.tiSynchroIE->isActive());
  EXPECT_EQ(m.tiSynchroIE->interval(), 60000);
  // The account fields are set further down, yet the click starts the timer: the toggle does not
  // depend on them. The second click stops it and changes the caption.
  QTest::mouseClick(m.btnEnableSynchroIE, Qt::LeftButton);
  EXPECT_TRUE(m.tiSynchroIE->isActive());
  EXPECT_EQ(m.btnEnableSynchroIE->text(), "Désactiver synchro Info Emb.");
  QTest::mouseClick(m.btnEnableSynchroIE, Qt::LeftButton);
  EXPECT_FALSE(m.tiSynchroIE->isActive());
  EXPECT_EQ(m.btnEnableSynchroIE->text(), "Activer synchro Info Emb.");

  dm.tesEmbeddedSystem = tesTomTom;
  dm.sTTWAccount = "DEMO";
  dm.sTTWLogin = "demo";
  // A password of one space counts as none: with the rest of the account filled in,
  // WMEnableSynchroIE still leaves the timer off until a real one is given.
  dm.sTTWPwd = " ";
  m.WMEnableSynchroIE();
  EXPECT_FALSE(m.tiSynchroIE->isActive());
  dm.sTTWPwd = "secret";
  m.WMEnableSynchroIE();
  EXPECT_TRUE(m.tiSynchroIE->isActive());

  // A timer run pops the queue once (it is empty) and leaves the timer on.
  SetTTWSettings(MakeTTWEndpointSettings(test::kTestApiKey, wf.ExternUrl(), wf.ExternUrl()));
  // Called directly, as the interval of 60000 ms would hold the test for a minute.
  m.tiSynchroIETimer();
  EXPECT_TRUE(m.tiSynchroIE->isActive());
  EXPECT_EQ(wf.Calls().size(), 1u);
  EXPECT_EQ(wf.Calls()[0].Action(), "popQueueMessagesExtern");
}

TEST_F(MainMissionsTest, SendingWithoutPlanificationOpensNoMenu) {
  auto frm = SignedInWithWebfleet();
  TMainMissions& m = test::MissionsOf(*frm);
  // Takes the selected planification away after the sign-in, so the click must end in the warning,
  // with no menu opened and no call made.
  dm.WorkingSet.SetPSSelected(nullptr);
  QTest::mouseClick(frm->ui->btSendPlanifSimu, Qt::LeftButton);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].sText.find("Vous devez sélectionner une planification."), std::string::npos);
  EXPECT_FALSE(m.pmSendSimu->isVisible());
  EXPECT_TRUE(wf.Calls().empty());
}

// The step list's commands from the main window: two steps deleted from the button, their orders
// deleted on the vehicle's account; a mark from the list's menu, its entries ticked for the
// focused step.
TEST_F(MainMissionsTest, StepsDeletedAndMarkedFromTheStepPage) {
  auto frm = SignedInWithWebfleet();
  TMainCommands& c = test::CommandsOf(*frm);
  TMainLists& lists = *test::ViewsOf(*frm).Lists;
  QTreeView* lvTickets = lists.uiStep->lvTickets;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpStep);
  QApplication::processEvents();
  const int iRows = lists.lvTickets->rowCount();
  // Two rows are deleted and a third is marked afterwards, so fewer than three could not carry the
  // test.
  ASSERT_GE(iRows, 3);
  const int idFirst = lists.lvTickets->Row(0)->iId, idSecond = lists.lvTickets->Row(1)->iId;
  ClickRow(lvTickets, 0);
  // Select without Clear adds the second row to the one clicked, and Rows takes its whole width,
  // as a Ctrl+click would.
  lvTickets->selectionModel()->select(lists.lvTickets->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ui.ScriptAnswers({true});
  QTest::mouseClick(c.btStepDel, Qt::LeftButton);

  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].sText.find("supprimer les 2 missions"), std::string::npos);
  EXPECT_EQ(lists.lvTickets->rowCount(), iRows - 2);
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->GetItemById(idFirst), nullptr);
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->GetItemById(idSecond), nullptr);

  ClickRow(lvTickets, 0);
  const int idMarked = lists.lvTickets->Row(0)->iId;
  // popup returns at once, where exec would wait for a choice, so the ticks can be read while the
  // menu is open.
  frm->pmTickets->popup(lvTickets->viewport()->mapToGlobal(QPoint(40, 40)));
  QApplication::processEvents();
  EXPECT_TRUE(c.pitmTicketActivated->isChecked());
  EXPECT_TRUE(c.pitmTicketPriorityOff->isChecked());
  test::SaveGrab(frm->pmTickets, "steps_menu");
  frm->pmTickets->hide();
  // Triggered once the menu is hidden: the mark goes to the step still selected in the list, whose
  // stored priority becomes 1.
  c.pitmTicketPriorityOn->trigger();
  EXPECT_EQ(test::StoredStep(idMarked).iPriority, 1);
  EXPECT_EQ(ui.boxes.back().kind, TMessageBoxKind::mbkInformation);
  test::SaveGrab(frm.get(), "commands_steps_page");
  for (QWidget* page : {frm->ui->stpRes, frm->ui->stpClient}) {
    frm->ui->stprMain->setCurrentWidget(page);
    QApplication::processEvents();
    test::SaveGrab(frm.get(), "commands_" + page->objectName().toStdString());
  }
}

}  // namespace
}  // namespace tarnivo
