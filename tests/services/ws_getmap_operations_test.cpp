// Itinerary, multi-geocoding and map-with-stations operations of the map service, over a loopback peer.
#include <gtest/gtest.h>

#include <functional>

#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "fakes/xml_tree.h"
#include "platform/soap/soap.h"
#include "services/registrations.h"
#include "services/ws_getmap.h"
#include "ws_getmap_fixture.h"

using namespace tarnivo;
using namespace tarnivo::test;

namespace {

const std::string& kNs = kWS_GetMapNamespace;

// The route result element, qualified with the routing schema's namespace.
std::string RouteResult(const std::string& op, const std::string& content) {
  // The default namespace declared on the result element also covers the unprefixed elements in
  // content, so callers pass plain names. The xsi prefix is declared here too, which lets content
  // carry xsi:type without declaring it again.
  return "<" + op + "Result xmlns='" + kXRouteNamespace + "' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>" +
         content + "</" + op + "Result>";
}

using MapOperations = GetMapPeer;

// The values must stay in step with kStepsXml, which spells the same two points. The second point
// is whole and negative, so the requests also show that 45 is sent as "45" and not "45.0".
std::vector<XPoint> TwoSteps() {
  std::vector<XPoint> steps(2);
  steps[0].dLati = 48.5;
  steps[0].dLongi = 2.25;
  steps[1].dLati = 45;
  steps[1].dLongi = -1;
  return steps;
}

const char* kStepsXml =
    "<steps><XPoint><dLati>48.5</dLati><dLongi>2.25</dLongi></XPoint>"
    "<XPoint><dLati>45</dLati><dLongi>-1</dLongi></XPoint></steps>";

}  // namespace

// Each row pairs an operation with the exact parameter elements it must send. The loop runs every
// row twice on the same proxy, first with a route in the routing namespace and then with a result
// that must be ignored.
TEST_F(MapOperations, RouteOperationsSendTheirStepsAsXPointsAndReadTheRouteInTheSchemaNamespace) {
  struct Case {
    std::string sOperation;
    // Wrapping the call in a function taking the proxy hides the different parameter lists, so one
    // loop can drive all four operations.
    std::function<std::unique_ptr<Route>(WS_GetMapSoap&)> call;
    std::string sParams;
  } cases[] = {
      {"calculateExtendedRoute",
       [](WS_GetMapSoap& w) { return w.calculateExtendedRoute(TwoSteps(), "truck", 19000, 400, 250, 1200, 11500); },
       std::string(kStepsXml) + "<profile>truck</profile><weight>19000</weight><height>400</height>"
                                "<width>250</width><length>1200</length><axleload>11500</axleload>"},
      {"calculateExtendedRoute2", [](WS_GetMapSoap& w) { return w.calculateExtendedRoute2(TwoSteps(), "", true); },
       std::string(kStepsXml) + "<profile/><allowToll>true</allowToll>"},
      {"GetRouteInfoPolygon", [](WS_GetMapSoap& w) { return w.GetRouteInfoPolygon(TwoSteps()); }, kStepsXml},
      {"GetRouteInfoRoadBook", [](WS_GetMapSoap& w) { return w.GetRouteInfoRoadBook(TwoSteps()); }, kStepsXml},
  };
  for (const Case& c : cases) {
    // The answer has to be set before the call, because the peer returns whatever reply is stored
    // when the request arrives.
    Reply(GetMapAnswer(c.sOperation, RouteResult(c.sOperation, "<info distance='12000' time='600'/>")));
    auto route = c.call(*ws);
    // Sent() gives the last request only, so this comparison has to come before the second call of
    // the loop body.
    EXPECT_TRUE(SameXmlTree(GetMapRequest(c.sOperation, c.sParams), Sent())) << c.sOperation;
    // SOAP 1.2 has no SOAPAction header: the action is a parameter of the content type, here the
    // service namespace followed directly by the operation name.
    EXPECT_NE(server.LastRequest().Header("Content-Type").find("action=\"" + kNs + c.sOperation + "\""),
              std::string::npos);
    ASSERT_TRUE(route) << c.sOperation;
    ASSERT_TRUE(route->info);
    EXPECT_EQ(route->info->distance, 12000);

    // A result in the service's own namespace is not the route's.
    Reply(GetMapAnswer(c.sOperation, "<" + c.sOperation + "Result><info distance='1'/></" + c.sOperation + "Result>"));
    // Without an xmlns of its own the result element inherits the service namespace from the
    // response element. The call then gives a null route rather than one with distance 1.
    EXPECT_FALSE(c.call(*ws)) << c.sOperation;
  }
  // An answer with no result element also gives null, and an empty step list is still sent as an
  // empty steps element instead of being left out.
  Reply(GetMapAnswer("GetRouteInfoRoadBook", ""));
  EXPECT_FALSE(ws->GetRouteInfoRoadBook({}));
  EXPECT_TRUE(SameXmlTree(GetMapRequest("GetRouteInfoRoadBook", "<steps/>"), Sent()));
}

