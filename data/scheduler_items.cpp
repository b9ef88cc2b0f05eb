/*
 * Turns the packed bytes of an attachment into planning items and then into the texts of the
 * lists. One compile-time table, built from the field list, gives each field its kind, offset and
 * member, and the decoder walks that table instead of casting the bytes to a structure. Decoded
 * records then go through the join, which makes one group per main item with its time slot and
 * drives. The text functions come last and use what the join computed. Apart from the constant
 * table the code keeps no state of its own.
 */
#include "data/scheduler_items.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include <fmt/format.h>

#include "Commun/u_MultiLangue.h"
#include "Commun/u_conv.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "planning/u_planif_basis_disttime.h"
#include "services/u_zyl_records.h"

namespace tarnivo {

namespace {

using R = TZYLPlanningItemRecordV2;

// Expands the field list into table rows, each with the one member pointer that fits its kind, the
// other two null. The list's order is the wire order, so moving an entry moves every offset after
// it.
constexpr std::array<TPlanningItemField, kPlanningItemFieldCount> BuildFields() {
  std::array<TPlanningItemField, kPlanningItemFieldCount> a{};
  std::size_t i = 0;
#define TARNIVO_PI_INT(name) a[i++] = {#name, TPackedKind::pkInt32, 0, 0, &R::name, nullptr, nullptr};
#define TARNIVO_PI_FLOAT(name) a[i++] = {#name, TPackedKind::pkFloat64, 0, 0, nullptr, &R::name, nullptr};
#define TARNIVO_PI_TEXT(name, n) a[i++] = {#name, TPackedKind::pkShortString, n, 0, nullptr, nullptr, &R::name};
  TARNIVO_PLANNING_ITEM_FIELDS(TARNIVO_PI_INT, TARNIVO_PI_FLOAT, TARNIVO_PI_TEXT)
#undef TARNIVO_PI_INT
#undef TARNIVO_PI_FLOAT
#undef TARNIVO_PI_TEXT
  std::size_t iOffset = 0;
  // Offsets are running sums of the sizes, a text taking its capacity plus the length byte: iID at
  // 0, sColor at 4, sCode at 4 + 26 = 30.
  for (TPlanningItemField& f : a) {
    f.iOffset = iOffset;
    iOffset += f.Size();
  }
  return a;
}

constexpr std::array<TPlanningItemField, kPlanningItemFieldCount> kFields = BuildFields();

// An unknown name gives 0, which matches none of the offsets asserted below, so a misspelt name
// there stops the build.
constexpr std::size_t OffsetOf(std::string_view sName) {
  for (const TPlanningItemField& f : kFields)
    if (f.sName == sName) return f.iOffset;
  return 0;
}
static_assert(kFields.back().iOffset + kFields.back().Size() == kPlanningItemRecordSize);
static_assert(OffsetOf("OperationId") == 184 && OffsetOf("ClientName") == 271 && OffsetOf("sDescr") == 530 &&
              OffsetOf("sAddress") == 1544 && OffsetOf("sEmail") == 1817);

// Little-endian whatever the host's order.
std::uint64_t ReadLittleEndian(const unsigned char* p, std::size_t iBytes) {
  unsigned char b[8] = {};
  std::memcpy(b, p, iBytes);
  std::uint64_t v = 0;
  // Goes from the highest byte down: B0 07 00 00 gives 0x07B0, 1968. iBytes must not exceed 8, the
  // size of the buffer.
  for (std::size_t k = iBytes; k-- > 0;) v = (v << 8) | b[k];
  return v;
}

// Day numbers of 01/01/0100 and 31/12/9999: the calendar the formats can write.
constexpr double kFirstDay = -657434;
// Exclusive bound, one day past the last date, so that any time on 31/12/9999 still passes.
constexpr double kLastDay = 2958466;

bool IsCalendarDate(double dt) { return std::isfinite(dt) && dt >= kFirstDay && dt < kLastDay; }

// "%2.2d": at least two digits, the sign before them.
std::string TwoDigits(std::int64_t i) {
  const std::string s = IntToStr(i < 0 ? -i : i);
  return (i < 0 ? "-" : "") + (s.size() < 2 ? "0" + s : s);
}

}  // namespace

const std::array<TPlanningItemField, kPlanningItemFieldCount>& PlanningItemFields() { return kFields; }

TZYLPlanningItemRecordV2 DecodePlanningItem(const unsigned char* pBytes) {
  R r;
  for (const TPlanningItemField& f : kFields) {
    const unsigned char* p = pBytes + f.iOffset;
    switch (f.eKind) {
      case TPackedKind::pkInt32:
        // Goes through the unsigned 32-bit type so that FF FF FF FF comes out as -1.
        r.*f.pInt = static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadLittleEndian(p, 4)));
        break;
      case TPackedKind::pkFloat64: {
        const std::uint64_t bits = ReadLittleEndian(p, 8);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        r.*f.pFloat = d;
        break;
      }
      case TPackedKind::pkShortString: {
        // The clamp keeps the read inside the field: a length byte of 200 in a 25-character field
        // reads 25 characters.
        const std::size_t iLength = std::min<std::size_t>(p[0], f.iCapacity);
        r.*f.pText = Win1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p + 1), iLength));
        break;
      }
    }
  }
  return r;
}

