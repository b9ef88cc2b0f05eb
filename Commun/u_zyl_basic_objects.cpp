/*
 * Implements lists that own named objects, and the objects' side of that tie. The list's factory
 * builds an object that points back to the list; the object is then named, given its defaults and
 * stored last, so one whose naming or defaults raise is destroyed without entering the list. Name
 * checks go through that back pointer, and a move to another list changes the owner and the back
 * pointer together. Objects live on the heap, so plain pointers to them survive a reordering of
 * the list, but not a delete or a clear.
 */
#include "Commun/u_zyl_basic_objects.h"

#include <algorithm>

#include <fmt/format.h>

namespace tarnivo {

namespace {

// The whole text as a decimal integer, 0 when it is not one.
int NumberOrZero(std::string_view s) { return StrToIntDef(s, 0); }

}  // namespace

void RaiseListIndexError(int iIndex) { throw EListError(fmt::format("List index out of bounds ({})", iIndex)); }

void TData::Assign(const TData&) {
  throw Exception("Assign doit être implémentée dans la classe dérivée : " + ClassName());
}

void TData::LoadDefaultValue() {
  throw Exception("LoadDefaultValue doit être implémentée dans la classe dérivée : " + ClassName());
}

void TData::SetName(const std::string& sNewName) {
  if (sNewName.empty()) throw EAssertionFailed("Le nom du Data doit être défini");
  // Must come before the uniqueness test: a stored object would otherwise find itself in the list,
  // and giving "Tour1" its own name again would be refused as a duplicate.
  if (SameText(sNewName, sName)) return;
  if (!pDataList->IsNameUnique(sNewName)) throw EAssertionFailed("Le nom du Data doit être unique : " + sNewName);
  sName = sNewName;
}

void TData::SetDataList(TDataList& dataList) {
  if (&dataList == pDataList) return;
  if (!dataList.IsNameUnique(sName)) throw EAssertionFailed("Le nom du Data doit être unique : " + sName);
  TDataList& old = *pDataList;
  const int iIndex = old.IndexOf(this);
  // An object that its list doesn't hold, such as one Add is still preparing, has no owner pointer
  // to hand over, so it stays where it is.
  if (iIndex < 0) return;
  // The owner pointer is taken out before the erase, which would otherwise destroy this object
  // while its own method runs.
  std::unique_ptr<TData> self = std::move(old.vItems[static_cast<std::size_t>(iIndex)]);
  old.vItems.erase(old.vItems.begin() + iIndex);
  pDataList = &dataList;
  dataList.vItems.push_back(std::move(self));
}

TDataList::TDataList(TData* pOwnerData, TDataClass dataClass, std::string sPrefixe)
    : DataClass(std::move(dataClass)), OwnerData(pOwnerData), Prefixe(std::move(sPrefixe)) {}

TData& TDataList::GetDatas(int iIndex) const {
  if (iIndex < 0 || iIndex >= Count()) RaiseListIndexError(iIndex);
  return *vItems[static_cast<std::size_t>(iIndex)];
}

TData& TDataList::Add(const std::string& sName) {
  std::unique_ptr<TData> data = DataClass(*this);
  data->SetName(sName);
  data->LoadDefaultValue();
  vItems.push_back(std::move(data));
  return *vItems.back();
}

void TDataList::Assign(const TDataList& dataList, bool bClear) {
  if (bClear) Clear();
  // The copy is stored under its name before its fields are copied. A name refused halfway raises
  // and leaves the earlier copies in the list.
  for (const auto& source : dataList.vItems) Add(source->Name()).Assign(*source);
}

void TDataList::Clear() { vItems.clear(); }

std::vector<std::unique_ptr<TData>> TDataList::Release() {
  // The released objects still point back to this list: renaming one checks the name here, so the
  // list must outlive such calls.
  std::vector<std::unique_ptr<TData>> released = std::move(vItems);
  vItems.clear();
  return released;
}

void TDataList::Delete(int iIndex) {
  if (iIndex < 0 || iIndex >= Count()) RaiseListIndexError(iIndex);
  vItems.erase(vItems.begin() + iIndex);
}

void TDataList::ClearUserData(std::int32_t iDefault) {
  for (auto& data : vItems) data->UserData = iDefault;
}

void TDataList::FillList(std::vector<TData*>& list) const {
  for (const auto& data : vItems) list.push_back(data.get());
}

void TDataList::FillListByName(std::vector<TData*>& list) const {
  FillList(list);
  // The sort also covers what the caller's list held before. It is stable, so names that compare
  // equal, possible with CheckName off, keep their order.
  std::stable_sort(list.begin(), list.end(),
                   [](const TData* a, const TData* b) { return CompareText(a->Name(), b->Name()) < 0; });
}

TData* TDataList::GetDataByName(std::string_view sName) const {
  // Case counts here, unlike in IndexOf: "tour1" doesn't find "Tour1", although IsNameUnique would
  // refuse it as taken.
  for (const auto& data : vItems)
    if (data->Name() == sName) return data.get();
  return nullptr;
}

int TDataList::IndexOf(std::string_view sName) const {
  for (std::size_t i = 0; i < vItems.size(); ++i)
    if (SameText(vItems[i]->Name(), sName)) return static_cast<int>(i);
  return -1;
}

int TDataList::IndexOf(const TData* data) const {
  for (std::size_t i = 0; i < vItems.size(); ++i)
    if (vItems[i].get() == data) return static_cast<int>(i);
  return -1;
}

bool TDataList::IsNameUnique(std::string_view sName) const { return !CheckName || IndexOf(sName) == -1; }

std::string TDataList::NewName(const std::string& sPrefixe) const {
  const std::string sPrefix = sPrefixe.empty() ? Prefixe : sPrefixe;
  int n = 1;
  for (const auto& data : vItems) {
    if (!StartsText(sPrefix, data->Name())) continue;
    // A rest that isn't a number gives 0 and leaves n alone: Tour1, Tour3 and TourB lead to Tour4.
    // The gap at 2 isn't filled.
    const int iNumber = NumberOrZero(std::string_view(data->Name()).substr(sPrefix.size()));
    if (iNumber >= n) n = iNumber + 1;
  }
  return sPrefix + IntToStr(n);
}

std::string TDataList::NewName2(const std::string& sPrefixe) const {
  std::string sPrefix = sPrefixe.empty() ? Prefixe : sPrefixe;
  // A number in brackets at the end of the prefix is dropped, so that a copy of a copy doesn't
  // nest: "Copie(5)" becomes "Copie" and leads to "Copie(6)", not "Copie(5)(2)". "Copie(abc)"
  // gives 0 and stays whole.
  if (Utf8Length(sPrefix) > 2 && sPrefix.back() == ')') {
    const std::size_t iOpen = sPrefix.rfind('(');
    if (iOpen != std::string::npos &&
        NumberOrZero(std::string_view(sPrefix).substr(iOpen + 1, sPrefix.size() - iOpen - 2)) != 0)
      sPrefix.erase(iOpen);
  }
  const std::string sStart = sPrefix + "(";
  int n = 2;
  for (const auto& data : vItems) {
    const std::string& sName = data->Name();
    // The size test keeps the length computed below from going under zero. For "Copie(5)" it is 8
    // - 6 - 1 = 1 character, the "5".
    if (!StartsText(sStart, sName) || sName.size() <= sStart.size() || sName.back() != ')') continue;
    const int iNumber = NumberOrZero(std::string_view(sName).substr(sStart.size(), sName.size() - sStart.size() - 1));
    if (iNumber >= n) n = iNumber + 1;
  }
  return sStart + IntToStr(n) + ")";
}

// Moves the objects one by one to the front part: A, B, C sorted by {C, A} gives C, A, B. Entries
// the list doesn't hold are skipped but still use up their position.
void TDataList::Sort(const std::vector<TData*>& list) {
  for (std::size_t p = 0; p < list.size(); ++p) {
    const int iFrom = IndexOf(list[p]);
    if (iFrom < 0) continue;
    // Tested before the object is taken out, so a raise loses nothing, and p stays a valid insert
    // position once the erase has shortened the vector by one.
    if (static_cast<int>(p) >= Count()) RaiseListIndexError(static_cast<int>(p));
    std::unique_ptr<TData> data = std::move(vItems[static_cast<std::size_t>(iFrom)]);
    vItems.erase(vItems.begin() + iFrom);
    vItems.insert(vItems.begin() + static_cast<std::ptrdiff_t>(p), std::move(data));
  }
}

}  // namespace tarnivo
