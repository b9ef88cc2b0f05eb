/*
 * Holds the rows of a list, shows them in a tree view used as a flat table, and carries the user's
 * sorting, selecting and ticking back to them. A refill or a header click resets the model, and on
 * each reset a helper saves the selection by row identity and puts it back, while the columns are
 * measured again. Smaller changes stay in place and tell the views through dataChanged, or through
 * a layout change when the order moves. A tick by the user ends in setData, which reports it;
 * ticks set by code bypass it. SetUpListView ties view, model and helpers together and has to run
 * before any of this works.
 */
#include "lists/c_list_model.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTreeView>

#include "Commun/u_MultiLangue.h"
#include "data/tour_palette.h"
#include "gui/c_convert.h"
#include "gui/c_plain_text.h"

namespace tarnivo {

namespace {

// Odd rows on $F0F0F0, even rows on the window's colour.
const QColor kStripe(0xF0, 0xF0, 0xF0);

// Columns as wide as their caption and the first rows' texts, so a fill of many rows stays cheap.
constexpr int kRowsMeasured = 60;
constexpr int kWidestColumn = 260;

// Column 0 is left out, so it keeps the width set in SetUpListView. A column whose caption needs
// 40 pixels and whose widest measured text needs 70 gets max(58, 84) = 84; a text of 300 gives
// 314, cut to 260. Measuring reads data(), so it formats every cell of the measured rows, hence
// the limit on their number.
void FitColumns(QTreeView* view, const TListModel* model) {
  const QFontMetrics fm(view->font());
  const QFontMetrics fh(view->header()->font());
  const int iRows = std::min(model->rowCount(), kRowsMeasured);
  for (int c = 1; c < model->columnCount(); ++c) {
    int w = fh.horizontalAdvance(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + 18;
    for (int r = 0; r < iRows; ++r)
      w = std::max(w, fm.horizontalAdvance(model->data(model->index(r, c), Qt::DisplayRole).toString()) + 14);
    view->header()->resizeSection(c, std::min(w, kWidestColumn));
  }
}

// A reload or a sort resets the model, and with it the view's selection: the rows that were
// selected and the current row are found again by what they show, so the next command acts on
// the rows the user chose.
class TSelectionKeeper : public QObject {
public:
  // The view is the parent and so deletes the keeper. Save has to run while the model still holds
  // the old rows, and Restore once the new ones are in place.
  TSelectionKeeper(QTreeView* view, TListModel* model) : QObject(view), view_(view), model_(model) {
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { Save(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { Restore(); });
  }

private:
  // Identities are kept, not indexes, since a reset invalidates every index. Without a current
  // index the row is -1, Row answers null and sCurrent_ stays empty.
  void Save() {
    selected_.clear();
    sCurrent_.clear();
    bSaved_ = false;
    QItemSelectionModel* sel = view_->selectionModel();
    if (!sel) return;
    for (const QModelIndex& i : sel->selectedRows())
      if (const TListRow* row = model_->Row(i.row())) selected_.insert(RowIdentity(*row));
    if (const TListRow* row = model_->Row(view_->currentIndex().row())) sCurrent_ = RowIdentity(*row);
    bSaved_ = true;
  }

  // Works on the new rows, in their new order. Selected rows that are gone are dropped silently;
  // rows sharing a saved identity are all selected.
  void Restore() {
    QItemSelectionModel* sel = view_->selectionModel();
    if (!bSaved_ || !sel) return;
    bSaved_ = false;
    QItemSelection selection;
    int iCurrent = -1;
    const int n = model_->rowCount();
    const int iLastColumn = model_->columnCount() - 1;
    // Runs of neighbouring rows make one range each, so selecting every row stays cheap.
    int iRunStart = -1;
    // Closes the open run at iEnd, if there is one. With rows 1, 2 and 4 of 0..5 selected, row 3
    // closes 1-2, row 5 closes 4-4, and the call after the loop finds nothing open; that last call
    // matters when the run reaches the final row.
    auto endRun = [&](int iEnd) {
      if (iRunStart >= 0)
        selection.append(QItemSelectionRange(model_->index(iRunStart, 0), model_->index(iEnd, iLastColumn)));
      iRunStart = -1;
    };
    for (int r = 0; r < n; ++r) {
      const std::string sId = RowIdentity(*model_->Row(r));
      if (sId == sCurrent_) iCurrent = r;
      if (!selected_.count(sId))
        endRun(r - 1);
      else if (iRunStart < 0)
        iRunStart = r;
    }
    endRun(n - 1);
    // NoUpdate moves the current row without touching the selection, which the next line then sets
    // as a whole.
    if (iCurrent >= 0) sel->setCurrentIndex(model_->index(iCurrent, 0), QItemSelectionModel::NoUpdate);
    if (!selection.isEmpty()) sel->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  QTreeView* view_;
  TListModel* model_;
  std::unordered_set<std::string> selected_;
  std::string sCurrent_;
  bool bSaved_ = false;
};

// Space on a list of check boxes ticks or unticks every selected row when the focused row is one
// of them, else the focused row alone. Ctrl+Space stays the view's (it selects).
class TCheckKeys : public QObject {
public:
  TCheckKeys(QTreeView* view, TListModel* model) : QObject(view), view_(view), model_(model) {
    view->installEventFilter(this);
  }

protected:
  // False lets the key go on to the view. True, when ToggleChecks found a box to act on, consumes
  // it, so the view does not handle the same Space a second time.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != view_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() != Qt::Key_Space || (key->modifiers() & ~Qt::KeypadModifier)) return false;
    const int iFocus = view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
    std::vector<int> rows;
    // With rows 2, 3 and 5 selected, focus on 3 gives all three; focus on 7 skips this loop, and
    // the line after it takes row 7 alone.
    if (QItemSelectionModel* sel = view_->selectionModel();
        sel && (iFocus < 0 || sel->isRowSelected(iFocus, QModelIndex())))
      for (const QModelIndex& i : sel->selectedRows()) rows.push_back(i.row());
    if (rows.empty() && iFocus >= 0) rows.push_back(iFocus);
    // The selection lists rows in the order they were picked; ToggleChecks may take its state from
    // the first row, which should be the topmost.
    std::sort(rows.begin(), rows.end());
    return model_->ToggleChecks(rows, iFocus);
  }

private:
  QTreeView* view_;
  TListModel* model_;
};

}  // namespace

// columns_ is a reference, not a copy: the column table passed here must outlive the model, so
// never pass a temporary.
TListModel::TListModel(const TListColumns& columns, TImageIcon imageIcon, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns), imageIcon_(std::move(imageIcon)) {}

// Sorting happens between begin and end of the reset, so the views never see the unsorted rows.
// Without a sort key the rows keep the order they came in.
void TListModel::SetRows(TListRows rows) {
  beginResetModel();
  rows_ = std::move(rows);
  // The sort the user chose holds across refills, as the chosen rows do.
  if (const std::optional<int> iKey = sort_.Key()) SortRows(rows_, columns_, *iKey);
  endResetModel();
}

// The bounds check lets callers pass the row of an invalid index (-1) and get null. The pointer is
// good only until the rows are next replaced or sorted.
const TListRow* TListModel::Row(int i) const {
  if (i < 0 || i >= static_cast<int>(rows_.size())) return nullptr;
  return &rows_[static_cast<std::size_t>(i)];
}

// An index out of range is ignored. The row stays where it is even if its sorted cell changed;
// UpdateRows is the call that sorts again.
void TListModel::SetRow(int i, TListRow row) {
  if (!Row(i)) return;
  rows_[static_cast<std::size_t>(i)] = std::move(row);
  emit dataChanged(index(i, 0), index(i, columnCount() - 1));
}

// Works in two passes: every row is located before the first is written, which is what makes a
// false answer leave the list untouched. Rows with an sKey are searched by it one by one, the
// others by iId through the map, where the first of equal ids wins.
bool TListModel::UpdateRows(TListRows rows) {
  std::unordered_map<int, int> byId;
  byId.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].sKey.empty()) byId.emplace(rows_[i].iId, static_cast<int>(i));
  std::vector<int> at;
  at.reserve(rows.size());
  for (const TListRow& r : rows) {
    int i = -1;
    if (r.sKey.empty()) {
      const auto it = byId.find(r.iId);
      if (it != byId.end()) i = it->second;
    } else {
      for (std::size_t j = 0; j < rows_.size() && i < 0; ++j)
        if (rows_[j].sKey == r.sKey) i = static_cast<int>(j);
    }
    if (i < 0) return false;
    at.push_back(i);
  }
  const std::optional<int> iKey = sort_.Key();
  // The key's absolute value is the column: 3 and -3 both compare cell 3.
  const auto iSortColumn = static_cast<std::size_t>(iKey ? std::abs(*iKey) : 0);
  bool bResort = false;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    TListRow& old = rows_[static_cast<std::size_t>(at[k])];
    // Must come before the move below, which overwrites the old cell. Cell() formats just this one
    // cell if the row has not been shown yet.
    if (iKey && *iKey != 0 && old.Cell(iSortColumn) != rows[k].Cell(iSortColumn)) bResort = true;
    old = std::move(rows[k]);
    emit dataChanged(index(at[k], 0), index(at[k], columnCount() - 1));
  }
  if (bResort) {
    // Moved rows keep their selection: the views follow the persistent indexes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal above, because views and selection models may create persistent
    // indexes in answer to it. The identities are taken before the sort, while the row numbers
    // still match.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::string> identities;
    identities.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& i : before) identities.push_back(Row(i.row()) ? RowIdentity(*Row(i.row())) : std::string());
    SortRows(rows_, columns_, *iKey);
    std::unordered_map<std::string, int> rowOf;
    rowOf.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) rowOf.emplace(RowIdentity(rows_[i]), static_cast<int>(i));
    QModelIndexList after;
    after.reserve(before.size());
    // Both lists must pair up one to one. An index on row 4, column 2, whose row was sorted to 1
    // becomes row 1, column 2; an identity not found gives an invalid index.
    for (qsizetype i = 0; i < before.size(); ++i) {
      const auto it = rowOf.find(identities[static_cast<std::size_t>(i)]);
      after.push_back(it == rowOf.end() ? QModelIndex() : index(it->second, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }
  return true;
}

int TListModel::RowOfId(int iId) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].iId == iId) return static_cast<int>(i);
  return -1;
}

