// The map binding's further routing-schema types: wire shape from their member tables, names,
// registration beside the route types, ownership of nested records.
#include <gtest/gtest.h>

#include "fakes/xml_tree.h"
#include "platform/date_time.h"
#include "services/ws_getmap_xroute_types.h"
#include "xroute_codec_support.h"

using namespace tarnivo;
using namespace tarnivo::test;

namespace {

// Binds the prefix i to the schema-instance namespace for the answers below that carry i:type or
// i:nil. EncodeAlone declares the same namespace as xsi, so reading must go by the namespace and
// not by the prefix.
const std::string kXsi = "xmlns:i='http://www.w3.org/2001/XMLSchema-instance'";

}  // namespace

// Plain members are written even when nothing assigned them, here completeServiceInIntervals and
// useServicePeriodForRecreation as false, while an optional member appears only once it is marked.
// The expected text therefore mixes values set below with defaults.
TEST(MapXRouteTypes, WaypointDescWritesAttributesInheritedOrderAndOnlyMarkedOptionals) {
  TourPointDesc w;
  // Assigning marks the optional member whatever the value, so a 0 still gives an attribute;
  // leaving this line out would drop fuzzyRadius from the output.
  w.fuzzyRadius = 0;
  w.heading = 0;  // set to 0: written
  w.linkType = LinkType::AUTO_LINKING;
  w.servicePeriod = 300;
  // AddNew puts a record into the list and returns it, and Create makes the nested record. Only x
  // is assigned, yet y is a plain member and comes out as 0.
  w.wrappedCoords.AddNew().point.Create().x = 2.5;
  w.viaType.Create().viaType = ViaTypeEnum::VIA_STOP;
  Interval& opening = w.wrappedOpeningIntervals.AddNew();
  // With the offset flag false the text has no zone suffix: 8:00 on 2 January is written as
  // 2026-01-02T08:00:00.
  opening.from = TXSDateTime{EncodeDateTime(2026, 1, 2, 8, 0, 0, 0), false, 0};
  // combinedTransportID, street and till are unset: left out.
  EXPECT_TRUE(SameXmlTree(
      "<r fuzzyRadius='0' heading='0' linkType='AUTO_LINKING' completeServiceInIntervals='false' servicePeriod='300'"
      " useServicePeriodForRecreation='false'>"
      "<wrappedCoords><Point><point x='2.5' y='0'/></Point></wrappedCoords>"
      "<viaType viaType='VIA_STOP'/>"
      "<wrappedOpeningIntervals><Interval from='2026-01-02T08:00:00'/></wrappedOpeningIntervals></r>",
      EncodeAlone(w)));
}

