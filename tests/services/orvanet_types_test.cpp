/*
 * Checks the Orvanet records through the codec itself: a request is encoded to text and compared
 * as an XML tree, and an answer is decoded from a hand-written fragment. No server is needed for
 * this, except in the test of operations that take plain parameters, which goes through the client
 * interface. Together the tests fix the element order, the way unset members are treated, and the
 * nesting of arrays within records.
 */
#include <gtest/gtest.h>

#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "fakes/xml_tree.h"
#include "platform/soap/soap.h"
#include "services/ws_orvanet.h"

using namespace tarnivo;
using namespace tarnivo::test;

// One record of each family of the operations that the program does not call, written and read
// as the service expects them.
namespace {

const std::string kNs = "http://tempuri.org/";

// Stays in the unnamed namespace because another test source of this directory defines a helper
// with the same name and signature.
std::string Request(const std::string& op, const std::string& params) {
  return "<s:Envelope xmlns:s='http://www.w3.org/2003/05/soap-envelope'><s:Body><" + op + " xmlns='" + kNs + "'>" +
         params + "</" + op + "></s:Body></s:Envelope>";
}

// Registers the service types in the constructor, so they are known before a test encodes or
// decodes a record.
struct OrvanetTypes : ::testing::Test {
  OrvanetTypes() : codec(WS_OrvanetSoapInterface()) { RegisterWS_Orvanet(); }

  // The operation is looked up by name for its description, and the record is written as its
  // single parameter, under the element name "request".
  std::string Encode(const std::string& op, const TRemotable& request) const {
    return codec.EncodeRequest(WS_OrvanetSoapInterface().Operation(op), {RecordParam("request", &request)});
  }
  template <class R>
  std::unique_ptr<R> Decode(const std::string& xml) const {
    // Wraps the fragment in a root that declares the service namespace, so the elements inside
    // inherit it. The name of the root itself plays no part in the expected values.
    pugi::xml_document doc;
    ParseXml(doc, "<r xmlns='" + kNs + "'>" + xml + "</r>");
    auto rec = codec.DecodeRecord(doc.document_element(), R::TypeInfo());
    // The codec returns the record through its base type. The cast is sound because R::TypeInfo()
    // told it which type to create, and release() hands the ownership to the new pointer.
    return std::unique_ptr<R>(static_cast<R*>(rec.release()));
  }

  TDocLitCodec codec;
};

}  // namespace

TEST_F(OrvanetTypes, ConversionWritesTheProjectionByName) {
  ORL_ConvertRequest req;
  auto& p = req.param.Create();
  p.X = 600000;
  p.Y = 2428000;
  // The enumeration travels as the name of its value, not as a number.
  p.projection = ORL_Projection::tpLambert93;
  EXPECT_TRUE(SameXmlTree(Request("ORLConvertXY2LL",
                                  "<request><param><X>600000</X><Y>2428000</Y>"
                                  "<projection>tpLambert93</projection></param></request>"),
                          Encode("ORLConvertXY2LL", req)));
  auto answer = Decode<ORL_ConvertResponseLL2XY>("<X>1</X><Y>-2</Y><bOK>true</bOK>");
  EXPECT_EQ(answer->X, 1);
  EXPECT_EQ(answer->Y, -2);
  EXPECT_TRUE(answer->bOK);
  // A name that the enumeration does not know is an error; it does not fall back to a default
  // value.
  EXPECT_THROW(Decode<ORL_ConvertParam>("<projection>tpMercator</projection>"), ESOAPParseError);
}

TEST_F(OrvanetTypes, ClosestCityReadsItsLatitudeAndLongitudeAsDoubles) {
  auto city = Decode<ORL_ClosestCity>(
      "<sLati>45.75</sLati><sLongi>4.85</sLongi><citygeocoded><iId>69123</iId><sCity>Lyon</sCity>"
      "<sZipCode>69001</sZipCode><dLati>45.76</dLati><dLongi>4.83</dLongi><sCountry>FR</sCountry>"
      "<dDelta>0.0123</dDelta></citygeocoded>");
  // These two are doubles in spite of the `s` in front of their names. Exact comparison works
  // because the text and the literal convert to the same nearest double.
  EXPECT_EQ(city->sLati, 45.75);
  EXPECT_EQ(city->sLongi, 4.85);
  // The nested record is optional, so its presence is asserted before it is read through.
  ASSERT_TRUE(city->citygeocoded);
  EXPECT_EQ(city->citygeocoded->iId, 69123);
  EXPECT_EQ(city->citygeocoded->sZipCode.Value(), "69001");
  EXPECT_EQ(city->citygeocoded->dDelta, 0.0123);
}

