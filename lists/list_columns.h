#pragma once
// Rows of the lists and the column tables they are built from. A list's columns are named by
// an enum of its own, and one table gives each column its caption, its sort and its cell, so a
// list that shows part of another names the columns it shows and a column added anywhere moves
// nothing else.
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnivo {

// How a column sorts.
enum class TCompareKind {
  ckText,     // case-sensitive ordinal comparison of the cells
  ckSmart,    // as integers when both convert, else as decimals, else as text
  ckKey,      // the row's numeric key of that column
  ckPercent,  // the cell without its last character as integers, else smart
  ckCheck,    // the check box: checked rows first, whatever the direction
};

struct TListColumn {
  std::string sCaption;
  TCompareKind eKind = TCompareKind::ckSmart;
  bool bToolTip = false;  // the cell's text is its tool tip too, for texts longer than the column
};
using TListColumns = std::vector<TListColumn>;

inline constexpr int kNoImage = -1;
inline constexpr int kNoCheck = -1;

// What the cells of a row are formatted from when they are first read: a copy of its record,
// never a pointer into a list that a reload frees. A list of many rows formats only the rows a
// view shows, and a sort only its column.
class TRowCells {
public:
  virtual ~TRowCells() = default;
  // Every cell of the row, column 0 included.
  virtual std::vector<std::string> All() const = 0;
  // One cell; empty past the last column.
  virtual std::string Cell(std::size_t iColumn) const = 0;
  virtual std::size_t Count() const = 0;
};

struct TListRow {
  int iId = -1;           // the object's number, or its position in the list it came from
  int iImage = kNoImage;  // an index into the list's icons, shown in column 0
  int iCheck = kNoCheck;  // 0 or 1 where the list has check boxes
  // Column 0 included. A row with a source has them once Cells() was read: read them there.
  mutable std::vector<std::string> aCells;
  std::vector<double> aKeys;  // by column, for ckKey columns
  std::string sKey;           // what the row shows when iId is no lasting identity (tours: their codes)
  mutable std::shared_ptr<const TRowCells> source{};

  // The cells, formatted from the source the first time (the source is then let go).
  const std::vector<std::string>& Cells() const {
    if (source) {
      aCells = source->All();
      source.reset();
    }
    return aCells;
  }
  // One cell, empty past the row's cells; a row not yet formatted formats that cell alone.
  std::string Cell(std::size_t iColumn) const {
    if (source) return source->Cell(iColumn);
    return iColumn < aCells.size() ? aCells[iColumn] : std::string();
  }
  bool HasCell(std::size_t iColumn) const { return iColumn < (source ? source->Count() : aCells.size()); }
};
using TListRows = std::vector<TListRow>;

// One column of a table: Source is what a row is built from.
template <class Column, class Source>
struct TColumnDef {
  Column eColumn;
  std::string sCaption;
  TCompareKind eKind = TCompareKind::ckSmart;
  std::string (*Cell)(const Source&) = nullptr;  // none: the cell stays empty
  double (*Key)(const Source&) = nullptr;        // the sort key of a ckKey column
  bool bToolTip = false;
};

// A column that a list shows, with the list's own caption or sort where they differ from the
// table's.
template <class Column>
struct TShownColumn {
  TShownColumn(Column c, const char* caption = nullptr, std::optional<TCompareKind> kind = std::nullopt)
      : eColumn(c), sCaption(caption), eKind(kind) {}
  Column eColumn;
  const char* sCaption;
  std::optional<TCompareKind> eKind;
};

template <class Column, class Source>
class TColumnTable {
public:
  using TDef = TColumnDef<Column, Source>;
  using TView = std::vector<TShownColumn<Column>>;

  // The columns in the order of the enum, each once.
  explicit TColumnTable(std::vector<TDef> defs) : defs_(std::move(defs)) {
    for (std::size_t i = 0; i < defs_.size(); ++i) {
      if (Index(defs_[i].eColumn) != i) throw std::logic_error("column table out of enum order: " + defs_[i].sCaption);
      columns_.push_back({defs_[i].sCaption, defs_[i].eKind, defs_[i].bToolTip});
      all_.emplace_back(defs_[i].eColumn);
    }
  }

  static std::size_t Index(Column c) { return static_cast<std::size_t>(c); }

  // Every column of the table.
  const TListColumns& Columns() const { return columns_; }
  const TView& All() const { return all_; }
  // The columns of a list showing part of the table.
  TListColumns Columns(const TView& view) const {
    TListColumns out;
    out.reserve(view.size());
    for (const auto& v : view) {
      TListColumn c = columns_.at(Index(v.eColumn));
      if (v.sCaption) c.sCaption = v.sCaption;
      if (v.eKind) c.eKind = *v.eKind;
      out.push_back(std::move(c));
    }
    return out;
  }

  // The cells and sort keys of a row of every column.
  void Fill(TListRow& row, const Source& x) const { Fill(row, x, All()); }
  // ... of the shown columns only.
  void Fill(TListRow& row, const Source& x, const TView& view) const {
    row.aCells.clear();
    row.aCells.reserve(view.size());
    row.aKeys.clear();
    if (HasKey(view)) row.aKeys.assign(view.size(), 0);
    for (std::size_t i = 0; i < view.size(); ++i) {
      const TDef& d = defs_.at(Index(view[i].eColumn));
      row.aCells.push_back(d.Cell ? d.Cell(x) : std::string());
      if (d.Key) row.aKeys[i] = d.Key(x);
    }
  }

  // The row of a record with its id, every column or the shown ones; no image, no check box.
  TListRow Row(const Source& x, int iId) const { return Row(x, iId, All()); }
  TListRow Row(const Source& x, int iId, const TView& view) const {
    TListRow row;
    row.iId = iId;
    Fill(row, x, view);
    return row;
  }

  // A row of every column per record, its id the record's position, or what IdOf answers.
  template <class Records>
  TListRows Rows(const Records& records) const {
    return Rows(records, [](const Source&, int iPosition) { return iPosition; });
  }
  template <class Records, class IdOf>
  TListRows Rows(const Records& records, IdOf idOf) const {
    TListRows rows;
    rows.reserve(records.size());
    for (const Source& x : records) rows.push_back(Row(x, idOf(x, static_cast<int>(rows.size()))));
    return rows;
  }

  // The cell of a record in a column.
  std::string Cell(const Source& x, Column c) const {
    const TDef& d = defs_.at(Index(c));
    return d.Cell ? d.Cell(x) : std::string();
  }

  // The cell of a column in a row holding every column; empty when the row is shorter.
  static const std::string& Text(const TListRow& row, Column c) {
    static const std::string kEmpty;
    const std::size_t i = Index(c);
    const std::vector<std::string>& cells = row.Cells();
    return i < cells.size() ? cells[i] : kEmpty;
  }

private:
  bool HasKey(const TView& view) const {
    for (const auto& v : view)
      if (defs_.at(Index(v.eColumn)).Key) return true;
    return false;
  }

  std::vector<TDef> defs_;
  TListColumns columns_;
  TView all_;
};

}  // namespace tarnivo
