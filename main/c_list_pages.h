#pragma once
// What a part of the main window puts on the pages of another part's lists: its buttons in the
// page's button row, its command on a double click of a row, its menu on a right click. The list
// parts implement these with the questions of main/window_parts.h, so that no part reaches
// another's form or models.
#include <functional>
#include <vector>

#include "main/window_parts.h"

class QBoxLayout;
class QMenu;
class QObject;
class QTreeView;
class QWidget;

namespace tarnivo {

class TListModel;

// The page's one row of buttons (InsertButtonRow, AddButtonRow of gui/c_page_controls.h) and the
// widget that parents what goes into it.
struct TButtonRow {
  QBoxLayout* layout = nullptr;
  QWidget* parent = nullptr;
};

// List: the part's enumeration of its lists.
template <class List>
class TListPages {
public:
  virtual ~TListPages() = default;
  virtual TButtonRow ButtonRow(List list) const = 0;
  // command (already wrapped: Command, ExclusiveCommand or Guarded) runs on a double click on a
  // row of the list, for as long as context lives.
  virtual void OnRowActivated(List list, QObject* context, std::function<void()> command) = 0;
  // The menu pops up where the list is right-clicked.
  virtual void SetContextMenu(List list, QMenu* menu) = 0;
};

// One list of a page: its view and the model it shows.
struct TListOnPage {
  QTreeView* view = nullptr;
  TListModel* model = nullptr;
};

// What the list parts do for a page whose list sits in the page's own box layout: that layout
// and the page, and the menu popped up where the list is right-clicked.
TButtonRow ButtonRowOf(QTreeView* view);
// The ids of the list's selected rows, and of its chosen row (SelectedIds and CurrentId of
// lists/c_list_model.h).
std::vector<int> SelectedIdsOf(const TListOnPage& list);
int ChosenIdOf(const TListOnPage& list);
void PopUpOnRightClick(QTreeView* view, QMenu* menu);

// The steps, resources, clients and points pages (main/f_main_lists.h).
class TRecordListPages : public TRecordLists, public TListPages<TRecordList> {};
// The tours page (main/f_main_tours.h).
class TTourListPages : public TTourLists, public TListPages<TTourList> {};

}  // namespace tarnivo
