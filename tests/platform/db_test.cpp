/*
 * Exercises the SQLite query layer against real database files in a temporary folder. The fixture
 * creates a file with one table for each test and closes the connections afterwards; its helpers
 * insert and count rows through the query class under test. Queries that name one file for writing
 * share a connection, and so see each other's uncommitted rows, and they share compiled statements
 * by SQL text. A query binds its parameters by name, then Open or OpenForward reads rows, or
 * ExecSQL runs a change. Some tests use raw SQLite handles or a forked process to play another
 * program.
 */
#include "platform/db.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace tarnivo {
namespace {

using test::TempDir;

// The first row of a new table gets ID 1, which several tests count on, and
// FieldAccessOutsideRowsIsAnError expects exactly these six columns.
constexpr const char* kSchema =
    "CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME TEXT COLLATE NOCASE, "
    "QTY INTEGER, PRICE REAL, STAMP REAL, FLAG INTEGER);";

class DbTest : public ::testing::Test {
protected:
  void SetUp() override {
    file = dir.file("t.db");
    CreateDatabase(file, kSchema);
  }
  // Runs before the fixture's members are destroyed, so the connections are closed while the
  // folder holding the file still exists.
  void TearDown() override { CloseAllDatabases(); }

  // Takes a connection string instead of using the fixture's file, so that a test can reach the
  // same database by another spelling.
  std::int64_t Insert(const std::string& cs, const std::string& name, int qty = 0) {
    TDbQuery q(cs, "INSERT INTO T (NAME, QTY) VALUES (:name, :qty)");
    q.SetParam("name", name).SetParam("qty", qty);
    q.ExecSQL();
    return q.LastInsertId();
  }

  // The condition goes into the SQL as raw text, quotes included; the default is true for every
  // row.
  int Count(const std::string& where = "1=1") {
    TDbQuery q(file, "SELECT COUNT(*) AS N FROM T WHERE " + where);
    q.Open();
    return q.FieldByName("N").AsInteger();
  }

  TempDir dir;
  std::string file;
};

TEST_F(DbTest, ParameterTypesRoundTrip) {
  TDbQuery ins(file, "INSERT INTO T (NAME, QTY, PRICE, STAMP, FLAG) VALUES (:Name, :qty, :price, :stamp, :flag)");
  // Parameter names match without regard to case, and a leading colon is accepted too. 1 << 40
  // does not fit in 32 bits, so a value narrowed on the way in or out would show.
  ins.SetParam("name", "Café").SetParam("QTY", std::int64_t{1} << 40).SetParam("price", 2.5);
  ins.SetParamDateTime(":stamp", 46000.75).SetParam("flag", true);
  EXPECT_EQ(ins.ExecSQL(), 1);
  EXPECT_EQ(ins.LastInsertId(), 1);
  EXPECT_EQ(LastInsertId(file), 1);

  TDbQuery q(file, "SELECT T.*, typeof(QTY) AS TQ, typeof(PRICE) AS TP, typeof(FLAG) AS TF FROM T");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("name").AsString(), "Café");
  EXPECT_EQ(q.FieldByName("Qty").AsInt64(), std::int64_t{1} << 40);
  EXPECT_DOUBLE_EQ(q.FieldByName("PRICE").AsFloat(), 2.5);
  EXPECT_DOUBLE_EQ(q.FieldByName("stamp").AsDateTime(), 46000.75);
  EXPECT_TRUE(q.FieldByName("flag").AsBoolean());
  // Stored with their own types, so SQL compares numbers as numbers.
  EXPECT_EQ(q.FieldByName("TQ").AsString(), "integer");
  EXPECT_EQ(q.FieldByName("TP").AsString(), "real");
  EXPECT_EQ(q.FieldByName("TF").AsString(), "integer");
  q.Next();
  EXPECT_TRUE(q.Eof());
}

