// The planification commands of the main window on the demonstration working set: the two
// orderings with a stand-in optimiser, the evaluations, the re-geocoding against the loopback
// geocoder, the inversion; and the texts they show.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_zyl_tomtomwork_type.h"
#include "data/working_set_refresh.h"
#include "dialogs/f_print_roadbook.h"
#include "dialogs/f_roadbook.h"
#include "dialogs/f_tour_dialogs.h"
#include "fakes/demo_orvanet.h"
#include "fakes/demo_working_set.h"
#include "fakes/webfleet_server.h"
#include "full_disk.h"
#include "gui/c_convert.h"
#include "gui_support.h"
#include "lists/c_list_model.h"
#include "main/c_user_interface.h"
#include "main/f_main_lists.h"
#include "main/f_main_planif_commands.h"
#include "main/f_main_tours.h"
#include "main/f_main_views.h"
#include "main/f_waiting.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "platform/db.h"
#include "platform/db_health.h"
#include "ui_f_duplicate_tour.h"
#include "ui_f_invert_tour.h"
#include "ui_f_main.h"
#include "ui_f_main_planif_commands.h"
#include "ui_f_main_tour_commands.h"
#include "ui_f_main_tours.h"

namespace tarnivo {
namespace {

TEST(PlanifCommandTexts, DaysAndBoxes) {
  // The day count is what follows the first day, so a range that starts and ends on 46000 gives 0
  // and one from 46000 to 46003 gives 3.
  EXPECT_EQ(OrderingDays(46000, 46000), 0);
  EXPECT_EQ(OrderingDays(46000, 46003), 3);
  // A range whose end lies before its start counts as 0 days, not as -3, so the optimiser never
  // receives a negative length from it.
  EXPECT_EQ(OrderingDays(46003, 46000), 0);
  TPlanifTour t;
  t.sResCode = "12";
  t.sTourCode = "T2";
  // The error text is passed on success too but left out of the report; only a KO appends it, on a
  // line of its own after "\r\n".
  EXPECT_EQ(TourOrderingReport(t, true, "ignorée"), "Optimisation tournée 12-T2 : OK");
  EXPECT_EQ(TourOrderingReport(t, false, "Aucune ressource trouvée"),
            "Optimisation tournée 12-T2 : KO\r\nAucune ressource trouvée");
  // The tour is named by its resource code and tour code joined with a dash, 12-T2, in the problem
  // text as in the report.
  EXPECT_EQ(TourOrderingProblem(t, "Aucune ressource trouvée"),
            "Problème rencontré dans l'ordonnancement de la tournée 12-T2, \r\nAucune ressource trouvée");
}

// What one call of the replaced optimiser received. SignedIn() pushes one per tour ordered, so the
// size of the list and its order tell which tours a command went through.
struct TOrderCall {
  std::string sRes, sTour;
  TDateTime dtStart;
  int iDays;
};

// Counts the reloads of the working set's steps: each command that reloads ends with one.
class TStepReloads : public TWorkingSetListener {
public:
  // The working set gets this object's own address, so the listener must stay where it was built
  // until its destructor takes it off the list. The fixture therefore constructs it in place with
  // emplace rather than moving one in.
  TStepReloads(TWorkingSet& ws, int& iCount) : ws_(ws), iCount_(iCount) { ws_.AddListener(this); }
  ~TStepReloads() override { ws_.RemoveListener(this); }
  void WorkingSetReloaded(TWorkingSetPart part) override {
    // The working set also tells of its other parts here; leaving those out makes the count one
    // per reload of the steps.
    if (part != TWorkingSetPart::wspSteps) return;
    ++iCount_;
    if (onReload) onReload();
  }
  std::function<void()> onReload;
  // The refresh that ends a command: the run's counters told again.
  void WorkingSetChanged(TWorkingSetPart part) override {
    // A change of the run's counters is told apart from a reload of the steps, which lets a test
    // prove that a command refreshed the views without reading the steps again.
    if (part == TWorkingSetPart::wspPlanif && onRefresh) onRefresh();
  }
  // May stay empty, as the call is guarded. SignedIn() sets it to count into iRefreshes, and one
  // test swaps it for a while to look at the wait window at the moment of the refresh.
  std::function<void()> onRefresh;

private:
  // Both references are only borrowed: the working set and the counter have to outlive the
  // listener.
  TWorkingSet& ws_;
  int& iCount_;
};

// The window of the planification commands, recorded: its reloads and a scripted inversion.
class TRecordingPlanifWindow : public TPlanifWindow {
public:
  void LoadPlanifDetails() override { ++iReloads; }
  void RefreshViews() override { ++iRefreshes; }
  // The progress window and the timer do nothing here, so a command driven through this window
  // leaves no trace but the counts and what it writes in the database.
  void ShowProgressWindow(bool) override {}
  void SetWorkingTimer(bool) override {}
  // No dialog opens: the command gets at once whatever the test last put in invert.
  TInvertChoice InvertTourDialog() override { return invert; }
  TDuplicateChoice DuplicateDialog(const std::string&, TDateTime) override { return {}; }
  void InitPlanifs() override {}

