#pragma once
// Reading a large result row by row without holding it: the rows of TDbQuery::Open are fields,
// too costly for scans of a million rows that only want numbers.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarnivo {

using TInt64RowSink = std::function<void(const std::int64_t* values, int count)>;

// A parameter of a scan: an integer, or a text (such as a JSON array that the SQL reads through
// json_each).
struct TScanParam {
  TScanParam(std::string name, std::int64_t value) : sName(std::move(name)), iValue(value) {}
  TScanParam(std::string name, std::string value) : sName(std::move(name)), sValue(std::move(value)), bText(true) {}

  std::string sName;
  std::int64_t iValue = 0;
  std::string sValue;
  bool bText = false;
};

// Runs the SELECT with its :name parameters (every one bound, as TDbQuery demands) and hands
// each row to onRow as it is read, every column as an integer (NULL as 0).
void ScanInt64Rows(const std::string& connectionString, const std::string& sql, const std::vector<TScanParam>& params,
                   const TInt64RowSink& onRow);

}  // namespace tarnivo