TEST_F(DbTest, NullReadsAsZeroOrEmpty) {
  TDbQuery ins(file, "INSERT INTO T (NAME, QTY, PRICE, FLAG) VALUES (:name, :qty, :price, :flag)");
  // Three ways to bind NULL: the explicit call, a nullptr, and a null character pointer. STAMP is
  // left out of the INSERT and is NULL by default.
  ins.SetParamNull("name")
      .SetParam("qty", nullptr)
      .SetParam("price", nullptr)
      .SetParam("flag", static_cast<const char*>(nullptr));
  ins.ExecSQL();
  TDbQuery q(file, "SELECT * FROM T");
  q.Open();
  for (const char* name : {"NAME", "QTY", "PRICE", "STAMP", "FLAG"}) {
    SCOPED_TRACE(name);
    auto f = q.FieldByName(name);
    EXPECT_TRUE(f.IsNull());
    EXPECT_EQ(f.AsString(), "");
    EXPECT_EQ(f.AsInteger(), 0);
    EXPECT_EQ(f.AsFloat(), 0.0);
    EXPECT_FALSE(f.AsBoolean());
  }
}

TEST_F(DbTest, FieldNamesIgnoreCaseAndMissingFieldHasItsOwnError) {
  Insert(file, "a", 1);
  TDbQuery q(file, "SELECT ID, Name AS MixedCase FROM T");
  q.Open();
  EXPECT_EQ(q.FieldByName("mixedcase").AsString(), "a");
  EXPECT_EQ(q.FieldByName("MIXEDCASE").AsString(), "a");
  EXPECT_TRUE(q.HasField("id"));
  // HasField answers for the columns of the result, not of the table: T has a QTY, but this query
  // does not select it.
  EXPECT_FALSE(q.HasField("QTY"));
  try {
    q.FieldByName("QTY");
    FAIL() << "no error";
  } catch (const EDbMissingField& e) {
    EXPECT_EQ(e.FieldName(), "QTY");
  }
  // Readers of older schemas catch the general error too.
  EXPECT_THROW(q.FieldByName("NOPE"), EDatabaseError);
}

// Looked up from where the last look-up ended: two columns of one name still answer the first,
// whatever was read before, on every row.
TEST_F(DbTest, AColumnNamedTwiceAnswersTheFirstWhereverTheLookUpStarts) {
  Insert(file, "a", 1);
  Insert(file, "b", 2);
  // K and k are the same name to the look-up. ID gives 1 and 2 where ID * 10 gives 10 and 20, so
  // an answer from the wrong column is plain to see.
  TDbQuery q(file, "SELECT ID AS K, Name, ID * 10 AS k, Name AS Cafè FROM T ORDER BY ID");
  q.Open();
  for (const auto& [sName, iId] : {std::pair<std::string, int>{"a", 1}, {"b", 2}}) {
    // The order of reads matters: name leaves the look-up past the first K, so the next read must
    // still come back to column 0 and not stop at the later k. The same holds after CAFè, the last
    // column.
    EXPECT_EQ(q.FieldByName("name").AsString(), sName);
    EXPECT_EQ(q.FieldByName("K").AsInteger(), iId);
    EXPECT_EQ(q.FieldByName("CAFè").AsString(), sName);
    EXPECT_EQ(q.FieldByName("k").AsInteger(), iId);
    q.Next();
  }
}