  // As default-constructed it stands for a dialog that inverted nothing; a test fills it with
  // true, a resource code and a tour code for one that did.
  TInvertChoice invert;
  int iReloads = 0, iRefreshes = 0;
};

class PlanifCommandsTest : public test::MainWindowTest {
protected:
  PlanifCommandsTest() {
    // The settings are written before a test can call SignedIn(), so the window finds the loopback
    // addresses when it is built. orvanet is a member and thus already running when this body asks
    // for its address.
    WriteSettings("[WebServices]\r\nZYL=" + zyl.BaseUrl() + "\r\nNews=\r\nOrvanet=" + orvanet.Url() + "\r\n");
  }
  // Hides the base fixture's method of the same name: it signs in through that one, then puts the
  // recorders and the replaced optimiser on the window. Call it once, first, since cmds is null
  // until then.
  std::unique_ptr<TFrmMain> SignedIn() {
    auto frm = MainWindowTest::SignedIn();
    cmds = &test::PlanifCommandsOf(*frm);
    // The listener is attached after the sign-in, so the loads made while signing in are not
    // counted and a test starts with iReloads at 0.
    reloads.emplace(dm.WorkingSet, iReloads);
    reloads->onRefresh = [this] { ++iRefreshes; };
    // Kept so that a test can put the real optimiser back with one assignment.
    realOrderTour = cmds->Commands.OrderTour;
    // Tour 2 of the demonstration fails.
    cmds->Commands.OrderTour = [this](TPlanifSimu& run, const TPlanifTour& tour, TDateTime dtStart, int iDays) {
      orders.push_back({tour.sResCode.str(), tour.sTourCode.str(), dtStart, iDays});
      // Read during the call, as the progress window is gone once the command returns. Both flags
      // are overwritten by each tour ordered, so a test sees what held for the last one.
      bProgressShownWhileOrdering =
          cmds->Waiting && cmds->Waiting->isVisible() && OptimProgressSink() == cmds->Waiting.get();
      // The box is built only to read its window flags and is never shown. Built while the
      // progress window is up, it has to ask to stay on top, or it could open hidden behind that
      // window.
      auto box = CreateMessageBox(TMessageBoxKind::mbkInformation, "Tarnivo", "?");
      bBoxAboveProgress = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      // Only the first order sends progress and takes a picture: orders already holds this call,
      // hence the size of 1.
      if (orders.size() == 1 && cmds->Waiting) {
        SendOptimProgress(4, 40);
        test::SaveGrab(cmds->Waiting.get(), "planif_commands_progress");
      }
      if (tour.sResCode == "2") {
        // The reason travels in the run, not in the return value: the command reads it there to
        // build its box or its report line.
        run.sError = "Aucune ressource trouvée";
        return false;
      }
      return true;
    };
    return frm;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> v;
    for (const auto& b : ui.boxes) v.push_back(b.sText);
    return v;
  }
  // How many steps of the tours read each status.
  static std::map<std::string, int> PlannedStatuses() {
    // Steps with the resource code -1 belong to no tour and are left out. A status that no step
    // has gets no key, so comparing the whole map also proves that no other status turned up.
    std::map<std::string, int> counts;
    TDbQuery q(MainConnectionString,
               "SELECT PLNDLASTSTATUS AS S, COUNT(*) AS N FROM TBPLANIFDETAIL WHERE PLNDTICKETID=1 AND "
               "PLNDRESOURCECODE<>'-1' GROUP BY PLNDLASTSTATUS");
    for (q.Open(); !q.Eof(); q.Next()) counts[q.FieldByName("S").AsString()] = q.FieldByName("N").AsInteger();
    return counts;
  }
  // The demonstration's tours planned, each with one step sent to its terminal.
  static std::map<std::string, int> SentOnePerTour() {
    // One step of each tour reads "Envoyé" and the rest "Planifié". Both counts come from the
    // demonstration's constants, so they add up to all its planned steps.
    return {{"Envoyé", test::kDemoTours}, {"Planifié", test::kDemoPlannedSteps - test::kDemoTours}};
  }
  // The N of a "SELECT COUNT(*) AS N ...".
  // Each step of the working set holds what its row holds of what the timings set.
  void ExpectStepsAsStored() const {
    // The ids come from the working set and the rows are read afresh from the database, so a value
    // changed on one side only shows up. A failing ASSERT leaves this helper alone; the calling
    // test goes on.
    const TPlanifDetailList* steps = dm.WorkingSet.PDLSelected();
    ASSERT_NE(steps, nullptr);
    TZYLArrayOfId ids;
    for (const auto& s : *steps) ids.push_back(s->iId);
    TPlanifDetailList stored;
    ASSERT_TRUE(stored.LoadByIds(kWorkingTicketId, ids, dm.MainDb()));
    // The load by ids could bring back fewer rows than asked for; equal counts rule that out
    // before the steps are compared one by one.
    ASSERT_EQ(stored.Count(), steps->Count());
    // One tuple compares all the timing fields at once and exactly: the numbers have to come back
    // from the database as they went in, with no tolerance for rounding.
    const auto timing = [](const TPlanifDetail& s) {
      return std::tuple(s.iId, s.dtStart, s.dKMBefore, s.dTimeBefore, s.dKMAfter, s.dTimeAfter, s.iDelay, s.iEarliness,
                        s.iWaitingPeriod, s.sLastStatus, s.dtLastStatusChange, s.iStepOrder);
    };
    for (const auto& s : *steps) {
      const TPlanifDetail* row = stored.GetItemById(s->iId);
      ASSERT_NE(row, nullptr) << s->iId;
      EXPECT_EQ(timing(*s), timing(*row));
    }
  }
  // The statement has to name its column N. A COUNT(*) without grouping gives one row even on an
  // empty table, so the field is read without testing for the end.
  static int Count(const char* sql) {
    TDbQuery q(MainConnectionString, sql);
    q.Open();
    return q.FieldByName("N").AsInteger();
  }
  static int StepGeocoded(int iId) {
    TDbQuery q(MainConnectionString, "SELECT PLNDISGEOCODED FROM TBPLANIFDETAIL WHERE PLNDTICKETID=1 AND PLNDID=:id");
    q.SetParam("id", iId).Open();
    return q.FieldByName("PLNDISGEOCODED").AsInteger();
  }

  test::TDemoOrvanet orvanet;
  TMainPlanifCommands* cmds = nullptr;
  std::function<bool(TPlanifSimu&, const TPlanifTour&, TDateTime, int)> realOrderTour;
  // Declared before reloads, which holds a reference to iReloads: members are destroyed in reverse
  // order, so the listener goes first and its counter is still there.
  int iReloads = 0, iRefreshes = 0;
  // Optional because the listener is attached only in SignedIn(), once the window is up.
  std::optional<TStepReloads> reloads;
  std::vector<TOrderCall> orders;
  // False until the first order, so the expectations on these two flags also fail when no tour was
  // ordered at all.
  bool bProgressShownWhileOrdering = false;
  bool bBoxAboveProgress = false;
};

TEST_F(PlanifCommandsTest, TheTourListOrdersItsSelectedToursAndReportsOnlyTheFailures) {
  auto frm = SignedIn();
  TMainTours& tours = *test::ViewsOf(*frm).Tours;
  QTreeView* lvTour = tours.uiTour->lvTour;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpTour);
  QApplication::processEvents();
  test::SaveGrab(frm.get(), "planif_commands_tours_page");

  // No current row: nothing at all.
  QTest::mouseClick(cmds->uiTour->btnTourPlanifSimu, Qt::LeftButton);
  EXPECT_TRUE(orders.empty());
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(iReloads, 0);

