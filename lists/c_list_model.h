#pragma once
// The Qt model of one list of the main window: rows built by the plain row builders, shown as
// they are, striped, sorted by a click on a column's header. A programmatic fill writes nothing:
// only a check box that the user changes is reported.
#include <functional>

#include <QAbstractTableModel>
#include <QIcon>

#include "lists/list_rows.h"
#include "lists/list_sort.h"

class QTreeView;

namespace tarnivo {

class TListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // The icon of a row's image index, shown in column 0 (NoImageIcon for a list without images).
  using TImageIcon = std::function<QIcon(int iImage)>;
  TListModel(const TListColumns& columns, TImageIcon imageIcon, QObject* parent = nullptr);

  // Replaces every row (a reset of the view), sorted as the last header click asked.
  void SetRows(TListRows rows);
  const TListRows& Rows() const { return rows_; }
  const TListRow* Row(int i) const;
  // Rewrites one row in place.
  void SetRow(int i, TListRow row);
  // A change of some rows: each row replaces the row of its identity (RowIdentity) where it stands
  // and the views redraw those rows only; when a row's cell in the sorted
  // column changed, the rows are sorted again and the views keep their selection. False, with
  // nothing changed, when a row is not in the list (the caller then refills it).
  bool UpdateRows(TListRows rows);
  // The row of an object id, -1 when none.
  int RowOfId(int iId) const;
  // Checks or unchecks every row without reporting it.
  void SetAllChecked(bool bChecked);
  // The user's toggle of several rows at once: the focused row's box flips (the first row's when
  // iFocus has none) and every row of aRows takes its new state, each reported by rowChecked,
  // then checksToggled once. False when none of the rows has a check box.
  bool ToggleChecks(const std::vector<int>& aRows, int iFocus);
  // A click on a column's header: the column's direction flips and the rows are sorted, now and
  // at every later SetRows.
  void HeaderClicked(int iColumn);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
  // The user changed the check box of a row.
  void rowChecked(int iRow, int iId, bool bChecked);
  // After the rows of one ToggleChecks were reported.
  void checksToggled();

private:
  const TListColumns& columns_;
  const TImageIcon imageIcon_;
  TListRows rows_;
  TListSortState sort_;
};

// Whether a click on a column's header sorts the list.
enum class TListHeader { lhSorts, lhFixed };
// A list view on a model: rows selectable as asked, headers that sort unless fixed, no tree
// decoration. Space ticks or unticks the selected rows (ToggleChecks), as the desktop's check
// lists do.
void SetUpListView(QTreeView* view, TListModel* model, bool bMultiSelect, TListHeader eHeader = TListHeader::lhSorts);
// The ids of the selected rows, in view order.
std::vector<int> SelectedIds(const QTreeView* view, const TListModel* model);
// The row the user chose: the current row when it is selected, else the first selected row; -1
// when no row is selected (a current row alone is no choice). CurrentId is that row's id.
int ChosenRow(const QTreeView* view);
int CurrentId(const QTreeView* view, const TListModel* model);
// A filled square of a colour ($00BBGGRR), as the tour lists show it.
QIcon ColorIcon(TColor color);
// The image icons of a list: none, or the colour of the tour palette's position (TourPaletteColor).
QIcon NoImageIcon(int iImage);
QIcon TourColorIcon(int iImage);

}  // namespace tarnivo
