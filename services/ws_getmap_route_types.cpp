/*
 * Describes the records, enums and arrays of a route answer as tables and enters them in a type
 * registry under their XML namespaces. The record tables come first, and each derived one lists
 * only its own additions, so the members of ExtWayPoint begin after those it takes from WayPoint.
 * Lists name their item element with Items, as wrappedStations of Route does with "WayPoint", and
 * a member whose XML name differs from its C++ name says so, as type_ does with "type".
 * RegisterRouteTypes then passes the finished descriptions to the registry. A type therefore needs
 * both its table and its entry there, under the right namespace.
 */
#include "services/ws_getmap_route_types.h"

namespace tarnivo {

// The enum tables pair each enum with its list of texts. The enumerators themselves stand in the
// route types header, so a value added, removed or moved there has to be matched here. A text has
// a meaning only together with its enum: "NORMAL" occurs in both TurnWeight and InfoNodeType, and
// "FURTHER" belongs to ManoeuvreType alone.
TARNIVO_ENUM_TYPE(WayPointType, "START", "VIA", "DEST")
TARNIVO_ENUM_TYPE(ManoeuvreType, "FURTHER", "KEEP", "TURN", "UTURN", "ENTER", "EXIT", "ENTER_RA", "STAY_RA", "EXIT_RA",
                  "CHANGE", "ENTER_FERRY", "EXIT_FERRY", "EXIT_RA_ENTER", "EXIT_RA_ENTER_FERRY")
TARNIVO_ENUM_TYPE(TurnOrient, "STRAIGHT", "LEFT", "RIGHT")
TARNIVO_ENUM_TYPE(TurnWeight, "NORMAL", "HALF", "STRONG")
TARNIVO_ENUM_TYPE(DetailLevel, "BORDERS", "VERY_IMPORTANT", "STANDARD", "LESS_IMPORTANT", "OTHER_OPPORTUNITIES",
                  "ORTHOGONAL", "ALL")
TARNIVO_ENUM_TYPE(InfoNodeType, "NORMAL", "AE", "AS", "AD", "AK", "BORDER", "BUILT_UP", "FERRY", "TOLL_ROAD", "SIGN")
TARNIVO_ENUM_TYPE(ManoeuvreGroupType, "MG_TYPE1", "MG_TYPE2")
TARNIVO_ENUM_TYPE(NetworkClass, "MOTORWAY", "HIGHWAY", "TRUNK_ROAD", "COUNTRY_ROAD", "CITY_ROAD", "RESIDENTIAL_ROAD",
                  "SPECIAL_ROAD", "CYCLE_AND_WALKWAY")
TARNIVO_ENUM_TYPE(NormSpeedType, "FREE_FLOW", "MAX_DYNAMIC", "STATIC")
TARNIVO_ENUM_TYPE(BrunnelCode, "NOTHING", "OVER_WATER", "UNDER_WATER", "OVER_TRAIN", "UNDER_TRAIN", "OVER_STREET",
                  "UNDER_STREET", "BRIDGE", "TUNNEL")

#define M(C, m) TARNIVO_MEMBER(C, m)

TARNIVO_ATTRIBUTED_TYPE(TransientVO)
TARNIVO_ATTRIBUTED_DERIVED_TYPE(PlainGeometryBase, TransientVO)
TARNIVO_ATTRIBUTED_DERIVED_TYPE(PlainPoint, PlainGeometryBase, M(PlainPoint, x), M(PlainPoint, y))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(PlainLineString, PlainGeometryBase,
                                M(PlainLineString, wrappedPoints).Items("PlainPoint"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(KML, TransientVO, M(KML, kml), M(KML, wrappedPlacemarks).Items("String"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(EncodedGeometryBase, TransientVO)
TARNIVO_ATTRIBUTED_DERIVED_TYPE(EncodedGeometry, EncodedGeometryBase, M(EncodedGeometry, wkb), M(EncodedGeometry, wkt),
                                M(EncodedGeometry, kml))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(Point2, EncodedGeometry, M(Point2, point))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(LineString, EncodedGeometry, M(LineString, lineString))

TARNIVO_ATTRIBUTED_DERIVED_TYPE(Emissions, TransientVO, M(Emissions, ammonia), M(Emissions, benzene),
                                M(Emissions, carbonDioxide), M(Emissions, carbonMonoxide), M(Emissions, fuel),
                                M(Emissions, hydrocarbons), M(Emissions, hydrocarbonsExMethane), M(Emissions, lead),
                                M(Emissions, methane), M(Emissions, nitrogenOxides), M(Emissions, nitrousOxide),
                                M(Emissions, particles), M(Emissions, sulphurDioxide), M(Emissions, toluene),
                                M(Emissions, xylene))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(EmissionsHBEFA31, Emissions, M(EmissionsHBEFA31, fossilCarbonDioxide),
                                M(EmissionsHBEFA31, nitrogenDioxide), M(EmissionsHBEFA31, particleNumber))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(CENEmissions, TransientVO)
TARNIVO_ATTRIBUTED_DERIVED_TYPE(CENEmissions2011, CENEmissions, M(CENEmissions2011, co2Tank2Wheel),
                                M(CENEmissions2011, co2Well2Wheel), M(CENEmissions2011, energyUseTank2Wheel),
                                M(CENEmissions2011, energyUseWell2Wheel))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(CENEmissionScenarios, TransientVO, M(CENEmissionScenarios, actualFuelConsumption),
                                M(CENEmissionScenarios, basedOnHBEFA), M(CENEmissionScenarios, fleetSpecific),
                                M(CENEmissionScenarios, routeSpecific), M(CENEmissionScenarios, vehicleSpecific))

TARNIVO_ATTRIBUTED_DERIVED_TYPE(CommuterTravelTrend, TransientVO, M(CommuterTravelTrend, departureTime),
                                M(CommuterTravelTrend, travelTime))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(RouteInfo, TransientVO, M(RouteInfo, cost), M(RouteInfo, distance), M(RouteInfo, time),
                                M(RouteInfo, wrappedTravelTrend).Items("CommuterTravelTrend"))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(DynamicInfo, TransientVO, M(DynamicInfo, distanceDiff), M(DynamicInfo, timeBenefit),
                                M(DynamicInfo, timeLoss), M(DynamicInfo, timeLoss2))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(BoundingRectangle, TransientVO, M(BoundingRectangle, leftBottom),
                                M(BoundingRectangle, rightTop))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(WayPoint, TransientVO, M(WayPoint, accDist), M(WayPoint, accTime),
                                M(WayPoint, countryCode), M(WayPoint, iuCode), M(WayPoint, manoeuvreIdx),
                                M(WayPoint, nodeIdx), M(WayPoint, polyIdx), M(WayPoint, segmentIdx),
                                M(WayPoint, wayPointType), M(WayPoint, cenEmissions), M(WayPoint, emissions),
                                M(WayPoint, locationCoord), M(WayPoint, matchCoord))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(ExtWayPoint, WayPoint, M(ExtWayPoint, exitAngle), M(ExtWayPoint, exitAngleNorth),
                                M(ExtWayPoint, linkingDistance), M(ExtWayPoint, linkingRouteListSegmentIdx),
                                M(ExtWayPoint, linkingTime), M(ExtWayPoint, manoeuvreDesc),
                                M(ExtWayPoint, manoeuvreType), M(ExtWayPoint, turnOrient), M(ExtWayPoint, turnWeight))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(BrunnelManoeuvre, TransientVO, M(BrunnelManoeuvre, brunnelDist),
                                M(BrunnelManoeuvre, brunnelEndIdx), M(BrunnelManoeuvre, brunnelIdx))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(ManoeuvreAttributes, TransientVO, M(ManoeuvreAttributes, isBlockingEnd),
                                M(ManoeuvreAttributes, isBlockingStart), M(ManoeuvreAttributes, isBorder),
                                M(ManoeuvreAttributes, isBrunnelEnd), M(ManoeuvreAttributes, isBrunnelStart),
                                M(ManoeuvreAttributes, isUrbanEnd), M(ManoeuvreAttributes, isUrbanStart),
                                M(ManoeuvreAttributes, tollRoadEnd), M(ManoeuvreAttributes, tollRoadStart))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(UrbanManoeuvre, TransientVO, M(UrbanManoeuvre, additionalUrbanIdx),
                                M(UrbanManoeuvre, urbanIdx))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(
    RouteManoeuvre, TransientVO, M(RouteManoeuvre, detailLevel), M(RouteManoeuvre, dirInfoIdx),
    M(RouteManoeuvre, dirInfoNodeType), M(RouteManoeuvre, exitAngle), M(RouteManoeuvre, exitAngleNorth),
    M(RouteManoeuvre, exitNr), M(RouteManoeuvre, locInfoIdx), M(RouteManoeuvre, locInfoNodeType),
    M(RouteManoeuvre, manoeuvreDesc), M(RouteManoeuvre, manoeuvreGroupIdx), M(RouteManoeuvre, manoeuvreType),
    M(RouteManoeuvre, predSegmentIdx), M(RouteManoeuvre, routeListSegmentIdx), M(RouteManoeuvre, succSegmentIdx),
    M(RouteManoeuvre, turnOrient), M(RouteManoeuvre, turnWeight), M(RouteManoeuvre, viaIdx),
    M(RouteManoeuvre, brunnelManoeuvre), M(RouteManoeuvre, manoeuvreAttr), M(RouteManoeuvre, urbanlManoeuvre))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(ManoeuvreGroup, TransientVO, M(ManoeuvreGroup, fromIdx), M(ManoeuvreGroup, toIdx),
                                M(ManoeuvreGroup, type_).XmlName("type"), M(ManoeuvreGroup, extend))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(NormSpeed, TransientVO, M(NormSpeed, normSpeed), M(NormSpeed, normSpeedType))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(SegmentAttributes, TransientVO, M(SegmentAttributes, additionalInfo),
                                M(SegmentAttributes, additionalRE), M(SegmentAttributes, brunnelCode),
                                M(SegmentAttributes, hasExtraToll), M(SegmentAttributes, hasSeparator),
                                M(SegmentAttributes, hasTollCar), M(SegmentAttributes, hasTollTruck),
                                M(SegmentAttributes, hasVignetteCar), M(SegmentAttributes, hasVignetteTruck),
                                M(SegmentAttributes, isBlockedCar), M(SegmentAttributes, isBlockedTruck),
                                M(SegmentAttributes, isFerry), M(SegmentAttributes, isPedestrianZone),
                                M(SegmentAttributes, isPiggyback), M(SegmentAttributes, lowEmissionZoneType))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(RouteListSegment, TransientVO, M(RouteListSegment, accDist),
                                M(RouteListSegment, accTime), M(RouteListSegment, countryCode),
                                M(RouteListSegment, dirInfoIdx), M(RouteListSegment, firstNodeIdx),
                                M(RouteListSegment, firstPolyIdx), M(RouteListSegment, iuCode), M(RouteListSegment, nC),
                                M(RouteListSegment, nodeC), M(RouteListSegment, polyC),
                                M(RouteListSegment, streetNameIdx), M(RouteListSegment, streetNoIdx),
                                M(RouteListSegment, vCalc), M(RouteListSegment, vNorm),
                                M(RouteListSegment, cenEmissions), M(RouteListSegment, emissions),
                                M(RouteListSegment, normSpeed), M(RouteListSegment, segmentAttr))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(UniqueGeoID, TransientVO, M(UniqueGeoID, iuCode), M(UniqueGeoID, n),
                                M(UniqueGeoID, tID), M(UniqueGeoID, xOff), M(UniqueGeoID, yOff))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(Route, TransientVO, M(Route, binaryPathDesc), M(Route, extSegments),
                                M(Route, wrappedBoundingRectangles).Items("BoundingRectangle"), M(Route, cenEmissions),
                                M(Route, dynamicInfo), M(Route, emissions), M(Route, info),
                                M(Route, wrappedManoeuvreGroup).Items("ManoeuvreGroup"),
                                M(Route, wrappedManoeuvres).Items("RouteManoeuvre"),
                                M(Route, wrappedNodes).Items("UniqueGeoID"), M(Route, polygon),
                                M(Route, wrappedSegments).Items("RouteListSegment"),
                                M(Route, wrappedStations).Items("WayPoint"), M(Route, wrappedTexts).Items("String"),
                                M(Route, totalRectangle), M(Route, vehicleRelatedEmissions))

#undef M

TARNIVO_RECORD_ARRAY_TYPE(ArrayOfBoundingRectangle, BoundingRectangle)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfManoeuvreGroup, ManoeuvreGroup)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfRouteManoeuvre, RouteManoeuvre)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfUniqueGeoID, UniqueGeoID)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfRouteListSegment, RouteListSegment)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfWayPoint, WayPoint)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfCommuterTravelTrend, CommuterTravelTrend)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfPlainPoint, PlainPoint)

