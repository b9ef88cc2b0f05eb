#include "lists/c_list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QItemSelectionModel>
#include <QTreeView>

namespace tarnivo {
namespace {

const TListColumns kColumns = {{"", TCompareKind::ckText}, {"Nom", TCompareKind::ckText}, {"Ordre", TCompareKind::ckSmart}};

TListRows Rows(std::initializer_list<std::pair<const char*, const char*>> cells) {
  TListRows rows;
  for (const auto& [sName, sOrder] : cells)
    rows.push_back(
        TListRow{.iId = static_cast<int>(rows.size()) + 1, .aCells = {"", sName, sOrder}, .aKeys = {}, .sKey = {}});
  return rows;
}

std::vector<std::string> Names(const TListModel& model) {
  std::vector<std::string> names;
  for (const TListRow& r : model.Rows()) names.push_back(r.aCells[1]);
  return names;
}

TEST(ListModel, ARefillKeepsTheSortTheUserChose) {
  TListModel model(kColumns);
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

}  // namespace
}  // namespace tarnivo
