/*
 * Finds a list's button row through the view's parent page, forwards selection questions to the
 * list model's helpers and wires context menus.
 */
#include "main/c_list_pages.h"

#include <QBoxLayout>
#include <QMenu>
#include <QTreeView>

#include "gui/c_slot_guard.h"
#include "lists/c_list_model.h"

namespace tarnivo {

TButtonRow ButtonRowOf(QTreeView* view) {
  QWidget* page = view->parentWidget();
  // The layout is null when the page's own layout is not a box layout.
  return {qobject_cast<QBoxLayout*>(page->layout()), page};
}

std::vector<int> SelectedIdsOf(const TListOnPage& list) { return SelectedIds(list.view, list.model); }

int ChosenIdOf(const TListOnPage& list) { return CurrentId(list.view, list.model); }

void PopUpOnRightClick(QTreeView* view, QMenu* menu) {
  // Qt emits customContextMenuRequested only under this policy.
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                   Guarded([view, menu](const QPoint& p) { menu->popup(view->viewport()->mapToGlobal(p)); }));
}

}  // namespace tarnivo