TEST_F(DbTest, TextConversions) {
  struct Case {
    const char* text;
    bool intOk;
    std::int64_t asInt;
    bool floatOk;
    double asFloat;
  };
  // Spaces around a number are ignored and a comma counts as a decimal point. Halves round to the
  // even neighbour, so 3.5 gives 4 but 2.5 gives 2. Trailing letters and hexadecimal are refused
  // rather than read in part.
  const Case cases[] = {
      {"12", true, 12, true, 12.0},   {" -7 ", true, -7, true, -7.0}, {"3,5", true, 4, true, 3.5},
      {"2.5", true, 2, true, 2.5},    {"", true, 0, true, 0.0},       {"12a", false, 0, false, 0.0},
      {"0x10", false, 0, false, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TDbField f("F", std::string(c.text));
    if (c.intOk)
      EXPECT_EQ(f.AsInt64(), c.asInt);
    else
      EXPECT_THROW(f.AsInt64(), EDatabaseError);
    if (c.floatOk)
      EXPECT_DOUBLE_EQ(f.AsFloat(), c.asFloat);
    else
      EXPECT_THROW(f.AsFloat(), EDatabaseError);
  }
  EXPECT_EQ(TDbField("F", 0.1).AsString(), "0.1");
  EXPECT_EQ(TDbField("F", 3.0).AsString(), "3");
  EXPECT_EQ(TDbField("F", std::int64_t{-4}).AsString(), "-4");
  EXPECT_TRUE(TDbField("F", std::string("True")).AsBoolean());
  EXPECT_FALSE(TDbField("F", std::string("false")).AsBoolean());
}

TEST_F(DbTest, ParametersAreCheckedAgainstTheSql) {
  // One name used twice binds both places.
  Insert(file, "x", 5);
  TDbQuery same(file, "SELECT COUNT(*) AS N FROM T WHERE QTY = :v OR ID = :V");
  // The one row has ID 1 and QTY 5, so it is the QTY side of the OR that matches.
  same.SetParam("v", 5);
  same.Open();
  EXPECT_EQ(same.FieldByName("N").AsInteger(), 1);

  TDbQuery missing(file, "SELECT * FROM T WHERE QTY = :qty AND NAME = :name");
  missing.SetParam("qty", 1);
  EXPECT_THROW(missing.Open(), EDatabaseError);

  TDbQuery extra(file, "SELECT * FROM T WHERE QTY = :qty");
  // SetParam accepts a name the SQL does not have; the mismatch is reported only when the query is
  // opened.
  extra.SetParam("qty", 1).SetParam("qtty", 2);
  EXPECT_THROW(extra.Open(), EDatabaseError);

  // A value is bound, never spliced into the text.
  TDbQuery injected(file, "SELECT COUNT(*) AS N FROM T WHERE NAME = :name");
  // Spliced into the text, this value would make the condition true for every row and the count
  // would be 1.
  injected.SetParam("name", "x' OR '1'='1");
  injected.Open();
  EXPECT_EQ(injected.FieldByName("N").AsInteger(), 0);
}

TEST_F(DbTest, ExecSqlCountsOnlyItsOwnChanges) {
  // The rows hold 0, 1 and 2. The first update takes the last two, leaving 0, 11 and 12, so the
  // next one finds nothing below 0.
  for (int i = 0; i < 3; ++i) Insert(file, "n", i);
  TDbQuery upd(file, "UPDATE T SET QTY = QTY + 10 WHERE QTY >= :min");
  upd.SetParam("min", 1);
  EXPECT_EQ(upd.ExecSQL(), 2);
  TDbQuery none(file, "UPDATE T SET QTY = 0 WHERE QTY < 0");
  EXPECT_EQ(none.ExecSQL(), 0);
  TDbQuery ddl(file, "CREATE TABLE U (A INTEGER)");
  EXPECT_EQ(ddl.ExecSQL(), 0);
  TDbQuery del(file, "DELETE FROM T");
  EXPECT_EQ(del.ExecSQL(), 3);
}

TEST_F(DbTest, PreparedStatementRunsManyTimes) {
  TDbQuery ins(file, "INSERT INTO T (NAME, QTY) VALUES (:name, :qty)");
  ins.Prepare();
  for (int i = 0; i < 50; ++i) {
    // Setting a parameter again replaces its value for the next run; the statement itself is not
    // prepared again.
    ins.SetParam("name", "row" + std::to_string(i)).SetParam("qty", i);
    ins.ExecSQL();
  }
  TDbQuery sel(file, "SELECT NAME FROM T WHERE QTY = :qty");
  sel.Prepare();
  for (int i : {0, 17, 49}) {
    sel.SetParam("qty", i);
    // Opening again without a Close in between drops the previous rows and reads with the new
    // value.
    sel.Open();
    ASSERT_EQ(sel.RecordCount(), 1u);
    EXPECT_EQ(sel.FieldByName("NAME").AsString(), "row" + std::to_string(i));
  }
  // A statement failing half-way leaves the shared compiled statement usable.
  ExecScript(file, "CREATE UNIQUE INDEX IX_T_QTY ON T(QTY)");
  // The loop already stored QTY 0 to 49, so 3 breaks the unique index while 100 is free.
  ins.SetParam("name", "dup").SetParam("qty", 3);
  EXPECT_THROW(ins.ExecSQL(), EDatabaseError);
  ins.SetParam("name", "new").SetParam("qty", 100);
  EXPECT_EQ(ins.ExecSQL(), 1);
}

TEST_F(DbTest, CachedStatementSeesSchemaChanges) {
  Insert(file, "a");
  TDbQuery q(file, "SELECT * FROM T");
  q.Open();
  EXPECT_FALSE(q.HasField("EXTRA"));
  ExecScript(file, "ALTER TABLE T ADD COLUMN EXTRA TEXT DEFAULT 'e'");
  // Same text as the first query, so a cached statement may be picked up. SELECT * was expanded to
  // six columns then and has to be expanded again for EXTRA to appear.
  TDbQuery again(file, "SELECT * FROM T");
  again.Open();
  EXPECT_EQ(again.FieldByName("EXTRA").AsString(), "e");
}

TEST_F(DbTest, ManyDistinctStatementsOutgrowTheCache) {
  for (int i = 0; i < 300; ++i) {
    TDbQuery q(file, "SELECT " + std::to_string(i) + " AS V");
    q.Open();
    ASSERT_EQ(q.FieldByName("V").AsInteger(), i);
  }
  // The earliest text of the loop, and so a likely one to have left the cache; it must give the
  // right answer whether it is found there or compiled again.
  TDbQuery first(file, "SELECT 0 AS V");
  first.Open();
  EXPECT_EQ(first.FieldByName("V").AsInteger(), 0);
}

TEST_F(DbTest, RowsStayReadableWhileTheTableChanges) {
  for (int i = 0; i < 3; ++i) Insert(file, "r", i);
  TDbQuery q(file, "SELECT ID FROM T ORDER BY ID");
  q.Open();
  int seen = 0;
  for (; !q.Eof(); q.Next()) {
    TDbQuery del(file, "DELETE FROM T WHERE ID = :id");
    // The ID is read from the open query before the row is deleted, and Next must still find the
    // following one.
    del.SetParam("id", q.FieldByName("ID").AsInt64());
    EXPECT_EQ(del.ExecSQL(), 1);
    ++seen;
  }
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(Count(), 0);
  // Open holds the whole result, so going back to the first row works although that row is gone
  // from the table.
  q.First();
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
}

// A forward read keeps its statement between rows: neither a query of the same text nor a
// flush of the statement cache may reset it under the walk.
TEST_F(DbTest, AForwardReadWalksItsRowsOnceWhateverRunsBetweenThem) {
  for (int i = 1; i <= 5; ++i) Insert(file, "n" + std::to_string(i), i);
  const std::string sql = "SELECT ID, NAME FROM T ORDER BY ID";
  TDbQuery q(file, sql);
  q.OpenForward();
  EXPECT_EQ(q.FieldCount(), 2);
  std::vector<std::string> names;
  for (; !q.Eof(); q.Next()) {
    names.push_back(q.FieldViewByName("name").AsString());
    TDbQuery same(file, sql);
    same.Open();
    EXPECT_EQ(same.RecordCount(), 5u);
    // Done once, in the middle of the walk: 300 different texts push older statements out of the
    // cache while q still has three rows to read.
    if (names.size() == 2)
      for (int i = 0; i < 300; ++i) {
        TDbQuery other(file, "SELECT " + std::to_string(i) + " AS V");
        other.Open();
      }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"n1", "n2", "n3", "n4", "n5"}));
  // A forward read keeps no rows behind it, so it can neither go back nor tell how many there are.
  EXPECT_THROW(q.First(), EDatabaseError);
  EXPECT_THROW((void)q.RecordCount(), EDatabaseError);
  EXPECT_THROW(q.FieldByName("ID"), EDatabaseError);  // past the last row
  // The statement was given back: the text reads again, forward or whole.
  q.OpenForward();
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
  // Closed on the first of five rows: an unfinished walk must also give its statement back, or the
  // Open that follows could not read all five.
  q.Close();
  q.Open();
  EXPECT_EQ(q.RecordCount(), 5u);

  TDbQuery none(file, "SELECT ID FROM T WHERE ID < 0");
  none.OpenForward();
  EXPECT_TRUE(none.Eof());
  // The column names come from the statement, so they are known even when there is no row.
  EXPECT_EQ(none.FieldName(0), "ID");
}

