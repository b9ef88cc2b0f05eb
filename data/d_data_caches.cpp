// The data module's copies of server data: mission-sending profiles, operation types, the last
// position of every unit and the units' operations over a short period. Each refresh fetches
// first and swaps the new array in under its lock, so no lock is held during a server call.
#include <exception>
#include <mutex>
#include <system_error>

#include "Commun/u_zyl_const_log.h"
#include "data/d_data.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

template <typename Array>
auto ItemAt(const Array& a, int i) -> decltype(a[0].get()) {
  return i >= 0 && static_cast<std::size_t>(i) < a.size() ? a[i].get() : nullptr;
}

}  // namespace

void TdmData::ActiveAutomaticRefresh() {
  {
    std::lock_guard lock(csOperationsLock);
    FdtPlanningFrom = static_cast<TDateTime>(Trunc(Now()));
    FdtPlanningTo = FdtPlanningFrom + 1;
  }
  RefreshProfilesSendingMission();
  RefreshOperationTypes();
  RefreshUnitsAndLocations();
  RefreshOperations();
}

void TdmData::SetDatePlanning(TDateTime dt) {
  {
    std::lock_guard lock(csOperationsLock);
    FdtPlanningFrom = static_cast<TDateTime>(Trunc(dt));
    FdtPlanningTo = FdtPlanningFrom + 1;
  }
  RefreshOperations();
}

void TdmData::RefreshProfilesSendingMission() {
  FaProfilesSendingMission = GetZylOperation()->GetProfilesSendingMission(&Session);
}

void TdmData::RefreshOperationTypes() {
  try {
    FOperationsTypes = GetZylOperation()->GetOperationTypesEx(&Session);
  } catch (const std::exception& e) {
    // The previous types stay; the refreshes after this one still run.
    LogDataModuleError("RefreshOperationTypes", e);
  }
}

void TdmData::RefreshUnitsAndLocations() {
  zyl::TZYLArrayOfUnitLocation fresh = GetZylTracking()->GetUnitsAndLastLocations(&Session);
  std::lock_guard lock(csPositionsLock);
  FUnitsAndLocations.swap(fresh);
  iNbItems = static_cast<int>(FUnitsAndLocations.size());
  if (unitIds.empty())
    for (const auto& location : FUnitsAndLocations)
      if (location) unitIds.push_back(location->iUnitID);
}

void TdmData::RefreshOperations() {
  zyl::TZYLOperationsCriteria criteria;
  {
    std::lock_guard lock(csPositionsLock);
    criteria.unitIds = unitIds;
  }
  {
    std::lock_guard lock(csOperationsLock);
    criteria.iFirstDay = static_cast<std::int32_t>(Trunc(FdtPlanningFrom));
    criteria.iLastDay = static_cast<std::int32_t>(Trunc(FdtPlanningTo + 1));
  }
  zyl::TZYLArrayOfOperation fresh = GetZylOperation()->GetOperationsWithCriteriaEx(&Session, criteria);
  std::lock_guard lock(csOperationsLock);
  FaOperations.swap(fresh);
}

int TdmData::GetCountOperationsTypes() const { return static_cast<int>(FOperationsTypes.size()); }

zyl::TZYLOperationTypeData* TdmData::GetOperationTypeItemByIndex(int i) const { return ItemAt(FOperationsTypes, i); }

zyl::TZYLOperationTypeData* TdmData::GetOperationTypeItemById(int id) const {
  for (const auto& type : FOperationsTypes)
    if (type && type->iID == id) return type.get();
  return nullptr;
}

int TdmData::GetCountPlanningItems() {
  try {
    std::lock_guard lock(csOperationsLock);
    return static_cast<int>(FaOperations.size());
  } catch (const std::system_error&) {
    return -1;
  }
}

zyl::TZYLOperationData* TdmData::GetPlanningItemByIndex(int i) {
  std::lock_guard lock(csOperationsLock);
  return ItemAt(FaOperations, i);
}

int TdmData::GetCountLocations() {
  try {
    std::lock_guard lock(csPositionsLock);
    return static_cast<int>(FUnitsAndLocations.size());
  } catch (const std::system_error&) {
    return -1;
  }
}

zyl::TZYLUnitLocationData* TdmData::GetLocationByIndex(int i) {
  std::lock_guard lock(csPositionsLock);
  return ItemAt(FUnitsAndLocations, i);
}

zyl::TZYLUnitLocationData* TdmData::GetUnitAndLocationByIndex(int i) { return GetLocationByIndex(i); }

zyl::TZYLUnitLocationData* TdmData::GetUnitAndLocationByUnitId(int unitId) {
  std::lock_guard lock(csPositionsLock);
  for (const auto& location : FUnitsAndLocations)
    if (location && location->iUnitID == unitId) return location.get();
  return nullptr;
}

}  // namespace tarnivo
