#include "platform/db.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace tarnivo {
namespace {

using test::TempDir;

class DbTest : public ::testing::Test {
protected:
  void SetUp() override {
    file = dir.file("t.db");
    CreateDatabase(file,
                   "CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME TEXT COLLATE NOCASE, "
                   "QTY INTEGER, PRICE REAL, STAMP REAL, FLAG INTEGER);");
  }
  void TearDown() override { CloseAllDatabases(); }

  TempDir dir;
  std::string file;
};

TEST_F(DbTest, InsertThenReadBack) {
  TDbQuery ins(file, "INSERT INTO T (NAME, QTY, PRICE, STAMP, FLAG) VALUES (:Name, :qty, :price, :stamp, :flag)");
  ins.SetParam("name", "Café").SetParam("QTY", 3).SetParam("price", 2.5).SetParamDateTime("stamp", 46000.75).SetParam("flag", true);
  EXPECT_EQ(ins.ExecSQL(), 1);
  EXPECT_EQ(ins.LastInsertId(), 1);

  TDbQuery q(file, "SELECT * FROM T");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("name").AsString(), "Café");
  EXPECT_EQ(q.FieldByName("Qty").AsInteger(), 3);
  EXPECT_DOUBLE_EQ(q.FieldByName("PRICE").AsFloat(), 2.5);
  EXPECT_DOUBLE_EQ(q.FieldByName("stamp").AsDateTime(), 46000.75);
  EXPECT_TRUE(q.FieldByName("flag").AsBoolean());
  q.Next();
  EXPECT_TRUE(q.Eof());
}

}  // namespace
}  // namespace tarnivo
