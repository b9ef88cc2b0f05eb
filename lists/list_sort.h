#pragma once
// Sorting of the main window's lists: the comparison kinds of the columns and the direction that
// each column keeps between clicks.
#include <optional>
#include <vector>

#include "lists/list_rows.h"

namespace tarnivo {

// <0, 0 or >0 comparing two rows on a column. Rows compare equal when either lacks the cell.
int CompareRows(const TListRow& a, const TListRow& b, int iColumn, TCompareKind eKind);

// The direction of each column, flipped by each click: the first click sorts ascending.
class TListSortState {
public:
  // The sort key of a click on a column: column x direction (+1 or -1); column 0 always 0,
  // ascending.
  int Click(int iColumn);
  // The key of the last click, none before the first: a refill sorts its rows by it again.
  std::optional<int> Key() const { return key_; }

private:
  std::vector<int> aTags_;
  std::optional<int> key_;
};

// Sorts by a key from Click: the column is its magnitude, the direction its sign (0 ascending).
// Rows that compare equal keep their order.
void SortRows(TListRows& rows, const TListColumns& columns, int iKey);

}  // namespace tarnivo
