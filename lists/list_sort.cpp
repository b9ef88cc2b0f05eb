/*
 * Orders list rows by one column, with ties left in place. Click turns a clicked column into a
 * signed key and remembers it. SortRows splits that key into column and direction and looks up the
 * column's compare kind. Check and key columns are compared straight from the rows through
 * CompareRows; the other kinds have their cell texts read up front and go to CompareTexts, which
 * CompareRows uses too.
 */
#include "lists/list_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>

#include "platform/sysutils.h"

namespace tarnivo {

namespace {

template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// compare may return any int; the result is cut to -1, 0 or 1 because SortRows multiplies it by
// the direction.
int CompareOrdinal(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Both texts must parse for a numeric comparison: "9" comes before "10" as integers, while "10"
// and "9a" fall back to character order, where "10" is first.
int CompareSmart(const std::string& a, const std::string& b) {
  std::int64_t ia = 0, ib = 0;
  if (TryStrToInt64(a, ia) && TryStrToInt64(b, ib)) return Sign(ia, ib);
  double da = 0, db = 0;
  if (TryStrToFloat(a, da) && TryStrToFloat(b, db)) return Sign(da, db);
  return CompareOrdinal(a, b);
}

// Drops the last character of each text and compares the rest as integers, so "9%" comes before
// "12%". Texts that don't fit, such as "2.5%", go to CompareSmart whole.
int ComparePercent(const std::string& a, const std::string& b) {
  std::int64_t ia = 0, ib = 0;
  if (!a.empty() && !b.empty() && TryStrToInt64(std::string_view(a).substr(0, a.size() - 1), ia) &&
      TryStrToInt64(std::string_view(b).substr(0, b.size() - 1), ib))
    return Sign(ia, ib);
  return CompareSmart(a, b);
}

int CompareTexts(const std::string& ca, const std::string& cb, TCompareKind eKind) {
  switch (eKind) {
    case TCompareKind::ckText: return CompareOrdinal(ca, cb);
    case TCompareKind::ckPercent: return ComparePercent(ca, cb);
    default: return CompareSmart(ca, cb);
  }
}

bool ComparesCells(TCompareKind eKind) { return eKind != TCompareKind::ckCheck && eKind != TCompareKind::ckKey; }

}  // namespace

int CompareRows(const TListRow& a, const TListRow& b, int iColumn, TCompareKind eKind) {
  if (iColumn < 0) return 0;
  // The operands are swapped so that checked rows come first when ascending: a checked and b not
  // gives Sign(false, true), which is -1.
  if (eKind == TCompareKind::ckCheck) return Sign(b.iCheck == 1, a.iCheck == 1);
  const auto col = static_cast<std::size_t>(iColumn);
  if (eKind == TCompareKind::ckKey) {
    if (a.aKeys.size() <= col || b.aKeys.size() <= col) return 0;
    return Sign(a.aKeys[col], b.aKeys[col]);
  }
  if (!a.HasCell(col) || !b.HasCell(col)) return 0;
  return CompareTexts(a.Cell(col), b.Cell(col), eKind);
}

int TListSortState::Click(int iColumn) {
  if (iColumn <= 0) return *(key_ = 0);
  const auto col = static_cast<std::size_t>(iColumn);
  if (aTags_.size() <= col) aTags_.resize(col + 1, 0);
  // A new tag is 0, so the first click on column 2 gives 1 and key 2, the next -1 and key -2.
  // Other columns keep their own tags.
  aTags_[col] = aTags_[col] == 1 ? -1 : 1;
  return *(key_ = iColumn * aTags_[col]);
}

void SortRows(TListRows& rows, const TListColumns& columns, int iKey) {
  const int iColumn = std::abs(iKey);
  const int iDirection = iKey < 0 ? -1 : 1;
  const TCompareKind eKind = static_cast<std::size_t>(iColumn) < columns.size()
                                 ? columns[static_cast<std::size_t>(iColumn)].eKind
                                 : TCompareKind::ckText;
  if (!ComparesCells(eKind)) {
    std::stable_sort(rows.begin(), rows.end(), [&](const TListRow& a, const TListRow& b) {
      // The direction multiplies the result instead of the list being reversed, so ties keep their
      // order when descending too.
      return CompareRows(a, b, iColumn, eKind) * iDirection < 0;
    });
    return;
  }
  // The column's cells are read once each, not at every comparison: rows formatted when shown
  // would otherwise be formatted n log n times.
  const auto col = static_cast<std::size_t>(iColumn);
  const std::size_t n = rows.size();
  std::vector<std::string> texts(n);
  std::vector<bool> has(n);
  for (std::size_t i = 0; i < n; ++i) {
    has[i] = rows[i].HasCell(col);
    if (has[i]) texts[i] = rows[i].Cell(col);
  }
  // Row positions are sorted instead of rows, so texts and has, indexed by original position, stay
  // valid during the sort. Starting from 0, 1, 2... is what makes the stable sort keep the rows'
  // order on ties.
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return has[a] && has[b] && CompareTexts(texts[a], texts[b], eKind) * iDirection < 0;
  });
  TListRows sorted;
  sorted.reserve(n);
  // order holds each position once, so no row is moved from twice.
  for (std::size_t i : order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}

}  // namespace tarnivo
