// The data module's copies of server data: mission-sending profiles, operation types, the last
// position of every unit and the units' operations over a short period. Each refresh fetches
// first and swaps the new array in under its lock, so no lock is held during a server call. The
// accessors hand out shared handles on the cached records, taken under the lock, so that a
// refresh never frees a record a caller still holds.
#include <exception>
#include <mutex>

#include "Commun/u_zyl_const_log.h"
#include "data/d_data.h"
#include "data/module_log.h"
#include "platform/date_time.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

// The server's records, frozen: nothing changes a record once it is cached. A null item stands
// for no record and is left out, so every cached handle by index holds one.
template <class T>
std::vector<std::shared_ptr<const T>> Frozen(std::vector<std::unique_ptr<T>> records) {
  std::vector<std::shared_ptr<const T>> frozen;
  frozen.reserve(records.size());
  for (auto& record : records)
    if (record) frozen.emplace_back(std::move(record));
  return frozen;
}

template <class T>
std::shared_ptr<const T> ItemAt(const std::vector<std::shared_ptr<const T>>& a, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < a.size() ? a[static_cast<std::size_t>(i)] : nullptr;
}

template <class T, class Pred>
std::shared_ptr<const T> FirstWhere(const std::vector<std::shared_ptr<const T>>& a, Pred pred) {
  for (const auto& record : a)
    if (record && pred(*record)) return record;
  return nullptr;
}

// The answer of read, taken under the lock.
template <class Read>
auto Locked(std::mutex& lock, Read read) {
  std::lock_guard guard(lock);
  return read();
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
    auto fresh = Frozen(GetZylOperation()->GetOperationTypesEx(&Session));
    std::lock_guard lock(csOperationsLock);
    FOperationsTypes.swap(fresh);
  } catch (const std::exception& e) {
    // The previous types stay; the refreshes after this one still run.
    LogDataModuleError("RefreshOperationTypes", e);
  }
}

void TdmData::RefreshUnitsAndLocations() {
  zyl::TZYLArrayOfUnitLocation answer = GetZylTracking()->GetUnitsAndLastLocations(&Session);
  // A position dated outside what the program's dates hold is refused: the unit stays, without
  // a position (0/0, as a vehicle without a fix reports), and the row says which one it was.
  for (const auto& location : answer) {
    if (!location || IsDateTimeInRange(location->dt)) continue;
    LogDataModuleWarning("RefreshUnitsAndLocations", "position of unit " + IntToStr(location->iUnitID) + " dated " +
                                                         FloatToStr(location->dt, '.') + " refused");
    location->dt = location->dLati = location->dLongi = 0;
  }
  auto fresh = Frozen(std::move(answer));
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
  auto fresh = Frozen(GetZylOperation()->GetOperationsWithCriteriaEx(&Session, criteria));
  std::lock_guard lock(csOperationsLock);
  FaOperations.swap(fresh);
}

int TdmData::GetCountOperationsTypes() const {
  return Locked(csOperationsLock, [&] { return static_cast<int>(FOperationsTypes.size()); });
}

std::shared_ptr<const zyl::TZYLOperationTypeData> TdmData::GetOperationTypeItemByIndex(int i) const {
  return Locked(csOperationsLock, [&] { return ItemAt(FOperationsTypes, i); });
}

std::shared_ptr<const zyl::TZYLOperationTypeData> TdmData::GetOperationTypeItemById(int id) const {
  return Locked(csOperationsLock,
                [&] { return FirstWhere(FOperationsTypes, [id](const auto& t) { return t.iID == id; }); });
}

int TdmData::GetCountPlanningItems() const {
  return Locked(csOperationsLock, [&] { return static_cast<int>(FaOperations.size()); });
}

std::shared_ptr<const zyl::TZYLOperationData> TdmData::GetPlanningItemByIndex(int i) const {
  return Locked(csOperationsLock, [&] { return ItemAt(FaOperations, i); });
}

int TdmData::GetCountLocations() const {
  return Locked(csPositionsLock, [&] { return static_cast<int>(FUnitsAndLocations.size()); });
}

std::shared_ptr<const zyl::TZYLUnitLocationData> TdmData::GetLocationByIndex(int i) const {
  return Locked(csPositionsLock, [&] { return ItemAt(FUnitsAndLocations, i); });
}

std::shared_ptr<const zyl::TZYLUnitLocationData> TdmData::GetUnitAndLocationByIndex(int i) const {
  return GetLocationByIndex(i);
}

std::shared_ptr<const zyl::TZYLUnitLocationData> TdmData::GetUnitAndLocationByUnitId(int unitId) const {
  return Locked(csPositionsLock, [&] {
    return FirstWhere(FUnitsAndLocations, [unitId](const auto& l) { return l.iUnitID == unitId; });
  });
}

}  // namespace tarnivo
