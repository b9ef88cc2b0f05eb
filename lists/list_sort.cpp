#include "lists/list_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sysutils.h"

namespace tarnivo {

namespace {

template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareOrdinal(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareSmart(const std::string& a, const std::string& b) {
  std::int64_t ia = 0, ib = 0;
  if (TryStrToInt64(a, ia) && TryStrToInt64(b, ib)) return Sign(ia, ib);
  double da = 0, db = 0;
  if (TryStrToFloat(a, da) && TryStrToFloat(b, db)) return Sign(da, db);
  return CompareOrdinal(a, b);
}

int ComparePercent(const std::string& a, const std::string& b) {
  std::int64_t ia = 0, ib = 0;
  if (!a.empty() && !b.empty() && TryStrToInt64(std::string_view(a).substr(0, a.size() - 1), ia) &&
      TryStrToInt64(std::string_view(b).substr(0, b.size() - 1), ib))
    return Sign(ia, ib);
  return CompareSmart(a, b);
}

}  // namespace

int CompareRows(const TListRow& a, const TListRow& b, int iColumn, TCompareKind eKind) {
  if (iColumn < 0) return 0;
  if (eKind == TCompareKind::ckCheck) return Sign(b.iCheck == 1, a.iCheck == 1);
  const auto col = static_cast<std::size_t>(iColumn);
  if (eKind == TCompareKind::ckKey) {
    if (a.aKeys.size() <= col || b.aKeys.size() <= col) return 0;
    return Sign(a.aKeys[col], b.aKeys[col]);
  }
  if (a.aCells.size() <= col || b.aCells.size() <= col) return 0;
  const std::string& ca = a.aCells[col];
  const std::string& cb = b.aCells[col];
  switch (eKind) {
    case TCompareKind::ckText: return CompareOrdinal(ca, cb);
    case TCompareKind::ckPercent: return ComparePercent(ca, cb);
    default: return CompareSmart(ca, cb);
  }
}

int TListSortState::Click(int iColumn) {
  if (iColumn <= 0) return *(key_ = 0);
  const auto col = static_cast<std::size_t>(iColumn);
  if (aTags_.size() <= col) aTags_.resize(col + 1, 0);
  aTags_[col] = aTags_[col] == 1 ? -1 : 1;
  return *(key_ = iColumn * aTags_[col]);
}

void SortRows(TListRows& rows, const TListColumns& columns, int iKey) {
  const int iColumn = std::abs(iKey);
  const int iDirection = iKey < 0 ? -1 : 1;
  const TCompareKind eKind =
      static_cast<std::size_t>(iColumn) < columns.size() ? columns[static_cast<std::size_t>(iColumn)].eKind
                                                         : TCompareKind::ckText;
  std::stable_sort(rows.begin(), rows.end(), [&](const TListRow& a, const TListRow& b) {
    return CompareRows(a, b, iColumn, eKind) * iDirection < 0;
  });
}

}  // namespace tarnivo
