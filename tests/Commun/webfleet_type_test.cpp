/*
 * Fixes the text formats and lookups around the fleet service's records: waypoints to and from
 * comma-separated text, column names to enum values, the queue-message dump, record defaults, list
 * bounds and the URL templates. Column tables and enums must stay in step, since a name's position
 * in the table is its enum value. The decimal separator and the endpoint settings are
 * process-wide, so several tests change them on purpose and then check the state that the code
 * leaves behind.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_tomtomwork_type.h"
#include "Commun/u_zyl_tomtomwork_type_obj.h"
#include "platform/sysutils.h"
#include "platform/data_protection.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// ---- Waypoint text ----

struct WaypointCase {
  // Becomes part of the test name, so it must be unique and hold just letters, digits and
  // underscores.
  const char* name;
  double dLat, dLon;
  std::string sDesc;
  bool bNotify, bVisible;
  std::string sExpected;
};

class WaypointToString : public testing::TestWithParam<WaypointCase> {};

// Coordinates are written as whole millionths of a degree, the description is cut to 20 characters
// and the flags become 1 or 0. The longitude 2.3522219 scales to 2352221.9 and is written as
// 2352222.
TEST_P(WaypointToString, GivesTheFiveFields) {
  const auto& c = GetParam();
  TTTWWaypoint wp;
  wp.dLatitude = c.dLat;
  wp.dLongitude = c.dLon;
  wp.sDescription = c.sDesc;
  wp.bNotify = c.bNotify;
  wp.bVisible = c.bVisible;
  EXPECT_EQ(wp.ToString(), c.sExpected);
}

// In utf8_cut the 20 characters kept take 22 bytes, because each accented letter needs two; a cut
// at 20 bytes would lose the final "ne".
INSTANTIATE_TEST_SUITE_P(
    Cases, WaypointToString,
    testing::Values(WaypointCase{"origin", 0, 0, "", true, true, "0,0,,1,1"},
                    WaypointCase{"negative", -1.5, 2.25, "abcdefghijklmnopqrstuvwxy", true, true,
                                 "-1500000,2250000,abcdefghijklmnopqrst,1,1"},
                    WaypointCase{"paris", 48.8566142, 2.3522219, "Place de l Hotel Ville", true, false,
                                 "48856614,2352222,Place de l Hotel Vil,1,0"},
                    // x 1e6 lands exactly on a half: halves go to the even neighbour.
                    WaypointCase{"halves_even", 2.5e-6, 1.5e-6, "", false, false, "2,2,,0,0"},
                    WaypointCase{"halves_negative", -2.5e-6, 0.5e-6, "", true, true, "-2,0,,1,1"},
                    WaypointCase{"half_large", 48.0000025, 48.0000005, "", true, true, "48000002,48000000,,1,1"},
                    // A comma would shift the peer's fields: it travels as a blank, and the cut comes after.
                    WaypointCase{"comma", 1, 2, "Dupont, quai 3", true, true, "1000000,2000000,Dupont  quai 3,1,1"},
                    WaypointCase{"comma_then_cut", 1, 2, "12345678901234567890,x", true, true,
                                 "1000000,2000000,12345678901234567890,1,1"},
                    // The cut counts characters, never splitting one.
                    WaypointCase{"utf8_cut", 1, 2, "\xC3\x89glise Saint-\xC3\x89tienne du Mont", true, true,
                                 "1000000,2000000,\xC3\x89glise Saint-\xC3\x89tienne,1,1"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FromStringCase {
  const char* name;
  std::string sText;
  double dLat, dLon;
  std::string sDesc;
  bool bNotify, bVisible;
};

class WaypointFromString : public testing::TestWithParam<FromStringCase> {};

TEST_P(WaypointFromString, ReadsFieldsAndKeepsResetValuesOfUnreadableOnes) {
  const auto& c = GetParam();
  TTTWWaypoint wp;
  // Values left from earlier use, to prove that FromString resets the waypoint before it reads.
  // The reset position, -91 and -181, lies just outside the valid degrees, so it cannot be
  // mistaken for a real place.
  wp.dLatitude = 7;
  wp.sDescription = "old";
  wp.bNotify = wp.bVisible = false;
  wp.FromString(c.sText);
  EXPECT_EQ(wp.dLatitude, c.dLat);
  EXPECT_EQ(wp.dLongitude, c.dLon);
  EXPECT_EQ(wp.sDescription, c.sDesc);
  EXPECT_EQ(wp.bNotify, c.bNotify);
  EXPECT_EQ(wp.bVisible, c.bVisible);
}

// Fields are trimmed and read one by one, so a bad latitude does not stop the longitude after it.
// A flag turns false on 0, while an empty field, 7 or x leaves it true. Fields after the fifth are
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaypointFromString,
    testing::Values(FromStringCase{"empty", "", -91, -181, "", true, true},
                    FromStringCase{"five_fields", "48.5,2.25,word,0,0", 48.5, 2.25, "word", false, false},
                    FromStringCase{"latitude_only", "48.5", 48.5, -181, "", true, true},
                    FromStringCase{"bad_latitude_next_read", "abc,2.25", -91, 2.25, "", true, true},
                    FromStringCase{"trimmed", " 48.5 , 2.25 , two words ,7, x", 48.5, 2.25, "two words", true, true},
                    FromStringCase{"extra_fields", "1,2,d,0,1,0,0", 1, 2, "d", false, true},
                    FromStringCase{"empty_fields", ",,,0,", -91, -181, "", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaypointText, FromStringOfToStringScalesTheCoordinates) {
  TTTWWaypoint wp;
  wp.dLatitude = 48.25;
  wp.dLongitude = -1.5;
  wp.sDescription = "Depot";
  wp.bVisible = false;
  TTTWWaypoint back;
  // Not an exact round trip: ToString multiplies by a million and FromString takes the numbers as
  // written, so 48.25 comes back as 48250000.
  back.FromString(wp.ToString());
  EXPECT_EQ(back.dLatitude, 48250000);
  EXPECT_EQ(back.dLongitude, -1500000);
  EXPECT_EQ(back.sDescription, "Depot");
  EXPECT_TRUE(back.bNotify);
  EXPECT_FALSE(back.bVisible);
}

TEST(WaypointText, FromStringReadsPointDecimalsWhateverTheSeparator) {
  // FromString switches the process to the point and leaves it so, as the last check shows; the
  // comma is not put back.
  SetDecimalSeparator(',');
  TTTWWaypoint wp;
  wp.FromString("48.5,2.25");
  EXPECT_EQ(wp.dLatitude, 48.5);
  EXPECT_EQ(wp.dLongitude, 2.25);
  EXPECT_EQ(DecimalSeparator(), '.');
}

// ---- Column tables ----

template <typename E, std::size_t N>
void ExpectResolvesBack(const std::array<std::string_view, N>& table, E (*resolve)(std::string_view), E eMax) {
  // The enum counts from 0 and its Max value is the index of the closing empty entry, so a table
  // of N entries needs Max equal to N - 1. If that fails, the indexes below mean nothing and the
  // helper returns.
  ASSERT_EQ(static_cast<std::size_t>(eMax), N - 1);
  EXPECT_EQ(table[N - 1], "");
  for (std::size_t i = 0; i + 1 < N; ++i) {
    SCOPED_TRACE(std::string(table[i]));
    EXPECT_FALSE(table[i].empty());
    EXPECT_EQ(LowerCase(table[i]), table[i]);
    // Getting i back also rules out duplicates, since a repeated name can resolve to one index
    // only.
    EXPECT_EQ(static_cast<std::size_t>(resolve(table[i])), i);
    EXPECT_EQ(static_cast<std::size_t>(resolve(UpperCase(table[i]))), i);
  }
  // A miss and the empty name both give Max, so the caller has one value to test. The blank before
  // objectno shows that names are not trimmed.
  EXPECT_EQ(resolve("no_such_column"), eMax);
  EXPECT_EQ(resolve(""), eMax);
  EXPECT_EQ(resolve(" objectno"), eMax);
}

TEST(ColumnTables, EveryNameResolvesBackAndUnknownNamesGiveMax) {
  // The type E ties a resolver to its Max value at compile time; that the table belongs to them is
  // checked only when this runs.
  ExpectResolvesBack(TTWShowObjectRespFieldNames, &TTWShowObjectRespField, sorfMax);
  ExpectResolvesBack(TTWShowStandStillsRespFieldNames, &TTWShowStandStillsRespField, sssrfMax);
  ExpectResolvesBack(TTWShowTracksRespFieldNames, &TTWShowTracksRespField, strfMax);
  ExpectResolvesBack(TTWShowIdleExceptionRespFieldNames, &TTWShowIdleExceptionRespField, sierfMax);
  ExpectResolvesBack(TTWPopQueueMessageRespFieldNames, &TTWPopQueueMessageRespField, pqmrfMax);
}

TEST(ColumnTables, NamesLandOnTheirProperties) {
  // The round trip above would still pass if two enum members were swapped, so these lines tie
  // names to members, above all where the two differ in wording.
  EXPECT_EQ(TTWShowObjectRespField("status"), sorfStatus);
  EXPECT_EQ(TTWShowObjectRespField("codriver_currentworkstate"), sorfCurrentCodriverState);
  EXPECT_EQ(TTWPopQueueMessageRespField("Msg_Type"), pqmrfMsgType);
  EXPECT_EQ(TTWPopQueueMessageRespField("pos_params"), pqmrfPosParams);
  EXPECT_EQ(TTWPopQueueMessageRespField("eta"), pqmrfEta);
  EXPECT_EQ(TTWPopQueueMessageRespField("distance"), pqmrfDestDistance);
  EXPECT_EQ(TTWPopQueueMessageRespField("event_time"), pqmrfEventTime);
  EXPECT_EQ(TTWPopQueueMessageRespField("start_time"), pqrmfStartTime);
  EXPECT_EQ(TTWPopQueueMessageRespField("trip_type"), pqrmfTripType);
  EXPECT_EQ(TTWShowIdleExceptionRespField("idle_duration"), sierfIdleDuration);
  EXPECT_EQ(TTWShowStandStillsRespField("objectno"), sssrfObjectNo);
  EXPECT_EQ(TTWShowTracksRespField("fuelusage"), strfFuelUsage);
}

// A table with a name left out would end in two empty entries.
template <std::size_t N>
void ExpectPlainTable(const std::array<std::string_view, N>& table) {
  EXPECT_EQ(table[N - 1], "");
  std::set<std::string_view> seen;
  // A std::array given fewer names than its size fills the rest with empty views, so a forgotten
  // name shows up here as an empty entry before the last one.
  for (std::size_t i = 0; i + 1 < N; ++i) {
    EXPECT_FALSE(table[i].empty()) << "entry " << i << " of " << N;
    EXPECT_TRUE(seen.insert(table[i]).second) << table[i];
  }
}

TEST(ColumnTables, OtherTablesEndWithOneEmptyEntry) {
  ExpectPlainTable(TTWObjectGroupFieldNames);
  ExpectPlainTable(TTWObjectGroupObjectFieldNames);
  ExpectPlainTable(TTWDriverFieldNames);
  ExpectPlainTable(TTWDriverGroupFieldNames);
  ExpectPlainTable(TTWDriverGroupDriverFieldNames);
  ExpectPlainTable(TTWVehicleFieldNames);
  ExpectPlainTable(TTWOrderFieldNames);
  ExpectPlainTable(TTWContractFieldNames);
  ExpectPlainTable(TTWAddressFieldNames);
  ExpectPlainTable(TTWAddressGroupFieldNames);
  ExpectPlainTable(TTWObjectGroupFieldNames2);
  ExpectPlainTable(TTWObjectGroupObjectFieldNames2);
  ExpectPlainTable(TTWAreaFieldNames);
  ExpectPlainTable(TTWAddressLookupFieldNames);
  ExpectPlainTable(TTWDriverWorkPeriodFieldNames);
  ExpectPlainTable(TTWTripFieldNames);
  ExpectPlainTable(TTWEventFieldNames);
  ExpectPlainTable(TTWRouteEstimateFieldNames);
  ExpectPlainTable(ttw_obj::DriverFieldNames);
  ExpectPlainTable(ttw_obj::OrderFieldNames);
  ExpectPlainTable(ttw_obj::AddressFieldNames);
}

TEST(ColumnTables, OlderCopyDiffersOnlyWhereItLacksColumns) {
  // Position does not matter for drivers, but each older name must still exist in the current
  // table.
  for (auto sName : ttw_obj::DriverFieldNames)
    EXPECT_NE(std::find(TTWDriverFieldNames.begin(), TTWDriverFieldNames.end(), sName), TTWDriverFieldNames.end());
  EXPECT_EQ(ttw_obj::OrderFieldNames[20], "delay_warnings");
  // The older address names must be a prefix of the current ones, without the closing empty entry.
  // This form of std::equal reads as many entries from the second table, so that table must not be
  // the shorter one.
  EXPECT_TRUE(std::equal(ttw_obj::AddressFieldNames.begin(), ttw_obj::AddressFieldNames.end() - 1,
                         TTWAddressFieldNames.begin()));
}

// ---- Queue-message dump ----

TEST(QueueMessageDump, WritesEveryLabelInOrder) {
  TTTWQueueMessage m;
  m.sMsgId = "M1";
  m.dtMsgTime = 46371.5;  // 15/12/2026 12:00:00
  m.iMsgClass = 2;
  m.iMsgType = 10730;
  m.iMsgTypeShort = 730;
  m.sMsgText = "Arrive";
  m.sObjectNo = "V01";
  m.sDriverNo = "D7";
  m.iIgn = 1;
  m.iInputs = 3;
  m.iOdometer = 1234;
  m.iOutputs = 4;
  m.bPndConn = true;
  m.iTripMode = 5;
  m.dLatitude = 48.8566;
  m.dLongitude = -2.5;
  m.sPosText = "Paris";
  m.sCountry = "FR";
  m.sPostCode = "75001";
  m.sPosParams = "zip=75001";
  // This field and the distance below are set but do not appear in the expected text; the dump
  // writes the raw sPosParams instead.
  m.sPosParamZip = "never written";
  m.iPosParamDistance = 99;
  // Dates count days from 30/12/1899, so 0 prints as that day at midnight, and the fraction is the
  // time: .75 is 18:00.
  m.dtPosTime = 0;
  m.sAddrNo = "A9";
  m.iSpeed = 50;
  m.iCourse = 90;
  m.iDirection = 3;
  m.iGpsStatus = 2;
  m.sOrderNo = "O5";
  m.iOrderState = 401;
  m.iOrderType = 1;
  // Very small and very large values switch to exponent form, without padding or a plus sign: 1E-6
  // here and 1E20 below.
  m.dDestLatitude = 0.000001;
  m.dDestLongitude = 1e20;
  m.sDestText = "Lyon";
  m.dtEta = 46371.75;
  m.iDestDistance = 12;
  m.sUserStatus = "US";
  m.sUserText = "UT";
  m.sDtCardId = "C1";
  m.sDtCardAction = "CA";
  m.iDtCardType = 6;
  m.sDtSlot = "S1";
  m.sDtState = "ST";
  m.iWorkState = 7;
  m.sSourceDevice = "pnd";
  m.sSurplusData = "x";
  m.dtEventTime = 46371.25;
  m.dtStartTime = 46371.0;
  m.dStartLatitude = 1.25;
  m.dStartLongitude = -0.5;
  m.iStartOdometer = 100;
  m.dtEndTime = 46372.0;
  m.dEndLatitude = 2;
  m.dEndLongitude = 3;
  m.iEndOdometer = 200;
  m.iTripType = 8;
  // The dump must write decimal points even when the process uses a comma, and it leaves the
  // separator at the point.
  SetDecimalSeparator(',');
  EXPECT_EQ(m.ToString(),
            "MsgId=M1, MsgTime=15/12/2026 12:00:00 , MsgClass=2, MsgType=10730, MsgTypeShort=730, "
            "MstText=Arrive, ObjectNo=V01, DriverNo=D7, Ign=1, Inputs=3, Odometer=1234, Outputs=4, "
            "PndConn=true, TripMode=5, Latitude=48.8566, Longitude=-2.5, PosText=Paris, Country=FR, "
            "PostCode=75001, PosParams=zip=75001, PosTime=30/12/1899 00:00:00 , AddrNo=A9, Speed=50, "
            "Course=90, Direction=3, GPSStatus=2, OrderNo=O5, OrderState=401, OrderType=1, "
            "DestLatitude=1E-6, DestLongitude=1E20, DestText=Lyon, ETA=15/12/2026 18:00:00 , "
            "DestDistance=12, UserStatus=US, UserText=UT, DtCardId=C1, DtCardAction=CA, DtCardType=6, "
            "DtSlot=S1, DtState=ST, WorkState=7, SourceDevice=pnd, SurplusDatax, "
            "dtEventTime15/12/2026 06:00:00 , dtStartTime15/12/2026 00:00:00 , dStartLatitude1.25, "
            "dStartLongitude-0.5, iStartOdometer100, dtEndTime16/12/2026 00:00:00 , dEndLatitude2, "
            "dEndLongitude3, iEndOdometer200, iTripType8");
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST(QueueMessageDump, ANewMessageWritesPndConnFalse) {
  TTTWQueueMessage m;
  const std::string s = m.ToString();
  EXPECT_NE(s.find(", PndConn=false, TripMode=0, "), std::string::npos);
  EXPECT_EQ(s.substr(s.size() - 10), "iTripType0");
}

// ---- Records and lists ----

TEST(Records, DefaultsThatAreNotZero) {
  EXPECT_EQ(TTTWTracks{}.iRoadType, -1);
  EXPECT_EQ(TTTWTracks{}.iRoadSpeedLimit, -1);
  EXPECT_EQ(TTTWQueueMessage{}.iPosParamDistance, -1);
  EXPECT_FALSE(TTTWQueueMessage{}.bPndConn);
  TTTWWaypoint wp;
  EXPECT_TRUE(wp.bNotify && wp.bVisible);
  TTTWResponse r;
  // The text "0", not an empty string, so a test for emptiness says nothing about a fresh
  // response.
  EXPECT_EQ(r.ErrorId, "0");
  EXPECT_EQ(r.ColCount, 0);
  EXPECT_TRUE(r.Header.empty() && r.Data.empty());
}

TEST(Records, ResponseLengthsKeepCellsAndRefuseNegativeLengths) {
  TTTWResponse r;
  r.SetDataLength(2);
  r.Data[0] = "a";
  r.SetDataLength(4);
  EXPECT_EQ(r.Data[0], "a");
  EXPECT_EQ(r.Data[3], "");
  r.SetHeaderLength(1);
  // A negative length throws and leaves the sizes as they were, unlike the lists below, which take
  // it as zero.
  EXPECT_THROW(r.SetHeaderLength(-1), std::out_of_range);
  EXPECT_THROW(r.SetDataLength(-2), std::out_of_range);
  EXPECT_EQ(r.Header.size(), 1u);
  EXPECT_EQ(r.Data.size(), 4u);
}

TEST(Records, TrackAssignCopiesEverythingAndIgnoresNull) {
  TTTWTracks src;
  src.sObjectNo = "V1";
  src.dtPosTime = 1.5;
  src.dtReceiveTime = 2.5;
  src.dLatitude = 48;
  src.dLongitude = 2;
  src.iSpeed = 30;
  src.iCourse = 180;
  src.iRoadType = 2;
  src.iRoadSpeedLimit = 90;
  src.dFuelUsage = 0.5;
  src.Tag = 42;
  TTTWTracks dst;
  dst.Assign(&src);
  EXPECT_EQ(dst.sObjectNo, "V1");
  EXPECT_EQ(dst.dtReceiveTime, 2.5);
  EXPECT_EQ(dst.iRoadSpeedLimit, 90);
  EXPECT_EQ(dst.dFuelUsage, 0.5);
  EXPECT_EQ(dst.Tag, 42);
  dst.Assign(nullptr);
  EXPECT_EQ(dst.Tag, 42);
}

TEST(Lists, LengthsAndCounts) {
  TTTWTracksList tracks;
  EXPECT_EQ(tracks.Count(), 0);
  EXPECT_EQ(tracks.ErrorId, "0");
  tracks.SetTracksLength(-3);
  EXPECT_EQ(tracks.GetTracksCount(), 0);
  tracks.SetTracksLength(2);
  EXPECT_EQ(tracks.Count(), 2);
  // Setting the length makes slots, not records, so a slot is null until SetItem fills it.
  EXPECT_EQ(tracks.GetItem(0), nullptr);
  EXPECT_TRUE(tracks.SetItem(1, std::make_unique<TTTWTracks>()));
  // With two slots the valid indexes are 0 and 1. SetItem reports a bad index by returning false,
  // GetItem by returning null, so null means either an empty slot or a bad index.
  EXPECT_FALSE(tracks.SetItem(2, std::make_unique<TTTWTracks>()));
  EXPECT_NE(tracks.GetItem(1), nullptr);
  EXPECT_EQ(tracks.GetItem(-1), nullptr);
  tracks.SetTracksLength(1);
  EXPECT_EQ(tracks.Count(), 1);
}

TEST(Lists, GetObjectByNoMatchesExactlyAndSkipsEmptySlots) {
  TTTWObjectList list;
  EXPECT_EQ(list.GetObjectByNo("V1"), nullptr);
  // Slot 0 stays empty, so the search has to step over a null before it reaches a match.
  list.SetObjectLength(3);
  auto a = std::make_unique<TTTWObject>();
  a->sObjectNo = "V1";
  a->Tag = 1;
  auto b = std::make_unique<TTTWObject>();
  b->sObjectNo = "V1";
  b->Tag = 2;
  list.SetItem(1, std::move(a));
  list.SetItem(2, std::move(b));
  ASSERT_NE(list.GetObjectByNo("V1"), nullptr);
  // Two objects share the number and the first slot wins. Case counts here, unlike in the column
  // lookup.
  EXPECT_EQ(list.GetObjectByNo("V1")->Tag, 1);
  EXPECT_EQ(list.GetObjectByNo("v1"), nullptr);
  EXPECT_EQ(list.GetObjectByNo(""), nullptr);
}

// ---- Endpoint settings ----

TEST(EndpointSettings, TemplatesCarryTheKeyAndTheEndpoint) {
  const auto s = MakeTTWEndpointSettings("KEY-1", "https://peer.invalid/extern");
  EXPECT_EQ(s.sPostUrl, "https://peer.invalid/extern");
  // Key and endpoint are already filled in; six %s remain, for account, user name, password,
  // language, action and whatever follows the action.
  EXPECT_EQ(s.sGetUrlTemplate,
            "https://peer.invalid/extern?account=%s&username=%s&password=%s&apikey=KEY-1"
            "&lang=%s&action=%s%s&useISO8601=true");
  // Holds only while no earlier test in the process has stored other settings.
  EXPECT_EQ(TTWSettings().sApiKey, kTTWDefaultApiKey);  // before any start code
  // Stores KEY-1 first, so the checks after InitTomTomWorkType prove that it overwrites settings
  // made earlier.
  SetTTWSettings(s);
  InitTomTomWorkType();
  EXPECT_EQ(TTWSettings().sApiKey, kTTWDefaultApiKey);
  EXPECT_EQ(TTWSettings().sPostUrl, kTTWDefaultEndpoint);
  EXPECT_EQ(TTWSettings().sRelayUrl, kTTWDefaultRelayUrl);
  DoneTomTomWorkType();
  EXPECT_TRUE(TTWSettings().sGetUrlTemplate.empty());
}

TEST(EndpointSettings, FillTemplateFillsInOrderInOnePass) {
  // The second value is itself "%s" and comes out as it is, because inserted text is not scanned
  // again; "&c=3" goes to the third placeholder. A placeholder without a value becomes empty, and
  // a lone % stays.
  EXPECT_EQ(TTWFillTemplate("a=%s&b=%s%s", {"1", "%s", "&c=3"}), "a=1&b=%s&c=3");
  EXPECT_EQ(TTWFillTemplate("a=%s&b=%s", {"1"}), "a=1&b=");
  EXPECT_EQ(TTWFillTemplate("100%", {"x"}), "100%");
}

class TomTomWorkSettingsTest : public test::DatabaseTest {};

TEST_F(TomTomWorkSettingsTest, LoadReadsTheSettingsTableAndStoresMissingDefaults) {
  // The stray blanks must be trimmed on load. The API key is not set here, so the load has to use
  // its default and store it.
  ASSERT_EQ(SetZYLConfigValue(kTTWEndpointSetting, " http://127.0.0.1:8080/extern "), 0);
  ASSERT_EQ(SetZYLConfigValue(kTTWRelaySetting, "https://127.0.0.1:8443/WS_OrvaneHttp.asmx "), 0);
  FillConfigValues();
  LoadTomTomWorkSettings();
  EXPECT_EQ(TTWSettings().sPostUrl, "http://127.0.0.1:8080/extern");
  EXPECT_EQ(TTWSettings().sRelayUrl, "https://127.0.0.1:8443/WS_OrvaneHttp.asmx");
  EXPECT_EQ(TTWSettings().sApiKey, kTTWDefaultApiKey);
  // The key is a secret: the table keeps the default protected.
  EXPECT_TRUE(IsProtectedText(GetZYLConfigValue(kTTWApiKeySetting)));
  // The table holds the protected form, while TTWSettings above already gives the plain key.
  EXPECT_EQ(UnprotectText(GetZYLConfigValue(kTTWApiKeySetting)), kTTWDefaultApiKey);
  EXPECT_NE(TTWSettings().sGetUrlTemplate.find("&apikey=" + std::string(kTTWDefaultApiKey) + "&lang=%s"),
            std::string::npos);
}

}  // namespace
}  // namespace tarnivo