// Stations at manoeuvre indexes 0, 4 and 9 cut nine manoeuvres into the half-open runs 0 to 4 and
// 4 to 9. The last station starts a leg too, but nothing follows it, so three stations give three
// legs of 4, 5 and 0 manoeuvres.
TEST_F(MapOperations, RoadBookAnswerGivesLegsWithTheirManoeuvresAndSegmentFigures) {
  std::string manoeuvres, segments;
  for (int i = 0; i < 9; ++i) {
    manoeuvres +=
        "<RouteManoeuvre routeListSegmentIdx='" + std::to_string(i) + "' manoeuvreDesc='m" + std::to_string(i) + "'/>";
    // Distance and time are multiples of the index, so a figure taken from the wrong segment shows
    // at once.
    segments +=
        "<RouteListSegment accDist='" + std::to_string(i * 100) + "' accTime='" + std::to_string(i * 10) + "'/>";
  }
  Reply(
      GetMapAnswer("GetRouteInfoRoadBook",
                   RouteResult("GetRouteInfoRoadBook",
                               "<wrappedManoeuvres>" + manoeuvres + "</wrappedManoeuvres><wrappedSegments>" + segments +
                                   "</wrappedSegments><wrappedStations>"
                                   "<WayPoint accDist='0' accTime='0' manoeuvreIdx='0'/>"
                                   "<WayPoint xmlns:r='" +
                                   kXRouteNamespace +
                                   "' xsi:type='r:ExtWayPoint' accDist='400'"
                                   " accTime='40' manoeuvreIdx='4' manoeuvreDesc='via'/>"
                                   "<WayPoint accDist='800' accTime='80' manoeuvreIdx='9'/></wrappedStations>")));
  auto route = ws->GetRouteInfoRoadBook(TwoSteps());
  ASSERT_TRUE(route);
  // Type infos are compared by address: the station must really be an ExtWayPoint, although the
  // list is declared with WayPoint elements.
  ASSERT_EQ(&route->wrappedStations[1]->GetTypeInfo(), &ExtWayPoint::TypeInfo());
  const auto legs = RoadBookLegs(*route);
  ASSERT_EQ(legs.size(), 3u);
  ASSERT_EQ(legs[0].manoeuvres.size(), 4u);
  ASSERT_EQ(legs[1].manoeuvres.size(), 5u);
  EXPECT_TRUE(legs[2].manoeuvres.empty());
  EXPECT_EQ(legs[0].manoeuvres[3].sDesc, "m3");
  EXPECT_EQ(legs[1].manoeuvres[0].sDesc, "m4");
  // The fifth manoeuvre of the second leg is m8, whose segment index 8 gives 8 * 100 = 800 and 8 *
  // 10 = 80.
  EXPECT_EQ(legs[1].manoeuvres[4].iAccDist, 800);
  EXPECT_EQ(legs[1].manoeuvres[4].iAccTime, 80);
  // A leg's own figures come from the station it starts at, here the one with accDist 400, so even
  // the empty last leg has them.
  EXPECT_EQ(legs[1].iAccDist, 400);
  EXPECT_EQ(legs[2].iAccTime, 80);
}

