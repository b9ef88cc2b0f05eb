// The scheduler windows against the loopback ZYL server's scheduler: the import window's two
// lists, its sorting, pop-up and "Valider"; the export window's list and "Exporter", with a
// server fault shown in the error box.
#include <gtest/gtest.h>

#include <utility>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "data/scheduler_export.h"
#include "data/scheduler_import.h"
#include "data/scheduler_origin.h"
#include "fakes/demo_scheduler.h"
#include "gui_support.h"
#include "lists/c_list_model.h"
#include "main/exchange/f_export_scheduler.h"
#include "main/exchange/f_import_scheduler.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "main/f_main_commands.h"
#include "main/f_main_lists.h"
#include "main/f_main_tours.h"
#include "main/f_main_views.h"
#include "platform/db.h"
#include "ui_f_main.h"
#include "ui_f_main_planif.h"
#include "ui_f_main_tours.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/date_time.h"
#include "scoped_language.h"
#include "ui_f_export_scheduler.h"
#include "ui_f_import_scheduler.h"

namespace tarnivo {
namespace {

// Opens the import and export windows against a loopback server and checks what the window shows,
// what the run tables hold and what the server recorded. The base fixture supplies the server, the
// data module and the recorded message boxes; this class adds an ini file that leads the windows
// to the server. Import tests replace the geocoding step, press the button and look at the
// outcome. The derived export fixture fills the working set by hand instead, so its tests need no
// import first.
class SchedulerWindowsTest : public test::MainWindowTest {
protected:
  // The base fixture is complete before this body runs, so zyl already has its address to write
  // into the ini. The account is set by hand because the tests that build a window directly never
  // sign in.
  SchedulerWindowsTest() {
    sIni = dir.file("OrvaneScheduler.ini");
    test::WriteFileBytes(sIni, "[WEBSERVICES]\r\nPlanning=" + zyl.BaseUrl() + "IZYLPlanning\r\n");
    dm.Account = std::make_unique<zyl::TZYLAccountData>();
    dm.Account->iGroupId = 1;
  }
  // Runs while dm still exists, since the base fixture is destroyed after this body; the working
  // set lets go of its lists here.
  ~SchedulerWindowsTest() override { dm.WorkingSet.Clear(); }

  // Reads the rows in their present order, so a sort shows up in the result. iColumn is not
  // checked against the row: it must be a valid column, counted from 0 with the check-box column
  // included.
  static std::vector<std::string> Column(const TListModel* model, int iColumn) {
    std::vector<std::string> texts;
    for (const TListRow& r : model->Rows()) texts.push_back(r.Cells()[static_cast<std::size_t>(iColumn)]);
    return texts;
  }
  std::string LastBox() const { return ui.boxes.empty() ? std::string() : ui.boxes.back().sText; }