// C++ identifiers ending in an underscore must travel under the bare name, as type_ does as type
// and TRY_ as TRY. Each case is encoded, compared, decoded and encoded again, so a renaming known
// to only one direction shows up.
TEST(MapXRouteTypes, RenamedMembersAndValuesTravelUnderTheirXmlNames) {
  struct Case {
    const char* sName;
    // Held by base pointer so that records of unrelated types fit into one table; the codec finds
    // the members through GetTypeInfo.
    std::unique_ptr<TRemotable> record;
    std::string sXml;
  };
  // Filled by push_back because a braced list of cases would have to copy the move-only records.
  std::vector<Case> cases;
  {
    auto c = std::make_unique<TollCost>();
    c->cost = 12;
    c->currency = Currency::TRY_;
    // Both renamings meet here: the member type_ becomes the attribute type. The iuCode in the
    // expected text is an unassigned plain member with its default 0.
    c->type_ = TollType::NATIONALTOLL;
    cases.push_back({"TollCost", std::move(c), "<r cost='12' currency='TRY' iuCode='0' type='NATIONALTOLL'/>"});
  }
  {
    auto o = std::make_unique<ReachableObjectsOptions>();
    o->routingDirection = RoutingDirectionType::FORWARD_;
    cases.push_back({"ReachableObjectsOptions", std::move(o), "<r linkType='NEXT_NODE' routingDirection='FORWARD'/>"});
  }
  {
    auto v = std::make_unique<VehicleOption>();
    v->parameter = VehicleParameter::TYPE_;
    v->value = "";  // set to an empty text: written, empty
    cases.push_back({"VehicleOption", std::move(v), "<r parameter='TYPE' value=''/>"});
  }
  {
    auto o = std::make_unique<ReachableObject>();
    o->object_.Create().id = "A";
    cases.push_back({"ReachableObject", std::move(o), "<r><object id='A'/></r>"});
  }
  {
    auto e = std::make_unique<EnumParam>();
    // The member is text here and not an enumeration, and its attribute is renamed all the same.
    e->type_ = "Currency";
    cases.push_back({"EnumParam", std::move(e), "<r type='Currency'/>"});
  }
  {
    auto t = std::make_unique<PrefSubTree>();
    // The item element takes the XML name Property, though the C++ class is called Property_.
    t->wrappedProperties.AddNew().key = "k";
    t->wrappedSubTrees.AddNew().nodeName = "sub";
    cases.push_back({"PrefSubTree", std::move(t),
                     "<r><wrappedProperties><Property key='k'/></wrappedProperties>"
                     "<wrappedSubTrees><PrefSubTree nodeName='sub'/></wrappedSubTrees></r>"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    // The element is declared as the record's own type, so the expected texts need no type
    // attribute.
    const std::string xml = EncodeAlone(*c.record);
    EXPECT_TRUE(SameXmlTree(c.sXml, xml));
    // Read back into the same type, it writes the same again.
    pugi::xml_document doc;
    ParseXml(doc, xml);
    // The declared type comes from the original record, which makes the decoder build the same
    // class without knowing it at compile time.
    auto again = MapCodec().DecodeRecord(doc.document_element(), c.record->GetTypeInfo());
    EXPECT_TRUE(SameXmlTree(c.sXml, EncodeAlone(*again)));
  }
}

TEST(MapXRouteTypes, ReaderMarksTheOptionalsItFindsAndKeepsDefaultsOfTheRest) {
  auto s =
      DecodeAs<TourSummary>("<r drivingPeriod='60' remainingShiftPeriod='0' latestTourStart='2026-03-04T05:06:07Z'/>");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->drivingPeriod, 60);
  EXPECT_TRUE(s->remainingShiftPeriod.IsSpecified());
  // Being specified and being zero are separate facts: remainingShiftPeriod='0' is specified with
  // value 0, while the absent remainingBreakPeriod is not specified.
  EXPECT_EQ(s->remainingShiftPeriod.Value(), 0);
  EXPECT_FALSE(s->remainingBreakPeriod.IsSpecified());
  ASSERT_TRUE(s->latestTourStart.IsSpecified());
  // The Z at the end of the text counts as an offset, in contrast to the suffix-free times in the
  // other tests.
  EXPECT_TRUE(s->latestTourStart.Value().bHasOffset);
  // A plain member has no mark, so after reading, a missing attribute can't be told from a written
  // 0.
  EXPECT_EQ(s->waitingPeriod, 0);

  auto o = DecodeAs<CountryInfoOptions>(
      "<r allEuro='true'><wrappedReductionIDs><Int>4</Int><Int>7</Int>"
      "</wrappedReductionIDs></r>");
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->allEuro);
  EXPECT_EQ(o->wrappedReductionIDs.Values(), (std::vector<std::int32_t>{4, 7}));
  EXPECT_FALSE(o->namedToll.IsSpecified());
  EXPECT_FALSE(o->tollDate.IsSpecified());
}

