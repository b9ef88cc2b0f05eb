#pragma once
// Named objects kept in owning lists whose names are unique (letters a-z compared without
// regard to case).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Commun/u_conv.h"

namespace tarnivo {

// An index outside a list.
class EListError : public Exception {
public:
  using Exception::Exception;
};
[[noreturn]] void RaiseListIndexError(int iIndex);

class TDataList;

class TData {
public:
  virtual ~TData() = default;
  TData(const TData&) = delete;
  TData& operator=(const TData&) = delete;

  // The class name that error texts carry.
  virtual std::string ClassName() const { return "TData"; }
  // The object's main child list; none here.
  virtual TDataList* MainChildDataList() { return nullptr; }
  // Derived classes copy their fields; the base raises.
  virtual void Assign(const TData& data);
  // Derived classes set their defaults (called once the object is named); the base raises.
  virtual void LoadDefaultValue();

  std::int32_t UserData = 0;

  const std::string& Name() const { return sName; }
  // Raises EAssertionFailed for an empty name or one the list rejects; a name equal to the
  // current one without regard to case changes nothing.
  void SetName(const std::string& sNewName);
  TDataList& DataList() const { return *pDataList; }
  // Moves the object to another list (which then owns it); raises EAssertionFailed when that
  // list rejects the name.
  void SetDataList(TDataList& dataList);

protected:
  explicit TData(TDataList& dataList) : pDataList(&dataList) {}

private:
  friend class TDataList;
  std::string sName;
  TDataList* pDataList;  // the owning list
};

// The "virtual constructor" of a list: makes one object of the list's class for that list.
using TDataClass = std::function<std::unique_ptr<TData>(TDataList& list)>;

template <class T>
TDataClass DataClassOf() {
  return [](TDataList& list) -> std::unique_ptr<TData> { return std::unique_ptr<T>(new T(list)); };
}

class TDataList {
public:
  TDataList(TData* pOwnerData, TDataClass dataClass, std::string sPrefixe);
  virtual ~TDataList() = default;
  TDataList(const TDataList&) = delete;
  TDataList& operator=(const TDataList&) = delete;

  bool CheckName = true;
  TDataClass DataClass;
  TData* OwnerData = nullptr;  // the object the list belongs to, not owned
  std::string Prefixe;

  int Count() const { return static_cast<int>(vItems.size()); }
  // Raises EListError outside 0..Count-1.
  TData& GetDatas(int iIndex) const;
  TData& Datas(int iIndex) const { return GetDatas(iIndex); }

  // A new object of DataClass named sName (through the name rules), appended.
  TData& Add(const std::string& sName);
  // Empties this list first when bClear, then adds a copy of each object of dataList.
  virtual void Assign(const TDataList& dataList, bool bClear);
  void Clear();
  // Removes every object without freeing it: the caller takes them.
  std::vector<std::unique_ptr<TData>> Release();
  void Delete(int iIndex);
  void ClearUserData(std::int32_t iDefault);
  // Appends every object to a caller's plain list; the ByName form then sorts that list by name.
  void FillList(std::vector<TData*>& list) const;
  void FillListByName(std::vector<TData*>& list) const;
  // The first object whose name equals sName exactly.
  TData* GetDataByName(std::string_view sName) const;
  // -1 when none (name compared without regard to a-z case).
  int IndexOf(std::string_view sName) const;
  int IndexOf(const TData* data) const;
  virtual bool IsNameUnique(std::string_view sName) const;
  // Prefix + the first number above every numbered name ("Tour4" after Tour1 and Tour3).
  std::string NewName(const std::string& sPrefixe = {}) const;
  // Prefix + "(n)" with n above every "(n)" already used, 2 at least ("Copie(6)" after Copie(5)).
  std::string NewName2(const std::string& sPrefixe = {}) const;
  // Puts the objects held in list at the positions they have there.
  void Sort(const std::vector<TData*>& list);

private:
  friend class TData;
  std::vector<std::unique_ptr<TData>> vItems;
};

}  // namespace tarnivo
