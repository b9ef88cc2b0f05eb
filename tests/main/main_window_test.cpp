/*
 * Drives the real main window against the loopback server, from the login page through the sign-in
 * to the shell and its variants. The first part holds the fixture's helpers, which fill the login
 * edits, seed a working set and click list rows. The tests then read the outcome from the widgets,
 * the recorded boxes, the settings file and the database. Settings, language file and database
 * rows have to be in place before Open(), which starts the shared data module on its first call
 * only.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "Commun/u_wszyl_general_services.h"
#include "data/workstation_settings.h"
#include "fakes/demo_working_set.h"
#include "gui_support.h"
#include "main/exchange/f_main_exchange.h"
#include "main/missions/f_main_missions.h"
#include "main/shell.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/db_health.h"
#include "platform/files.h"
#include "platform/instance_lock.h"
#include "platform/version.h"
#include "ui_f_main.h"

namespace tarnivo {
namespace test {

// The account is fixed, so callers vary only the login and the password. The click runs the whole
// sign-in before it returns, which lets callers check the boxes and bInitComplete straight after
// it.
void MainWindowTest::SignIn(TFrmMain& frm, const std::string& sLogin, const std::string& sPassword) {
  frm.ui->edAccount->setText("DEMO");
  frm.ui->edLogin->setText(QString::fromStdString(sLogin));
  frm.ui->edPwd->setText(QString::fromStdString(sPassword));
  QTest::mouseClick(frm.ui->sbtnConnect, Qt::LeftButton);
}

std::unique_ptr<TFrmMain> MainWindowTest::SignedIn() {
  // The settings cache may still hold an earlier test's database.
  ClearConfigValues();
  // The rows are dated from the current clock because the sign-in shows today and tomorrow. They
  // are written before Open(), so the window finds them at its first load.
  WriteDemoWorkingSet(Now());
  auto frm = Open();
  frm->show();
  SignIn(*frm, "demo", kTestPassword);
  // The size is set after the sign-in, on a window put back to its normal state, so whatever state
  // the sign-in left cannot override it. Handling the pending events then settles the layout
  // before a caller computes click positions.
  frm->showNormal();
  frm->resize(1400, 860);
  QApplication::processEvents();
  return frm;
}

// visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
// view itself. Nothing scrolls here: the row must exist and be in sight, or the click lands on no
// row.
void MainWindowTest::ClickRow(QTreeView* view, int iRow) {
  const QRect r = view->visualRect(view->model()->index(iRow, 1));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

}  // namespace test

namespace {

using test::MainWindowTest;

std::vector<std::string> Items(const QComboBox* combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
  return items;
}

// The window is shown first because isVisible() is false for every child of a window not yet
// shown, which would make the hidden menu and top panel prove nothing. The lookup by object name
// returns null when no such button exists, so it checks that the page offers no automatic login.
TEST_F(MainWindowTest, TheLoginPageBeforeSigningIn) {
  auto frm = Open();
  frm->show();
  EXPECT_FALSE(frm->Terminated());
  EXPECT_EQ(frm->windowTitle(), QString("Tarnivo - V") + kProgramVersion);
  EXPECT_EQ(frm->ui->stprMain->currentWidget(), frm->ui->stpLogin);
  EXPECT_FALSE(frm->ui->stprMain->tabBar()->isVisible());
  EXPECT_FALSE(frm->ui->spMenu->isVisible());
  EXPECT_FALSE(frm->ui->spanTop->isVisible());
  EXPECT_EQ(frm->ui->edPwd->echoMode(), QLineEdit::Password);
  EXPECT_EQ(frm->findChild<QPushButton*>("sbtnAutologin"), nullptr);
  EXPECT_FALSE(frm->bInitComplete);
  test::SaveGrab(frm.get(), "main_login_page");
}

// The clock is held at 10 March 2026, 08:15, before the window opens, so the date range and the
// date edit can be compared with fixed values.
TEST_F(MainWindowTest, SigningInTurnsTheWindowIntoTheShell) {
  ScopedNow now(EncodeDateTime(2026, 3, 10, 8, 15, 0, 0));
  auto frm = Open();
  frm->show();
  SignIn(*frm, "demo", test::kTestPassword);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(frm->bInitComplete);
  EXPECT_EQ(frm->ui->stprMain->currentWidget(), frm->ui->stpPlanif);
  EXPECT_TRUE(frm->ui->spMenu->isVisible());
  EXPECT_TRUE(frm->ui->spanTop->isVisible());
  EXPECT_FALSE(frm->ui->spanBottom->isVisible());
  EXPECT_EQ(frm->ui->slabUser->text(), QString("Bienvenue Utilisateur de démonstration"));
  EXPECT_EQ(Items(frm->ui->cbGroupPlanning),
            (std::vector<std::string>{"Toutes les flottes", "Paris Nord", "Paris Sud"}));
  EXPECT_EQ(frm->ui->cbGroupPlanning->itemData(2).toInt(), 2);
  EXPECT_TRUE(frm->tiCurrentDate->isActive());
  EXPECT_EQ(frm->tiCurrentDate->interval(), 1000);
  EXPECT_FALSE(frm->tiImportData->isActive());
  // Each tick of the automatic import runs a pass over the watched folder.
  frm->Settings.FsStepInputDir = dir.file("Import") + "/";
  // The watched folder is still empty here, so finding the configured folder in it later proves
  // that a tick ran a pass. The interval drops to 1 ms to avoid a real wait, and the timer is
  // stopped afterwards so that no further pass runs during the remaining checks.
  EXPECT_TRUE(test::ExchangeOf(*frm).Watched.sInputDir.empty());
  frm->tiImportData->setInterval(1);
  frm->tiImportData->start();
  EXPECT_TRUE(
      test::WaitUntil([&] { return test::ExchangeOf(*frm).Watched.sInputDir == frm->Settings.FsStepInputDir; }));
  frm->tiImportData->stop();
  const int iToday = static_cast<int>(EncodeDate(2026, 3, 10));
  // The range covers two days, both ends included in the planning dates: with the clock on 10
  // March it runs from the 10th to the 11th. The cast keeps the whole day number.
  EXPECT_EQ(dm.iDateFrom, iToday);
  EXPECT_EQ(dm.iDateTo, iToday + 1);
  EXPECT_EQ(frm->ui->dtpFrom->date(), QDate(2026, 3, 10));
  EXPECT_EQ(dm.GetCountLocations(), 3);
  EXPECT_TRUE(DirectoryExists(dir.file("Import")));
  EXPECT_TRUE(DirectoryExists(dir.file("Export")));
  const TGuiIni gui = ReadGuiIni(IniFile());
  EXPECT_EQ(gui.sLastAccount, "DEMO");
  EXPECT_EQ(gui.sLastUserLogin, "demo");
  EXPECT_EQ(gui.sLastLanguage, "Français");
  // The menu switches the pages.
  QTest::mouseClick(frm->ui->sbTour, Qt::LeftButton);
  EXPECT_EQ(frm->ui->stprMain->currentWidget(), frm->ui->stpTour);
  QTest::mouseClick(frm->ui->sbPlanif, Qt::LeftButton);
  test::SaveGrab(frm.get(), "main_after_login");
}

// A refusal gives a plain box, not an error box, and leaves no trace in the settings: the last
// login stays empty. The second sign-in uses the same window, so a refusal must leave the page
// ready for another try.
TEST_F(MainWindowTest, ARefusedLoginKeepsTheLoginPage) {
  auto frm = Open();
  frm->show();
  SignIn(*frm, "demo", "wrong");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkPlain);
  EXPECT_EQ(ui.boxes[0].sCaption, "Tarnivo");
  EXPECT_EQ(ui.boxes[0].sText, "Connection impossible, vérifier vos identifiants.");
  EXPECT_EQ(frm->ui->stprMain->currentWidget(), frm->ui->stpLogin);
  EXPECT_FALSE(frm->bInitComplete);
  EXPECT_FALSE(frm->tiCurrentDate->isActive());
  EXPECT_EQ(ReadGuiIni(IniFile()).sLastUserLogin, "");
  // The user tries again.
  SignIn(*frm, "demo", test::kTestPassword);
  EXPECT_TRUE(frm->bInitComplete);
}

// A server that cannot be reached is no refused session: the box says what went wrong.
TEST_F(MainWindowTest, ASignInThatCannotReachTheServerSaysWhy) {
  // A loopback port with no listener makes the connection fail without depending on any outside
  // network.
  WriteSettings("[WebServices]\r\nZYL=http://127.0.0.1:" + std::to_string(test::FakeHttpServer::ClosedPort()) +
                "/soap/\r\nNews=\r\n");
  auto frm = Open();
  frm->show();
  SignIn(*frm, "demo", test::kTestPassword);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
  // rfind with position 0 matches at the start only, so a result of 0 means the text begins with
  // this prefix. Whatever detail follows may vary, but the next check requires that the password
  // does not appear in it.
  EXPECT_EQ(
      ui.boxes[0].sText.rfind(std::string(kSessionFailedText) +
                                  "\r\n\r\nLa connexion au serveur a échoué. Détail : ERROR_INTERNET_CANNOT_CONNECT",
                              0),
      0u)
      << ui.boxes[0].sText;
  EXPECT_EQ(ui.boxes[0].sText.find(test::kTestPassword), std::string::npos);
  EXPECT_EQ(frm->ui->stprMain->currentWidget(), frm->ui->stpLogin);
  EXPECT_FALSE(frm->bInitComplete);
}

// The sign-in stores the planification's counters: a database file that refuses the write
// (another program holds a write on it, it is read-only) is said with the file and why, and the
// window opens all the same.
class SignInCountersTest : public MainWindowTest {
protected:
  // The box of a sign-in with that settings file's extra lines, another program holding a write
  // on the main database meanwhile when bHeld.
  void ExpectTheBoxSays(const std::string& sExtraSettings, bool bHeld, int iCode) {
    // The order matters: the database is seeded and its counter reset before the window opens, so
    // that the sign-in has a changed value to write. Without that difference there might be no
    // write to refuse.
    ClearConfigValues();
    test::WriteDemoWorkingSet(Now());
    TDbQuery(sMainFile, "UPDATE TBPLANIFSIMU SET PLNSNBREADED=0").ExecSQL();  // counters to store
    WriteSettings("[WebServices]\r\nZYL=" + zyl.BaseUrl() + "\r\nNews=\r\n" + sExtraSettings);
    auto frm = Open();
    frm->show();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(sMainFile.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    if (bHeld) {
      // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing a row. It comes after
      // Open(), so the start of the program does not meet the lock, and it is released only once
      // the sign-in is over. When bHeld is false, the later ROLLBACK has no transaction to end and
      // its error is ignored.
      ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    SignIn(*frm, "demo", test::kTestPassword);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    EXPECT_TRUE(frm->bInitComplete);
    // A read-only file is said at the start too, before the sign-in's own box.
    ASSERT_EQ(ui.boxes.size(), iCode == SQLITE_READONLY ? 2u : 1u);
    EXPECT_EQ(ui.boxes.back().kind, TMessageBoxKind::mbkError);
    // The expected text uses the canonical path, so a temporary folder reached through a symbolic
    // link still compares equal.
    EXPECT_EQ(ui.boxes.back().sText, std::string(kCountersNotStoredText) + "\r\n\r\n" +
                                         DatabaseFailureText(std::filesystem::canonical(sMainFile).string(), iCode));
  }
};

TEST_F(SignInCountersTest, ADatabaseAnotherProgramHoldsIsSaid) { ExpectTheBoxSays("", true, SQLITE_BUSY); }

// Read-only comes from the connection string, not from the file's permissions, so the helper's
// second connection can still open the file for writing. Two boxes are expected, and the last one
// is the sign-in's.
TEST_F(SignInCountersTest, AReadOnlyDatabaseIsSaid) {
  ExpectTheBoxSays("[Database]\r\nConnectionString=Data Source=" + sMainFile + ";Mode=Read\r\n", false,
                   SQLITE_READONLY);
}

// The lock is taken before Open() and held until the test ends, so the window finds it taken while
// it is being built. Terminated() is already true without show().
TEST_F(MainWindowTest, ASecondInstanceEndsWithoutWindowOrMessage) {
  TInstanceLock other(InstanceLockFile());
  ASSERT_TRUE(other.Held());
  auto frm = Open();
  EXPECT_TRUE(frm->Terminated());
  EXPECT_FALSE(frm->isVisible());
  EXPECT_TRUE(ui.boxes.empty());
}

// A program whose update check fails still signs the user in.
class TFailingUpdateMain : public TFrmMain {
public:
  using TFrmMain::TFrmMain;

protected:
  // Replaces the check with one that throws in the middle of the sign-in. The inherited
  // constructors let Open() build this class from the data module like the ordinary window.
  void CheckSoftwareUpdate() override { throw std::runtime_error("serveur de mise à jour injoignable"); }
};

TEST_F(MainWindowTest, AFailingUpdateCheckStillCompletesTheLogin) {
  auto frm = Open<TFailingUpdateMain>();
  frm->show();
  SignIn(*frm, "demo", test::kTestPassword);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(frm->ui->stprMain->currentWidget(), frm->ui->stpPlanif);
  EXPECT_TRUE(frm->ui->spMenu->isVisible());
  EXPECT_TRUE(frm->tiCurrentDate->isActive());
  EXPECT_TRUE(frm->bInitComplete);
  // The failure is not lost: one error row names the block and the cause.
  TDbQuery q(MainConnectionString, "SELECT COUNT(*) FROM TBS_LOG WHERE LOGERRORDETAIL LIKE :detail");
  // The percent signs allow other text around the message, while the count of 1 also rules out the
  // same failure being logged twice.
  q.SetParam("detail", "%TFrmMain.CheckSoftwareUpdate/ERROR: serveur de mise à jour injoignable%");
  q.Open();
  EXPECT_EQ(q.Field(0).AsInteger(), 1);
}

// The table holds pointers to members because its rows are written before any window exists; each
// is applied to the window of its own case. A stored login without an account still puts the focus
// in the account edit, since the first empty edit wins. The settings are rewritten per case, and
// each new window takes them up although the data module starts once.
TEST_F(MainWindowTest, FocusStartsInTheFirstEmptyEditAndEnterSignsIn) {
  struct Case {
    const char* sGui;
    QLineEdit* Ui::FrmMain::*focus;
  } cases[] = {
      {"", &Ui::FrmMain::edAccount},
      {"[GUI]\r\nLastAccount=DEMO\r\n", &Ui::FrmMain::edLogin},
      {"[GUI]\r\nLastAccount=DEMO\r\nLastUserLogin=demo\r\n", &Ui::FrmMain::edPwd},
      {"[GUI]\r\nLastUserLogin=demo\r\n", &Ui::FrmMain::edAccount},
  };
  for (const Case& c : cases) {
    WriteSettings("[WebServices]\r\nZYL=" + zyl.BaseUrl() + "\r\nNews=\r\n" + c.sGui);
    auto frm = Open();
    // focusWidget() also answers for a window not yet shown, giving the child that would receive
    // the focus, so no show() is needed.
    EXPECT_EQ(frm->focusWidget(), (*frm->ui).*c.focus) << c.sGui;
  }
  for (QLineEdit* Ui::FrmMain::*edit : {&Ui::FrmMain::edAccount, &Ui::FrmMain::edLogin, &Ui::FrmMain::edPwd}) {
    auto frm = Open();
    frm->show();
    frm->ui->edLogin->setText("demo");
    frm->ui->edPwd->setText(QString::fromStdString(test::kTestPassword));
    QTest::keyClick((*frm->ui).*edit, Qt::Key_Return);
    EXPECT_TRUE(frm->bInitComplete);
  }
}

// The scheduler's file in the program folder is what turns the window into this variant, so it is
// written before Open(). As the ordinary address leads to a closed port, a completed sign-in
// proves that the scheduler's address was used.
TEST_F(MainWindowTest, TheSchedulerVariant) {
  // The settings point nowhere: only the scheduler's address reaches the server.
  WriteSettings("[WebServices]\r\nZYL=http://127.0.0.1:" + std::to_string(test::FakeHttpServer::ClosedPort()) +
                "/soap/\r\nNews=\r\n");
  test::WriteFileBytes(dir.file("OrvaneScheduler.ini"),
                       "[WEBSERVICES]\r\nPlanning=" + zyl.BaseUrl() + "IZYLPlanning\r\n");
  auto frm = Open();
  EXPECT_EQ(frm->windowTitle(), QString("ORVANE Planner - V") + kProgramVersion);
  EXPECT_EQ(ApplicationTitle(), "ORVANE Planner");
  for (QLabel* l : {frm->ui->labMainTitle1, frm->ui->labTitle1}) EXPECT_EQ(l->text(), QString("ORVANE"));
  for (QLabel* l : {frm->ui->labMainTitle2, frm->ui->labTitle2}) EXPECT_EQ(l->text(), QString("Planner"));
  // The window is not shown yet, so the widgets are asked isHidden(), which reports their own
  // hidden flag, where isVisible() would be false for all of them. The actions keep a visible flag
  // of their own, so isVisible() is the right question there.
  EXPECT_FALSE(frm->ui->btImportSCH->isHidden());
  EXPECT_FALSE(frm->ui->btExportSCH->isHidden());
  for (QWidget* w : {frm->ui->btNewPlanifSimu, frm->ui->btnExportPlanifSimu, frm->ui->btSendPlanifSimu})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  EXPECT_FALSE(frm->pitmTicketSend->isVisible());
  EXPECT_FALSE(frm->pitmTicketCancelSend->isVisible());
  // The steps and tours pages' send commands too: the scheduler sends the orders.
  TMainMissions& missions = test::MissionsOf(*frm);
  for (QWidget* w : {missions.btStepSend, missions.btStepCancelSend, missions.sbTourSend, missions.sbTourCancelSending,
                     missions.btCancelSending})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  for (const char* sAction : {"pitmtourSend", "pitmTourCancelSend"})
    EXPECT_FALSE(missions.pmTour->findChild<QAction*>(sAction)->isVisible()) << sAction;
  frm->show();
  SignIn(*frm, "demo", test::kTestPassword);
  EXPECT_TRUE(frm->bInitComplete);
  // The close asks to close the program by the name its title gives it.
  ui.ScriptAnswers({false});
  // The scripted answer refuses the confirmation, so close() must return false and leave the
  // window open.
  EXPECT_FALSE(frm->close());
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().sText, "Voulez-vous vraiment fermer ORVANE Planner ?");
}

// The counterpart of the scheduler variant, with no scheduler file in the folder. btNewPlanifSimu
// is hidden in both variants, so it does not tell them apart.
TEST_F(MainWindowTest, TheNormalVariantsCommands) {
  auto frm = Open();
  EXPECT_TRUE(frm->ui->btImportSCH->isHidden());
  EXPECT_TRUE(frm->ui->btExportSCH->isHidden());
  EXPECT_TRUE(frm->ui->btNewPlanifSimu->isHidden());
  EXPECT_FALSE(frm->ui->btnExportPlanifSimu->isHidden());
  EXPECT_FALSE(frm->ui->btSendPlanifSimu->isHidden());
  EXPECT_TRUE(frm->pitmTicketSend->isVisible());
  EXPECT_TRUE(frm->pitmTicketCancelSend->isVisible());
  EXPECT_FALSE(test::MissionsOf(*frm).btStepSend->isHidden());
}

TEST_F(MainWindowTest, TheLanguageTable) {
  // The first column holds the key and each further column one language, its name in the header
  // line. The column order gives the order of the language list, so English has index 1.
  const std::string kTwo =
      "ID\tFrançais\tEnglish\r\nFrmMain.sbtnConnect\tSe connecter\tSign in\r\nSTR_WELCOME\tBienvenue\tWelcome\r\n";
  struct Case {
    const char* sName;
    std::optional<std::string> file;  // none: no language file
    const char* sLastLanguage;        // [GUI] LastLanguage, or none
    std::vector<std::string> languages;
    // The expected index in the language list, -1 when nothing is selected. A list with entries
    // can still have no selection, as with a last language the file does not know.
    int iSelected;
    const char* sConnect;
  } cases[] = {
      {"no language file", std::nullopt, nullptr, {"Français"}, -1, "Se connecter"},
      {"an empty language file", std::string(), nullptr, {"Français"}, -1, "Se connecter"},
      {"the last language by default", kTwo, nullptr, {"Français", "English"}, 0, "Se connecter"},
      {"the last language", kTwo, "English", {"Français", "English"}, 1, "Sign in"},
      {"a last language absent from the file", kTwo, "Deutsch", {"Français", "English"}, -1, "Se connecter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    const std::string sLng = dir.file("tarnivo.lng");
    // The fixture's constructor has already written a language file, so the case without one has
    // to delete it. An empty string is a different case: the file exists with no content.
    if (c.file)
      WriteLanguageFile(*c.file);
    else
      DeleteFile(sLng);
    WriteSettings("[WebServices]\r\nZYL=" + zyl.BaseUrl() + "\r\nNews=\r\n" +
                  (c.sLastLanguage ? std::string("[GUI]\r\nLastLanguage=") + c.sLastLanguage + "\r\n" : ""));
    // Each case starts a data module of its own, after its files are written, because Open() would
    // start the shared one only once for the whole table.
    TdmData module;
    module.DataModuleCreate();
    TFrmMain frm(module);
    EXPECT_EQ(Items(frm.ui->scbLanguage), c.languages);
    EXPECT_EQ(frm.ui->scbLanguage->currentIndex(), c.iSelected);
    EXPECT_EQ(frm.ui->sbtnConnect->text(), QString(c.sConnect));
    // Signing in with no language selected takes the first.
    frm.show();
    frm.ui->edLogin->setText("demo");
    frm.ui->edPwd->setText(QString::fromStdString(test::kTestPassword));
    frm.sbtnConnectClick();
    EXPECT_TRUE(frm.bInitComplete);
    // With "Deutsch" as the last language the index is -1, the sign-in falls back on the first
    // entry and "Français" is stored. Only the case with index 1 stores "English".
    EXPECT_EQ(ReadGuiIni(IniFile()).sLastLanguage, c.iSelected == 1 ? "English" : "Français");
  }
}

TEST_F(MainWindowTest, TraceLinesGoOnTop) {
  // The held clock gives the traced line and the line built for the comparison the same time, to
  // the millisecond.
  ScopedNow now(EncodeDateTime(2026, 3, 10, 8, 15, 7, 45));
  auto frm = Open();
  frm->Trace("Thread", "premier");
  frm->Trace("Synchro", "second");
  ASSERT_EQ(frm->ui->lbLog->count(), 2);
  EXPECT_EQ(frm->ui->lbLog->item(0)->text().toStdString(), TraceLine(Now(), "Synchro", "second"));
  // The stamp takes 24 characters with its semicolon: 10 for the date, a space, 12 for the time
  // and the separator. The 45 milliseconds are padded to 045, which keeps that width constant.
  EXPECT_EQ(TraceLine(Now(), "Thread", "premier").substr(0, 24), "10/03/2026 08:15:07:045;");
}

}  // namespace
}  // namespace tarnivo