  std::string sIni;
};

TEST_F(SchedulerWindowsTest, ImportListsTheUnitsAndTheMainItems) {
  TFrmImportScheduler frm(dm, sIni);
  frm.resize(1150, 640);
  EXPECT_EQ(frm.windowTitle().toStdString(), "Importation d'ordres à planifier");
  EXPECT_EQ(frm.ui->edPlanifName->text().toStdString(), "Nouvelle_planification");
  ASSERT_EQ(frm.UnitsModel->rowCount(), 3);
  EXPECT_EQ(frm.UnitsModel->Rows()[0].Cells(),
            (std::vector<std::string>{"", "VL 101", "Fourgon Nord", "93200-Saint-Denis", "08:00", "18:00"}));
  ASSERT_EQ(frm.ItemsModel->rowCount(), 5);  // the linked item shows through its main item
  EXPECT_EQ(frm.ItemsModel->columnCount(), 11);
  EXPECT_EQ(Column(frm.ItemsModel, 1)[0], "009101");
  EXPECT_EQ(Column(frm.ItemsModel, 3)[2], "Hôtel des Lilas");
  EXPECT_FALSE(frm.ui->labInfo->isVisible());
  EXPECT_FALSE(frm.ui->pb->isVisible());
  frm.show();
  test::SaveGrab(&frm, "import_scheduler");

  // Client column: ascending then descending, case-sensitive; the check-box column puts the
  // checked rows first.
  frm.ItemsModel->HeaderClicked(3);
  EXPECT_EQ(Column(frm.ItemsModel, 3), (std::vector<std::string>{"", "Boulangerie Martin", "Garage Central",
                                                                 "Hôtel des Lilas", "Pharmacie du Parc"}));
  // The order without a client name sorted first as an empty text; this second click sends it to
  // the far end, which leaves "Pharmacie du Parc" on top.
  frm.ItemsModel->HeaderClicked(3);
  EXPECT_EQ(Column(frm.ItemsModel, 3)[0], "Pharmacie du Parc");
  frm.pitmUnselectAll->trigger();
  for (const TListRow& r : frm.ItemsModel->Rows()) EXPECT_EQ(r.iCheck, 0);
  // The list is still in descending client order, so row 4 is the nameless order. It is the one
  // checked row, and finding an empty client in row 0 after the sort shows that the whole row
  // moved, not just its check mark.
  frm.ItemsModel->setData(frm.ItemsModel->index(4, 0), Qt::Checked, Qt::CheckStateRole);
  frm.ItemsModel->HeaderClicked(0);
  EXPECT_EQ(frm.ItemsModel->Rows()[0].iCheck, 1);
  EXPECT_EQ(frm.ItemsModel->Rows()[0].Cells()[3], "");
  frm.pitmSelectAll->trigger();
  for (const TListRow& r : frm.ItemsModel->Rows()) EXPECT_EQ(r.iCheck, 1);
}

TEST_F(SchedulerWindowsTest, ValiderImportsIntoTheWorkingRunAndSaysSo) {
  TFrmImportScheduler frm(dm, sIni);
  // Answers for the geocoding step with success, so the import goes on to its writes without
  // asking a geocoder.
  frm.Import.Geocode = [](TPlanifSimu&) { return true; };
  frm.ui->edPlanifName->clear();
  frm.btValidClick();
  EXPECT_EQ(LastBox(), kImportNoName);
  EXPECT_EQ(frm.Import.iResult, 0);

  frm.ui->edPlanifName->setText(QStringLiteral("Semaine 10"));
  frm.UnitsModel->setData(frm.UnitsModel->index(2, 0), Qt::Unchecked, Qt::CheckStateRole);
  QTest::mouseClick(frm.ui->btValid, Qt::LeftButton);
  EXPECT_EQ(LastBox(), kImportSuccess);
  EXPECT_EQ(frm.Import.iResult, 1);
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
  EXPECT_EQ(stored.sName, "Semaine 10");
  TResourceList resources;
  resources.LoadFromDB(1, 0, false, MainPlanifDb());
  EXPECT_EQ(resources.Count(), 2);
  TPlanifDetailList steps;
  steps.LoadFromDB(1, 0, 0, -1, MainPlanifDb());
  ASSERT_EQ(steps.Count(), 5);
  EXPECT_NE(steps.GetItemById(9106), nullptr);
  // The number in the made-up label is the row's position counted from 0: the fifth row has index
  // 4, which gives Etape004.
  EXPECT_EQ(steps.GetItemById(9106)->sLabel, "Etape004");  // blank name, fifth row
}

// The window says each phase of the import as it goes, in the user's language.
TEST_F(SchedulerWindowsTest, InEnglishTheImportSaysItsPhasesInEnglish) {
  const test::ScopedLanguage english("English");
  TFrmImportScheduler frm(dm, sIni);
  std::string sWhileGeocoding;
  // Called in the middle of the import, so the label is caught during this phase; after the click
  // returns it may already hold another text.
  frm.Import.Geocode = [&](TPlanifSimu&) {
    sWhileGeocoding = frm.ui->labInfo->text().toStdString();
    return true;
  };
  QTest::mouseClick(frm.ui->btValid, Qt::LeftButton);
  EXPECT_EQ(frm.Import.iResult, 1);
  EXPECT_EQ(sWhileGeocoding, "Geocoding");
}

TEST_F(SchedulerWindowsTest, AFailedImportWritesNothingAndKeepsTheWindowOpen) {
  TPlanifSimu run;
  run.iTicketId = 1;
  run.sName = "Courante";
  ASSERT_TRUE(run.InsertIntoDB(MainPlanifDb()));
  // An order the database refuses: it cannot be stored.
  ExecScript(MainConnectionString,
             "CREATE TRIGGER TR_FULL BEFORE INSERT ON TBPLANIFDETAIL WHEN NEW.PLNDTICKETID = 1 AND NEW.PLNDID = 9102 "
             "BEGIN SELECT RAISE(ABORT, 'disque plein'); END;");
  TFrmImportScheduler frm(dm, sIni);
  frm.Import.Geocode = [](TPlanifSimu&) { return true; };
  QTest::mouseClick(frm.ui->btValid, Qt::LeftButton);
  const std::string sWhy = "Etapes : importation échouée -  Etape 9102 non enregistrée.";
  EXPECT_EQ(LastBox(), std::string(kImportFailed) + "\n" + sWhy);
  EXPECT_EQ(frm.Import.iResult, 0);
  EXPECT_NE(frm.result(), QDialog::Accepted);
  EXPECT_EQ(frm.ui->labInfo->text().toStdString(), sWhy);
  EXPECT_TRUE(frm.ui->btValid->isEnabled());
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
  EXPECT_EQ(stored.sName, "Courante");
  TPlanifDetailList steps;
  steps.LoadFromDB(1, 0, 0, -1, MainPlanifDb());
  // The trigger refuses order 9102 alone, so the other four could have been stored. Zero steps and
  // zero resources mean that a single refusal takes the whole import back.
  EXPECT_EQ(steps.Count(), 0);
  TResourceList resources;
  resources.LoadFromDB(1, 0, false, MainPlanifDb());
  EXPECT_EQ(resources.Count(), 0);
}

TEST_F(SchedulerWindowsTest, AFailedItemsLoadKeepsTheListAndSaysWhy) {
  TFrmImportScheduler frm(dm, sIni);
  ASSERT_EQ(frm.ItemsModel->rowCount(), 5);
  // Scripted after the constructor has loaded the five rows, so the fault meets the reload from
  // the button and not the first load.
  zyl.Server().Script("IZYLPlanning", "XGetPlanningItemsNoDispatched",
                      test::ZylFaultReply("SOAP-ENV:Server", "Session expirée"));
  QTest::mouseClick(frm.ui->btLoad, Qt::LeftButton);
  EXPECT_EQ(LastBox().rfind(kItemsLoadError, 0), 0u);
  EXPECT_NE(LastBox().find("Session expirée"), std::string::npos);
  EXPECT_EQ(frm.ItemsModel->rowCount(), 5);
}

// The import from the planification bar adds the orders to the working planification: the
// lists and counters show them beside the planner's own steps, the commands that follow act on
// that planification, and a second import of the same orders says they are there.
TEST_F(SchedulerWindowsTest, TheImportGoesIntoTheWorkingPlanificationThatTheCommandsActOn) {
  auto frm = SignedIn();
  TMainViews& views = test::ViewsOf(*frm);
  const int iSteps = dm.WorkingSet.PDLSelected()->Count();
  const int iUnplanned = views.Tours->lvTourStepUnplanned->rowCount();
  // The answer to the dialog is set up before the click, since the click does not return until the
  // modal window has closed. It finds the dialog by its type, then names the run and validates as
  // a user would.
  const auto import = [&](const char* sName) {
    test::OnNextModal([sName](QWidget* w) {
      auto* dialog = qobject_cast<TFrmImportScheduler*>(w);
      ASSERT_NE(dialog, nullptr);
      dialog->Import.Geocode = [](TPlanifSimu&) { return true; };
      dialog->ui->edPlanifName->setText(QString::fromUtf8(sName));
      QTest::mouseClick(dialog->ui->btValid, Qt::LeftButton);
    });
    frm->ui->btImportSCH->click();
  };
  // One command: the selector read again and the range reloaded refill each list once.
  int iStepRefills = 0, iTourRefills = 0;
  for (auto [model, n] :
       {std::pair{views.Lists->lvTickets, &iStepRefills}, std::pair{views.Tours->lvTour, &iTourRefills}}) {
    // A list may announce a refill by a reset or by changed data, so both signals feed the same
    // counter. The pointer is copied by n = n because a structured binding cannot be captured by
    // its name in C++17, and the loop variables end before the signals arrive.
    QObject::connect(model, &QAbstractItemModel::modelReset, model, [n = n] { ++*n; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, model, [n = n] { ++*n; });
  }
  import("Semaine 10");
  EXPECT_EQ(iStepRefills, 1);
  EXPECT_EQ(iTourRefills, 1);
  EXPECT_EQ(LastBox(), kImportSuccess);
  const TPlanifSimu* PS = dm.WorkingSet.PSSelected();
  ASSERT_NE(PS, nullptr);
  EXPECT_EQ(PS->iTicketId, 1);
  EXPECT_EQ(PS->sName, "Semaine 10");
  ASSERT_EQ(dm.WorkingSet.PDLSelected()->Count(), iSteps + 5);
  EXPECT_NE(dm.WorkingSet.PDLSelected()->GetItemById(9101), nullptr);
  EXPECT_EQ(views.Tours->uiPlanif->labNbStep->text().toStdString(), std::to_string(iSteps + 5));
  EXPECT_EQ(views.Tours->lvTourStepUnplanned->rowCount(), iUnplanned + 5);
  EXPECT_EQ(dm.WorkingSet.ResourcesSelected()->Count(), 6);

  // "Déplanifier" on the first tour unplans its steps of the working planification.
  ASSERT_FALSE(views.Tours->aTours.empty());
  const std::string sRes = views.Tours->aTours[0].sResCode.str(), sTour = views.Tours->aTours[0].sTourCode.str();
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpTour);
  ClickRow(views.Tours->uiTour->lvTour, views.Tours->lvTour->RowOfId(0));
  ui.ScriptAnswers({true});
  QTest::mouseClick(test::CommandsOf(*frm).btTourUnPlan, Qt::LeftButton);
  TPlanifDetailList stored;
  ASSERT_TRUE(stored.LoadFromDB(1, 0, 0, -1, MainPlanifDb()));
  // Both codes must match for a step to belong to the tour: another tour of the same resource may
  // stay planned.
  for (const auto& s : stored) EXPECT_FALSE(s->sResCode == sRes && s->sTourCode == sTour) << s->iId;

  // The same orders again: nothing added, and the box says they are there.
  import("Semaine 10 bis");
  EXPECT_EQ(LastBox().rfind(kImportNothingNew, 0), 0u) << LastBox();
  EXPECT_NE(LastBox().find("les interventions 9101, 9102, 9103, 9104, 9106"), std::string::npos);
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->Count(), iSteps + 5);
  EXPECT_EQ(dm.WorkingSet.PSSelected()->sName, "Semaine 10");
  TPlanifSimu leftover;
  EXPECT_FALSE(leftover.LoadFromDB(2, MainPlanifDb()));
  test::SaveGrab(frm.get(), "scheduler_import_main");
}

// Builds the state that follows a planned import without running one: unit 101 with two planned
// steps, 9101 and 9102, and one unplanned step, 9104. The ids are also recorded in the database as
// scheduler items of run 1 and must match those given to the unit and the steps.
class SchedulerExportWindowTest : public SchedulerWindowsTest {
protected:
  SchedulerExportWindowTest() {
    planif.sName = "Semaine 10";
    // The working set receives a plain pointer to a member here, while the resources and steps
    // below are handed over for good through unique_ptr.
    dm.WorkingSet.SetPSSelected(&planif);
    RecordSchedulerItem(TSchedulerOrigin::soUnit, 1, 101, MainPlanifDb());
    auto resources = std::make_unique<TResourceList>();
    auto r = std::make_unique<TResourceDetail>();
    r->iId = 101;
    r->sLabel = "Fourgon Nord";
    // Minutes since midnight: 480 is 08:00 and 1080 is 18:00.
    r->iBegin = 480;
    r->iEnd = 1080;
    resources->Add(std::move(r));
    dm.WorkingSet.SetResourcesSelected(std::move(resources));
    auto steps = std::make_unique<TPlanifDetailList>();
    struct TSpec {
      int iId;
      const char* sRes;
      int iOrder;
      double dHour;
      const char* sLabel;
    } specs[] = {{9101, "101", 1, 9, "Boulangerie Martin"},
                 {9102, "101", 2, 10.5, "Pharmacie du Parc"},
                 {9104, "-1", -1, 0, "Garage Central"}};
    for (const TSpec& sp : specs) {
      auto s = std::make_unique<TPlanifDetail>();
      s->iId = sp.iId;
      s->sResCode = sp.sRes;
      s->sTourCode = sp.iOrder == -1 ? "-1" : "1";
      s->iStepOrder = sp.iOrder;
      // Dates count in days, so hours are divided by 24: 10.5 gives 0.4375 of a day, which is
      // 10:30. An order of -1 marks the unplanned step, which gets "-1" as its tour code and no
      // start.
      s->dtStart = sp.iOrder == -1 ? 0 : dtDay + sp.dHour / 24;
      s->dDuration = 30;
      s->sLabel = sp.sLabel;
      s->sCity = "Paris";
      s->dLati = 48.85;
      s->dLongi = 2.35;
      s->iGeocoded = 100;
      s->sLastStatus = "Planifié";
      s->dtLastStatusChange = dtDay - 1 + 0.5;
      RecordSchedulerItem(TSchedulerOrigin::soOperation, 1, sp.iId, MainPlanifDb());
      steps->Add(std::move(s));
    }
    dm.WorkingSet.SetPDLSelected(std::move(steps));
  }
  // planif is destroyed before the base destructor clears the working set, so the pointer must be
  // taken out here; otherwise Clear would run with a dangling one.
  ~SchedulerExportWindowTest() override { dm.WorkingSet.SetPSSelected(nullptr); }

