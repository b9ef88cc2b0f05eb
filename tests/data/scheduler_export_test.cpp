#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Commun/u_MultiLangue.h"
#include "data/d_data.h"
#include "data/scheduler_export.h"
#include "data/scheduler_import.h"
#include "data/scheduler_origin.h"
#include "dm_server_fixture.h"
#include "fakes/demo_scheduler.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "scoped_language.h"
#include "test_support.h"

namespace tarnivo {
namespace {

class SchedulerExportTest : public test::DataServerTest {
protected:
  SchedulerExportTest() : peer(server, {}, {}) {
    test::WriteFileBytes(dir.file("OrvaneScheduler.ini"),
                         "[WEBSERVICES]\r\nPlanning=" + server.BaseUrl() + "IZYLPlanning\r\n");
    dm.WorkingSet.SetPSSelected(&planif);
    auto resources = std::make_unique<TResourceList>();
    auto r = std::make_unique<TResourceDetail>();
    r->iId = 7;
    r->sLabel = "Fourgon 7";
    r->iBegin = 480;
    r->iEnd = 1080;
    resources->Add(std::move(r));
    test::TResourceSpec own;
    own.iId = 8;  // a vehicle of the planner's own
    resources->Add(test::NewResource(own));
    dm.WorkingSet.SetResourcesSelected(std::move(resources));
    RecordSchedulerItem(TSchedulerOrigin::soUnit, 1, 7, MainPlanifDb());
    exporter = std::make_unique<TSchedulerExport>(dm, dir.file("OrvaneScheduler.ini"));
  }
  ~SchedulerExportTest() override { dm.WorkingSet.SetPSSelected(nullptr); }

  // A step of the server's operation iId unless bOwn.
  TPlanifDetail& Step(int iId, const std::string& sResCode, int iOrder, TDateTime dtStart, bool bOwn = false) {
    if (!bOwn) RecordSchedulerItem(TSchedulerOrigin::soOperation, 1, iId, MainPlanifDb());
    auto s = std::make_unique<TPlanifDetail>();
    s->iId = iId;
    s->sResCode = sResCode;
    s->sTourCode = "T1";
    s->iStepOrder = iOrder;
    s->dtStart = dtStart;
    steps.push_back(std::move(s));
    return *steps.back();
  }
  TStepRows Rows() const {
    TStepRows rows;
    for (const auto& s : steps) rows.push_back({s.get(), true});
    return rows;
  }