// The division drops a partial tail: 4000 bytes give 2 records and leave 64 unread. Fewer than
// 1968 bytes give an empty list.
std::vector<TZYLPlanningItemRecordV2> DecodePlanningItems(std::string_view sBytes) {
  std::vector<R> records;
  const std::size_t iCount = sBytes.size() / kPlanningItemRecordSize;
  records.reserve(iCount);
  const auto* p = reinterpret_cast<const unsigned char*>(sBytes.data());
  for (std::size_t k = 0; k < iCount; ++k) records.push_back(DecodePlanningItem(p + k * kPlanningItemRecordSize));
  return records;
}

// The index holds pointers into records, which must stay unchanged until the join returns; the
// results hold copies. A linked item whose main item is absent from records appears in no group.
std::vector<TZYLPlanningItemConsoRecord> JoinPlanningItems(const std::vector<TZYLPlanningItemRecordV2>& records) {
  // The linked items of each main item, in record order.
  std::unordered_map<std::int32_t, std::vector<const R*>> linked;
  for (const R& r : records)
    if (r.OperationRefId != 0) linked[r.OperationRefId].push_back(&r);

  R none;
  none.OperationId = -1;
  none.OperationRefId = -1;
  // Stores distance and time in the destination's "Before" fields, so it must be given the group's
  // copies, not the input records.
  const auto drive = [](const R& from, R& to) {
    GetDistTime("", true, to.dKMBefore, from.LatiIn, from.LongiIn, to.LatiIn, to.LongiIn, 1.0, to.dTimeBefore, false,
                true);
  };

  std::vector<TZYLPlanningItemConsoRecord> joined;
  for (const R& m : records) {
    if (m.OperationRefId != 0) continue;
    TZYLPlanningItemConsoRecord c;
    c.plnItemMaster = m;
    c.plnItemBefore = none;
    c.plnItemAfter = none;
    // The slot starts as the latest possible one, ending at dLater.
    c.dBegin = m.dLater - m.dLength;
    c.dEnd = m.dLater;
    c.dLength = m.dLength;
    // Candidates starting at or after the main item's own dBegin go after it, the others before. A
    // later candidate replaces an earlier one on its side until both sides are filled: with the
    // main item at 10 and candidates at 8, 9, 12 and 7, the 9 and the 12 are kept and the 7 is not
    // looked at.
    const R* pBefore = nullptr;
    const R* pAfter = nullptr;
    if (m.OperationId != 0) {
      const auto it = linked.find(m.OperationId);
      if (it != linked.end())
        for (const R* pCandidate : it->second) {
          (pCandidate->dBegin >= m.dBegin ? pAfter : pBefore) = pCandidate;
          if (pBefore && pAfter) break;
        }
    }
    if (pBefore) {
      c.bBefore = true;
      c.plnItemBefore = *pBefore;
      drive(*pBefore, c.plnItemMaster);
      // Needs the drive just computed. A slot of 10.25 to 10.5 with a drive of 0.0625 and a linked
      // length of 0.125 now begins at 10.0625.
      c.dBegin = c.dBegin - c.plnItemMaster.dTimeBefore - pBefore->dLength;
      c.dLength = c.dEnd - c.dBegin;
    }
    if (pAfter) {
      c.plnItemAfter = *pAfter;
      drive(c.plnItemMaster, c.plnItemAfter);
      c.bAfter = true;
      // The end moves by the drive to the linked item plus its length; dBegin already includes any
      // item before, so the new length spans the whole group.
      c.dEnd = c.dEnd + c.plnItemAfter.dTimeBefore + pAfter->dLength;
      c.dLength = c.dEnd - c.dBegin;
    }
    joined.push_back(std::move(c));
  }
  return joined;
}

