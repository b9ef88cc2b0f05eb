/*
 * Checks the Orvanet binding from the request on the wire to the decoded answer, using a loopback
 * server whose reply each fixture test replaces before it calls. Requests are filled through
 * optional members, where Create() decides whether an element is written at all, and are compared
 * as XML trees. Further tests cover the errors a failed call raises, the proxy set-up by the
 * factory, the certificate check over HTTPS, and the type registry that the encoding relies on.
 */
#include <gtest/gtest.h>

#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "fakes/xml_tree.h"
#include "platform/soap/soap.h"
#include "platform/sysutils.h"
#include "services/ws_orvanet.h"
#include "test_support.h"

using namespace tarnivo;
using namespace tarnivo::test;

namespace {

// Serves both as the XML namespace of the operations and as the prefix of their SOAP actions.
const std::string kNs = "http://tempuri.org/";

// Builds the expected SOAP 1.2 envelope. The operation element declares the service namespace as
// the default one, so the elements in `params` inherit it and need no prefix. `params` is inserted
// as raw XML.
std::string Request(const std::string& op, const std::string& params) {
  return "<s:Envelope xmlns:s='http://www.w3.org/2003/05/soap-envelope'><s:Body><" + op + " xmlns='" + kNs + "'>" +
         params + "</" + op + "></s:Body></s:Envelope>";
}

// Wraps a result in the response element of its operation. An empty `result` gives a response with
// nothing in it, which the binding turns into a null record.
std::string Answer(const std::string& op, const std::string& result) {
  return Soap12Envelope("<" + op + "Response xmlns='" + kNs + "'>" + result + "</" + op + "Response>");
}

// Runs a server with one route and a client pointed at it. The route reads `reply` anew for each
// request, so a test can change the answer between calls without setting the route again. The
// mutex guards `reply` between the handler and the test.
struct Orvanet : ::testing::Test {
  Orvanet() {
    server.Route("/ws_orvanet.asmx", [this](const RecordedRequest&) {
      std::lock_guard lock(mutex);
      return reply;
    });
    ws = GetWS_OrvanetSoap(false, server.Url("/ws_orvanet.asmx"));
  }
  // Must come before the call it is meant for. The reply then stays in force for later calls until
  // it is replaced.
  void Reply(const std::string& body, int status = 200) {
    std::lock_guard lock(mutex);
    reply = CannedReply::Body(body, status, "application/soap+xml; charset=utf-8");
  }
  void Stall() {
    std::lock_guard lock(mutex);
    reply = CannedReply::Stall();
  }
  // Gives the body of the latest request only, so it has to be read before another call is made.
  std::string Sent() const { return server.LastRequest().sBody; }

  std::mutex mutex;
  CannedReply reply = CannedReply::Body("");
  // Declared after `mutex` and `reply`, so it is destroyed before them: the route handler uses
  // both through `this`.
  FakeHttpServer server;
  std::shared_ptr<WS_OrvanetSoap> ws;
};

// Keeps five decimals by rounding to a whole number of hundred-thousandths: 48.853412345 becomes
// 4885341.2345, then 4885341, then 48.85341.
double Round5(double d) { return static_cast<double>(Round(d * 1e5)) / 1e5; }

}  // namespace

TEST_F(Orvanet, GeocodeRequestCarriesEveryAddressTextEvenEmpty) {
  Reply(Answer("ORLGeocode", ""));
  ORL_GeocodeRequest req;
  // Create() makes the optional member present and returns it for filling. A member that is never
  // created is left out of the request.
  auto& session = req.session.Create();
  session.sAccount = "ACME";
  session.sCode = "C1";
  session.sPassword = "pw";
  auto& a = req.address.Create();
  a.sCountry = "France";
  // Assigning an empty text marks it as set, so it is written as an empty element. Without the
  // assignment the element would be missing.
  a.sState = "";
  a.sPostCode = "75001";
  a.sCity = "Paris";
  a.sCityDistrict = "";
  a.sStreet = "rue de Rivoli";
  a.sHouseNumber = "1";
  auto& p = req.param.Create();
  p.iTimeOut = 10000;
  p.iNbMaxResponses = 0;
  // The canned response holds no result element, hence the null pointer.
  EXPECT_EQ(ws->ORLGeocode(&req), nullptr);
  EXPECT_EQ(server.LastRequest().Header("Content-Type"),
            "application/soap+xml; charset=utf-8; action=\"http://tempuri.org/ORLGeocode\"");
  // Elements follow the member order of the record type and not the order of the assignments
  // above: the house number is set last and written first.
  EXPECT_TRUE(SameXmlTree(
      Request("ORLGeocode",
              "<request><session><sAccount>ACME</sAccount><sCode>C1</sCode><sPassword>pw</sPassword></session>"
              "<address><sHouseNumber>1</sHouseNumber><sStreet>rue de Rivoli</sStreet><sCityDistrict/>"
              "<sCity>Paris</sCity><sPostCode>75001</sPostCode><sState/><sCountry>France</sCountry></address>"
              "<param><iTimeOut>10000</iTimeOut><iNbMaxResponses>0</iNbMaxResponses></param></request>"),
      Sent()));
}