TEST_F(OrvanetTypes, OperationsWithScalarParametersWriteThemByName) {
  FakeHttpServer server;
  server.Route("/ws_orvanet.asmx",
               CannedReply::Body(Soap12Envelope("<getClosestCityResponse xmlns='" + kNs +
                                                "'><getClosestCityResult><sLati>1.5</sLati><sLongi>2</sLongi>"
                                                "</getClosestCityResult></getClosestCityResponse>")));
  auto ws = GetWS_OrvanetSoap(false, server.Url("/ws_orvanet.asmx"));
  // The two numbers are parameters of their own, each with an element directly under the operation
  // and no "request" element around them.
  auto city = ws->getClosestCity(1.5, 2);
  ASSERT_TRUE(city);
  // The canned answer has only the coordinates, so the nested city stays unspecified.
  EXPECT_FALSE(city->citygeocoded.IsSpecified());
  EXPECT_TRUE(
      SameXmlTree(Request("getClosestCity", "<dLati>1.5</dLati><dLongi>2</dLongi>"), server.LastRequest().sBody));

  ORL_Address address;
  address.sCity = "Nantes";
  EXPECT_EQ(ws->IsReverseGeocoded(&address, 47.21, -1.55), nullptr);  // that canned answer has no such result
  // The parameter name keeps its leading underscore on the wire. Of the address only the city was
  // set, so nothing else of it is written.
  EXPECT_TRUE(SameXmlTree(Request("IsReverseGeocoded",
                                  "<_address><sCity>Nantes</sCity></_address>"
                                  "<dLat>47.21</dLat><dLng>-1.55</dLng>"),
                          server.LastRequest().sBody));
}

TEST_F(OrvanetTypes, ItineraryAnswerHoldsSegmentsWithTheirSteps) {
  // Arrays are nested here: segments hold steps, and the totals of a segment come after its steps.
  // The step times 100 and 200 add up to the 300 of the segment, so a value read at the wrong
  // level would show.
  auto it = Decode<ORLCalculateItineraryResponse>(
      "<iDistance>1200</iDistance><iTime>300</iTime><iErrorCode>0</iErrorCode>"
      "<routes><ORL_Coordinates><dLatitude>1</dLatitude><dLongitude>2</dLongitude></ORL_Coordinates></routes>"
      "<segments><ORLItinerarySegments><steps><ORLItineraryStep><iDistance>700</iDistance><iTime>100</iTime>"
      "</ORLItineraryStep><ORLItineraryStep><iDistance>500</iDistance><iTime>200</iTime></ORLItineraryStep>"
      "</steps><iDistance>1200</iDistance><iTime>300</iTime></ORLItinerarySegments></segments>");
  EXPECT_EQ(it->iDistance, 1200);
  ASSERT_EQ(it->routes.Count(), 1u);
  ASSERT_EQ(it->segments.Count(), 1u);
  const ORLItinerarySegments* seg = it->segments[0];
  ASSERT_EQ(seg->steps.Count(), 2u);
  EXPECT_EQ(seg->steps[1]->iTime, 200);
  EXPECT_EQ(seg->iTime, 300);

  ORLCalculateItineraryRequest req;
  req.sProfile = "truck";
  req.bGeometry = true;
  // Only the latitude is set, but the longitude is written as 0, since a plain double has no unset
  // state. The profile is an optional text and appears because it was assigned.
  req.steps.AddNew().dLatitude = 44.5;
  EXPECT_TRUE(
      SameXmlTree(Request("ORLCalculateItinerary",
                          "<request><steps><ORL_Coordinates><dLatitude>44.5</dLatitude><dLongitude>0</dLongitude>"
                          "</ORL_Coordinates></steps><sProfile>truck</sProfile><bGeometry>true</bGeometry></request>"),
                  Encode("ORLCalculateItinerary", req)));
}

TEST_F(OrvanetTypes, MatrixRequestAndAnswer) {
  ORL_CalculateMatrixRequest req;
  req.session.Create().sAccount = "A";
  // Again one coordinate is left alone, this time the latitude, and is expected as 0.
  req.Nodes.AddNew().dLongitude = 3.1;
  // An empty status that was assigned must appear as an empty element after the nodes.
  req.sStatus = "";
  EXPECT_TRUE(SameXmlTree(Request("ORLCalculateMatrix",
                                  "<request><session><sAccount>A</sAccount></session><Nodes><ORL_Coordinates>"
                                  "<dLatitude>0</dLatitude><dLongitude>3.1</dLongitude></ORL_Coordinates></Nodes>"
                                  "<sStatus/></request>"),
                          Encode("ORLCalculateMatrix", req)));
  // A line of the matrix holds one point and a list of results. The second result is checked
  // further on, because the first is all zeros and would look the same if it had not been read.
  auto m = Decode<ORL_CalculateMatrixResponse>(
      "<lines><ORL_MatrixLine><coord><dLatitude>1</dLatitude><dLongitude>2</dLongitude></coord><results>"
      "<ORL_ResultItinerary><iTime>0</iTime><iDistance>0</iDistance></ORL_ResultItinerary>"
      "<ORL_ResultItinerary><iTime>61</iTime><iDistance>950</iDistance></ORL_ResultItinerary></results>"
      "</ORL_MatrixLine></lines><iErrorCode>0</iErrorCode>");
  ASSERT_EQ(m->lines.Count(), 1u);
  EXPECT_EQ(m->lines[0]->coord->dLongitude, 2);
  ASSERT_EQ(m->lines[0]->results.Count(), 2u);
  EXPECT_EQ(m->lines[0]->results[1]->iDistance, 950);
}

