#pragma once
// Storage back-ends that load and save lists of named objects, through one access type per
// kind of data.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Commun/u_zyl_basic_objects.h"

namespace tarnivo {

class TAccessType;

class TAccessManager {
public:
  TAccessManager();
  virtual ~TAccessManager();
  TAccessManager(const TAccessManager&) = delete;
  TAccessManager& operator=(const TAccessManager&) = delete;

  virtual std::string ClassName() const { return "TAccessManager"; }
  // The base raises "<class>.Load not supported" / "<class>.Update not supported".
  virtual void Load();
  virtual void Update();

  // The system's decimal separator at creation; used for the numbers of the storage.
  char AccessDecimalSeparator;

  int Count() const { return static_cast<int>(vAccessTypes.size()); }
  // Creates an access type of class T on this manager, which owns it.
  template <class T, class... Args>
  T& CreateAccessType(Args&&... args) {
    auto type = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& ref = *type;
    vAccessTypes.push_back(std::move(type));
    return ref;
  }
  void Clear();
  void Delete(int iIndex);  // frees it
  TAccessType& GetAccessType(int iIndex) const;
  int IndexOf(const TAccessType* accessType) const;

protected:
  // LoadAll / UpdateAll of every access type, in list order.
  void LoadAccessTypes();
  void UpdateAccessTypes();

private:
  std::vector<std::unique_ptr<TAccessType>> vAccessTypes;
};

class TAccessType {
public:
  TAccessType(TAccessManager& accessManager, TDataList* dataList) : AccessManager(accessManager), DataList(dataList) {}
  virtual ~TAccessType() = default;
  TAccessType(const TAccessType&) = delete;
  TAccessType& operator=(const TAccessType&) = delete;

  virtual void LoadData(TData&) {}
  virtual void LoadAll() {}
  virtual void UpdateData(TData&) {}
  virtual void UpdateAll() {}

  // True without a filter list, else whether data is in it.
  bool InFilterList(const TData* data) const;

  TAccessManager& AccessManager;
  TDataList* DataList;                              // not owned
  const std::vector<TData*>* FilterList = nullptr;  // not owned; none means every object
};

}  // namespace tarnivo