  ASSERT_EQ(tours.lvTour->rowCount(), test::kDemoTours);
  // The two lvTour differ: the local one is the view, the member of tours is its model. The
  // current index is set first because setting it replaces the selection, and the command needs a
  // current row as well as selected ones.
  lvTour->setCurrentIndex(tours.lvTour->index(0, 0));
  lvTour->selectionModel()->select(QItemSelection(tours.lvTour->index(0, 0), tours.lvTour->index(2, 0)),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QTest::mouseClick(cmds->uiTour->btnTourPlanifSimu, Qt::LeftButton);
  ASSERT_EQ(orders.size(), 3u);
  // Joined into one string, the three calls read "1"+"T1"+"2"+"3": the tours were ordered from the
  // top of the list down, once each.
  EXPECT_EQ(orders[0].sRes + orders[0].sTour + orders[1].sRes + orders[2].sRes, "1T123");
  EXPECT_EQ(orders[0].dtStart, dm.iDateFrom);
  EXPECT_EQ(orders[0].iDays, 0);  // one day in the pickers
  EXPECT_TRUE(bProgressShownWhileOrdering);
  EXPECT_TRUE(bBoxAboveProgress);
  // The two tours that succeeded have no box of their own. The failure of 2-T1 does not stop the
  // loop either, as tour 3 was ordered after it.
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "Problème rencontré dans l'ordonnancement de la tournée 2-T1, \r\nAucune ressource trouvée",
                         "Ordonnacement terminé."}));
  // One reload for three orders: the steps are read again after the loop, not after each tour.
  EXPECT_EQ(iReloads, 1);
  EXPECT_EQ(cmds->Waiting, nullptr);
  // The sink pointed at the progress window, so it has to be cleared along with it; progress sent
  // later would otherwise reach a destroyed window.
  EXPECT_EQ(OptimProgressSink(), nullptr);
}

TEST_F(PlanifCommandsTest, ThePlanificationBarOrdersEveryTourOfTheRangeAndReportsInOneBox) {
  auto frm = SignedIn();
  // The range now runs from the first day to two days later, which the optimiser should receive as
  // iDays = 2.
  frm->ui->dtpTo->setDate(frm->ui->dtpFrom->date().addDays(2));
  QApplication::processEvents();
  // Moving the date can itself reload the steps, so the counters are reset after it and hold only
  // what the click does.
  iReloads = 0;
  orders.clear();
  QApplication::processEvents();
  test::SaveGrab(frm.get(), "planif_commands_planif_page");
  QTest::mouseClick(cmds->uiPlanif->btnPlanPlanifSimu, Qt::LeftButton);
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[2].iDays, 2);
  // One box with one report per tour, joined by line breaks; the KO of the second tour takes two
  // lines and the third still follows it.
  EXPECT_EQ(Texts(), std::vector<std::string>{"Optimisation tournée 1-T1 : OK\r\n"
                                              "Optimisation tournée 2-T1 : KO\r\nAucune ressource trouvée\r\n"
                                              "Optimisation tournée 3-T2 : OK"});
  EXPECT_EQ(ui.boxes.back().kind, TMessageBoxKind::mbkInformation);
  EXPECT_EQ(iReloads, 1);
  // The reload at the end of the command must not lose the selected resources: there is still one
  // per demonstration tour.
  ASSERT_NE(dm.WorkingSet.ResourcesSelected(), nullptr);
  EXPECT_EQ(dm.WorkingSet.ResourcesSelected()->Count(), test::kDemoTours);
}

TEST_F(PlanifCommandsTest, TheLocalOptimiserOrdersAndStoresEveryTour) {
  auto frm = SignedIn();
  // Tour 2 fails only in the replaced optimiser; with the real one back, all three tours read OK.
  cmds->Commands.OrderTour = realOrderTour;
  QTest::mouseClick(cmds->uiPlanif->btnPlanPlanifSimu, Qt::LeftButton);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Optimisation tournée 1-T1 : OK\r\nOptimisation tournée 2-T1 : OK\r\n"
                                              "Optimisation tournée 3-T2 : OK"});
  EXPECT_EQ(dm.WorkingSet.PSSelected()->iState, pssDataOptimized);
  // The report alone would not prove that anything was stored, so the orders are read from the
  // database: the 11 steps of resource 3 must have one between 1 and 11.
  TDbQuery q(MainConnectionString,
             "SELECT COUNT(*) AS N FROM TBPLANIFDETAIL WHERE PLNDTICKETID=1 AND PLNDRESOURCECODE='3' AND "
             "PLNDSTEPORDER BETWEEN 1 AND 11");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 11);
  // Ordering stores new times but must not turn a step already sent to its terminal back into a
  // planned one.
  EXPECT_EQ(PlannedStatuses(), SentOnePerTour());
}

TEST_F(PlanifCommandsTest, EvaluationsRefreshTheViewsAndOnlyTheBarsSaysSo) {
  auto frm = SignedIn();
  TMainTours& tours = *test::ViewsOf(*frm).Tours;
  QTest::mouseClick(cmds->uiPlanif->btnRecalc, Qt::LeftButton);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Evaluation terminée."});
  // The working set holds what was stored: no read of the steps again.
  EXPECT_EQ(iReloads, 0);
  EXPECT_EQ(iRefreshes, 1);
  ExpectStepsAsStored();

  // The popup's entries: the current row's tour, then every row's; no box.
  cmds->pitmEvaluateSelected->trigger();
  EXPECT_EQ(iRefreshes, 1);  // no current row
  tours.uiTour->lvTour->setCurrentIndex(tours.lvTour->index(1, 0));
  cmds->pitmEvaluateSelected->trigger();
  cmds->pitmEvaluateAll->trigger();
  // One refresh from the bar, none without a current row, then one for the selected tour and one
  // for all of them: 1+0+1+1 = 3.
  EXPECT_EQ(iRefreshes, 3);
  EXPECT_EQ(iReloads, 0);
  // Still the one box of the bar's button: the popup's entries end without a word when they
  // succeed.
  EXPECT_EQ(ui.boxes.size(), 1u);
  // Every step of the tours is planned with its computed start, but the one of each tour that
  // was sent to its terminal: it still reads so.
  EXPECT_EQ(PlannedStatuses(), SentOnePerTour());
  ExpectStepsAsStored();
}