// Indexes that the answer does not hold never reach outside its lists.
TEST(RoadBookLegs, IndexesOutsideTheAnswerAreSkipped) {
  Route route;
  for (int i = 0; i < 3; ++i) {
    RouteManoeuvre& m = route.wrappedManoeuvres.AddNew();
    m.manoeuvreDesc = "m" + std::to_string(i);
    // Manoeuvres 0, 1 and 2 get segment indexes 0, 7 and -1. With a single segment in the route
    // only the first is valid; the others must stay in their legs, marked as having no segment.
    m.routeListSegmentIdx = i == 1 ? 7 : (i == 2 ? -1 : 0);
  }
  route.wrappedManoeuvres.Add(nullptr);
  route.wrappedSegments.AddNew().accDist = 50;
  auto stop = [&route](std::int32_t idx) { route.wrappedStations.AddNew().manoeuvreIdx = idx; };
  // The run from -3 to 2 is cut to the start of the list and gives m0 and m1.
  stop(-3);  // starts before the list
  stop(2);
  // A nil station makes no leg and does not end one: five entries give four legs, and the leg
  // starting at 2 runs on to the station at 40.
  route.wrappedStations.Add(nullptr);
  stop(40);  // past the list, with a nil manoeuvre at its end
  stop(1);   // runs backwards
  const auto legs = RoadBookLegs(route);
  ASSERT_EQ(legs.size(), 4u);
  ASSERT_EQ(legs[0].manoeuvres.size(), 2u);
  EXPECT_TRUE(legs[0].manoeuvres[0].bHasSegment);
  EXPECT_EQ(legs[0].manoeuvres[0].iAccDist, 50);
  EXPECT_EQ(legs[0].manoeuvres[1].sDesc, "m1");
  EXPECT_FALSE(legs[0].manoeuvres[1].bHasSegment);
  ASSERT_EQ(legs[1].manoeuvres.size(), 1u);  // m2 (segment -1), then the nil item
  EXPECT_FALSE(legs[1].manoeuvres[0].bHasSegment);
  EXPECT_TRUE(legs[2].manoeuvres.empty());
  EXPECT_TRUE(legs[3].manoeuvres.empty());
  EXPECT_TRUE(RoadBookLegs(Route()).empty());
}

// Station indexes that go down and up again would give every forward leg the same run: the
// legs together keep at most the manoeuvres of the answer.
TEST(RoadBookLegs, IndexesGoingBackwardsNeverRepeatARun) {
  Route route;
  for (int i = 0; i < 50; ++i) route.wrappedManoeuvres.AddNew().manoeuvreDesc = "m" + std::to_string(i);
  // The indexes alternate between 0 and 50, which makes 100 forward legs over the same run.
  // Copying it each time would give 5000 manoeuvres out of an answer of 50.
  for (int i = 0; i < 200; ++i) route.wrappedStations.AddNew().manoeuvreIdx = i % 2 == 0 ? 0 : 50;
  route.wrappedStations.AddNew().manoeuvreIdx = 30;  // backwards from the end, then nothing
  const auto legs = RoadBookLegs(route);
  ASSERT_EQ(legs.size(), 201u);
  std::size_t total = 0;
  for (const auto& leg : legs) total += leg.manoeuvres.size();
  EXPECT_EQ(total, 50u);
  // The first leg to reach a run keeps it; later legs still exist but stay empty.
  ASSERT_EQ(legs[0].manoeuvres.size(), 50u);
  EXPECT_EQ(legs[0].manoeuvres[49].sDesc, "m49");

  // Indexes that only stand still keep the runs of a well-formed answer.
  Route steady;
  for (int i = 0; i < 4; ++i) steady.wrappedManoeuvres.AddNew().manoeuvreDesc = "s" + std::to_string(i);
  // The runs are 0 to 1, 1 to 1 and 1 to 4, then the last station: sizes 1, 0, 3 and 0. An equal
  // index must not count as going backwards, or the third leg would lose s1 to s3.
  for (std::int32_t idx : {0, 1, 1, 4}) steady.wrappedStations.AddNew().manoeuvreIdx = idx;
  const auto runs = RoadBookLegs(steady);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].manoeuvres.size(), 1u);
  EXPECT_TRUE(runs[1].manoeuvres.empty());
  ASSERT_EQ(runs[2].manoeuvres.size(), 3u);
  EXPECT_EQ(runs[2].manoeuvres[0].sDesc, "s1");
}

