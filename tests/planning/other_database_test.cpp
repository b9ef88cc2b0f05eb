/*
 * Takes steps, resources, clients, aliases, POIs, actions and simulation runs through a database
 * handed in as an argument. The fixture creates that database and wraps it in the handle that the
 * calls receive. The test blanks the main connection string, writes and reads back one record of
 * each kind, then provokes a failure to see where its log row lands. It ends by counting rows in
 * the main database, which must have stayed empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "builders.h"
#include "planif_db.h"
#include "planning/u_planif_basis.h"
#include "platform/db.h"

namespace tarnivo {
namespace {

// A second database beside the main one; while a test works on it, the process-wide connection
// string names nothing, so a record that still read it would fail.
class OtherDatabaseTest : public test::PlanifDbTest {
protected:
  OtherDatabaseTest() : sOther(test::MakeTempDatabase(dir, "main.sql", "OTHER.MDB")), other{sOther} {}

  int Count(const std::string& sConnection, const std::string& sTable) {
    TDbQuery q(sConnection, "SELECT COUNT(*) FROM " + sTable);
    q.Open();
    return q.Field(0).AsInteger();
  }

  // Must stay declared before other, which is initialised from it: members are built in
  // declaration order.
  std::string sOther;
  TPlanifDb other;
};

TEST_F(OtherDatabaseTest, RecordsReadWriteAndLogInTheDatabaseTheyAreGiven) {
  const std::string sMain = MainConnectionString;
  MainConnectionString.clear();

  TPlanifDetail step = test::MakeStep({.iId = 5, .sCode = "S5", .sRes = "3", .sTour = "T1", .iOrder = 1});
  ASSERT_TRUE(step.InsertToDB(other));
  step.sLastStatus = "Envoyé";
  ASSERT_TRUE(step.UpdateOnlyStatus(other));
  TPlanifDetailList steps;
  ASSERT_TRUE(steps.LoadFromDB(1, 0, 0, 0, other));
  ASSERT_EQ(steps.Count(), 1);
  EXPECT_EQ(steps.GetItem(0)->sLastStatus, "Envoyé");
  EXPECT_EQ(TPlanifDetail::GetIdFromTag("", other), 5);

  ASSERT_TRUE(test::NewResource({.iId = 3})->InsertToDB(other));
  TResourceList resources;
  ASSERT_TRUE(resources.LoadFromDB(1, 0, false, other));
  EXPECT_EQ(resources.Count(), 1);

  TClientDetail client;
  client.sName = "Cave Dubois";
  const int iClient = client.InsertToDB(other);
  ASSERT_GT(iClient, 0);
  ASSERT_TRUE(AddClientAlias(iClient, "cave", other));
  EXPECT_EQ(GetClientIdByName("Cave Dubois", other), iClient);
  EXPECT_EQ(GetClientAliases(iClient, other), std::vector<std::string>{"cave"});

  TPOIDetail poi;
  poi.sLabel = "fontaine";
  ASSERT_TRUE(poi.InsertToDB(other));
  TPOIList pois;
  ASSERT_TRUE(pois.LoadFromDB(0, false, other));
  EXPECT_EQ(pois.Count(), 1);

  TPlanifAction action;
  action.iStepId = 5;
  action.sStatus = "Envoyé";
  ASSERT_TRUE(action.InsertToDB(other));
  TPlanifActionList actions;
  ASSERT_TRUE(actions.LoadFromDBFromStepID(5, other));
  EXPECT_EQ(actions.Count(), 1);

  TPlanifSimu run;
  run.iTicketId = 1;
  ASSERT_TRUE(run.InsertIntoDB(other));
  TArrayOfPlanifSimu runs;
  LoadPlanifSimus(runs, other);
  EXPECT_EQ(runs.size(), 1u);

  // A failure is logged in that database too.
  ExecScript(sOther, "DROP TABLE TBPOI");
  // The delete has no table to work on, so it must answer false rather than throw. A count of
  // exactly one also shows that the earlier calls logged nothing here.
  EXPECT_FALSE(poi.DeleteToDB(other));
  EXPECT_EQ(Count(sOther, "TBS_LOG"), 1);

  MainConnectionString = sMain;
  // The read-backs above would not notice a write that landed in both databases; these zero counts
  // would.
  for (const char* table :
       {"TBPLANIFDETAIL", "TBRESOURCE", "TBCLIENT", "TBPOI", "TBPLANIFACTION", "TBPLANIFSIMU", "TBS_LOG"})
    EXPECT_EQ(Count(sMain, table), 0) << table;
}

}  // namespace
}  // namespace tarnivo