TEST_F(DbTest, TransactionsCommitRollBackAndNest) {
  {
    // Leaving the block without Commit rolls the transaction back.
    TDbTransaction tx(file);
    Insert(file, "rolled back");
  }
  EXPECT_EQ(Count(), 0);
  {
    TDbTransaction tx(file);
    Insert(file, "kept");
    tx.Commit();
  }
  EXPECT_EQ(Count(), 1);
  {
    TDbTransaction outer(file);
    Insert(file, "outer");
    {
      // Ends without Commit and takes back only its own row; the row the outer transaction
      // inserted before it stays.
      TDbTransaction inner(file);
      Insert(file, "inner");
    }
    {
      TDbTransaction inner(file);
      Insert(file, "inner kept");
      inner.Commit();
    }
    outer.Commit();
  }
  EXPECT_EQ(Count("NAME = 'outer'"), 1);
  EXPECT_EQ(Count("NAME = 'inner'"), 0);
  EXPECT_EQ(Count("NAME = 'inner kept'"), 1);
  {
    // An inner Commit is not final: the outer transaction ends without one and takes the inner row
    // with it.
    TDbTransaction outer(file);
    {
      TDbTransaction inner(file);
      Insert(file, "lost with outer");
      inner.Commit();
    }
  }
  EXPECT_EQ(Count("NAME = 'lost with outer'"), 0);
}

