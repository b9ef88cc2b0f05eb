// Space on a list of check boxes ticks or unticks the selected rows, as the desktop's check lists
// do; the list kit gives it to every list view it sets up.
#include <vector>

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "lists/c_list_model.h"

namespace tarnivo {
namespace {

const TListColumns& Columns() {
  static const TListColumns columns = {{"", TCompareKind::ckCheck}, {"Nom", TCompareKind::ckText}};
  return columns;
}

TListRows Rows(const std::vector<int>& checks) {
  TListRows rows;
  for (std::size_t i = 0; i < checks.size(); ++i) {
    TListRow& r = rows.emplace_back();
    r.iId = static_cast<int>(i) + 10;
    r.iCheck = checks[i];
    r.aCells = {"", "Ligne " + std::to_string(i)};
  }
  return rows;
}

std::vector<int> Checks(const TListModel& model) {
  std::vector<int> v;
  for (const TListRow& r : model.Rows()) v.push_back(r.iCheck);
  return v;
}

struct TListFixture {
  explicit TListFixture(const std::vector<int>& checks) : model(Columns(), NoImageIcon) {
    SetUpListView(&view, &model, true);
    model.SetRows(Rows(checks));
  }
  void Choose(const std::vector<int>& selected, int iFocus) {
    QItemSelectionModel* sel = view.selectionModel();
    sel->clearSelection();
    for (int r : selected) sel->select(model.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (iFocus >= 0) sel->setCurrentIndex(model.index(iFocus, 0), QItemSelectionModel::NoUpdate);
  }
  TListModel model;
  QTreeView view;
};

TEST(ListCheckKeys, SpaceTicksOrUnticksTheSelectedRowsAsTheFocusedRowFlips) {
  const struct {
    const char* sName;
    std::vector<int> checks, selected;
    int iFocus;
    std::vector<int> after;
    int iReported;
  } cases[] = {
      {"all unticked", {0, 0, 0, 0}, {0, 2, 3}, 2, {1, 0, 1, 1}, 3},
      {"all ticked", {1, 1, 0, 1}, {0, 1, 3}, 0, {0, 0, 0, 0}, 3},
      // The focused row decides; the rows already in its new state are not reported again.
      {"mixed, focus unticked", {1, 0, 0, 0}, {0, 1}, 1, {1, 1, 0, 0}, 1},
      {"mixed, focus ticked", {1, 0, 0, 0}, {0, 1}, 0, {0, 0, 0, 0}, 1},
      // A focused row outside the selection is the one toggled.
      {"focus outside the selection", {0, 0, 0, 0}, {0, 1}, 3, {0, 0, 0, 1}, 1},
      {"focus alone", {0, 1, 0, 0}, {}, 1, {0, 0, 0, 0}, 1},
      // A row without a box keeps none.
      {"row without a box", {0, kNoCheck, 0, 0}, {0, 1, 2}, 0, {1, kNoCheck, 1, 0}, 2},
  };
  for (const auto& c : cases) {
    TListFixture list(c.checks);
    list.Choose(c.selected, c.iFocus);
    QSignalSpy reported(&list.model, &TListModel::rowChecked);
    QSignalSpy toggled(&list.model, &TListModel::checksToggled);
    QTest::keyClick(&list.view, Qt::Key_Space);
    EXPECT_EQ(Checks(list.model), c.after) << c.sName;
    EXPECT_EQ(reported.count(), c.iReported) << c.sName;
    EXPECT_EQ(toggled.count(), 1) << c.sName;
    for (const QList<QVariant>& args : reported)
      EXPECT_EQ(args[1].toInt(), list.model.Row(args[0].toInt())->iId) << c.sName;
  }
}

TEST(ListCheckKeys, ListsWithoutBoxesKeepTheViewsOwnSpace) {
  TListFixture list({kNoCheck, kNoCheck});
  list.Choose({0, 1}, 0);
  QSignalSpy toggled(&list.model, &TListModel::checksToggled);
  QTest::keyClick(&list.view, Qt::Key_Space);
  EXPECT_EQ(toggled.count(), 0);
  EXPECT_EQ(Checks(list.model), (std::vector<int>{kNoCheck, kNoCheck}));
  EXPECT_TRUE(list.view.selectionModel()->isRowSelected(0, {}));
}

}  // namespace
}  // namespace tarnivo
