/*
 * Drives the GetMap SOAP binding against a loopback HTTP server, so both directions of a call are
 * checked without the real service. A fixture test sets the canned answer first, makes the call
 * through `ws`, then compares the recorded request body with an expected envelope as an XML tree
 * and looks at the decoded result. The tests after the fixture ones cover the factory, which fills
 * in the proxy it is handed, and the codec used directly on one record.
 */
#include <gtest/gtest.h>

#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "fakes/xml_tree.h"
#include "platform/soap/soap.h"
#include "services/registrations.h"
#include "services/ws_getmap.h"
#include "test_support.h"
#include "ws_getmap_fixture.h"

using namespace tarnivo;
using namespace tarnivo::test;

namespace {

const std::string kNs = "http://tempuri.org/";

using GetMap = GetMapPeer;

}  // namespace

TEST_F(GetMap, GeocodeExSendsEveryTextAndGivesThePositionInDegrees) {
  Reply(GetMapAnswer("GeocodeEx",
                     "<GeocodeExResult><city>Paris</city><x>250000</x><y>4800000</y><quality>3</quality>"
                     "</GeocodeExResult>"));
  auto answer = ws->GeocodeEx("F", "", "75001", "Paris", "", "1 rue X", "", 10000);
  // Empty arguments still travel as empty elements, in the order of the parameters.
  EXPECT_TRUE(SameXmlTree(GetMapRequest("GeocodeEx",
                                        "<Country>F</Country><State/><PostCode>75001</PostCode>"
                                        "<City>Paris</City><CityDistrict/><Street>1 rue X</Street>"
                                        "<HouseNumber/><Timeout>10000</Timeout>"),
                          Sent()));
  // SOAP 1.2 carries the action as a parameter of Content-Type and not in a SOAPAction header.
  EXPECT_EQ(server.LastRequest().Header("Content-Type").find("action=\"" + kNs + "GeocodeEx\"") != std::string::npos,
            true);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->city.Value(), "Paris");
  // The answer had no street element, which stays distinct from a street that is present and
  // empty.
  EXPECT_FALSE(answer->street.IsSpecified());
  // The service gives x as longitude and y as latitude in hundred-thousandths of a degree: 250000
  // / 100000 = 2.5 and 4800000 / 100000 = 48.
  auto pos = PositionOfAnswer(answer.get());
  ASSERT_TRUE(pos);
  EXPECT_DOUBLE_EQ(pos->dLongitude, 2.5);
  EXPECT_DOUBLE_EQ(pos->dLatitude, 48.0);
  EXPECT_EQ(pos->iQuality, 3);
}

TEST_F(GetMap, EmptyGeocodeAnswerGivesNoPosition) {
  Reply(GetMapAnswer("GeocodeEx", ""));
  auto answer = ws->GeocodeEx("F", "", "", "", "", "", "", 10000);
  // A response element without a result inside decodes to a null record, and PositionOfAnswer must
  // accept that null pointer.
  EXPECT_FALSE(answer);
  EXPECT_FALSE(PositionOfAnswer(answer.get()));
}

TEST_F(GetMap, RouteInfoWithProfileSendsItsScalarsInOrder) {
  Reply(GetMapAnswer("GetRouteInfoWithProfile",
                     "<GetRouteInfoWithProfileResult><iTime>600</iTime><iDistance>12000</iDistance><iResult>0</iResult>"
                     "</GetRouteInfoWithProfileResult>"));
  auto info = ws->GetRouteInfoWithProfile(2, 1, 48.5, 2.25, 49, 3);
  // The four coordinates go latitude before longitude, start before end. Whole doubles are
  // expected as 49 and 3, with no decimal part.
  EXPECT_TRUE(SameXmlTree(GetMapRequest("GetRouteInfoWithProfile",
                                        "<IsTruck>2</IsTruck><IsFast>1</IsFast><dLatiFrom>48.5</dLatiFrom>"
                                        "<dLongiFrom>2.25</dLongiFrom><dLatiTo>49</dLatiTo><dLongiTo>3</dLongiTo>"),
                          Sent()));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->iTime, 600);
  EXPECT_EQ(info->iDistance, 12000);
  EXPECT_FALSE(info->sErrorCode.IsSpecified());
}

