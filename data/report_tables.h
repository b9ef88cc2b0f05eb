#pragma once
// The two report tables of the main database that the roadbook print run fills (one header row
// and one event row per step for every tour, TBREPORTHEADER and TBREPORTEVENTS) and reads back
// tour by tour, and the light form of the rows read back.
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace tarnivo {

struct TReportHeader {
  int iReportId = 0;
  int iObjectId = -1;
  std::string sObjectName;
  std::string sDateDebut, sDateFin;
  std::string sDureeConduite, sDureeTravail, sDureeArrets;
  std::string sDistanceKM;
  int iNbArret = 0;
  std::string sEditionUser, sEditionDate;
};

struct TReportEvent {
  int iReportId = 0;
  int iEventId = 0;
  int iObjectId = 0;
  std::string sJobId;
  TDateTime dtStart = 0;
  std::string sDateDebut, sDateFin, sDuree;
  std::string sState, sState2;
  std::string sDistanceKM, sStatus;
  std::string sDescr0, sDescr1, sDescr2, sDescr3, sDescr4;
  std::string sImage;
  std::string sPrest1, sPrest2, sPrest3, sPrest4;
  std::string sUrgent;
};

// The rows of one report table as read back: the column names once, and the cells' texts one
// after the other in one buffer, so that the rows of a tour cost a few allocations to build and
// to free whatever their number.
class TReportTable {
public:
  TReportTable() = default;
  // Column names, found again without regard to (ASCII) case.
  explicit TReportTable(std::vector<std::string> aColumns);

  const std::vector<std::string>& Columns() const { return columns_; }
  // -1 when the table has no such column.
  int ColumnIndex(std::string_view sName) const;
  std::size_t RowCount() const { return columns_.empty() ? 0 : ends_.size() / columns_.size(); }

  // Appends one cell: the cells fill a row in column order, then the next row.
  void Append(std::string_view sCell);
  // Appends one row; cells past the given ones are empty.
  void AddRow(std::initializer_list<std::string_view> aCells);
  // A cell's text, valid until the next Append; empty for a column of -1 or a row past the end.
  std::string_view Cell(std::size_t iRow, int iColumn) const;

private:
  std::vector<std::string> columns_;
  std::string text_;
  std::vector<std::uint32_t> ends_;  // where each cell ends in text_
};

struct TReportData {
  TReportTable header;  // one row, none when the report id has no header
  TReportTable events;  // in the order they are printed
};

// The report tables of one database. The statements are compiled once and run for every row.
class TReportTables {
public:
  explicit TReportTables(std::string sConnection);

  const std::string& Connection() const { return sConnection_; }
  // Empties the events, then the headers: the rows of the last run only are ever kept. A failure
  // of either goes to onError, and the other is still emptied.
  void Clear(const std::function<void(const std::exception&)>& onError);
  // The parameters of the next insert: the report id, the name (50 characters), the dates (20),
  // the driving time (10), the distance (20) and the stop count, a longer text ending in "…" and
  // line breaks made blanks; raises when a value cannot be bound. InsertHeader then writes the row, raising on a
  // failure.
  void BindHeader(const TReportHeader& header);
  void InsertHeader();
  // The same for an event row.
  void BindEvent(const TReportEvent& event);
  void InsertEvent();
  // The rows of one report id: its header and its events by their start, then their order of
  // writing. Raises on a database failure.
  TReportData Read(int iReportId);

  ~TReportTables();
  TReportTables(TReportTables&&) noexcept;
  TReportTables& operator=(TReportTables&&) noexcept;

private:
  // The compiled statements, held apart so that this header needs no query machinery.
  struct TStatements;
  std::string sConnection_;
  std::unique_ptr<TStatements> statements_;
};

}  // namespace tarnivo