TEST_F(Orvanet, ReverseGeocodeWithoutParamLeavesItOut) {
  Reply(Answer("ORLReverseGeocode", ""));
  ORL_ReverseGeocodeRequest req;
  // Only the account is set, so the code and password elements are absent too. No param is
  // created, and none is expected.
  req.session.Create().sAccount = "ACME";
  auto& c = req.coordinates.Create();
  c.dLatitude = 43.29695;
  c.dLongitude = 5.38107;
  ws->ORLReverseGeocode(&req);
  EXPECT_TRUE(
      SameXmlTree(Request("ORLReverseGeocode",
                          "<request><session><sAccount>ACME</sAccount></session><coordinates>"
                          "<dLatitude>43.29695</dLatitude><dLongitude>5.38107</dLongitude></coordinates></request>"),
                  Sent()));
}

TEST_F(Orvanet, RouteRequestWithAnUnfilledSessionAndRoundedPoints) {
  Reply(Answer("ORLCalculateRoute",
               "<ORLCalculateRouteResult><iErrorCode>0</iErrorCode><iTime>1834</iTime>"
               "<iDistance>25012</iDistance></ORLCalculateRouteResult>"));
  ORL_CalculateRouteRequest req;
  // Created but not filled, the session is still written, as an empty element.
  req.session.Create();
  auto& from = req.startPoint.Create();
  from.dLatitude = Round5(48.853412345);
  from.dLongitude = Round5(2.349876543);
  auto& to = req.endPoint.Create();
  // 43.000004 rounds to 4300000 hundred-thousandths and is written as plain 43. The longitude
  // below gives -123456.78, which rounds to -123457, so -1.23457.
  to.dLatitude = Round5(43.000004);
  to.dLongitude = Round5(-1.2345678);
  auto& p = req.param.Create();
  p.iTimeOut = 60;
  p.iNbMaxResponses = 1;
  auto answer = ws->ORLCalculateRoute(&req);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->iErrorCode, 0);
  EXPECT_EQ(answer->iTime, 1834);
  EXPECT_EQ(answer->iDistance, 25012);
  // An error text missing from the answer stays unspecified; success is read from the error code.
  EXPECT_FALSE(answer->sError.IsSpecified());
  EXPECT_TRUE(SameXmlTree(
      Request("ORLCalculateRoute",
              "<request><session/><startPoint><dLatitude>48.85341</dLatitude><dLongitude>2.34988</dLongitude>"
              "</startPoint><endPoint><dLatitude>43</dLatitude><dLongitude>-1.23457</dLongitude></endPoint>"
              "<param><iTimeOut>60</iTimeOut><iNbMaxResponses>1</iNbMaxResponses></param></request>"),
      Sent()));
}