// Both evaluations show one wait window from the click to the refilled views, which names each
// phase and goes when the command ends; the database holds the times it computed, and so do the
// views.
TEST_F(PlanifCommandsTest, AnEvaluationShowsItsPhasesInOneWaitWindowUntilTheViewsAreRefilled) {
  auto frm = SignedIn();
  const struct {
    const char* sName;
    std::function<void()> click;
    std::vector<std::string> boxes;
  } cases[] = {
      {"the bar's Evaluer",
       [&] { QTest::mouseClick(cmds->uiPlanif->btnRecalc, Qt::LeftButton); },
       {"Evaluation terminée."}},
      {"Evaluer toutes les tournées", [&] { cmds->pitmEvaluateAll->trigger(); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    // A length no timing gives: the evaluation's store writes over it.
    TDbQuery(MainConnectionString,
             "UPDATE TBPLANIFDETAIL SET PLNDKMBEFORE=-5 WHERE PLNDTICKETID=1 AND PLNDRESOURCECODE<>'-1'")
        .ExecSQL();
    ui.boxes.clear();
    // Windows of earlier commands stay in the record, so the new one is recognised by the count:
    // in the second case it starts at one and must end at two.
    const std::size_t iWindows = ui.waitWindows.size();
    std::vector<bool> shownAtRefresh;
    // The window is looked at from inside the refresh, the only moment that tells whether it is
    // still open while the views are refilled. After the click it is closed in either case.
    reloads->onRefresh = [&] {
      shownAtRefresh.push_back(ui.waitWindows.size() == iWindows + 1 && ui.waitWindows.back()->bOpen);
    };
    c.click();
    // The callback above refers to variables of this turn of the loop, so the counting one is put
    // back before they go out of scope.
    reloads->onRefresh = [this] { ++iRefreshes; };
    // A single true says two things: the views were refreshed once, and the window was open then.
    EXPECT_EQ(shownAtRefresh, std::vector<bool>{true});
    ASSERT_EQ(ui.waitWindows.size(), iWindows + 1);
    const test::TRecordedWaitWindow& wait = *ui.waitWindows.back();
    EXPECT_EQ(wait.messages, (std::vector<std::string>{"Evaluation des tournées en cours...",
                                                       "Enregistrement des temps en cours..."}));
    EXPECT_FALSE(wait.bOpen);
    EXPECT_EQ(Texts(), c.boxes);
    // None of the planted -5 may be left: a tour whose times were not written would still show it.
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM TBPLANIFDETAIL WHERE PLNDTICKETID=1 AND PLNDRESOURCECODE<>'-1' AND "
                    "PLNDKMBEFORE=-5"),
              0);
    EXPECT_EQ(iReloads, 0);
    ExpectStepsAsStored();
  }
}

// The evaluation's times cannot be stored for the database file's sake (another program holds a
// write on it, it is read-only, its disk is full): its box says which file and why, and nothing
// of the times is stored. Another program's write ends it after one short wait.
TEST_F(PlanifCommandsTest, AnEvaluationThatCannotStoreItsTimesSaysWhichDatabaseAndWhy) {
  auto frm = SignedIn();
  // The box names the file by its resolved path, so the expected text is built from the canonical
  // form of the same file.
  const std::string sFile = std::filesystem::canonical(sMainFile).string();
  // A copy, as the global is switched to a read-only one below. The count of sent steps goes
  // through this copy and so does not depend on the switch.
  const std::string sMain = MainConnectionString;
  // The steps sent to their terminal, which a stored evaluation leaves sent.
  const auto sent = [&] {
    TDbQuery q(sMain, "SELECT COUNT(*) AS N FROM TBPLANIFDETAIL WHERE PLNDLASTSTATUS='Envoyé'");
    q.Open();
    return q.FieldByName("N").AsInteger();
  };
  const int iSent = sent();
  // With no sent step at the start, an unchanged count would prove nothing.
  ASSERT_GT(iSent, 0);
  // Each obstacle below is set up first and then tried through this: one click, one box made of
  // the fixed text, a blank line and the reason for the SQLite code given, and the sent steps as
  // before.
  const auto evaluate = [&](int iCode) {
    ui.boxes.clear();
    QTest::mouseClick(cmds->uiPlanif->btnRecalc, Qt::LeftButton);
    EXPECT_EQ(Texts(), std::vector<std::string>{std::string(kRecalcNotStoredText) + "\r\n\r\n" +
                                                DatabaseFailureText(sFile, iCode)});
    EXPECT_EQ(sent(), iSent);
  };
  {
    SCOPED_TRACE("another program's write");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(sMainFile.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing anything. The evaluation can
    // still read its steps and fails only when it comes to store the times, with SQLITE_BUSY.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    evaluate(SQLITE_BUSY);
    // The lock must be given up before the next obstacle, which would otherwise run into it as
    // well.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
  }
  {
    SCOPED_TRACE("read-only");
    // The same file, opened for reading only: the steps load as usual and the first write is
    // refused.
    MainConnectionString = "Data Source=" + sMainFile + ";Mode=Read";
    evaluate(SQLITE_READONLY);
    MainConnectionString = sMain;
  }
  {
    SCOPED_TRACE("disk full");
    // Connections kept open are closed first, so that the next one opens the database anew and
    // prepares its files while there is still room.
    CloseAllDatabases();
    TDbQuery(sMain, "SELECT 1").Open();  // its journal files made before the disk fills
    // The limit holds until the end of the block, and evaluate() has to run inside it. A write
    // beyond 4096 bytes is refused by the system, which SQLite reports as an I/O error; hence the
    // code expected here is SQLITE_IOERR.
    const test::ScopedFileSizeLimit full(4096);
    evaluate(SQLITE_IOERR);
  }
  ui.boxes.clear();
  // With the three obstacles gone, the same click succeeds: a failed evaluation leaves nothing
  // behind that blocks the next one.
  QTest::mouseClick(cmds->uiPlanif->btnRecalc, Qt::LeftButton);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Evaluation terminée."});
  EXPECT_EQ(sent(), iSent);  // stored, and what the terminals hold still reads so
}

TEST_F(PlanifCommandsTest, AnEvaluationWhoseTimesCannotBeStoredSaysSoInsteadOfDone) {
  auto frm = SignedIn();
  TMainTours& tours = *test::ViewsOf(*frm).Tours;
  // The trigger aborts any update of a step, so the failure comes from the statement and not from
  // the file: the box then shows the fixed text alone, without a file name or reason.
  TDbQuery(MainConnectionString,
           "CREATE TRIGGER refuse BEFORE UPDATE ON TBPLANIFDETAIL BEGIN SELECT RAISE(ABORT, 'disk says no'); END;")
      .ExecSQL();
  const std::vector<std::string> error{kRecalcNotStoredText};
  QTest::mouseClick(cmds->uiPlanif->btnRecalc, Qt::LeftButton);
  EXPECT_EQ(Texts(), error);
  EXPECT_EQ(ui.boxes.back().kind, TMessageBoxKind::mbkError);
  // The times computed are not the stored ones: the steps are read again, in the same wait
  // window, whose full bar the reads tick so that the windows paint.
  EXPECT_EQ(iReloads, 1);
  ExpectStepsAsStored();
  ASSERT_FALSE(ui.waitWindows.empty());
  const test::TRecordedWaitWindow& wait = *ui.waitWindows.back();
  EXPECT_EQ(wait.messages,
            (std::vector<std::string>{"Evaluation des tournées en cours...", "Enregistrement des temps en cours...",
                                      "Chargement des étapes en cours..."}));
  EXPECT_EQ(wait.iMaximum, 1);
  // Counts the 1s at the end of the recorded progress by searching backwards for the first other
  // value: 0, 1, 1, 1 would give 3. More than one means that the full bar was told again and again
  // during the reads.
  const auto iTicks =
      std::find_if(wait.progress.rbegin(), wait.progress.rend(), [](int i) { return i != 1; }) - wait.progress.rbegin();
  EXPECT_GT(iTicks, 1);
  ui.boxes.clear();
  tours.uiTour->lvTour->setCurrentIndex(tours.lvTour->index(1, 0));
  cmds->pitmEvaluateSelected->trigger();
  // This entry says nothing when it succeeds, but a failure to store has to be told here too, with
  // the same text.
  EXPECT_EQ(Texts(), error);
}

TEST_F(PlanifCommandsTest, RegeocodingAsksTwiceAndKeepsTheCountersTimerOnMeanwhile) {
  auto frm = SignedIn();
  const QTimer* tiWorking = test::ViewsOf(*frm).tiWorking;
  std::vector<bool> timerOn;
  // Samples the timer each time the command lets messages through, as it is off again by the time
  // the click returns.
  ui.onProcessMessages = [&] { timerOn.push_back(tiWorking->isActive()); };
  // Answers in the order of the questions: yes to the steps, no to the clients. The closing box
  // asks nothing.
  ui.ScriptAnswers({true, false});
  QTest::mouseClick(cmds->uiPlanif->btRegeocode, Qt::LeftButton);
  EXPECT_FALSE(timerOn.empty());
  // A failed EXPECT does not stop the test, so the emptiness is tested again here before front()
  // is called.
  EXPECT_TRUE(!timerOn.empty() && timerOn.front());
  EXPECT_FALSE(tiWorking->isActive());
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[0].sText, "Souhaitez-vous géocoder les étapes sur la période active ?");
  EXPECT_EQ(ui.boxes[1].sText, "Souhaitez-vous géocoder tous les clients ?");
  EXPECT_EQ(ui.boxes[2].sText, "Géocodage terminé.");
  // Step 1 now carries the score that the loopback geocoder gives an exact match, so its answer
  // really was stored.
  EXPECT_EQ(StepGeocoded(1), test::kDemoExactScore);
  EXPECT_EQ(dm.WorkingSet.PSSelected()->iState, pssDataGeocoded);
  EXPECT_EQ(iReloads, 1);
  TDbQuery q(MainConnectionString, "SELECT COUNT(*) AS N FROM TBCLIENT WHERE CLIISGEOCODED=100");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), test::kDemoClients);  // the clients were not asked for
}

