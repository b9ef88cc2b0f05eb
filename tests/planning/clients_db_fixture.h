#pragma once
// A planning-model test on its own main database, with a fixed clock and two small helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Commun/connection_strings.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "test_support.h"

namespace tarnivo::test {

class ClientsDbTest : public DatabaseTest {
protected:
  // Runs one statement on the main database.
  void Exec(const std::string& sql) { TDbQuery(MainConnectionString, sql).ExecSQL(); }
  // The first column of the first row of a query, as text ("" when there is no row).
  std::string Scalar(const std::string& sql) {
    TDbQuery q(MainConnectionString, sql);
    q.Open();
    return q.Eof() ? std::string() : q.Field(0).AsString();
  }

  // The texts of the planning log rows, oldest first, each as "<type>:<text>".
  std::vector<std::string> LogRows() {
    TDbQuery q(MainConnectionString, "SELECT LOGTYPE, LOGERRORDETAIL FROM TBS_LOG ORDER BY LOGID");
    std::vector<std::string> rows;
    for (q.Open(); !q.Eof(); q.Next()) rows.push_back(q.Field(0).AsString() + ":" + q.Field(1).AsString());
    return rows;
  }

  ScopedNow clock{EncodeDateTime(2026, 3, 4, 5, 6, 7, 89)};
};

}  // namespace tarnivo::test
