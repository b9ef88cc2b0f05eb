/*
 * Covers the functions that talk to the Webfleet service in three layers. First come the rules
 * that shape arguments, then the readers that turn the cells of an answer into numbers,
 * coordinates and dates. The rest calls the actions against scripted loopback peers: `wf` records
 * each request, so a test can check its name and parameters, and returns either a scripted answer
 * or its own, which is read into a list of records. A list comes back even when the service
 * refuses, with the reason in ErrorId and ErrorString.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/date_time.h"
#include "platform/sysutils.h"
#include "services/ttw_actions.h"
#include "services/ttw_fixture.h"

namespace tarnivo {
namespace {

using test::WebfleetParams;
using test::WebfleetReply;

// ---- Argument rules ----

TEST(TTWMessageText, LineBreaksAndTheLimit) {
  // The lengths sit around the limit of 500: 494 characters plus a break that counts six fill it
  // exactly, while 497 plus six pass it.
  const std::string x494(494, 'x'), x497(497, 'x'), y600(600, 'y');
  std::string e600;
  // Two bytes in UTF-8 for one character. The text has 600 characters in 1200 bytes, and the
  // expected cut at 500 characters is therefore 1000 bytes long.
  for (int i = 0; i < 600; ++i) e600 += "\xC3\xA9";
  // Only the all-lower and all-upper spellings of the tag are breaks. In the first long case 10
  // characters and a break of six leave room for 484, so 484 of the 600 remain.
  const struct {
    const char* name;
    std::string sIn, sOut;
  } cases[] = {
      {"lower_tag", "one<br>two", "one\r\ntwo"},
      {"upper_tag", "one<BR>two", "one\r\ntwo"},
      {"mixed_case_tag_is_text", "one<Br>two", "one<Br>two"},
      {"crlf_kept_lone_lf_is_text", "a\r\nb\nc", "a\r\nb\nc"},
      {"empty", "", ""},
      {"cut_to_500", y600, std::string(500, 'y')},
      {"characters_not_bytes", e600, e600.substr(0, 1000)},
      // A line break uses six of the 500.
      {"break_counts_six", "xxxxxxxxxx<br>" + y600, "xxxxxxxxxx\r\n" + std::string(484, 'y')},
      // A break that does not fit whole ends the text.
      {"break_straddling_the_limit", x497 + "<br>y", x497},
      {"break_filling_the_limit", x494 + "<br>yy", x494 + "\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(TTWMessageText(c.sIn), c.sOut) << c.name;
}

TEST(TTWRangePatternText, CodesOfTheIndexes) {
  // The indexes fall into runs: 0 alone, 1 to 7 for days, 8 to 11 for weeks, 12 to 15 for months
  // and 16 to 19 for the last group. The number in a code is the distance from the start of its
  // run, so 11 gives 11 - 8 = 3 and "w-3". Outside 0 to 19 the code is empty.
  const std::pair<int, const char*> cases[] = {{0, "ud"},   {1, "d0"},    {2, "d-1"}, {7, "d-6"},
                                               {8, "w0"},   {11, "w-3"},  {12, "m0"}, {15, "m-3"},
                                               {16, "wf0"}, {19, "wf-3"}, {20, ""},   {-1, ""}};
  for (const auto& [i, code] : cases) EXPECT_EQ(TTWRangePatternText(i), code) << i;
}

TEST(TTWArguments, MessageClassesAndTolerances) {
  for (int i : {0, 2, 4, 5, 7, 8}) EXPECT_EQ(TTWMessageClass(i), i);
  // A class outside the known set becomes 0 instead of raising an error.
  for (int i : {-1, 1, 3, 6, 9}) EXPECT_EQ(TTWMessageClass(i), 0) << i;
  // The argument is a step and the result is the value sent. Steps below 0 count as 0, and steps
  // above 4 count as 4.
  const std::pair<int, int> tolerances[] = {{-3, 0}, {0, 0}, {1, 15}, {2, 30}, {3, 60}, {4, 120}, {9, 120}};
  for (const auto& [in, out] : tolerances) EXPECT_EQ(TTWArrivalTolerance(in), out) << in;
}

// ---- Cell readers ----

TEST(TTWCellReaders, Numbers) {
  EXPECT_EQ(TTWStrToInt(" 12 "), 12);
  EXPECT_EQ(TTWStrToInt("-7"), -7);
  // The whole cell has to be a number: "12a" gives -1 and not 12. Only blanks around it are
  // ignored.
  for (const char* s : {"", "1.5", "12a", "abc"}) EXPECT_EQ(TTWStrToInt(s), -1) << s;
  EXPECT_EQ(TTWStrToInt64("123456789012"), 123456789012LL);
  EXPECT_EQ(TTWStrToInt64("x"), -1);
  EXPECT_DOUBLE_EQ(TTWStrToFloat(" 1.25 "), 1.25);
  // A comma is not accepted as the decimal separator, so "1,5" is unreadable here.
  for (const char* s : {"", "1,5", "n/a"}) EXPECT_EQ(TTWStrToFloat(s), -1) << s;
}

TEST(TTWCellReaders, Coordinates) {
  // A plain whole number is in millionths of a degree, so 2335200 gives 2.3352. Otherwise the runs
  // of digits are degrees, minutes and seconds: 48 + 51/60 + 36/3600 = 48.86, negative for S and
  // W. Text that cannot be read gives 0. The literals are split after the degree sign because a
  // hex escape takes in all hex digits that follow it, and the minutes would become part of it.
  const std::pair<const char*, double> cases[] = {
      {"", 0},
      {" 2335200 ", 2.3352},
      {"-48856600", -48.8566},
      {"48\xC2\xB0"
       "51'36.0\" N",
       48.86},
      {"2\xC2\xB0"
       "21'00.0\" W",
       -2.35},
      {"33 52 12 S", -(33 + 52 / 60.0 + 12 / 3600.0)},
      {"12 30", 12.5},
      {"12,30", 0},                          // "," reads as ".": the first run is a decimal number
      {"48.5", 0},                           // a decimal first run is no degree count
      {"N 48 30", 48 / 60.0 + 30 / 3600.0},  // a text before the degrees leaves them 0
      {"E", 0},
  };
  for (const auto& [s, d] : cases) EXPECT_NEAR(TTWStrToCoordinate(s), d, 1e-9) << s;
  // The seconds may have a fraction, here 36.5.
  EXPECT_NEAR(TTWDegreesToFloat("10 30 36.5"), 10 + 30 / 60.0 + 36.5 / 3600.0, 1e-12);
}

TEST(TTWCellReaders, Dates) {
  const TDateTime may6 = EncodeDateTime(2013, 5, 6, 8, 0, 0, 0);
  // The reader takes the ISO form and the day/month/year form, with a year of two or four digits.
  // Fractions of a second are dropped. Anything else, including a day that does not exist such as
  // 30 February, gives 0, which is also the value of 30/12/1899, the day from which TDateTime
  // counts.
  const std::pair<const char*, TDateTime> iso[] = {
      {"2013-05-06T08:00:00Z", may6},
      {" 2013-05-06T08:00:00+02:00 ", may6},  // the zone is not applied
      {"2013-05-06T08:00:00.250Z", may6},
      {"06/05/2013 08:00:00", may6},
      {"06/05/13 08:00", may6},
      {"2013-05-06", EncodeDate(2013, 5, 6)},
      {"30/12/1899 00:00:00", 0},
      {"", 0},
      {"2013-02-30T00:00:00Z", 0},
      {"2013", 0},
      {"later", 0},
  };
  for (const auto& [s, dt] : iso) EXPECT_DOUBLE_EQ(TTWDateISO8601ToDateTime(s), dt) << s;
  EXPECT_DOUBLE_EQ(TTWStrToDateTime(" 06/05/13 08:00:00 "), may6);
  // This reader knows only the day/month/year form, so an ISO text gives 0 here although the
  // reader above accepts it.
  for (const char* s : {"", "2013-05-06T08:00:00Z", "x"}) EXPECT_EQ(TTWStrToDateTime(s), 0) << s;
}

TEST(TTWPositionParams, SplitAndDisplayTexts) {
  // The second town wins over the first, and the numbered towns win over the plain zip, city and
  // country. Within a town the part wins over the name, so the second Lyon case shows "Part-Dieu"
  // and zip 69003 instead of 69000. Keys are case-sensitive, which is why "Street" is ignored, and
  // a piece without "=" is skipped. A value that was not found is shown as "-".
  const struct {
    const char* sParams;
    const char *sStreet, *sZip, *sCity, *sCountry;
  } cases[] = {
      {"street=Rue A;zip=75001;town1_name=Paris", "Rue A", "75001", "Paris", "-"},
      {"", "-", "-", "-", "-"},
      {"town1_name=Lyon;town1_part=Part-Dieu;town1_zip=69003;zip=69000;town1_country=FR;country=F", "-", "69003",
       "Part-Dieu", "FR"},
      {"town2_name=Nice;town2_zip=06000;town2_country=FR;town1_name=X;town1_zip=1;city=Y", "-", "06000", "Nice", "FR"},
      {"city=Metz;Street=ignored;country=FR;garbage", "-", "-", "Metz", "FR"},
  };
  for (const auto& c : cases) {
    TTTWQueueMessage m;
    m.sPosParams = c.sParams;
    // The split fills the single fields of the message, and the call after it chooses the display
    // texts from them, so this order is needed.
    TTWSplitPosParams(m);
    std::string sStreet, sZip, sCity, sCountry;
    TTWQueueMessageTexts(m, sStreet, sZip, sCity, sCountry);
    EXPECT_EQ(sStreet, c.sStreet) << c.sParams;
    EXPECT_EQ(sZip, c.sZip) << c.sParams;
    EXPECT_EQ(sCity, c.sCity) << c.sParams;
    EXPECT_EQ(sCountry, c.sCountry) << c.sParams;
  }
  // Keys that have no display text still have to reach their own fields; the distance is stored as
  // a number.
  TTTWQueueMessage m;
  m.sPosParams = "distance=12;direction=NE;name2=n2;highway_exit=12b;text=near";
  TTWSplitPosParams(m);
  EXPECT_EQ(m.iPosParamDistance, 12);
  EXPECT_EQ(m.sPosParamDirection, "NE");
  EXPECT_EQ(m.sPosParamName2, "n2");
  EXPECT_EQ(m.sPosParamHighwayExit, "12b");
  EXPECT_EQ(m.sPosParamText, "near");
}

// ---- Requests against the loopback peer ----

using TTWActions = test::TTWPeers;

const std::string A = "acme", U = "planner", P = "s3cret";

TEST_F(TTWActions, EachActionSendsItsNameAndParametersInOrder) {
  const TDateTime dtFrom = EncodeDateTime(2014, 1, 1, 8, 0, 0, 0), dtTo = EncodeDateTime(2014, 1, 2, 18, 30, 5, 0);
  // `tail` holds the parameters expected from Tail(), in order. An empty text is sent as it is by
  // sendOrderExtern but becomes "-" in updateOrderExtern. The period is sent only for range 0:
  // with range 2 the same two dates are passed and left out. Message class 3 is unknown, so it
  // goes out as 0, and range 25 gives an empty pattern.
  const struct {
    const char* sAction;
    std::function<void()> call;
    WebfleetParams tail;
  } cases[] = {
      {"showObjectReportExtern",
       [&] { TTWShowObject(A, U, P, "", "", "Nord"); },
       {{"filterstring", ""}, {"objectgroupname", "Nord"}}},
      {"sendTextMessageExtern",
       [&] { TTWSendTextMessage(A, U, P, "", "101", "Bonjour<br>Merci"); },
       {{"objectno", "101"}, {"messagetext", "Bonjour\r\nMerci"}}},
      {"sendOrderExtern",
       [&] { TTWSendOrder(A, U, P, "", "101", "o-1", ""); },
       {{"objectno", "101"}, {"orderid", "o-1"}, {"ordertext", ""}}},
      {"updateOrderExtern", [&] { TTWUpdateOrder(A, U, P, "", "o-1", ""); }, {{"orderid", "o-1"}, {"ordertext", "-"}}},
      {"deleteOrderExtern",
       [&] { TTWDeleteOrder(A, U, P, "", "o-1", true); },
       {{"orderid", "o-1"}, {"mark_deleted", "1"}}},
      {"clearOrdersExtern",
       [&] { TTWClearOrders(A, U, P, "", "101", false); },
       {{"objectno", "101"}, {"mark_deleted", "0"}}},
      {"createQueueExtern", [&] { TTWCreateQueue(A, U, P, "", 3); }, {{"msgclass", "0"}}},
      {"popQueueMessagesExtern", [&] { TTWPopMessageQueue(A, U, P, "", 2); }, {{"msgclass", "2"}}},
      {"ackQueueMessagesExtern", [&] { TTWAckQueueMessages(A, U, P, "", 8); }, {{"msgclass", "8"}}},
      {"showStandStills",
       [&] { TTWShowStandStills(A, U, P, "", "101", 0, dtFrom, dtTo); },
       {{"range_pattern", "ud"},
        {"rangefrom_string", "2014-01-01T08:00:00Z"},
        {"rangeto_string", "2014-01-02T18:30:05Z"},
        {"objectno", "101"}}},
      {"showTracks",
       [&] { TTWShowTracks(A, U, P, "", "101", 2, dtFrom, dtTo); },
       {{"range_pattern", "d-1"}, {"objectno", "101"}}},
      {"showTracks",
       [&] { TTWShowTracks(A, U, P, "", "101", 25, dtFrom, dtTo); },
       {{"range_pattern", ""}, {"objectno", "101"}}},
      // Only the filters given.
      {"showIdleExceptions",
       [&] { TTWShowIdleExceptions(A, U, P, "", "101", "", "", "Chauffeurs", 12, 0, 0); },
       {{"range_pattern", "m0"}, {"objectno", "101"}, {"drivergroupname", "Chauffeurs"}}},
      {"showIdleExceptions",
       [&] { TTWShowIdleExceptions(A, U, P, "", "", "Nord", "D7", "", 1, 0, 0); },
       {{"range_pattern", "d0"}, {"objectgroupname", "Nord"}, {"driverno", "D7"}}},
  };
  // The cases share one peer and run in table order, so order "o-1" has been sent before it is
  // updated and deleted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sAction);
    c.call();
    const auto call = wf.LastCall();
    EXPECT_EQ(call.sMethod, "GET");
    EXPECT_TRUE(call.bFixedOrder);
    EXPECT_EQ(call.Action(), c.sAction);
    EXPECT_EQ(call.Tail(), c.tail);
  }
  // One request per case: no action may add a call of its own or repeat one.
  EXPECT_EQ(wf.Calls().size(), std::size(cases));
}

// The arguments of a destination order; each case changes some and checks one parameter.
struct Destination {
  // The defaults make a complete valid order, so a test only states the field it is about.
  std::string sObjectNo = "101", sOrderId = "o-9", sOrderText = "Livraison";
  int iOrderType = 2;
  std::string sOrderDate = "2024-03-05", sOrderTime = "08:30";
  int iArrivalTolerance = 1, iNotifyLeadtime = 10;
  std::string sContact = "M. Martin", sContactTel = "0102030405";
  double dLatitude = 48.8566, dLongitude = 2.3522;
  std::string sCountry = "FR", sZip = "75001", sCity = "Paris", sStreet = "1 rue de Rivoli";

  // Reads the fields at the moment of the call, so changes have to be made before it.
  void Send() const {
    TTWSendDestinationOrder(A, U, P, "", sObjectNo, sOrderId, sOrderText, iOrderType, sOrderDate, sOrderTime,
                            iArrivalTolerance, iNotifyLeadtime, sContact, sContactTel, dLatitude, dLongitude, sCountry,
                            sZip, sCity, sStreet);
  }
  // Passes no vehicle: an update finds its order by the order id alone.
  void Update() const {
    TTWUpdateDestinationOrder(A, U, P, "", sOrderId, sOrderText, iOrderType, sOrderDate, sOrderTime, iArrivalTolerance,
                              iNotifyLeadtime, sContact, sContactTel, dLatitude, dLongitude, sCountry, sZip, sCity,
                              sStreet);
  }
  void SendWithWaypoints(const TTTWArrayOfWaypoint& wps) const {
    TTWSendDestinationOrderWithWaypoints(A, U, P, "", sObjectNo, sOrderId, sOrderText, iOrderType, sOrderDate,
                                         sOrderTime, iArrivalTolerance, iNotifyLeadtime, sContact, sContactTel,
                                         dLatitude, dLongitude, sCountry, sZip, sCity, sStreet, wps);
  }
};

TEST_F(TTWActions, DestinationOrderTail) {
  Destination d;
  d.Send();
  EXPECT_EQ(wf.LastCall().Action(), "sendDestinationOrderExtern");
  // The values show the conversions: tolerance step 1 is sent as 15, a lead time of 10 switches
  // the notification on, the date gets a zone suffix, and degrees become millionths, so 48.8566 is
  // sent as 48856600.
  EXPECT_EQ(wf.LastCall().Tail(), (WebfleetParams{{"objectno", "101"},
                                                  {"orderid", "o-9"},
                                                  {"ordertext", "Livraison"},
                                                  {"ordertype", "2"},
                                                  {"orderdate", "2024-03-05T+00:00"},
                                                  {"ordertime", "08:30"},
                                                  {"arrivaltolerance", "15"},
                                                  {"notify_enabled", "1"},
                                                  {"notify_leadtime", "10"},
                                                  {"contact", "M. Martin"},
                                                  {"contacttel", "0102030405"},
                                                  {"latitude", "48856600"},
                                                  {"longitude", "2352200"},
                                                  {"country", "FR"},
                                                  {"zip", "75001"},
                                                  {"city", "Paris"},
                                                  {"street", "1 rue de Rivoli"}}));
  // Checks the raw query, because in a decoded one the fault would be hidden: a bare "+" in a
  // query is commonly read as a blank, so it has to be escaped.
  EXPECT_NE(wf.LastCall().sRaw.find("&orderdate=2024-03-05T%2B00%3A00&"), std::string::npos);

  const std::string s60(60, 'c');
  // Each case changes one field and checks one parameter. Order types are held within 1 to 3, and
  // a negative lead time switches the notification off and is sent as 0, while 0 itself keeps it
  // on. Texts are cut to 50 characters for contact and city, 20 for the telephone, 2 for the
  // country and 7 for the zip. In the city case 48 letters and two accented ones make 50, so the
  // third accented one goes.
  const struct {
    const char* name;
    std::function<void(Destination&)> change;
    const char* sParam;
    std::string sValue;
  } cases[] = {
      {"type_below", [](Destination& x) { x.iOrderType = 0; }, "ordertype", "1"},
      {"type_above", [](Destination& x) { x.iOrderType = 7; }, "ordertype", "3"},
      {"tolerance_2", [](Destination& x) { x.iArrivalTolerance = 2; }, "arrivaltolerance", "30"},
      {"tolerance_9", [](Destination& x) { x.iArrivalTolerance = 9; }, "arrivaltolerance", "120"},
      {"tolerance_negative", [](Destination& x) { x.iArrivalTolerance = -3; }, "arrivaltolerance", "0"},
      {"no_notification", [](Destination& x) { x.iNotifyLeadtime = -1; }, "notify_enabled", "0"},
      {"no_notification_lead", [](Destination& x) { x.iNotifyLeadtime = -1; }, "notify_leadtime", "0"},
      {"notification_at_0", [](Destination& x) { x.iNotifyLeadtime = 0; }, "notify_enabled", "1"},
      {"contact_cut", [&](Destination& x) { x.sContact = s60; }, "contact", s60.substr(0, 50)},
      {"telephone_cut", [](Destination& x) { x.sContactTel = "+33 (0)1 02 03 04 05 06"; }, "contacttel",
       "+33 (0)1 02 03 04 05"},
      {"country_cut", [](Destination& x) { x.sCountry = "FRA"; }, "country", "FR"},
      {"zip_cut", [](Destination& x) { x.sZip = "123456789"; }, "zip", "1234567"},
      {"city_cut_by_characters", [](Destination& x) { x.sCity = std::string(48, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9"; },
       "city", std::string(48, 'a') + "\xC3\xA9\xC3\xA9"},
      {"negative_longitude", [](Destination& x) { x.dLongitude = -1.5; }, "longitude", "-1500000"},
      // Halves go to the even micro-degree.
      {"half_down_to_even", [](Destination& x) { x.dLatitude = 2.5e-6; }, "latitude", "2"},
      {"half_up_to_even", [](Destination& x) { x.dLatitude = 1.5e-6; }, "latitude", "2"},
      {"half_negative", [](Destination& x) { x.dLatitude = -2.5e-6; }, "latitude", "-2"},
      {"half_large", [](Destination& x) { x.dLatitude = 48.0000025; }, "latitude", "48000002"},
      {"empty_text_unchanged", [](Destination& x) { x.sOrderText = ""; }, "ordertext", ""},
      {"text_rule", [](Destination& x) { x.sOrderText = "a<br>b"; }, "ordertext", "a\r\nb"},
  };
  for (const auto& c : cases) {
    // A fresh object for each case, so no change carries over into the next one.
    Destination x;
    x.sOrderId = c.name;  // a new order each time: the peer refuses a known one
    c.change(x);
    x.Send();
    EXPECT_EQ(wf.LastCall().Param(c.sParam), c.sValue) << c.name;
  }

  // Unlike a send, where an empty text stays empty, an update replaces it with "-".
  Destination empty;
  empty.sOrderText = "";
  empty.Update();
  EXPECT_EQ(wf.LastCall().Action(), "updateDestinationOrderExtern");
  EXPECT_FALSE(wf.LastCall().Has("objectno"));
  EXPECT_EQ(wf.LastCall().Param("ordertext"), "-");
}

TEST_F(TTWActions, WaypointsTravelByPostAfterTheTail) {
  Destination d;
  // With waypoints even the first send turns an empty text into "-", which the plain destination
  // order does not do.
  d.sOrderText = "";
  TTTWWaypoint w1, w2;
  w1.dLatitude = 48.5;
  w1.dLongitude = 2.25;
  // The comma also separates the fields of a waypoint. The expected value comes from ToString(),
  // so this test fixes where the text is sent, not how the comma is written.
  w1.sDescription = "Entrep\xC3\xB4t, quai 3";
  // Only the fields set here differ from the defaults. The expected text for this point is spelled
  // out in full: -1.5 degrees is -1500000, and the empty description keeps its place between two
  // commas.
  w2.dLatitude = -1.5;
  w2.bNotify = false;
  d.SendWithWaypoints({w1, w2});
  const auto call = wf.LastCall();
  EXPECT_EQ(call.sMethod, "POST");
  EXPECT_EQ(call.Action(), "sendDestinationOrder");
  EXPECT_EQ(call.Param("ordertext"), "-");
  const WebfleetParams tail = call.Tail();
  // Guards the subtractions below: the size is unsigned and would wrap round on a shorter list.
  ASSERT_GE(tail.size(), 3u);
  // The street is the last ordinary parameter. After it comes one "wp" for each waypoint, in the
  // order given, with the name repeated.
  EXPECT_EQ(tail[tail.size() - 3], (std::pair<std::string, std::string>{"street", "1 rue de Rivoli"}));
  EXPECT_EQ(tail[tail.size() - 2], (std::pair<std::string, std::string>{"wp", w1.ToString()}));
  EXPECT_EQ(tail[tail.size() - 1], (std::pair<std::string, std::string>{"wp", "-1500000,0,,0,1"}));
  EXPECT_EQ(relay.Calls().size(), 1u);
}

TEST_F(TTWActions, KnownOrderIsSentAgainOnceAsUpdate) {
  Destination d;
  // Each kind of send has its own update action, and the waypoint pair has no "Extern" in its
  // names. The arguments include some out of range, so the update is also seen to carry converted
  // values.
  const struct {
    const char *sSend, *sUpdate;
    std::function<std::unique_ptr<TTTWResponse>()> send;
  } cases[] = {
      {"sendOrderExtern", "updateOrderExtern", [] { return TTWSendOrder(A, U, P, "", "101", "o-1", ""); }},
      {"sendDestinationOrderExtern", "updateDestinationOrderExtern",
       [&] {
         return TTWSendDestinationOrder(A, U, P, "", "101", "o-9", "", 0, "2024-03-05", "08:30", 2, -1, "c", "t", 1, 2,
                                        "FRA", "75001", "Paris", "Rue");
       }},
      {"sendDestinationOrder", "updateDestinationOrder",
       [&] {
         return TTWSendDestinationOrderWithWaypoints(A, U, P, "", "101", "o-9", "x", 9, "2024-03-05", "08:30", 3, 5,
                                                     "c", "t", 1, 2, "FR", "75001", "Paris", "Rue", {TTTWWaypoint{}});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sSend);
    // The peer keeps the calls of all cases, so the two calls of this case are found from the
    // count before it.
    const std::size_t iBefore = wf.Calls().size();
    // Error 2515 on the send is what triggers the update. The update is refused with the same id
    // to show that it does not start another round.
    wf.Script(c.sSend, WebfleetReply("2515,order id already exists"));
    wf.Script(c.sUpdate, WebfleetReply("2515,still known"));
    auto r = c.send();
    const auto calls = wf.Calls();
    ASSERT_EQ(calls.size(), iBefore + 2);  // exactly one update, even when it is refused too
    const auto& send = calls[iBefore];
    const auto& update = calls[iBefore + 1];
    EXPECT_EQ(update.Action(), c.sUpdate);
    EXPECT_EQ(update.sMethod, send.sMethod);
    // The update carries what the send carried, without the vehicle, with its own text rule.
    WebfleetParams expected = send.Tail();
    // The first parameter of a send is the vehicle number, which an update does not carry.
    expected.erase(expected.begin());
    for (auto& [name, value] : expected)
      if (name == "ordertext" && value.empty()) value = "-";
    EXPECT_EQ(update.Tail(), expected);
    // The caller gets the answer to the update; the refusal of the send is not reported.
    EXPECT_EQ(r->ErrorId, "2515");
    EXPECT_EQ(r->ErrorString, "still known");
  }
  // A send that succeeds is not repeated.
  const std::size_t iBefore = wf.Calls().size();
  auto r = TTWSendOrder(A, U, P, "", "102", "o-new", "x");
  EXPECT_EQ(r->ErrorId, "0");
  EXPECT_EQ(wf.Calls().size(), iBefore + 1);
}

// ---- Answers read into records ----

TEST_F(TTWActions, QueueAnswerFillsTheMessages) {
  // The script has to be set before the call, since it decides what the peer answers to that
  // action.
  wf.Script("popQueueMessagesExtern", WebfleetReply(test::ReadFileBytes(test::FixtureFile("ttw_queue_messages.csv"))));
  auto list = TTWPopMessageQueue(A, U, P, "", 2);
  ASSERT_EQ(list->ErrorId, "0");
  ASSERT_EQ(list->Count(), 2);
  const TTTWQueueMessage& m = *list->GetItem(0);
  EXPECT_EQ(m.sMsgId, "9001");  // a capitalised column is recognised
  EXPECT_DOUBLE_EQ(m.dtMsgTime, EncodeDateTime(2013, 5, 6, 8, 0, 0, 0));
  EXPECT_EQ(m.iMsgType, 10730);
  EXPECT_EQ(m.iMsgTypeShort, 730);
  EXPECT_EQ(m.sMsgText, "Livr\xC3\xA9, merci\r\nA bient\xC3\xB4t");
  EXPECT_EQ(m.sObjectNo, "101");
  // The odometer cell is divided by ten, as the second message shows more plainly, whereas the
  // start odometer further down is stored as it comes.
  EXPECT_EQ(m.iOdometer, 1234);
  EXPECT_TRUE(m.bPndConn);
  EXPECT_DOUBLE_EQ(m.dLatitude, 48.8566);
  EXPECT_DOUBLE_EQ(m.dLongitude, 2.3352);
  // The position parameters have already been split when the list is returned, so no separate call
  // is needed here.
  EXPECT_EQ(m.sPosParamStreet, "Rue de Rivoli");
  EXPECT_EQ(m.sPosParamZip, "75001");
  EXPECT_EQ(m.sPosParamTown1Name, "Paris");
  EXPECT_EQ(m.sOrderNo, "Cmd-7");
  EXPECT_EQ(m.iOrderState, 401);
  EXPECT_DOUBLE_EQ(m.dtEta, EncodeDateTime(2013, 5, 6, 9, 15, 30, 0));
  // Read from a text in degrees, minutes and seconds: 48 + 51/60 + 24/3600. The longitude below
  // lies to the west and is therefore negative.
  EXPECT_NEAR(m.dDestLatitude, 48 + 51 / 60.0 + 24 / 3600.0, 1e-9);
  EXPECT_NEAR(m.dDestLongitude, -(2 + 20 / 60.0), 1e-9);
  EXPECT_EQ(m.iStartOdometer, 98765);  // not divided

  const TTTWQueueMessage& n = *list->GetItem(1);
  EXPECT_EQ(n.sMsgId, "9002");
  EXPECT_DOUBLE_EQ(n.dtMsgTime, EncodeDateTime(2013, 5, 6, 10, 30, 0, 0));
  EXPECT_EQ(n.iMsgTypeShort, 4);
  EXPECT_EQ(n.sMsgText, "");
  EXPECT_EQ(n.iOdometer, 0);  // -5 / 10 towards zero
  EXPECT_FALSE(n.bPndConn);
  EXPECT_EQ(n.dLatitude, 0);  // empty
  EXPECT_DOUBLE_EQ(n.dLongitude, -1);
  EXPECT_EQ(n.iPosParamDistance, 12);
  std::string sStreet, sZip, sCity, sCountry;
  TTWQueueMessageTexts(n, sStreet, sZip, sCity, sCountry);
  EXPECT_EQ(sStreet, "-");
  EXPECT_EQ(sZip, "69001");
  EXPECT_EQ(sCity, "Lyon");
  EXPECT_EQ(sCountry, "FR");
  // The short row's missing cells read as empty ones.
  EXPECT_EQ(n.sOrderNo, "");
  // A missing number reads as -1 and a missing text as empty, the same as for cells that are
  // present but blank.
  EXPECT_EQ(n.iStartOdometer, -1);
}

TEST_F(TTWActions, RefusedReportGivesAnEmptyListWithItsId) {
  // The part before the comma becomes ErrorId and the rest ErrorString. The caller still gets a
  // list, with no items, and not a null pointer.
  wf.Script("popQueueMessagesExtern", WebfleetReply("WFCQ_E0022,queue not found"));
  auto list = TTWPopMessageQueue(A, U, P, "", 2);
  EXPECT_EQ(list->ErrorId, "WFCQ_E0022");
  EXPECT_EQ(list->ErrorString, "queue not found");
  EXPECT_EQ(list->Count(), 0);

  // This answer has no service error id to read, so the general "-1" is reported.
  wf.Script("showObjectReportExtern", WebfleetReply("<html>gateway</html>", 502));
  auto objects = TTWShowObject(A, U, P, "", "", "");
  EXPECT_EQ(objects->ErrorId, "-1");
  EXPECT_EQ(objects->Count(), 0);
}

TEST_F(TTWActions, VehicleReportReadsDegreeTexts) {
  wf.AddVehicle({"101", "Camion 1", 48.8566, 2.3522, "Paris"});
  wf.AddVehicle({"102", "Camion 2", 45.764, -4.8357, "Brest"});
  auto list = TTWShowObject(A, U, P, "", "", "");
  ASSERT_EQ(list->ErrorId, "0");
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->GetItem(0)->sObjectName, "Camion 1");
  // The degree texts in the report are rounded, so the position does not come back exactly. The
  // tolerance of 0.0001 degree is about 0.36 of a second of arc.
  EXPECT_NEAR(list->GetItem(0)->dLatitude, 48.8566, 1e-4);
  EXPECT_NEAR(list->GetItem(0)->dLongitude, 2.3522, 1e-4);
  EXPECT_NEAR(list->GetItem(1)->dLongitude, -4.8357, 1e-4);
  EXPECT_EQ(list->GetItem(1)->iGpsStatus, 2);
  // Finds the vehicle by its number, whatever its place in the list.
  EXPECT_EQ(list->GetObjectByNo("102")->sPosText, "Brest");
}

// A track answer past its bound is refused unread, whatever its bytes allow: 50,001 points are
// no list of 50,001 records (400,000 of them took gigabytes), the bound itself is read whole.
TEST_F(TTWActions, ATrackPastItsBoundIsRefusedUnread) {
  // The two sizes lie on either side of the bound, so a check that is off by one would fail in one
  // of them.
  for (const int iPoints : {kTTWMaxTrackPoints, kTTWMaxTrackPoints + 1}) {
    SCOPED_TRACE(iPoints);
    // The columns are named by the header line, which does not count as a point: the bound is on
    // the rows below it.
    std::string sBody = "pos_time;latitude;longitude\r\n";
    for (int i = 0; i < iPoints; ++i) sBody += "2014-01-01T08:00:00Z;48856600;2352200\r\n";
    wf.Script("showTracks", WebfleetReply(sBody));
    auto tracks = TTWShowTracks(A, U, P, "", "101", 1, 0, 0);
    if (iPoints == kTTWMaxTrackPoints) {
      EXPECT_EQ(tracks->ErrorId, "0");
      EXPECT_EQ(tracks->Count(), iPoints);
    } else {
      // Past the bound the whole answer is dropped. The list is empty and not cut to the first
      // 50,000, so a caller cannot take part of a track for all of it.
      EXPECT_EQ(tracks->ErrorId, "-1");
      EXPECT_EQ(tracks->ErrorString, "Answer refused: more than 50000 rows");
      EXPECT_EQ(tracks->Count(), 0);
    }
  }
}

TEST_F(TTWActions, ReportsOfAVehicle) {
  // This answer has no column for the vehicle. Both records still get number 101, taken from the
  // argument of the call.
  wf.Script("showTracks", WebfleetReply("pos_time;latitude;longitude;speed;fuelusage\r\n"
                                        "2014-01-01T08:00:00Z;48856600;2352200;50;1.5\r\n"
                                        "2014-01-01T08:01:00Z;48857600;2353200;;\r\n"));
  auto tracks = TTWShowTracks(A, U, P, "", "101", 1, 0, 0);
  ASSERT_EQ(tracks->Count(), 2);
  EXPECT_EQ(tracks->GetItem(0)->sObjectNo, "101");
  EXPECT_EQ(tracks->GetItem(1)->sObjectNo, "101");
  EXPECT_DOUBLE_EQ(tracks->GetItem(0)->dtPosTime, EncodeDateTime(2014, 1, 1, 8, 0, 0, 0));
  EXPECT_DOUBLE_EQ(tracks->GetItem(0)->dFuelUsage, 1.5);
  EXPECT_EQ(tracks->GetItem(0)->iRoadType, -1);  // no column: the record's default
  // The second row has blank cells for speed and fuel, which read as -1 and not as 0.
  EXPECT_EQ(tracks->GetItem(1)->iSpeed, -1);
  EXPECT_EQ(tracks->GetItem(1)->dFuelUsage, -1);

  // The position text is quoted, so the semicolon inside it does not end the cell, and each
  // doubled quote stands for one: the result is Rue "A"; Paris.
  wf.Script("showStandStills", WebfleetReply("objectno;start_time;end_time;duration;latitude;postext;co2\r\n"
                                             "101;2014-01-01T08:00:00Z;2014-01-01T08:20:00Z;1200;48856600;"
                                             "\"Rue \"\"A\"\"; Paris\";12\r\n"));
  auto stands = TTWShowStandStills(A, U, P, "", "101", 0, 0, 0);
  ASSERT_EQ(stands->Count(), 1);
  EXPECT_EQ(stands->GetItem(0)->iDuration, 1200);
  EXPECT_EQ(stands->GetItem(0)->sPosText, "Rue \"A\"; Paris");
  EXPECT_EQ(stands->GetItem(0)->iCO2, 12);

  // The column is called idle_duration here and duration in the standstill report, yet both are
  // read into a field named iDuration.
  wf.Script("showIdleExceptions", WebfleetReply("objectno;drivername;idle_duration;start_time\r\n"
                                                "101;Jean;300;2014-01-01T09:00:00Z\r\n"));
  auto idles = TTWShowIdleExceptions(A, U, P, "", "101", "", "", "", 1, 0, 0);
  ASSERT_EQ(idles->Count(), 1);
  EXPECT_EQ(idles->GetItem(0)->sDriverName, "Jean");
  EXPECT_EQ(idles->GetItem(0)->iDuration, 300);
}

}  // namespace
}  // namespace tarnivo
