#include "main/c_list_pages.h"

#include <QBoxLayout>
#include <QMenu>
#include <QTreeView>

#include "gui/c_slot_guard.h"

namespace tarnivo {

TButtonRow ButtonRowOf(QTreeView* view) {
  QWidget* page = view->parentWidget();
  return {qobject_cast<QBoxLayout*>(page->layout()), page};
}

void PopUpOnRightClick(QTreeView* view, QMenu* menu) {
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                   Guarded([view, menu](const QPoint& p) { menu->popup(view->viewport()->mapToGlobal(p)); }));
}

}  // namespace tarnivo
