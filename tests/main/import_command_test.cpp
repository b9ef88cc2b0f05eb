// The planification bar's "Ajouter" and the main window's side of an import: the new range, the
// reload and the offer to evaluate the tours found there.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Commun/u_zyl_tomtomwork_type.h"
#include "dialogs/f_import_planif.h"
#include "fakes/webfleet_server.h"
#include "gui/c_slot_guard.h"
#include "gui_support.h"
#include "import_noop.h"
#include "lists/c_list_model.h"
#include "main/f_main_lists.h"
#include "main/f_main_views.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/files.h"
#include "main/exchange/f_main_exchange.h"
#include "main/f_main_planif_commands.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "platform/date_time.h"
#include "platform/sysutils.h"
#include "ui_f_main.h"

namespace tarnivo {
namespace {

// Runs imports from the main window and checks what the window does around them: the range shown,
// the message boxes, the lists and the busy state. For the planification bar's import, Ready
// replaces the passes with stubs and fills in the import window through a hook, steered by
// iNewFirst, iNewLast, bHeaderOk and sStepFile. Those members are read when the import runs, so a
// test can change them between two imports. The watched folder test skips Ready and lets the timer
// handle a deletion file against a loopback server.
class ImportCommandTest : public test::MainWindowTest {
protected:
  std::unique_ptr<TFrmMain> Ready() {
    auto frm = SignedIn();
    test::ExchangeOf(*frm).ImportSteps = [this] {
      TPlanifImportSteps s = test::NoImportSteps();
      // Plays both the check and the import. With bCheck set it only judges the header, failing
      // with an error when bHeaderOk is false. Without bCheck it succeeds and sets the range,
      // unless iNewFirst is 0, which leaves the caller's days as they were, like a file whose
      // steps carry no dates.
      s.ImportSteps = [this](TPlanifSimu&, int& iFirst, int& iLast, bool bCheck, std::string& sError, std::vector<int>*,
                             TResourceTourPairs*) {
        if (!bCheck && iNewFirst != 0) {
          iFirst = iNewFirst;
          iLast = iNewLast;
        }
        if (bCheck && !bHeaderOk) sError = "Champ NOM/CODE  non trouvé.";
        return !bCheck || bHeaderOk;
      };
      return s;
    };
    test::ExchangeOf(*frm).ShowImportWindow = [this](TFrmImportPlanif& window) {
      window.show();
      // An empty sStepFile plays the cancelled window: it is shown but not validated, so no import
      // starts.
      if (sStepFile.empty()) return;
      window.Controller.sStepFileName = sStepFile;
      window.Controller.sStepSep = ";";
      window.btValidClick();
    };
    return frm;
  }
  int iNewFirst = 0, iNewLast = 0;
  bool bHeaderOk = true;
  std::string sStepFile;
};

TEST_F(ImportCommandTest, AjouterOffersTheImportsOfItsMenu) {
  auto frm = Ready();
  TMainExchange& x = test::ExchangeOf(*frm);
  EXPECT_EQ(x.btnImport->text(), QString("Ajouter"));
  EXPECT_EQ(x.pitmImportData->text(), QString("Importer des données"));
  ASSERT_EQ(x.pmImport->actions().size(), 2);
  EXPECT_EQ(x.pmImport->actions().at(1), test::PlanifCommandsOf(*frm).pitmImportTrackTTB);
  EXPECT_EQ(x.pmImport->actions().at(1)->text(), QString("Importer des trajets TomTom"));
  dm.WorkingSet.SetPSSelected(nullptr);
  QTest::mouseClick(x.btnImport, Qt::LeftButton);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().sText, "Vous devez sélectionner une planification.");
}

TEST_F(ImportCommandTest, StepImportMovesTheRangeAndOffersToEvaluateItsTours) {
  auto frm = Ready();
  const int iToday = static_cast<int>(Trunc(Date()));
  iNewFirst = iToday;
  iNewLast = iToday + 1;
  sStepFile = dir.file("etapes.csv");
  ui.ScriptAnswers({false});
  test::ExchangeOf(*frm).pitmImportDataClick();
  EXPECT_EQ(dm.iDateFrom, iToday);
  // dm.iDateTo lies one day past the last day imported: a last day of iToday + 1 gives iToday + 2.
  // The date picker shows the last day itself, so dtpTo is only one day after dtpFrom.
  EXPECT_EQ(dm.iDateTo, iToday + 2);
  EXPECT_EQ(frm->ui->dtpTo->date(), frm->ui->dtpFrom->date().addDays(1));
  ASSERT_GE(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes.back().sText, "Evaluation des tournées\r\n\r\nIl y a des tournées sur la période du " +
                                       DateToStr(iToday) + " au " + DateToStr(iToday + 2) +
                                       ".\r\nVoulez-vous évaluer les itinéraires de ces tournées ?");
}

// Steps without dates take the range shown, and a file refused moves nothing: neither import
// moves the range, and the refused one offers no evaluation.
TEST_F(ImportCommandTest, AFailedImportOrStepsWithoutDatesKeepTheRange) {
  auto frm = Ready();
  const int iFrom = dm.iDateFrom, iTo = dm.iDateTo;
  const QDate dtTo = frm->ui->dtpTo->date();
  sStepFile = dir.file("etapes.csv");
  ui.ScriptAnswers({false});
  test::ExchangeOf(*frm).pitmImportDataClick();
  EXPECT_EQ(dm.iDateFrom, iFrom);
  EXPECT_EQ(dm.iDateTo, iTo);
  EXPECT_EQ(frm->ui->dtpTo->date(), dtTo);

  // Emptied so that the count of one below concerns the refused import alone, without the
  // evaluation question of the first.
  ui.boxes.clear();
  bHeaderOk = false;
  test::ExchangeOf(*frm).pitmImportDataClick();
  EXPECT_EQ(dm.iDateFrom, iFrom);
  EXPECT_EQ(dm.iDateTo, iTo);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText,
            "L'importation a rencontré des erreurs :\nEtapes : importation échouée - Champ NOM/CODE  non trouvé.");
}

