#include <gtest/gtest.h>

#include "data/d_data.h"
#include "platform/db.h"
#include "test_support.h"

namespace tarnivo {
namespace {

class DataSessionDbTest : public test::DatabaseTest {};

TEST_F(DataSessionDbTest, TraceWritesOneRowWithTheSessionsUserAndDropsLevelsAboveFour) {
  TdmData dm;
  TZYLSession s;
  s.UserId = 7;
  dm.Trace(&s, tlWarning, 12, 0, "Optimisation: 3 tournées");
  dm.Trace(nullptr, tlError, 0, 4, "sans session");
  dm.Trace(&s, tlError, 0, 5, "trop détaillé");
  TDbQuery q(MainConnectionString, "SELECT * FROM TBS_LOG ORDER BY LOGID");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2u);
  EXPECT_EQ(q.FieldByName("LOGUSERID").AsInteger(), 7);
  EXPECT_EQ(q.FieldByName("LOGTYPE").AsInteger(), tlWarning);
  EXPECT_EQ(q.FieldByName("LOGERRORID").AsInteger(), 12);
  EXPECT_NE(q.FieldByName("LOGERRORDETAIL").AsString().find("Optimisation: 3 tournées"), std::string::npos);
  q.Next();
  EXPECT_EQ(q.FieldByName("LOGUSERID").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("LOGTYPE").AsInteger(), tlError);
}

}  // namespace
}  // namespace tarnivo
