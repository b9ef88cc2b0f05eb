#pragma once
// The scheduler's planning items: the packed 1968-byte record that travels in the attachment of
// XGetPlanningItemsNoDispatched, read field by field from a table (never by overlaying a
// structure on the bytes), the join of each main item with its linked items, and the texts the
// item and unit lists show.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace tarnivo {

namespace zyl {
class TZYLUnitData;
}

// Every field of the record in wire order: I int32, F float64, S short string of n characters.
// An entry list laid out by hand: the formatter would stair-step it.
// clang-format off
#define TARNIVO_PLANNING_ITEM_FIELDS(I, F, S)                                                             \
  I(iID) S(sColor, 25) S(sCode, 25) I(iOrder) F(dLength) I(iStatus) I(iType) I(SceId) F(dCreation)        \
  F(dLastModification) I(iUserId) I(iLastUserId) F(dBegin) F(dEnd) F(dTHBegin) F(dTHEnd) F(dSooner)       \
  F(dLater) F(dReplanSooner) F(dReplanLater) I(TourId) I(UnitId) I(GroId) I(iJobId) I(OperationId)        \
  S(OperationCode, 25) I(OperationRefId) F(OperationQuantity) F(UnitCapacity) F(LoadedCapacityAfter)      \
  S(Unused, 20) I(StepId) I(ClientId) S(ClientName, 50) S(CliCode, 50) F(dKMBefore) F(dTimeBefore)        \
  F(iBreakBefore) F(iBreakAfter) I(AddId) F(LatiIn) F(LongiIn) F(LatiOut) F(LongiOut) F(dPrice)           \
  S(FullLocality, 80) S(sDescr, 250) I(iTag) I(OperationStepBefore) I(OperationDirectLink) I(iFrozen)    \
  I(iOperationLength) I(iOperationArea) I(iOperationVolume) I(iUrgency) S(sSpecialities, 100) I(iSiteId) \
  S(sSiteCode, 25) S(sSiteName, 80) I(iSiteAccessFloor) I(iSiteAccessAsc) S(sSiteDescription, 150)       \
  S(sSiteCategory, 20) S(sSiteSubCategory, 20) S(sSiteUF1, 20) S(sSiteUF2, 20) S(sSiteUF3, 20)           \
  S(sSiteUF4, 50) S(sSiteUF5, 50) S(sSiteUF6, 128) I(iSiteUF7) I(iSiteUF8) I(iSiteUF9) I(iSiteUF10)      \
  I(iSpeedFactorx100) I(iUnitFixed) S(sAddress, 128) S(sZipCode, 10) S(sLocality, 60) S(sCountry, 10)    \
  I(iContactId) S(sPhoneOffice, 18) S(sPhoneHome, 18) S(sPhoneMobile, 18) S(sEmail, 150)
// clang-format on

// One planning item. Texts are UTF-8 here, Windows-1252 on the wire; dates are day numbers.
struct TZYLPlanningItemRecordV2 {
#define TARNIVO_PI_INT(name) std::int32_t name = 0;
#define TARNIVO_PI_FLOAT(name) double name = 0;
#define TARNIVO_PI_TEXT(name, n) std::string name;
  TARNIVO_PLANNING_ITEM_FIELDS(TARNIVO_PI_INT, TARNIVO_PI_FLOAT, TARNIVO_PI_TEXT)
#undef TARNIVO_PI_INT
#undef TARNIVO_PI_FLOAT
#undef TARNIVO_PI_TEXT
};

inline constexpr std::size_t kPlanningItemRecordSize = 1968;

enum class TPackedKind { pkInt32, pkFloat64, pkShortString };

struct TPlanningItemField {
  std::string_view sName;
  TPackedKind eKind = TPackedKind::pkInt32;
  std::size_t iCapacity = 0;  // short strings: characters after the length byte
  std::size_t iOffset = 0;
  std::int32_t TZYLPlanningItemRecordV2::*pInt = nullptr;
  double TZYLPlanningItemRecordV2::*pFloat = nullptr;
  std::string TZYLPlanningItemRecordV2::*pText = nullptr;
  constexpr std::size_t Size() const {
    return eKind == TPackedKind::pkInt32 ? 4 : eKind == TPackedKind::pkFloat64 ? 8 : iCapacity + 1;
  }
};

inline constexpr std::size_t kPlanningItemFieldCount = 85;
// The fields in wire order with their offsets.
const std::array<TPlanningItemField, kPlanningItemFieldCount>& PlanningItemFields();

// One record from the first kPlanningItemRecordSize bytes (the caller checks the size). Each
// length byte is clamped to its field's capacity; the bytes after the characters in use are
// ignored.
TZYLPlanningItemRecordV2 DecodePlanningItem(const unsigned char* pBytes);
// Every whole record of an attachment, in order; bytes after the last whole record are ignored.
std::vector<TZYLPlanningItemRecordV2> DecodePlanningItems(std::string_view sBytes);

// ---- The join ----

enum TZYLPlnItemState { pisTodo, pisInserted, pisNoInsertionPossible, pisError };

// A main item with the linked items before and after it and the slot of the whole group.
struct TZYLPlanningItemConsoRecord {
  TZYLPlanningItemRecordV2 plnItemBefore;  // OperationId and OperationRefId -1 when none
  TZYLPlanningItemRecordV2 plnItemMaster;
  TZYLPlanningItemRecordV2 plnItemAfter;
  TZYLPlnItemState iState = pisTodo;
  TDateTime dBegin = 0, dEnd = 0;
  double dLength = 0;  // days
  bool bBefore = false, bAfter = false;
};

// One joined item per main item (OperationRefId 0), in record order. The linked items are found
// through an index on OperationRefId; the drives between linked items come from GetDistTime
// (default profile, route allowed, speed factor 1, cache used). A main item numbered 0 has no
// linked item: 0 is what marks main items.
std::vector<TZYLPlanningItemConsoRecord> JoinPlanningItems(const std::vector<TZYLPlanningItemRecordV2>& records);

// ---- Texts of the lists ----

// "%6.6d", "-" below 1.
std::string OperationNumberText(std::int32_t iOperationId);
// "<d>j <h>h <mm>m" of the minutes from dtNow to dtLimit, rounded; a limit already past gives
// negative parts; "-" for a date that is no number or out of the calendar's range.
std::string RemainingTimeText(TDateTime dtNow, TDateTime dtLimit);
// "dd/mm/yy hh:nn"; "-" for 0 and for a date that is no number or out of range.
std::string ItemDateText(TDateTime dt);
// A length in days as a time of day "hh:nn"; "-" when it is no number or out of range.
std::string ItemLengthText(double dDays);
// A minute of day as "hh:nn" (08:00 for 480); empty when negative.
std::string MinuteOfDayText(int iMinutes);

// The texts after the check-box column of a joined item's row and of a unit's row.
std::vector<std::string> PlanningItemRowTexts(const TZYLPlanningItemConsoRecord& item, TDateTime dtNow);
std::vector<std::string> UnitRowTexts(const zyl::TZYLUnitData& unit);

}  // namespace tarnivo