// The watched folder's tick is a command that no other starts in the middle of, and that waits
// for the next tick while another runs; the steps a deletion file removes leave the lists.
TEST_F(ImportCommandTest, TheWatchedFolderIsAnExclusiveCommandWhoseDeletionsLeaveTheLists) {
  auto frm = SignedIn();
  std::filesystem::create_directory(dir.path() / "in");
  frm->Settings.FsStepInputDir = frm->Settings.FsStepOutputDir = dir.file("in") + "/";
  const TPlanifDetailList& steps = *dm.WorkingSet.PDLSelected();
  // Picks a step that has a place in a tour, which an order above 0 tells.
  const auto planned = std::find_if(steps.begin(), steps.end(), [](const auto& s) { return s->iStepOrder > 0; });
  ASSERT_NE(planned, steps.end());
  // Copied now, because the step has left the list by the time its id is looked up at the end.
  const int iId = (*planned)->iId;
  const int iRows = test::ViewsOf(*frm).Lists->lvTickets->rowCount();
  test::WriteFileBytes(dir.file("in/d.DEL"), "ID\r\n" + std::to_string(iId) + "\r\n");
  // The order of the deleted step is deleted at a loopback peer; the reload that ends the pass
  // tells whether it ran as a command.
  test::FakeWebfleetServer wf;
  // Kept as a local copy declared before restore, which refers to it: locals are destroyed in
  // reverse order, so the copy is still alive when the settings are put back, even after a failed
  // assertion.
  const TTWEndpointSettings previous = TTWSettings();
  SetTTWSettings(MakeTTWEndpointSettings("key", wf.ExternUrl()));
  struct TRestore {
    const TTWEndpointSettings& settings;
    ~TRestore() { SetTTWSettings(settings); }
  } restore{previous};
  struct TBusyAtReload : TWorkingSetListener {
    explicit TBusyAtReload(TWorkingSet& w) : ws(w) { ws.AddListener(this); }
    ~TBusyAtReload() override { ws.RemoveListener(this); }
    // The busy state is sampled during the reload because it is over once the command ends, when
    // the test could no longer see it.
    void WorkingSetReloaded(TWorkingSetPart part) override {
      if (part == TWorkingSetPart::wspSteps) bBusy = IsBusy();
    }
    void WorkingSetChanged(TWorkingSetPart) override {}
    TWorkingSet& ws;
    bool bBusy = false;
  } reload(dm.WorkingSet);
  QTimer* tick = frm->tiImportData;
  tick->setInterval(1);
  // Waits 200 times 10 ms at most, about two seconds, and stops as soon as the file is gone. qWait
  // runs the event loop, without which the timer could not fire.
  const auto waitForTheFile = [&] {
    for (int i = 0; i < 200 && FileExists(dir.file("in/d.DEL")); ++i) QTest::qWait(10);
  };
  {
    // While this guard lives, the 1 ms ticks must leave the file alone, so the wait runs its full
    // length. The end of the block releases the guard, and the same timer can then import the
    // file.
    const TBusyGuard anotherCommand;
    tick->start();
    waitForTheFile();
    EXPECT_TRUE(FileExists(dir.file("in/d.DEL")));
  }
  waitForTheFile();
  tick->stop();
  ASSERT_FALSE(FileExists(dir.file("in/d.DEL")));
  EXPECT_TRUE(reload.bBusy);
  int iDeletions = 0;
  // The comparison adds 1 for a matching call and 0 for another, so other requests to the server
  // do not disturb the count.
  for (const test::WebfleetCall& c : wf.Calls()) iDeletions += c.Action() == "deleteOrderExtern";
  EXPECT_EQ(iDeletions, 1);
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->GetItemById(iId), nullptr);
  EXPECT_EQ(test::ViewsOf(*frm).Lists->lvTickets->rowCount(), iRows - 1);
}

TEST_F(ImportCommandTest, CancelledWindowChangesNothing) {
  auto frm = Ready();
  const int iFrom = dm.iDateFrom, iTo = dm.iDateTo;
  test::ExchangeOf(*frm).pitmImportDataClick();
  EXPECT_EQ(dm.iDateFrom, iFrom);
  EXPECT_EQ(dm.iDateTo, iTo);
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
}  // namespace tarnivo