const TArrayTypeInfo& ArrayOfString() {
  // Written out by hand because the items are plain texts: the record array macro used above takes
  // a record class, and there is none to give it here. The null pointer stands in the place of the
  // item's record description, and skText says what the items are instead. The static local is
  // built on the first call, which C++ makes safe across threads, and every later call returns the
  // same object, so the reference stays valid until the program ends.
  static const TArrayTypeInfo info{"ArrayOfString", nullptr, TScalarKind::skText};
  return info;
}

// Fills the registry given by the caller in three rounds: enums, arrays, then records. What
// differs between entries is mainly the namespace, and four are in use: the route one for most
// types, the common one for geometry, one for the string array and one for the base record. The
// function keeps no flag of its own, so a second call would hand over every entry again; running
// it once per registry is up to the caller.
void RegisterRouteTypes(TRemotableTypeRegistry& registry) {
  // Short names for the two namespaces that are needed several times below. The other two serve a
  // single entry each and are written out at their call.
  const std::string& xr = kXRouteNamespace;
  const std::string& common = kXCommonNamespace;
  // The braces create a value of each enum merely to select the description by type; which
  // enumerator it holds does not matter. The list holds pointers because an initializer list
  // cannot hold references, hence the address-of here and the dereference in the call. All ten
  // enums with a table above are listed, and a new one has to be added in both places.
  for (const TEnumInfo* e : {&EnumTypeInfo(WayPointType{}), &EnumTypeInfo(ManoeuvreType{}), &EnumTypeInfo(TurnOrient{}),
                             &EnumTypeInfo(TurnWeight{}), &EnumTypeInfo(DetailLevel{}), &EnumTypeInfo(InfoNodeType{}),
                             &EnumTypeInfo(ManoeuvreGroupType{}), &EnumTypeInfo(NetworkClass{}),
                             &EnumTypeInfo(NormSpeedType{}), &EnumTypeInfo(BrunnelCode{})})
    registry.RegisterEnum(*e, xr);
  // Seven of the eight record arrays go under the route namespace, the same one as their item
  // records below. Six of them match the item names of Route's lists, such as "RouteManoeuvre" for
  // wrappedManoeuvres, and the seventh matches the travel trend list of RouteInfo.
  for (const TArrayTypeInfo* a :
       {&ArrayOfBoundingRectangle(), &ArrayOfManoeuvreGroup(), &ArrayOfRouteManoeuvre(), &ArrayOfUniqueGeoID(),
        &ArrayOfRouteListSegment(), &ArrayOfWayPoint(), &ArrayOfCommuterTravelTrend()})
    registry.RegisterArray(*a, xr);
  // Kept out of the loop above because its item record, PlainPoint, is registered under the common
  // namespace, and array and item stay together there.
  registry.RegisterArray(ArrayOfPlainPoint(), common);
  // The text array belongs to neither the route nor the common namespace, though lists of "String"
  // items occur in types of both: wrappedTexts in Route and wrappedPlacemarks in KML.
  registry.RegisterArray(ArrayOfString(), kXWrapperTypesNamespace);

  // The root of the record tree: every other record described above derives from it, directly or
  // through another base. It has a namespace of its own, so it cannot join either loop below.
  registry.RegisterClass(TransientVO::TypeInfo(), kXValueObjectsNamespace);
  // Base records and the records derived from them are entered separately, for example WayPoint
  // and ExtWayPoint, or Emissions and EmissionsHBEFA31; listing one does not bring in the other.
  // Together with the base record above and the geometry types below, these 21 make up the 30
  // records described earlier, which is a quick check after adding a type.
  for (const TRemotableTypeInfo* t : {&Route::TypeInfo(),
                                      &RouteInfo::TypeInfo(),
                                      &CommuterTravelTrend::TypeInfo(),
                                      &DynamicInfo::TypeInfo(),
                                      &WayPoint::TypeInfo(),
                                      &ExtWayPoint::TypeInfo(),
                                      &RouteManoeuvre::TypeInfo(),
                                      &BrunnelManoeuvre::TypeInfo(),
                                      &ManoeuvreAttributes::TypeInfo(),
                                      &UrbanManoeuvre::TypeInfo(),
                                      &ManoeuvreGroup::TypeInfo(),
                                      &RouteListSegment::TypeInfo(),
                                      &NormSpeed::TypeInfo(),
                                      &SegmentAttributes::TypeInfo(),
                                      &UniqueGeoID::TypeInfo(),
                                      &BoundingRectangle::TypeInfo(),
                                      &Emissions::TypeInfo(),
                                      &EmissionsHBEFA31::TypeInfo(),
                                      &CENEmissionScenarios::TypeInfo(),
                                      &CENEmissions::TypeInfo(),
                                      &CENEmissions2011::TypeInfo()})
    registry.RegisterClass(*t, xr);
  // The C++ name differs from the XML name because Point is already taken in this namespace by the
  // map service's own record with the integers X and Y. The explicit "Point" restores the schema's
  // name; without it the entry would not carry that name. The extra argument is also why this type
  // stands outside the loop below.
  registry.RegisterClass(Point2::TypeInfo(), common, "Point");
  // The remaining geometry types, both the plain family with coordinates as members and the
  // encoded family with wkb, wkt and kml. They keep their C++ names, so the call needs no name
  // argument. LineString and Point2 share the base EncodedGeometry, which is entered here along
  // with its own base.
  for (const TRemotableTypeInfo* t :
       {&PlainGeometryBase::TypeInfo(), &PlainPoint::TypeInfo(), &PlainLineString::TypeInfo(),
        &EncodedGeometryBase::TypeInfo(), &EncodedGeometry::TypeInfo(), &LineString::TypeInfo(), &KML::TypeInfo()})
    registry.RegisterClass(*t, common);
}

}  // namespace tarnivo