TEST_F(DbTest, TransactionErrors) {
  TDbTransaction outer(file);
  {
    TDbTransaction inner(file);
    // The refused Commit must leave both transactions as they were, since the inner one is rolled
    // back and the outer one committed after it.
    EXPECT_THROW(outer.Commit(), EDatabaseError);  // inner still open
    inner.Rollback();
  }
  outer.Commit();
  // A transaction ends once; a second Commit on the same object is an error, not a silent no-op.
  EXPECT_THROW(outer.Commit(), EDatabaseError);
  // A new transaction starts cleanly afterwards.
  TDbTransaction next(file);
  Insert(file, "after");
  next.Commit();
  EXPECT_EQ(Count(), 1);
}

TEST_F(DbTest, ConnectionStringFormsMeetOneConnection) {
  const std::string jet = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";Persist Security Info=False";
  const std::string quoted = "provider=x; data source = \"" + file + "\" ;Mode=Share Deny None";
  TDbTransaction tx(jet);
  // Written through a different spelling while tx is open on the first. A second connection would
  // keep this row from the count below, as SQLite shows uncommitted rows only to the connection
  // that wrote them.
  Insert(quoted, "seen by every spelling");
  // Uncommitted rows are visible: it is the same connection.
  EXPECT_EQ(Count(), 1);
  // The path is brought to one form before connections are compared, so the extra /./ leads to the
  // same one.
  TDbQuery viaDots(dir.str() + "/./t.db", "SELECT COUNT(*) AS N FROM T");
  viaDots.Open();
  EXPECT_EQ(viaDots.FieldByName("N").AsInteger(), 1);
}

TEST(DbConnectionString, DatabaseFileOf) {
  struct Case {
    const char* cs;
    const char* file;
  };
  // Text without a Data Source key is either a bare path, taken whole, or names no file. Keys
  // match in any case, spaces around the value are dropped, and quotes let a semicolon be part of
  // the path.
  const Case cases[] = {
      {"/data/TARNIVO.MDB", "/data/TARNIVO.MDB"},
      {"Provider=P;Data Source=/data/a.mdb;Persist Security Info=False", "/data/a.mdb"},
      {"Provider=P;DATA SOURCE = /data/b.mdb ", "/data/b.mdb"},
      {"Provider=P;Data Source=\"/data/with;semi.mdb\";Mode=Read", "/data/with;semi.mdb"},
      {"Provider=P;Data Source='/data/single.mdb'", "/data/single.mdb"},
      {"Provider=P;User ID=Admin", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cs);
    EXPECT_EQ(DatabaseFileOf(c.cs), c.file);
  }
  EXPECT_TRUE(IsReadOnlyConnection("Data Source=/a.mdb;Mode=Read"));
  EXPECT_FALSE(IsReadOnlyConnection("Data Source=/a.mdb;Mode=Share Deny None"));
  EXPECT_FALSE(IsReadOnlyConnection("/a.mdb"));
}

