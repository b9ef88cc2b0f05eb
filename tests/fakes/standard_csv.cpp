/*
 * Splits delimited text into records with a character-by-character state machine, and judges
 * whether a cell would be taken for a formula. The parser gathers characters in one field, moves
 * finished fields into the current row and finished rows into the result; the state carries what
 * earlier characters meant, so no look-ahead is needed.
 */
#include "fakes/standard_csv.h"

namespace tarnivo::test {

std::vector<std::vector<std::string>> PythonCsvRows(std::string_view sText, char cDelimiter) {
  // The states of the module's parser (Modules/_csv.c) for that dialect.
  enum { kStartRecord, kStartField, kInField, kInQuoted, kQuoteInQuoted, kEatLineEnd } state = kStartRecord;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  const auto saveField = [&] { row.push_back(std::move(field)), field.clear(); };
  const auto endRecord = [&] {
    saveField();
    rows.push_back(std::move(row)), row.clear();
    state = kEatLineEnd;
  };
  for (std::size_t i = 0; i < sText.size(); ++i) {
    const char c = sText[i];
    const bool bLineEnd = c == '\r' || c == '\n';
    switch (state) {
      case kEatLineEnd:
        if (bLineEnd) break;
        state = kStartRecord;
        // The character that ends the run of line ends is already the first of the next record, so
        // it falls through to be handled in this same pass.
        [[fallthrough]];
      case kStartRecord:
        if (bLineEnd) {
          rows.emplace_back();
          state = kEatLineEnd;
          break;
        }
        state = kStartField;
        [[fallthrough]];
      case kStartField:
        if (bLineEnd)
          endRecord();
        else if (c == '"')
          state = kInQuoted;
        else if (c == cDelimiter)
          saveField();
        else
          field += c, state = kInField;
        break;
      // A quote is special only at the start of a field; here it is kept as an ordinary character.
      case kInField:
        if (bLineEnd)
          endRecord();
        else if (c == cDelimiter)
          saveField(), state = kStartField;
        else
          field += c;
        break;
      case kInQuoted:
        if (c == '"')
          state = kQuoteInQuoted;
        else
          field += c;
        break;
      // The quote just seen may close the field or be half of a doubled one. With ";" as
      // delimiter, "a""b";c gives a"b and then c. Other text after a closing quote is appended to
      // the field unquoted.
      case kQuoteInQuoted:
        if (c == '"')
          field += c, state = kInQuoted;
        else if (c == cDelimiter)
          saveField(), state = kStartField;
        else if (bLineEnd)
          endRecord();
        else
          field += c, state = kInField;
        break;
    }
  }
  // Text that stops without a line end still yields its last record, even inside open quotes; "a;"
  // gives a and an empty field.
  if (state != kStartRecord && state != kEatLineEnd) {
    saveField();
    rows.push_back(std::move(row));
  }
  return rows;
}

bool SpreadsheetEvaluates(std::string_view sCell) {
  // A sign alone (the export's "-" for no date) is text.
  if (sCell.size() < 2 || std::string_view("=+-@").find(sCell[0]) == std::string_view::npos) return false;
  // Skips only a sign; "=" and "@" stay in and fail the digit test at once. "-12,5" passes as a
  // number, while "-1.2.3" stops at its second separator and "-.5" at a separator before any
  // digit.
  std::size_t i = sCell[0] == '+' || sCell[0] == '-' ? 1 : 0;
  bool bDigit = false, bDot = false;
  for (; i < sCell.size(); ++i) {
    if (sCell[i] >= '0' && sCell[i] <= '9')
      bDigit = true;
    else if ((sCell[i] == '.' || sCell[i] == ',') && !bDot && bDigit)
      bDot = true;
    else
      return true;
  }
  return !bDigit;
}

}  // namespace tarnivo::test
