#pragma once
// Database tests of the server's record classes: the program folder's main database with the
// record tables that installations have (tests/fixtures/client_library.sql), and its log rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Commun/connection_strings.h"
#include "Commun/u_wszyl_general_services.h"
#include "data/schema_steps.h"
#include "platform/db.h"
#include "test_support.h"

namespace tarnivo::test {

struct TLogRow {
  int iType = 0;
  int iErrorId = 0;
  int iUserId = 0;
  std::string sDetail;
};

class ClientLibraryTest : public DatabaseTest {
protected:
  ClientLibraryTest() {
    ExecScript(MainConnectionString, ReadFileBytes(FixtureFile("client_library.sql")));
    ClearConfigValues();
  }
  ~ClientLibraryTest() override { ClearConfigValues(); }

  const std::string sDb = MainConnectionString;  // the database the records are handed

  void Exec(const std::string& sSQL, const std::string& sConnection = {}) {
    TDbQuery(sConnection.empty() ? MainConnectionString : sConnection, sSQL).ExecSQL();
  }
  // The first column of the first row of a query, as text ("" without a row).
  std::string Scalar(const std::string& sSQL, const std::string& sConnection = {}) {
    TDbQuery q(sConnection.empty() ? MainConnectionString : sConnection, sSQL);
    q.Open();
    return q.Eof() ? std::string() : q.Field(0).AsString();
  }
  int Count(const std::string& sTable) { return std::stoi(Scalar("SELECT COUNT(*) FROM " + sTable)); }
  std::vector<TLogRow> Logs() {
    TDbQuery q(MainConnectionString, "SELECT * FROM TBS_LOG ORDER BY LOGID");
    q.Open();
    std::vector<TLogRow> rows;
    for (; !q.Eof(); q.Next())
      rows.push_back({q.FieldByName("LOGTYPE").AsInteger(), q.FieldByName("LOGERRORID").AsInteger(),
                      q.FieldByName("LOGUSERID").AsInteger(), q.FieldByName("LOGERRORDETAIL").AsString()});
    return rows;
  }
  // A database of its own made from the main schema and one fixture; returns its connection string.
  std::string MakeDatabase(const std::string& sName, const std::string& sFixture) {
    const std::string sFile = dir.file(sName);
    CreateSchemaDatabase(sFile, SchemaFile("").string(), "main", ReadFileBytes(FixtureFile(sFixture)));
    return JetConnectionString(sFile);
  }
  void SetConfig(const std::string& sKey, const std::string& sValue) {
    ASSERT_EQ(SetZYLConfigValue(sKey, sValue), 0) << sKey;
    ClearConfigValues();
  }
};

}  // namespace tarnivo::test
