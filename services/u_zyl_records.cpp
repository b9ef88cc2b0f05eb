/*
 * Describes the ZYL server's records to the SOAP layer and frees what they hold. A table per
 * record gives its TypeInfo(), functions give one shared descriptor per array type, and
 * RegisterZYLRecordTypes() hands both to the registry under the server's namespaces. The
 * destructors then release nested records in a fixed order, which cascades from a step down to the
 * addresses of its parts. The filter text for the operations query is also composed here, from
 * integers alone.
 */
#include "services/u_zyl_records.h"

#include <fmt/format.h>

#include "Commun/zyl_session.h"

namespace tarnivo::zyl {

// Shorthand for the tables below only: it is undefined after the last of them, so a one-letter
// macro cannot touch the code that follows.
#define M(C, m) TARNIVO_MEMBER(C, m)

// Each table lists its class's members in the order the header declares them. Type and member are
// named by hand, so a member added to a class in the header needs its own entry here as well:
// TypeInfo() is what the registry receives, and it cannot know of a member that no table names.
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

TARNIVO_REMOTABLE_TYPE(
    TZYLOperationData, M(TZYLOperationData, iID), M(TZYLOperationData, sCode), M(TZYLOperationData, sName),
    M(TZYLOperationData, JobId), M(TZYLOperationData, GroupId), M(TZYLOperationData, dtBegin),
    M(TZYLOperationData, dtEnd), M(TZYLOperationData, dtLength), M(TZYLOperationData, dtBeginTh1),
    M(TZYLOperationData, dtEndTh1), M(TZYLOperationData, dtBeginTh2), M(TZYLOperationData, dtEndTh2),
    M(TZYLOperationData, dtRealBegin), M(TZYLOperationData, dtRealEnd), M(TZYLOperationData, UnittId),
    M(TZYLOperationData, sDescription), M(TZYLOperationData, Address), M(TZYLOperationData, dLati),
    M(TZYLOperationData, dLongi), M(TZYLOperationData, OperationStatus), M(TZYLOperationData, OperationType),
    M(TZYLOperationData, FirstUserId), M(TZYLOperationData, dtFirstChange), M(TZYLOperationData, LastUserId),
    M(TZYLOperationData, dtLastChange), M(TZYLOperationData, Tag), M(TZYLOperationData, OperationIdRef),
    M(TZYLOperationData, OperationStepBefore), M(TZYLOperationData, OperationDirectLink),
    M(TZYLOperationData, dQuantity), M(TZYLOperationData, sColorCode), M(TZYLOperationData, iFrozen),
    M(TZYLOperationData, iIsUnitFixed), M(TZYLOperationData, iOperationLength), M(TZYLOperationData, iOperationArea),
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

TARNIVO_REMOTABLE_TYPE(TZYLUserData, M(TZYLUserData, iID), M(TZYLUserData, sName))

TARNIVO_REMOTABLE_TYPE(TZYLAccountData, M(TZYLAccountData, iID), M(TZYLAccountData, sName),
                       M(TZYLAccountData, iGroupId))

TARNIVO_REMOTABLE_TYPE(TZYLFleetUnitData, M(TZYLFleetUnitData, iID), M(TZYLFleetUnitData, sName))

TARNIVO_REMOTABLE_TYPE(TZYLProfileSendingMissionData, M(TZYLProfileSendingMissionData, iID),
                       M(TZYLProfileSendingMissionData, AccId), M(TZYLProfileSendingMissionData, TypeSending),
                       M(TZYLProfileSendingMissionData, sName), M(TZYLProfileSendingMissionData, iMinuteBegin),
                       M(TZYLProfileSendingMissionData, iMinuteEnd), M(TZYLProfileSendingMissionData, iShiftDayBegin),
                       M(TZYLProfileSendingMissionData, iShiftDayEnd), M(TZYLProfileSendingMissionData, iMinuteExec),
                       M(TZYLProfileSendingMissionData, dtLastExec), M(TZYLProfileSendingMissionData, Tag))

#undef M

namespace {

// The static lives in the template, so each record type T gets a descriptor of its own, built on
// the first call and shared afterwards. The name counts only on that first call: asking again for
// the same T under another name would still return the first one.
template <class T>
const TArrayTypeInfo& RecordArray(const char* sName) {
  // The item type is passed as a function rather than a reference, so T::TypeInfo() is reached
  // only when somebody asks for it. Arrays of plain values, such as the ids below, pass nullptr in
  // its place and say their scalar kind.
  static const TArrayTypeInfo info{sName, []() { return &T::TypeInfo(); }, TScalarKind::skText};
  return info;
}

// Only the namespaces used more than once have a constant; the others are written out at their
// single use in RegisterZYLRecordTypes(). These are strings built during static initialisation, so
// the registration must not be called from another file's static initialiser, which could run
// before them.
const std::string kConstNs = "urn:u_zyl_const";
const std::string kOperationNs = "urn:u_zyl_operation";
const std::string kOperationTypeNs = "urn:u_zyl_operation_type";
const std::string kUnitNs = "urn:u_zyl_unit";
const std::string kFleetUnitNs = "urn:u_zyl_fleet_unit";
const std::string kProfileNs = "urn:u_zyl_profilesendingmission";

}  // namespace

// Ids are plain integers with no record behind them, hence the null item type and the integer
// kind. The caller gets a reference to a static, which stays valid for the rest of the program and
// must not be freed.
const TArrayTypeInfo& ArrayOfIdType() {
  static const TArrayTypeInfo info{"TZYLArrayOfId", nullptr, TScalarKind::skInteger};
  return info;
}
// Describes the array of operations; the array of operation types is ArrayOfOperationTypeType()
// just below. The two names are easily swapped, and both return the same C++ type, so the compiler
// would not notice.
const TArrayTypeInfo& ArrayOfOperationType() { return RecordArray<TZYLOperationData>("TZYLArrayOfOperation"); }
const TArrayTypeInfo& ArrayOfOperationTypeType() {
  return RecordArray<TZYLOperationTypeData>("TZYLArrayOfOperationType");
}
const TArrayTypeInfo& ArrayOfUnitType() { return RecordArray<TZYLUnitData>("TZYLArrayOfUnit"); }
const TArrayTypeInfo& ArrayOfUnitLocationType() { return RecordArray<TZYLUnitLocationData>("TZYLArrayOfUnitLocation"); }
const TArrayTypeInfo& ArrayOfFleetUnitType() { return RecordArray<TZYLFleetUnitData>("TZYLArrayOfFleetUnit"); }
const TArrayTypeInfo& ArrayOfProfileSendingMissionType() {
  return RecordArray<TZYLProfileSendingMissionData>("TZYLArrayOfProfileSendingMission");
}

// Each array goes under the same namespace as the record it holds, so the two must be changed
// together. The array functions are called here, which builds their descriptors if nothing has
// asked for them before.
void RegisterZYLRecordTypes(TRemotableTypeRegistry& registry) {
  registry.RegisterClass(TZYLSession::TypeInfo(), kConstNs);
  registry.RegisterArray(ArrayOfIdType(), kConstNs);
  registry.RegisterClass(TZYLAddressData::TypeInfo(), "urn:u_zyl_address");
  registry.RegisterClass(TZYLOperationStatusData::TypeInfo(), "urn:u_zyl_operation_status");
  registry.RegisterClass(TZYLOperationTypeData::TypeInfo(), kOperationTypeNs);
  registry.RegisterArray(ArrayOfOperationTypeType(), kOperationTypeNs);
  registry.RegisterClass(TZYLOperationData::TypeInfo(), kOperationNs);
  registry.RegisterArray(ArrayOfOperationType(), kOperationNs);
  registry.RegisterClass(TZYLUnitData::TypeInfo(), kUnitNs);
  registry.RegisterArray(ArrayOfUnitType(), kUnitNs);
  // Unit locations have no namespace of their own: the record and its array are registered under
  // the one of the units.
  registry.RegisterClass(TZYLUnitLocationData::TypeInfo(), kUnitNs);
  registry.RegisterArray(ArrayOfUnitLocationType(), kUnitNs);
  registry.RegisterClass(TZYLHResourceData::TypeInfo(), "urn:u_zyl_hresource");
  registry.RegisterClass(TZYLGroupData::TypeInfo(), "urn:u_zyl_group");
  registry.RegisterClass(TZYLStepData::TypeInfo(), "urn:u_zyl_step");
  registry.RegisterClass(TZYLPOIData::TypeInfo(), "urn:u_zyl_poi");
  registry.RegisterClass(TZYLUserData::TypeInfo(), "urn:u_zyl_user");
  registry.RegisterClass(TZYLAccountData::TypeInfo(), "urn:u_zyl_account");
  registry.RegisterClass(TZYLFleetUnitData::TypeInfo(), kFleetUnitNs);
  registry.RegisterArray(ArrayOfFleetUnitType(), kFleetUnitNs);
  registry.RegisterClass(TZYLProfileSendingMissionData::TypeInfo(), kProfileNs);
  registry.RegisterArray(ArrayOfProfileSendingMissionType(), kProfileNs);
}

// Members would otherwise go in reverse declaration order; each is taken out, then freed.
TZYLOperationData::~TZYLOperationData() {
  // Without this body the operation type would go first and the address last. A nested record
  // added to the class needs its line here to have a place in this order; left out, it would still
  // be destroyed, but only after the body, with the ordinary members.
  Address.Release();
  OperationStatus.Release();
  OperationType.Release();
}
// Address is the last member declared in this class and in the three that follow, so it goes
// before the other fields with or without the explicit release.
TZYLUnitData::~TZYLUnitData() { Address.Release(); }
TZYLHResourceData::~TZYLHResourceData() { Address.Release(); }
TZYLGroupData::~TZYLGroupData() { Address.Release(); }
TZYLPOIData::~TZYLPOIData() { Address.Release(); }
// Releasing the operation runs its own destructor, so its address, status and type are gone before
// the step's group is touched. The unit goes last and takes its own address with it.
TZYLStepData::~TZYLStepData() {
  Operation.Release();
  Group.Release();
  HResource.Release();
  Address.Release();
  Unitt.Release();
}

// For units 4 and 7 and days 45000 to 45002 the text is " (OPEUNITID IN (4,7)) AND (OPEBEGIN
// BETWEEN 45000 AND 45002) ORDER BY OPEBEGIN DESC", leading space included. BETWEEN counts both
// ends in SQL, so a start of 45002.0 matches while 45002.5 lies past the range. An empty list of
// units formats as "IN ()". Keep the parameters integers: nothing is quoted or escaped here.
std::string OperationsCriteria(const std::vector<std::int32_t>& unitIds, std::int32_t iFirstDay,
                               std::int32_t iLastDay) {
  return fmt::format(" (OPEUNITID IN ({})) AND (OPEBEGIN BETWEEN {} AND {}) ORDER BY OPEBEGIN DESC",
                     fmt::join(unitIds, ","), iFirstDay, iLastDay);
}

}  // namespace tarnivo::zyl
