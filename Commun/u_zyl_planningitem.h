#pragma once
// Planning items of the ZYL server: the full in-memory item that the time-window ordering fills,
// and the short remotable record of the server interfaces.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Commun/planning_item_type.h"
#include "Commun/u_zyl_address.h"
#include "platform/date_time.h"
#include "platform/sysutils.h"

namespace tarnivo {

class TZYLClientSite;
class TZYLContact;

// A text of at most N characters, cut on assignment as the record's fixed-size strings were.
template <std::size_t N>
class TShortText {
public:
  TShortText() = default;
  TShortText(std::string_view s) { Set(s); }  // NOLINT: assigned like a string
  TShortText& operator=(std::string_view s) {
    Set(s);
    return *this;
  }
  const std::string& str() const { return s_; }
  operator const std::string&() const { return s_; }  // NOLINT
  bool empty() const { return s_.empty(); }
  bool operator==(const TShortText& o) const { return s_ == o.s_; }
  static constexpr std::size_t Capacity() { return N; }

private:
  void Set(std::string_view s) { s_ = Utf8Left(s, N); }
  std::string s_;
};

class TZYLPlanningItemData;

class TZYLFullPlanningItem {
public:
  TZYLFullPlanningItem();
  ~TZYLFullPlanningItem();
  TZYLFullPlanningItem(const TZYLFullPlanningItem&) = delete;
  TZYLFullPlanningItem& operator=(const TZYLFullPlanningItem&) = delete;

  // Telephone texts: stored with every "-" replaced by a blank.
  const std::string& sTel1() const { return FTel1; }
  const std::string& sTel2() const { return FTel2; }
  const std::string& sGsm() const { return FGsm; }
  const std::string& sFax() const { return FFax; }
  void SetTel1(const std::string& s);
  void SetTel2(const std::string& s);
  void SetGsm(const std::string& s);
  void SetFax(const std::string& s);

  std::string strValue;
  std::string sCode;
  std::int32_t iId = 0;
  TZYLPlanningItemType PlnType = pitNone;
  TShortText<10> sColor;
  TDateTime dtCreation = 0, dtLastModification = 0;
  std::int32_t iUserId = -1, iLastUserId = -1;
  TDateTime dtBegin = 0, dtEnd = 0;
  TDateTime dtLength = 0;
  double dPrice = 0;
  TDateTime dtTimeBefore = 0;
  double dKMBefore = 0;
  TDateTime dtTHBegin = 0, dtTHEnd = 0;
  TDateTime dtSooner = 0, dtLater = 0;
  TDateTime dtRealSooner = 0, dtRealLater = 0;
  TDateTime dtReplanSooner = 0, dtReplanLater = 0;
  std::int32_t iBreakBefore = 0, iBreakAfter = 0;
  double dLati = kNoLatitude, dLongi = kNoLongitude;
  std::int32_t iUnitId = 0;
  std::int32_t iGroId = -1;
  std::string sUnitCode2;
  std::int32_t iStatus = 1;
  std::int32_t iStep = -1;
  TShortText<50> sClientName, sClientCode;
  TShortText<20> sClientID;
  TShortText<255> sDescr;
  TShortText<20> sDescr1, sDescr2;
  std::int32_t iUnitBeginDay = 480, iUnitEndDay = 1080;
  std::int32_t iUnitDayLength = 600;
  std::int32_t iUnitWeekLength = 2100;
  std::int32_t iUnitBreakBegin = 720, iUnitBreakEnd = 840;
  std::int32_t iUnitBreakLength = 60;
  std::int32_t iUnitRate = 100;
  double dCapacity = 0;
  std::int32_t iOrder = 0;
  std::int32_t Operationid = -1;
  TShortText<20> OperationCode;
  std::int32_t OperationRefId = 0, OperationStepBefore = 0, OperationDirectLink = 0;
  std::int32_t iJobId = -1;
  TShortText<20> Unused;
  double dUnitCostPerHour = 0, dUnitCostPerMileAge = 0, dUnitPayCostPerHour = 0;
  std::unique_ptr<TZYLAddressData> Address;  // owned
  std::string sCodeVisite, sModel, sReference, sSerial;
  std::int32_t iRealBeginDay = 0, iRealEndDay = 0;
  std::array<std::int32_t, 7> iRealDayLength{};
  std::int32_t iSoonerBeginDay = 0, iLaterEndDay = 1440;
  bool bFix = false, bFirst = false;
  double dOperationQuantity = 0;
  double dLoadedCapacityAfter = -1, dAvailableCapacityAfter = -1;
  std::int32_t iFrozen = 0, iSTTCost = 0;
  std::int32_t iGabaritWidth = 0, iGabaritLength = 0, iGabaritHeight = 0;
  std::int32_t iOperationLength = 0, iOperationArea = 0, iOperationVolume = 0;
  std::int32_t iUrgency = 0, iIsFixedUnit = 0;
  double dSpeedFactor = 1.0;
  std::int32_t iContactId = 0;
  TZYLClientSite* site = nullptr;  // not owned
  TZYLContact* contact = nullptr;  // not owned

  bool IsTheoricStatus() const;
  bool IsNoLocatedItem() const;
  bool IsSameLocation(const TZYLFullPlanningItem& _itm) const;
  bool IsSameClientSite(const TZYLFullPlanningItem& _itm) const;
  bool HasBeginEndChanged() const;
  bool HasDistTimeBeforeChanged() const;

  // 23 TAB-separated fields with "." as decimal separator; StringToFields raises EConvertError
  // on a field that is not a number (or is missing), keeping the fields read before it.
  std::string FieldsToString() const;
  void StringToFields(const std::string& sValue);

  // Every field but the loader's initial values, the re-planning windows, the unit code 2, step,
  // order, speed factor, contact id, site and contact.
  void Assign(const TZYLFullPlanningItem& value);
  // The server record's fields, then the resets of an item that comes from the server.
  void Assign(const TZYLPlanningItemData& value);

private:
  std::string FTel1, FTel2, FGsm, FFax;
  // What the item was when loaded; no loader of this program sets them.
  TDateTime FInitialBegin = 0, FInitialEnd = 0, FInitialTimeBefore = 0;
  double FInitialKMBefore = 0;
};

using TZYLFullPlanning = std::vector<std::unique_ptr<TZYLFullPlanningItem>>;

// The server's short record: a remotable record whose members, in this order, are its fields.
class TZYLPlanningItemData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLPlanningItemData)

public:
  std::int32_t iId = -1;
  std::int32_t SceId = -1;
  TDateTime dtBegin = 0, dtEnd = 0, dtLength = 0;
  TZYLPlanningItemType PlnType = pitNone;
  std::int32_t UnitId = -1, OpeId = -1, ClientId = -1, StepId = -1, AddressId = -1;
  std::int32_t iBreakBefore = 0, iBreakAfter = 0;
  double Price = 0;
  double dDistBefore = -1, dTimeBefore = -1;
  TDateTime dtCreation = 0;
  std::int32_t iUserIdCreation = 0;
  TDateTime dtLastChange = 0;
  std::int32_t iUserIdLastChange = 0;

  // Every property but the four stamps, which restart at now and user 0.
  void Assign(const TZYLPlanningItemData& value);
};

}  // namespace tarnivo