TEST_F(MapOperations, GeocodeMultiGivesTheAnswersItemsAsTexts) {
  Reply(GetMapAnswer("GeocodeMulti",
                     "<GeocodeMultiResult xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>"
                     "<anyType>1 rue X;75001;Paris</anyType><anyType xsi:nil='true'/><anyType/>"
                     "</GeocodeMultiResult>"));
  auto items = ws->GeocodeMulti("F", "", "75001", "Paris", "", "1 rue X", "", 10000);
  // The nil item is dropped while the empty one is kept as an empty text, so three items give two
  // strings.
  EXPECT_EQ(items, (std::vector<std::string>{"1 rue X;75001;Paris", ""}));
  EXPECT_TRUE(SameXmlTree(GetMapRequest("GeocodeMulti",
                                        "<Country>F</Country><State/><PostCode>75001</PostCode>"
                                        "<City>Paris</City><CityDistrict/><Street>1 rue X</Street>"
                                        "<HouseNumber/><Timeout>10000</Timeout>"),
                          Sent()));
  // A missing result gives an empty list, not an error.
  Reply(GetMapAnswer("GeocodeMulti", ""));
  EXPECT_TRUE(ws->GeocodeMulti("", "", "", "", "", "", "", 1).empty());
}

TEST_F(MapOperations, MapLoadWithPOIWritesItsStationsAsXZYLGeoPoints) {
  Reply(GetMapAnswer("MapLoadWithPOI",
                     "<MapLoadWithPOIResult><sUrl>http://127.0.0.1/m.png</sUrl><iLeft>1</iLeft>"
                     "</MapLoadWithPOIResult>"));
  std::vector<XZYLGeoPoint> stations(2);
  stations[0].x = 250000;
  stations[0].name_ = "Depot";
  // This station has no name, so its name element is left out of the request, whereas its
  // untouched x and y are written as 0.
  stations[1].state = 2;
  // The five flags alternate between true and false, so swapping two neighbours would change the
  // request.
  auto map = ws->MapLoadWithPOI(640, 480, 1, 2, 3, 4, stations, "png", true, false, true, false, true);
  EXPECT_TRUE(SameXmlTree(
      GetMapRequest(
          "MapLoadWithPOI",
          "<width>640</width><height>480</height><leftMap>1</leftMap><rightMap>2</rightMap><topMap>3</topMap>"
          "<bottomMap>4</bottomMap><Stations>"
          "<XZYLGeoPoint><x>250000</x><y>0</y><state>0</state><name>Depot</name></XZYLGeoPoint>"
          "<XZYLGeoPoint><x>0</x><y>0</y><state>2</state></XZYLGeoPoint></Stations>"
          "<ImageFormat>png</ImageFormat><bDisplayStops>true</bDisplayStops><bDisplayMoves>false</bDisplayMoves>"
          "<bDisplayRoute>true</bDisplayRoute><bDisplayTexts>false</bDisplayTexts>"
          "<bCenterAllObjects>true</bCenterAllObjects>"),
      Sent()));
  ASSERT_TRUE(map);
  EXPECT_EQ(map->sUrl.Value(), "http://127.0.0.1/m.png");
  EXPECT_EQ(map->iLeft, 1);
}

// The proxy is built here and not taken from the fixture, since it needs the short timeout passed
// as the last argument. A peer that never answers must end in a transport exception, not in a null
// route.
TEST(MapOperationsTimeout, StalledPeerOfARouteCallHitsTheReceiveTimeout) {
  FakeHttpServer server;
  server.Route("/ws_getmap.asmx", CannedReply::Stall());
  auto ws = GetWS_GetMapSoap(false, server.Url("/ws_getmap.asmx"), nullptr, 300);
  EXPECT_THROW(ws->GetRouteInfoRoadBook(TwoSteps()), ESOAPTransportError);
}
