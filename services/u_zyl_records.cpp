#include "services/u_zyl_records.h"

#include <fmt/format.h>

namespace tarnivo::zyl {

#define M(C, m) TARNIVO_MEMBER(C, m)

TARNIVO_REMOTABLE_TYPE(TZYLAddressData, M(TZYLAddressData, iId), M(TZYLAddressData, sAddress1),
                       M(TZYLAddressData, sAddress2), M(TZYLAddressData, sAddress3), M(TZYLAddressData, sZipCode),
                       M(TZYLAddressData, sLocality), M(TZYLAddressData, sCountry), M(TZYLAddressData, sStatus),
                       M(TZYLAddressData, dLati), M(TZYLAddressData, dLongi), M(TZYLAddressData, iQualityGeo),
                       M(TZYLAddressData, Tag))

TARNIVO_REMOTABLE_TYPE(TZYLOperationStatusData, M(TZYLOperationStatusData, iID), M(TZYLOperationStatusData, sCode),
                       M(TZYLOperationStatusData, iType), M(TZYLOperationStatusData, sName),
                       M(TZYLOperationStatusData, dtBeginValidity), M(TZYLOperationStatusData, dtEndValidity),
                       M(TZYLOperationStatusData, LastUserId), M(TZYLOperationStatusData, dtLastChange),
                       M(TZYLOperationStatusData, Tag))

TARNIVO_REMOTABLE_TYPE(TZYLOperationTypeData, M(TZYLOperationTypeData, iID), M(TZYLOperationTypeData, AccId),
                       M(TZYLOperationTypeData, sCode), M(TZYLOperationTypeData, iMinuteLength),
                       M(TZYLOperationTypeData, dCost), M(TZYLOperationTypeData, iColor1),
                       M(TZYLOperationTypeData, iColor2), M(TZYLOperationTypeData, iColor3),
                       M(TZYLOperationTypeData, iColor4), M(TZYLOperationTypeData, sName),
                       M(TZYLOperationTypeData, LastUserId), M(TZYLOperationTypeData, dtLastChange),
                       M(TZYLOperationTypeData, Tag))

TARNIVO_REMOTABLE_TYPE(TZYLOperationData, M(TZYLOperationData, iID), M(TZYLOperationData, sCode),
                       M(TZYLOperationData, sName), M(TZYLOperationData, JobId), M(TZYLOperationData, GroupId),
                       M(TZYLOperationData, dtBegin), M(TZYLOperationData, dtEnd), M(TZYLOperationData, dtLength),
                       M(TZYLOperationData, dtBeginTh1), M(TZYLOperationData, dtEndTh1),
                       M(TZYLOperationData, dtBeginTh2), M(TZYLOperationData, dtEndTh2),
                       M(TZYLOperationData, dtRealBegin), M(TZYLOperationData, dtRealEnd),
                       M(TZYLOperationData, UnittId), M(TZYLOperationData, sDescription),
                       M(TZYLOperationData, Address), M(TZYLOperationData, dLati), M(TZYLOperationData, dLongi),
                       M(TZYLOperationData, OperationStatus), M(TZYLOperationData, OperationType),
                       M(TZYLOperationData, FirstUserId), M(TZYLOperationData, dtFirstChange),
                       M(TZYLOperationData, LastUserId), M(TZYLOperationData, dtLastChange),
                       M(TZYLOperationData, Tag), M(TZYLOperationData, OperationIdRef),
                       M(TZYLOperationData, OperationStepBefore), M(TZYLOperationData, OperationDirectLink),
                       M(TZYLOperationData, dQuantity), M(TZYLOperationData, sColorCode),
                       M(TZYLOperationData, iFrozen), M(TZYLOperationData, iIsUnitFixed),
                       M(TZYLOperationData, iOperationLength), M(TZYLOperationData, iOperationArea),
                       M(TZYLOperationData, iOperationVolume), M(TZYLOperationData, iUrgency))

TARNIVO_REMOTABLE_TYPE(TZYLUnitData, M(TZYLUnitData, iID), M(TZYLUnitData, sCode), M(TZYLUnitData, sName),
                       M(TZYLUnitData, dCapacity), M(TZYLUnitData, iDayBegin), M(TZYLUnitData, iDayEnd),
                       M(TZYLUnitData, Address))

TARNIVO_REMOTABLE_TYPE(TZYLHResourceData, M(TZYLHResourceData, iID), M(TZYLHResourceData, sCode),
                       M(TZYLHResourceData, sName), M(TZYLHResourceData, Address))

TARNIVO_REMOTABLE_TYPE(TZYLGroupData, M(TZYLGroupData, iID), M(TZYLGroupData, sCode), M(TZYLGroupData, sName),
                       M(TZYLGroupData, Address))

TARNIVO_REMOTABLE_TYPE(TZYLPOIData, M(TZYLPOIData, iID), M(TZYLPOIData, sName), M(TZYLPOIData, Address))

TARNIVO_REMOTABLE_TYPE(TZYLStepData, M(TZYLStepData, iID), M(TZYLStepData, Operation), M(TZYLStepData, Group),
                       M(TZYLStepData, HResource), M(TZYLStepData, Address), M(TZYLStepData, Unitt))

TARNIVO_REMOTABLE_TYPE(TZYLUnitLocationData, M(TZYLUnitLocationData, iUnitID), M(TZYLUnitLocationData, sName),
                       M(TZYLUnitLocationData, dt), M(TZYLUnitLocationData, dLati), M(TZYLUnitLocationData, dLongi),
                       M(TZYLUnitLocationData, iSpeed), M(TZYLUnitLocationData, iStatus),
                       M(TZYLUnitLocationData, sAddress), M(TZYLUnitLocationData, sZipCode),
                       M(TZYLUnitLocationData, sLocality), M(TZYLUnitLocationData, sCountry))

#undef M

// Members would otherwise go in reverse declaration order; each is taken out, then freed.
TZYLOperationData::~TZYLOperationData() {
  Address.Release();
  OperationStatus.Release();
  OperationType.Release();
}
TZYLUnitData::~TZYLUnitData() { Address.Release(); }
TZYLHResourceData::~TZYLHResourceData() { Address.Release(); }
TZYLGroupData::~TZYLGroupData() { Address.Release(); }
TZYLPOIData::~TZYLPOIData() { Address.Release(); }
TZYLStepData::~TZYLStepData() {
  Operation.Release();
  Group.Release();
  HResource.Release();
  Address.Release();
  Unitt.Release();
}

std::string OperationsCriteria(const std::vector<std::int32_t>& unitIds, std::int32_t iFirstDay,
                               std::int32_t iLastDay) {
  return fmt::format(" (OPEUNITID IN ({})) AND (OPEBEGIN BETWEEN {} AND {}) ORDER BY OPEBEGIN DESC",
                     fmt::join(unitIds, ","), iFirstDay, iLastDay);
}

}  // namespace tarnivo::zyl
