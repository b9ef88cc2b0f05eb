/*
 * Holds the behaviour of planning items: location and change tests, a TAB-separated text form, and
 * copies from another item or from the server's short record. The text form is written and read
 * through one shared field list, which keeps both directions in step. Copying a full item carries
 * its details over, whereas copying a server record fills what the record knows and resets most of
 * the rest. The telephone setters are the path by which those texts enter an item, so the stored
 * form stays uniform.
 */
#include "Commun/u_zyl_planningitem.h"

#include <cmath>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_zyl_operation_status.h"

namespace tarnivo {

#define PLN_MEMBER(m) TARNIVO_MEMBER(TZYLPlanningItemData, m)
TARNIVO_REMOTABLE_TYPE(TZYLPlanningItemData, PLN_MEMBER(iId), PLN_MEMBER(SceId), PLN_MEMBER(dtBegin), PLN_MEMBER(dtEnd),
                       PLN_MEMBER(dtLength), PLN_MEMBER(PlnType), PLN_MEMBER(UnitId), PLN_MEMBER(OpeId),
                       PLN_MEMBER(ClientId), PLN_MEMBER(StepId), PLN_MEMBER(AddressId), PLN_MEMBER(iBreakBefore),
                       PLN_MEMBER(iBreakAfter), PLN_MEMBER(Price), PLN_MEMBER(dDistBefore), PLN_MEMBER(dTimeBefore),
                       PLN_MEMBER(dtCreation), PLN_MEMBER(iUserIdCreation), PLN_MEMBER(dtLastChange),
                       PLN_MEMBER(iUserIdLastChange))
#undef PLN_MEMBER

namespace {
// Dates and durations are counted in days, so one minute is 1/1440 of a day.
constexpr double kOneMinute = 1.0 / 1440.0;
// "01-02-03" becomes "01 02 03"; applying it again changes nothing, so copying an already
// converted number is harmless.
std::string Dashless(const std::string& s) { return StringReplace(s, "-", " "); }
}  // namespace

// The address is created at once, so a new item can be filled without a test for null.
TZYLFullPlanningItem::TZYLFullPlanningItem() : Address(std::make_unique<TZYLAddressData>()) {
  SetTel1("");
  SetTel2("");
  SetGsm("");
  SetFax("");
}

TZYLFullPlanningItem::~TZYLFullPlanningItem() = default;

void TZYLFullPlanningItem::SetTel1(const std::string& s) { FTel1 = Dashless(s); }
void TZYLFullPlanningItem::SetTel2(const std::string& s) { FTel2 = Dashless(s); }
void TZYLFullPlanningItem::SetGsm(const std::string& s) { FGsm = Dashless(s); }
void TZYLFullPlanningItem::SetFax(const std::string& s) { FFax = Dashless(s); }

// A new item has status 1, osiInCreation, and counts as planned; one just filled from a server
// record has -1 and does not.
bool TZYLFullPlanningItem::IsTheoricStatus() const { return IsTheoricOperationStatus(iStatus); }

// A negative address id marks an item without a place: a server record with AddressId -1 gives
// true. A null Address alone does not.
bool TZYLFullPlanningItem::IsNoLocatedItem() const { return PlnType == pitDayBreak || (Address && Address->iId < 0); }

// The coordinates may differ by less than 0.00001 degree, about one metre in latitude, and the
// geocoding qualities by less than 20: 80 and 99 match, 80 and 100 do not. Without an address on
// both sides the answer is false.
bool TZYLFullPlanningItem::IsSameLocation(const TZYLFullPlanningItem& _itm) const {
  return std::fabs(dLati - _itm.dLati) < 0.00001 && std::fabs(dLongi - _itm.dLongi) < 0.00001 && Address &&
         _itm.Address && std::abs(Address->iQualityGeo - _itm.Address->iQualityGeo) < 20;
}

// Two items with an empty client id never match, even at the same place.
bool TZYLFullPlanningItem::IsSameClientSite(const TZYLFullPlanningItem& _itm) const {
  return !sClientID.empty() && sClientID == _itm.sClientID && IsSameLocation(_itm);
}

bool TZYLFullPlanningItem::HasBeginEndChanged() const {
  // Items with an id below 1 and those coded "$INDISPO" are never reported as changed.
  if (iId < 1 || sCode == "$INDISPO") return false;
  // The comparison is strict and made for each end separately, so a shift of 30 seconds is ignored
  // and one of two minutes counts.
  return std::fabs(dtBegin - FInitialBegin) > kOneMinute || std::fabs(dtEnd - FInitialEnd) > kOneMinute;
}

bool TZYLFullPlanningItem::HasDistTimeBeforeChanged() const {
  if (iId < 1 || sCode == "$INDISPO") return false;
  // The travel time has the same one-minute tolerance; the distance has 0.2, so going from 10 to
  // 10.1 is no change and 10 to 10.5 is one.
  return std::fabs(dtTimeBefore - FInitialTimeBefore) > kOneMinute || std::fabs(dKMBefore - FInitialKMBefore) > 0.2;
}

// The fields of the text form, in order; Item is the item, const or not.
template <class Item, class OnInt, class OnDouble, class OnType>
void ForEachTextField(Item& it, OnInt onInt, OnDouble onDouble, OnType onType) {
  // The order of these calls is the text format: moving, adding or removing one makes texts
  // written earlier unreadable or shifts their values. With a const item the callbacks receive
  // values to write, otherwise references to fill.
  onInt(it.iId);
  onDouble(it.dtBegin);
  onDouble(it.dtEnd);
  onDouble(it.dtLength);
  onDouble(it.dPrice);
  // The type has its own callback because a number read from text must be checked before it
  // becomes an enumerator.
  onType(it.PlnType);
  onDouble(it.dLati);
  onDouble(it.dLongi);
  onInt(it.iBreakBefore);
  onInt(it.iBreakAfter);
  onInt(it.iUnitId);
  onInt(it.iUnitBeginDay);
  onInt(it.iUnitEndDay);
  onInt(it.iUnitDayLength);
  onInt(it.iUnitWeekLength);
  onInt(it.iUnitBreakBegin);
  onInt(it.iUnitBreakEnd);
  onInt(it.iUnitBreakLength);
  onInt(it.iUnitRate);
  onDouble(it.dCapacity);
  onDouble(it.dUnitCostPerHour);
  onDouble(it.dUnitCostPerMileAge);
  onDouble(it.dUnitPayCostPerHour);
}

std::string TZYLFullPlanningItem::FieldsToString() const {
  SetDecimalSeparator('.');
  std::string s;
  auto add = [&s](const std::string& sField) {
    // The first field is a number and never empty, so only that one goes without a TAB in front.
    if (!s.empty()) s += '\t';
    s += sField;
  };
  ForEachTextField(
      *this, [&](std::int32_t i) { add(IntToStr(i)); }, [&](double d) { add(FloatToStr(d, '.')); },
      [&](TZYLPlanningItemType t) { add(IntToStr(t)); });
  return s;
}

// Each callback takes the next field off the front of sRest, so the fields must be visited in the
// order they were written. Text after the last expected field is ignored.
void TZYLFullPlanningItem::StringToFields(const std::string& sValue) {
  SetDecimalSeparator('.');
  std::string sRest = sValue;
  ForEachTextField(
      *this, [&](std::int32_t& i) { i = StrToInt(ExtractField(sRest, '\t')); },
      [&](double& d) { d = StrToFloat(ExtractField(sRest, '\t')); },
      [&](TZYLPlanningItemType& t) {
        const int iType = StrToInt(ExtractField(sRest, '\t'));
        // Checked before the cast, so a bad number never reaches PlnType; the five fields ahead of
        // it, from iId to dPrice, have already been overwritten by then.
        if (iType < pitNone || iType > pitEquipmentOther)
          throw EConvertError("'" + IntToStr(iType) + "' is not a planning item type");
        t = static_cast<TZYLPlanningItemType>(iType);
      });
}

// Copies field by field, since the class has no copy assignment. A new field must be added here by
// hand. strValue, dtRealSooner and dtRealLater also keep the target's values.
void TZYLFullPlanningItem::Assign(const TZYLFullPlanningItem& value) {
  if (&value == this) return;
  SetTel1(value.FTel1);
  SetTel2(value.FTel2);
  SetGsm(value.FGsm);
  SetFax(value.FFax);
  sCode = value.sCode;
  iId = value.iId;
  PlnType = value.PlnType;
  sColor = value.sColor;
  dtCreation = value.dtCreation;
  dtLastModification = value.dtLastModification;
  iUserId = value.iUserId;
  iLastUserId = value.iLastUserId;
  dtBegin = value.dtBegin;
  dtEnd = value.dtEnd;
  dtLength = value.dtLength;
  dPrice = value.dPrice;
  dtTimeBefore = value.dtTimeBefore;
  dKMBefore = value.dKMBefore;
  dtTHBegin = value.dtTHBegin;
  dtTHEnd = value.dtTHEnd;
  dtSooner = value.dtSooner;
  dtLater = value.dtLater;
  iBreakBefore = value.iBreakBefore;
  iBreakAfter = value.iBreakAfter;
  dLati = value.dLati;
  dLongi = value.dLongi;
  iUnitId = value.iUnitId;
  iGroId = value.iGroId;
  iStatus = value.iStatus;
  sClientName = value.sClientName;
  sClientCode = value.sClientCode;
  sClientID = value.sClientID;
  sDescr = value.sDescr;
  sDescr1 = value.sDescr1;
  sDescr2 = value.sDescr2;
  iUnitBeginDay = value.iUnitBeginDay;
  iUnitEndDay = value.iUnitEndDay;
  iUnitDayLength = value.iUnitDayLength;
  iUnitWeekLength = value.iUnitWeekLength;
  iUnitBreakBegin = value.iUnitBreakBegin;
  iUnitBreakEnd = value.iUnitBreakEnd;
  iUnitBreakLength = value.iUnitBreakLength;
  iUnitRate = value.iUnitRate;
  dCapacity = value.dCapacity;
  Operationid = value.Operationid;
  OperationCode = value.OperationCode;
  OperationRefId = value.OperationRefId;
  OperationStepBefore = value.OperationStepBefore;
  OperationDirectLink = value.OperationDirectLink;
  iJobId = value.iJobId;
  Unused = value.Unused;
  dUnitCostPerHour = value.dUnitCostPerHour;
  dUnitCostPerMileAge = value.dUnitCostPerMileAge;
  dUnitPayCostPerHour = value.dUnitPayCostPerHour;
  if (!Address) Address = std::make_unique<TZYLAddressData>();
  // The contents are copied, not the pointer, so each item goes on owning its own address.
  Address->Assign(value.Address.get());
  sCodeVisite = value.sCodeVisite;
  sModel = value.sModel;
  sReference = value.sReference;
  sSerial = value.sSerial;
  iRealBeginDay = value.iRealBeginDay;
  iRealEndDay = value.iRealEndDay;
  iRealDayLength = value.iRealDayLength;
  iSoonerBeginDay = value.iSoonerBeginDay;
  iLaterEndDay = value.iLaterEndDay;
  bFix = value.bFix;
  bFirst = value.bFirst;
  dOperationQuantity = value.dOperationQuantity;
  dLoadedCapacityAfter = value.dLoadedCapacityAfter;
  dAvailableCapacityAfter = value.dAvailableCapacityAfter;
  iFrozen = value.iFrozen;
  iSTTCost = value.iSTTCost;
  iGabaritWidth = value.iGabaritWidth;
  iGabaritLength = value.iGabaritLength;
  iGabaritHeight = value.iGabaritHeight;
  iOperationLength = value.iOperationLength;
  iOperationArea = value.iOperationArea;
  iOperationVolume = value.iOperationVolume;
  iUrgency = value.iUrgency;
  iIsFixedUnit = value.iIsFixedUnit;
}

// SceId, StepId and the record's four stamps are not taken over.
void TZYLFullPlanningItem::Assign(const TZYLPlanningItemData& value) {
  iId = value.iId;
  dtBegin = value.dtBegin;
  dtEnd = value.dtEnd;
  dtLength = value.dtLength;
  dPrice = value.Price;
  PlnType = value.PlnType;
  iBreakBefore = value.iBreakBefore;
  iBreakAfter = value.iBreakAfter;
  dtTimeBefore = value.dTimeBefore;
  dKMBefore = value.dDistBefore;
  iUnitId = value.UnitId;
  Operationid = value.OpeId;
  // The id is kept as text; a 32-bit number needs at most 11 characters and is not cut by the
  // limit of 20.
  sClientID = IntToStr(value.ClientId);
  if (!Address) Address = std::make_unique<TZYLAddressData>();
  // Only the id of the address is set here; IsNoLocatedItem relies on its sign.
  Address->iId = value.AddressId;

  sCode.clear();
  // One call to Now() serves both stamps, so they are exactly equal.
  dtCreation = dtLastModification = Now();
  iUserId = iLastUserId = -1;
  dtTHBegin = dtTHEnd = dtSooner = dtLater = 0;
  // The record carries no coordinates, so any left from an earlier use of the item are replaced by
  // the "none" values.
  dLati = kNoLatitude;
  dLongi = kNoLongitude;
  bFix = bFirst = false;
  iJobId = -1;
  OperationCode = "";
  Unused = "";
  OperationRefId = OperationStepBefore = OperationDirectLink = 0;
  iUnitBeginDay = iUnitEndDay = iUnitDayLength = iUnitWeekLength = 0;
  iUnitBreakBegin = iUnitBreakEnd = iUnitBreakLength = iUnitRate = 0;
  dCapacity = dUnitCostPerHour = dUnitCostPerMileAge = dUnitPayCostPerHour = 0;
  sColor = "";
  sClientName = "";
  sClientCode = "";
  sDescr = "";
  sDescr1 = "";
  sDescr2 = "";
  sCodeVisite.clear();
  SetTel1("");
  SetTel2("");
  SetGsm("");
  SetFax("");
  sModel.clear();
  sReference.clear();
  sSerial.clear();
  iRealBeginDay = iRealEndDay = iSoonerBeginDay = iLaterEndDay = 0;
  // This is not a value of the enumeration, and differs from the 1 that a new item starts with.
  iStatus = -1;
  iRealDayLength.fill(0);
  dAvailableCapacityAfter = dOperationQuantity = dLoadedCapacityAfter = 0;
  iFrozen = iOperationLength = iOperationArea = iOperationVolume = 0;
  iGabaritWidth = iGabaritLength = iGabaritHeight = iUrgency = iIsFixedUnit = 0;
}

// A copy counts as a new record: both dates take the same current instant and the users go back to
// 0, while iId is copied unchanged.
void TZYLPlanningItemData::Assign(const TZYLPlanningItemData& value) {
  iId = value.iId;
  SceId = value.SceId;
  dtBegin = value.dtBegin;
  dtEnd = value.dtEnd;
  dtLength = value.dtLength;
  PlnType = value.PlnType;
  UnitId = value.UnitId;
  OpeId = value.OpeId;
  ClientId = value.ClientId;
  StepId = value.StepId;
  AddressId = value.AddressId;
  iBreakBefore = value.iBreakBefore;
  iBreakAfter = value.iBreakAfter;
  Price = value.Price;
  dDistBefore = value.dDistBefore;
  dTimeBefore = value.dTimeBefore;
  dtCreation = dtLastChange = Now();
  iUserIdCreation = iUserIdLastChange = 0;
}

}  // namespace tarnivo
