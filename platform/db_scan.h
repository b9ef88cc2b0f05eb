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

// Runs the SELECT with its :name parameters (every one bound, as TDbQuery demands) and hands
// each row to onRow as it is read, every column as an integer (NULL as 0).
void ScanInt64Rows(const std::string& connectionString, const std::string& sql,
                   const std::vector<std::pair<std::string, std::int64_t>>& params, const TInt64RowSink& onRow);

}  // namespace tarnivo