// "Annuler" of the steps' wait window stops the command: no question about the clients, and the
// last box says it was cancelled, not done; so does one given in the clients' loop.
TEST_F(PlanifCommandsTest, ACancelledRegeocodingSaysSoAndStops) {
  auto frm = SignedIn();
  ui.onProcessMessages = [&] {
    // Cancels the newest wait window as soon as messages are let through. The guard is for
    // messages processed before there is any window to cancel.
    if (!ui.waitWindows.empty()) ui.waitWindows.back()->bCancelled = true;
  };
  const std::string sCancelled = "Géocodage annulé : les positions trouvées jusque-là sont enregistrées.";
  ui.ScriptAnswers({true});  // a question about the clients would be answered No
  QTest::mouseClick(cmds->uiPlanif->btRegeocode, Qt::LeftButton);
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"Souhaitez-vous géocoder les étapes sur la période active ?", sCancelled}));
  // Even a cancelled geocoding reloads the steps, since the positions found before the
  // cancellation are already stored.
  EXPECT_EQ(iReloads, 1);

  ui.boxes.clear();
  // Refusing the steps leads straight to the question about the clients; the cancellation then
  // falls in their loop and gives the same last box.
  ui.ScriptAnswers({false, true});
  QTest::mouseClick(cmds->uiPlanif->btRegeocode, Qt::LeftButton);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Souhaitez-vous géocoder les étapes sur la période active ?",
                                               "Souhaitez-vous géocoder tous les clients ?", sCancelled}));
}

TEST_F(PlanifCommandsTest, InversionOnlyEvaluatesATourThatTheDialogInvertedAndTheWorkingSetHolds) {
  auto frm = SignedIn();
  TRecordingPlanifWindow window;
  // A second set of commands on the same data but with the recording window, so that no dialog
  // opens and the reloads can be counted.
  TPlanifCommands c(dm, window);
  const auto dtStart = [] {
    TDbQuery q(MainConnectionString, "SELECT PLNDDTSTART FROM TBPLANIFDETAIL WHERE PLNDTICKETID=1 AND PLNDID=1");
    q.Open();
    return q.FieldByName("PLNDDTSTART").AsFloat();
  };
  const double dBefore = dtStart();
  // Two ways to do nothing: a dialog that was not accepted, and an accepted one whose tour 9-T9
  // the working set does not hold. Neither may reload nor move the start of step 1.
  for (const TInvertChoice& choice : {TInvertChoice{}, TInvertChoice{true, "9", "T9"}}) {
    window.invert = choice;
    c.InvertTour();
    EXPECT_EQ(window.iReloads, 0);
    EXPECT_EQ(dtStart(), dBefore);
  }
  window.invert = TInvertChoice{true, "1", "T1"};
  c.InvertTour();
  EXPECT_EQ(window.iReloads, 1);

  dm.WorkingSet.SetPSSelected(nullptr);
  // Without a selected run, each of the four commands must stop at its first test and show the
  // same box, before asking or touching anything.
  for (auto command : {&TPlanifCommands::InvertTour, &TPlanifCommands::Regeocode, &TPlanifCommands::DuplicatePlanif,
                       &TPlanifCommands::DeletePlanif})
    (c.*command)();
  // The boxes were not cleared since the sign-in, so four in all also means that the three
  // inversions above showed none.
  EXPECT_EQ(Texts(), (std::vector<std::string>(4, kNoPlanifSelected)));
}