TEST(DbConnectionString, PasswordValuesAreStripped) {
  struct Case {
    const char* cs;
    const char* stripped;
  };
  // Only the secret value goes: keys keep their spelling, and the other parts and empty ones keep
  // their place. A quoted value runs to its closing quote, so the semicolon in "x;y" does not end
  // it, and an unterminated quote takes the rest of the string. In password=p=q the first equals
  // sign divides, so p=q goes whole.
  const Case cases[] = {
      {"Provider=P;Data Source=/a.mdb;Jet OLEDB:Database Password=s3cret;Mode=Read",
       "Provider=P;Data Source=/a.mdb;Jet OLEDB:Database Password=;Mode=Read"},
      {"Provider=P;jet oledb:new database password=\"x;y\";Data Source=/a.mdb",
       "Provider=P;jet oledb:new database password=;Data Source=/a.mdb"},
      {"Data Source=/a.mdb; PWD = 'q;r' ;User ID=Admin;password=p=q;",
       "Data Source=/a.mdb; PWD =;User ID=Admin;password=;"},
      {"Password=\"unterminated;Data Source=/a.mdb", "Password="},
      {"Data Source=/a.mdb;Api_Key=k1;Token=t2;User ID=Admin", "Data Source=/a.mdb;Api_Key=;Token=;User ID=Admin"},
      {"Provider=P;Data Source=/a.mdb;Persist Security Info=False",
       "Provider=P;Data Source=/a.mdb;Persist Security Info=False"},
      {"/plain/path.mdb", "/plain/path.mdb"},
      {"Provider=P;;Data Source=/a.mdb;", "Provider=P;;Data Source=/a.mdb;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cs);
    EXPECT_EQ(StripConnectionStringPasswords(c.cs), c.stripped);
  }
}

TEST_F(DbTest, ErrorsCarrySqliteMessage) {
  try {
    TDbQuery q(file, "SELECT * FROM NOPE");
    q.Open();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("no such table: NOPE"), std::string::npos) << e.what();
  }
  try {
    TDbQuery q(file, "INSERT INTO T (ID, NAME) VALUES (:id, 'a')");
    q.SetParam("id", 1);
    q.ExecSQL();
    // The parameter stays bound between runs, so the second one tries ID 1 again and meets the
    // primary key.
    q.ExecSQL();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed"), std::string::npos) << e.what();
  }
  // A query holds one statement. The table still being there shows that the DROP did not run.
  TDbQuery two(file, "DELETE FROM T; DROP TABLE T");
  EXPECT_THROW(two.ExecSQL(), EDatabaseError);
  EXPECT_TRUE(TableExists(file, "t"));
}

TEST_F(DbTest, MissingFileIsAnErrorAndNotCreated) {
  const std::string absent = dir.file("absent.mdb");
  // SQLite creates a missing file by default when opening for writing. Here a wrong path has to be
  // reported instead of leaving an empty database behind.
  TDbQuery q("Provider=P;Data Source=" + absent, "SELECT 1");
  EXPECT_THROW(q.Open(), EDatabaseError);
  EXPECT_FALSE(std::filesystem::exists(absent));
  TDbQuery noSource("Provider=P;User ID=Admin", "SELECT 1");
  EXPECT_THROW(noSource.Open(), EDatabaseError);
  EXPECT_THROW(CreateDatabase(file, kSchema), EDatabaseError);  // already there
  // A schema that fails also takes away the file begun for it, so a later attempt does not find
  // the name in use.
  EXPECT_THROW(CreateDatabase(dir.file("bad.db"), "CREATE TABLE ("), EDatabaseError);
  EXPECT_FALSE(std::filesystem::exists(dir.file("bad.db")));
}

TEST_F(DbTest, ReadOnlyConnectionRefusesWrites) {
  Insert(file, "a");
  // The connection that inserted the row is still open and can write, so the read-only one to the
  // same file must be kept apart from it.
  const std::string ro = "Data Source=" + file + ";Mode=Read";
  TDbQuery q(ro, "SELECT COUNT(*) AS N FROM T");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 1);
  TDbQuery w(ro, "INSERT INTO T (NAME) VALUES ('b')");
  EXPECT_THROW(w.ExecSQL(), EDatabaseError);
}