// Writes iCheck directly instead of through setData, so rowChecked is not emitted. Rows without a
// box keep kNoCheck.
void TListModel::SetAllChecked(bool bChecked) {
  for (auto& r : rows_)
    if (r.iCheck != kNoCheck) r.iCheck = bChecked ? 1 : 0;
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

// A focused row outside aRows gives the new state but is not changed itself. With rows 1, 2, 3
// ticked, unticked, ticked and focus on 1, the new state is unticked: rows 1 and 3 change and are
// reported, row 2 already has it and is skipped.
bool TListModel::ToggleChecks(const std::vector<int>& aRows, int iFocus) {
  const auto checkable = [this](int i) { return Row(i) && Row(i)->iCheck != kNoCheck; };
  if (!checkable(iFocus)) {
    const auto first = std::find_if(aRows.begin(), aRows.end(), checkable);
    if (first == aRows.end()) return false;
    iFocus = *first;
  }
  // Fixed before the loop, since the loop flips the focused row too.
  const bool bChecked = Row(iFocus)->iCheck != 1;
  for (int i : aRows)
    if (checkable(i) && (Row(i)->iCheck == 1) != bChecked)
      setData(index(i, 0), bChecked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  emit checksToggled();
  return true;
}

// The sort state remembers the click, and SetRows reads it back through Key(). Being a reset, this
// also runs the selection keeper and the column fitting.
void TListModel::HeaderClicked(int iColumn) {
  const int iKey = sort_.Click(iColumn);
  beginResetModel();
  SortRows(rows_, columns_, iKey);
  endResetModel();
}

// No row has children, which keeps the tree view flat.
int TListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TListModel::data(const QModelIndex& index, int role) const {
  const TListRow* row = Row(index.row());
  if (!row) return {};
  const auto col = static_cast<std::size_t>(index.column());
  switch (role) {
    case Qt::DisplayRole: {
      // A row is formatted when a view first shows it.
      const std::vector<std::string>& cells = row->Cells();
      return col < cells.size() ? Q(cells[col]) : QString();
    }
    case Qt::ToolTipRole: {
      const std::vector<std::string>& cells = row->Cells();
      if (col < columns_.size() && columns_[col].bToolTip && col < cells.size() && !cells[col].empty())
        return PlainToolTip(cells[col]);
      return {};
    }
    // Striped by position in the view, not by record, so the stripes still alternate after a sort.
    case Qt::BackgroundRole: return index.row() % 2 == 1 ? QVariant(kStripe) : QVariant();
    case Qt::DecorationRole:
      if (col == 0 && row->iImage != kNoImage) return imageIcon_(row->iImage);
      return {};
    case Qt::CheckStateRole:
      if (col == 0 && row->iCheck != kNoCheck) return row->iCheck == 1 ? Qt::Checked : Qt::Unchecked;
      return {};
    default: return {};
  }
}

QVariant TListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= columnCount()) return {};
  // In the language of the moment: headers are asked again at each paint.
  return Q(TranslateText(columns_[static_cast<std::size_t>(section)].sCaption));
}

