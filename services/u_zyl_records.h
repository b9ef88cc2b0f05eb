#pragma once
// Records of the ZYL server's interfaces that the program calls. A record owns the records its
// members hold; the ones that hold records release them member by member, in a fixed order,
// before the record itself goes. The server's records have more members than declared here: the
// reader skips the others, and the records sent back (the operation and its nested records) are
// declared whole.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"

namespace tarnivo::zyl {

class TZYLAddressData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLAddressData)
public:
  std::int32_t iId = 0;
  std::string sAddress1, sAddress2, sAddress3, sZipCode, sLocality, sCountry, sStatus;
  double dLati = 0;
  double dLongi = 0;
  std::int32_t iQualityGeo = 0;
  std::int32_t Tag = 0;
};

class TZYLOperationStatusData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLOperationStatusData)
public:
  std::int32_t iID = 0;
  std::string sCode;
  std::int32_t iType = 0;
  std::string sName;
  double dtBeginValidity = 0, dtEndValidity = 0;
  std::int32_t LastUserId = 0;
  double dtLastChange = 0;
  std::int32_t Tag = 0;
};

class TZYLOperationTypeData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLOperationTypeData)
public:
  std::int32_t iID = 0, AccId = 0;
  std::string sCode;
  std::int32_t iMinuteLength = 0;
  double dCost = 0;
  std::int32_t iColor1 = 0, iColor2 = 0, iColor3 = 0, iColor4 = 0;
  std::string sName;
  std::int32_t LastUserId = 0;
  double dtLastChange = 0;
  std::int32_t Tag = 0;
};

class TZYLOperationData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLOperationData)
public:
  ~TZYLOperationData() override;
  std::int32_t iID = 0;
  std::string sCode, sName;
  std::int32_t JobId = 0, GroupId = 0;
  double dtBegin = 0, dtEnd = 0, dtLength = 0, dtBeginTh1 = 0, dtEndTh1 = 0, dtBeginTh2 = 0, dtEndTh2 = 0;
  double dtRealBegin = 0, dtRealEnd = 0;
  std::int32_t UnittId = 0;
  std::string sDescription;
  TSpecifiedObject<TZYLAddressData> Address;
  double dLati = 0, dLongi = 0;
  TSpecifiedObject<TZYLOperationStatusData> OperationStatus;
  TSpecifiedObject<TZYLOperationTypeData> OperationType;
  std::int32_t FirstUserId = 0;
  double dtFirstChange = 0;
  std::int32_t LastUserId = 0;
  double dtLastChange = 0;
  std::int32_t Tag = 0, OperationIdRef = 0, OperationStepBefore = 0, OperationDirectLink = 0;
  double dQuantity = 0;
  std::string sColorCode;
  std::int32_t iFrozen = 0, iIsUnitFixed = 0, iOperationLength = 0, iOperationArea = 0, iOperationVolume = 0,
               iUrgency = 0;
};

class TZYLUnitData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLUnitData)
public:
  ~TZYLUnitData() override;
  std::int32_t iID = 0;
  std::string sCode, sName;
  double dCapacity = 0;
  std::int32_t iDayBegin = 0, iDayEnd = 0;
  TSpecifiedObject<TZYLAddressData> Address;
};

class TZYLHResourceData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLHResourceData)
public:
  ~TZYLHResourceData() override;
  std::int32_t iID = 0;
  std::string sCode, sName;
  TSpecifiedObject<TZYLAddressData> Address;
};

class TZYLGroupData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLGroupData)
public:
  ~TZYLGroupData() override;
  std::int32_t iID = 0;
  std::string sCode, sName;
  TSpecifiedObject<TZYLAddressData> Address;
};

class TZYLPOIData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLPOIData)
public:
  ~TZYLPOIData() override;
  std::int32_t iID = 0;
  std::string sName;
  TSpecifiedObject<TZYLAddressData> Address;
};

// A planned step; its unit member is spelled "Unitt" on the wire.
class TZYLStepData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLStepData)
public:
  ~TZYLStepData() override;
  std::int32_t iID = 0;
  TSpecifiedObject<TZYLOperationData> Operation;
  TSpecifiedObject<TZYLGroupData> Group;
  TSpecifiedObject<TZYLHResourceData> HResource;
  TSpecifiedObject<TZYLAddressData> Address;
  TSpecifiedObject<TZYLUnitData> Unitt;
};

class TZYLUnitLocationData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLUnitLocationData)
public:
  std::int32_t iUnitID = 0;
  std::string sName;
  double dt = 0, dLati = 0, dLongi = 0;
  std::int32_t iSpeed = 0, iStatus = 0;
  std::string sAddress, sZipCode, sLocality, sCountry;
};

class TZYLUserData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLUserData)
public:
  std::int32_t iID = 0;
  std::string sName;
};

class TZYLAccountData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLAccountData)
public:
  std::int32_t iID = 0;
  std::string sName;
  std::int32_t iGroupId = 0;
};

// A fleet of the account.
class TZYLFleetUnitData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLFleetUnitData)
public:
  std::int32_t iID = 0;
  std::string sName;
};

class TZYLProfileSendingMissionData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLProfileSendingMissionData)
public:
  std::int32_t iID = 0, AccId = 0, TypeSending = 0;
  std::string sName;
  std::int32_t iMinuteBegin = 0, iMinuteEnd = 0, iShiftDayBegin = 0, iShiftDayEnd = 0, iMinuteExec = 0;
  double dtLastExec = 0;
  std::int32_t Tag = 0;
};

using TZYLArrayOfId = std::vector<std::int32_t>;
using TZYLArrayOfOperation = std::vector<std::unique_ptr<TZYLOperationData>>;
using TZYLArrayOfOperationType = std::vector<std::unique_ptr<TZYLOperationTypeData>>;
using TZYLArrayOfUnit = std::vector<std::unique_ptr<TZYLUnitData>>;
using TZYLArrayOfUnitLocation = std::vector<std::unique_ptr<TZYLUnitLocationData>>;
using TZYLArrayOfFleetUnit = std::vector<std::unique_ptr<TZYLFleetUnitData>>;
using TZYLArrayOfProfileSendingMission = std::vector<std::unique_ptr<TZYLProfileSendingMissionData>>;

// The array types as registered (SOAP-encoded arrays of their item type).
const TArrayTypeInfo& ArrayOfIdType();
const TArrayTypeInfo& ArrayOfOperationType();
const TArrayTypeInfo& ArrayOfOperationTypeType();
const TArrayTypeInfo& ArrayOfUnitType();
const TArrayTypeInfo& ArrayOfUnitLocationType();
const TArrayTypeInfo& ArrayOfFleetUnitType();
const TArrayTypeInfo& ArrayOfProfileSendingMissionType();

// Registers every record and array above (and the session) under its server namespace; the
// service registrations call it once at start-up.
void RegisterZYLRecordTypes(TRemotableTypeRegistry& registry);

// Filter of GetOperationsWithCriteriaEx: the units' operations starting between two whole day
// numbers, latest first. Built from integers only: the filter is the server's query language.
std::string OperationsCriteria(const std::vector<std::int32_t>& unitIds, std::int32_t iFirstDay, std::int32_t iLastDay);

// What GetOperationsWithCriteriaEx takes: the ids stay integers until the text is formatted.
struct TZYLOperationsCriteria {
  std::vector<std::int32_t> unitIds;
  std::int32_t iFirstDay = 0;
  std::int32_t iLastDay = 0;
  std::string Text() const { return OperationsCriteria(unitIds, iFirstDay, iLastDay); }
};

}  // namespace tarnivo::zyl
