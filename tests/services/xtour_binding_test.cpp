/*
 * Checks the tour planning client against a fake service on a local port, from the request it
 * writes to the answers and errors it hands back. SmallRequest builds a request with some members
 * left unassigned, and SmallRequestXml spells out the envelope expected for it, so the two must
 * change together. The fixture's tests set the fake's reply, call the operation, then look at the
 * returned record or the recorded request. Later tests cover broken answers, time-outs and refused
 * connections, then the remaining operations and the registered types.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "fakes/xml_tree.h"
#include "fakes/xtour_server.h"
#include "platform/http.h"
#include "platform/soap/soap.h"
#include "services/WS_OrvaneXTour.h"
#include "services/registrations.h"
#include "services/ws_getmap.h"
#include "services/ws_getmap_route_types.h"

using namespace tarnivo;
using namespace tarnivo::test;

namespace {

// Operation actions are this namespace with the operation name appended directly, with nothing put
// between them.
const std::string& kNs = kWS_OrvaneXTourNamespace;

// Adds an interval whose duration follows from its bounds: 1705305600 to 1705341600 gives 36000.
// The list owns the new record; the returned reference is only for further changes.
XT_OpeningInterval& AddInterval(TSpecifiedArray<XT_OpeningInterval>& list, int iFrom, int iTo) {
  XT_OpeningInterval& i = list.AddNew();
  i.iFrom = iFrom;
  i.iTo = iTo;
  i.iDuration = iTo - iFrom;
  return i;
}

// One vehicle and two orders, with some optional members left unassigned on purpose.
XT_PlanningOptimize_Request SmallRequest() {
  // The values here are repeated as literals in SmallRequestXml and OrderXml, and some are checked
  // again in later tests.
  XT_PlanningOptimize_Request r;
  r.iDateOptimization = 45306;
  r.sAccount = "acme";
  r.sUserName = "jo";
  r.sPassword = "s3cret";
  XT_Depot& d = r.vehicules.AddNew();
  d.id = 3;
  d.sName = "DEP_Van";
  d.dLatitudeFrom = d.dLatitudeTo = 48.5;
  d.dLongitudeFrom = d.dLongitudeTo = 2.25;
  d.iFrom = 28800;
  d.iTo = 64800;
  // Set replaces the values and marks the list as assigned, so it is written with its one item.
  d.categories.Set({20});
  d.fixedOrders.MarkSpecified();  // assigned and empty
  d.iDimaId = 2000;
  // Assigned without items, this list is written as an empty element. The break intervals are
  // never touched and must not appear at all.
  d.openingIntervals.MarkSpecified();
  AddInterval(d.openingIntervalsFrom, 1705305600, 1705341600);
  d.drivingPeriodFactor = 1.5;
  d.servicePeriodFactor = 1;
  // The two orders differ only in their ids, in the name that order 8 lacks and in the sign of the
  // quantity, 5 against -5.
  for (int id : {7, 8}) {
    XT_Order& o = r.orders.AddNew();
    o.idPln = o.idOpe = id;
    o.idUnit = -1;
    o.iStatusId = 2;
    o.iType = 1;
    if (id == 7) o.sName = "DEP_A";  // the second order's name stays unassigned
    o.dLatitude = 48.75;
    o.dLongitude = 2.5;
    o.iDuration = 600;
    o.quantities.Set({id == 7 ? 5 : -5});
    // The bounds differ by 86399, one less than 86400, and that is the duration OrderXml expects.
    AddInterval(o.openingIntervals, 1705305600, 1705391999);
  }
  r.bAddUnscheduledOrders = r.bPlanAllOrders = r.bUsePriority = true;
  r.iAvailableMachineTimeSec = 120;
  return r;
}

// Joins name and value pairs into elements in the order given. Nothing is escaped, so the values
// must not contain markup characters.
std::string Scalars(const std::vector<std::pair<std::string, std::string>>& values) {
  std::string s;
  for (const auto& [name, value] : values) s += "<" + name + ">" + value + "</" + name + ">";
  return s;
}

// Writes one expected order. The name parameter is a finished element, or nothing for the order
// whose name is unassigned, and it lands between idBefore and dLatitude. Plain members that
// SmallRequest never sets appear with their zero or false values.
std::string OrderXml(int id, const std::string& name, int quantity) {
  return Scalars({{"idPln", std::to_string(id)},
                  {"idUnit", "-1"},
                  {"bIsUnitFixed", "false"},
                  {"iPriority", "0"},
                  {"iStatusId", "2"},
                  {"idOpe", std::to_string(id)},
                  {"iType", "1"},
                  {"idOpeRef", "0"},
                  {"idBefore", "0"}}) +
         name +
         Scalars({{"dLatitude", "48.75"}, {"dLongitude", "2.5"}, {"iFrom", "0"}, {"iTo", "0"}, {"iDuration", "600"}}) +
         "<quantities><int>" + std::to_string(quantity) + "</int></quantities>" +
         "<openingIntervals><XT_OpeningInterval><iDuration>86399</iDuration><iFrom>1705305600</iFrom>"
         "<iTo>1705391999</iTo></XT_OpeningInterval></openingIntervals>";
}

// Spells out the whole expected envelope by hand instead of asking the codec, so a mistake in the
// member tables can't hide on both sides of the comparison.
std::string SmallRequestXml() {
  // The empty fixedOrders and openingIntervals elements stand for the lists that are marked
  // without items; breakIntervals is missing because it was never assigned.
  const std::string depot =
      Scalars({{"id", "3"},
               {"sName", "DEP_Van"},
               {"dLatitudeFrom", "48.5"},
               {"dLongitudeFrom", "2.25"},
               {"dLatitudeTo", "48.5"},
               {"dLongitudeTo", "2.25"},
               {"iDayBreakLength", "0"},
               {"iDayBreakBegin", "0"},
               {"iDayBreakEnd", "0"},
               {"iFrom", "28800"},
               {"iTo", "64800"}}) +
      "<categories><int>20</int></categories><fixedOrders/>" +
      Scalars({{"dSpeedFactor", "0"},
               {"iDimaId", "2000"},
               {"iUseDriverRegulations", "0"},
               {"iToursMustFitIntoSingleOperatingInterval", "0"}}) +
      "<openingIntervals/><openingIntervalsFrom><XT_OpeningInterval><iDuration>36000</iDuration>"
      "<iFrom>1705305600</iFrom><iTo>1705341600</iTo></XT_OpeningInterval></openingIntervalsFrom>" +
      Scalars({{"drivingPeriodFactor", "1.5"}, {"servicePeriodFactor", "1"}});
  // Vehicles and orders are holders around item elements named after the record type, XT_Depot and
  // XT_Order; the plain members around them are written whether assigned or not.
  const std::string request =
      Scalars({{"iDateOptimization", "45306"}, {"sAccount", "acme"}, {"sUserName", "jo"}, {"sPassword", "s3cret"}}) +
      "<vehicules><XT_Depot>" + depot + "</XT_Depot></vehicules>" + "<orders><XT_Order>" +
      OrderXml(7, "<sName>DEP_A</sName>", 5) + "</XT_Order><XT_Order>" + OrderXml(8, "", -5) + "</XT_Order></orders>" +
      Scalars({{"bAddUnscheduledOrders", "true"},
               {"bPlanAllOrders", "true"},
               {"bDebug", "false"},
               {"bUsePriority", "true"},
               {"bTourReductionStep", "false"},
               {"bImprovmentStep", "false"},
               {"iAvailableMachineTimeSec", "120"},
               {"bBalancingTour", "false"},
               {"iBalancingImportance", "0"},
               {"iBalancingGoal", "0"},
               {"iVehicleCountRank", "0"},
               {"iTourCountRank", "0"},
               {"iChainPeriodRank", "0"},
               {"iTourPeriodRank", "0"},
               {"iTourDrivingPeriodRank", "0"},
               {"iTourDistanceRank", "0"},
               {"iUnplannedOrdersRank", "0"},
               {"iMaxTourCount", "0"},
               {"iMaxTransportPointCountPerTour", "0"},
               {"iMaxPeriod", "0"},
               {"iMaxDrivingPeriod", "0"},
               {"iMaxDistance", "0"},
               {"iMaxDistanceFromFirstToLastTransportPoint", "0"},
               {"iMaxDistanceBetweenTransportPoints", "0"}});
  // The default namespace on the operation element covers everything below it, so the request
  // members carry no prefix.
  return "<s:Envelope xmlns:s='http://www.w3.org/2003/05/soap-envelope'><s:Body><XT_PlanningOptimize xmlns='" + kNs +
         "'><request>" + request + "</request></XT_PlanningOptimize></s:Body></s:Envelope>";
}

struct XTourBinding : ::testing::Test {
  // The server member already exists when this body runs, so its address can be asked for. The
  // client is declared after the server and is therefore destroyed before it.
  XTourBinding() { ws = GetWS_OrvaneXTourSoap(false, server.Url()); }
  FakeXTourServer server;
  std::shared_ptr<WS_OrvaneXTourSoap> ws;
};

}  // namespace

TEST_F(XTourBinding, RequestWritesAssignedMembersOnlyWithTheirItemNamesAndTheSoap12Action) {
  const XT_PlanningOptimize_Request request = SmallRequest();
  // The test sets no reply, so this relies on the fake's own default answer carrying a result.
  ASSERT_NE(ws->XT_PlanningOptimize(&request), nullptr);
  // The raw HTTP request; at throws if nothing arrived.
  const RecordedRequest sent = server.Requests().at(0);
  EXPECT_EQ(sent.sMethod, "POST");
  // SOAP 1.2 has no SOAPAction header; the action travels as a parameter of the content type.
  EXPECT_EQ(sent.Header("Content-Type"),
            "application/soap+xml; charset=utf-8; action=\"" + kNs + "XT_PlanningOptimize\"");
  EXPECT_TRUE(SameXmlTree(SmallRequestXml(), sent.sBody));
}

TEST_F(XTourBinding, AnswerIsReadInOrderWithItsListsAndMissingMembersLeftAtZero) {
  // The orders come as 8 and then 7 to show that the order of the answer is kept and nothing is
  // sorted by id. The Unexpected item inside the list is there to be skipped.
  server.Reply(CannedReply::Body(
      XTourAnswerRaw("<iResult>0</iResult><ordersPlanned>"
                     "<XT_Order_Planned><idPln>8</idPln><idTour>41</idTour><idUnit>3</idUnit>"
                     "<iStartServiceTime>1705309200</iStartServiceTime><iDrivingPeriod>900</iDrivingPeriod>"
                     "<iDrivingDistance>12500</iDrivingDistance><iCurrentQuantities><int>5</int></iCurrentQuantities>"
                     "</XT_Order_Planned>"
                     "<XT_Order_Planned><idPln>7</idPln><idTour>41</idTour><iDelay>-60</iDelay></XT_Order_Planned>"
                     "<Unexpected><idPln>99</idPln></Unexpected>"
                     "</ordersPlanned><chainsPlanned><XT_Chain><idUnit>3</idUnit><dCosts>1.25</dCosts></XT_Chain>"
                     "</chainsPlanned><unscheduledOrdersId><int>9</int><int>10</int></unscheduledOrdersId>"
                     "<totalVehicleUsed>1</totalVehicleUsed>"),
      200, "application/soap+xml; charset=utf-8"));
  const XT_PlanningOptimize_Request request = SmallRequest();
  const auto answer = ws->XT_PlanningOptimize(&request);
  ASSERT_NE(answer, nullptr);
  // Checked with an assertion that ends the test, because the lines below index into the list.
  ASSERT_EQ(answer->ordersPlanned.Count(), 2u);  // only items named XT_Order_Planned
  const XT_Order_Planned& first = *answer->ordersPlanned[0];
  EXPECT_EQ(first.idPln, 8);
  EXPECT_EQ(first.idTour, 41);
  EXPECT_EQ(first.idUnit, 3);
  EXPECT_EQ(first.iStartServiceTime, 1705309200);
  EXPECT_EQ(first.iDrivingPeriod, 900);
  EXPECT_EQ(first.iDrivingDistance, 12500);
  EXPECT_EQ(first.iCurrentQuantities.Values(), std::vector<std::int32_t>{5});
  EXPECT_EQ(answer->ordersPlanned[1]->idPln, 7);
  EXPECT_EQ(answer->ordersPlanned[1]->iDelay, -60);
  // The second order has no idUnit element, so the plain member keeps its 0; a caller can't tell
  // this from a zero that was sent.
  EXPECT_EQ(answer->ordersPlanned[1]->idUnit, 0);
  EXPECT_EQ(answer->unscheduledOrdersId.Values(), (std::vector<std::int32_t>{9, 10}));
  ASSERT_EQ(answer->chainsPlanned.Count(), 1u);
  EXPECT_DOUBLE_EQ(answer->chainsPlanned[0]->dCosts, 1.25);
  // An optional member does record its absence, unlike the plain ones.
  EXPECT_FALSE(answer->sResult.IsSpecified());
  EXPECT_EQ(answer->totalVehicleUsed, 1);
}

// A response element without its result child gives a null pointer and no exception, so callers
// have to check for null even when nothing was thrown.
TEST_F(XTourBinding, AnAnswerWithoutResultGivesNoResponse) {
  server.Reply(CannedReply::Body(Soap12Envelope("<XT_PlanningOptimizeResponse xmlns='" + kNs + "'/>"), 200,
                                 "application/soap+xml; charset=utf-8"));
  const XT_PlanningOptimize_Request request = SmallRequest();
  EXPECT_EQ(ws->XT_PlanningOptimize(&request), nullptr);
}

// Here the fake encodes a real response record instead of fixed text, so the same member tables
// are used in both directions.
TEST_F(XTourBinding, ARecordEncodedByTheFakeReadsBackTheSame) {
  XT_PlanningOptimize_Response answer;
  XT_Order_Planned& p = answer.ordersPlanned.AddNew();
  p.idPln = 7;
  p.idTour = 2;
  p.iWaitingPeriod = 300;
  // Marked without items, the list must come back as specified with a count of 0, not as absent.
  answer.unscheduledOrdersId.MarkSpecified();
  answer.sResult = "OK";
  server.Answer(answer);
  const XT_PlanningOptimize_Request request = SmallRequest();
  const auto back = ws->XT_PlanningOptimize(&request);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->ordersPlanned.Count(), 1u);
  EXPECT_EQ(back->ordersPlanned[0]->iWaitingPeriod, 300);
  EXPECT_TRUE(back->unscheduledOrdersId.IsSpecified());
  EXPECT_EQ(back->unscheduledOrdersId.Count(), 0u);
  EXPECT_EQ(back->sResult.Value(), "OK");
  // The fake read the request the way the service would.
  const auto sent = server.LastRequest();
  // The fake's LastRequest gives the decoded request record, where Requests gives the raw HTTP
  // exchange.
  ASSERT_NE(sent, nullptr);
  ASSERT_EQ(sent->orders.Count(), 2u);
  // The negative quantity of the second order survives the way through text and back.
  EXPECT_EQ(sent->orders[1]->quantities.Values(), std::vector<std::int32_t>{-5});
  EXPECT_FALSE(sent->orders[1]->sName.IsSpecified());
  EXPECT_TRUE(sent->vehicules[0]->fixedOrders.IsSpecified());
  // The same difference as in the expected envelope, seen from the reading side: fixedOrders was
  // empty but assigned, breakIntervals was never assigned.
  EXPECT_FALSE(sent->vehicules[0]->breakIntervals.IsSpecified());
}

// Broken and hostile answers raise an error of the SOAP layer that names what went wrong; none
// crashes or comes back as an answer.
struct THostileAnswer {
  const char* sName;
  CannedReply reply;
  const char* sMessagePart;
};

TEST_F(XTourBinding, BrokenOrHostileAnswersRaiseAClearError) {
  const std::string soap = "application/soap+xml; charset=utf-8";
  // Each of the 200 turns adds two levels, which makes 400 nested elements. The closing tags
  // mirror the opening ones, so the XML is well formed and only its depth can be refused.
  const std::string deep = [] {
    std::string open, close;
    for (int i = 0; i < 200; ++i) {
      open += "<ordersPlanned><XT_Order_Planned>";
      close = "</XT_Order_Planned></ordersPlanned>" + close;
    }
    return open + close;
  }();
  // Each case pairs a reply with text the error must contain: the fault's own reason including its
  // accented letter, the HTTP status for a page that isn't SOAP, or the member whose value can't
  // be read. The 99999999999 exceeds the 32-bit maximum of 2147483647 and 1.5 is not a whole
  // number.
  const THostileAnswer cases[] = {
      {"fault", CannedReply::Body(Soap12Fault("soap:Receiver", "Licence expirée"), 500, soap), "Licence expirée"},
      {"html page", CannedReply::Body("<html><body>Bad gateway</body></html>", 502, "text/html"), "502"},
      {"truncated xml", CannedReply::Body(XTourAnswerRaw("<iResult>0</iResult>").substr(0, 120), 200, soap), ""},
      {"not a number", CannedReply::Body(XTourAnswerRaw("<iResult>abc</iResult>"), 200, soap), "iResult"},
      {"out of range",
       CannedReply::Body(XTourAnswerRaw("<ordersPlanned><XT_Order_Planned><idPln>99999999999</idPln>"
                                        "</XT_Order_Planned></ordersPlanned>"),
                         200, soap),
       "idPln"},
      {"bad list item",
       CannedReply::Body(XTourAnswerRaw("<unscheduledOrdersId><int>1.5</int></unscheduledOrdersId>"), 200, soap),
       "unscheduledOrdersId"},
      {"entity expansion",
       CannedReply::Body("<?xml version='1.0'?><!DOCTYPE e [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;'>]>" +
                             XTourAnswerRaw("<sResult>&b;</sResult>"),
                         200, soap),
       ""},
      {"nested too deeply", CannedReply::Body(XTourAnswerRaw(deep), 200, soap), "deep"},
      {"no envelope", CannedReply::Body("<XT_PlanningOptimizeResult/>", 200, soap), ""},
  };
  const XT_PlanningOptimize_Request request = SmallRequest();
  for (const THostileAnswer& c : cases) {
    SCOPED_TRACE(c.sName);
    // The same client serves all the cases, so a failed call must leave it usable for the next
    // one.
    server.Reply(c.reply);
    try {
      ws->XT_PlanningOptimize(&request);
      // Records the failure without ending the test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const ESOAPError& e) {
      EXPECT_NE(std::string(e.what()).find(c.sMessagePart), std::string::npos) << e.what();
      // The request holds the account's password, and error texts tend to end up in logs, so the
      // password must not be quoted in them.
      EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos);
    }
  }
}

// A server that accepts the request and never answers must end the call with the time-out code,
// not block it.
TEST_F(XTourBinding, AStalledServiceEndsWithTheTimeOutError) {
  server.Stall();
  // The proxy carries both the server address and the short receive limit; the factory call below
  // passes no address of its own.
  auto proxy = std::make_shared<TSoapProxy>(server.Url());
  proxy->SetReceiveTimeout(300);
  const XT_PlanningOptimize_Request request = SmallRequest();
  try {
    GetWS_OrvaneXTourSoap(false, {}, proxy)->XT_PlanningOptimize(&request);
    ADD_FAILURE() << "no error";
  } catch (const ESOAPTransportError& e) {
    EXPECT_EQ(e.Code(), ERROR_INTERNET_TIMEOUT);
  }
}

TEST_F(XTourBinding, AnUnreachableServiceIsATransportError) {
  // A port nobody listens on makes the connection itself fail, which has to be reported with a
  // different code from the time-out above.
  auto down = GetWS_OrvaneXTourSoap(
      false, "http://127.0.0.1:" + std::to_string(FakeHttpServer::ClosedPort()) + "/WS_OrvaneXTour.asmx");
  const XT_PlanningOptimize_Request request = SmallRequest();
  try {
    down->XT_PlanningOptimize(&request);
    ADD_FAILURE() << "no error";
  } catch (const ESOAPTransportError& e) {
    EXPECT_EQ(e.Code(), ERROR_INTERNET_CANNOT_CONNECT);
  }
}

TEST(XTourContract, TheOtherOperationsTravelUnderTheirOwnActionsAndResults) {
  FakeHttpServer server;
  std::string sAnswer;
  // The handler refers to sAnswer and reads it on each request, so assigning the variable before a
  // call chooses that call's answer.
  server.Route(kXTourPath, [&sAnswer](const RecordedRequest&) {
    return CannedReply::Body(sAnswer, 200, "application/soap+xml; charset=utf-8");
  });
  auto ws = GetWS_OrvaneXTourSoap(false, server.Url(kXTourPath));

  sAnswer = Soap12Envelope("<HelloWorldResponse xmlns='" + kNs +
                           "'><HelloWorldResult>Hello World</HelloWorldResult>"
                           "</HelloWorldResponse>");
  EXPECT_EQ(ws->HelloWorld(), "Hello World");
  // Searches for the action alone, leaving the rest of the content type to the earlier test.
  EXPECT_NE(server.LastRequest().Header("Content-Type").find("action=\"" + kNs + "HelloWorld\""), std::string::npos);

  sAnswer = Soap12Envelope("<GetRouteInfoWithProfileResponse xmlns='" + kNs +
                           "'><GetRouteInfoWithProfileResult>"
                           "<iTime>600</iTime><iDistance>9000</iDistance><iResult>0</iResult>"
                           "</GetRouteInfoWithProfileResult></GetRouteInfoWithProfileResponse>");
  // The call takes pointers to these two points, so they must stay alive until it returns.
  PlainPoint a, b;
  a.x = 2.25;
  a.y = 48.5;
  b.x = 2.5;
  b.y = 48.75;
  // The two numbers are written as IsTruck and IsFast, as 1 and 0 and not as true and false. The
  // points become PlainPoint items inside pts, with their coordinates as attributes.
  const auto route = ws->GetRouteInfoWithProfile(1, 0, {&a, &b});
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->iTime, 600);
  EXPECT_EQ(route->iDistance, 9000);
  EXPECT_TRUE(
      SameXmlTree("<s:Envelope xmlns:s='http://www.w3.org/2003/05/soap-envelope'><s:Body>"
                  "<GetRouteInfoWithProfile xmlns='" +
                      kNs +
                      "'><IsTruck>1</IsTruck><IsFast>0</IsFast>"
                      "<pts><PlainPoint x='2.25' y='48.5'/><PlainPoint x='2.5' y='48.75'/></pts>"
                      "</GetRouteInfoWithProfile></s:Body></s:Envelope>",
                  server.LastRequest().sBody));

  sAnswer = Soap12Envelope("<XT_OptimizeV2Response xmlns='" + kNs +
                           "'><XT_OptimizeV2Result><sResult>done</sResult>"
                           "<unscheduledOrdersId><int>4</int></unscheduledOrdersId></XT_OptimizeV2Result>"
                           "</XT_OptimizeV2Response>");
  XT_Optimize_Request optimize;
  // Only this list is assigned; the check on the sent body below looks for it alone.
  optimize.unitsId.Set({1, 2});
  const auto done = ws->XT_OptimizeV2(&optimize);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->sResult.Value(), "done");
  EXPECT_EQ(done->unscheduledOrdersId.Values(), std::vector<std::int32_t>{4});
  // A plain text search, so it holds only while the items are written without whitespace or
  // prefixes between them.
  EXPECT_NE(server.LastRequest().sBody.find("<unitsId><int>1</int><int>2</int></unitsId>"), std::string::npos);
}

TEST(XTourContract, RegistrationGivesTheFiveOperationsAndTheContractTypes) {
  RegisterServiceTypes();
  const TSoapInterfaceInfo* iface = RemTypeRegistry().FindInterface("WS_OrvaneXTourSoap");
  ASSERT_TRUE(iface);
  std::vector<std::string> names;
  for (const TSoapOperationInfo& op : iface->operations) names.push_back(op.sName);
  // The vector fixes the order of the operations as well as their names.
  EXPECT_EQ(names, (std::vector<std::string>{"HelloWorld", "XT_PlanningOptimize", "XT_Optimize", "XT_OptimizeV2",
                                             "GetRouteInfoWithProfile"}));
  EXPECT_EQ(iface->Operation("XT_PlanningOptimize").sAction, kNs + "XT_PlanningOptimize");
  // The result element is named after the operation with Result appended; this is the child whose
  // absence gives a null response.
  EXPECT_EQ(iface->Operation("XT_PlanningOptimize").sResultName, "XT_PlanningOptimizeResult");
  EXPECT_EQ(iface->eVersion, TSoapVersion::sv12);
  const TTypeRegistration* ints = RemTypeRegistry().FindByName(kNs, "ArrayOfInt");
  ASSERT_TRUE(ints);
  // The name ArrayOfInt in this namespace belongs to ArrayOfInt2, so the namespace decides which
  // array description a lookup gives.
  EXPECT_EQ(ints->pArray, &ArrayOfInt2());
  const TTypeRegistration* depot = RemTypeRegistry().FindByName(kNs, "XT_Depot");
  ASSERT_TRUE(depot);
  EXPECT_EQ(depot->pClass, &XT_Depot::TypeInfo());
  // The map binding keeps the shared records it registered first.
  EXPECT_EQ(RemTypeRegistry().FindClass(ResRouteInfo::TypeInfo())->sNamespace, kWS_GetMapNamespace);
}
