/*
 * Checks how a planning run keeps itself in the TBPLANIFSIMU table and how it changes the steps
 * that belong to it. A run is filled in memory, stored, then read back into a second object or
 * through raw SQL, so that a fault in the writer is not hidden by the object that was written.
 * Failures are provoked by dropping tables; they show as a false result, as rows of TBS_LOG or,
 * for the list of runs, as a message box caught by the fake user interface.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/ui_fake.h"
#include "builders.h"
#include "planif_db.h"
#include "planning/u_planif_basis.h"

namespace tarnivo {
namespace {

using test::PlanifDbTest;

// Every stored property with a value of its own.
void FillDistinct(TPlanifSimu& r) {
  r.iTicketId = 4;
  // The trailing blanks are deliberate: the name is the text that loading does not trim, so they
  // must come back.
  r.sName = "Tournées de mars  ";
  r.iAccountId = 11;
  r.iUserId = 12;
  // Differs from the pstClustering of a new run, so a type that is not stored or not read shows up
  // in the comparison.
  r.SimuType = pstNone;
  r.dtCreation = 46000.25;
  r.dtEnd = 46001.75;
  r.sSrcFileName = "/in/steps.csv";
  r.sDstFileName = "/import/steps.csv";
  r.sSrcResourceFileName = "/in/res.csv";
  r.sDstResourceFileName = "/import/res.csv";
  r.iState = pssDataGeocoded;
  r.iNbReaded = 21;
  r.iNbGeocoded = 22;
  r.iNbSecto1 = 23;
  r.iNbSecto2 = 24;
  r.iInProgress = 25;
  r.iNbResource = 26;
  r.iNbTourVisiteMax = 27;
  r.iQuantityMax = 28;
  r.iTourDurationMax = 29;
  r.sError = "no error";
  r.sSeparator = ";";
  r.sDataUser = "user data";
  r.iQualityMin = 31;
  r.iVirtualResources = 1;
  r.dtBeginPlanification = 46005;
  r.sDescr1 = "first";
  r.sDescr2 = "second";
}

// Compares a loaded run with the expected one. The planning option and iTauxAjustementMax are left
// out because the run does not write them; a test that cares about them checks them on its own.
void ExpectSameStored(const TPlanifSimu& a, const TPlanifSimu& e) {
  EXPECT_EQ(a.iTicketId, e.iTicketId);
  EXPECT_EQ(a.sName, e.sName);
  EXPECT_EQ(a.iAccountId, e.iAccountId);
  EXPECT_EQ(a.iUserId, e.iUserId);
  EXPECT_EQ(a.SimuType, e.SimuType);
  EXPECT_DOUBLE_EQ(a.dtCreation, e.dtCreation);
  EXPECT_DOUBLE_EQ(a.dtEnd, e.dtEnd);
  EXPECT_EQ(a.sSrcFileName, e.sSrcFileName);
  EXPECT_EQ(a.sDstFileName, e.sDstFileName);
  EXPECT_EQ(a.sSrcResourceFileName, e.sSrcResourceFileName);
  EXPECT_EQ(a.sDstResourceFileName, e.sDstResourceFileName);
  EXPECT_EQ(a.iState, e.iState);
  EXPECT_EQ(a.iNbReaded, e.iNbReaded);
  EXPECT_EQ(a.iNbGeocoded, e.iNbGeocoded);
  EXPECT_EQ(a.iNbSecto1, e.iNbSecto1);
  EXPECT_EQ(a.iNbSecto2, e.iNbSecto2);
  EXPECT_EQ(a.iInProgress, e.iInProgress);
  EXPECT_EQ(a.iNbResource, e.iNbResource);
  EXPECT_EQ(a.iNbTourVisiteMax, e.iNbTourVisiteMax);
  EXPECT_EQ(a.iQuantityMax, e.iQuantityMax);
  EXPECT_EQ(a.iTourDurationMax, e.iTourDurationMax);
  EXPECT_EQ(a.sError, e.sError);
  EXPECT_EQ(a.sSeparator, e.sSeparator);
  EXPECT_EQ(a.sDataUser, e.sDataUser);
  EXPECT_EQ(a.iQualityMin, e.iQualityMin);
  EXPECT_EQ(a.iVirtualResources, e.iVirtualResources);
  EXPECT_DOUBLE_EQ(a.dtBeginPlanification, e.dtBeginPlanification);
  EXPECT_EQ(a.sDescr1, e.sDescr1);
  EXPECT_EQ(a.sDescr2, e.sDescr2);
}

TEST(PlanifSimu, NewRunDefaults) {
  TPlanifSimu r;
  EXPECT_EQ(r.iTicketId, -1);
  EXPECT_EQ(r.iQualityMin, 90);
  EXPECT_EQ(r.iTauxAjustementMax, 10);
  EXPECT_EQ(r.iState, pssCreated);
  EXPECT_EQ(r.SimuType, pstClustering);
  EXPECT_TRUE(r.sDescr1.empty());
  EXPECT_TRUE(r.sDescr2.empty());
  EXPECT_EQ(r.FCurPlanifDetailList, nullptr);
}

TEST(PlanifSimu, StateLabels) {
  const std::vector<std::pair<int, const char*>> cases = {
      {pssCreated, "Créé"},
      {pssImporting, "Importation en cours"},
      {pssDataImported, "Données importées"},
      {pssToGeocode, "A géocoder"},
      {pssGeocoding, "Géocodage en cours"},
      {pssDataGeocoded, "Données géocodées"},
      {pssToOptimize, "A optimiser"},
      {pssOptimizing, "Optimisation en cours"},
      {pssDataOptimized, "Données optimisées"},
      {pssToExport, "A exporter"},
      {pssExporting, "Exportation en cours"},
      {pssDataExported, "Données exportées"},
      {pssError, "Erreur"},
      {13, "Etat inconnu"},
      {-1, "Etat inconnu"},
  };
  // 13 and -1 match none of the states and must give the fallback label instead of reading outside
  // the known ones.
  for (const auto& [state, label] : cases) {
    TPlanifSimu r;
    r.iState = state;
    EXPECT_EQ(r.GetStateLabel(), label) << state;
  }
}

class PlanifSimuDbTest : public PlanifDbTest {};

TEST_F(PlanifSimuDbTest, InsertUpdateAndLoadGiveBackTheStoredProperties) {
  TPlanifSimu r;
  FillDistinct(r);
  ASSERT_TRUE(r.InsertIntoDB(MainPlanifDb()));
  // The option is put in with SQL because neither the insert nor the update writes it. Its outer
  // blanks are there to show that loading trims it to "zone=3".
  Exec("UPDATE TBPLANIFSIMU SET PLNSOPTION='  zone=3  ' WHERE PLNSTICKETID=4");

  TPlanifSimu loaded;
  loaded.iTauxAjustementMax = 77;  // not stored: the load leaves it
  loaded.sPlanifOption = "in memory";
  ASSERT_TRUE(loaded.LoadFromDB(4, MainPlanifDb()));
  ExpectSameStored(loaded, r);
  EXPECT_EQ(loaded.sPlanifOption, "zone=3");
  EXPECT_EQ(loaded.iTauxAjustementMax, 77);

  // Second round: loaded still holds the first values, so the reload has to replace the name,
  // state and error to match. The option set in memory below must not reach the table.
  FillDistinct(r);
  r.sName = "renamed";
  r.iState = pssError;
  r.sError = "failed";
  r.sPlanifOption = "never written";
  ASSERT_TRUE(r.UpdateToDB(MainPlanifDb()));
  ASSERT_TRUE(loaded.LoadFromDB(4, MainPlanifDb()));
  ExpectSameStored(loaded, r);
  EXPECT_EQ(loaded.sPlanifOption, "zone=3");
}

TEST_F(PlanifSimuDbTest, LoadingTrimsTextsButTheNameAndDefaultsTheSeparator) {
  // The separator is three blanks: trimmed it is empty, and an empty separator becomes a tab. The
  // name keeps its blanks, unlike the other texts here.
  Exec(
      "INSERT INTO TBPLANIFSIMU (PLNSTICKETID, PLNSNAME, PLNSSRCFILENAME, PLNSERROR, PLNSSEPARATOR, PLNSDESCR1) "
      "VALUES (2, ' run ', '  a.csv  ', ' e ', '   ', ' d ')");
  TPlanifSimu r;
  ASSERT_TRUE(r.LoadFromDB(2, MainPlanifDb()));
  EXPECT_EQ(r.sName, " run ");
  EXPECT_EQ(r.sSrcFileName, "a.csv");
  EXPECT_EQ(r.sError, "e");
  EXPECT_EQ(r.sSeparator, "\t");
  EXPECT_EQ(r.sDescr1, "d");
}

TEST_F(PlanifSimuDbTest, AnOlderTableLacksTheQualityOptionAndDescriptions) {
  Exec(
      "DROP TABLE TBPLANIFSIMU;"
      "CREATE TABLE TBPLANIFSIMU (PLNSTICKETID INTEGER, PLNSNAME TEXT, PLNSACCOUNTID INTEGER, PLNSUSERID INTEGER, "
      "PLNSSIMUTYPE INTEGER, PLNSDTCREATION REAL, PLNSDTEND REAL, PLNDTBEGINPLANIF REAL, PLNSSRCFILENAME TEXT, "
      "PLNSDSTFILENAME TEXT, PLNSSRCRESFILENAME TEXT, PLNSDSTRESFILENAME TEXT, PLNSSTATE INTEGER, "
      "PLNSNBREADED INTEGER, PLNSNBGEOCODED INTEGER, PLNSNBSECTO1 INTEGER, PLNSNBSECTO2 INTEGER, "
      "PLNSINPROGRESS INTEGER, PLNSNBRESOURCE INTEGER, PLNSTOURNBVISITMAX INTEGER, PLNSQUANTITYMAX INTEGER, "
      "PLNSTOURNBDURATIONMAX INTEGER, PLNSERROR TEXT, PLNSSEPARATOR TEXT, PLNSDATAUSER TEXT, "
      "PLNSVIRTUALRESOURCE INTEGER);"
      "INSERT INTO TBPLANIFSIMU (PLNSTICKETID, PLNSNAME, PLNSSTATE) VALUES (3, 'old', 5);");
  TPlanifSimu r;
  r.sDescr1 = "stale";
  ASSERT_TRUE(r.LoadFromDB(3, MainPlanifDb()));
  // A missing quality column gives 0, not the 90 of a new run, and the stale description is
  // emptied. A run therefore resets what its table lacks, whereas a step keeps the values it had.
  EXPECT_EQ(r.iQualityMin, 0);
  EXPECT_EQ(r.sPlanifOption, "");
  EXPECT_EQ(r.sDescr1, "");
  EXPECT_EQ(r.iState, pssDataGeocoded);
}

TEST_F(PlanifSimuDbTest, FailuresAnswerFalse) {
  TPlanifSimu r;
  r.sName = "kept";
  // A run number without a row answers false, leaves the object as it was and logs nothing.
  EXPECT_FALSE(r.LoadFromDB(99, MainPlanifDb()));
  EXPECT_EQ(r.sName, "kept");
  r.iTicketId = 1;
  ASSERT_TRUE(r.InsertIntoDB(MainPlanifDb()));
  EXPECT_TRUE(LogRows().empty());                // no row is no error
  EXPECT_FALSE(r.InsertIntoDB(MainPlanifDb()));  // the number is taken
  Exec("DROP TABLE TBPLANIFSIMU");
  EXPECT_FALSE(r.LoadFromDB(1, MainPlanifDb()));
  EXPECT_FALSE(r.UpdateToDB(MainPlanifDb()));
  EXPECT_FALSE(r.UpdateToDBOnlyDescr("a", "b", MainPlanifDb()));
  // Four rows, in call order: the refused second insert, then the load, the full update and the
  // description update on the dropped table.
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].sDetail.rfind("TPlanifSimu.InsertIntoDB/ERROR: ", 0), 0u) << rows[0].sDetail;
  EXPECT_EQ(rows[1].sDetail.rfind("TPlanifSimu.LoadFromDB/ERROR: ", 0), 0u) << rows[1].sDetail;
  EXPECT_EQ(rows[2].sDetail.rfind("TPlanifSimu.UpdateToDB/ERROR: ", 0), 0u) << rows[2].sDetail;
}

TEST_F(PlanifSimuDbTest, OnlyDescrStoresItsArgumentsAndLeavesTheProperties) {
  TPlanifSimu r;
  FillDistinct(r);
  ASSERT_TRUE(r.InsertIntoDB(MainPlanifDb()));
  // The texts go straight to the table, so the object keeps its old descriptions and differs from
  // its row until it is loaded again.
  ASSERT_TRUE(r.UpdateToDBOnlyDescr("new 1", "new 2", MainPlanifDb()));
  EXPECT_EQ(r.sDescr1, "first");
  EXPECT_EQ(Value("SELECT PLNSDESCR1 || '/' || PLNSDESCR2 FROM TBPLANIFSIMU WHERE PLNSTICKETID=4"), "new 1/new 2");
}

TEST_F(PlanifSimuDbTest, InitDetailsAndStartStatusTouchOnlyTheRunsSteps) {
  ScopedNow clock(46100.5);
  // Steps 1 and 2 belong to run 4 and step 3 to run 9, which must come through both calls
  // unchanged.
  for (int i = 1; i <= 3; ++i)
    test::InsertStep({.iTicket = i == 3 ? 9 : 4, .iId = i, .sRes = "R", .sTour = "T", .iOrder = i});
  TPlanifSimu r;
  r.iTicketId = 4;
  r.InitDetails(MainPlanifDb());
  // The inner query fixes the order in which the texts are joined. A reset step reads -1 for
  // resource, tour and order, hence "-1-1-1", while the foreign step still reads "RT3".
  EXPECT_EQ(Value("SELECT group_concat(PLNDRESOURCECODE || PLNDTOURCODE || PLNDSTEPORDER) FROM "
                  "(SELECT * FROM TBPLANIFDETAIL ORDER BY PLNDID)"),
            "-1-1-1,-1-1-1,RT3");
  // The start date comes from the argument, but the date of the status change comes from the
  // clock, here 46100.5.
  ASSERT_TRUE(r.UpdateToDBOnlyStartAndStatus("Planifié", 46101.25, MainPlanifDb()));
  EXPECT_EQ(Value("SELECT count(*) FROM TBPLANIFDETAIL WHERE PLNDDTSTART=46101.25 AND PLNDLASTSTATUS='Planifié' "
                  "AND PLNDLASTDATE=46100.5"),
            "2");
  Exec("DROP TABLE TBPLANIFDETAIL");
  // This call gives no result to check here, so its failure is seen in the first log row.
  r.InitDetails(MainPlanifDb());
  EXPECT_FALSE(r.UpdateToDBOnlyStartAndStatus("x", 0, MainPlanifDb()));
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].sDetail.rfind("TPlanifSimu.InitDetails ", 0), 0u);
}

TEST_F(PlanifSimuDbTest, ProgressIsStoredAndShownOnlyWhenItChanges) {
  test::TFakeUserInterface ui;
  TPlanifSimu r;
  r.iTicketId = 4;
  ASSERT_TRUE(r.InsertIntoDB(MainPlanifDb()));
  auto stored = [this] { return Value("SELECT PLNSINPROGRESS FROM TBPLANIFSIMU WHERE PLNSTICKETID=4"); };

  // A total of 0 leaves the progress alone: nothing is divided by it, and the user interface is
  // not asked to process messages.
  r.SetProgress(5, 0, 100, 0, MainPlanifDb());
  EXPECT_EQ(r.iInProgress, 0);
  EXPECT_EQ(ui.iProcessMessagesCalls, 0);

  // The arguments are position, total, scale and base: 1 * 100 / 3 + 0 gives 33.3, truncated to
  // 33.
  r.SetProgress(1, 3, 100, 0, MainPlanifDb());
  EXPECT_EQ(r.iInProgress, 33);
  EXPECT_EQ(stored(), "33");
  EXPECT_EQ(ui.iProcessMessagesCalls, 1);

  // Zeroes the column behind the object's back. The same call again computes 33, equal to
  // iInProgress, so nothing is written and the column still reads 0.
  Exec("UPDATE TBPLANIFSIMU SET PLNSINPROGRESS=0");
  r.SetProgress(1, 3, 100, 0, MainPlanifDb());
  EXPECT_EQ(stored(), "0");
  EXPECT_EQ(ui.iProcessMessagesCalls, 1);

  r.SetProgress(2, 3, 50, 40, MainPlanifDb());  // 40 + Trunc(33.3)
  EXPECT_EQ(r.iInProgress, 73);
}

TEST_F(PlanifSimuDbTest, RunsAreListedByName) {
  for (auto [id, name] : std::vector<std::pair<int, const char*>>{{1, "beta"}, {2, "Alpha"}, {3, "gamma"}}) {
    TPlanifSimu r;
    r.iTicketId = id;
    r.sName = name;
    ASSERT_TRUE(r.InsertIntoDB(MainPlanifDb()));
  }
  TArrayOfPlanifSimu runs;
  // Runs inserted as 1, 2, 3 come back as 2, 1, 3, which neither the insertion order nor the
  // ticket number would give.
  LoadPlanifSimus(runs, MainPlanifDb());
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0]->sName, "Alpha");
  EXPECT_EQ(runs[1]->sName, "beta");
  EXPECT_EQ(runs[2]->iTicketId, 3);
}

TEST_F(PlanifSimuDbTest, AnUnreadableDatabaseShowsOneBoxAndNoRun) {
  test::TFakeUserInterface ui;
  TPlanifSimu r;
  r.iTicketId = 1;
  ASSERT_TRUE(r.InsertIntoDB(MainPlanifDb()));
  TArrayOfPlanifSimu runs;
  // Fills the list first, so that the failing load below has something to clear: an old list must
  // not remain beside the error box.
  LoadPlanifSimus(runs, MainPlanifDb());
  ASSERT_EQ(runs.size(), 1u);
  Exec("DROP TABLE TBPLANIFSIMU");
  LoadPlanifSimus(runs, MainPlanifDb());
  EXPECT_TRUE(runs.empty());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkPlain);
  EXPECT_NE(ui.boxes[0].sText.find("TBPLANIFSIMU"), std::string::npos);
}

}  // namespace
}  // namespace tarnivo