  TPlanifSimu planif;
  test::TSchedulerPeer peer;
  std::unique_ptr<TSchedulerExport> exporter;
  std::vector<std::unique_ptr<TPlanifDetail>> steps;
  const TDateTime dtMonday = EncodeDate(2026, 3, 2);
};

TEST_F(SchedulerExportTest, WritesPlannedStepsAndRecomputesEachUnitAndDayOnce) {
  Step(501, "7", 1, dtMonday + 9.0 / 24);
  Step(502, "7", 2, dtMonday + 11.0 / 24);
  Step(503, "7", 1, dtMonday + 1 + 9.0 / 24);
  Step(504, "-1", -1, 0);                    // unplanned, never planned by an export: no call
  Step(505, "42", 1, dtMonday + 10.0 / 24);  // no such resource: whole day, no unit
  const auto outcome = exporter->Export(Rows());
  EXPECT_TRUE(outcome.bSucceeded);
  EXPECT_EQ(outcome.sMessage,
            std::string(kExportSuccess) +
                "\n3 intervention(s) acceptée(s) par le serveur."
                "\n1 intervention(s) planifiée(s) sans unité du serveur, leur véhicule n'étant pas une "
                "unité du planning ORVANE : 505.");
  EXPECT_EQ(peer.OperationReads(), 4);
  const auto writes = peer.Writes();
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(writes[0].iId, 501);
  EXPECT_NEAR(writes[0].dtBegin, dtMonday + 9.0 / 24, 1e-9);
  EXPECT_NEAR(writes[0].dtEnd, dtMonday + 10.0 / 24, 1e-9);
  EXPECT_NEAR(writes[0].dtBeginTh1, dtMonday + 8.0 / 24, 1e-9);
  EXPECT_NEAR(writes[0].dtEndTh1, dtMonday + 18.0 / 24, 1e-9);
  EXPECT_EQ(writes[0].iUnit, 7);
  EXPECT_EQ(writes[0].iStatus, 3);
  EXPECT_EQ(writes[3].iId, 505);
  EXPECT_EQ(writes[3].iUnit, 0);
  EXPECT_NEAR(writes[3].dtBeginTh1, dtMonday, 1e-9);
  EXPECT_NEAR(writes[3].dtEndTh1, dtMonday + 1, 1e-9);
  const int iMonday = static_cast<int>(dtMonday);
  EXPECT_EQ(peer.Recomputes(), (std::vector<std::pair<int, int>>{{7, iMonday}, {7, iMonday + 1}}));
  EXPECT_EQ(steps[0]->sLastStatus, kStepStatusExported);
  EXPECT_EQ(steps[3]->sLastStatus, kStepStatusCreated);
}

TEST_F(SchedulerExportTest, AFaultStopsTheWritingButRecomputesWhatWasWritten) {
  Step(501, "7", 1, dtMonday + 9.0 / 24);
  Step(502, "7", 2, dtMonday + 1 + 11.0 / 24);
  Step(503, "7", 3, dtMonday + 2 + 11.0 / 24);
  peer.FailWrite(2);
  const auto outcome = exporter->Export(Rows());
  EXPECT_FALSE(outcome.bSucceeded);
  EXPECT_NE(outcome.sMessage.find("Opération verrouillée"), std::string::npos);
  EXPECT_NE(outcome.sMessage.find("1 intervention(s) acceptée(s) par le serveur."), std::string::npos);
  EXPECT_EQ(outcome.iWritten, 1);
  ASSERT_EQ(peer.Writes().size(), 1u);
  EXPECT_EQ(peer.Recomputes(), (std::vector<std::pair<int, int>>{{7, static_cast<int>(dtMonday)}}));
  EXPECT_EQ(steps[1]->sLastStatus, kStepStatusCreated);
}

TEST_F(SchedulerExportTest, NoPlannedCheckedStepIsNoSuccess) {
  Step(504, "-1", -1, 0);
  Step(501, "7", 1, dtMonday + 9.0 / 24);
  TStepRows rows = Rows();
  rows[1].bChecked = false;
  const auto outcome = exporter->Export(rows);
  EXPECT_FALSE(outcome.bSucceeded);
  EXPECT_EQ(outcome.sMessage, std::string(kExportNothing) + "\n0 intervention(s) acceptée(s) par le serveur.");
  EXPECT_EQ(outcome.iWritten, 0);
  EXPECT_TRUE(peer.Writes().empty());
}

// The working planification holds the planner's own steps beside the server's operations: only
// these are written back, and a vehicle of the planner's own is never sent as a unit.
TEST_F(SchedulerExportTest, OnlyTheServersOperationsAreSentAndTheOthersCounted) {
  Step(1, "7", 1, dtMonday + 8.0 / 24, true);
  Step(501, "7", 2, dtMonday + 9.0 / 24);
  Step(33, "8", 1, dtMonday + 9.0 / 24, true);
  Step(502, "8", 2, dtMonday + 10.0 / 24);
  Step(34, "-1", -1, 0, true);  // unplanned: neither sent nor counted
  const auto outcome = exporter->Export(Rows());
  EXPECT_TRUE(outcome.bSucceeded);
  EXPECT_EQ(outcome.iWritten, 1);
  EXPECT_EQ(outcome.aWithoutUnit, std::vector<int>{502});
  EXPECT_EQ(outcome.iLeftOut, 2);
  EXPECT_EQ(outcome.sMessage,
            std::string(kExportSuccess) +
                "\n1 intervention(s) acceptée(s) par le serveur."
                "\n1 intervention(s) planifiée(s) sans unité du serveur, leur véhicule n'étant pas une "
                "unité du planning ORVANE : 502."
                "\n2 étape(s) planifiée(s) laissée(s) de côté : elles ne viennent pas du planning ORVANE.");
  EXPECT_EQ(peer.OperationReads(), 2);
  const auto writes = peer.Writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].iId, 501);
  EXPECT_EQ(writes[0].iUnit, 7);
  EXPECT_EQ(writes[1].iId, 502);
  EXPECT_EQ(writes[1].iUnit, 0);  // vehicle 8 is the planner's own: the operation keeps its unit
  EXPECT_NEAR(writes[1].dtBeginTh1, dtMonday, 1e-9);
  EXPECT_EQ(peer.Recomputes(), (std::vector<std::pair<int, int>>{{7, static_cast<int>(dtMonday)}}));
  EXPECT_EQ(steps[0]->sLastStatus, kStepStatusCreated);
  EXPECT_EQ(steps[1]->sLastStatus, kStepStatusExported);

