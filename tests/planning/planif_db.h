#pragma once
// Readers of what the planning model wrote into the test database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Commun/connection_strings.h"
#include "platform/db.h"
#include "test_support.h"

namespace tarnivo::test {

struct TLogRow {
  int iType;
  int iUserId;
  int iErrorId;
  std::string sDetail;
};

// The database fixture with readers of what the planning model wrote.
class PlanifDbTest : public DatabaseTest {
protected:
  void Exec(const std::string& sql) { ExecScript(MainConnectionString, sql); }

  std::vector<TLogRow> LogRows() {
    TDbQuery q(MainConnectionString, "SELECT * FROM TBS_LOG ORDER BY rowid");
    q.Open();
    std::vector<TLogRow> rows;
    for (; !q.Eof(); q.Next()) {
      rows.push_back({q.FieldByName("LOGTYPE").AsInteger(), q.FieldByName("LOGUSERID").AsInteger(),
                      q.FieldByName("LOGERRORID").AsInteger(), q.FieldByName("LOGERRORDETAIL").AsString()});
    }
    return rows;
  }

  // One value of a row, read back as text.
  std::string Value(const std::string& sql) {
    TDbQuery q(MainConnectionString, sql);
    q.Open();
    return q.Eof() ? "<none>" : q.Field(0).AsString();
  }
};

}  // namespace tarnivo::test