TEST_F(DbTest, ClosedConnectionsReopenOnTheNewFile) {
  Insert(file, "old");
  // Needed before the file is removed: on POSIX systems an open handle goes on using the deleted
  // file, and the count below would still find the old row.
  CloseAllDatabases();
  std::filesystem::remove(file);
  CreateDatabase(file, kSchema);
  EXPECT_EQ(Count(), 0);
  Insert(file, "new");
  EXPECT_EQ(Count(), 1);
  // Closing by another spelling closes the connection every spelling meets.
  CloseDatabase("Data Source=" + file);
  std::filesystem::remove(file);
  CreateDatabase(file, kSchema);
  EXPECT_EQ(Count(), 0);
}

TEST_F(DbTest, DataSourceIsFoundWithoutRegardToCase) {
  Insert(file, "a");
  const std::string otherCase = dir.file("T.DB");
  // Makes sure the file system tells the two names apart; otherwise opening the file would prove
  // nothing about the look-up.
  ASSERT_FALSE(std::filesystem::exists(otherCase));
  TDbQuery q("Provider=P;Data Source=" + otherCase, "SELECT COUNT(*) AS N FROM T");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 1);
  EXPECT_FALSE(std::filesystem::exists(otherCase));
}

TEST_F(DbTest, FieldValueCopiesIntoAParameter) {
  Insert(file, "copied", 42);
  TDbQuery src(file, "SELECT NAME, QTY, PRICE FROM T");
  src.Open();
  TDbQuery ins(file, "INSERT INTO T (NAME, QTY, PRICE) VALUES (:n, :q, :p)");
  // Value carries the type along with the content, so 42 stays an integer and the unset PRICE
  // stays NULL. The count of 2 is the original and its copy.
  ins.SetParamValue("n", src.FieldByName("NAME").Value())
      .SetParamValue("q", src.FieldByName("QTY").Value())
      .SetParamValue("p", src.FieldByName("PRICE").Value());
  ins.ExecSQL();
  EXPECT_EQ(Count("NAME = 'copied' AND QTY = 42 AND PRICE IS NULL"), 2);
}

// Databases hold settings and accounts: created the owner's only; a compaction keeps the mode
// its file had.
TEST_F(DbTest, ADatabaseIsCreatedTheOwnersOnlyAndCompactedWithItsMode) {
  // With this mask an ordinary new file would be readable by others, so 0600 has to come from the
  // creation itself. The mask belongs to the whole process and is put back at once.
  const mode_t mask = ::umask(022);
  const std::string fresh = dir.file("fresh.db");
  CreateDatabase(fresh, kSchema);
  ::umask(mask);
  EXPECT_EQ(test::FileMode(fresh), 0600u);
  Insert(fresh, "x");
  // Checked while the connection is open, because SQLite normally removes the write-ahead log when
  // the last connection closes.
  EXPECT_EQ(test::FileMode(fresh + "-wal"), 0600u);
  CloseDatabase(fresh);
  // A mode different from the one given at creation, so a compaction that fell back to 0600 would
  // be noticed.
  ASSERT_EQ(::chmod(fresh.c_str(), 0640), 0);
  CompactDatabase(fresh);
  EXPECT_EQ(test::FileMode(fresh), 0640u);
}

TEST_F(DbTest, CompactKeepsTheData) {
  for (int i = 0; i < 200; ++i) Insert(file, std::string(200, 'x'), i);
  ExecScript(file, "DELETE FROM T WHERE QTY >= 10");
  CompactDatabase(file);
  EXPECT_EQ(Count(), 10);
  // The connection must still work, or be opened again, after the compaction.
  Insert(file, "after compact");
  EXPECT_EQ(Count(), 11);
  {
    TDbTransaction tx(file);
    // Compaction is refused while a transaction is open on the file.
    EXPECT_THROW(CompactDatabase(file), EDatabaseError);
  }
}

