/*
 * Stores report rows and reads them back through four queries that TReportTables keeps for its
 * whole life. Writing takes two calls: a Bind method sets an insert's parameters, then the
 * matching Insert method runs it with the values bound last. Read reopens its two queries for each
 * report id, and ReadTable copies their rows into a TReportTable that no longer depends on the
 * query.
 */
#include "data/report_tables.h"

#include <limits>

#include "Commun/u_gestion_chaine.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "platform/unicode_text.h"

namespace tarnivo {

namespace {

constexpr const char* kInsertHeader =
    "INSERT INTO TBREPORTHEADER(HDRREPORTID,HDRUNITNAME,HDRSTART,HDREND,HDRDRIVINGDURATION,HDRDISTANCE,"
    "HDRNBSTOPS) VALUES(:rid, :name, :start, :end, :driving, :distance, :stops)";
// EVTID is not in the list, so the database has to supply it, and kReadEvents relies on it to
// order steps with the same start.
constexpr const char* kInsertEvent =
    "INSERT INTO TBREPORTEVENTS(EVTREPORTID,EVTJOBID,EVTDTSTART,EVTDATESTART,EVTDATEEND,EVTLENGTH,"
    "EVTSTATE,EVTSTATE2,EVTURGENT,EVTDESCR0,EVTDESCR1,EVTDESCR2,EVTDESCR3,EVTDESCR4,EVTPRESTAT1,"
    "EVTPRESTAT2,EVTPRESTAT3,EVTPRESTAT4) "
    "VALUES(:rid,:jobid,:dt,:start,:end,:lg,:st,:st2,:ur,:d0,:d1,:d2,:d3,:d4,:p1,:p2,:p3,:p4)";
constexpr const char* kReadHeader = "SELECT * FROM TBREPORTHEADER WHERE HDRREPORTID=:rid";
// EVTID, the order of writing, for the steps of one start.
constexpr const char* kReadEvents = "SELECT * FROM TBREPORTEVENTS WHERE EVTREPORTID=:rid ORDER BY EVTDTSTART, EVTID";

// The cut comes first, so line breaks are replaced only in the text that is kept.
std::string HeaderText(const std::string& s, std::size_t iChars) {
  return ReplaceLineBreaks(Utf8LeftMarked(s, iChars));
}

// Every row of an opened query.
TReportTable ReadTable(TDbQuery& q) {
  std::vector<std::string> columns;
  columns.reserve(q.FieldCount());
  for (int i = 0; i < q.FieldCount(); ++i) columns.push_back(q.FieldName(i));
  TReportTable table(std::move(columns));
  // Cells go in by row, then by field, the same order as the column names; Cell computes its
  // positions from that order.
  for (; !q.Eof(); q.Next())
    for (int i = 0; i < q.FieldCount(); ++i) table.Append(q.Field(i).AsString());
  q.Close();
  return table;
}

}  // namespace

TReportTable::TReportTable(std::vector<std::string> aColumns) : columns_(std::move(aColumns)) {}

int TReportTable::ColumnIndex(std::string_view sName) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (SameText(columns_[i], sName)) return static_cast<int>(i);
  return -1;
}

// Ends are kept in 32 bits, so the total text is limited to 4294967295 bytes. The check comes
// before the append, so a refused cell leaves the table unchanged.
void TReportTable::Append(std::string_view sCell) {
  if (text_.size() + sCell.size() > std::numeric_limits<std::uint32_t>::max())
    throw Exception("Rapport trop volumineux");
  text_.append(sCell);
  ends_.push_back(static_cast<std::uint32_t>(text_.size()));
}

// Surplus cells are dropped, yet n still counts them. With three columns, two cells leave n at 2
// and one empty cell is added; five cells leave n at 5 and none is. A row begun with Append must
// be complete before this call, or the columns shift.
void TReportTable::AddRow(std::initializer_list<std::string_view> aCells) {
  std::size_t n = 0;
  for (std::string_view s : aCells)
    if (n++ < columns_.size()) Append(s);
  for (; n < columns_.size(); ++n) Append({});
}