  // Nothing of the server's planned: nothing sent, and the box says why.
  steps.clear();
  Step(1, "7", 1, dtMonday + 8.0 / 24, true);
  const auto none = exporter->Export(Rows());
  EXPECT_FALSE(none.bSucceeded);
  EXPECT_EQ(none.sMessage,
            std::string(kExportNothing) +
                "\n0 intervention(s) acceptée(s) par le serveur."
                "\n1 étape(s) planifiée(s) laissée(s) de côté : elles ne viennent pas du planning ORVANE.");
  EXPECT_EQ(peer.OperationReads(), 2);
}

// What the server holds follows what the planner did: an order moved to a vehicle of the planner's
// own loses the server's unit it was sent with, and one unplanned goes back to what it was
// before the first export (once: after that there is nothing to undo).
TEST_F(SchedulerExportTest, TheServerIsToldOfEveryChangeOfAnExportedOrder) {
  TPlanifDetail& s = Step(501, "7", 1, dtMonday + 9.0 / 24);
  ASSERT_TRUE(exporter->Export(Rows()).bSucceeded);
  s.sResCode = "8";  // the planner's own vehicle
  const auto moved = exporter->Export(Rows());
  EXPECT_TRUE(moved.bSucceeded);
  EXPECT_EQ(moved.aWithoutUnit, std::vector<int>{501});
  s.sResCode = kUnplannedCode;
  s.sTourCode = kUnplannedCode;
  s.iStepOrder = kUnplannedOrder;
  const auto unplanned = exporter->Export(Rows());
  EXPECT_TRUE(unplanned.bSucceeded);
  EXPECT_EQ(unplanned.sMessage, std::string(kExportSuccess) +
                                    "\n0 intervention(s) acceptée(s) par le serveur."
                                    "\n1 intervention(s) renvoyée(s) non planifiée(s).");
  const auto writes = peer.Writes();
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].iUnit, 7);
  EXPECT_EQ(writes[0].iStatus, kOperationStatusPlanned);
  EXPECT_EQ(writes[1].iUnit, 0);  // not the unit 7 it held
  EXPECT_EQ(writes[1].iStatus, kOperationStatusPlanned);
  EXPECT_EQ(writes[2].iUnit, 0);  // as before the first export
  EXPECT_EQ(writes[2].iStatus, 1);
  EXPECT_FALSE(exporter->Export(Rows()).bSucceeded);  // nothing left to undo
  EXPECT_EQ(peer.Writes().size(), 3u);
}

// A step's number is ours: the export writes the operation the import linked it to.
TEST_F(SchedulerExportTest, AStepWritesTheOperationItIsLinkedTo) {
  Step(77, "7", 1, dtMonday + 9.0 / 24, true);
  RecordSchedulerItem(TSchedulerOrigin::soOperation, 1, 77, MainPlanifDb());
  RecordSchedulerOrder(1, 77, 9107, MainPlanifDb());
  ASSERT_TRUE(exporter->Export(Rows()).bSucceeded);
  ASSERT_EQ(peer.Writes().size(), 1u);
  EXPECT_EQ(peer.Writes()[0].iId, 9107);
}

// The scheduler windows' outcomes go into boxes, which say each line in the user's language.
TEST(SchedulerOutcomes, EachReadsInEnglish) {
  const test::ScopedLanguage english("English");
  for (const char* sOutcome :
       {kExportSuccess, kExportNothing, kImportNoName, kImportSuccess, kImportNothingNew, kImportPartly, kImportFailed})
    EXPECT_NE(TranslateText(sOutcome), sOutcome);
}

