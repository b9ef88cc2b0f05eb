#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "planif_db.h"
#include "planning/u_planif_basis.h"
#include "platform/db.h"

namespace tarnivo {
namespace {

// Every routine that answers false, -1 or nothing on a database error leaves an error row.
class FailureLogTest : public test::PlanifDbTest {
protected:
  FailureLogTest() {
    Exec(
        "DROP TABLE TBPOI; DROP TABLE TBRESOURCE; DROP TABLE TBCLIENTALIAS; DROP TABLE TBCLIENT; "
        "DROP TABLE TBPLANIFDETAIL;");
  }
};

TEST_F(FailureLogTest, EachFailureWritesOneRowNamingItsRoutine) {
  struct Case {
    const char* sPrefix;
    std::function<bool()> run;  // true when the answer is the failure's
  };
  const std::vector<Case> cases = {
      {"TPOIDetail.InsertToDB/ERROR: ", [] { return !TPOIDetail().InsertToDB(MainPlanifDb()); }},
      {"TPOIDetail.DeleteToDB/ERROR: ", [] { return !TPOIDetail().DeleteToDB(MainPlanifDb()); }},
      {"TPOIList.LoadFromDB/ERROR: ", [] { return !TPOIList().LoadFromDB(0, false, MainPlanifDb()); }},
      {"TResourceDetail.DeleteToDB/ERROR: ", [] { return !TResourceDetail().DeleteToDB(MainPlanifDb()); }},
      {"TResourceList.LoadFromDB/ERROR: ", [] { return !TResourceList().LoadFromDB(1, 0, false, MainPlanifDb()); }},
      {"TClientDetail.DeleteToDB/", [] { return !TClientDetail().DeleteToDB(MainPlanifDb()); }},
      {"TClientList.LoadFromDB/ERROR: ", [] { return !TClientList().LoadFromDB(0, MainPlanifDb()); }},
      {"GetClientIdByName/ERROR: ", [] { return GetClientIdByName("x", MainPlanifDb()) == -1; }},
      {"ClientAliasExists/ERROR: ", [] { return !ClientAliasExists(1, "x", MainPlanifDb()); }},
      {"LoadStepOfClient/ERROR: ", [] { return LoadStepOfClient(1, 2, 3, MainPlanifDb())->iId == -1; }},
      {"TPlanifDetailList.MultipleDelete/ERROR: ",
       [] {
         (void)TPlanifDetailList().MultipleDelete({1, 2}, MainPlanifDb());  // its failure is the case
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sPrefix);
    Exec("DELETE FROM TBS_LOG");
    EXPECT_TRUE(c.run());
    const auto rows = LogRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].sDetail.rfind(c.sPrefix, 0), 0u) << rows[0].sDetail;
  }
}

TEST_F(FailureLogTest, ACandidateLookUpThatFailsIsLoggedAndGivesNone) {
  bool bUnique = true;
  TZYLArrayOfId ids{7};
  FindClientIds("Dubois", "rue", "21000", "Dijon", bUnique, ids, MainPlanifDb());
  EXPECT_FALSE(bUnique);
  EXPECT_TRUE(ids.empty());
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 3u);  // the alias key, the name, the bare name as an alias
  for (const auto& row : rows) EXPECT_EQ(row.sDetail.rfind("FindClientIds/ERROR: ", 0), 0u) << row.sDetail;
}

// A value that can't be read is an error of its own; a column that an older table lacks is not.
TEST_F(FailureLogTest, RecordReadersLogUnreadableValuesButNotMissingColumns) {
  Exec(
      "CREATE TABLE TBPOI (POIID INTEGER, POINAME TEXT, POILATI TEXT);"
      "INSERT INTO TBPOI VALUES (1, 'p', 'north');"
      "INSERT INTO TBPOI (POIID, POINAME) VALUES (2, 'q');");
  TDbQuery q(MainConnectionString, "SELECT * FROM TBPOI ORDER BY POIID");
  q.Open();
  TPOIDetail unreadable;
  EXPECT_FALSE(unreadable.LoadFromDB(q));
  ASSERT_EQ(LogRows().size(), 1u);
  EXPECT_EQ(LogRows()[0].sDetail.rfind("TPOIDetail.LoadFromDB/ERROR: ", 0), 0u) << LogRows()[0].sDetail;

  Exec(
      "DELETE FROM TBS_LOG; DROP TABLE TBPOI; CREATE TABLE TBPOI (POIID INTEGER, POINAME TEXT);"
      "INSERT INTO TBPOI VALUES (2, 'q');");
  TDbQuery older(MainConnectionString, "SELECT * FROM TBPOI");
  older.Open();
  TPOIDetail partial;
  EXPECT_FALSE(partial.LoadFromDB(older));
  EXPECT_EQ(partial.sLabel, "q");  // read up to the first missing column
  EXPECT_TRUE(LogRows().empty());
}

}  // namespace
}  // namespace tarnivo
