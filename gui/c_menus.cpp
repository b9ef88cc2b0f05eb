/*
 * Adds named entries to menus and ties a pair of select-all entries to an item view.
 * AddSelectAllMenu makes both through AddMenuEntry, connects them to one select function and lets
 * a right-click on the view open the menu.
 */
#include "gui/c_menus.h"

#include <utility>

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>

#include "gui/c_slot_guard.h"

namespace tarnivo {

QAction* AddMenuEntry(QMenu* menu, const char* sName, const char* sText) {
  QAction* a = menu->addAction(QString::fromUtf8(sText));
  if (sName) a->setObjectName(QString::fromLatin1(sName));
  return a;
}

TSelectAllEntries AddSelectAllMenu(QAbstractItemView* view, QMenu* menu, TSelectAllNames names,
                                   std::function<void(bool)> select) {
  if (!select)
    select = [view](bool bSelect) {
      if (bSelect)
        view->selectAll();
      else
        view->clearSelection();
    };
  TSelectAllEntries entries{AddMenuEntry(menu, names.sSelectAll, "Tout sélectionner"),
                            AddMenuEntry(menu, names.sUnselectAll, "Tout désélectionner")};
  QObject::connect(entries.pitmSelectAll, &QAction::triggered, menu, Guarded([select] { select(true); }));
  QObject::connect(entries.pitmUnselectAll, &QAction::triggered, menu, Guarded([select] { select(false); }));
  // Qt emits customContextMenuRequested only under this policy, so without it the menu would not
  // open.
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu as context ends the connection with it; the point arrives in viewport coordinates,
  // hence the mapping.
  QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                   Guarded([view, menu](const QPoint& p) { menu->popup(view->viewport()->mapToGlobal(p)); }));
  return entries;
}

}  // namespace tarnivo
