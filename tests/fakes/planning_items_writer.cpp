/*
 * Packs records into fixed-size binary form by walking the table of PlanningItemFields(), which
 * gives each field's kind, offset and member. The string starts as zeros, so bytes that no field
 * writes stay zero.
 */
#include "fakes/planning_items_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/text_file.h"

namespace tarnivo::test {

namespace {

// Works by shifts, whatever the host's byte order: 0x0102 in 4 bytes gives 02 01 00 00. The string
// must already reach past the last byte.
void PutLittleEndian(std::string& s, std::size_t iOffset, std::uint64_t v, std::size_t iBytes) {
  for (std::size_t k = 0; k < iBytes; ++k) s[iOffset + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

}  // namespace

std::string PackPlanningItem(const TZYLPlanningItemRecordV2& r) {
  std::string s(kPlanningItemRecordSize, '\0');
  for (const TPlanningItemField& f : PlanningItemFields()) {
    switch (f.eKind) {
      case TPackedKind::pkInt32: PutLittleEndian(s, f.iOffset, static_cast<std::uint32_t>(r.*f.pInt), 4); break;
      case TPackedKind::pkFloat64: {
        std::uint64_t bits = 0;
        const double d = r.*f.pFloat;
        std::memcpy(&bits, &d, sizeof bits);
        PutLittleEndian(s, f.iOffset, bits, 8);
        break;
      }
      case TPackedKind::pkShortString: {
        const std::string sAnsi = Utf8ToWin1252(r.*f.pText);
        // Cut after the conversion, where a character takes one byte. The length byte comes first,
        // then the text.
        const std::size_t iLength = std::min(sAnsi.size(), f.iCapacity);
        s[f.iOffset] = static_cast<char>(iLength);
        s.replace(f.iOffset + 1, iLength, sAnsi.substr(0, iLength));
        break;
      }
    }
  }
  return s;
}

std::string PackPlanningItems(const std::vector<TZYLPlanningItemRecordV2>& records) {
  std::string s;
  for (const TZYLPlanningItemRecordV2& r : records) s += PackPlanningItem(r);
  return s;
}

}  // namespace tarnivo::test
