// The report tables of the roadbook run: rows written, emptied and read back in their light form.
#include "data/report_tables.h"

#include <gtest/gtest.h>

#include "Commun/connection_strings.h"
#include "platform/db.h"
#include "test_support.h"

namespace tarnivo {
namespace {

TEST(ReportTable, CellsAreFoundByRowAndColumnWhateverTheirSize) {
  TReportTable t({"EVTDESCR0", "EvtState"});
  t.AddRow({"", "après 08:00"});
  t.AddRow({std::string(300, 'x')});  // the cells left out are empty
  t.Append("é");
  t.Append("");
  ASSERT_EQ(t.RowCount(), 3u);
  EXPECT_EQ(t.ColumnIndex("evtstate"), 1);
  EXPECT_EQ(t.ColumnIndex("EVTURGENT"), -1);
  const struct {
    std::size_t iRow;
    int iColumn;
    std::string sCell;
  } cells[] = {
      {0, 0, ""},  {0, 1, "après 08:00"}, {1, 0, std::string(300, 'x')}, {1, 1, ""}, {2, 0, "é"}, {2, 1, ""},
      {3, 0, ""},   // past the last row
      {0, -1, ""},  // a column the table lacks
  };
  for (const auto& c : cells) EXPECT_EQ(t.Cell(c.iRow, c.iColumn), c.sCell) << c.iRow << "," << c.iColumn;
  EXPECT_EQ(TReportTable().RowCount(), 0u);
}

class ReportTablesTest : public test::DatabaseTest {};

TEST_F(ReportTablesTest, RowsAreWrittenReadBackByTheirIdInTheirOrderAndEmptied) {
  TReportTables tables(MainConnectionString);
  for (int iId : {7, 8}) {
    TReportHeader h;
    h.iReportId = iId;
    h.sObjectName = "Tournée\r\nT" + std::to_string(iId) + std::string(60, 'a');
    tables.BindHeader(h);
    tables.InsertHeader();
  }
  // Written out of their order: read by their start, then as written.
  const struct {
    int iReportId;
    TDateTime dtStart;
    const char* sJobId;
  } events[] = {{7, 2.5, "3"}, {8, 1, "9"}, {7, 1.5, "1"}, {7, 2.5, "4"}};
  for (const auto& e : events) {
    TReportEvent row;
    row.iReportId = e.iReportId;
    row.sJobId = e.sJobId;
    row.dtStart = e.dtStart;
    tables.BindEvent(row);
    tables.InsertEvent();
  }
  const TReportData data = tables.Read(7);
  ASSERT_EQ(data.header.RowCount(), 1u);
  // 50 characters, the last one marking the cut, then the breaks made blanks.
  EXPECT_EQ(data.header.Cell(0, data.header.ColumnIndex("HDRUNITNAME")), "Tournée  T7" + std::string(38, 'a') + "…");
  ASSERT_EQ(data.events.RowCount(), 3u);
  const int iJob = data.events.ColumnIndex("EVTJOBID");
  EXPECT_EQ(data.events.Cell(0, iJob), "1");
  EXPECT_EQ(data.events.Cell(1, iJob), "3");
  EXPECT_EQ(data.events.Cell(2, iJob), "4");

  int iErrors = 0;
  tables.Clear([&](const std::exception&) { ++iErrors; });
  EXPECT_EQ(iErrors, 0);
  EXPECT_EQ(tables.Read(7).events.RowCount(), 0u);
  EXPECT_EQ(tables.Read(8).header.RowCount(), 0u);

  // A missing table fails alone: the other is still emptied.
  TReportHeader h;
  h.iReportId = 9;
  tables.BindHeader(h);
  tables.InsertHeader();
  TDbQuery(MainConnectionString, "DROP TABLE TBREPORTEVENTS").ExecSQL();
  tables.Clear([&](const std::exception&) { ++iErrors; });
  EXPECT_EQ(iErrors, 1);
  TDbQuery headers(MainConnectionString, "SELECT COUNT(*) FROM TBREPORTHEADER");
  headers.Open();
  EXPECT_EQ(headers.Field(0).AsInteger(), 0);
  EXPECT_THROW(tables.Read(9), EDatabaseError);
}

}  // namespace
}  // namespace tarnivo
