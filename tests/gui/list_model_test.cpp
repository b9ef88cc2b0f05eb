#include "lists/c_list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QItemSelectionModel>
#include <QTreeView>

namespace tarnivo {
namespace {

const TListColumns kColumns = {
    {"", TCompareKind::ckText}, {"Nom", TCompareKind::ckText}, {"Ordre", TCompareKind::ckSmart}};

TListRows Rows(std::initializer_list<std::pair<const char*, const char*>> cells) {
  TListRows rows;
  for (const auto& [sName, sOrder] : cells)
    rows.push_back(
        TListRow{.iId = static_cast<int>(rows.size()) + 1, .aCells = {"", sName, sOrder}, .aKeys = {}, .sKey = {}});
  return rows;
}

std::vector<std::string> Names(const TListModel& model) {
  std::vector<std::string> names;
  for (const TListRow& r : model.Rows()) names.push_back(r.Cells()[1]);
  return names;
}

TEST(ListModel, ARefillKeepsTheSortTheUserChose) {
  TListModel model(kColumns, NoImageIcon);
  QTreeView view;
  SetUpListView(&view, &model, true);
  model.SetRows(Rows({{"Carole", "2"}, {"Alain", "10"}, {"Bruno", "1"}}));
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Carole", "Alain", "Bruno"}));  // as loaded, until a click

  model.HeaderClicked(1);
  view.setCurrentIndex(model.index(model.RowOfId(3), 0));
  // Refilled with a row more and one renamed: sorted again on the name, the chosen row still chosen.
  model.SetRows(Rows({{"Carole", "2"}, {"Alain", "10"}, {"Béa", "1"}, {"Aline", "3"}}));
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Alain", "Aline", "Béa", "Carole"}));
  EXPECT_EQ(CurrentId(&view, &model), 3);

  // The second click turns the direction round; it holds too, and so does another column's sort.
  model.HeaderClicked(1);
  model.SetRows(Rows({{"Carole", "2"}, {"Alain", "10"}, {"Bruno", "1"}}));
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Carole", "Bruno", "Alain"}));
  model.HeaderClicked(2);
  model.SetRows(Rows({{"Carole", "2"}, {"Alain", "10"}, {"Bruno", "1"}}));
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Bruno", "Carole", "Alain"}));
}

TListRow Named(int iId, const char* sName, const char* sOrder) {
  return TListRow{.iId = iId, .aCells = {"", sName, sOrder}, .aKeys = {}, .sKey = {}};
}

// A change of some rows rewrites those rows where they stand, with no reset of the view; when the
// sorted column changed the rows sort again and the chosen rows stay chosen; a row the list does
// not hold changes nothing and says so.
TEST(ListModel, AChangeOfSomeRowsRewritesThemAndKeepsTheSortAndTheChoice) {
  TListModel model(kColumns, NoImageIcon);
  QTreeView view;
  SetUpListView(&view, &model, true);
  model.SetRows(Rows({{"Carole", "2"}, {"Alain", "10"}, {"Bruno", "1"}}));
  int iResets = 0;
  std::vector<std::pair<int, int>> changed;
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++iResets; });
  QObject::connect(&model, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& a, const QModelIndex& b) { changed.emplace_back(a.row(), b.row()); });
  view.selectionModel()->setCurrentIndex(model.index(2, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

  EXPECT_TRUE(model.UpdateRows({Named(2, "Alice", "10")}));
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Carole", "Alice", "Bruno"}));
  EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(iResets, 0);

  EXPECT_FALSE(model.UpdateRows({Named(1, "Zoé", "2"), Named(9, "Inconnu", "1")}));
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Carole", "Alice", "Bruno"}));

  model.HeaderClicked(1);  // Alice, Bruno, Carole; Bruno (3) chosen
  changed.clear();
  iResets = 0;
  EXPECT_TRUE(model.UpdateRows({Named(1, "Aline", "2"), Named(3, "Bruno", "4")}));
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Alice", "Aline", "Bruno"}));
  EXPECT_EQ(iResets, 0);
  EXPECT_EQ(CurrentId(&view, &model), 3);
  EXPECT_EQ(SelectedIds(&view, &model), std::vector<int>{3});
  // The order column is not the sorted one: its change moves nothing.
  EXPECT_TRUE(model.UpdateRows({Named(2, "Alice", "0")}));
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Alice", "Aline", "Bruno"}));
}

}  // namespace
}  // namespace tarnivo
