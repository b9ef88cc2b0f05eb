/*
 * Builds the run-time descriptions of the service's request records, options and results for the
 * SOAP layer, and enters them in a type registry. Each record names its members in wire terms:
 * Items gives the item name of a list, XmlName a name that differs from the C++ one. Enumerations
 * and lists are described by accessor functions that keep the description in a function-local
 * static, built on first use and shared afterwards. Several macro lists are expanded twice, first
 * to define descriptions and then inside the registration pass, which attaches the namespaces.
 */
#include "services/ws_getmap_xroute_types.h"

namespace tarnivo {

// Cuts the comma-separated text of an enumerator list into wire names and keeps their order, so a
// name's place equals its enumerator's value when the enumeration counts from 0 without gaps. For
// example "A, B_, C" yields A, then B with its underscore dropped, then C, at places 0, 1 and 2.
// Entries must be bare names: "A = 3" would be kept whole as a name. The callers in this file pass
// string literals made by the preprocessor, which live as long as the program.
TEnumInfo EnumInfoFromList(std::string_view sName, std::string_view sValues,
                           std::initializer_list<std::pair<std::string_view, std::string_view>> renames) {
  TEnumInfo info;
  // The type name is taken as it stands; the underscore rule and the renames below apply to values
  // only.
  info.sName = sName;
  // sValues is this function's own view of the unread text and shrinks on each turn. An empty text
  // therefore gives an enumeration without values, and a comma at the very end adds none.
  while (!sValues.empty()) {
    const std::size_t comma = sValues.find(',');
    // The last name has no comma after it, so the position is npos; substr limits the length to
    // what is left and the whole rest is taken.
    std::string_view value = sValues.substr(0, comma);
    // The test for npos is what lets the loop end: npos + 1 wraps round to 0, and substr(0) would
    // hand back the same text for ever. With "A,B" the first turn leaves "B" and the second leaves
    // nothing.
    sValues = comma == std::string_view::npos ? std::string_view() : sValues.substr(comma + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    // Only spaces are trimmed above. That is enough for text made with the # operator, which turns
    // white space between tokens, line breaks included, into a single space. A blank piece is
    // dropped and takes up no place, so in "A, ,B" the name B gets place 1, not 2.
    if (value.empty()) continue;
    // A trailing underscore belongs to the C++ spelling and not to the wire name. Just one is cut,
    // so "A__" becomes "A_". This happens before the renames, so a pair meant for B_ has to start
    // from B.
    if (value.back() == '_') value.remove_suffix(1);
    // The pairs are tried in order against the current value and the loop does not stop at a
    // match, so one rename can feed a later one: with A to B followed by B to C, A ends as C,
    // while in the reverse order it ends as B. The comparison is exact, case included, and a pair
    // that matches nothing has no effect.
    for (const auto& [from, to] : renames)
      if (value == from) value = to;
    // No number is stored with the name; its place in the list is the only link to the enumerator.
    // Moving an entry or inserting one before others shifts the names that follow.
    info.values.emplace_back(value);
  }
  return info;
}

// Defines the EnumTypeInfo overload for one enumeration; the parameter is unnamed because its type
// alone picks the overload. E serves as the type and, through #E, as its name in text. The
// enumerators arrive as variable arguments and become one string, commas included, which
// EnumInfoFromList cuts up again. The static is initialised once, even if several threads make the
// first call together, and later calls return the same object. Ns is unused here but must be
// accepted, since the same list also feeds the registering macro.
#define TARNIVO_MAP_XROUTE_DEFINE_ENUM(E, Ns, ...)                    \
  const TEnumInfo& EnumTypeInfo(E) {                                  \
    static const TEnumInfo info = EnumInfoFromList(#E, #__VA_ARGS__); \
    return info;                                                      \
  }
// Expands to one function for each entry of the list. These calls pass no renames, so a wire name
// can differ from its enumerator only by the dropped trailing underscore.
TARNIVO_MAP_XROUTE_ENUMS(TARNIVO_MAP_XROUTE_DEFINE_ENUM)
#undef TARNIVO_MAP_XROUTE_DEFINE_ENUM

#define M(C, m) TARNIVO_MEMBER(C, m)

// ---- Request framing and identifiers
TARNIVO_ATTRIBUTED_TYPE(OID, M(OID, id))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(RequestOptions, TransientVO, M(RequestOptions, coordFormat), M(RequestOptions, profile),
                                M(RequestOptions, profileXMLSnippet),
                                M(RequestOptions, wrappedResponseGeometry).Items("GeometryEncoding"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(CallerContextProperty, TransientVO, M(CallerContextProperty, key),
                                M(CallerContextProperty, value))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(CallerContext, TransientVO, M(CallerContext, log1), M(CallerContext, log2),
                                M(CallerContext, log3),
                                M(CallerContext, wrappedProperties).Items("CallerContextProperty"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(Property_, TransientVO, M(Property_, key), M(Property_, value))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(PrefSubTree, TransientVO, M(PrefSubTree, nodeName),
                                M(PrefSubTree, wrappedProperties).Items("Property"),
                                M(PrefSubTree, wrappedSubTrees).Items("PrefSubTree"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(QueryParam, TransientVO)
#define TARNIVO_MAP_XROUTE_DEFINE_QUERY_PARAM(C, V) TARNIVO_ATTRIBUTED_DERIVED_TYPE(C, QueryParam, M(C, value))
TARNIVO_MAP_XROUTE_QUERY_PARAMS(TARNIVO_MAP_XROUTE_DEFINE_QUERY_PARAM)
#undef TARNIVO_MAP_XROUTE_DEFINE_QUERY_PARAM
TARNIVO_ATTRIBUTED_DERIVED_TYPE(EnumParam, QueryParam, M(EnumParam, type_).XmlName("type"), M(EnumParam, value))

// ---- Geometry
TARNIVO_ATTRIBUTED_DERIVED_TYPE(BoundingBox, TransientVO, M(BoundingBox, leftTop), M(BoundingBox, rightBottom))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(PlainLinearRing, PlainGeometryBase,
                                M(PlainLinearRing, wrappedPoints).Items("PlainPoint"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(PlainPolygon, PlainGeometryBase,
                                M(PlainPolygon, wrappedLinearRings).Items("PlainLinearRing"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(PlainMultiPoint, PlainGeometryBase,
                                M(PlainMultiPoint, wrappedPoints).Items("PlainPoint"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(PlainMultiLineString, PlainGeometryBase,
                                M(PlainMultiLineString, wrappedLineStrings).Items("PlainLineString"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(PlainMultiPolygon, PlainGeometryBase,
                                M(PlainMultiPolygon, wrappedPolygons).Items("PlainPolygon"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(PlainGeometryCollection, PlainGeometryBase,
                                M(PlainGeometryCollection, wrappedGeometries).Items("PlainGeometryBase"))
#define TARNIVO_MAP_XROUTE_DEFINE_ENCODED_GEOMETRY(C, m, Plain) \
  TARNIVO_ATTRIBUTED_DERIVED_TYPE(C, EncodedGeometry, M(C, m))
TARNIVO_MAP_XROUTE_ENCODED_GEOMETRIES(TARNIVO_MAP_XROUTE_DEFINE_ENCODED_GEOMETRY)
#undef TARNIVO_MAP_XROUTE_DEFINE_ENCODED_GEOMETRY

// ---- Request options
TARNIVO_ATTRIBUTED_DERIVED_TYPE(ViaType, TransientVO, M(ViaType, viaType))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(RoutingOption, TransientVO, M(RoutingOption, parameter), M(RoutingOption, value))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(VehicleOption, TransientVO, M(VehicleOption, parameter), M(VehicleOption, value))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(WaypointDesc, TransientVO, M(WaypointDesc, combinedTransportID),
                                M(WaypointDesc, fuzzyRadius), M(WaypointDesc, heading), M(WaypointDesc, linkType),
                                M(WaypointDesc, street), M(WaypointDesc, wrappedCoords).Items("Point"),
                                M(WaypointDesc, nodeID), M(WaypointDesc, wrappedRoutingOptions).Items("RoutingOption"),
                                M(WaypointDesc, wrappedSegmentID).Items("UniqueGeoID"),
                                M(WaypointDesc, wrappedVehicleOptions).Items("VehicleOption"), M(WaypointDesc, viaType))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(Interval, TransientVO, M(Interval, from), M(Interval, till))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(TourPointDesc, WaypointDesc, M(TourPointDesc, completeServiceInIntervals),
                                M(TourPointDesc, servicePeriod), M(TourPointDesc, useServicePeriodForRecreation),
                                M(TourPointDesc, wrappedOpeningIntervals).Items("Interval"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(ExceptionPath, TransientVO, M(ExceptionPath, absTimeMalus),
                                M(ExceptionPath, binaryPathDesc), M(ExceptionPath, extSegments),
                                M(ExceptionPath, relMalus), M(ExceptionPath, street),
                                M(ExceptionPath, wrappedNodes).Items("UniqueGeoID"), M(ExceptionPath, polyline))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(DetailDescriptionOption, TransientVO, M(DetailDescriptionOption, minLevel),
                                M(DetailDescriptionOption, radius))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(CENEmissionConfiguration, TransientVO,
                                M(CENEmissionConfiguration, actualFuelConsumptionForThisRoute),
                                M(CENEmissionConfiguration, cenVersion),
                                M(CENEmissionConfiguration, fleetSpecificAverageFuelConsumption),
                                M(CENEmissionConfiguration, routeSpecificAverageFuelConsumption))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(HBEFAType, TransientVO, M(HBEFAType, version))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(EmissionType, TransientVO, M(EmissionType, emissionLevel))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(
    ResultListOptions, TransientVO, M(ResultListOptions, binaryPathDesc), M(ResultListOptions, boundingRectanglesC),
    M(ResultListOptions, boundingRectanglesOffset), M(ResultListOptions, brunnelManoeuvres),
    M(ResultListOptions, detailLevel), M(ResultListOptions, dynamicInfo), M(ResultListOptions, extSegments),
    M(ResultListOptions, manoeuvreAttributes), M(ResultListOptions, manoeuvreGroupRatio),
    M(ResultListOptions, manoeuvreGroups), M(ResultListOptions, manoeuvres), M(ResultListOptions, nodes),
    M(ResultListOptions, polygon), M(ResultListOptions, segmentAttributePiggyback),
    M(ResultListOptions, segmentAttributes), M(ResultListOptions, segments), M(ResultListOptions, texts),
    M(ResultListOptions, tollManoeuvres), M(ResultListOptions, totalRectangle), M(ResultListOptions, urbanManoeuvres),
    M(ResultListOptions, cenEmissionConfiguration), M(ResultListOptions, destDetail), M(ResultListOptions, emissions),
    M(ResultListOptions, hbefaType), M(ResultListOptions, startDetail))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(TollScenario, TransientVO, M(TollScenario, iuCode), M(TollScenario, scenarioId))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(CountryInfoOptions, TransientVO, M(CountryInfoOptions, allEuro),
                                M(CountryInfoOptions, calculatePartTollCosts), M(CountryInfoOptions, detailedTollCosts),
                                M(CountryInfoOptions, namedToll), M(CountryInfoOptions, tollDate),
                                M(CountryInfoOptions, tollTotals),
                                M(CountryInfoOptions, wrappedReductionIDs).Items("Int"),
                                M(CountryInfoOptions, wrappedTollScenarios).Items("TollScenario"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(CountryInfoVehicleOptions, CountryInfoOptions,
                                M(CountryInfoVehicleOptions, wrappedOptions).Items("VehicleOption"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(MatrixOptions, TransientVO, M(MatrixOptions, toll),
                                M(MatrixOptions, wrappedExceptionPaths).Items("ExceptionPath"),
                                M(MatrixOptions, wrappedNcFilter).Items("Int"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(ExpansionDescription, TransientVO, M(ExpansionDescription, expansionType),
                                M(ExpansionDescription, wrappedHorizons).Items("Int"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(IsochroneOptions, TransientVO, M(IsochroneOptions, isoDetail),
                                M(IsochroneOptions, expansionDesc))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(ReachableObjectDescr, TransientVO, M(ReachableObjectDescr, id),
                                M(ReachableObjectDescr, coord))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(ReachableObjectsOptions, TransientVO, M(ReachableObjectsOptions, boundingBoxCount),
                                M(ReachableObjectsOptions, geodatasourceLayer), M(ReachableObjectsOptions, linkType),
                                M(ReachableObjectsOptions, routingDirection),
                                M(ReachableObjectsOptions, wrappedAdditionalObjects).Items("ReachableObjectDescr"),
                                M(ReachableObjectsOptions, expansionDesc))

// ---- Other results
TARNIVO_ATTRIBUTED_DERIVED_TYPE(TollTotals, TransientVO, M(TollTotals, cost), M(TollTotals, distance))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(TollStationDescription, TransientVO, M(TollStationDescription, manoeuvreType),
                                M(TollStationDescription, routeListIndex), M(TollStationDescription, time),
                                M(TollStationDescription, tollLocationType), M(TollStationDescription, tollStationID),
                                M(TollStationDescription, tollStationName))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(TollCostInfo, TransientVO, M(TollCostInfo, currency), M(TollCostInfo, currencyName),
                                M(TollCostInfo, streetName), M(TollCostInfo, tollDistance), M(TollCostInfo, tollPrice),
                                M(TollCostInfo, tollProviderID), M(TollCostInfo, tollProviderName),
                                M(TollCostInfo, tollSectionID), M(TollCostInfo, tollSectionName),
                                M(TollCostInfo, tollType), M(TollCostInfo, vehicleTarifID),
                                M(TollCostInfo, tollStationFrom), M(TollCostInfo, tollStationTo))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(CountryInfo, TransientVO, M(CountryInfo, additionalInfo), M(CountryInfo, countryCode),
                                M(CountryInfo, currency), M(CountryInfo, currencyName), M(CountryInfo, iuCode),
                                M(CountryInfo, scenarioId), M(CountryInfo, tollName), M(CountryInfo, partRouteInfo),
                                M(CountryInfo, wrappedPerNCRouteInfo).Items("RouteInfo"),
                                M(CountryInfo, wrappedPerTypeTollDistance).Items("Int"),
                                M(CountryInfo, wrappedPerTypeTollPrice).Items("Int"),
                                M(CountryInfo, wrappedTollCostInfos).Items("TollCostInfo"), M(CountryInfo, tollTotals))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(TollCost, TransientVO, M(TollCost, cost), M(TollCost, currency), M(TollCost, iuCode),
                                M(TollCost, type_).XmlName("type"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(PartTollCosts, TransientVO, M(PartTollCosts, distance),
                                M(PartTollCosts, wrappedCosts).Items("TollCost"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(ExtendedRoute, TransientVO, M(ExtendedRoute, wrappedCountryInfos).Items("CountryInfo"),
                                M(ExtendedRoute, wrappedPartTollCosts).Items("PartTollCosts"), M(ExtendedRoute, route))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(TimeEvent, TransientVO, M(TimeEvent, period), M(TimeEvent, segmentIdx),
                                M(TimeEvent, startTime), M(TimeEvent, tourPointIdx),
                                M(TimeEvent, type_).XmlName("type"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(TourPoint, TransientVO, M(TourPoint, arrivalTime), M(TourPoint, departureTime),
                                M(TourPoint, endOfService), M(TourPoint, serviceViolation),
                                M(TourPoint, startOfService), M(TourPoint, stationIdx),
                                M(TourPoint, timeWindowViolation))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(TourSummary, TransientVO, M(TourSummary, drivingPeriod), M(TourSummary, earliness),
                                M(TourSummary, idlePeriod), M(TourSummary, latestTourStart),
                                M(TourSummary, remainingBreakPeriod),
                                M(TourSummary, remainingDrivingTimeBeforeNextBreak),
                                M(TourSummary, remainingShiftPeriod), M(TourSummary, remainingWorkingHoursDuringShift),
                                M(TourSummary, servicePeriod), M(TourSummary, totalPeriod),
                                M(TourSummary, waitingPeriod))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(Tour, ExtendedRoute, M(Tour, wrappedTimeEvents).Items("TimeEvent"),
                                M(Tour, wrappedTourPoints).Items("TourPoint"), M(Tour, tourSummary))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(MatrixInfo, TransientVO, M(MatrixInfo, wrappedMatrixInfo).Items("RouteInfo"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(BulkRouteInfoResult, TransientVO, M(BulkRouteInfoResult, errorCode),
                                M(BulkRouteInfoResult, errorDescription), M(BulkRouteInfoResult, routeInfo))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(BulkRouteInfo, TransientVO,
                                M(BulkRouteInfo, wrappedBulkRouteInfoResult).Items("BulkRouteInfoResult"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(ReachableObject, TransientVO, M(ReachableObject, branchNode),
                                M(ReachableObject, object_).XmlName("object"), M(ReachableObject, routeInfo))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(ReachableObjects, TransientVO,
                                M(ReachableObjects, wrappedReachableObject).Items("ReachableObject"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(IsochroneSegment, TransientVO, M(IsochroneSegment, direction),
                                M(IsochroneSegment, distOnSgm), M(IsochroneSegment, kumulDist),
                                M(IsochroneSegment, kumulTime), M(IsochroneSegment, timeOnSgm),
                                M(IsochroneSegment, wrappedSegmentID).Items("UniqueGeoID"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(IsochroneInfo, TransientVO, M(IsochroneInfo, horizon), M(IsochroneInfo, isoSegments),
                                M(IsochroneInfo, polys))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(Isochrone, TransientVO, M(Isochrone, additional),
                                M(Isochrone, wrappedIsochrones).Items("IsochroneInfo"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(ReachInfo, TransientVO, M(ReachInfo, reachable), M(ReachInfo, branchNode),
                                M(ReachInfo, routeInfo))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(Reach, TransientVO, M(Reach, additional), M(Reach, wrappedReachInfo).Items("ReachInfo"))

#undef M

// ---- Lists
#define TARNIVO_MAP_XROUTE_DEFINE_LIST(Name, Item, Ns)                         \
  const TArrayTypeInfo& Name() {                                               \
    static const TArrayTypeInfo info{#Name, [] { return &Item::TypeInfo(); }}; \
    return info;                                                               \
  }
TARNIVO_MAP_XROUTE_RECORD_LISTS(TARNIVO_MAP_XROUTE_DEFINE_LIST)
#undef TARNIVO_MAP_XROUTE_DEFINE_LIST

const TArrayTypeInfo& ArrayOfGeometryEncoding() {
  // Record lists pass a function that fetches the item's type information when called, so a list
  // of PrefSubTree can be described without first building the description of PrefSubTree, which
  // itself names such a list. The items here are enumeration values with no record behind them, so
  // that function is null and a scalar kind is given instead. The kind does not say which
  // enumeration is meant; RequestOptions names the item GeometryEncoding at its member.
  static const TArrayTypeInfo info{"ArrayOfGeometryEncoding", nullptr, TScalarKind::skEnum};
  return info;
}
// Members with items named Int occur both in options, such as wrappedHorizons and wrappedNcFilter,
// and in results, such as wrappedPerTypeTollPrice of CountryInfo, so a change to the integer list
// concerns both directions.
const TArrayTypeInfo& ArrayOfInt() {
  static const TArrayTypeInfo info{"ArrayOfInt", nullptr, TScalarKind::skInteger};
  return info;
}

// Enters the enumerations first, then the lists, then the records grouped by namespace. Some
// records here have items that are declared with the route types, such as PlainPoint, RouteInfo
// and UniqueGeoID; RegisterRouteTypes enters those, so a registry that is to know whole answers
// needs both calls. A record outside the macro lists needs its description above and its own entry
// here, and the compiler does not notice when the entry is forgotten.
void RegisterWS_GetMapXRouteTypes(TRemotableTypeRegistry& registry) {
  // The names of these references matter: the macros below paste kNs to the namespace word of a
  // list entry, so the word Common becomes kNsCommon. Renaming one breaks the entries that use its
  // word, and an entry whose word has no matching name here does not compile. As references they
  // copy no string.
  const std::string& kNsXRoute = kXRouteNamespace;
  const std::string& kNsCommon = kXCommonNamespace;
  const std::string& kNsPreferences = kXPreferencesNamespace;
  const std::string& kNsBaseServices = kXBaseServicesNamespace;
  const std::string& kNsQueryParameters = kXQueryParametersNamespace;

// E{} is the zero value of the enumeration, made only to pick the right EnumTypeInfo overload,
// which ignores it. The enumerator names fall into the unused variable arguments. The semicolon is
// part of the macro, since the same list also expands to function definitions, which take none.
#define TARNIVO_MAP_XROUTE_REGISTER_ENUM(E, Ns, ...) registry.RegisterEnum(EnumTypeInfo(E{}), kNs##Ns);
  // This is the second use of the list that generated the accessors, so an enumeration added to it
  // gets its description and its registration together, under the namespace word of its entry.
  TARNIVO_MAP_XROUTE_ENUMS(TARNIVO_MAP_XROUTE_REGISTER_ENUM)
#undef TARNIVO_MAP_XROUTE_REGISTER_ENUM
#define TARNIVO_MAP_XROUTE_REGISTER_LIST(Name, Item, Ns) registry.RegisterArray(Name(), kNs##Ns);
  TARNIVO_MAP_XROUTE_RECORD_LISTS(TARNIVO_MAP_XROUTE_REGISTER_LIST)
#undef TARNIVO_MAP_XROUTE_REGISTER_LIST
  registry.RegisterArray(ArrayOfGeometryEncoding(), kNsCommon);
  // The integer list goes under the wrapper types namespace, although records with integer lists,
  // such as MatrixOptions, are registered under the routing one. The constant is written out
  // because this namespace has no short name above.
  registry.RegisterArray(ArrayOfInt(), kXWrapperTypesNamespace);

  // OID is the one record here described without a base; the others name TransientVO or a record
  // derived from it. It also has a namespace of its own among the records registered in this
  // function.
  registry.RegisterClass(OID::TypeInfo(), kXPersistentObjectsNamespace);
  // The braces hold pointers because an initializer list cannot hold references. The list is
  // written by hand, so a further plain geometry described above needs an entry here as well.
  // PlainGeometryBase, the base of most of these records, is not entered here, because it belongs
  // to the route types.
  for (const TRemotableTypeInfo* t :
       {&RequestOptions::TypeInfo(), &BoundingBox::TypeInfo(), &PlainLinearRing::TypeInfo(), &PlainPolygon::TypeInfo(),
        &PlainMultiPoint::TypeInfo(), &PlainMultiLineString::TypeInfo(), &PlainMultiPolygon::TypeInfo(),
        &PlainGeometryCollection::TypeInfo()})
    registry.RegisterClass(*t, kNsCommon);
// An entry has three parts and the macro must take them all, though registration needs only the
// record. The earlier use of the list described each record as EncodedGeometry plus one member, so
// an encoded geometry has wkb, wkt and kml before its plain form.
#define TARNIVO_MAP_XROUTE_REGISTER_ENCODED_GEOMETRY(C, m, Plain) registry.RegisterClass(C::TypeInfo(), kNsCommon);
  TARNIVO_MAP_XROUTE_ENCODED_GEOMETRIES(TARNIVO_MAP_XROUTE_REGISTER_ENCODED_GEOMETRY)
#undef TARNIVO_MAP_XROUTE_REGISTER_ENCODED_GEOMETRY
  registry.RegisterClass(CallerContext::TypeInfo(), kNsBaseServices);
  registry.RegisterClass(CallerContextProperty::TypeInfo(), kNsBaseServices);
  // A PrefSubTree holds further ones through wrappedSubTrees, so this single entry serves every
  // level of the tree.
  registry.RegisterClass(PrefSubTree::TypeInfo(), kNsPreferences);
  // The explicit name leaves out the underscore of the C++ class. It has to equal the item name
  // that PrefSubTree gives its wrappedProperties, so the two must be changed together. The
  // underscore rule of EnumInfoFromList does not help here, as it handles only enumeration values.
  registry.RegisterClass(Property_::TypeInfo(), kNsPreferences, "Property");
  // The base describes no members. The value sits in the derived records, which is why each of
  // them is registered as well.
  registry.RegisterClass(QueryParam::TypeInfo(), kNsQueryParameters);
// The second parameter is there only to match the two parts of an entry. The records of this list
// describe a single member, value; EnumParam also has a type, so it stands outside the list and is
// registered by itself afterwards.
#define TARNIVO_MAP_XROUTE_REGISTER_QUERY_PARAM(C, V) registry.RegisterClass(C::TypeInfo(), kNsQueryParameters);
  TARNIVO_MAP_XROUTE_QUERY_PARAMS(TARNIVO_MAP_XROUTE_REGISTER_QUERY_PARAM)
#undef TARNIVO_MAP_XROUTE_REGISTER_QUERY_PARAM
  registry.RegisterClass(EnumParam::TypeInfo(), kNsQueryParameters);
  // Covers the request options and the results, which share the routing namespace. A derived
  // record has its own entry beside its base, as Tour has beside ExtendedRoute, TourPointDesc
  // beside WaypointDesc and CountryInfoVehicleOptions beside CountryInfoOptions, because each
  // class has its own TypeInfo and entering the base does not enter the derived one. In these
  // three pairs the base stands first. Records that serve as list items, such as TollCost within
  // PartTollCosts, need an entry too. No XML name is passed here, unlike for Property_.
  for (const TRemotableTypeInfo* t : {&WaypointDesc::TypeInfo(),
                                      &TourPointDesc::TypeInfo(),
                                      &ViaType::TypeInfo(),
                                      &RoutingOption::TypeInfo(),
                                      &VehicleOption::TypeInfo(),
                                      &ExceptionPath::TypeInfo(),
                                      &Interval::TypeInfo(),
                                      &ResultListOptions::TypeInfo(),
                                      &DetailDescriptionOption::TypeInfo(),
                                      &CENEmissionConfiguration::TypeInfo(),
                                      &HBEFAType::TypeInfo(),
                                      &EmissionType::TypeInfo(),
                                      &CountryInfoOptions::TypeInfo(),
                                      &CountryInfoVehicleOptions::TypeInfo(),
                                      &TollScenario::TypeInfo(),
                                      &MatrixOptions::TypeInfo(),
                                      &IsochroneOptions::TypeInfo(),
                                      &ExpansionDescription::TypeInfo(),
                                      &ReachableObjectsOptions::TypeInfo(),
                                      &ReachableObjectDescr::TypeInfo(),
                                      &ExtendedRoute::TypeInfo(),
                                      &Tour::TypeInfo(),
                                      &TimeEvent::TypeInfo(),
                                      &TourPoint::TypeInfo(),
                                      &TourSummary::TypeInfo(),
                                      &CountryInfo::TypeInfo(),
                                      &TollTotals::TypeInfo(),
                                      &TollCostInfo::TypeInfo(),
                                      &TollStationDescription::TypeInfo(),
                                      &PartTollCosts::TypeInfo(),
                                      &TollCost::TypeInfo(),
                                      &MatrixInfo::TypeInfo(),
                                      &BulkRouteInfo::TypeInfo(),
                                      &BulkRouteInfoResult::TypeInfo(),
                                      &ReachableObjects::TypeInfo(),
                                      &ReachableObject::TypeInfo(),
                                      &Isochrone::TypeInfo(),
                                      &IsochroneInfo::TypeInfo(),
                                      &IsochroneSegment::TypeInfo(),
                                      &Reach::TypeInfo(),
                                      &ReachInfo::TypeInfo()})
    registry.RegisterClass(*t, kNsXRoute);
}

}  // namespace tarnivo
