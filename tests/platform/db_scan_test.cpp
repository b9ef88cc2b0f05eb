/*
 * Checks that a scan hands each row to a callback as a pointer to 64-bit integers with a column
 * count, and that it throws when the given parameters and the names in the SQL differ.
 */
#include "platform/db_scan.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/db.h"
#include "test_support.h"

namespace tarnivo {
namespace {

TEST(ScanInt64RowsTest, RowsInOrderAsIntegersAndParametersChecked) {
  test::TempDir dir;
  const std::string file = dir.file("scan.db");
  CreateDatabase(file, "CREATE TABLE T (A INTEGER, B INTEGER, C REAL);");
  ExecScript(
      file, "INSERT INTO T VALUES (3, 30, 1.5); INSERT INTO T VALUES (1, NULL, 2.0); INSERT INTO T VALUES (2, 20, 0);");
  std::vector<std::vector<std::int64_t>> rows;
  ScanInt64Rows(file, "SELECT A, B, C FROM T WHERE A >= :lo ORDER BY A", {{"LO", 1}},
                [&](const std::int64_t* v, int n) { rows.emplace_back(v, v + n); });
  // ORDER BY A brings the row inserted second to the front. Its NULL reads as 0, and the REAL 1.5
  // arrives cut to 1.
  EXPECT_EQ(rows, (std::vector<std::vector<std::int64_t>>{{1, 0, 2}, {2, 20, 0}, {3, 30, 1}}));

  auto scan = [&](const std::vector<TScanParam>& params) {
    ScanInt64Rows(file, "SELECT A FROM T WHERE A = :a", params, [](const std::int64_t*, int) {});
  };
  EXPECT_THROW(scan({}), EDatabaseError);
  EXPECT_THROW(scan({{"a", 1}, {"b", 2}}), EDatabaseError);
  // The shared statement is left reset: the same text runs again.
  EXPECT_NO_THROW(scan({{"a", 1}}));
}

}  // namespace
}  // namespace tarnivo