TEST_F(Orvanet, InfoRouteSendsThePointsInOrderAndReadsTheRouteLine) {
  Reply(Answer("ORLGetInfoRoute",
               "<ORLGetInfoRouteResult><iErrorCode>0</iErrorCode><iTime>60</iTime><iDistance>900</iDistance><route>"
               "<ORL_Coordinates><dLatitude>45.1</dLatitude><dLongitude>4.5</dLongitude></ORL_Coordinates>"
               "<ORL_Coordinates><dLatitude>45.2</dLatitude><dLongitude>4.6</dLongitude></ORL_Coordinates>"
               "</route></ORLGetInfoRouteResult>"));
  ORL_GetInfoRouteRequest req;
  req.session.Create();
  // AddNew appends a point and returns it, so the order of this loop is the order of travel in the
  // request.
  for (double lat : {45.1, 45.3}) {
    auto& c = req.steps.AddNew();
    c.dLatitude = lat;
    c.dLongitude = 4.5;
  }
  auto answer = ws->ORLGetInfoRoute(&req);
  ASSERT_TRUE(answer);
  // Stops the test here if the count is wrong, because the next lines index into the array.
  ASSERT_EQ(answer->route.Count(), 2u);
  EXPECT_EQ(answer->route[1]->dLatitude, 45.2);
  EXPECT_EQ(answer->route[1]->dLongitude, 4.6);
  // An array member is written as one element holding an item element per entry, named after the
  // type of the item.
  EXPECT_TRUE(
      SameXmlTree(Request("ORLGetInfoRoute",
                          "<request><session/><steps>"
                          "<ORL_Coordinates><dLatitude>45.1</dLatitude><dLongitude>4.5</dLongitude></ORL_Coordinates>"
                          "<ORL_Coordinates><dLatitude>45.3</dLatitude><dLongitude>4.5</dLongitude></ORL_Coordinates>"
                          "</steps></request>"),
                  Sent()));
}

TEST_F(Orvanet, GeocodeAnswersWithNoneOneOrManyResults) {
  // Builds one candidate of the answer; only the score differs, which is enough to check the
  // order.
  auto result = [](int score) {
    return "<ORL_AddressGeocoded><address><sCity>Lyon</sCity><sPostCode>69001</sPostCode></address>"
           "<coordinates><dLatitude>45.76</dLatitude><dLongitude>4.83</dLongitude></coordinates><score>" +
           std::to_string(score) + "</score></ORL_AddressGeocoded>";
  };
  // An answer without the array element and one with an empty array both have to read as zero
  // candidates, not as a failure.
  struct Case {
    std::string sResults;
    std::vector<int> scores;
  } cases[] = {
      {"", {}},
      {"<adressesgeocoded/>", {}},
      {"<adressesgeocoded>" + result(92) + "</adressesgeocoded>", {92}},
      {"<adressesgeocoded>" + result(92) + result(71) + result(40) + "</adressesgeocoded>", {92, 71, 40}},
  };
  // The request has no param and so asks for no number of candidates, which is why all three of
  // the last case come back.
  ORL_GeocodeRequest req;
  for (const auto& c : cases) {
    Reply(Answer("ORLGeocode", "<ORLGeocodeResult><iErrorCode>0</iErrorCode>" + c.sResults + "</ORLGeocodeResult>"));
    auto answer = ws->ORLGeocode(&req);
    ASSERT_TRUE(answer);
    std::vector<int> scores;
    for (std::size_t i = 0; i < answer->adressesgeocoded.Count(); ++i) {
      const ORL_AddressGeocoded* g = answer->adressesgeocoded[i];
      scores.push_back(g->score);
      EXPECT_EQ(g->address->sCity.Value(), "Lyon");
      EXPECT_EQ(g->coordinates->dLatitude, 45.76);
    }
    EXPECT_EQ(scores, c.scores) << c.sResults;
  }
}

// The answer keeps the candidates the request asked for, the first ones; a request that names no
// number keeps them all. The same for the reverse geocoding, whose answer was kept whole.
template <class Request, class Call>
void ExpectCandidatesAsked(Orvanet& t, const std::string& sOperation, const std::string& sItem, Call call) {
  std::string sResults;
  // The server gives three candidates whatever is asked, so any shortening seen below is done by
  // the binding.
  for (int score : {90, 80, 70})
    sResults += "<" + sItem + "><score>" + std::to_string(score) + "</score></" + sItem + ">";
  t.Reply(Answer(sOperation, "<" + sOperation + "Result><iErrorCode>0</iErrorCode><adressesgeocoded>" + sResults +
                                 "</adressesgeocoded></" + sOperation + "Result>"));
  // Asking for 2 keeps the scores 90 and 80. With 0 there is no limit, and 5 is more than the
  // answer holds, so both keep all three.
  for (const auto& [iAsked, scores] : {std::pair{2, std::vector<int>{90, 80}}, {0, {90, 80, 70}}, {5, {90, 80, 70}}}) {
    // `Request` is the template parameter here and hides the envelope function of the same name.
    Request req;
    req.param.Create().iNbMaxResponses = iAsked;
    auto answer = call(req);
    ASSERT_TRUE(answer);
    std::vector<int> got;
    for (std::size_t i = 0; i < answer->adressesgeocoded.Count(); ++i)
      got.push_back(answer->adressesgeocoded[i]->score);
    EXPECT_EQ(got, scores) << sOperation << " " << iAsked;
  }
}