TEST_F(PlanifCommandsTest, AnInvertedTourIsTimedAgainInItsNewOrder) {
  auto frm = SignedIn();
  std::string sRes, sTour;
  // The handler has to be in place before the click, which does not return until the dialog is
  // closed. It accepts the tour the dialog proposes and keeps its codes for the queries below.
  test::OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TFrmInvertTour*>(w);
    ASSERT_NE(dialog, nullptr);
    sRes = dialog->State.sResSelected;
    sTour = dialog->State.sTourSelected;
    QTest::mouseClick(dialog->ui->btValid, Qt::LeftButton);
  });
  QTest::mouseClick(cmds->uiPlanif->btInvert, Qt::LeftButton);
  // Fails when the dialog never opened, as the handler would then have left both codes empty.
  ASSERT_FALSE(sTour.empty());
  TDbQuery q(MainConnectionString,
             "SELECT PLNDID, PLNDDTSTART FROM TBPLANIFDETAIL WHERE PLNDTICKETID=1 AND PLNDRESOURCECODE=:r AND "
             "PLNDTOURCODE=:t ORDER BY PLNDSTEPORDER");
  q.SetParam("r", sRes).SetParam("t", sTour).Open();
  std::vector<double> starts;
  for (; !q.Eof(); q.Next()) starts.push_back(q.FieldByName("PLNDDTSTART").AsFloat());
  ASSERT_GE(starts.size(), 3u);
  // The rows come in their stored order, so times left over from before the inversion would run
  // backwards here; each start must be strictly later than the one before.
  for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GT(starts[i], starts[i - 1]) << i;
  for (const TPlanifTour& t : test::ViewsOf(*frm).Tours->aTours)
    if (t.sResCode == sRes && t.sTourCode == sTour) {
      // The tour shown in the list is timed forwards as well, not only the rows in the database.
      EXPECT_LT(t.dtBegin, t.dtEnd);
    }
}

// A step made valid only from the next day, and timed there, stays with its tour: the lists and
// counters count it after "Rafraîchir", and "Ordonnancer" orders it with the others, every
// tour's orders 1..N once each.
TEST_F(PlanifCommandsTest, AStepValidOnlyFromTheNextDayStaysWithItsTourThroughTheCommands) {
  auto frm = SignedIn();
  cmds->Commands.OrderTour = realOrderTour;
  TDbQuery(MainConnectionString,
           "UPDATE TBPLANIFDETAIL SET PLNDDTFROM=:d, PLNDDTTO=:d, PLNDDTSTART=:start WHERE PLNDID=7")
      .SetParam("d", dm.iDateFrom + 1)
      .SetParam("start", dm.iDateFrom + 1 + 7.5 / 24)
      .ExecSQL();
  QTest::mouseClick(frm->ui->btnRefreshPlanif, Qt::LeftButton);
  // The lists hold the steps with and without a tour, and step 7 has to be among them although its
  // day lies outside the range.
  const int iAll = test::kDemoPlannedSteps + test::kDemoUnplannedSteps;
  EXPECT_EQ(test::ViewsOf(*frm).Lists->lvTickets->rowCount(), iAll);
  EXPECT_EQ(dm.WorkingSet.PSSelected()->iNbReaded, iAll);
  ASSERT_FALSE(test::ViewsOf(*frm).Tours->aTours.empty());
  EXPECT_EQ(test::ViewsOf(*frm).Tours->aTours[0].iNbStep, 11);

  QTest::mouseClick(cmds->uiPlanif->btnPlanPlanifSimu, Qt::LeftButton);
  EXPECT_EQ(test::ViewsOf(*frm).Lists->lvTickets->rowCount(), iAll);
  for (const TPlanifTour& t : test::ViewsOf(*frm).Tours->aTours) {
    TDbQuery q(MainConnectionString,
               "SELECT PLNDSTEPORDER FROM TBPLANIFDETAIL WHERE PLNDTICKETID=1 AND PLNDRESOURCECODE=:r AND "
               "PLNDTOURCODE=:t ORDER BY PLNDSTEPORDER");
    q.SetParam("r", t.sResCode.str()).SetParam("t", t.sTourCode.str()).Open();
    std::vector<int> orders, expected;
    for (; !q.Eof(); q.Next()) orders.push_back(q.FieldByName("PLNDSTEPORDER").AsInteger());
    // The expected orders are built from the number of rows: 11 steps must read exactly 1 to 11. A
    // gap, a duplicate or a step left at its old order breaks the equality.
    for (int i = 1; i <= static_cast<int>(orders.size()); ++i) expected.push_back(i);
    EXPECT_EQ(orders, expected) << t.sResCode.str() << "-" << t.sTourCode.str();
  }
}

// Steps that a timing carried past the vehicle's day stay with their tour, in the lists and the
// counters, and the ordering's box names the tour, the day and how many steps went there.
TEST_F(PlanifCommandsTest, StepsCarriedToALaterDayStayInSightAndTheOrderingNamesThem) {
  auto frm = SignedIn();
  // The first tour has 11 steps, so those ordered 10 and 11 go to the next day: the two that the
  // box has to name.
  TDbQuery(MainConnectionString,
           "UPDATE TBPLANIFDETAIL SET PLNDDTSTART=PLNDDTSTART+1 WHERE PLNDTICKETID=1 AND PLNDRESOURCECODE='1' AND "
           "PLNDSTEPORDER>=10")
      .ExecSQL();
  // The update went past the working set, so the steps are loaded again over the same range before
  // anything is counted.
  ASSERT_TRUE(frm->LoadPlanifDetails(dm.iDateFrom, dm.iDateTo));
  const TMainTours& tours = *test::ViewsOf(*frm).Tours;
  ASSERT_EQ(tours.aTours.size(), static_cast<std::size_t>(test::kDemoTours));
  EXPECT_EQ(tours.aTours[0].iNbStep, 11);
  EXPECT_EQ(dm.WorkingSet.PSSelected()->iNbReaded, test::kDemoPlannedSteps + test::kDemoUnplannedSteps);
  EXPECT_EQ(dm.WorkingSet.PSSelected()->iNbSecto1, test::kDemoPlannedSteps);

  const std::string sCarried =
      "\r\nTournée 1-T1 : 2 étape(s) reportée(s) au " + FormatDateTime("dd/mm/yyyy", dm.iDateFrom + 1);
  ui.boxes.clear();
  QTest::mouseClick(cmds->uiPlanif->btnPlanPlanifSimu, Qt::LeftButton);
  // The replaced optimiser leaves the times as they are, so the two steps are still a day late
  // after the ordering. Their line stands right under the report of their own tour.
  EXPECT_EQ(Texts(), std::vector<std::string>{"Optimisation tournée 1-T1 : OK" + sCarried +
                                              "\r\nOptimisation tournée 2-T1 : KO\r\nAucune ressource trouvée"
                                              "\r\nOptimisation tournée 3-T2 : OK"});
  const std::vector<TPlanifTour> copies = tours.aTours;  // the reloads renew the page's
  ui.boxes.clear();
  cmds->Commands.PlanTours(copies, dm.iDateFrom, 0);
  // Only the last box is compared: the failure of tour 2-T1 has one of its own before it.
  EXPECT_EQ(Texts().back(), "Ordonnacement terminé." + sCarried);
  // Ordered over two days, the tour ends within them.
  ui.boxes.clear();
  cmds->Commands.PlanTours(copies, dm.iDateFrom, 1);
  EXPECT_EQ(Texts().back(), "Ordonnacement terminé.");
}