TEST(MapXRouteTypes, TypedQueryParametersKeepTheirWidths) {
  struct Case {
    const TRemotableTypeInfo& type;
    std::string sXml;
  };
  // The integers probe the width of each type: -128 and -32768 are the lowest 8-bit and 16-bit
  // values, and -9000000000 lies below the 32-bit minimum of -2147483648. The 0.1 must come back
  // as short as it went in, not with the extra digits a float shows when widened to double.
  const Case cases[] = {
      {ByteParam::TypeInfo(), "<r value='-128'/>"},
      {ShortParam::TypeInfo(), "<r value='-32768'/>"},
      {LongParam::TypeInfo(), "<r value='-9000000000'/>"},
      {FloatParam::TypeInfo(), "<r value='0.1'/>"},
      {BooleanParam::TypeInfo(), "<r value='true'/>"},
      {CalendarParam::TypeInfo(), "<r value='2026-12-15T08:30:00'/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.sClassName);
    pugi::xml_document doc;
    ParseXml(doc, c.sXml);
    auto record = MapCodec().DecodeRecord(doc.document_element(), c.type);
    EXPECT_TRUE(SameXmlTree(c.sXml, EncodeAlone(*record)));
  }
  // One past a byte's range is refused, not wrapped.
  pugi::xml_document doc;
  // 128 is one above the signed 8-bit maximum of 127; a plain narrowing would turn it into -128.
  ParseXml(doc, "<r value='128'/>");
  EXPECT_THROW(MapCodec().DecodeRecord(doc.document_element(), ByteParam::TypeInfo()), ESOAPParseError);
}

TEST(MapXRouteTypes, GeometryCollectionBuildsTheDerivedItemsItsAnswerNames) {
  // The declared item type is PlainGeometryBase, and i:type may replace it only by a type derived
  // from it. The prefix c has to be bound to the common namespace, since the type name is looked
  // up as a pair of namespace and name.
  auto g = DecodeAs<GeometryCollection>(
      "<r xmlns:c='" + kXCommonNamespace + "' " + kXsi +
      "><geometryCollection><wrappedGeometries>"
      "<PlainGeometryBase i:type='c:PlainPoint' x='1' y='2'/>"
      "<PlainGeometryBase i:type='c:PlainLinearRing'><wrappedPoints><PlainPoint x='3' y='4'/></wrappedPoints>"
      "</PlainGeometryBase>"
      "<PlainGeometryBase i:type='c:BoundingBox'/>"  // not a plain geometry: the declared type
      "<PlainGeometryBase i:nil='true'/>"
      "</wrappedGeometries></geometryCollection></r>");
  ASSERT_TRUE(g && g->geometryCollection);
  const auto& items = g->geometryCollection->wrappedGeometries;
  ASSERT_EQ(items.Count(), 4u);
  auto* point = dynamic_cast<PlainPoint*>(items[0]);
  ASSERT_TRUE(point);
  EXPECT_EQ(point->y, 2);
  auto* ring = dynamic_cast<PlainLinearRing*>(items[1]);
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->wrappedPoints.Count(), 1u);
  // Compared by the address of the type information, because a dynamic_cast to the base would also
  // accept a derived item.
  EXPECT_EQ(&items[2]->GetTypeInfo(), &PlainGeometryBase::TypeInfo());
  // A nil item keeps its place as a null pointer, which is why the count above is 4; code that
  // walks such a list must check each item.
  EXPECT_EQ(items[3], nullptr);
}

// Under the address sanitizer, a leak or a double free of any nested record fails the test.
TEST(MapXRouteTypes, ATourFreesItsOwnListsAndWhatItInheritsOnce) {
  // The answer fills lists inside lists, single nested records and records without any attribute,
  // such as tollStationTo, so that each kind of ownership has something to free.
  auto tour = DecodeAs<Tour>(
      "<r><wrappedCountryInfos><CountryInfo currency='EUR'><partRouteInfo distance='5'/>"
      "<wrappedPerTypeTollPrice><Int>3</Int></wrappedPerTypeTollPrice>"
      "<wrappedTollCostInfos><TollCostInfo><tollStationFrom tollStationName='A'/><tollStationTo/></TollCostInfo>"
      "</wrappedTollCostInfos><tollTotals cost='1'/></CountryInfo></wrappedCountryInfos>"
      "<wrappedPartTollCosts><PartTollCosts><wrappedCosts><TollCost/><TollCost/></wrappedCosts></PartTollCosts>"
      "</wrappedPartTollCosts>"
      "<route><wrappedTexts><String>a</String></wrappedTexts><polygon><kml kml='x'/></polygon></route>"
      "<wrappedTimeEvents><TimeEvent type='BREAK_ON_ROAD'/></wrappedTimeEvents>"
      "<wrappedTourPoints><TourPoint stationIdx='1'/></wrappedTourPoints>"
      "<tourSummary totalPeriod='9'/></r>");
  ASSERT_TRUE(tour);
  ASSERT_EQ(tour->wrappedCountryInfos.Count(), 1u);
  EXPECT_EQ(tour->wrappedCountryInfos[0]->currency, Currency::EUR);
  ASSERT_EQ(tour->wrappedTimeEvents.Count(), 1u);
  EXPECT_EQ(tour->wrappedTimeEvents[0]->type_, TimeEventType::BREAK_ON_ROAD);
  ASSERT_TRUE(tour->route);
  EXPECT_EQ(tour->route->wrappedTexts.Count(), 1u);
  EXPECT_EQ(tour->tourSummary->totalPeriod, 9);
  // Frees the whole tree within the test body; nothing reached through tour may be used after
  // this.
  tour.reset();
}