TEST_F(Orvanet, GeocodeKeepsTheCandidatesAsked) {
  // The two operations differ in their request type and in the name of the item element, so both
  // are handed to the shared check.
  ExpectCandidatesAsked<ORL_GeocodeRequest>(*this, "ORLGeocode", "ORL_AddressGeocoded",
                                            [&](const ORL_GeocodeRequest& r) { return ws->ORLGeocode(&r); });
  ExpectCandidatesAsked<ORL_ReverseGeocodeRequest>(
      *this, "ORLReverseGeocode", "ORL_AddressReverseGeocoded",
      [&](const ORL_ReverseGeocodeRequest& r) { return ws->ORLReverseGeocode(&r); });
}

TEST_F(Orvanet, FailedCallsRaise) {
  ORL_GeocodeRequest req;
  // A readable fault in the body takes precedence over the HTTP status: status 500 with a fault
  // raises ESOAPFault and not ESOAPHttpError.
  Reply(Soap12Fault("soap:Receiver", "Server was unable to process request."), 500);
  EXPECT_THROW(ws->ORLGeocode(&req), ESOAPFault);
  // Without a SOAP envelope to read, the status itself becomes the error.
  Reply("<html>error</html>", 500);
  EXPECT_THROW(ws->ORLGeocode(&req), ESOAPHttpError);
  // Here the status reports success, so the unreadable body is what fails.
  Reply("plain text", 200);
  EXPECT_THROW(ws->ORLGeocode(&req), ESOAPParseError);
}

TEST_F(Orvanet, FactorySetsUpTheProxyFromAnAddressOrADescription) {
  auto rio = std::make_shared<TSoapProxy>();
  // The returned interface is dropped; the test only looks at what the factory wrote into `rio`.
  GetWS_OrvanetSoap(true, "", rio);
  EXPECT_EQ(rio->WSDLLocation(), kWS_OrvanetDefaultAddress + "?wsdl");
  EXPECT_EQ(rio->Service(), "WS_Orvanet");
  EXPECT_EQ(rio->Port(), "WS_OrvanetSoap12");
  EXPECT_TRUE(kWS_OrvanetDefaultAddress.ends_with("/ws_orvanet.asmx"));
  // The same proxy is switched from description to address. The factory has to clear the
  // description set by the first call, or the proxy would hold both.
  GetWS_OrvanetSoap(false, "", rio);
  EXPECT_EQ(rio->URL(), kWS_OrvanetDefaultAddress);
  EXPECT_EQ(rio->WSDLLocation(), "");
  // The interface keeps the proxy it was given, with its settings.
  rio->SetReceiveTimeout(300);
  auto ws2 = GetWS_OrvanetSoap(false, server.Url("/ws_orvanet.asmx"), rio);
  Stall();
  ORL_GeocodeRequest req;
  // A try block instead of EXPECT_THROW, because the code inside the exception is checked as well.
  // FAIL() catches the case where the call returns.
  try {
    ws2->ORLGeocode(&req);
    FAIL();
  } catch (const ESOAPTransportError& e) {
    EXPECT_EQ(e.Code(), ERROR_INTERNET_TIMEOUT);
  }
}

TEST(OrvanetTls, HttpsAddressWorksWithAVerifiedCertificate) {
  // Declared first and so destroyed last, which keeps the directory in place while the certificate
  // and the server are in use.
  TempDir dir;
  TestCertificate cert(dir.path());
  FakeHttpServer server(cert);
  server.Route("/ws_orvanet.asmx",
               CannedReply::Body(
                   Answer("ORLGetCredits",
                          "<ORLGetCreditsResult><iNbRequest>500</iNbRequest><sValidityDate>2027-01-01</sValidityDate>"
                          "<iErrorCode>0</iErrorCode></ORLGetCreditsResult>")));
  auto rio = std::make_shared<TSoapProxy>();
  // The test certificate is issued by its own authority, so the client has to be told of it before
  // the first call.
  rio->HttpOptions().sCaFile = cert.CaFile();
  auto ws = GetWS_OrvanetSoap(false, server.Url("/ws_orvanet.asmx"), rio);
  ORL_Session session;
  auto credits = ws->ORLGetCredits(&session);
  ASSERT_TRUE(credits);
  EXPECT_EQ(credits->iNbRequest, 500);
  EXPECT_EQ(credits->sValidityDate.Value(), "2027-01-01");
  EXPECT_TRUE(SameXmlTree(Request("ORLGetCredits", "<session/>"), server.LastRequest().sBody));

  // Same server and address, but with a proxy that was not given the authority file. The handshake
  // fails and is reported as a transport error, the same class as a timeout.
  auto untrusted = GetWS_OrvanetSoap(false, server.Url("/ws_orvanet.asmx"));
  EXPECT_THROW(untrusted->ORLGetCredits(&session), ESOAPTransportError);
}

