// Sorting the lists: the comparison kinds, a missing cell, and the direction kept per column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/list_sort.h"

namespace tarnivo {
namespace {

TListRow Row(std::vector<std::string> cells, std::vector<double> keys = {}) {
  TListRow r;
  r.aCells = std::move(cells);
  r.aKeys = std::move(keys);
  return r;
}

// The tests rely on the sign of CompareRows and not on its size, so results are reduced to -1, 0
// or 1 before being compared.
int Sign(int i) { return i < 0 ? -1 : (i > 0 ? 1 : 0); }

TEST(ListSortTest, ComparisonKinds) {
  using K = TCompareKind;
  struct Case {
    std::string a, b;
    K eKind;
    int iWant;
  };
  const Case cases[] = {
      {"9", "10", K::ckSmart, -1},                          // integers, not text
      {"9", "10", K::ckText, 1},                            // text
      {"2.5", "10.0", K::ckSmart, -1},                      // decimals
      {"2,5", "10,0", K::ckSmart, -1},                      // decimals with a comma
      {"9", "10.5", K::ckSmart, -1},                        // an integer meets a decimal
      {"abc", "10", K::ckSmart, 1},                         // text when either does not convert
      {"b", "B", K::ckSmart, 1},                            // case counts
      {"12/03/24 09:00", "02/04/24 08:00", K::ckSmart, 1},  // days as text
      {"5%", "40%", K::ckPercent, -1},
      {"", "40%", K::ckPercent, -1},
      {"-", "-", K::ckSmart, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Sign(CompareRows(Row({"", c.a}), Row({"", c.b}), 1, c.eKind)), c.iWant) << c.a << " / " << c.b;
}

TEST(ListSortTest, MissingCellsAndKeysCompareEqual) {
  EXPECT_EQ(CompareRows(Row({"", "1"}), Row({""}), 1, TCompareKind::ckSmart), 0);
  // The second row has no key at column 1, so the two are equal although their texts differ. With
  // both keys present, the next check follows 1 < 2 and ignores "x" and "a".
  EXPECT_EQ(CompareRows(Row({"", "1"}, {0, 1}), Row({"", "2"}), 1, TCompareKind::ckKey), 0);
  EXPECT_LT(CompareRows(Row({"", "x"}, {0, 1}), Row({"", "a"}, {0, 2}), 1, TCompareKind::ckKey), 0);
}

TEST(ListSortTest, EachColumnFlipsItsOwnDirection) {
  TListSortState state;
  // A click answers the column number, negative for descending. Column 3 was left descending, so
  // after the detour to column 2 its next click is ascending again. Column 0 has no negative and
  // stays 0.
  EXPECT_EQ(state.Click(3), 3);
  EXPECT_EQ(state.Click(3), -3);
  EXPECT_EQ(state.Click(2), 2);
  EXPECT_EQ(state.Click(3), 3);
  EXPECT_EQ(state.Click(0), 0);
  EXPECT_EQ(state.Click(0), 0);
}

TEST(ListSortTest, SortsByKeyAndKeepsTheOrderOfEqualRows) {
  // "Qté" names no kind and still sorts as numbers, 9 before 10.
  const TListColumns columns = {{"", TCompareKind::ckText}, {"Qté"}, {"Nom", TCompareKind::ckText}};
  TListRows rows = {Row({"", "10", "b"}), Row({"", "9", "a"}), Row({"", "10", "c"})};
  rows[0].iId = 1;
  rows[1].iId = 2;
  rows[2].iId = 3;
  auto ids = [&] {
    std::vector<int> v;
    for (const auto& r : rows) v.push_back(r.iId);
    return v;
  };
  SortRows(rows, columns, 1);
  EXPECT_EQ(ids(), (std::vector<int>{2, 1, 3}));
  // Descending is not the ascending result reversed: rows 1 and 3 both hold 10 and keep their
  // order, giving 1, 3, 2 and not 3, 1, 2.
  SortRows(rows, columns, -1);
  EXPECT_EQ(ids(), (std::vector<int>{1, 3, 2}));
  SortRows(rows, columns, 0);  // column 0 is empty: the order stays
  EXPECT_EQ(ids(), (std::vector<int>{1, 3, 2}));
  SortRows(rows, columns, -2);
  EXPECT_EQ(ids(), (std::vector<int>{3, 1, 2}));
}

// Rows formatted when shown sort on their column's cells alone: the rows stay unformatted.
TEST(ListSortTest, RowsOfStepsSortOnTheirColumnWithoutBeingFormatted) {
  TListRows rows;
  for (int iId : {10, 2, 3}) {
    // The step lives for one turn of the loop; the row keeps its own copy, which the sorts below
    // read.
    TPlanifDetail s;
    s.iId = iId;
    s.sLabel = "Etape " + std::to_string(iId);
    rows.push_back(StepRow(s, TStepRowContext{}, kNoImage));
  }
  auto ids = [&] {
    std::vector<int> v;
    for (const auto& r : rows) v.push_back(r.iId);
    return v;
  };
  // Held as int because SortRows takes a signed column, where the minus sign asks for descending
  // order.
  const int iId = static_cast<int>(TStepTable::Index(TStepColumn::scId));
  const int iLabel = static_cast<int>(TStepTable::Index(TStepColumn::scLabel));
  SortRows(rows, StepColumns(), iId);
  EXPECT_EQ(ids(), (std::vector<int>{2, 3, 10}));  // as numbers
  SortRows(rows, StepColumns(), -iId);
  EXPECT_EQ(ids(), (std::vector<int>{10, 3, 2}));
  SortRows(rows, StepColumns(), iLabel);
  EXPECT_EQ(ids(), (std::vector<int>{10, 2, 3}));  // "Etape 10" < "Etape 2": text
  // A source still set means the row has not been formatted as a whole; the sorts read single
  // cells from it.
  for (const TListRow& r : rows) EXPECT_TRUE(r.source) << r.iId;
}

}  // namespace
}  // namespace tarnivo