TEST(DuplicateTourDialog, PresetsAndReadsBackATrimmedNameAndAWholeDay) {
  TFrmDuplicateTour frm;
  const TDateTime dtTomorrow = FromQDate(QDate::currentDate().addDays(1));
  EXPECT_EQ(frm.windowTitle().toStdString(), "Duplication d'une planification");
  EXPECT_EQ(frm.dtDateExec, dtTomorrow);
  // The name is trimmed when it is set, and again when it is read back from the field on
  // validation.
  frm.SetSimuName("  Tournées  ");
  EXPECT_EQ(frm.sSimuName, "Tournées");
  frm.SetSimuDateExec(0.75);  // a time of day on day 0: no day, tomorrow stays
  EXPECT_EQ(frm.dtDateExec, dtTomorrow);
  // The time of day is cut off, not rounded: 46000.6 gives 46000, where rounding would give the
  // next day.
  frm.SetSimuDateExec(46000.6);
  EXPECT_EQ(frm.dtDateExec, 46000);
  EXPECT_EQ(FromQDate(frm.ui->dtpDate->date()), 46000);
  frm.ui->eName->setText(" Copie ");
  frm.ui->dtpDate->setDate(ToQDate(46003));
  QTest::mouseClick(frm.ui->btValid, Qt::LeftButton);
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  EXPECT_EQ(frm.sSimuName, "Copie");
  EXPECT_EQ(frm.dtDateExec, 46003);
}

TEST_F(PlanifCommandsTest, DuplicationCopiesTheLoadedStepsOntoTheChosenDayEachAtItsTimeOfDay) {
  auto frm = SignedIn();
  const TPlanifDetailList* loaded = dm.WorkingSet.PDLSelected();
  ASSERT_NE(loaded, nullptr);
  ASSERT_GT(loaded->Count(), 0);
  const int iLoaded = loaded->Count();
  // A start is a day plus a fraction for the time. The two are kept apart, as the copy must change
  // the first and keep the second.
  const TDateTime dtFirstDay = DateOf(loaded->Item(0)->dtStart);
  const TDateTime dtFirstTime = TimeOf(loaded->Item(0)->dtStart);
  const std::string sFirstCode = loaded->Item(0)->sCode;
  // Taken over the whole table and not per run, so that a copy filed under any run would be
  // counted.
  const int iSteps = Count("SELECT COUNT(*) AS N FROM TBPLANIFDETAIL");
  const int iResources = Count("SELECT COUNT(*) AS N FROM TBRESOURCE");
  const std::string sName = dm.WorkingSet.PSSelected()->sName;

  // Preset with the name + " bis" and the first loaded step's day; cancelled, nothing happens.
  std::string sPresetName;
  TDateTime dtPreset = 0;
  test::OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TFrmDuplicateTour*>(w);
    ASSERT_NE(dialog, nullptr);
    sPresetName = dialog->ui->eName->text().toStdString();
    dtPreset = FromQDate(dialog->ui->dtpDate->date());
    test::SaveGrab(dialog, "duplicate_tour");
    QTest::mouseClick(dialog->ui->btCancel, Qt::LeftButton);
  });
  cmds->uiPlanif->btDuplicate->click();
  EXPECT_EQ(sPresetName, sName + " bis");
  EXPECT_EQ(dtPreset, dtFirstDay);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM TBPLANIFDETAIL"), iSteps);

  // Three days later, the steps copied; the resources are the working run's already.
  test::OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TFrmDuplicateTour*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->ui->dtpDate->setDate(ToQDate(dtFirstDay + 3));
    QTest::mouseClick(dialog->ui->btValid, Qt::LeftButton);
  });
  // Only the question about the steps uses an answer. The second is there for a question about the
  // resources, which the texts below show is not asked.
  ui.ScriptAnswers({true, true});
  cmds->uiPlanif->btDuplicate->click();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Souhaitez-vous dupliquer les étapes ?"});
  EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM TBPLANIFDETAIL"), iSteps + iLoaded);
  EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM TBRESOURCE"), iResources);
  TDbQuery q(MainConnectionString,
             "SELECT PLNDTICKETID, PLNDDTSTART FROM TBPLANIFDETAIL WHERE PLNDCODE=:code ORDER BY PLNDID DESC");
  // The original and its copy share the step code; the highest id comes first, so the row read is
  // the copy.
  q.SetParam("code", sFirstCode).Open();
  EXPECT_EQ(q.FieldByName("PLNDTICKETID").AsInteger(), kWorkingTicketId);
  // The start is the sum of a day and a fraction, so it is compared with a tolerance of 1e-6 day,
  // which is less than a tenth of a second.
  EXPECT_NEAR(q.FieldByName("PLNDDTSTART").AsFloat(), dtFirstDay + 3 + dtFirstTime, 1e-6);
  // On the new day every copy is listed, unplanned ones by their validity moved with them.
  LoadWorkingSteps(dm, dtFirstDay + 3, dtFirstDay + 4, dm.MainDb());
  ASSERT_NE(dm.WorkingSet.PDLSelected(), nullptr);
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->Count(), iLoaded);
  LoadWorkingSteps(dm, dm.iDateFrom, dm.iDateTo, dm.MainDb());
  ASSERT_EQ(ui.waitWindows.size(), 1u);
  // The bar moves once per copied step, starting at 0. The cancelled attempt opened no wait
  // window, so the one recorded belongs to the copy.
  EXPECT_EQ(ui.waitWindows[0]->progress.size(), static_cast<std::size_t>(iLoaded));
  EXPECT_EQ(ui.waitWindows[0]->progress.front(), 0);
  EXPECT_FALSE(ui.waitWindows[0]->bOpen);
  // The working run is selected again with its range loaded; its own steps and name are untouched.
  ASSERT_NE(dm.WorkingSet.PSSelected(), nullptr);
  EXPECT_EQ(dm.WorkingSet.PSSelected()->iTicketId, kWorkingTicketId);
  EXPECT_EQ(dm.WorkingSet.PSSelected()->sName, sName);
  ASSERT_NE(dm.WorkingSet.PDLSelected(), nullptr);
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->Count(), iLoaded);
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->Item(0)->dtStart, dtFirstDay + dtFirstTime);
}

