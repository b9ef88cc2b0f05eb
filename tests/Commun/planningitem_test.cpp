/*
 * Pins down how a planning item, the server record it is loaded from and the member tables of the
 * transported types behave. Items are filled in three ways: from tab-separated text, from another
 * full item and from a server record, and each way has its own set of fields that are carried
 * over, reset or kept. FillTextFields and ServerRecord build the inputs that several of these
 * tests share. Tests that compare creation or change stamps hold the clock with ScopedNow, since
 * those stamps come from the current time and not from the source.
 */
#include <gtest/gtest.h>

#include "Commun/u_zyl_planningitem.h"
#include "platform/date_time.h"
#include "platform/sysutils.h"

namespace tarnivo {
namespace {

// Dates are counted in days, so a minute is one 1440th.
constexpr double kMinute = 1.0 / 1440.0;

TEST(FullPlanningItem, Defaults) {
  TZYLFullPlanningItem item;
  EXPECT_EQ(item.iStatus, 1);
  EXPECT_TRUE(item.IsTheoricStatus());
  EXPECT_EQ(item.PlnType, pitNone);
  EXPECT_EQ(item.iUserId, -1);
  // -91 and -181 lie just outside the valid ranges of latitude and longitude, so an unset position
  // cannot be mistaken for a real one.
  EXPECT_EQ(item.dLati, -91);
  EXPECT_EQ(item.dLongi, -181);
  EXPECT_EQ(item.iGroId, -1);
  EXPECT_EQ(item.iStep, -1);
  EXPECT_EQ(item.iUnitBeginDay, 480);
  EXPECT_EQ(item.iUnitEndDay, 1080);
  EXPECT_EQ(item.iUnitWeekLength, 2100);
  EXPECT_EQ(item.iUnitBreakLength, 60);
  EXPECT_EQ(item.iUnitRate, 100);
  EXPECT_EQ(item.iLaterEndDay, 1440);
  EXPECT_EQ(item.dLoadedCapacityAfter, -1);
  EXPECT_EQ(item.dSpeedFactor, 1.0);
  EXPECT_EQ(item.Operationid, -1);
  EXPECT_EQ(item.iJobId, -1);
  ASSERT_NE(item.Address, nullptr);
  EXPECT_EQ(item.Address->iId, -1);
  EXPECT_EQ(item.site, nullptr);
}

// Each hyphen becomes one space and nothing is trimmed, so "-06 07-" keeps its length and ends up
// with a space at both ends.
TEST(FullPlanningItem, TelephonesLoseTheirHyphens) {
  TZYLFullPlanningItem item;
  item.SetTel1("01-02-03-04-05");
  item.SetTel2("");
  item.SetGsm("-06 07-");
  item.SetFax("0102030405");
  EXPECT_EQ(item.sTel1(), "01 02 03 04 05");
  EXPECT_EQ(item.sTel2(), "");
  EXPECT_EQ(item.sGsm(), " 06 07 ");
  EXPECT_EQ(item.sFax(), "0102030405");
}

// Assigning a text that is too long cuts it silently: the 14 characters given to sColor shrink to
// 10, and the 30 digits of sClientID to 20. The accented text has 19 characters but takes 29
// bytes, because each accented letter needs two, so a limit counted in bytes could cut it short or
// split a letter.
TEST(FullPlanningItem, ShortTextsKeepTheirCapacity) {
  TZYLFullPlanningItem item;
  item.sColor = "clRedRedRedRed";
  item.sClientID = std::string(30, '7');
  item.sDescr1 =
      "\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9";  // 19 characters
  EXPECT_EQ(item.sColor.str(), "clRedRedRe");
  EXPECT_EQ(item.sClientID.str(), std::string(20, '7'));
  EXPECT_EQ(Utf8Length(item.sDescr1.str()), 19u);
}

TEST(FullPlanningItem, NoLocatedItem) {
  TZYLFullPlanningItem item;
  EXPECT_TRUE(item.IsNoLocatedItem());  // address never stored
  // Id 0 already counts as located; the fresh address answered otherwise because its id was -1.
  item.Address->iId = 0;
  EXPECT_FALSE(item.IsNoLocatedItem());
  // The item type overrides the address: a day break has no location even though the address id is
  // still 0.
  item.PlnType = pitDayBreak;
  EXPECT_TRUE(item.IsNoLocatedItem());
}

// Two items share a location when both coordinates nearly match and their geocoding qualities are
// close. A gap of 0.000009 degrees passes and 0.00001 does not; a quality gap of 19 passes (80 and
// 99) and 20 fails in either direction (80 and 100, 80 and 60). The same client site needs the
// same location plus equal, non-empty client ids.
TEST(FullPlanningItem, SameLocationAndClientSite) {
  struct Case {
    const char* name;
    double dLatDelta, dLonDelta;
    int iQualityB;
    bool bSame;
  };
  const Case cases[] = {{"same", 0, 0, 80, true},
                        {"just_inside", 0.000009, -0.000009, 80, true},
                        {"lat_apart", 0.00001, 0, 80, false},
                        {"lon_apart", 0, 0.00002, 80, false},
                        {"quality_19", 0, 0, 99, true},
                        {"quality_20", 0, 0, 100, false},
                        {"quality_20_below", 0, 0, 60, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TZYLFullPlanningItem a, b;
    a.dLati = 48.5;
    a.dLongi = 2.25;
    b.dLati = 48.5 + c.dLatDelta;
    b.dLongi = 2.25 + c.dLonDelta;
    a.Address->iQualityGeo = 80;
    b.Address->iQualityGeo = c.iQualityB;
    EXPECT_EQ(a.IsSameLocation(b), c.bSame);
    a.sClientID = "C1";
    b.sClientID = "C1";
    EXPECT_EQ(a.IsSameClientSite(b), c.bSame);
    b.sClientID = "C2";
    EXPECT_FALSE(a.IsSameClientSite(b));
    // Two empty client ids are equal as text, yet they must not make two items the same site, even
    // in the cases where the location matches.
    a.sClientID = "";
    b.sClientID = "";
    EXPECT_FALSE(a.IsSameClientSite(b));
  }
  TZYLFullPlanningItem a, b;
  // A missing address on either side gives false, so the comparison has to test both pointers
  // before it reads the quality.
  b.Address.reset();
  EXPECT_FALSE(a.IsSameLocation(b));
  EXPECT_FALSE(b.IsSameLocation(a));
}

// The initial values are left as construction sets them, so the numbers of each case act as the
// change itself. Begin and end tolerate 0.99 minute but not two, in either direction, and distance
// tolerates 0.2 but not 0.3. The last two cases change everything by a wide margin and still
// report nothing, because an item with id 0 or with the code $INDISPO is left out of change
// detection.
TEST(FullPlanningItem, ChangesAgainstTheInitialValues) {
  struct Case {
    const char* name;
    int iId;
    const char* sCode;
    double dtBegin, dtEnd, dtTimeBefore, dKMBefore;
    bool bBeginEnd, bDistTime;
  };
  const Case cases[] = {{"no_change", 5, "", 0, 0, 0, 0, false, false},
                        {"begin_one_minute", 5, "", kMinute * 0.99, 0, 0, 0, false, false},
                        {"begin_two_minutes", 5, "", 2 * kMinute, 0, 0, 0, true, false},
                        {"end_earlier", 5, "", 0, -2 * kMinute, 0, 0, true, false},
                        {"time_before", 5, "", 0, 0, 3 * kMinute, 0, false, true},
                        {"km_0_2", 5, "", 0, 0, 0, 0.2, false, false},
                        {"km_0_3", 5, "", 0, 0, 0, 0.3, false, true},
                        {"unstored", 0, "", 1, 1, 1, 10, false, false},
                        {"unavailability", 5, "$INDISPO", 1, 1, 1, 10, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TZYLFullPlanningItem item;
    item.iId = c.iId;
    item.sCode = c.sCode;
    item.dtBegin = c.dtBegin;
    item.dtEnd = c.dtEnd;
    item.dtTimeBefore = c.dtTimeBefore;
    item.dKMBefore = c.dKMBefore;
    EXPECT_EQ(item.HasBeginEndChanged(), c.bBeginEnd);
    EXPECT_EQ(item.HasDistTimeBeforeChanged(), c.bDistTime);
  }
}

// Sets exactly the fields that FieldsToString writes, in the order it writes them. The values all
// differ, so two swapped columns would show up in the expected text.
void FillTextFields(TZYLFullPlanningItem& item) {
  item.iId = 17;
  item.dtBegin = 46371.375;
  // Ten o'clock, one hour after the 9:00 of dtBegin (0.375 of a day), which agrees with the
  // dtLength of 1/24. The fraction does not end, so it also exercises rounding in the text form.
  item.dtEnd = 46371.4166666666667;
  item.dtLength = 1.0 / 24;
  item.dPrice = 12.5;
  item.PlnType = pitDriving;
  item.dLati = 48.8566142;
  item.dLongi = -2.3522219;
  item.iBreakBefore = 1;
  item.iBreakAfter = 2;
  item.iUnitId = 33;
  item.iUnitBeginDay = 420;
  item.iUnitEndDay = 1140;
  item.iUnitDayLength = 540;
  item.iUnitWeekLength = 2400;
  item.iUnitBreakBegin = 700;
  item.iUnitBreakEnd = 760;
  item.iUnitBreakLength = 45;
  item.iUnitRate = 90;
  item.dCapacity = 1500.25;
  item.dUnitCostPerHour = 30;
  item.dUnitCostPerMileAge = 0.45;
  // Small enough to be written in exponent form, as 1E-7.
  item.dUnitPayCostPerHour = 1e-7;
}

TEST(FullPlanningItem, FieldsToStringWritesTheTwentyThreeFields) {
  TZYLFullPlanningItem item;
  FillTextFields(item);
  // A comma is set first to show that the text uses a dot whatever the current separator is. The
  // call leaves the separator on the dot afterwards and does not bring the comma back, so code
  // that formats numbers after it sees that change.
  SetDecimalSeparator(',');
  EXPECT_EQ(item.FieldsToString(),
            "17\t46371.375\t46371.4166666667\t0.0416666666666667\t12.5\t4\t48.8566142\t-2.3522219\t1\t2\t33\t420\t"
            "1140\t540\t2400\t700\t760\t45\t90\t1500.25\t30\t0.45\t1E-7");
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST(FullPlanningItem, StringToFieldsReadsBackTheSameValues) {
  TZYLFullPlanningItem src;
  FillTextFields(src);
  TZYLFullPlanningItem dst;
  dst.StringToFields(src.FieldsToString());
  // Comparing the two texts covers all the written fields at once, including those without a check
  // of their own below.
  EXPECT_EQ(dst.FieldsToString(), src.FieldsToString());
  EXPECT_EQ(dst.PlnType, pitDriving);
  EXPECT_EQ(dst.iUnitRate, 90);
  // The text keeps 15 significant digits, so 46371.41666... comes back as 46371.4166666667, off by
  // about 3e-11. The latitude has only nine digits and returns exactly.
  EXPECT_NEAR(dst.dtEnd, src.dtEnd, 1e-9);
  EXPECT_EQ(dst.dLati, 48.8566142);
}

// Fields are converted and stored one by one from the left, so a failure leaves the item partly
// filled: id 5 and begin 1.5 stay in place although the call throws. In bad_type the sixth field,
// 20, is a readable integer but not an accepted item type, and it raises the same error as a word.
// A caller that needs all or nothing has to parse into a temporary item.
TEST(FullPlanningItem, StringToFieldsRaisesOnABadFieldKeepingTheFieldsBefore) {
  struct Case {
    const char* name;
    std::string sText;
  };
  const Case cases[] = {{"not_a_number", "5\t1.5\tabc"},
                        {"missing_fields", "5\t1.5\t2.5"},
                        {"bad_type", "5\t1.5\t2.5\t0\t0\t20\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0"},
                        {"empty", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TZYLFullPlanningItem item;
    EXPECT_THROW(item.StringToFields(c.sText), EConvertError);
    // Empty text already fails on the first field, so there is no earlier field to check.
    if (!c.sText.empty()) {
      EXPECT_EQ(item.iId, 5);
      EXPECT_EQ(item.dtBegin, 1.5);
    }
  }
}

TEST(FullPlanningItem, AssignFromAFullItemKeepsTheLocalFields) {
  TZYLFullPlanningItem src;
  FillTextFields(src);
  src.SetTel1("01-02");
  src.sCode = "OP1";
  src.sClientName = "Dupont";
  src.sDescr = "Livraison";
  src.iStatus = 7;
  src.dtSooner = 46371.3;
  src.iRealDayLength = {1, 2, 3, 4, 5, 6, 7};
  src.bFix = true;
  src.iGabaritHeight = 4;
  src.Address->iId = -1;  // never stored, not geocoded
  src.Address->sLocality = "Lyon";
  src.strValue = "src";
  src.sUnitCode2 = "U2";
  src.iStep = 3;
  src.iOrder = 9;
  src.dSpeedFactor = 1.5;
  src.iContactId = 8;
  src.dtRealSooner = src.dtReplanLater = 1;

  TZYLFullPlanningItem dst;
  // These values differ from both the defaults and the source, so the checks can tell a kept field
  // from one that was copied or reset.
  dst.strValue = "mine";
  dst.iOrder = 2;
  dst.Assign(src);
  EXPECT_EQ(dst.FieldsToString(), src.FieldsToString());
  EXPECT_EQ(dst.sTel1(), "01 02");
  EXPECT_EQ(dst.sCode, "OP1");
  EXPECT_EQ(dst.sClientName.str(), "Dupont");
  EXPECT_EQ(dst.sDescr.str(), "Livraison");
  EXPECT_EQ(dst.iStatus, 7);
  EXPECT_EQ(dst.dtSooner, 46371.3);
  EXPECT_EQ(dst.iRealDayLength[6], 7);
  EXPECT_TRUE(dst.bFix);
  EXPECT_EQ(dst.iGabaritHeight, 4);
  // The copy owns its own address object, so later edits to one item's address do not reach the
  // other.
  EXPECT_NE(dst.Address.get(), src.Address.get());
  EXPECT_EQ(dst.Address->sLocality, "Lyon");
  // The id is the exception in the address copy: -1 in the source becomes 0, while the locality is
  // carried over unchanged.
  EXPECT_EQ(dst.Address->iId, 0);  // the address copy rule
  EXPECT_EQ(dst.strValue, "mine");
  EXPECT_EQ(dst.sUnitCode2, "");
  // From here on the source held other values, such as step 3 and speed factor 1.5, but the target
  // still shows the defaults it was built with.
  EXPECT_EQ(dst.iStep, -1);
  EXPECT_EQ(dst.iOrder, 2);
  EXPECT_EQ(dst.dSpeedFactor, 1.0);
  EXPECT_EQ(dst.iContactId, 0);
  EXPECT_EQ(dst.dtRealSooner, 0);
  EXPECT_EQ(dst.dtReplanLater, 0);
}

TZYLPlanningItemData ServerRecord() {
  TZYLPlanningItemData d;
  d.iId = 41;
  d.SceId = 2;
  d.dtBegin = 46371.5;
  d.dtEnd = 46371.625;
  d.dtLength = 0.125;
  d.PlnType = pitStep;
  d.UnitId = 12;
  d.OpeId = 300;
  d.ClientId = 123;
  d.StepId = 4;
  d.AddressId = 77;
  d.iBreakBefore = 1;
  d.iBreakAfter = 0;
  d.Price = 99.5;
  d.dDistBefore = 12.5;
  d.dTimeBefore = 0.01;
  d.dtCreation = 40000;
  d.iUserIdCreation = 5;
  d.dtLastChange = 40001;
  d.iUserIdLastChange = 6;
  return d;
}

TEST(FullPlanningItem, AssignFromTheServerRecordResetsTheRest) {
  const TDateTime dtNow = EncodeDateTime(2026, 12, 15, 9, 0, 0, 0);
  // Freezes the current time for this scope, which lets the stamps be compared exactly.
  ScopedNow clock(dtNow);
  TZYLFullPlanningItem item;
  // The item is filled before the assignment so that each reset has an old value to clear; on a
  // fresh item many of the checks would pass without any reset.
  FillTextFields(item);
  item.sCode = "OLD";
  item.sColor = "clRed";
  item.sClientName = "Dupont";
  item.sDescr2 = "d2";
  item.OperationCode = "OC";
  item.SetGsm("06-07");
  item.sSerial = "S";
  item.iRealDayLength.fill(5);
  item.iLaterEndDay = 1000;
  item.bFirst = true;
  item.dOperationQuantity = 3;
  item.iUrgency = 2;
  item.iGroId = 8;
  item.strValue = "kept";
  item.iStep = 4;
  item.dSpeedFactor = 1.2;
  item.iSTTCost = 6;

  item.Assign(ServerRecord());
  EXPECT_EQ(item.iId, 41);
  EXPECT_EQ(item.dtBegin, 46371.5);
  EXPECT_EQ(item.dtEnd, 46371.625);
  EXPECT_EQ(item.dtLength, 0.125);
  EXPECT_EQ(item.dPrice, 99.5);
  EXPECT_EQ(item.PlnType, pitStep);
  EXPECT_EQ(item.iBreakBefore, 1);
  EXPECT_EQ(item.dtTimeBefore, 0.01);
  EXPECT_EQ(item.dKMBefore, 12.5);
  EXPECT_EQ(item.iUnitId, 12);
  EXPECT_EQ(item.Operationid, 300);
  // The record holds the client id as a number and the item holds it as text, so 123 arrives as
  // "123".
  EXPECT_EQ(item.sClientID.str(), "123");
  EXPECT_EQ(item.Address->iId, 77);
  // Resets.
  EXPECT_EQ(item.sCode, "");
  // The item's stamps are the time of the assignment, not the 40000 and 40001 found in the record.
  EXPECT_EQ(item.dtCreation, dtNow);
  EXPECT_EQ(item.dtLastModification, dtNow);
  EXPECT_EQ(item.iUserId, -1);
  EXPECT_EQ(item.dLati, -91);
  EXPECT_EQ(item.dLongi, -181);
  // A reset is not a return to the defaults. A new item has status 1, which is theoretical, day
  // begin 480 and rate 100, while this one gets -1, 0 and 0. The user id and the coordinates do go
  // back to their default values.
  EXPECT_EQ(item.iStatus, -1);
  EXPECT_FALSE(item.IsTheoricStatus());
  EXPECT_EQ(item.iUnitBeginDay, 0);
  EXPECT_EQ(item.iUnitRate, 0);
  EXPECT_EQ(item.dCapacity, 0);
  EXPECT_EQ(item.dUnitPayCostPerHour, 0);
  EXPECT_EQ(item.sColor.str(), "");
  EXPECT_EQ(item.sClientName.str(), "");
  EXPECT_EQ(item.sDescr2.str(), "");
  EXPECT_EQ(item.OperationCode.str(), "");
  EXPECT_EQ(item.sGsm(), "");
  EXPECT_EQ(item.sSerial, "");
  EXPECT_EQ(item.iRealDayLength[3], 0);
  EXPECT_EQ(item.iLaterEndDay, 0);
  EXPECT_FALSE(item.bFirst);
  EXPECT_EQ(item.dOperationQuantity, 0);
  EXPECT_EQ(item.dLoadedCapacityAfter, 0);
  EXPECT_EQ(item.iJobId, -1);
  EXPECT_EQ(item.iUrgency, 0);
  // Untouched.
  EXPECT_EQ(item.iGroId, 8);
  EXPECT_EQ(item.strValue, "kept");
  EXPECT_EQ(item.iStep, 4);
  EXPECT_EQ(item.dSpeedFactor, 1.2);
  EXPECT_EQ(item.iSTTCost, 6);
}

TEST(PlanningItemData, DefaultsAndCopyRestartingTheStamps) {
  TZYLPlanningItemData fresh;
  EXPECT_EQ(fresh.iId, -1);
  EXPECT_EQ(fresh.AddressId, -1);
  EXPECT_EQ(fresh.dDistBefore, -1);
  EXPECT_EQ(fresh.dTimeBefore, -1);
  EXPECT_EQ(fresh.iUserIdCreation, 0);

  const TDateTime dtNow = EncodeDateTime(2026, 12, 15, 9, 30, 0, 0);
  ScopedNow clock(dtNow);
  TZYLPlanningItemData copy;
  copy.Assign(ServerRecord());
  EXPECT_EQ(copy.iId, 41);
  EXPECT_EQ(copy.SceId, 2);
  EXPECT_EQ(copy.PlnType, pitStep);
  EXPECT_EQ(copy.StepId, 4);
  EXPECT_EQ(copy.Price, 99.5);
  EXPECT_EQ(copy.dTimeBefore, 0.01);
  // Copying record to record keeps the data but restarts its history: both dates become the
  // current time, and the user ids 5 and 6 of the source are dropped for 0.
  EXPECT_EQ(copy.dtCreation, dtNow);
  EXPECT_EQ(copy.dtLastChange, dtNow);
  EXPECT_EQ(copy.iUserIdCreation, 0);
  EXPECT_EQ(copy.iUserIdLastChange, 0);
}

// Lists the transport names in the order of the member table, without sorting, so that the caller
// can check position as well as spelling.
std::vector<std::string> WireNames(const TRemotableTypeInfo& info) {
  std::vector<std::string> names;
  for (const auto& m : info.members) names.push_back(m.sXmlName);
  return names;
}

// The vectors are compared place by place, so moving a member in the table fails here just as
// renaming one does.
TEST(RemotableRecords, MembersInWireOrder) {
  EXPECT_EQ(
      WireNames(TZYLPlanningItemData::TypeInfo()),
      (std::vector<std::string>{
          "iId",         "SceId",       "dtBegin",    "dtEnd",           "dtLength",     "PlnType",          "UnitId",
          "OpeId",       "ClientId",    "StepId",     "AddressId",       "iBreakBefore", "iBreakAfter",      "Price",
          "dDistBefore", "dTimeBefore", "dtCreation", "iUserIdCreation", "dtLastChange", "iUserIdLastChange"}));
  EXPECT_EQ(WireNames(TZYLAddressData::TypeInfo()),
            (std::vector<std::string>{"iId", "sAddress1", "sAddress2", "sAddress3", "sZipCode", "sLocality", "sCountry",
                                      "sStatus", "dLati", "dLongi", "iQualityGeo", "Tag"}));
  // Every member is required: the server's codec writes them all.
  for (const auto& m : TZYLPlanningItemData::TypeInfo().members) EXPECT_FALSE(m.bOptional) << m.sName;
}

TEST(RemotableRecords, ValuesTravelThroughTheMemberTable) {
  TZYLPlanningItemData d = ServerRecord();
  const TMemberInfo* type = TZYLPlanningItemData::TypeInfo().FindMember("PlnType");
  // Stops the test here if the lookup fails, because the next lines call through this pointer.
  ASSERT_NE(type, nullptr);
  // The table carries an enum value as its name, not its number, and the setter turns such a name
  // back into the value inside the given record.
  EXPECT_EQ(type->pfGetText(d), "pitStep");
  type->pfSetText(d, "pitEquipmentOther");
  EXPECT_EQ(d.PlnType, pitEquipmentOther);
  auto created = TZYLAddressData::TypeInfo().Create();
  // The object comes back through a more general type, so the cast proves that the table creates
  // the right class. The longitude of -181 then shows that it starts with its default values.
  auto* address = dynamic_cast<TZYLAddressData*>(created.get());
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->dLongi, -181);
}

}  // namespace
}  // namespace tarnivo