TEST(OrvanetRegistration, EveryTypeAndOperationIsRegisteredInTheServiceNamespace) {
  RegisterWS_Orvanet();
  // A sample from several groups of the service. The lookup needs both the namespace and the name,
  // and the registered class must carry the same name.
  for (const char* name : {"ORL_Session", "ORL_GeocodeRequest", "ORL_TOLMERAProduct", "ORL_TTWCancelOrderRequest",
                           "ORLItineraryStep", "ORL_ClosestCity"}) {
    const TTypeRegistration* reg = RemTypeRegistry().FindByName(kNs, name);
    ASSERT_TRUE(reg) << name;
    EXPECT_EQ(reg->eKind, TTypeKind::tkClass);
    EXPECT_EQ(reg->pClass->sClassName, name);
  }
  const TTypeRegistration* projection = RemTypeRegistry().FindByName(kNs, "ORL_Projection");
  ASSERT_TRUE(projection);
  EXPECT_EQ(projection->eKind, TTypeKind::tkEnum);
  const TTypeRegistration* array = RemTypeRegistry().FindByName(kNs, "ArrayOfORL_TOLMERAProductParam");
  ASSERT_TRUE(array);
  // Type descriptions are compared by address, so the array has to refer to the one instance that
  // TypeInfo() returns.
  EXPECT_EQ(array->pArray->pfItemType(), &ORL_TOLMERAProductParam::TypeInfo());

  const TSoapInterfaceInfo* iface = RemTypeRegistry().FindInterface("WS_OrvanetSoap");
  ASSERT_TRUE(iface);
  EXPECT_EQ(iface->eVersion, TSoapVersion::sv12);
  // The count, together with the first, the seventeenth and the last name, pins the order of the
  // list. Adding or moving an operation means changing these lines.
  ASSERT_EQ(iface->operations.size(), 35u);
  EXPECT_EQ(iface->operations.front().sName, "ORLGetCredits");
  EXPECT_EQ(iface->operations[16].sName, "ORLGetInfoRoute");
  EXPECT_EQ(iface->operations.back().sName, "getClosestCity");
  // Action and result names follow from the operation name, as in ORLGetCredits and
  // ORLGetCreditsResult. An optional result is what lets an empty response give null instead of an
  // error.
  for (const auto& op : iface->operations) {
    EXPECT_EQ(op.sAction, kNs + op.sName);
    EXPECT_EQ(op.sResultName, op.sName + "Result");
    EXPECT_TRUE(op.bResultOptional);
  }
}

TEST(OrvanetRegistration, SendAndUpdateOrdersOfAGroupShareTheirMembers) {
  // Lists the XML names in member order, so the comparisons below cover the order of the elements
  // as well as their names.
  auto names = [](const TRemotableTypeInfo& t) {
    std::vector<std::string> out;
    for (const auto& m : t.members) out.push_back(m.sXmlName);
    return out;
  };
  EXPECT_EQ(names(ORL_TTWSendOrderParam::TypeInfo()), names(ORL_TTWUpdateOrderParam::TypeInfo()));
  EXPECT_EQ(names(ORL_TOLTTWSendOrderParam::TypeInfo()), names(ORL_TOLTTWUpdateOrderParam::TypeInfo()));
  EXPECT_EQ(names(ORL_TOLMERASendOrderParam::TypeInfo()), names(ORL_TOLMERAUpdateOrderParam::TypeInfo()));
  // The itinerary order is the plain send order plus WayPoints at the end. Once that last name is
  // removed the two lists must be equal.
  auto itinerary = names(ORL_TTWSendItineraryOrderParam::TypeInfo());
  EXPECT_EQ(itinerary.back(), "WayPoints");
  itinerary.pop_back();
  EXPECT_EQ(itinerary, names(ORL_TTWSendOrderParam::TypeInfo()));
}
