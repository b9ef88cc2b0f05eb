/*
 * Checks how planning items are decoded from fixed-size binary records, joined with the linked
 * items before and after them, and shown as text. The decoding tests build their bytes by hand and
 * compare the fields read back. The join tests start from filled records and a drive provider with
 * constant costs that logs its calls, so they can check both the resulting times and which drives
 * were asked for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "data/scheduler_items.h"
#include "planning/u_planif_basis_disttime.h"
#include "platform/date_time.h"
#include "scoped_language.h"

namespace tarnivo {
namespace {

// Writes a record byte by byte at the offsets of the wire layout, independently of the reader's
// table.
class TItemBytes {
public:
  // Every byte starts as 0xAA, so a field read one byte too early or too late picks up filler
  // instead of a plausible zero.
  TItemBytes() : bytes_(kPlanningItemRecordSize, '\xAA') {}
  // Least significant byte first on any machine: 1000 (0x3E8) becomes E8 03 00 00. The unsigned
  // copy keeps the shifts defined for negative values.
  TItemBytes& Int(std::size_t iOffset, std::int32_t i) {
    const auto u = static_cast<std::uint32_t>(i);
    for (int k = 0; k < 4; ++k) bytes_[iOffset + k] = static_cast<char>((u >> (8 * k)) & 0xFF);
    return *this;
  }
  TItemBytes& Float(std::size_t iOffset, double d) {
    std::uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    for (int k = 0; k < 8; ++k) bytes_[iOffset + k] = static_cast<char>((u >> (8 * k)) & 0xFF);
    return *this;
  }
  // iLength is written as given, so a test can send one above the field's capacity.
  TItemBytes& Text(std::size_t iOffset, unsigned char iLength, const std::string& sChars) {
    // The replaced span is as long as the text, so the record keeps its size and the later offsets
    // stay valid.
    bytes_[iOffset] = static_cast<char>(iLength);
    bytes_.replace(iOffset + 1, sChars.size(), sChars);
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

private:
  std::string bytes_;
};

// Offsets of the fields the tests write.
constexpr std::size_t kOffID = 0, kOffColor = 4, kOffLength = 60, kOffBegin = 104, kOffLater = 144,
                      kOffReplanLater = 160, kOffOperationId = 184, kOffRefId = 214, kOffQuantity = 218,
                      kOffClientName = 271, kOffLatiIn = 409, kOffLongiIn = 417, kOffFullLocality = 449,
                      kOffSiteUF6 = 1391, kOffEmail = 1817;

TEST(PlanningItemCodec, ReadsWholeRecordsOnlyAtTheirOffsets) {
  std::string sAttachment;
  for (int k = 0; k < 3; ++k)
    sAttachment += TItemBytes()
                       .Int(kOffID, -7 - k)
                       .Float(kOffLength, 0.125)
                       .Int(kOffOperationId, 1000 + k)
                       .Int(kOffRefId, 0)
                       .Float(kOffQuantity, 2.5)
                       .Text(kOffClientName, 6, "Dupont")
                       .Float(kOffLatiIn, 48.85)
                       .Float(kOffLongiIn, 2.35)
                       .Text(kOffEmail, 5, "a@b.c")
                       .Bytes();
  // A tail shorter than a record: the decoder must drop it and still return the three whole ones.
  sAttachment += std::string(100, '\x01');
  const std::vector<TZYLPlanningItemRecordV2> records = DecodePlanningItems(sAttachment);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].iID, -7);
  EXPECT_EQ(records[2].iID, -9);
  EXPECT_EQ(records[2].OperationId, 1002);
  EXPECT_EQ(records[1].dLength, 0.125);
  EXPECT_EQ(records[1].OperationQuantity, 2.5);
  EXPECT_EQ(records[1].ClientName, "Dupont");
  EXPECT_EQ(records[1].LatiIn, 48.85);
  EXPECT_EQ(records[1].LongiIn, 2.35);
  EXPECT_EQ(records[1].sEmail, "a@b.c");
  EXPECT_TRUE(DecodePlanningItems(std::string(kPlanningItemRecordSize - 1, '\0')).empty());
}

TEST(PlanningItemCodec, ClampsLengthBytesAndReadsWindows1252) {
  // The first text claims 255 characters, so the read must stop at the end of the field. In the
  // second, é is the single byte E9, and the literal is split because the following e would count
  // as another hex digit. The third has characters past its length of 2, which must not appear.
  const std::string s = TItemBytes()
                            .Text(kOffColor, 255, std::string(25, 'x'))  // 25-character field
                            .Text(kOffFullLocality, 9,
                                  "All\xE9"
                                  "e des")
                            .Text(kOffSiteUF6, 2, "ok-and-garbage")
                            .Bytes();
  const TZYLPlanningItemRecordV2 r = DecodePlanningItem(reinterpret_cast<const unsigned char*>(s.data()));
  EXPECT_EQ(r.sColor, std::string(25, 'x'));
  EXPECT_EQ(r.FullLocality, "Allée des");
  EXPECT_EQ(r.sSiteUF6, "ok");
}

TEST(PlanningItemCodec, FieldTableCoversTheRecordWithoutGap) {
  std::size_t iNext = 0;
  for (const TPlanningItemField& f : PlanningItemFields()) {
    EXPECT_EQ(f.iOffset, iNext) << f.sName;
    // Goes on from the field's own offset, not the expected one, so a single gap or overlap is not
    // reported again for the fields after it.
    iNext = f.iOffset + f.Size();
  }
  EXPECT_EQ(iNext, kPlanningItemRecordSize);
}

// Every drive costs 2 km and 1/1440 day per call; the calls are recorded.
class PlanningItemJoin : public ::testing::Test {
protected:
  // The provider captures this, so it must not outlive the fixture; the destructor puts back the
  // one installed before.
  PlanningItemJoin() {
    previous_ = SetDistTimeProvider([this](const std::string&, bool, double& dDist, double lat1, double, double lat2,
                                           double, double, double& dTime, bool, bool) {
      drives.push_back({lat1, lat2});
      dDist = 2;
      dTime = 1.0 / 1440;
    });
  }
  ~PlanningItemJoin() override { SetDistTimeProvider(previous_); }

  // dLater is a day after dBegin, and the joined slot is counted back from it: with begin 100 and
  // length 0.25 the main item runs from 100.75 to 101.
  static TZYLPlanningItemRecordV2 Item(int iOperationId, int iRefId, double dBegin, double dLength, double dLati) {
    TZYLPlanningItemRecordV2 r;
    r.OperationId = iOperationId;
    r.OperationRefId = iRefId;
    r.dBegin = dBegin;
    r.dLength = dLength;
    r.dLater = dBegin + 1;
    r.LatiIn = dLati;
    return r;
  }

  std::vector<std::pair<double, double>> drives;

private:
  TDistTimeProvider previous_;
};

TEST_F(PlanningItemJoin, MainItemWithoutLinksKeepsItsSlot) {
  const auto joined = JoinPlanningItems({Item(10, 0, 100, 0.25, 1)});
  ASSERT_EQ(joined.size(), 1u);
  const TZYLPlanningItemConsoRecord& c = joined[0];
  EXPECT_FALSE(c.bBefore);
  EXPECT_FALSE(c.bAfter);
  EXPECT_EQ(c.plnItemBefore.OperationId, -1);
  EXPECT_EQ(c.plnItemAfter.OperationRefId, -1);
  EXPECT_EQ(c.iState, pisTodo);
  EXPECT_DOUBLE_EQ(c.dBegin, 100.75);
  EXPECT_DOUBLE_EQ(c.dEnd, 101);
  EXPECT_DOUBLE_EQ(c.dLength, 0.25);
  EXPECT_TRUE(drives.empty());
}

TEST_F(PlanningItemJoin, LastBeforeMetBeforeTheAfterEndsTheScan) {
  // Two befores (lat 2 then 3), an after (lat 4), then a later before (lat 5) left unread; a
  // linked item of another main item in between; main items numbered 0 gather nothing.
  const auto joined = JoinPlanningItems({Item(10, 0, 100, 0.25, 1), Item(21, 10, 99, 0.1, 2), Item(31, 99, 99, 1, 9),
                                         Item(22, 10, 99.5, 0.05, 3), Item(23, 10, 100.5, 0.2, 4),
                                         Item(24, 10, 99.8, 0.3, 5), Item(0, 0, 50, 0, 6), Item(0, 0, 51, 0, 7)});
  // Item 10 and the two numbered 0 are main items, as their reference is 0. Item 31 refers to 99,
  // which is not in the list, so it gives no row. The last two would match each other's reference
  // if number 0 could gather links.
  ASSERT_EQ(joined.size(), 3u);
  const TZYLPlanningItemConsoRecord& c = joined[0];
  ASSERT_TRUE(c.bBefore);
  ASSERT_TRUE(c.bAfter);
  // Item 22 replaces 21 as the before; 23 begins at 100.5, past the main item's 100, and becomes
  // the after.
  EXPECT_EQ(c.plnItemBefore.OperationId, 22);
  EXPECT_EQ(c.plnItemAfter.OperationId, 23);
  // Each drive is stored on the item it arrives at: the first on the main item, the second on the
  // after.
  EXPECT_EQ(c.plnItemMaster.dKMBefore, 2);
  EXPECT_EQ(c.plnItemAfter.dKMBefore, 2);
  EXPECT_DOUBLE_EQ(c.dBegin, 100.75 - 1.0 / 1440 - 0.05);
  EXPECT_DOUBLE_EQ(c.dEnd, 101 + 1.0 / 1440 + 0.2);
  EXPECT_DOUBLE_EQ(c.dLength, c.dEnd - c.dBegin);
  EXPECT_EQ(drives, (std::vector<std::pair<double, double>>{{3, 1}, {1, 4}}));
  EXPECT_FALSE(joined[1].bBefore || joined[1].bAfter || joined[2].bBefore || joined[2].bAfter);
}

TEST_F(PlanningItemJoin, BeforeOnly) {
  // The before stands ahead of its main item in the input and must still be found.
  const auto joined = JoinPlanningItems({Item(21, 10, 99, 0.1, 2), Item(10, 0, 100, 0.25, 1)});
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_TRUE(joined[0].bBefore);
  EXPECT_FALSE(joined[0].bAfter);
  EXPECT_EQ(joined[0].plnItemBefore.OperationId, 21);
  EXPECT_EQ(joined[0].plnItemAfter.OperationId, -1);
  EXPECT_DOUBLE_EQ(joined[0].dBegin, 100.75 - 1.0 / 1440 - 0.1);
  EXPECT_DOUBLE_EQ(joined[0].dEnd, 101);
}

TEST(PlanningItemTexts, RemainingTimeAndDates) {
  const TDateTime dtNow = EncodeDateTime(2026, 3, 2, 10, 0, 0, 0);
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    double dLimit;
    const char* sText;
  } cases[] = {
      {dtNow + 4565.0 / 1440, "3j 4h 05m"},     {dtNow, "0j 0h 00m"}, {dtNow - 65.0 / 1440, "0j -1h -05m"},
      {dtNow - 2 - 30.0 / 1440, "-2j 0h -30m"}, {kNaN, "-"},          {1e300, "-"},
  };
  // 4565 minutes are 3 x 1440 + 4 x 60 + 5, hence 3 days, 4 hours and 5 minutes. For a past limit
  // the minus sign goes on each part that is not zero.
  for (const TCase& c : cases) EXPECT_EQ(RemainingTimeText(dtNow, c.dLimit), c.sText) << c.sText;
  // In English the days are "d", the figures as they are.
  const test::ScopedLanguage english("English");
  EXPECT_EQ(RemainingTimeText(dtNow, dtNow + 4565.0 / 1440), "3d 4h 05m");
  EXPECT_EQ(RemainingTimeText(dtNow, dtNow - 2 - 30.0 / 1440), "-2d 0h -30m");

  // English stays selected down to the end of the test, and the date still reads day/month/year.
  EXPECT_EQ(ItemDateText(EncodeDateTime(2026, 3, 2, 9, 5, 0, 0)), "02/03/26 09:05");
  for (double d : {0.0, kNaN, std::numeric_limits<double>::infinity(), -1e12}) EXPECT_EQ(ItemDateText(d), "-");
  EXPECT_EQ(ItemLengthText(0.25 + 5.0 / 1440), "06:05");
  EXPECT_EQ(ItemLengthText(kNaN), "-");
  // Numbers are padded to six digits, longer ones are kept whole, and 0 gives a dash.
  EXPECT_EQ(OperationNumberText(42), "000042");
  EXPECT_EQ(OperationNumberText(1234567), "1234567");
  EXPECT_EQ(OperationNumberText(0), "-");
  EXPECT_EQ(MinuteOfDayText(480), "08:00");
  EXPECT_EQ(MinuteOfDayText(1439), "23:59");
}

}  // namespace
}  // namespace tarnivo
