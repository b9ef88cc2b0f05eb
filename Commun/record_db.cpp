/*
 * Builds parameterised INSERT, UPDATE and DELETE statements and runs each on a query object of its
 * own. One column list gives both the statement text and the bound values, so a parameter always
 * carries its column's name. Table and column names are joined into the SQL as they stand; only
 * values travel as parameters. Log rows go through a wrapper that swallows whatever the logging
 * raises.
 */
#include "Commun/record_db.h"

#include "Commun/u_zyl_const_log.h"

namespace tarnivo {

std::string InsertStatement(const std::string& sTable, const TColumnValues& columns) {
  std::string sNames, sParams;
  for (const auto& c : columns) {
    // Both lists grow together, so sNames alone decides the comma for the two of them.
    if (!sNames.empty()) {
      sNames += ", ";
      sParams += ", ";
    }
    sNames += c.sColumn;
    sParams += ":" + c.sColumn;
  }
  return "INSERT INTO " + sTable + "(" + sNames + ") VALUES (" + sParams + ")";
}

std::string UpdateStatement(const std::string& sTable, const TColumnValues& columns, const std::string& sKeyColumn) {
  std::string sSet;
  for (const auto& c : columns) {
    if (!sSet.empty()) sSet += ", ";
    sSet += c.sColumn + "=:" + c.sColumn;
  }
  return "UPDATE " + sTable + " SET " + sSet + " WHERE " + sKeyColumn + "=:" + sKeyColumn;
}

void BindColumns(TDbQuery& q, const TColumnValues& columns) {
  for (const auto& c : columns) q.SetParamValue(c.sColumn, c.value);
}

std::int32_t InsertRow(const std::string& sConnection, const std::string& sTable, const TColumnValues& columns) {
  TDbQuery q(sConnection, InsertStatement(sTable, columns));
  BindColumns(q, columns);
  q.ExecSQL();
  // Must be asked of the query object that ran the insert, before it goes away.
  return static_cast<std::int32_t>(q.LastInsertId());
}

void UpdateRow(const std::string& sConnection, const std::string& sTable, const TColumnValues& columns,
               const std::string& sKeyColumn, std::int64_t iKey) {
  TDbQuery q(sConnection, UpdateStatement(sTable, columns, sKeyColumn));
  BindColumns(q, columns);
  // The key is a parameter like the others: a column list that also held sKeyColumn would use the
  // same parameter name twice.
  q.SetParamInt64(sKeyColumn, iKey);
  q.ExecSQL();
}

void DeleteRow(const std::string& sConnection, const std::string& sTable, const std::string& sKeyColumn,
               std::int64_t iKey) {
  TDbQuery q(sConnection, "DELETE FROM " + sTable + " WHERE " + sKeyColumn + "=:" + sKeyColumn);
  q.SetParamInt64(sKeyColumn, iKey);
  q.ExecSQL();
}

namespace {

void ReportRecordLog(const TZYLSessionEx* session, TZYLTypeLog logType, std::int32_t errorId, const std::string& text) {
  try {
    WriteEventLogEx(session, logType, errorId, text);
  } catch (...) {
    // a report never raises out of the handler or the operation that writes it
  }
}

}  // namespace

void ReportRecordError(const TZYLSessionEx* session, std::int32_t errorId, const std::string& text) {
  ReportRecordLog(session, tlError, errorId, text);
}

void ReportRecordEvent(const TZYLSessionEx* session, const std::string& text) {
  ReportRecordLog(session, tlEvent, 0, text);
}

}  // namespace tarnivo
