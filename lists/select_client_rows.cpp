/*
 * Describes the client list in one table that ties each column to its caption, compare kind and
 * cell reader. Headings, rows and sorting all go through that table, so they agree on what a
 * column shows.
 */
#include "lists/select_client_rows.h"

#include <algorithm>
#include <string>

namespace tarnivo {

namespace {

using TSelectClientTable = TColumnTable<TSelectClientColumn, TSelectClientRow>;

// Built on the first call and kept for the rest of the run, which lets SelectClientColumns hand
// out a reference.
const TSelectClientTable& SelectClientTable() {
  using C = TSelectClientColumn;
  using R = TSelectClientRow;
  using K = TCompareKind;
  static const TSelectClientTable table({
      {C::sccName, "Client", K::ckText, [](const R& r) { return r.sName; }},
      {C::sccCountry, "Pays", K::ckText, [](const R& r) { return r.sCountry; }},
      {C::sccZipCode, "Code postal", K::ckText, [](const R& r) { return r.sZipCode; }},
      {C::sccCity, "Ville", K::ckText, [](const R& r) { return r.sCity; }},
      {C::sccAddress, "Adresse", K::ckText, [](const R& r) { return r.sAddress; }},
  });
  return table;
}

}  // namespace

const TListColumns& SelectClientColumns() { return SelectClientTable().Columns(); }

TListRows SelectClientListRows(const std::vector<TSelectClientRow>& rows) {
  return SelectClientTable().Rows(rows, [](const TSelectClientRow& r, int) { return r.iId; });
}

// Descending swaps the operands rather than negating the result: !(sA < sB) would be true for
// equal texts, which breaks the strict ordering std::stable_sort requires and the order of ties.
void SortSelectClientRows(std::vector<TSelectClientRow>& rows, TSelectClientColumn column, bool bAscending) {
  const TSelectClientTable& table = SelectClientTable();
  std::stable_sort(rows.begin(), rows.end(), [&](const TSelectClientRow& a, const TSelectClientRow& b) {
    const std::string sA = table.Cell(a, column), sB = table.Cell(b, column);
    return bAscending ? sA < sB : sB < sA;
  });
}

}  // namespace tarnivo
