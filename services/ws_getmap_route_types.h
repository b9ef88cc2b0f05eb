/*
 * Holds the data records of a computed route, with no behaviour beyond what the TARNIVO_REMOTABLE
 * macro adds. Route is the top of the tree: it owns the lists of stops, manoeuvres, segments and
 * nodes, and stops and manoeuvres point into these lists by index, not by pointer. Accessor
 * functions describe the enumerations and the lists, and RegisterRouteTypes enters the types in a
 * registry under the namespaces defined here.
 */
#pragma once
// Route types of the map service: the routing schema's records that an itinerary answer carries.
// Simple members travel as XML attributes, records and lists as nillable child elements; a
// derived record has its bases' members first. Texts, date-times, bytes and the members marked
// optional carry a "specified" mark (TSpecified): an unmarked one is not written.
// A record owns its member records and the records of its lists; destroying it frees the tree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"

namespace tarnivo {

// Namespaces of the routing schema; answers of the map service name its types in them.
inline const std::string kXRouteNamespace = "http://xroute.schema.invalid";
// XML namespace names are compared character by character, so a changed letter or an added slash
// makes a different namespace. The inline keyword gives the whole program one object for each
// name, however many source files include this header.
inline const std::string kXCommonNamespace = "http://common.schema.invalid";
inline const std::string kXValueObjectsNamespace = "http://value.core.schema.invalid";
inline const std::string kXPersistentObjectsNamespace = "http://persistent.core.schema.invalid";
inline const std::string kXWrapperTypesNamespace = "http://wrappertypes.core.schema.invalid";
inline const std::string kXBaseServicesNamespace = "http://baseservices.schema.invalid";
inline const std::string kXPreferencesNamespace = "http://preferences.core.schema.invalid";
inline const std::string kXQueryParametersNamespace = "http://queryparams.core.schema.invalid";

// ---- Enumerations (values from 0; the wire names are those of TARNIVO_ENUM_TYPE) ----

enum class WayPointType { START, VIA, DEST };
// The order fixes the numbers: FURTHER is 0, TURN is 2. A new manoeuvre put in the middle would
// move the numbers after it, and a list of wire names in the old order would no longer fit.
enum class ManoeuvreType {
  FURTHER,
  KEEP,
  TURN,
  UTURN,
  ENTER,
  EXIT,
  ENTER_RA,
  STAY_RA,
  EXIT_RA,
  CHANGE,
  ENTER_FERRY,
  EXIT_FERRY,
  EXIT_RA_ENTER,
  EXIT_RA_ENTER_FERRY
};
enum class TurnOrient { STRAIGHT, LEFT, RIGHT };
enum class TurnWeight { NORMAL, HALF, STRONG };
enum class DetailLevel { BORDERS, VERY_IMPORTANT, STANDARD, LESS_IMPORTANT, OTHER_OPPORTUNITIES, ORTHOGONAL, ALL };
enum class InfoNodeType { NORMAL, AE, AS_ /* "AS" */, AD, AK, BORDER, BUILT_UP, FERRY, TOLL_ROAD, SIGN };
enum class ManoeuvreGroupType { MG_TYPE1, MG_TYPE2 };
// Zero is MOTORWAY, an ordinary class and not an "unknown", so a member that was never filled in
// cannot be told from a motorway.
enum class NetworkClass {
  MOTORWAY,
  HIGHWAY,
  TRUNK_ROAD,
  COUNTRY_ROAD,
  CITY_ROAD,
  RESIDENTIAL_ROAD,
  SPECIAL_ROAD,
  CYCLE_AND_WALKWAY
};
enum class NormSpeedType { FREE_FLOW, MAX_DYNAMIC, STATIC };
// Here zero is NOTHING, so a SegmentAttributes whose code was not filled in reads as a segment
// with no such structure.
enum class BrunnelCode {
  NOTHING,
  OVER_WATER,
  UNDER_WATER,
  OVER_TRAIN,
  UNDER_TRAIN,
  OVER_STREET,
  UNDER_STREET,
  BRIDGE,
  TUNNEL
};

// The parameter is there to select the overload by its type. A caller can pass a value-initialised
// enumeration, as the registration of the request enumerations does with E{}.
const TEnumInfo& EnumTypeInfo(WayPointType);
const TEnumInfo& EnumTypeInfo(ManoeuvreType);
const TEnumInfo& EnumTypeInfo(TurnOrient);
const TEnumInfo& EnumTypeInfo(TurnWeight);
const TEnumInfo& EnumTypeInfo(DetailLevel);
const TEnumInfo& EnumTypeInfo(InfoNodeType);
const TEnumInfo& EnumTypeInfo(ManoeuvreGroupType);
const TEnumInfo& EnumTypeInfo(NetworkClass);
const TEnumInfo& EnumTypeInfo(NormSpeedType);
const TEnumInfo& EnumTypeInfo(BrunnelCode);

// ---- Roots and geometry ----

// Root of every record of the schema.
class TransientVO : public TRemotable {
  TARNIVO_REMOTABLE(TransientVO)
};

class PlainGeometryBase : public TransientVO {
  TARNIVO_REMOTABLE(PlainGeometryBase)
};

// The coordinates carry no mark, so one that was not sent reads as 0, just like one sent as 0.
// Whether there is a point at all can be told only by the member or list that holds the record.
class PlainPoint : public PlainGeometryBase {
  TARNIVO_REMOTABLE(PlainPoint)
public:
  double x = 0;
  double y = 0;
};

class PlainLineString : public PlainGeometryBase {
  TARNIVO_REMOTABLE(PlainLineString)
public:
  TSpecifiedArray<PlainPoint> wrappedPoints;
};

class KML : public TransientVO {
  TARNIVO_REMOTABLE(KML)
public:
  TSpecified<std::string> kml;
  TSpecifiedValues<std::string> wrappedPlacemarks;
};

class EncodedGeometryBase : public TransientVO {
  TARNIVO_REMOTABLE(EncodedGeometryBase)
};

// The three encodings are marked separately, so one, several or none of them may be filled in; a
// reader has to test the one it wants. The derived records add a plain form, which needs its own
// test.
class EncodedGeometry : public EncodedGeometryBase {
  TARNIVO_REMOTABLE(EncodedGeometry)
public:
  TSpecified<TByteDynArray> wkb;
  TSpecified<std::string> wkt;
  TSpecifiedObject<KML> kml;
};

// "Point" of the common namespace (the map service's own Point is another record).
class Point2 : public EncodedGeometry {
  TARNIVO_REMOTABLE(Point2)
public:
  // The coordinates lie one level down. A point at x 3 and y 4 travels as a child element "point"
  // with the attributes x and y, while wkt, if marked, is an attribute of the outer element.
  TSpecifiedObject<PlainPoint> point;
};

class LineString : public EncodedGeometry {
  TARNIVO_REMOTABLE(LineString)
public:
  TSpecifiedObject<PlainLineString> lineString;
};

// ---- Emissions ----

class Emissions : public TransientVO {
  TARNIVO_REMOTABLE(Emissions)
public:
  double ammonia = 0;
  double benzene = 0;
  double carbonDioxide = 0;
  double carbonMonoxide = 0;
  double fuel = 0;
  double hydrocarbons = 0;
  double hydrocarbonsExMethane = 0;
  double lead = 0;
  double methane = 0;
  double nitrogenOxides = 0;
  double nitrousOxide = 0;
  double particles = 0;
  double sulphurDioxide = 0;
  double toluene = 0;
  double xylene = 0;
};

// Code that holds this record as an Emissions sees only the base figures and needs a cast to reach
// the three added here.
class EmissionsHBEFA31 : public Emissions {
  TARNIVO_REMOTABLE(EmissionsHBEFA31)
public:
  double fossilCarbonDioxide = 0;
  double nitrogenDioxide = 0;
  double particleNumber = 0;
};

// Has no figures of its own. CENEmissionScenarios declares its members with this base, so the
// numbers are reached by casting the held record to a derived type such as CENEmissions2011.
class CENEmissions : public TransientVO {
  TARNIVO_REMOTABLE(CENEmissions)
};

class CENEmissions2011 : public CENEmissions {
  TARNIVO_REMOTABLE(CENEmissions2011)
public:
  double co2Tank2Wheel = 0;
  double co2Well2Wheel = 0;
  double energyUseTank2Wheel = 0;
  double energyUseWell2Wheel = 0;
};

class CENEmissionScenarios : public TransientVO {
  TARNIVO_REMOTABLE(CENEmissionScenarios)
public:
  TSpecifiedObject<CENEmissions> actualFuelConsumption;
  TSpecifiedObject<CENEmissions> basedOnHBEFA;
  TSpecifiedObject<CENEmissions> fleetSpecific;
  TSpecifiedObject<CENEmissions> routeSpecific;
  TSpecifiedObject<CENEmissions> vehicleSpecific;
};

// ---- Route parts ----

class CommuterTravelTrend : public TransientVO {
  TARNIVO_REMOTABLE(CommuterTravelTrend)
public:
  TSpecified<TXSDateTime> departureTime;
  std::int32_t travelTime = 0;
};

// Also the item type of matrix results and of the per-class lists in CountryInfo, so a change to
// its members reaches more than the itinerary.
class RouteInfo : public TransientVO {
  TARNIVO_REMOTABLE(RouteInfo)
public:
  std::int32_t cost = 0;
  std::int32_t distance = 0;
  std::int32_t time = 0;
  TSpecifiedArray<CommuterTravelTrend> wrappedTravelTrend;
};

class DynamicInfo : public TransientVO {
  TARNIVO_REMOTABLE(DynamicInfo)
public:
  // Marked, so a difference of 0 can be told from one that was not sent. The three time members
  // have no mark and read as 0 in both cases.
  TSpecified<std::int32_t> distanceDiff;
  std::int32_t timeBenefit = 0;
  std::int32_t timeLoss = 0;
  std::int32_t timeLoss2 = 0;
};

// Uses the opposite corners to BoundingBox, which has leftTop and rightBottom. Converting swaps
// the y values: leftTop (1, 9) with rightBottom (5, 2) becomes leftBottom (1, 2) with rightTop (5,
// 9).
class BoundingRectangle : public TransientVO {
  TARNIVO_REMOTABLE(BoundingRectangle)
public:
  TSpecifiedObject<Point2> leftBottom;
  TSpecifiedObject<Point2> rightTop;
};

// A stop of the route: accDist metres and accTime seconds from the start; manoeuvreIdx opens the
// run of manoeuvres leading to the next stop.
class WayPoint : public TransientVO {
  TARNIVO_REMOTABLE(WayPoint)
public:
  // A running total, so the length of one leg is a difference: stops at 1200 and 3500 are 2300
  // metres apart along the route. The same holds for accTime.
  std::int32_t accDist = 0;
  std::int32_t accTime = 0;
  TSpecified<std::string> countryCode;
  std::int32_t iuCode = 0;
  // If this stop has 0 and the next one has 4, manoeuvres 0 to 3 lead from here to there.
  std::int32_t manoeuvreIdx = 0;
  std::int32_t nodeIdx = 0;
  std::int32_t polyIdx = 0;
  std::int32_t segmentIdx = 0;
  WayPointType wayPointType{};
  TSpecifiedObject<CENEmissionScenarios> cenEmissions;
  TSpecifiedObject<Emissions> emissions;
  TSpecifiedObject<Point2> locationCoord;
  TSpecifiedObject<Point2> matchCoord;
};

// The manoeuvre members default to FURTHER, STRAIGHT and NORMAL, which are all real values, so an
// unfilled record looks like plain driving on.
class ExtWayPoint : public WayPoint {
  TARNIVO_REMOTABLE(ExtWayPoint)
public:
  std::int32_t exitAngle = 0;
  std::int32_t exitAngleNorth = 0;
  std::int32_t linkingDistance = 0;
  std::int32_t linkingRouteListSegmentIdx = 0;
  std::int32_t linkingTime = 0;
  TSpecified<std::string> manoeuvreDesc;
  ManoeuvreType manoeuvreType{};
  TurnOrient turnOrient{};
  TurnWeight turnWeight{};
};

class BrunnelManoeuvre : public TransientVO {
  TARNIVO_REMOTABLE(BrunnelManoeuvre)
public:
  std::int32_t brunnelDist = 0;
  std::int32_t brunnelEndIdx = 0;
  std::int32_t brunnelIdx = 0;
};

// Start and end are separate flags, so one manoeuvre can close a stretch and open the next. A
// false flag may also mean that the attribute was not sent.
class ManoeuvreAttributes : public TransientVO {
  TARNIVO_REMOTABLE(ManoeuvreAttributes)
public:
  bool isBlockingEnd = false;
  bool isBlockingStart = false;
  bool isBorder = false;
  bool isBrunnelEnd = false;
  bool isBrunnelStart = false;
  bool isUrbanEnd = false;
  bool isUrbanStart = false;
  bool tollRoadEnd = false;
  bool tollRoadStart = false;
};

class UrbanManoeuvre : public TransientVO {
  TARNIVO_REMOTABLE(UrbanManoeuvre)
public:
  // Marked because 0 is a possible index; test the mark, not the number, to learn whether there is
  // an additional one.
  TSpecified<std::int32_t> additionalUrbanIdx;
  std::int32_t urbanIdx = 0;
};

// routeListSegmentIdx indexes the route's wrappedSegments; manoeuvreDesc is the text shown.
class RouteManoeuvre : public TransientVO {
  TARNIVO_REMOTABLE(RouteManoeuvre)
public:
  DetailLevel detailLevel{};
  std::int32_t dirInfoIdx = 0;
  InfoNodeType dirInfoNodeType{};
  std::int32_t exitAngle = 0;
  std::int32_t exitAngleNorth = 0;
  std::int32_t exitNr = 0;
  std::int32_t locInfoIdx = 0;
  InfoNodeType locInfoNodeType{};
  TSpecified<std::string> manoeuvreDesc;
  std::int32_t manoeuvreGroupIdx = 0;
  ManoeuvreType manoeuvreType{};
  std::int32_t predSegmentIdx = 0;
  std::int32_t routeListSegmentIdx = 0;
  std::int32_t succSegmentIdx = 0;
  TurnOrient turnOrient{};
  TurnWeight turnWeight{};
  std::int32_t viaIdx = 0;
  TSpecifiedObject<BrunnelManoeuvre> brunnelManoeuvre;
  TSpecifiedObject<ManoeuvreAttributes> manoeuvreAttr;
  // Correcting the spelling in C++ alone would change the element name, unless the member's
  // description then gives the old one through XmlName.
  TSpecifiedObject<UrbanManoeuvre> urbanlManoeuvre;  // spelled so on the wire
};

class ManoeuvreGroup : public TransientVO {
  TARNIVO_REMOTABLE(ManoeuvreGroup)
public:
  std::int32_t fromIdx = 0;
  std::int32_t toIdx = 0;
  ManoeuvreGroupType type_{};  // "type" on the wire
  TSpecifiedObject<BoundingRectangle> extend;
};

class NormSpeed : public TransientVO {
  TARNIVO_REMOTABLE(NormSpeed)
public:
  std::int32_t normSpeed = 0;
  NormSpeedType normSpeedType{};
};

class SegmentAttributes : public TransientVO {
  TARNIVO_REMOTABLE(SegmentAttributes)
public:
  TSpecified<std::string> additionalInfo;
  TSpecified<std::string> additionalRE;
  BrunnelCode brunnelCode{};
  bool hasExtraToll = false;
  bool hasSeparator = false;
  bool hasTollCar = false;
  bool hasTollTruck = false;
  bool hasVignetteCar = false;
  bool hasVignetteTruck = false;
  bool isBlockedCar = false;
  bool isBlockedTruck = false;
  bool isFerry = false;
  bool isPedestrianZone = false;
  // Has three states, true, false and not sent, whereas the unmarked flags of this record have
  // only two.
  TSpecified<bool> isPiggyback;
  TSpecified<std::string> lowEmissionZoneType;
};

// accDist metres and accTime seconds from the route's start.
class RouteListSegment : public TransientVO {
  TARNIVO_REMOTABLE(RouteListSegment)
public:
  std::int32_t accDist = 0;
  std::int32_t accTime = 0;
  TSpecified<std::string> countryCode;
  std::int32_t dirInfoIdx = 0;
  std::int32_t firstNodeIdx = 0;
  std::int32_t firstPolyIdx = 0;
  std::int32_t iuCode = 0;
  NetworkClass nC{};
  std::int32_t nodeC = 0;
  std::int32_t polyC = 0;
  std::int32_t streetNameIdx = 0;
  std::int32_t streetNoIdx = 0;
  // Test the mark before use: an unmarked vCalc says nothing of the speed. vNorm beside it has no
  // mark, so its 0 may simply mean that nothing was sent.
  TSpecified<std::int32_t> vCalc;
  std::int32_t vNorm = 0;
  TSpecifiedObject<CENEmissionScenarios> cenEmissions;
  TSpecifiedObject<Emissions> emissions;
  TSpecifiedObject<NormSpeed> normSpeed;
  TSpecifiedObject<SegmentAttributes> segmentAttr;
};

class UniqueGeoID : public TransientVO {
  TARNIVO_REMOTABLE(UniqueGeoID)
public:
  std::int32_t iuCode = 0;
  std::int32_t n = 0;
  // The one 64-bit part; storing it in a 32-bit integer would cut off large values.
  std::int64_t tID = 0;
  std::int32_t xOff = 0;
  std::int32_t yOff = 0;
};

// An itinerary: its stops (wrappedStations), manoeuvres and segments; see RoadBookRows.
class Route : public TransientVO {
  TARNIVO_REMOTABLE(Route)
public:
  TSpecified<std::string> binaryPathDesc;
  TSpecified<std::string> extSegments;
  TSpecifiedArray<BoundingRectangle> wrappedBoundingRectangles;
  TSpecifiedObject<CENEmissionScenarios> cenEmissions;
  TSpecifiedObject<DynamicInfo> dynamicInfo;
  TSpecifiedObject<Emissions> emissions;
  TSpecifiedObject<RouteInfo> info;
  TSpecifiedArray<ManoeuvreGroup> wrappedManoeuvreGroup;
  // Stops index this list through manoeuvreIdx, and its records index wrappedSegments through
  // routeListSegmentIdx. Sorting, filtering or inserting in either list therefore makes the stored
  // indexes point at the wrong records unless they are adjusted too.
  TSpecifiedArray<RouteManoeuvre> wrappedManoeuvres;
  TSpecifiedArray<UniqueGeoID> wrappedNodes;
  TSpecifiedObject<LineString> polygon;
  TSpecifiedArray<RouteListSegment> wrappedSegments;
  TSpecifiedArray<WayPoint> wrappedStations;
  TSpecifiedValues<std::string> wrappedTexts;
  TSpecifiedObject<BoundingRectangle> totalRectangle;
  TSpecifiedObject<Emissions> vehicleRelatedEmissions;
};

// List types of the members above.
const TArrayTypeInfo& ArrayOfBoundingRectangle();
const TArrayTypeInfo& ArrayOfManoeuvreGroup();
const TArrayTypeInfo& ArrayOfRouteManoeuvre();
const TArrayTypeInfo& ArrayOfUniqueGeoID();
const TArrayTypeInfo& ArrayOfRouteListSegment();
const TArrayTypeInfo& ArrayOfWayPoint();
const TArrayTypeInfo& ArrayOfCommuterTravelTrend();
const TArrayTypeInfo& ArrayOfPlainPoint();
// Its items are texts, not records, as in wrappedTexts and wrappedPlacemarks, so there is no
// record type behind this list.
const TArrayTypeInfo& ArrayOfString();

// Registers the enumerations, lists and records above under their namespaces and XML names;
// part of the map binding's one registration pass.
void RegisterRouteTypes(TRemotableTypeRegistry& registry);

}  // namespace tarnivo