std::string_view TReportTable::Cell(std::size_t iRow, int iColumn) const {
  // RowCount rounds down, so cells of an unfinished last row read as empty until the row is full.
  if (iColumn < 0 || static_cast<std::size_t>(iColumn) >= columns_.size() || iRow >= RowCount()) return {};
  const std::size_t i = iRow * columns_.size() + static_cast<std::size_t>(iColumn);
  // A cell begins where the one before it ends. With three columns, row 1, column 2 is cell 5,
  // running from ends_[4] to ends_[5].
  const std::size_t iBegin = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(text_).substr(iBegin, ends_[i] - iBegin);
}

struct TReportTables::TStatements {
  TDbQuery insertHeader, insertEvent, readHeader, readEvents;
};

// sConnection_ must stay declared before statements_, since members are built in that order and
// the queries read it.
TReportTables::TReportTables(std::string sConnection)
    : sConnection_(std::move(sConnection)),
      statements_(new TStatements{TDbQuery(sConnection_, kInsertHeader), TDbQuery(sConnection_, kInsertEvent),
                                  TDbQuery(sConnection_, kReadHeader), TDbQuery(sConnection_, kReadEvents)}) {}
// Defaulted here, where TStatements is complete, because unique_ptr needs the full type to delete
// it. A moved-from object has no statements left and must not bind, insert or read.
TReportTables::~TReportTables() = default;
TReportTables::TReportTables(TReportTables&&) noexcept = default;
TReportTables& TReportTables::operator=(TReportTables&&) noexcept = default;

void TReportTables::Clear(const std::function<void(const std::exception&)>& onError) {
  for (const char* sSQL : {"DELETE FROM TBREPORTEVENTS", "DELETE FROM TBREPORTHEADER"}) {
    try {
      TDbQuery(sConnection_, sSQL).ExecSQL();
    } catch (const std::exception& e) {
      // An exception thrown by onError itself leaves Clear at once, skipping any delete still to
      // come.
      onError(e);
    }
  }
}

void TReportTables::BindHeader(const TReportHeader& h) {
  statements_->insertHeader.ClearParams();
  statements_->insertHeader.SetParam("rid", h.iReportId)
      .SetParam("name", HeaderText(h.sObjectName, 50))
      .SetParam("start", HeaderText(h.sDateDebut, 20))
      .SetParam("end", HeaderText(h.sDateFin, 20))
      .SetParam("driving", HeaderText(h.sDureeConduite, 10))
      .SetParam("distance", HeaderText(h.sDistanceKM, 20))
      .SetParam("stops", h.iNbArret);
}

void TReportTables::InsertHeader() { statements_->insertHeader.ExecSQL(); }

// Unlike the header's texts, these are bound without shortening or replacing line breaks. dtStart
// is bound as a date because the reading sorts on it; sDateDebut is only text.
void TReportTables::BindEvent(const TReportEvent& e) {
  statements_->insertEvent.ClearParams();
  statements_->insertEvent.SetParam("rid", e.iReportId)
      .SetParam("jobid", e.sJobId)
      .SetParamDateTime("dt", e.dtStart)
      .SetParam("start", e.sDateDebut)
      .SetParam("end", e.sDateFin)
      .SetParam("lg", e.sDuree)
      .SetParam("st", e.sState)
      .SetParam("st2", e.sState2)
      .SetParam("ur", e.sUrgent)
      .SetParam("d0", e.sDescr0)
      .SetParam("d1", e.sDescr1)
      .SetParam("d2", e.sDescr2)
      .SetParam("d3", e.sDescr3)
      .SetParam("d4", e.sDescr4)
      .SetParam("p1", e.sPrest1)
      .SetParam("p2", e.sPrest2)
      .SetParam("p3", e.sPrest3)
      .SetParam("p4", e.sPrest4);
}

void TReportTables::InsertEvent() { statements_->insertEvent.ExecSQL(); }

TReportData TReportTables::Read(int iReportId) {
  TReportData data;
  statements_->readHeader.ClearParams();
  statements_->readHeader.SetParam("rid", iReportId).Open();
  data.header = ReadTable(statements_->readHeader);
  statements_->readEvents.ClearParams();
  statements_->readEvents.SetParam("rid", iReportId).Open();
  data.events = ReadTable(statements_->readEvents);
  return data;
}

}  // namespace tarnivo