TEST_F(GetMap, RecordParameterWritesItsMembersAndTimerCallsReadTheirBoolean) {
  Reply(GetMapAnswer("ReverseGeocodeEx", ""));
  Point p;
  p.X = 250000;
  p.Y = -5;
  EXPECT_FALSE(ws->ReverseGeocodeEx(&p, 5));
  // The record parameter becomes an element named after the parameter, with the members of the
  // record inside it.
  EXPECT_TRUE(
      SameXmlTree(GetMapRequest("ReverseGeocodeEx", "<p><X>250000</X><Y>-5</Y></p><Timeout>5</Timeout>"), Sent()));

  Reply(GetMapAnswer("ActiveTimerCarto", ""));
  ws->ActiveTimerCarto(true);
  EXPECT_TRUE(SameXmlTree(GetMapRequest("ActiveTimerCarto", "<bActive>true</bActive>"), Sent()));

  Reply(GetMapAnswer("GetActiveTimerCarto", "<GetActiveTimerCartoResult>true</GetActiveTimerCartoResult>"));
  EXPECT_TRUE(ws->GetActiveTimerCarto());
  // Its result is required.
  Reply(GetMapAnswer("GetActiveTimerCarto", ""));
  EXPECT_THROW(ws->GetActiveTimerCarto(), ESOAPParseError);
}

TEST_F(GetMap, FaultRaisesOutOfTheOperation) {
  Reply(Soap12Fault("soap:Receiver", "no route"));
  // A fault must surface as an exception, since a null record already means an answer without a
  // result.
  EXPECT_THROW(ws->GetRouteInfoEx(1, 2, 3, 4), ESOAPFault);
}

TEST(GetMapTimeout, StalledPeerHitsTheGivenReceiveTimeout) {
  FakeHttpServer server;
  server.Route("/ws_getmap.asmx", CannedReply::Stall());
  // The last argument is the receive timeout in milliseconds, kept short because the peer never
  // answers. The null proxy leaves the factory to make its own.
  auto ws = GetWS_GetMapSoap(false, server.Url("/ws_getmap.asmx"), nullptr, 300);
  EXPECT_THROW(ws->GetRouteInfoEx(1, 2, 3, 4), ESOAPTransportError);
}

TEST(GetMapFactory, AddressAndModes) {
  // Just one of the two addresses is set in each mode. The "?wsdl" suffix is added to the default
  // address alone; an address given by the caller is taken as it stands.
  struct Case {
    bool bUseWSDL;
    std::string sAddr;
    std::string sExpectedWSDL, sExpectedURL;
  } cases[] = {
      {true, "", kWS_GetMapDefaultAddress + "?wsdl", ""},
      {false, "", "", kWS_GetMapDefaultAddress},
      {true, "http://127.0.0.1:1/x.asmx", "http://127.0.0.1:1/x.asmx", ""},
      {false, "http://127.0.0.1:1/x.asmx", "", "http://127.0.0.1:1/x.asmx"},
  };
  for (const Case& c : cases) {
    auto proxy = std::make_shared<TSoapProxy>();
    // The proxy is passed in so that its settings can be read back after the factory has run.
    auto ws = GetWS_GetMapSoap(c.bUseWSDL, c.sAddr, proxy, 4321);
    ASSERT_TRUE(ws);
    EXPECT_EQ(proxy->WSDLLocation(), c.sExpectedWSDL) << c.sAddr;
    EXPECT_EQ(proxy->URL(), c.sExpectedURL) << c.sAddr;
    if (c.bUseWSDL) {
      EXPECT_EQ(proxy->Service(), "WS_GetMap");
      EXPECT_EQ(proxy->Port(), "WS_GetMapSoap12");
    }
    EXPECT_EQ(proxy->HttpOptions().iReceiveTimeoutMs, 4321);
    EXPECT_TRUE(proxy->HttpOptions().sCaFile.empty());  // the system's authorities verify the peer
  }
  // The path is 15 characters long, so the last match must begin 15 before the end.
  EXPECT_EQ(kWS_GetMapDefaultAddress.rfind("/ws_getmap.asmx"), kWS_GetMapDefaultAddress.size() - 15);
}

TEST(GetMapRecords, UnsetTextIsLeftOutAndEmptySetTextWritten) {
  RegisterServiceTypes();
  TDocLitCodec codec(WS_GetMapSoapInterface());
  XZYLGeoPoint point;
  // Numbers have no unset state, so y and state are written as 0. Of the texts only name_ was set,
  // and it appears under its XML name, without the underscore.
  point.x = 1;
  point.name_ = "";
  pugi::xml_document doc;
  pugi::xml_node el = doc.append_child("Stations");
  codec.EncodeRecord(el, point, XZYLGeoPoint::TypeInfo());
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  EXPECT_TRUE(SameXmlTree("<Stations><x>1</x><y>0</y><state>0</state><name/></Stations>", out.str()));
}
