#pragma once
// Pieces shared by the database operations of the server's record classes (addresses, sites,
// contacts, operation types, profiles, accounts): statement texts built from one column list,
// reads that tolerate the columns older databases lack, and failure reports that never raise.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Commun/session_ex.h"
#include "platform/db.h"
#include "platform/soap/remotable.h"

namespace tarnivo {

// Result codes of the record operations.
inline constexpr std::int32_t kRecordOk = 0;
inline constexpr std::int32_t kRecordInsertFailed = 10;
inline constexpr std::int32_t kRecordUpdateFailed = 11;
inline constexpr std::int32_t kRecordDeleteFailed = 12;
inline constexpr std::int32_t kRecordLoadFailed = 13;
inline constexpr std::int32_t kRecordNotFound = 20;
// Error id of the report written when the new row's key can't be had.
inline constexpr std::int32_t kRecordKeyNotFound = 136;

// A column written by an insert or an update, with its value; the parameter is named after the
// column.
struct TColumnValue {
  std::string sColumn;
  TDbValue value;
};
using TColumnValues = std::vector<TColumnValue>;

// "INSERT INTO T(C1, C2) VALUES (:C1, :C2)".
std::string InsertStatement(const std::string& sTable, const TColumnValues& columns);
// "UPDATE T SET C1=:C1, C2=:C2 WHERE K=:K"; the key's value is bound by the caller.
std::string UpdateStatement(const std::string& sTable, const TColumnValues& columns, const std::string& sKeyColumn);
void BindColumns(TDbQuery& q, const TColumnValues& columns);

// Runs the insert and gives the new row's key, taken from the insert itself, so no later search
// can pick another row carrying the same code or stamp.
std::int32_t InsertRow(const std::string& sConnection, const std::string& sTable, const TColumnValues& columns);

// "UPDATE T SET ... WHERE K=:K" for the row iKey; "DELETE FROM T WHERE K=:K". Both raise.
void UpdateRow(const std::string& sConnection, const std::string& sTable, const TColumnValues& columns,
               const std::string& sKeyColumn, std::int64_t iKey);
void DeleteRow(const std::string& sConnection, const std::string& sTable, const std::string& sKeyColumn,
               std::int64_t iKey);

// The field (std::int32_t, double or std::string) when the current row has the column; false,
// leaving value unchanged, when the result lacks it (older databases).
template <class T>
bool TryReadField(const TDbQuery& q, const std::string& sField, T& value) {
  try {
    const TDbField field = q.FieldByName(sField);
    if constexpr (std::is_same_v<T, std::int32_t>)
      value = field.AsInteger();
    else if constexpr (std::is_same_v<T, double>)
      value = field.AsFloat();
    else
      value = field.AsString();
    return true;
  } catch (const EDbMissingField&) {
    return false;
  }
}

// The owned address of a record (held as a remotable member) or of a plain class.
template <class T>
const T* OwnedAddress(const TSpecifiedObject<T>& holder) {
  return holder.Get();
}
template <class T>
const T* OwnedAddress(const std::unique_ptr<T>& holder) {
  return holder.get();
}

// Failure reports of the record operations: WriteEventLogEx, whose own database errors are
// dropped here, since a report runs inside the handler of the failure it reports.
void ReportRecordError(const TZYLSessionEx* session, std::int32_t errorId, const std::string& text);
// An event row of a record operation, written the same way: a row that cannot be written never
// stops the operation it traces.
void ReportRecordEvent(const TZYLSessionEx* session, const std::string& text);

}  // namespace tarnivo