std::string OperationNumberText(std::int32_t iOperationId) {
  if (iOperationId < 1) return "-";
  std::string s = IntToStr(iOperationId);
  return s.size() < 6 ? std::string(6 - s.size(), '0') + s : s;
}

std::string RemainingTimeText(TDateTime dtNow, TDateTime dtLimit) {
  if (!IsCalendarDate(dtNow) || !IsCalendarDate(dtLimit)) return "-";
  const std::int64_t iMinutes = Round((dtLimit - dtNow) * 1440);
  const std::int64_t iDays = iMinutes / 1440;
  // Division and remainder both truncate towards zero, so the parts share the sign: 90 minutes
  // past the limit gives "0j -1h -30m", and 2160 minutes left gives "1j 12h 00m".
  const std::int64_t iRest = iMinutes % 1440;
  return TranslateText(fmt::format("{}j {}h {}m", iDays, iRest / 60, TwoDigits(iRest % 60)));
}

// 0 counts as no date here, although it lies within the calendar's range.
std::string ItemDateText(TDateTime dt) {
  if (dt == 0 || !IsCalendarDate(dt)) return "-";
  return FormatDateTime("dd/mm/yy hh:nn", dt);
}

// Unlike a date, a length of 0 is a real value and is formatted.
std::string ItemLengthText(double dDays) {
  if (!IsCalendarDate(dDays)) return "-";
  return FormatDateTime("hh:nn", dDays);
}

// Also empty when the hour exceeds kMaxHour, tested before the conversion to THour.
std::string MinuteOfDayText(int iMinutes) {
  if (iMinutes < 0 || iMinutes / 60 > kMaxHour) return {};
  THour h;
  MinutesToHour(iMinutes, h);
  return HourToStr(h, ":");
}

// The order is that of the list's columns. The length is the whole group's, drives and linked
// items included, while the other values come from the main item alone.
std::vector<std::string> PlanningItemRowTexts(const TZYLPlanningItemConsoRecord& item, TDateTime dtNow) {
  const R& m = item.plnItemMaster;
  return {OperationNumberText(m.OperationId),
          RemainingTimeText(dtNow, m.dReplanLater),
          Trim(m.ClientName),
          m.FullLocality,
          m.sDescr,
          ItemLengthText(item.dLength),
          ItemDateText(m.dReplanSooner),
          ItemDateText(m.dReplanLater),
          "-",
          ItemDateText(m.dCreation)};
}

// A unit may have no address, hence the null test before its fields are read.
std::vector<std::string> UnitRowTexts(const zyl::TZYLUnitData& unit) {
  const zyl::TZYLAddressData* a = unit.Address.Get();
  return {unit.sCode, unit.sName, a ? a->sZipCode + "-" + a->sLocality : "-", MinuteOfDayText(unit.iDayBegin),
          MinuteOfDayText(unit.iDayEnd)};
}

}  // namespace tarnivo