// Another program that holds the file open across the close's compaction: what it wrote before
// and after is kept, and the file stays whole.
TEST_F(DbTest, CompactKeepsWhatAConnectionHoldingTheFileWrites) {
  for (int i = 0; i < 20; ++i) Insert(file, "row", i);
  // A raw handle is not known to the query layer, so CloseAllDatabases leaves it open.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "INSERT INTO T (NAME, QTY) VALUES ('other', 99)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  CloseAllDatabases();
  CompactDatabase(file);
  // If compaction had put a new file in place of the old one, this handle would write to the
  // replaced file and the row would be lost: 21 rows instead of 20 + 2.
  ASSERT_EQ(sqlite3_exec(other, "INSERT INTO T (NAME, QTY) VALUES ('other', 100)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close_v2(other);
  CloseAllDatabases();
  EXPECT_EQ(Count(), 22);
  EXPECT_EQ(Count("NAME = 'other'"), 2);
  TDbQuery check(file, "PRAGMA integrity_check");
  check.Open();
  EXPECT_EQ(check.Field(0).AsString(), "ok");
}

// Another program writing in a loop (open, one insert, close, as a script does) while the close
// compacts again and again: every row it committed is in the file afterwards.
TEST_F(DbTest, CompactKeepsEveryRowAnotherProgramCommitsMeanwhile) {
  for (int i = 0; i < 300; ++i) Insert(file, std::string(200, 'x'), i);
  // Closed before the fork because an SQLite connection must not be carried into a child process.
  CloseAllDatabases();
  // stop ends the child when the parent closes its writing end; counted brings back the number of
  // rows the child committed.
  int stop[2], counted[2];
  ASSERT_EQ(::pipe(stop), 0);
  ASSERT_EQ(::pipe(counted), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::close(stop[1]);
    int iCommitted = 0;
    pollfd ended{stop[0], POLLIN, 0};
    // A poll without waiting returns 0 as long as nothing happens, and reports the hang-up once
    // the parent closes stop. The child closed its own copy of the writing end first, since that
    // copy would keep the pipe open and the loop running.
    while (::poll(&ended, 1, 0) == 0) {
      sqlite3* db = nullptr;
      if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        // Counted only when SQLite reports success; an insert that gave up on a lock is not
        // expected in the file.
        if (sqlite3_exec(db, "INSERT INTO T (NAME) VALUES ('other')", nullptr, nullptr, nullptr) == SQLITE_OK)
          ++iCommitted;
      }
      sqlite3_close_v2(db);
    }
    // The child leaves through _exit, so it runs none of the fixture's clean-up, which would
    // delete the folder the parent is still using.
    const bool bWritten = ::write(counted[1], &iCommitted, sizeof iCommitted) == sizeof iCommitted;
    ::_exit(bWritten ? 0 : 1);
  }
  ::close(stop[0]);
  ::close(counted[1]);
  int iCompacted = 0;
  for (int i = 0; i < 40; ++i) {
    // As the close does: its own connection closed first, then the compaction.
    ExecScript(file, "DELETE FROM T WHERE QTY = " + std::to_string(i));
    CloseAllDatabases();
    // The writer may hold the file at that moment, so single failures are accepted; the check
    // after the loop asks for at least one success.
    try {
      CompactDatabase(file);
      ++iCompacted;
    } catch (const EDatabaseError&) {
      // a failed compaction leaves the file as it was: no row is lost by it either
    }
  }
  ::close(stop[1]);
  int iCommitted = -1;
  // Waits for the child to finish its last insert. As the parent closed its own writing end, a
  // child that died gives a short read here and not an endless wait.
  ASSERT_EQ(::read(counted[0], &iCommitted, sizeof iCommitted), static_cast<ssize_t>(sizeof iCommitted));
  ::close(counted[0]);
  int iStatus = 0;
  ASSERT_EQ(::waitpid(writer, &iStatus, 0), writer);
  CloseAllDatabases();
  EXPECT_GT(iCompacted, 0);
  EXPECT_GT(iCommitted, 0);
  // Equality catches both a lost row and one kept twice.
  EXPECT_EQ(Count("NAME = 'other'"), iCommitted);
}

TEST_F(DbTest, FieldAccessOutsideRowsIsAnError) {
  TDbQuery q(file, "SELECT * FROM T");
  // An unopened query counts as at its end, so a loop on Eof does not run.
  EXPECT_TRUE(q.Eof());
  EXPECT_THROW(q.FieldByName("ID"), EDatabaseError);  // not open
  q.Open();
  EXPECT_TRUE(q.Eof());
  // Columns can be asked for as soon as the query is open, even without rows; only values need a
  // current row.
  EXPECT_EQ(q.FieldCount(), 6);
  EXPECT_EQ(q.FieldName(1), "NAME");
  EXPECT_THROW(q.FieldByName("ID"), EDatabaseError);  // no row
}

}  // namespace
}  // namespace tarnivo
