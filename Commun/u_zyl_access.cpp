/*
 * Keeps the access types in creation order and runs their load or update one after the other. The
 * base Load and Update raise, so a derived back-end overrides them and calls the two list loops
 * itself.
 */
#include "Commun/u_zyl_access.h"

#include <algorithm>

namespace tarnivo {

TAccessManager::TAccessManager() : AccessDecimalSeparator(DecimalSeparator()) {}

TAccessManager::~TAccessManager() = default;

void TAccessManager::Load() { throw Exception(ClassName() + ".Load not supported"); }

void TAccessManager::Update() { throw Exception(ClassName() + ".Update not supported"); }

void TAccessManager::Clear() { vAccessTypes.clear(); }

void TAccessManager::Delete(int iIndex) {
  // Called for its range check alone; the erase below needs a valid index.
  GetAccessType(iIndex);
  vAccessTypes.erase(vAccessTypes.begin() + iIndex);
}

TAccessType& TAccessManager::GetAccessType(int iIndex) const {
  if (iIndex < 0 || iIndex >= Count()) RaiseListIndexError(iIndex);
  return *vAccessTypes[static_cast<std::size_t>(iIndex)];
}

int TAccessManager::IndexOf(const TAccessType* accessType) const {
  for (std::size_t i = 0; i < vAccessTypes.size(); ++i)
    if (vAccessTypes[i].get() == accessType) return static_cast<int>(i);
  return -1;
}

void TAccessManager::LoadAccessTypes() {
  for (auto& type : vAccessTypes) type->LoadAll();
}

void TAccessManager::UpdateAccessTypes() {
  for (auto& type : vAccessTypes) type->UpdateAll();
}

// Compares addresses, not contents. A null list lets every object through, while an empty one lets
// none.
bool TAccessType::InFilterList(const TData* data) const {
  return !FilterList || std::find(FilterList->begin(), FilterList->end(), data) != FilterList->end();
}

}  // namespace tarnivo