// Without this flag the view would not let the user tick the box, and setData would not be reached
// by a click.
Qt::ItemFlags TListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  const TListRow* row = Row(index.row());
  if (row && index.column() == 0 && row->iCheck != kNoCheck) f |= Qt::ItemIsUserCheckable;
  return f;
}

// Any value other than Qt::Checked counts as unticked. The new state is stored before either
// signal, so their receivers read it from the row.
bool TListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const TListRow* row = Row(index.row());
  if (!row || role != Qt::CheckStateRole || index.column() != 0 || row->iCheck == kNoCheck) return false;
  const bool bChecked = value.toInt() == Qt::Checked;
  rows_[static_cast<std::size_t>(index.row())].iCheck = bChecked ? 1 : 0;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  emit rowChecked(index.row(), row->iId, bChecked);
  return true;
}

// Call it once per view: a second call would connect the header again, and one click would then
// sort twice. setModel comes first because it creates the selection model and the header's
// sections, and because the view's own reset handling then runs ahead of the keeper's Restore.
void SetUpListView(QTreeView* view, TListModel* model, bool bMultiSelect, TListHeader eHeader) {
  view->setModel(model);
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setAlternatingRowColors(false);
  view->setAllColumnsShowFocus(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(bMultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  // Qt's own sorting stays off; clicks go to HeaderClicked instead.
  view->setSortingEnabled(false);
  QHeaderView* header = view->header();
  header->setSectionsClickable(eHeader == TListHeader::lhSorts);
  header->setStretchLastSection(false);
  header->setDefaultSectionSize(90);
  header->resizeSection(0, 36);
  if (eHeader == TListHeader::lhSorts)
    QObject::connect(header, &QHeaderView::sectionClicked, model, [model](int i) { model->HeaderClicked(i); });
  QObject::connect(model, &QAbstractItemModel::modelReset, view, [view, model] { FitColumns(view, model); });
  new TSelectionKeeper(view, model);
  new TCheckKeys(view, model);
  // The connection above covers later resets only; this call fits the rows the model already
  // holds.
  FitColumns(view, model);
}

std::vector<int> SelectedIds(const QTreeView* view, const TListModel* model) {
  std::vector<int> ids;
  if (!view || !model || !view->selectionModel()) return ids;
  // The selection model lists rows in the order they were selected; callers want the list's order.
  QModelIndexList rows = view->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& i : rows)
    if (const TListRow* row = model->Row(i.row())) ids.push_back(row->iId);
  return ids;
}

// With rows 5 and 2 selected, a current row 5 answers 5, while an unselected current row 8 answers
// 2.
int ChosenRow(const QTreeView* view) {
  if (!view || !view->selectionModel()) return -1;
  // Qt gives a list a current row as soon as it takes the focus, chosen or not: only a row the
  // user selected is a choice, the current one when it is, else the first selected.
  const QItemSelectionModel* sel = view->selectionModel();
  const QModelIndex current = view->currentIndex();
  if (current.isValid() && sel->isRowSelected(current.row(), current.parent())) return current.row();
  int iRow = -1;
  for (const QModelIndex& i : sel->selectedRows())
    if (iRow < 0 || i.row() < iRow) iRow = i.row();
  return iRow;
}

// A null view or model, or no selected row, ends in -1, as ChosenRow's -1 makes Row answer null.
int CurrentId(const QTreeView* view, const TListModel* model) {
  const TListRow* row = model ? model->Row(ChosenRow(view)) : nullptr;
  return row ? row->iId : -1;
}

QIcon ColorIcon(TColor color) {
  QPixmap pixmap(12, 12);
  pixmap.fill(ToQColor(color));
  QPainter p(&pixmap);
  p.setPen(Qt::darkGray);
  // The one-pixel outline of an 11 by 11 rectangle covers pixels 0 to 11, just the edge of the 12
  // by 12 square.
  p.drawRect(0, 0, 11, 11);
  return QIcon(pixmap);
}

QIcon NoImageIcon(int) { return {}; }

QIcon TourColorIcon(int iImage) { return ColorIcon(TourPaletteColor(iImage)); }

}  // namespace tarnivo
