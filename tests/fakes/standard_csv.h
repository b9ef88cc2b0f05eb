#pragma once
// A reader of delimited text as Python's csv module reads it (the "excel" dialect, strict off:
// fields between double quotes with their quotes doubled, CR, LF or CR LF ending a record
// outside quotes), and what a spreadsheet makes of a cell, for the tests of the files that the
// program writes for others to open.
#include <string>
#include <string_view>
#include <vector>

namespace tarnivo::test {

// The records of the text (already decoded), each a list of fields; a blank line is an empty
// record, as Python gives it.
std::vector<std::vector<std::string>> PythonCsvRows(std::string_view sText, char cDelimiter);
// Whether a spreadsheet opening the file would evaluate the cell: a text starting with "=",
// "+", "-" or "@" that is no plain number nor that sign alone.
bool SpreadsheetEvaluates(std::string_view sCell);

}  // namespace tarnivo::test
