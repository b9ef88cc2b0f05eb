// A database checked before it is trusted, scripts run whole or not at all, and the wait for
// another program's write: on real SQLite files damaged, scripted and locked by a second
// connection as a workstation meets them.
#include "platform/db_health.h"
#include "platform/write_result.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/db.h"
#include "test_support.h"

namespace tarnivo {
namespace {

namespace fs = std::filesystem;

class DbHealthTest : public ::testing::Test {
protected:
  void SetUp() override {
    file = dir.file("t.db");
    CreateDatabase(file, "CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT);");
    TDbQuery q(file, "INSERT INTO T (NAME) VALUES (:n)");
    for (int i = 0; i < 300; ++i) q.SetParam("n", std::string(200, 'a' + i % 26)).ExecSQL();
    CloseAllDatabases();
  }
  void TearDown() override { CloseAllDatabases(); }
  int Count() {
    TDbQuery q(file, "SELECT COUNT(*) FROM T");
    q.Open();
    return q.Field(0).AsInteger();
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempDir dir;
  std::string file;
};

TEST_F(DbHealthTest, ADamagedFileIsToldFromAWholeOne) {
  EXPECT_EQ(DatabaseDamage(file), "");
  CloseAllDatabases();
  EXPECT_EQ(DatabaseFileDamage(file), "");
  const std::string sGood = test::ReadFileBytes(file);
  const struct {
    const char* sName;
    std::string sBytes;
  } damages[] = {
      {"a page overwritten", sGood.substr(0, 4096 * 2) + std::string(4096, '\xA5') + sGood.substr(4096 * 3)},
      {"truncated", sGood.substr(0, sGood.size() / 3)},
      {"no database", std::string(8192, 'x')},
      {"empty", ""},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.sName);
    test::WriteFileBytes(file, d.sBytes);
    EXPECT_NE(DatabaseFileDamage(file), "");
    EXPECT_EQ(Entries(), std::vector<std::string>{"t.db"});  // nothing made beside the file
    EXPECT_NE(DatabaseDamage(file), "");
    CloseAllDatabases();
  }
  // What is no damage is raised, not taken for it.
  EXPECT_THROW(DatabaseFileDamage(dir.file("none.db")), EDatabaseError);
  EXPECT_THROW(DatabaseDamage(dir.file("none.db")), EDatabaseError);
}

TEST_F(DbHealthTest, AScriptRunsWholeOrNotAtAll) {
  ExecScriptInTransaction(file, "INSERT INTO T (NAME) VALUES ('x');\n\nINSERT INTO T (NAME)\n VALUES ('y');");
  EXPECT_EQ(Count(), 302);
  const char* const failing[] = {
      "INSERT INTO T (NAME) VALUES ('z'); INSERT INTO NOWHERE VALUES (1);",
      "BEGIN; INSERT INTO T (NAME) VALUES ('z');",
      "INSERT INTO T (NAME) VALUES ('z'); COMMIT; INSERT INTO NOWHERE VALUES (1);",
      "INSERT INTO T (NAME) VALUES ('z'); END;",
      "SAVEPOINT s; INSERT INTO T (NAME) VALUES ('z'); RELEASE s;",
      "INSERT INTO T (NAME) VALUES ('z'); ROLLBACK;",
  };
  for (const char* sScript : failing) {
    SCOPED_TRACE(sScript);
    EXPECT_THROW(ExecScriptInTransaction(file, sScript), EDatabaseError);
    EXPECT_EQ(Count(), 302);
    // In autocommit afterwards: a write is another connection's to see at once.
    TDbQuery(file, "INSERT INTO T (NAME) VALUES ('w')").ExecSQL();
    TDbQuery reader("Data Source=" + file + ";Mode=Read", "SELECT COUNT(*) FROM T");
    reader.Open();
    EXPECT_EQ(reader.Field(0).AsInteger(), 303);
    TDbQuery(file, "DELETE FROM T WHERE NAME = 'w'").ExecSQL();
  }
  // Inside a transaction of the caller's, the script is a part of it.
  {
    TDbTransaction tx(file);
    ExecScriptInTransaction(file, "INSERT INTO T (NAME) VALUES ('v');");
  }
  EXPECT_EQ(Count(), 302);
}

// Another program holding a write: the first statement that meets it waits a little and fails
// "locked"; those that follow while it lasts fail at once; once it ends, writes go through.
TEST_F(DbHealthTest, AWriteAnotherProgramHoldsFailsAfterAShortWaitThenAtOnce) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL; BEGIN IMMEDIATE; INSERT INTO T (NAME) VALUES ('o')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  ScopedFakeClock clock(EncodeDate(2026, 3, 2));
  const auto write = [&] {
    try {
      TDbQuery(file, "INSERT INTO T (NAME) VALUES ('me')").ExecSQL();
      return 0;
    } catch (const EDatabaseError& e) {
      return e.Code() & 0xff;
    }
  };
  EXPECT_EQ(write(), SQLITE_BUSY);
  const std::int64_t iFirstWait = clock.SleptMilliseconds();
  EXPECT_GE(iFirstWait, 1000);
  EXPECT_LE(iFirstWait, 3000);
  EXPECT_EQ(write(), SQLITE_BUSY);
  EXPECT_EQ(clock.SleptMilliseconds(), iFirstWait);  // no second wait
  EXPECT_EQ(Count(), 300);                           // the reader is not held
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(write(), 0);
  EXPECT_EQ(Count(), 302);
  sqlite3_close_v2(other);
}

// A write that fails for the file's sake carries its file and cause, told in the user's words; one
// that fails for its SQL is not the file's.
TEST_F(DbHealthTest, AFailedWriteNamesItsFileAndTheCause) {
  const auto failure = [&](const std::string& sConnection, const char* sql) {
    try {
      TDbQuery(sConnection, sql).ExecSQL();
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(TWriteResult::Failed(e).Cause(), DatabaseFailureText(e));
      return DatabaseFailureText(e);
    }
    ADD_FAILURE() << sql << " did not fail";
    return std::string();
  };
  const std::string sFile = fs::canonical(file).string();
  EXPECT_EQ(failure("Data Source=" + file + ";Mode=Read", "INSERT INTO T (NAME) VALUES ('r')"),
            "La base de données " + sFile + " est en lecture seule : rien ne peut y être enregistré.");
  TDbQuery(file, "PRAGMA max_page_count = 1").Open();  // as full as a disk can be
  TDbQuery(file, "PRAGMA max_page_count").Open();
  EXPECT_EQ(failure(file, "INSERT INTO T (NAME) SELECT NAME FROM T"),
            "Le disque de la base de données " + sFile + " est plein : rien de plus ne peut y être enregistré.");
  CloseAllDatabases();
  EXPECT_EQ(failure(file, "INSERT INTO NOWHERE VALUES (1)"), "");
  // Another program's write, met by the transaction's own BEGIN.
  ScopedFakeClock clock(EncodeDate(2026, 3, 2));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  try {
    TDbTransaction held(file);
    ADD_FAILURE() << "the transaction began";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(DatabaseFailureText(e), DatabaseFailureText(sFile, SQLITE_BUSY));
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(other);
  EXPECT_EQ(DatabaseFailureText(std::runtime_error("no database")), "");
  EXPECT_EQ(TWriteResult::Detail(std::runtime_error("no database")), "no database");
  EXPECT_EQ(DatabaseFailureText("/p/T.MDB", SQLITE_BUSY),
            "La base de données /p/T.MDB est utilisée par un autre programme, qui y écrit : recommencez quand il aura "
            "fini.");
  EXPECT_EQ(DatabaseFailureText("/p/T.MDB", SQLITE_NOTADB), "La base de données /p/T.MDB est endommagée.");
  EXPECT_EQ(DatabaseFailureText("/p/T.MDB", SQLITE_CONSTRAINT_UNIQUE), "");
}

}  // namespace
}  // namespace tarnivo