TEST_F(OrvanetTypes, RelayedOrderKeepsTheServiceSpellingOfItsLatitude) {
  ORL_TTWSendOrderRequest req;
  auto& p = req.param.Create();
  p.sObjectNo = "VH12";
  p.sOrderId = "42";
  // The tolerance and the lead time are never set and are expected as 0, while texts that were not
  // set are missing from the request.
  p.iOrderType = 2;
  // The member name is also the element name that the service expects, so correcting the spelling
  // would change the request.
  p.dLatiude = 47.5;
  p.dLongitude = -0.55;
  EXPECT_TRUE(
      SameXmlTree(Request("ORLTTWSendOrder",
                          "<request><param><sObjectNo>VH12</sObjectNo><sOrderId>42</sOrderId><iOrderType>2</iOrderType>"
                          "<iArrivalTolerance>0</iArrivalTolerance><iNotifyLeadTime>0</iNotifyLeadTime>"
                          "<dLatiude>47.5</dLatiude><dLongitude>-0.55</dLongitude></param></request>"),
                  Encode("ORLTTWSendOrder", req)));
}

TEST_F(OrvanetTypes, DeliveryOrdersCarryTheirProducts) {
  ORL_TOLTTWSendOrderRequest ttw;
  // The products are written between the dates and the coordinates, as the type declares them,
  // although they are filled in last here. Dates are plain numbers, so unset ones are written as
  // 0.
  auto& tp = ttw.param.Create();
  tp.sOrdreLivraison = "OL1";
  auto& product = tp.Products.AddNew();
  product.sNoRacine = "R9";
  product.iQuantite = 3;
  EXPECT_TRUE(
      SameXmlTree(Request("ORLTOLTTWSendOrder",
                          "<request><param><sOrdreLivraison>OL1</sOrdreLivraison><iPosition>0</iPosition>"
                          "<dDateEnvoi>0</dDateEnvoi><dDateMission>0</dDateMission><Products><ORL_TOLTTWProduct>"
                          "<sNoRacine>R9</sNoRacine><iQuantite>3</iQuantite></ORL_TOLTTWProduct></Products>"
                          "<dLatitude>0</dLatitude><dLongitude>0</dLongitude></param></request>"),
                  Encode("ORLTOLTTWSendOrder", ttw)));

  // A product contains two arrays of its own, and a further text follows the product list. Reading
  // that text correctly shows that the decoder returns to the outer record after the nested ones.
  auto mera = Decode<ORL_TOLMERAUpdateOrderParam>(
      "<sIdPraxedo>P7</sIdPraxedo><dCaution>150.5</dCaution><bQuai>true</bQuai><Products><ORL_TOLMERAProduct>"
      "<sNoRacine>R1</sNoRacine><iQuantite>2</iQuantite><Consommables><ORL_TOLMERAConsommable>"
      "<sConsommable>gaz</sConsommable></ORL_TOLMERAConsommable></Consommables><Parametres>"
      "<ORL_TOLMERAProductParam><sArray>a</sArray><sField>f</sField><sValue></sValue></ORL_TOLMERAProductParam>"
      "</Parametres></ORL_TOLMERAProduct></Products><sTOTOURNEE>T1</sTOTOURNEE>");
  EXPECT_EQ(mera->sIdPraxedo.Value(), "P7");
  EXPECT_EQ(mera->dCaution, 150.5);
  EXPECT_TRUE(mera->bQuai);
  EXPECT_EQ(mera->sTOTOURNEE.Value(), "T1");
  ASSERT_EQ(mera->Products.Count(), 1u);
  const ORL_TOLMERAProduct* p = mera->Products[0];
  ASSERT_EQ(p->Consommables.Count(), 1u);
  EXPECT_EQ(p->Consommables[0]->sConsommable.Value(), "gaz");
  ASSERT_EQ(p->Parametres.Count(), 1u);
  // An element that is present without content counts as specified with an empty text, unlike one
  // that is missing.
  EXPECT_TRUE(p->Parametres[0]->sValue.IsSpecified());
  EXPECT_EQ(p->Parametres[0]->sValue.Value(), "");
}