  TPlanifSimu planif;
  const TDateTime dtDay = EncodeDate(2026, 3, 2);
};

TEST_F(SchedulerExportWindowTest, ExportWritesThePlannedStepsAndCloses) {
  TFrmExportScheduler frm(dm, sIni);
  frm.resize(1250, 420);
  EXPECT_EQ(frm.windowTitle().toStdString(), "Exportation d'ordres planfiés");
  ASSERT_EQ(frm.TicketsModel->rowCount(), 3);
  EXPECT_EQ(frm.TicketsModel->columnCount(), 19);
  EXPECT_EQ(frm.TicketsModel->Rows()[0].Cells()[2], "Fourgon Nord");
  frm.show();
  test::SaveGrab(&frm, "export_scheduler");

  QTest::mouseClick(frm.ui->btValid, Qt::LeftButton);
  EXPECT_EQ(LastBox(), std::string(kExportSuccess) + "\n2 intervention(s) acceptée(s) par le serveur.");
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  const auto writes = zyl.Scheduler().Writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1].iId, 9102);
  EXPECT_EQ(writes[1].iUnit, 101);
  // One recompute for the pair of unit and day, although two steps were written for it. The day is
  // the whole part of the date, which the cast keeps.
  EXPECT_EQ(zyl.Scheduler().Recomputes(), (std::vector<std::pair<int, int>>{{101, static_cast<int>(dtDay)}}));
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->Item(0)->sLastStatus, kStepStatusExported);
}

TEST_F(SchedulerExportWindowTest, AFaultOnTheSecondStepShowsTheErrorBox) {
  TFrmExportScheduler frm(dm, sIni);
  // The first write is accepted and the second refused. The server's list keeps the accepted one,
  // and the unit is still recomputed.
  zyl.Scheduler().FailWrite(2);
  QTest::mouseClick(frm.ui->btValid, Qt::LeftButton);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().kind, TMessageBoxKind::mbkError);
  EXPECT_NE(LastBox().find("Opération verrouillée"), std::string::npos);
  EXPECT_EQ(zyl.Scheduler().Writes().size(), 1u);
  EXPECT_EQ(zyl.Scheduler().Recomputes().size(), 1u);
  EXPECT_NE(frm.result(), QDialog::Accepted);
  // The status follows each step by itself: 9101, already accepted, is marked exported, and 9102
  // keeps the status it had.
  EXPECT_EQ(frm.TicketsModel->Rows()[0].Cells()[17], kStepStatusExported);
  EXPECT_EQ(frm.TicketsModel->Rows()[1].Cells()[17], "Planifié");
}

}  // namespace
}  // namespace tarnivo
