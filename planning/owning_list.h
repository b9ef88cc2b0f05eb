#pragma once
// The list that owns the planning records it holds, and the id array: what the records' headers
// need without the column tables and the query machinery (planning/u_planif_basis_fields.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/db_fwd.h"

namespace tarnivo {

// Shared dynamic array of record numbers.
using TZYLArrayOfId = std::vector<int>;

// A stamp unique in the process (user-interface thread only).
inline std::uint64_t NextListVersion() {
  static std::uint64_t iLast = 0;
  return ++iLast;
}

// The shape that the model lists share: the list owns its items; GetItem gives null outside
// 0 .. Count-1; Delete hands the item back to the caller instead of freeing it. Walking the list
// (`for (const auto& item : list)`) gives the owning pointers in list order.
template <class T>
class TOwningList {
public:
  TOwningList() { Touch(); }
  TOwningList(const TOwningList&) = delete;
  TOwningList& operator=(const TOwningList&) = delete;

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  int Count() const { return static_cast<int>(items_.size()); }
  T* GetItem(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
  }
  T* Item(int index) const { return GetItem(index); }
  void Add(std::unique_ptr<T> item) {
    if (!item) return;
    items_.push_back(std::move(item));
    Touch();
  }
  // Null when the item is not in the list.
  std::unique_ptr<T> Delete(const T* item) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == item; });
    return it == items_.end() ? nullptr : Take(it);
  }
  std::unique_ptr<T> Delete(int iIndex) {
    if (iIndex < 0 || iIndex >= Count()) return nullptr;
    return Take(items_.begin() + iIndex);
  }
  void ClearList() {
    items_.clear();
    Touch();
  }

  // A stamp unique in the process, renewed by every load, addition, removal and sort, so that
  // views computed from the list know when to compute again. Code that changes an item's place
  // or the codes a view groups by calls Touch.
  std::uint64_t Version() const { return iVersion_; }
  void Touch() { iVersion_ = NextListVersion(); }

protected:
  // The first item in list order for which pred holds, or null.
  template <class Pred>
  T* FindFirst(Pred pred) const {
    for (const auto& p : items_)
      if (pred(*p)) return p.get();
    return nullptr;
  }
  // Runs the query and appends one item per row, loaded with T::LoadFromDB on the open query
  // whatever that answers; an error stops the walk and raises, keeping the items appended. The
  // rows are read one at a time (OpenForward): none is copied but the item's own. The query's
  // type is a parameter so that a list's header needs only the name TDbQuery.
  template <class Query = TDbQuery>
  void AppendRows(Query& q) {
    for (q.OpenForward(); !q.Eof(); q.Next()) {
      auto item = std::make_unique<T>();
      item->LoadFromDB(q);
      items_.push_back(std::move(item));
      Touch();
    }
  }

  std::vector<std::unique_ptr<T>> items_;

private:
  std::unique_ptr<T> Take(typename std::vector<std::unique_ptr<T>>::iterator it) {
    auto removed = std::move(*it);
    items_.erase(it);
    Touch();
    return removed;
  }

  std::uint64_t iVersion_ = 0;
};

}  // namespace tarnivo
