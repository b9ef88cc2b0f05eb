/*
 * Turns geocoding candidates into the text rows of a list and keeps which row is chosen. One
 * column table supplies both the captions and the cells, so the two stay in step. DisplayAddress
 * fills the rows and preselects the first, Select moves the choice and btValidClick records the
 * validation; the caller then reads iResult, iSelected and rgMode.
 */
#include "dialogs/address_selection.h"

#include <algorithm>

#include "dialogs/editor_fields.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

using TAddressTable = TColumnTable<TAddressColumn, TAddressCandidate>;

const TAddressTable& AddressTable() {
  using C = TAddressColumn;
  using A = TAddressCandidate;
  using K = TCompareKind;
  static const TAddressTable table({
      {C::acScore, "Score", K::ckText, [](const A& a) { return IntToStr(a.iScore); }},
      {C::acCountry, "Pays", K::ckText, [](const A& a) { return a.sCountry; }},
      {C::acPostCode, "Code postal", K::ckText, [](const A& a) { return a.sPostCode; }},
      {C::acCity, "Ville", K::ckText, [](const A& a) { return a.sCity; }},
      {C::acStreet, "Rue", K::ckText, [](const A& a) { return a.sStreet; }},
      {C::acHouseNumber, "N°", K::ckText, [](const A& a) { return a.sHouseNumber; }},
      {C::acLati, "Latitude", K::ckText, [](const A& a) { return FormatPosition(a.dLatitude); }},
      {C::acLongi, "Longitude", K::ckText, [](const A& a) { return FormatPosition(a.dLongitude); }},
  });
  return table;
}

}  // namespace

const TListColumns& AddressColumns() { return AddressTable().Columns(); }

TListRows AddressRows(const std::vector<TAddressCandidate>& candidates) { return AddressTable().Rows(candidates); }

// The presenter's rows take the list's cells: a column added to the list needs room in them.
static_assert(static_cast<std::size_t>(TAddressColumn::acLongi) + 1 ==
              std::tuple_size_v<decltype(TAddressSelectionPresenter::rows)::value_type>);

void TAddressSelectionPresenter::DisplayAddress(const std::vector<TAddressCandidate>& candidates) {
  rows.clear();
  // The cells can be moved out because these rows live only for the loop; each goes into a fresh
  // array whose size the assertion above ties to the last column.
  for (TListRow& row : AddressRows(candidates))
    std::move(row.aCells.begin(), row.aCells.end(), rows.emplace_back().begin());
  iSelected = rows.empty() ? -1 : 0;
}

void TAddressSelectionPresenter::Select(int iRow) {
  // An index outside the rows leaves the earlier choice, so iSelected stays usable as an index
  // into the candidates.
  if (iRow >= 0 && iRow < static_cast<int>(rows.size())) iSelected = iRow;
}

void TAddressSelectionPresenter::btValidClick() {
  if (iSelected >= 0) iResult = 1;
}

}  // namespace tarnivo
