/*
 * Checks how the map service's route records are read from XML, written back and found by name in
 * the type registry. The RouteTypes fixture registers the service types, then builds the codec
 * that its Read and Write helpers share. Read turns a document into a Route the caller owns; Write
 * encodes a record beneath a declared type and returns the text. The tests go from a full route
 * and an empty one to written defaults, derived types and value formats, and end with registry
 * lookups that need no codec.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "fakes/xml_tree.h"
#include "platform/soap/soap.h"
#include "services/registrations.h"
#include "services/ws_getmap.h"

using namespace tarnivo;
using namespace tarnivo::test;

namespace {

const std::string kXsi = "http://www.w3.org/2001/XMLSchema-instance";

struct RouteTypes : ::testing::Test {
  // The inner parentheses make this a comma expression: registration is sure to run before the
  // interface is fetched, within the initializer of codec. Every test builds a new fixture, so
  // registration has to bear repeated calls.
  RouteTypes() : codec((RegisterServiceTypes(), WS_GetMapSoapInterface())) {}

  std::unique_ptr<Route> Read(const std::string& xml) const {
    pugi::xml_document doc;
    ParseXml(doc, xml);
    auto record = codec.DecodeRecord(doc.document_element(), Route::TypeInfo());
    // Ownership moves from the base pointer to the Route pointer, and a null record stays null.
    // The cast is unchecked and relies on the decoder building a Route, or a type derived from it,
    // for the declared type.
    return std::unique_ptr<Route>(static_cast<Route*>(record.release()));
  }
  // The declared type is passed apart from the record because the two may differ, as when an
  // ExtWayPoint is written where a WayPoint is expected.
  std::string Write(const TRemotable& record, const TRemotableTypeInfo& declared) const {
    pugi::xml_document doc;
    pugi::xml_node el = doc.append_child("r");
    el.append_attribute("xmlns:xsi") = kXsi.c_str();
    codec.EncodeRecord(el, record, declared);
    std::ostringstream out;
    // Raw output without a declaration adds no line breaks or indentation, so tests can search the
    // text directly as well as compare it as a tree.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
  }

  TDocLitCodec codec;
};

// A route of three stops, the middle one an extended way point, manoeuvres in runs of 4 and 5.
std::string RouteXml() {
  std::string manoeuvres;
  for (int i = 0; i < 9; ++i)
    manoeuvres += "<RouteManoeuvre routeListSegmentIdx='" + std::to_string(i) + "' manoeuvreDesc='m" +
                  std::to_string(i) + "' dirInfoNodeType='AS'/>";
  // The x prefix names the same namespace as the default one and c the common one, so the xsi:type
  // values below can point into either. The stations' indexes 0, 4 and 9 bound the two runs of
  // manoeuvres.
  return "<r xmlns='" + kXRouteNamespace + "' xmlns:xsi='" + kXsi + "' xmlns:c='" + kXCommonNamespace + "' xmlns:x='" +
         kXRouteNamespace +
         "' binaryPathDesc='bp'>"
         "<info cost='1' distance='12000' time='600'/>"
         "<wrappedManoeuvreGroup><ManoeuvreGroup fromIdx='0' toIdx='3' type='MG_TYPE2'/></wrappedManoeuvreGroup>"
         "<wrappedManoeuvres>" +
         manoeuvres +
         "</wrappedManoeuvres>"
         "<wrappedStations>"
         "<WayPoint accDist='0' accTime='0' manoeuvreIdx='0' wayPointType='START'>"
         "<locationCoord><c:point x='2.35' y='48.85'/></locationCoord></WayPoint>"
         "<WayPoint xsi:type='x:ExtWayPoint' accDist='5000' accTime='300' manoeuvreIdx='4' wayPointType='VIA'"
         " manoeuvreDesc='arrive' turnOrient='LEFT' linkingTime='12'/>"
         "<WayPoint xsi:type='c:Point' accDist='12000' accTime='600' manoeuvreIdx='9' wayPointType='DEST'/>"
         "</wrappedStations>"
         "<wrappedTexts><String>Rue A</String><String/></wrappedTexts>"
         "<polygon wkt='LINESTRING(1 2,3 4)'><kml kml='&lt;kml/&gt;'><wrappedPlacemarks><String>p</String>"
         "</wrappedPlacemarks></kml><lineString><wrappedPoints><PlainPoint x='1' y='2'/><PlainPoint x='3' y='4'/>"
         "</wrappedPoints></lineString></polygon>"
         "<dynamicInfo timeLoss='3'/>"
         "</r>";
}

}  // namespace

TEST_F(RouteTypes, CannedRouteIsReadWithItsStationsManoeuvresAndPolymorphicStops) {
  auto route = Read(RouteXml());
  ASSERT_TRUE(route);
  EXPECT_EQ(route->binaryPathDesc.Value(), "bp");
  // The document has no such element, and the list can tell that apart from one that was sent
  // empty.
  EXPECT_FALSE(route->extSegments.IsSpecified());
  ASSERT_TRUE(route->info);
  EXPECT_EQ(route->info->distance, 12000);
  ASSERT_EQ(route->wrappedManoeuvres.Count(), 9u);
  EXPECT_EQ(route->wrappedManoeuvres[8]->manoeuvreDesc.Value(), "m8");
  // The enumerator ends in an underscore, but the text in the document is plain "AS".
  EXPECT_EQ(route->wrappedManoeuvres[0]->dirInfoNodeType, InfoNodeType::AS_);
  EXPECT_EQ(route->wrappedManoeuvreGroup[0]->type_, ManoeuvreGroupType::MG_TYPE2);
  ASSERT_EQ(route->wrappedStations.Count(), 3u);

  const WayPoint* start = route->wrappedStations[0];
  EXPECT_EQ(&start->GetTypeInfo(), &WayPoint::TypeInfo());
  ASSERT_TRUE(start->locationCoord && start->locationCoord->point);
  EXPECT_DOUBLE_EQ(start->locationCoord->point->y, 48.85);

  const WayPoint* via = route->wrappedStations[1];
  // The type check has to stop the test on failure, since the static_cast after it is only valid
  // for a real ExtWayPoint.
  ASSERT_EQ(&via->GetTypeInfo(), &ExtWayPoint::TypeInfo());
  const auto* ext = static_cast<const ExtWayPoint*>(via);
  EXPECT_EQ(ext->manoeuvreIdx, 4);
  EXPECT_EQ(ext->manoeuvreDesc.Value(), "arrive");
  EXPECT_EQ(ext->turnOrient, TurnOrient::LEFT);
  EXPECT_EQ(ext->linkingTime, 12);
  EXPECT_EQ(ext->turnWeight, TurnWeight::NORMAL);  // missing: its first value

  // "Point" of the common namespace is registered, but is no way point: the declared type is built.
  const WayPoint* dest = route->wrappedStations[2];
  EXPECT_EQ(&dest->GetTypeInfo(), &WayPoint::TypeInfo());
  // Only the type name is set aside: the attributes of the element are still read into the plain
  // WayPoint.
  EXPECT_EQ(dest->accDist, 12000);
  EXPECT_EQ(dest->wayPointType, WayPointType::DEST);

  // The empty String element is kept as an empty text, so positions in the list match the
  // document.
  EXPECT_EQ(route->wrappedTexts.Values(), (std::vector<std::string>{"Rue A", ""}));
  ASSERT_TRUE(route->polygon && route->polygon->lineString);
  EXPECT_EQ(route->polygon->lineString->wrappedPoints.Count(), 2u);
  EXPECT_EQ(route->polygon->kml->wrappedPlacemarks.Values(), std::vector<std::string>{"p"});
  ASSERT_TRUE(route->dynamicInfo);
  EXPECT_EQ(route->dynamicInfo->timeLoss, 3);
  // An optional integer that is missing stays unspecified instead of reading as 0.
  EXPECT_FALSE(route->dynamicInfo->distanceDiff.IsSpecified());
  // Every nested record is freed with the route; AddressSanitizer reports any leak or double free.
  route.reset();
}

TEST_F(RouteTypes, RouteWithoutStationsHasAnEmptyStationList) {
  auto route = Read("<r xmlns='" + kXRouteNamespace + "'/>");
  EXPECT_EQ(route->wrappedStations.Count(), 0u);
  EXPECT_FALSE(route->wrappedStations.IsSpecified());
  EXPECT_FALSE(route->info);
}

TEST_F(RouteTypes, RenamedMembersAndValuesAndOptionalIntegersAreWrittenAsTheSchemaSays) {
  ManoeuvreGroup group;
  group.type_ = ManoeuvreGroupType::MG_TYPE2;
  // Each Create() builds the nested record and returns it, so the chain makes three levels. Only x
  // is set, yet y is written as 0 because a plain number has no unset state.
  group.extend.Create().rightTop.Create().point.Create().x = 1.5;
  EXPECT_TRUE(
      SameXmlTree("<r fromIdx='0' toIdx='0' type='MG_TYPE2'><extend><rightTop><point x='1.5' y='0'/>"
                  "</rightTop></extend></r>",
                  Write(group, ManoeuvreGroup::TypeInfo())));

  RouteManoeuvre m;
  m.locInfoNodeType = InfoNodeType::AS_;
  const std::string manoeuvre = Write(m, RouteManoeuvre::TypeInfo());
  EXPECT_NE(manoeuvre.find("locInfoNodeType=\"AS\""), std::string::npos) << manoeuvre;
  // A text that was never set leaves no attribute at all, not an empty one.
  EXPECT_EQ(manoeuvre.find("manoeuvreDesc"), std::string::npos) << manoeuvre;

  DynamicInfo unset;
  EXPECT_TRUE(SameXmlTree("<r timeBenefit='0' timeLoss='0' timeLoss2='0'/>", Write(unset, DynamicInfo::TypeInfo())));
  DynamicInfo zero;
  // Assigning 0 counts as setting the value. The two writes differ only in distanceDiff, which
  // shows that the codec goes by the specified state and not by comparing with zero.
  zero.distanceDiff = 0;
  EXPECT_TRUE(SameXmlTree("<r distanceDiff='0' timeBenefit='0' timeLoss='0' timeLoss2='0'/>",
                          Write(zero, DynamicInfo::TypeInfo())));
}

TEST_F(RouteTypes, ExtendedWayPointIsWrittenWithItsTypeAndBaseMembersFirst) {
  ExtWayPoint p;
  p.accDist = 7;
  p.turnWeight = TurnWeight::STRONG;
  // A record created but left empty is still written, as an empty matchCoord element.
  p.matchCoord.Create();
  // Writing against the base type is what brings out the xsi:type attribute. The expected text
  // spells its prefix i while Write declares xsi, so the comparison has to go by namespace and not
  // by prefix.
  const std::string xml = Write(p, WayPoint::TypeInfo());
  EXPECT_TRUE(
      SameXmlTree("<r xmlns:x='" + kXRouteNamespace + "' xmlns:i='" + kXsi +
                      "' i:type='x:ExtWayPoint'"
                      " accDist='7' accTime='0' iuCode='0' manoeuvreIdx='0' nodeIdx='0' polyIdx='0' segmentIdx='0'"
                      " wayPointType='START' exitAngle='0' exitAngleNorth='0' linkingDistance='0'"
                      " linkingRouteListSegmentIdx='0' linkingTime='0' manoeuvreType='FURTHER'"
                      " turnOrient='STRAIGHT' turnWeight='STRONG'><matchCoord/></r>",
                  xml));
  // A derived type's member list starts with the inherited members and then adds its own nine. A
  // new member in ExtWayPoint changes that count.
  EXPECT_EQ(ExtWayPoint::TypeInfo().members.front().sName, "accDist");
  EXPECT_EQ(ExtWayPoint::TypeInfo().members.size(), WayPoint::TypeInfo().members.size() + 9);
}

TEST_F(RouteTypes, BytesAndDateTimesTravelInTheirSchemaForms) {
  EncodedGeometry g;
  g.wkb = TByteDynArray{1, 2, 3};
  EXPECT_TRUE(SameXmlTree("<r wkb='AQID'/>", Write(g, EncodedGeometry::TypeInfo())));
  RouteInfo info;
  // With true and an offset of 0 the time is written with a trailing Z, and zero milliseconds add
  // no fraction.
  info.wrappedTravelTrend.AddNew().departureTime = TXSDateTime{EncodeDateTime(2026, 1, 2, 7, 0, 0, 0), true, 0};
  EXPECT_TRUE(
      SameXmlTree("<r cost='0' distance='0' time='0'><wrappedTravelTrend>"
                  "<CommuterTravelTrend departureTime='2026-01-02T07:00:00Z' travelTime='0'/>"
                  "</wrappedTravelTrend></r>",
                  Write(info, RouteInfo::TypeInfo())));
}

// Lookups go by namespace and local name together, and must give the very type info object of the
// class. The schema's Point maps to Point2, because the service namespace has a Point of its own.
TEST(RouteRegistrations, NamesOfTheSchemaGiveTheMapBindingsTypes) {
  RegisterServiceTypes();
  struct Case {
    const std::string& sNamespace;
    const char* sName;
    const TRemotableTypeInfo* pType;
  } cases[] = {
      {kXRouteNamespace, "Route", &Route::TypeInfo()},
      {kXCommonNamespace, "Point", &Point2::TypeInfo()},
      {kXRouteNamespace, "ExtWayPoint", &ExtWayPoint::TypeInfo()},
      {kXValueObjectsNamespace, "TransientVO", &TransientVO::TypeInfo()},
      {kXCommonNamespace, "LineString", &LineString::TypeInfo()},
  };
  for (const Case& c : cases) {
    const TTypeRegistration* reg = RemTypeRegistry().FindByName(c.sNamespace, c.sName);
    ASSERT_TRUE(reg) << c.sName;
    EXPECT_EQ(reg->pClass, c.pType) << c.sName;
  }
  const TTypeRegistration* list = RemTypeRegistry().FindByName(kXWrapperTypesNamespace, "ArrayOfString");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->eKind, TTypeKind::tkArray);
  const TTypeRegistration* e = RemTypeRegistry().FindByName(kXRouteNamespace, "InfoNodeType");
  ASSERT_TRUE(e);
  // The registry holds the spelling used in documents, "AS", not the C++ enumerator AS_.
  EXPECT_EQ(e->pEnum->values[2], "AS");
  // The service's own Point stays apart from the schema's.
  EXPECT_EQ(RemTypeRegistry().FindByName(kWS_GetMapNamespace, "Point")->pClass, &Point::TypeInfo());
}
