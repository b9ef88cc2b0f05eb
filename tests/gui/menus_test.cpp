/*
 * Checks the two entries that AddSelectAllMenu appends to a list's context menu, one to select the
 * rows and one to clear them. Each test builds a three-row list, calls AddSelectAllMenu once and
 * triggers the actions it returns. The first test relies on the default effect on the view's
 * selection, while the second passes a callback that takes its place.
 */
#include "gui/c_menus.h"

#include <gtest/gtest.h>

#include <vector>

#include <QAction>
#include <QMenu>
#include <QStandardItemModel>
#include <QTreeView>

namespace tarnivo {
namespace {

// A list of three rows that takes several selected rows.
struct TListFixture {
  TListFixture() : model(3, 1) {
    view.setModel(&model);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
  }
  int SelectedRows() const { return static_cast<int>(view.selectionModel()->selectedRows().size()); }
  // Declared before the view, so it is built first and destroyed last; the view points at it for
  // its whole life.
  QStandardItemModel model;
  QTreeView view;
};

TEST(SelectAllMenu, TheEntriesSelectAndClearTheListsRowsAndPopUpOnTheList) {
  TListFixture list;
  auto* menu = new QMenu(&list.view);
  const TSelectAllEntries entries = AddSelectAllMenu(&list.view, menu, {"pitmSelectAll", "pitmUnselectAll"});
  EXPECT_EQ(menu->actions(), (QList<QAction*>{entries.pitmSelectAll, entries.pitmUnselectAll}));
  EXPECT_EQ(entries.pitmSelectAll->text(), QStringLiteral("Tout sélectionner"));
  EXPECT_EQ(entries.pitmUnselectAll->text(), QStringLiteral("Tout désélectionner"));
  EXPECT_EQ(entries.pitmSelectAll->objectName(), QStringLiteral("pitmSelectAll"));
  EXPECT_EQ(entries.pitmUnselectAll->objectName(), QStringLiteral("pitmUnselectAll"));
  EXPECT_EQ(list.view.contextMenuPolicy(), Qt::CustomContextMenu);

  entries.pitmSelectAll->trigger();
  EXPECT_EQ(list.SelectedRows(), 3);
  entries.pitmUnselectAll->trigger();
  EXPECT_EQ(list.SelectedRows(), 0);

  // Emitted by hand in place of a right click: the pop-up must hang on this signal, which goes
  // with the custom policy checked above.
  emit list.view.customContextMenuRequested(QPoint(5, 5));
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
}

TEST(SelectAllMenu, ListsOfCheckBoxesGiveTheirOwnSelectAndUnnamedEntriesStayUnnamed) {
  TListFixture list;
  QMenu menu;
  menu.addAction(QStringLiteral("Nouveau"));
  std::vector<bool> calls;
  const TSelectAllEntries entries =
      AddSelectAllMenu(&list.view, &menu, {}, [&](bool bChecked) { calls.push_back(bChecked); });
  ASSERT_EQ(menu.actions().size(), 3);  // after the menu's own entry
  EXPECT_EQ(menu.actions()[1], entries.pitmSelectAll);
  EXPECT_TRUE(entries.pitmSelectAll->objectName().isEmpty());
  EXPECT_TRUE(entries.pitmUnselectAll->objectName().isEmpty());

  entries.pitmUnselectAll->trigger();
  entries.pitmSelectAll->trigger();
  EXPECT_EQ(calls, (std::vector<bool>{false, true}));
  // The select entry ran last, yet no row is selected: with a callback the entries leave the
  // view's selection alone.
  EXPECT_EQ(list.SelectedRows(), 0);
}

}  // namespace
}  // namespace tarnivo