TEST_F(PlanifCommandsTest, DeletionAsksThenRemovesTheRunWithItsStepsAndResources) {
  auto frm = SignedIn();
  ui.ScriptAnswers({false});
  cmds->uiPlanif->btDeletePlanifSimu->click();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Etes-vous sûr de vouloir supprimer cette planification ?"});
  // The refusal must leave the steps in place; without this the zero counts further down could be
  // the work of the first click.
  EXPECT_GT(Count("SELECT COUNT(*) AS N FROM TBPLANIFDETAIL WHERE PLNDTICKETID=1"), 0);

  ui.boxes.clear();
  ui.ScriptAnswers({true});
  cmds->uiPlanif->btDeletePlanifSimu->click();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Etes-vous sûr de vouloir supprimer cette planification ?",
                                               MessageBoxText("Suppression de la planification",
                                                              "La planification a été supprimée avec succès.")}));
  // The run, its steps and its resources lie in three tables, each with its own column for the
  // run's id, and none may keep a row of run 1.
  for (const char* sql : {"SELECT COUNT(*) AS N FROM TBPLANIFDETAIL WHERE PLNDTICKETID=1",
                          "SELECT COUNT(*) AS N FROM TBRESOURCE WHERE RESTICKETID=1",
                          "SELECT COUNT(*) AS N FROM TBPLANIFSIMU WHERE PLNSTICKETID=1"})
    EXPECT_EQ(Count(sql), 0) << sql;
  EXPECT_EQ(dm.WorkingSet.PSSelected(), nullptr);
  EXPECT_EQ(ui.hourglass.empty(), false);
}

TEST_F(PlanifCommandsTest, PrintingShowsOneKeptDialogAndTheSettingsButtonOpensTheConfiguration) {
  auto frm = SignedIn();
  std::vector<QDialog*> shown;
  // Replaces the modal run of the dialog, which would block the test; the commands' dialog is only
  // noted down.
  cmds->ShowModal = [&](QDialog& d) { shown.push_back(&d); };
  QTest::mouseClick(cmds->uiPlanif->btnPrintPlanifSimu, Qt::LeftButton);
  QTest::mouseClick(cmds->uiPlanif->btnPrintPlanifSimu, Qt::LeftButton);
  ASSERT_EQ(shown.size(), 2u);
  // The same address twice: the second click shows the dialog made by the first, which FPRB keeps.
  EXPECT_EQ(shown[0], shown[1]);
  EXPECT_EQ(shown[0], cmds->FPRB.get());
  EXPECT_TRUE(ui.boxes.empty());
  // Cleared by the window's tools: the working set is reloaded once it closes.
  dm.bAllDataCleared = true;
  std::string sTitle;
  // Closes the configuration as soon as it opens, since the click below waits for it.
  test::OnNextModal([&](QWidget* w) {
    sTitle = w->windowTitle().toStdString();
    static_cast<QDialog*>(w)->reject();
  });
  QTest::mouseClick(frm->ui->btConfigurePlanifSimu, Qt::LeftButton);
  EXPECT_EQ(sTitle, "Configuration");
  // Cleared by the command after the dialog has closed, which shows that it saw the flag; left
  // set, it would cause a reload each time.
  EXPECT_FALSE(dm.bAllDataCleared);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PlanifCommandsTest, TheTrackImportAsksForTheWebfleetAccountFirst) {
  auto frm = SignedIn();
  // One empty part of the account is enough to stop the import: the box is shown and no wizard
  // opens, so no modal handler is needed for this first try.
  dm.sTTWPwd.clear();
  cmds->pitmImportTrackTTB->trigger();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].sText.find("L'identifiant de connexion à TomTom WEBFLEET sont absents ou incomplets."),
            std::string::npos);

  // The wizard lists the vehicles of a loopback peer.
  test::FakeWebfleetServer wf;
  wf.AddVehicle({"101", "VL 101", 48.85, 2.35, "Paris"});
  // These settings are shared by the whole process, so they are kept here and put back once the
  // wizard has closed; later tests would otherwise talk to a server that is gone.
  const TTWEndpointSettings previous = TTWSettings();
  SetTTWSettings(MakeTTWEndpointSettings("key", wf.ExternUrl()));
  dm.sTTWAccount = "acc";
  dm.sTTWLogin = "user";
  dm.sTTWPwd = "pwd";
  std::string sTitle;
  test::OnNextModal([&](QWidget* w) {
    sTitle = w->windowTitle().toStdString();
    static_cast<QDialog*>(w)->reject();
  });
  cmds->pitmImportTrackTTB->trigger();
  SetTTWSettings(previous);
  EXPECT_EQ(sTitle, "Importation de trajets TomTom");
  EXPECT_EQ(iReloads, 0);  // cancelled: nothing to reload
}

TEST_F(PlanifCommandsTest, EachItinerarySheetIsAWindowOfItsOwnThatGoesWhenClosed) {
  auto frm = SignedIn();
  QTest::mouseClick(cmds->uiPlanif->btRoadBook, Qt::LeftButton);
  QTest::mouseClick(cmds->uiPlanif->btRoadBook, Qt::LeftButton);
  // A QPointer turns null when its widget is destroyed, which is how the end of the test can ask
  // about sheets that may no longer exist.
  std::vector<QPointer<TFrmRoadBook>> sheets;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* sheet = qobject_cast<TFrmRoadBook*>(w)) sheets.emplace_back(sheet);
  ASSERT_EQ(sheets.size(), 2u);
  // Visible without blocking: both clicks returned with their sheet still open, which a modal one
  // would not have allowed.
  EXPECT_TRUE(sheets[0]->isVisible());
  EXPECT_FALSE(sheets[0]->isModal());
  for (auto& s : sheets) s->close();
  // Qt deletes a closed window from the event loop and not inside close(), so the test waits for
  // both pointers to turn null.
  EXPECT_TRUE(test::WaitUntil([&] { return sheets[0].isNull() && sheets[1].isNull(); }));
}

}  // namespace
}  // namespace tarnivo