TEST_F(SchedulerExportTest, RowTexts) {
  TPlanifDetail& s = Step(501, "7", 3, dtMonday + 9.5 / 24);
  s.dDuration = 95;
  s.sLabel = "Boulangerie";
  s.dKMBefore = 12.34;
  s.sNumAddress = "";
  s.sAddress = "rue Haute";
  s.dLati = 48.856614;
  s.dLongi = 2.3522219;
  s.iGeocoded = 100;
  s.sLastStatus = "Planifié";
  s.dtLastStatusChange = dtMonday + (8 * 3600 + 5 * 60 + 7) / 86400.0;
  const std::vector<std::string> texts = ExportStepRowTexts(s, &planif, dm.WorkingSet.ResourcesSelected());
  EXPECT_EQ(texts, (std::vector<std::string>{"501", "Fourgon 7", "T1", "3", "02/03/26 09:30", "01:35", "Boulangerie",
                                             "12.3", "", "", "", "", "rue Haute", "48.85661", "2.35222", "100",
                                             "Planifié", "02/03/2026 08:05:07"}));
  {
    // The status reads in the user's language, as in the steps' list.
    const test::ScopedLanguage english("English");
    EXPECT_EQ(ExportStepRowTexts(s, &planif, dm.WorkingSet.ResourcesSelected())[16], "Planned");
  }
  planif.iVirtualResources = 1;
  EXPECT_EQ(ExportStepRowTexts(s, &planif, dm.WorkingSet.ResourcesSelected())[1], "Ressource7");
  planif.iVirtualResources = 0;
  TPlanifDetail& u = Step(502, "-1", -1, 0);
  u.dtLastStatusChange = 0;
  const std::vector<std::string> unplanned = ExportStepRowTexts(u, &planif, dm.WorkingSet.ResourcesSelected());
  EXPECT_EQ(unplanned[1], "");
  EXPECT_EQ(unplanned[2], "T1");
  EXPECT_EQ(unplanned[3], "");
  EXPECT_EQ(unplanned[4], "-");
  EXPECT_EQ(unplanned[5], "-");
  EXPECT_EQ(unplanned[17], "");
  EXPECT_EQ(ExportStepRowTexts(Step(503, "42", 1, 0), &planif, nullptr)[1], "Ressource42");
}

// A database kept from a build before the scheduler's items lacks their table: the build and the
// demonstration bring it up to its schema by running the schema again, which must keep its rows.
TEST(MainSchemaTest, ADatabaseKeptFromBeforeTakesWhatItsSchemaGainedAndKeepsItsRows) {
  test::TempDir dir;
  const std::string sFile = test::MakeTempDatabase(dir, "main.sql", "TARNIVO.MDB");
  const test::ScopedConnectionStrings strings(test::JetConnectionString(sFile));
  ExecScript(MainConnectionString,
             "DROP TRIGGER TR_TBPLANIFDETAIL_SCHEDULERITEM; DROP TRIGGER TR_TBRESOURCE_SCHEDULERITEM; "
             "DROP TABLE TBSCHEDULERITEM; INSERT INTO TBCONFIG (CFGKEY, CFGVALUE) VALUES ('KEPT', 'yes');");
  EXPECT_ANY_THROW(RecordSchedulerItem(TSchedulerOrigin::soOperation, 1, 9101, MainPlanifDb()));

  const std::string sSchema = test::ReadFileBytes(test::SchemaFile("main.sql"));
  ASSERT_NO_THROW(ExecScript(MainConnectionString, sSchema));
  ASSERT_NO_THROW(ExecScript(MainConnectionString, sSchema));  // and again, as every build does
  RecordSchedulerItem(TSchedulerOrigin::soOperation, 1, 9101, MainPlanifDb());
  EXPECT_TRUE(IsSchedulerItem(TSchedulerOrigin::soOperation, 1, 9101, MainPlanifDb()));
  TDbQuery kept(MainConnectionString, "SELECT CFGVALUE FROM TBCONFIG WHERE CFGKEY='KEPT'");
  kept.Open();
  EXPECT_EQ(kept.FieldByName("CFGVALUE").AsString(), "yes");
}

}  // namespace
}  // namespace tarnivo