TEST(MapXRouteTypes, RegisteredUnderTheirNamespacesBesideTheRouteTypes) {
  RegisterServiceTypes();
  struct Case {
    const std::string& sNs;
    const char* sName;
    // Untyped because classes, arrays and enumerations are described by different types; only the
    // addresses are compared.
    const void* pExpected;
  };
  // The XML name need not match the C++ name: Point belongs to Point2 and Property to Property_.
  // The namespace is part of the key.
  const Case cases[] = {
      {kXRouteNamespace, "TollCost", &TollCost::TypeInfo()},
      {kXRouteNamespace, "Tour", &Tour::TypeInfo()},
      {kXPreferencesNamespace, "Property", &Property_::TypeInfo()},
      {kXPersistentObjectsNamespace, "OID", &OID::TypeInfo()},
      {kXQueryParametersNamespace, "CalendarParam", &CalendarParam::TypeInfo()},
      {kXBaseServicesNamespace, "CallerContext", &CallerContext::TypeInfo()},
      {kXCommonNamespace, "GeometryCollection", &GeometryCollection::TypeInfo()},
      {kXCommonNamespace, "Point", &Point2::TypeInfo()},
      {kXRouteNamespace, "Currency", &EnumTypeInfo(Currency{})},
      {kXCommonNamespace, "CoordFormat", &EnumTypeInfo(CoordFormat{})},
      {kXWrapperTypesNamespace, "ArrayOfInt", &ArrayOfInt()},
      {kXCommonNamespace, "ArrayOfPoint", &ArrayOfPoint()},
      {kXPreferencesNamespace, "ArrayOfProperty", &ArrayOfProperty()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    const TTypeRegistration* reg = RemTypeRegistry().FindByName(c.sNs, c.sName);
    ASSERT_TRUE(reg);
    // The first pointer that is set, in the order class, array, enumeration, is the one compared
    // with the expected address.
    const void* registered = reg->pClass   ? static_cast<const void*>(reg->pClass)
                             : reg->pArray ? static_cast<const void*>(reg->pArray)
                                           : static_cast<const void*>(reg->pEnum);
    EXPECT_EQ(registered, c.pExpected);
  }
}

TEST(MapXRouteTypes, EnumerationListsTakeTheirXmlNamesFromTheIdentifiers) {
  // Blanks around the entries are trimmed and one trailing underscore is dropped, so TRY_ gives
  // TRY and C_D_ gives C_D with its inner underscore kept. The override table turns B2 into B,
  // which the underscore rule could not do.
  const TEnumInfo info = EnumInfoFromList("E", " A, TRY_ ,B2,  C_D_ ", {{"B2", "B"}});
  EXPECT_EQ(info.sName, "E");
  EXPECT_EQ(info.values, (std::vector<std::string>{"A", "TRY", "B", "C_D"}));
  EXPECT_EQ(EnumToXml(EnumTypeInfo(ErrorCode{}), static_cast<int>(ErrorCode::INVALID_XML_PROFILE_SNIPPET)),
            "INVALID_XML_PROFILE_SNIPPET");
  // The way back yields the numeric value of the enumerator, hence the cast on the expected side.
  EXPECT_EQ(XmlToEnum(EnumTypeInfo(RoutingParameter{}), "REMAINING_DRIVING_TIMES"),
            static_cast<int>(RoutingParameter::REMAINING_DRIVING_TIMES));
}
