#pragma once
// Pop-up menus of the windows and their lists.
#include <functional>

class QAbstractItemView;
class QAction;
class QMenu;

namespace tarnivo {

// A menu entry with its caption and object name.
QAction* AddMenuEntry(QMenu* menu, const char* sName, const char* sText);

// Object names of the two select-all entries; an entry without one stays unnamed, so the
// language file does not reach it.
struct TSelectAllNames {
  const char* sSelectAll = nullptr;
  const char* sUnselectAll = nullptr;
};

struct TSelectAllEntries {
  QAction* pitmSelectAll = nullptr;
  QAction* pitmUnselectAll = nullptr;
};

// Adds "Tout sélectionner" and "Tout désélectionner" to the menu and pops the menu up where the
// list is right-clicked. The entries call select(true) and select(false), guarded; without a
// select they select or clear the list's rows (lists of check boxes pass their own).
TSelectAllEntries AddSelectAllMenu(QAbstractItemView* view, QMenu* menu, TSelectAllNames names = {},
                                   std::function<void(bool)> select = {});

}  // namespace tarnivo
