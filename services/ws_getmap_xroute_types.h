/*
 * Declares the data model for one part of a SOAP schema: enumerations, record classes and list
 * descriptors, with hardly any behaviour of their own. Repetitive parts come from X-macro lists,
 * each expanded here once into declarations and left defined so that it can be expanded again over
 * the same entries. Records nest by value wrappers: request options are built up from waypoints,
 * vehicle settings and filters, and results are read back through routes, tours, tolls and
 * reachability records. Plain members start at zero, false or the first enumerator, while the
 * TSpecified family wraps members that may be left out. The registration function declared at the
 * end ties the classes, enumerations and lists to their XML names.
 */
#pragma once
// The xRoute-schema types of the map binding that no answer of the map service carries: request
// options, geometries, tours, tolls, matrices, isochrones and reachable objects. Registered with
// the map binding's types and touched by nothing else. Same rules as the route types: simple
// members are attributes, record and list members nillable elements; a record owns what its
// members and lists hold.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"
#include "services/ws_getmap_route_types.h"

namespace tarnivo {

// The enumeration of a list of value identifiers as the preprocessor writes them ("A, B_, C"):
// values from 0, a final "_" dropped from the XML name, then the renames applied.
TEnumInfo EnumInfoFromList(std::string_view sName, std::string_view sValues,
                           std::initializer_list<std::pair<std::string_view, std::string_view>> renames = {});

// (name, namespace label, values from 0).
// An entry list laid out by hand: the formatter would stair-step it.
// clang-format off
#define TARNIVO_MAP_XROUTE_ENUMS(X)                                                                                 \
  X(RoutingParameter, XRoute, OPTIMIZATION, SPEED_PROFILE, AVOID_TOLLROADS, AVOID_VIGNETTEROADS, AVOID_HIGHWAYS,    \
    AVOID_FERRIES, AVOID_RESIDENTS_ONLY, AVOID_URBAN_AREAS, AVOID_RAMPS, AVOID_LOW_EMISSION_ZONES,                  \
    EXCLUDE_COUNTRIES, ROUTING_COUNTRIES, ROUTING_RECTANGLE, ROUTE_LANGUAGE, START_TIME, IS_DESTTIME,                \
    DYNAMIC_PROFILE, ENABLE_DYNAMIC, ENABLE_ROADEDITOR, START_TIME_ROADEDITOR, ROADEDITOR_LAYERNAME,                \
    ROADEDITOR_ATTRIBUTESET, ROADEDITOR_ADDITIONAL_OPTIONS, DISTANCE_MEASURE, COUNTRY_ENCODING,                     \
    GENERATE_EXTWAYPOINTS, EXPERT_OPTIONS, REQUEST_VERSION, LOW_EMISSION_ZONE_TYPE, DYNAMIC_TIME_ON_STATICROUTE,     \
    DYNAMIC_TRAVEL_TIME_STEP_SIZE, DYNAMIC_TRAVEL_TIME_STEP_COUNT, SPEED_INFOS,                                     \
    ENABLE_DYNAMIC_WITH_FREE_FLOW_SPEED, GEODATASOURCE_LAYER, REMAINING_DRIVING_TIMES)                              \
  X(VehicleParameter, XRoute, TYPE_, TOTAL_WEIGHT, TRAILER_WEIGHT, AXLE_WEIGHT, NUMBER_OF_AXLES, EMISSION_CLASS,    \
    HEIGHT, LENGTH, WIDTH, CYLINDER_CAPACITY, NUMBER_OF_PASSENGERS, TRAILER_HAS_BREAKS, FUEL_TYPE, EMPTY_WEIGHT,    \
    EMISSION_TECHNOLOGY, LOAD_WEIGHT, AVERAGE_FUEL_CONSUMPTION, BIO_FUEL_RATIO, PARTICLE_FILTER_TYPE)                \
  X(ViaTypeEnum, XRoute, VIA, VIA_STOP, FUZZY, COMBINED_TRANSPORT)                                                  \
  X(LinkType, XRoute, NEXT_NODE, NEXT_SEGMENT, NEXT_MAIN_NODE, FUZZY_LINKING, AUTO_LINKING, NEXT_MAIN_TOLL_NODE,    \
    TOLL_STATION, TI_LINKING)                                                                                       \
  X(RoutingDirectionType, XRoute, FORWARD_, BACKWARD)                                                               \
  X(CoordFormat, Common, OG_GEODECIMAL, PTV_MERCATOR, PTV_GEOMINSEC, PTV_GEODECIMAL, PTV_CONFORM, PTV_SUPERCONFORM, \
    PTV_SMARTUNITS)                                                                                                 \
  X(GeometryEncoding, Common, PLAIN, WKB, WKT, KML)                                                                 \
  X(CENVersion, XRoute, CEN_2011)                                                                                   \
  X(EmissionLevel, XRoute, NONE, BASIC, SEGMENTS, STATIONS, ALL)                                                    \
  X(HBEFAVersion, XRoute, HBEFA_2_1, HBEFA_3_1)                                                                     \
  X(IsochroneDetail, XRoute, POLYS_ONLY, SEGMENTS_ONLY, POLY_AND_SEGMENTS)                                          \
  X(ExpansionType, XRoute, EXP_TIME, EXP_DIST)                                                                      \
  X(TimeEventType, XRoute, DRIVING, WAITING, SERVICE, IDLE, EXTENDED_IDLE, BREAK_ON_ROAD, BREAK_AT_STOP,            \
    BREAK_AT_STOP_WHILE_SERVICE, BREAK_AT_STOP_SERVICE_ON_IDLE, BREAK_ON_IDLE, SERVICE_ON_IDLE, REST_ON_ROAD,       \
    REST_AT_STOP, REST_AT_STOP_WHILE_SERVICE, INTERMEDIATE, BREAK_AT_INTERMEDIATE, TOUR_START, TOUR_END,            \
    DISTURBANCE, REST_AT_INTERMEDIATE)                                                                              \
  X(Currency, XRoute, NONE, EUR, GBP, DKK, NOK, SEK, CHF, PLN, SIT, SKK, SK, TRY_, USD, CAD, JPY, ROL, BGN, HUF,    \
    HRK, MKD, ALL, BAM, EEK, CSD, LVL, LTL, MTL, MDL, CYP, ZAR, CZK)                                                \
  X(TollType, XRoute, SPECIALCHARGE, NATIONALTOLL, CITYTOLL, SPECIALCHARGEBRIDGE, SPECIALCHARGETUNNEL,              \
    SPECIALCHARGEFERRY, SPECIALCHARGEINTERNATIONALFERRY, SPECIALCHARGEMOUNTAINPASS, NATIONALNAMEDTOLL,              \
    NATIONALSECTIONBASED, NATIONALDISTANCEBASED, NONE)                                                              \
  X(TollManoeuvreType, XRoute, ENTER, EXIT, FURTHER, CHANGE)                                                        \
  X(ErrorCode, XRoute, SUCCESS, USER_ABORT, GENERAL_ENGINE_ERROR, GENERAL_INITIALIZATION_ERROR,                     \
    PROFILE_DOES_NOT_EXIST, INVALID_TIMECALC_PROFILE, GENERAL_CALCULATION_ERROR, INVALID_PROPERTY_ERROR,            \
    INVALID_OPTION_ERROR, INVALID_LINK_TYPE, INVALID_EXPANSION_DESCRIPTION, INVALID_NETWORKCLASS_DIMENSION,         \
    CONFLICTING_PROPERTIES_ERROR, CONFLICTING_OPTIONS_ERROR, GENERAL_LICENSE_ERROR, BINARY_PATH_DESC_CORRUPT,       \
    EXCEPTIONPATH_POLYLINE_CANNOT_BE_USED, EXCEPTIONPATH_POLYLINE_TOO_LONG, INACCURATE_EXCEPTIONPATH_DESC,          \
    CONFLICT_MATRIX_EXPATH_STREET, WAYPOINTDESC_WITHOUT_COORDS, INVALID_COMBINED_TRANSPORT_CONFIGURATION,           \
    CONFLICT_WAYPOINTCOUNT_MANOEUVRE, CONFLICTED_FUZZY_WAYPOINT, CONFLICT_VIA_TYPE, ROUTER_FLIGHTDISTANCE_TOO_BIG,  \
    PARSING_EXTSEGMENTS_FAILED, EMPTY_RESULTLISTOPTIONS, CONFLICT_ENABLE_DYNAMIC_INFO,                              \
    CONFLICT_ENABLE_DYNAMIC_TIME_ON_STATICROUTE, CONFLICT_ROUTING_PARAMETER_COUNTRIES,                              \
    ROUTING_PARAMETER_OUT_OF_RANGE, WRONG_ROUTING_PARAMETER, EMPTY_ROUTING_OPTION_VALUE_STRING,                     \
    VEHICLE_PARAMETER_OUT_OF_RANGE, EMPTY_VEHICLE_OPTION_VALUE_STRING, CONFLICT_VEHICLE_OPTION,                     \
    CONFLICT_TOUR_FUZZYPOINTS, CONFLICT_TOUR_ROADEDITOR, CONFLICT_TOUR_DYNAMIC, CONFLICT_TOUR_DESTTIME,             \
    CONFLICT_TOUR_WAYPOINTS, TOUR_INVALIDBRPARAMS, TOUR_INVALIDINTERVAL, NO_REACHABLE_SINK_OR_PATHDESC,             \
    NO_REACHABLE_LOCATIONS, NO_REACHABLE_EXPANSION_DESCRIPTION, NO_ISO_SINK, NO_ISO_OPTIONS,                        \
    NO_ISO_EXPANSION_DESCRIPTION, NO_ISO_HORIZONS, UNKNOWN_CURRENCY, CONVERTING_CURRENCY_TO_EURO_FAILED,            \
    REDUCTIONIDS_NOT_SUPPORTED, TRAILER_HAS_BREAKS_DEPRECATED, CALCULATION_1TON_ROUTE_FAILED,                       \
    CALCULATION_REACHABLE_OBJECT_FAILED, CALCULATION_ISOCHRONES_FAILED, CALCULATION_1TO1_ROUTE_FAILED,              \
    CALCULATION_ROUTE_LIST_FAILED, CALCULATION_MANOUEVRES, CALULATE_TOLL_ERROR, UNKNOWN_TOLL_SCENARIO,              \
    TOLL_SCENARIO_BYDATE_FAILED, WAYPOINT_NOT_LINKED_ERROR, PATTERN_OVER_TIME_PROFILE_NOT_AVAILABLE,                \
    PATTERN_OVER_TIME_ACCESS_ERROR, ID_MAPPING_ERROR, ID_MAPPING_DATA_NOT_PRESENT, WRONG_ROADEDITOR_PARAMETER,      \
    ROADEDITOR_MISSING_WEIGHT, ROADEDITOR_ACCESS_ERROR, ROADEDITOR_ATTRIBUTESET_DEPRECATED,                         \
    NO_ROADEDITOR_LICENSE_AVAILABLE, FEATURE_NOT_CONFIGURED, NO_ROADEDITOR_LAYER_CONTROL_INITIALIZED,               \
    NO_DYNAMIC_LICENSE_AVAILABLE, WRONG_DISTANCE_MEASURE, INCOMPLETE_WAYPOINTLIST,                                  \
    EMISSIONCALCULATION_NOT_INITIALIZED, EMISSIONCALCULATION_NO_DATA_FOR_VEHICLE, EMISSIONCALCULATION_NOT_ALLOWED,  \
    EMISSIONCALCULATION_INVALID_VEHICLE_PROFILE, INVALID_ROUTINGOPTION_GEODATASOURCE_LAYER,                         \
    ERROR_EVALUATING_ROUTINGOPTION_GEODATASOURCE_LAYER, INVALID_REACHABLEOBJECTSOPTION_GEODATASOURCE_LAYER,         \
    ERROR_EVALUATING_REACHABLEOBJECTSOPTION_GEODATASOURCE_LAYER, INVALID_HORIZONS,                                  \
    SEARCHREACHABLEOBJECTS_EXCEPTIONPATH_NOT_IMPLEMENTED, UNSUPPORTED_WAYPOINT_CONFIGURATION,                       \
    INVALID_WAYPOINT_CONFIGURATION, UNSUPPORTED_LANGUAGE, CONFLICT_ISOCHRONES_ROADEDITOR,                           \
    CONFLICT_REACHABLEOBJECTS_ROADEDITOR, CONFLICT_REACHABLEOBJECTS_DYNAMIC, INVALID_XML_PROFILE_SNIPPET)
// clang-format on

#define TARNIVO_MAP_XROUTE_DECLARE_ENUM(E, Ns, ...) \
  enum class E { __VA_ARGS__ };                     \
  const TEnumInfo& EnumTypeInfo(E);
// Each entry becomes a scoped enum plus the declaration of its own EnumTypeInfo overload; the
// namespace label is accepted but not used by this expansion. Values follow position, so
// RoutingDirectionType gets FORWARD_ = 0 and BACKWARD = 1, and inserting an entry renumbers those
// after it and can change what a value-initialised member means. Scoping lets NONE and ALL occur
// in several lists without clashing. An enumerator must not share its name with a macro defined
// earlier, since the preprocessor would replace it before the enum is formed.
TARNIVO_MAP_XROUTE_ENUMS(TARNIVO_MAP_XROUTE_DECLARE_ENUM)
#undef TARNIVO_MAP_XROUTE_DECLARE_ENUM

// ---- Request framing and identifiers ----

// The one record of the schema that does not derive from TransientVO.
class OID : public TRemotable {
  TARNIVO_REMOTABLE(OID)
public:
  // Has to be declared ahead of the typed query parameters, because OIDParam wraps this class as
  // its value.
  TSpecified<std::string> id;
};

class RequestOptions : public TransientVO {
  TARNIVO_REMOTABLE(RequestOptions)
public:
  // Starts as OG_GEODECIMAL, the enumerator with value 0. A plain enum member cannot say that it
  // was left unset, so a caller working in another format, such as PTV_MERCATOR (1), has to assign
  // it before sending.
  CoordFormat coordFormat{};
  TSpecified<std::string> profile;
  TSpecified<std::string> profileXMLSnippet;
  // TSpecifiedValues rather than TSpecifiedArray, because the items are enum values and not record
  // objects. Several encodings can be asked for in one request.
  TSpecifiedValues<GeometryEncoding> wrappedResponseGeometry;
};

// Same key and value pair as Property_, yet a separate type: its list is labelled BaseServices,
// while the list of Property_ is labelled Preferences. The two cannot be swapped even though their
// members match.
class CallerContextProperty : public TransientVO {
  TARNIVO_REMOTABLE(CallerContextProperty)
public:
  TSpecified<std::string> key;
  TSpecified<std::string> value;
};

class CallerContext : public TransientVO {
  TARNIVO_REMOTABLE(CallerContext)
public:
  TSpecified<std::string> log1;
  TSpecified<std::string> log2;
  TSpecified<std::string> log3;
  // A null state and an owned list are both handled by the wrapper; the properties put in here
  // belong to this context and should not be handed to a second record as well.
  TSpecifiedArray<CallerContextProperty> wrappedProperties;
};

// "Property" on the wire.
class Property_ : public TransientVO {
  TARNIVO_REMOTABLE(Property_)
public:
  TSpecified<std::string> key;
  TSpecified<std::string> value;
};

class PrefSubTree : public TransientVO {
  // A node of a preference tree, with its own properties and any number of child nodes.
  TARNIVO_REMOTABLE(PrefSubTree)
public:
  TSpecified<std::string> nodeName;
  TSpecifiedArray<Property_> wrappedProperties;
  // The class contains a list of itself, and it is still an incomplete type at this point, so
  // TSpecifiedArray must go on accepting an item type whose size is not yet known. Since the list
  // owns its items, a node belongs to exactly one parent: sharing a child or forming a cycle would
  // break that ownership.
  TSpecifiedArray<PrefSubTree> wrappedSubTrees;
};

class QueryParam : public TransientVO {
  // Adds no members; it gives the typed parameters below a common base, so one can be passed where
  // the general kind is expected and the concrete class tells which value type it carries.
  TARNIVO_REMOTABLE(QueryParam)
};

// The typed query parameters: one `value` each.
// An entry list laid out by hand: the formatter would stair-step it.
// clang-format off
#define TARNIVO_MAP_XROUTE_QUERY_PARAMS(X)                                                                 \
  X(BooleanParam, bool) X(ByteParam, std::int8_t) X(ShortParam, std::int16_t) X(IntegerParam, std::int32_t) \
  X(LongParam, std::int64_t) X(FloatParam, float) X(DoubleParam, double)                                    \
  X(StringParam, TSpecified<std::string>) X(CalendarParam, TSpecified<TXSDateTime>)                         \
  X(OIDParam, TSpecifiedObject<OID>)
// clang-format on
#define TARNIVO_MAP_XROUTE_DECLARE_QUERY_PARAM(C, V) \
  class C : public QueryParam {                      \
    TARNIVO_REMOTABLE(C)                             \
  public:                                            \
    V value{};                                       \
  };
// X(IntegerParam, std::int32_t) expands to a class IntegerParam derived from QueryParam with a
// public member std::int32_t value{}. The braces matter: they start the numeric kinds at 0 and the
// boolean at false instead of leaving them indeterminate. ByteParam holds an std::int8_t, which is
// normally a character type, so streaming it directly prints a character and not a number.
TARNIVO_MAP_XROUTE_QUERY_PARAMS(TARNIVO_MAP_XROUTE_DECLARE_QUERY_PARAM)
#undef TARNIVO_MAP_XROUTE_DECLARE_QUERY_PARAM

class EnumParam : public QueryParam {
  // Written out by hand because the macro above gives a class one member only, and this one needs
  // two.
  TARNIVO_REMOTABLE(EnumParam)
public:
  TSpecified<std::string> type_;  // "type" on the wire
  // Both parts are text, so nothing ties the value to one of the enumerations declared above; the
  // caller has to supply a matching pair of type and value.
  TSpecified<std::string> value;
};

// ---- Geometry ----

class BoundingBox : public TransientVO {
  TARNIVO_REMOTABLE(BoundingBox)
public:
  // The corners are separate objects that can each be absent, so code that reads a box has to
  // check both before using either. The class does not compare or reorder them.
  TSpecifiedObject<Point2> leftTop;
  TSpecifiedObject<Point2> rightBottom;
};

class PlainLinearRing : public PlainGeometryBase {
  TARNIVO_REMOTABLE(PlainLinearRing)
public:
  // First step of the nesting: points form a ring, rings form a PlainPolygon, and polygons form a
  // PlainMultiPolygon. The classes are declared in that order because each one names the one
  // before it as its item type.
  TSpecifiedArray<PlainPoint> wrappedPoints;
};

class PlainPolygon : public PlainGeometryBase {
  TARNIVO_REMOTABLE(PlainPolygon)
public:
  TSpecifiedArray<PlainLinearRing> wrappedLinearRings;
};

class PlainMultiPoint : public PlainGeometryBase {
  TARNIVO_REMOTABLE(PlainMultiPoint)
public:
  // Holds the same kind of list as PlainLinearRing; only the class distinguishes a set of separate
  // points from a ring, so choose the class by meaning and not by its members.
  TSpecifiedArray<PlainPoint> wrappedPoints;
};

class PlainMultiLineString : public PlainGeometryBase {
  TARNIVO_REMOTABLE(PlainMultiLineString)
public:
  TSpecifiedArray<PlainLineString> wrappedLineStrings;
};

class PlainMultiPolygon : public PlainGeometryBase {
  TARNIVO_REMOTABLE(PlainMultiPolygon)
public:
  TSpecifiedArray<PlainPolygon> wrappedPolygons;
};

class PlainGeometryCollection : public PlainGeometryBase {
  TARNIVO_REMOTABLE(PlainGeometryCollection)
public:
  // The item type is the common base, so one collection can mix points, lines, polygons and
  // further collections. A reader has to find the concrete class of an item before it can reach
  // the coordinates, and should expect nesting, as this class is itself a PlainGeometryBase.
  TSpecifiedArray<PlainGeometryBase> wrappedGeometries;
};

// Encoded geometries holding one plain geometry each: (class, member, plain type).
// An entry list laid out by hand: the formatter would stair-step it.
// clang-format off
#define TARNIVO_MAP_XROUTE_ENCODED_GEOMETRIES(X)                                                  \
  X(LinearRing, linearRing, PlainLinearRing) X(Polygon, polygon, PlainPolygon)                    \
  X(MultiPoint, multiPoint, PlainMultiPoint) X(MultiLineString, multiLineString, PlainMultiLineString) \
  X(MultiPolygon, multiPolygon, PlainMultiPolygon)                                                \
  X(GeometryCollection, geometryCollection, PlainGeometryCollection)
// clang-format on
#define TARNIVO_MAP_XROUTE_DECLARE_ENCODED_GEOMETRY(C, m, Plain) \
  class C : public EncodedGeometry {                             \
    TARNIVO_REMOTABLE(C)                                         \
  public:                                                        \
    TSpecifiedObject<Plain> m;                                   \
  };
// X(Polygon, polygon, PlainPolygon) expands to a class Polygon derived from EncodedGeometry with a
// member TSpecifiedObject<PlainPolygon> polygon. The expansion has to follow the plain classes it
// names. The plain form is optional, so an object of such a class may exist without it, and
// readers should test for it first.
TARNIVO_MAP_XROUTE_ENCODED_GEOMETRIES(TARNIVO_MAP_XROUTE_DECLARE_ENCODED_GEOMETRY)
#undef TARNIVO_MAP_XROUTE_DECLARE_ENCODED_GEOMETRY

// ---- Request options ----

class ViaType : public TransientVO {
  TARNIVO_REMOTABLE(ViaType)
public:
  // The enum is wrapped in a record so that WaypointDesc can leave the whole element out. Once the
  // record exists there is no unset state left: an untouched viaType is VIA (0).
  ViaTypeEnum viaType{};
};

class RoutingOption : public TransientVO {
  TARNIVO_REMOTABLE(RoutingOption)
public:
  // An untouched parameter is OPTIMIZATION (0) and not "none", so an option filled in with only a
  // value would be taken as an optimization setting. Assign both members together.
  RoutingParameter parameter{};
  // Text for every parameter, whatever its real type; how it is to be read depends on the
  // parameter beside it.
  TSpecified<std::string> value;
};

class VehicleOption : public TransientVO {
  TARNIVO_REMOTABLE(VehicleOption)
public:
  // Works like RoutingOption, and the zero value is again a real entry: TYPE_, written as TYPE
  // once the final underscore is dropped.
  VehicleParameter parameter{};
  TSpecified<std::string> value;
};

class WaypointDesc : public TransientVO {
  TARNIVO_REMOTABLE(WaypointDesc)
public:
  TSpecified<std::string> combinedTransportID;
  // Plain, so 0 stands both for a radius of zero and for one that was never set.
  std::int32_t fuzzyRadius = 0;
  // Wrapped, unlike fuzzyRadius, so that a heading of 0 can be told apart from no heading at all.
  TSpecified<std::int32_t> heading;
  // Starts as NEXT_NODE (0); other ways of linking the waypoint have to be chosen explicitly.
  LinkType linkType{};
  TSpecified<std::string> street;
  TSpecifiedArray<Point2> wrappedCoords;
  TSpecifiedObject<UniqueGeoID> nodeID;
  TSpecifiedArray<RoutingOption> wrappedRoutingOptions;
  // A list despite the singular name, whereas nodeID above is a single object.
  TSpecifiedArray<UniqueGeoID> wrappedSegmentID;
  // These vehicle settings belong to this waypoint alone; an equal setting wanted at another
  // waypoint needs its own VehicleOption object there, because lists own their items.
  TSpecifiedArray<VehicleOption> wrappedVehicleOptions;
  TSpecifiedObject<ViaType> viaType;
};

class Interval : public TransientVO {
  TARNIVO_REMOTABLE(Interval)
public:
  // Either end can be given without the other, so a reader must test each one and not infer one
  // from the other.
  TSpecified<TXSDateTime> from;
  TSpecified<TXSDateTime> till;
};

// Extends the waypoint with what a tour stop needs, so coordinates, link type and per-waypoint
// options are set through the inherited members.
class TourPointDesc : public WaypointDesc {
  TARNIVO_REMOTABLE(TourPointDesc)
public:
  bool completeServiceInIntervals = false;
  std::int32_t servicePeriod = 0;
  bool useServicePeriodForRecreation = false;
  // A list, so one stop can have several opening intervals, for example one for the morning and
  // one for the afternoon. The two flags above start false and servicePeriod at 0, which describes
  // a stop without service time.
  TSpecifiedArray<Interval> wrappedOpeningIntervals;
};

class ExceptionPath : public TransientVO {
  TARNIVO_REMOTABLE(ExceptionPath)
public:
  // Optional, whereas relMalus below is plain and reads 0 when untouched; only the absolute value
  // can be truly absent.
  TSpecified<std::int32_t> absTimeMalus;
  TSpecified<std::string> binaryPathDesc;
  TSpecified<std::string> extSegments;
  std::int32_t relMalus = 0;
  TSpecified<std::string> street;
  TSpecifiedArray<UniqueGeoID> wrappedNodes;
  // One of several members that can describe the path, beside binaryPathDesc, extSegments, street
  // and wrappedNodes. Each is set independently and the class does not make them exclude one
  // another, so a caller has to decide which form it uses.
  TSpecifiedObject<LineString> polyline;
};

class DetailDescriptionOption : public TransientVO {
  TARNIVO_REMOTABLE(DetailDescriptionOption)
public:
  // Zero-initialised like the other enum members, which selects whichever DetailLevel has the
  // value 0.
  DetailLevel minLevel{};
  std::int32_t radius = 0;
};

class CENEmissionConfiguration : public TransientVO {
  TARNIVO_REMOTABLE(CENEmissionConfiguration)
public:
  // The three consumption figures are wrapped separately, so an unknown figure is left out and is
  // not mistaken for a consumption of 0.0.
  TSpecified<double> actualFuelConsumptionForThisRoute;
  // CEN_2011 is the sole enumerator and has the value 0, so the default is already the one
  // possible choice. If another version is added, append it to keep that default.
  CENVersion cenVersion{};
  TSpecified<double> fleetSpecificAverageFuelConsumption;
  TSpecified<double> routeSpecificAverageFuelConsumption;
};

class HBEFAType : public TransientVO {
  TARNIVO_REMOTABLE(HBEFAType)
public:
  // The default is HBEFA_2_1 (0); a caller that wants HBEFA_3_1 (1) has to say so.
  HBEFAVersion version{};
};

class EmissionType : public TransientVO {
  TARNIVO_REMOTABLE(EmissionType)
public:
  // Starts as NONE (0), so attaching an EmissionType without setting its level still names no
  // level of detail.
  EmissionLevel emissionLevel{};
};

class ResultListOptions : public TransientVO {
  TARNIVO_REMOTABLE(ResultListOptions)
public:
  // The plain switches in this class start false, so a fresh object asks for none of the parts
  // they control. Turn on each part that the reading code relies on; otherwise expect the matching
  // result member to be absent or empty.
  bool binaryPathDesc = false;
  std::int32_t boundingRectanglesC = 0;
  std::int32_t boundingRectanglesOffset = 0;
  bool brunnelManoeuvres = false;
  DetailLevel detailLevel{};
  bool dynamicInfo = false;
  // Has three states where the plain flags have two: true, false and not given. Assigning false is
  // therefore not the same as leaving it alone.
  TSpecified<bool> extSegments;
  bool manoeuvreAttributes = false;
  TSpecified<double> manoeuvreGroupRatio;
  bool manoeuvreGroups = false;
  bool manoeuvres = false;
  bool nodes = false;
  bool polygon = false;
  TSpecified<bool> segmentAttributePiggyback;
  bool segmentAttributes = false;
  bool segments = false;
  bool texts = false;
  bool tollManoeuvres = false;
  bool totalRectangle = false;
  bool urbanManoeuvres = false;
  TSpecifiedObject<CENEmissionConfiguration> cenEmissionConfiguration;
  // Start and destination use the same record type but need two separate objects, each owned by
  // its own member.
  TSpecifiedObject<DetailDescriptionOption> destDetail;
  TSpecifiedObject<EmissionType> emissions;
  TSpecifiedObject<HBEFAType> hbefaType;
  TSpecifiedObject<DetailDescriptionOption> startDetail;
};

class TollScenario : public TransientVO {
  TARNIVO_REMOTABLE(TollScenario)
public:
  // Both numbers are plain and start at 0, so a scenario has to be filled in completely before it
  // is put into a list.
  std::int32_t iuCode = 0;
  std::int32_t scenarioId = 0;
};

class CountryInfoOptions : public TransientVO {
  TARNIVO_REMOTABLE(CountryInfoOptions)
public:
  bool allEuro = false;
  bool calculatePartTollCosts = false;
  bool detailedTollCosts = false;
  TSpecified<bool> namedToll;
  TSpecified<TXSDateTime> tollDate;
  TSpecified<bool> tollTotals;
  // Bare integers, hence TSpecifiedValues; the scenarios below are records and use
  // TSpecifiedArray.
  TSpecifiedValues<std::int32_t> wrappedReductionIDs;
  TSpecifiedArray<TollScenario> wrappedTollScenarios;
};

// Adds vehicle settings to the country options. It can stand in for a CountryInfoOptions, but code
// that sees only the base type will not see wrappedOptions.
class CountryInfoVehicleOptions : public CountryInfoOptions {
  TARNIVO_REMOTABLE(CountryInfoVehicleOptions)
public:
  TSpecifiedArray<VehicleOption> wrappedOptions;
};

class MatrixOptions : public TransientVO {
  TARNIVO_REMOTABLE(MatrixOptions)
public:
  bool toll = false;
  TSpecifiedArray<ExceptionPath> wrappedExceptionPaths;
  // Integer filter values, not records; they are independent of the exception paths above.
  TSpecifiedValues<std::int32_t> wrappedNcFilter;
};

class ExpansionDescription : public TransientVO {
  TARNIVO_REMOTABLE(ExpansionDescription)
public:
  ExpansionType expansionType{};
  // Bare integers without a unit: expansionType decides whether they are time or distance limits.
  // With the list 600, 1200, leaving the type at EXP_TIME (0) makes both times, and EXP_DIST (1)
  // makes both distances, so set the type along with the list.
  TSpecifiedValues<std::int32_t> wrappedHorizons;
};

class IsochroneOptions : public TransientVO {
  TARNIVO_REMOTABLE(IsochroneOptions)
public:
  // Defaults to POLYS_ONLY (0). Code that wants to read segments has to ask for SEGMENTS_ONLY (1)
  // or POLY_AND_SEGMENTS (2).
  IsochroneDetail isoDetail{};
  TSpecifiedObject<ExpansionDescription> expansionDesc;
};

// Used in both directions: a request lists such objects in ReachableObjectsOptions, and a result
// names one in ReachableObject. A change here therefore affects both sides.
class ReachableObjectDescr : public TransientVO {
  TARNIVO_REMOTABLE(ReachableObjectDescr)
public:
  TSpecified<std::string> id;
  TSpecifiedObject<Point2> coord;
};

class ReachableObjectsOptions : public TransientVO {
  TARNIVO_REMOTABLE(ReachableObjectsOptions)
public:
  TSpecified<std::int32_t> boundingBoxCount;
  TSpecified<std::string> geodatasourceLayer;
  LinkType linkType{};
  // Starts as FORWARD_ (0), which is written as FORWARD because the final underscore is dropped
  // from the XML name.
  RoutingDirectionType routingDirection{};
  TSpecifiedArray<ReachableObjectDescr> wrappedAdditionalObjects;
  TSpecifiedObject<ExpansionDescription> expansionDesc;
};

// ---- Other results ----

class TollTotals : public TransientVO {
  TARNIVO_REMOTABLE(TollTotals)
public:
  // No currency is stored next to the amount; it has to be taken from the CountryInfo that holds
  // these totals.
  std::int32_t cost = 0;
  std::int32_t distance = 0;
};

class TollStationDescription : public TransientVO {
  TARNIVO_REMOTABLE(TollStationDescription)
public:
  TollManoeuvreType manoeuvreType{};
  // An index that starts at 0, which is also a valid position, so the default cannot serve as a
  // "no entry" marker.
  std::int32_t routeListIndex = 0;
  // Kept as text, unlike the TXSDateTime members elsewhere, so it has to be parsed before it can
  // be compared as a time.
  TSpecified<std::string> time;
  InfoNodeType tollLocationType{};
  std::int32_t tollStationID = 0;
  TSpecified<std::string> tollStationName;
};

class TollCostInfo : public TransientVO {
  TARNIVO_REMOTABLE(TollCostInfo)
public:
  // Here the zero value is NONE, so an untouched currency does read as no currency.
  Currency currency{};
  TSpecified<std::string> currencyName;
  TSpecified<std::string> streetName;
  std::int32_t tollDistance = 0;
  std::int32_t tollPrice = 0;
  std::int32_t tollProviderID = 0;
  TSpecified<std::string> tollProviderName;
  std::int32_t tollSectionID = 0;
  TSpecified<std::string> tollSectionName;
  // NONE is the last of the twelve toll types, value 11, and the zero value is SPECIALCHARGE. An
  // entry whose type was never filled in thus looks like a special charge, in contrast to currency
  // above.
  TollType tollType{};
  TSpecified<std::int32_t> vehicleTarifID;
  // Entry and exit stations are separate optional objects, so check each before use; one can be
  // present without the other.
  TSpecifiedObject<TollStationDescription> tollStationFrom;
  TSpecifiedObject<TollStationDescription> tollStationTo;
};

class CountryInfo : public TransientVO {
  TARNIVO_REMOTABLE(CountryInfo)
public:
  TSpecified<std::string> additionalInfo;
  TSpecified<std::string> countryCode;
  Currency currency{};
  TSpecified<std::string> currencyName;
  std::int32_t iuCode = 0;
  TSpecified<std::int32_t> scenarioId;
  TSpecified<std::string> tollName;
  TSpecifiedObject<RouteInfo> partRouteInfo;
  TSpecifiedArray<RouteInfo> wrappedPerNCRouteInfo;
  // This list and the price list below hold bare integers with no toll type attached, so position
  // is the only key to what an entry stands for. Do not sort or filter either list on its own.
  TSpecifiedValues<std::int32_t> wrappedPerTypeTollDistance;
  TSpecifiedValues<std::int32_t> wrappedPerTypeTollPrice;
  TSpecifiedArray<TollCostInfo> wrappedTollCostInfos;
  TSpecifiedObject<TollTotals> tollTotals;
};

class TollCost : public TransientVO {
  TARNIVO_REMOTABLE(TollCost)
public:
  std::int32_t cost = 0;
  Currency currency{};
  std::int32_t iuCode = 0;
  // Untouched, it reads as SPECIALCHARGE (0) and not NONE (11), as in TollCostInfo.
  TollType type_{};  // "type" on the wire
};

class PartTollCosts : public TransientVO {
  TARNIVO_REMOTABLE(PartTollCosts)
public:
  std::int32_t distance = 0;
  // Each cost carries its own currency, so amounts in this list can be added up only after
  // checking that their currencies agree.
  TSpecifiedArray<TollCost> wrappedCosts;
};

class ExtendedRoute : public TransientVO {
  TARNIVO_REMOTABLE(ExtendedRoute)
public:
  TSpecifiedArray<CountryInfo> wrappedCountryInfos;
  TSpecifiedArray<PartTollCosts> wrappedPartTollCosts;
  // The route is held as an optional member and not inherited, so an ExtendedRoute can carry toll
  // data without one and cannot be passed as a Route.
  TSpecifiedObject<Route> route;
};

class TimeEvent : public TransientVO {
  TARNIVO_REMOTABLE(TimeEvent)
public:
  std::int32_t period = 0;
  // Like tourPointIdx below, an index whose default 0 is also a valid position; check it against
  // the size of the list it is used on.
  std::int32_t segmentIdx = 0;
  std::int32_t startTime = 0;
  std::int32_t tourPointIdx = 0;
  // An event whose type was never set reads as DRIVING (0).
  TimeEventType type_{};  // "type" on the wire
};

class TourPoint : public TransientVO {
  TARNIVO_REMOTABLE(TourPoint)
public:
  // The times of a stop are plain integers and not date values, and 0 is also what an unfilled
  // member holds. The result counterpart of TourPointDesc, which holds the wishes for the stop.
  std::int32_t arrivalTime = 0;
  std::int32_t departureTime = 0;
  std::int32_t endOfService = 0;
  bool serviceViolation = false;
  std::int32_t startOfService = 0;
  std::int32_t stationIdx = 0;
  bool timeWindowViolation = false;
};

class TourSummary : public TransientVO {
  TARNIVO_REMOTABLE(TourSummary)
public:
  std::int32_t drivingPeriod = 0;
  std::int32_t earliness = 0;
  std::int32_t idlePeriod = 0;
  TSpecified<TXSDateTime> latestTourStart;
  // The remaining allowances are optional while the periods around them are plain: here a value of
  // 0 means nothing is left, which must not be confused with a value that was not supplied.
  TSpecified<std::int32_t> remainingBreakPeriod;
  TSpecified<std::int32_t> remainingDrivingTimeBeforeNextBreak;
  TSpecified<std::int32_t> remainingShiftPeriod;
  TSpecified<std::int32_t> remainingWorkingHoursDuringShift;
  std::int32_t servicePeriod = 0;
  std::int32_t totalPeriod = 0;
  std::int32_t waitingPeriod = 0;
};

// Inherits the route, country and part toll data, and adds the events, stops and summary of the
// tour.
class Tour : public ExtendedRoute {
  TARNIVO_REMOTABLE(Tour)
public:
  TSpecifiedArray<TimeEvent> wrappedTimeEvents;
  TSpecifiedArray<TourPoint> wrappedTourPoints;
  TSpecifiedObject<TourSummary> tourSummary;
};

class MatrixInfo : public TransientVO {
  TARNIVO_REMOTABLE(MatrixInfo)
public:
  // A flat list with no row or column count beside it, so a reader must know from its own request
  // how the entries are arranged.
  TSpecifiedArray<RouteInfo> wrappedMatrixInfo;
};

class BulkRouteInfoResult : public TransientVO {
  TARNIVO_REMOTABLE(BulkRouteInfoResult)
public:
  // SUCCESS is 0, so a freshly built result already claims success. Test routeInfo as well as the
  // code before using the route, since it is a separate optional member.
  ErrorCode errorCode{};
  TSpecified<std::string> errorDescription;
  TSpecifiedObject<RouteInfo> routeInfo;
};

class BulkRouteInfo : public TransientVO {
  TARNIVO_REMOTABLE(BulkRouteInfo)
public:
  TSpecifiedArray<BulkRouteInfoResult> wrappedBulkRouteInfoResult;
};

class ReachableObject : public TransientVO {
  TARNIVO_REMOTABLE(ReachableObject)
public:
  TSpecifiedObject<UniqueGeoID> branchNode;
  TSpecifiedObject<ReachableObjectDescr> object_;  // "object" on the wire
  // Optional on its own, like the object and branch node, so finding one of the three does not
  // imply the others.
  TSpecifiedObject<RouteInfo> routeInfo;
};

class ReachableObjects : public TransientVO {
  TARNIVO_REMOTABLE(ReachableObjects)
public:
  TSpecifiedArray<ReachableObject> wrappedReachableObject;
};

class IsochroneSegment : public TransientVO {
  TARNIVO_REMOTABLE(IsochroneSegment)
public:
  bool direction = false;
  std::int32_t distOnSgm = 0;
  std::int32_t kumulDist = 0;
  std::int32_t kumulTime = 0;
  std::int32_t timeOnSgm = 0;
  // A list under a singular name, as in WaypointDesc.
  TSpecifiedArray<UniqueGeoID> wrappedSegmentID;
};

class IsochroneInfo : public TransientVO {
  TARNIVO_REMOTABLE(IsochroneInfo)
public:
  std::int32_t horizon = 0;
  // A single record despite the plural name; more than one segment identifier fits only through
  // the list inside it.
  TSpecifiedObject<IsochroneSegment> isoSegments;
  // Also one object, and absent or present independently of isoSegments, so readers should check
  // both in line with the IsochroneDetail they asked for.
  TSpecifiedObject<LineString> polys;
};

class Isochrone : public TransientVO {
  TARNIVO_REMOTABLE(Isochrone)
public:
  TSpecified<std::string> additional;
  // One entry per IsochroneInfo, each carrying its own horizon, so match entries by that number
  // where several horizons were requested.
  TSpecifiedArray<IsochroneInfo> wrappedIsochrones;
};

class ReachInfo : public TransientVO {
  TARNIVO_REMOTABLE(ReachInfo)
public:
  // Starts false, so an unfilled entry counts as not reachable. Even when it is true, the branch
  // node and route info are optional members and need their own check.
  bool reachable = false;
  TSpecifiedObject<UniqueGeoID> branchNode;
  TSpecifiedObject<RouteInfo> routeInfo;
};

class Reach : public TransientVO {
  TARNIVO_REMOTABLE(Reach)
public:
  TSpecified<std::string> additional;
  TSpecifiedArray<ReachInfo> wrappedReachInfo;
};

// ---- Lists: (name, item type, namespace label). Each holds the items of the members that name it.
// An entry list laid out by hand: the formatter would stair-step it.
// clang-format off
#define TARNIVO_MAP_XROUTE_RECORD_LISTS(X)                                                                 \
  X(ArrayOfInterval, Interval, XRoute) X(ArrayOfRoutingOption, RoutingOption, XRoute)                      \
  X(ArrayOfVehicleOption, VehicleOption, XRoute) X(ArrayOfReachableObjectDescr, ReachableObjectDescr, XRoute) \
  X(ArrayOfReachInfo, ReachInfo, XRoute) X(ArrayOfBulkRouteInfoResult, BulkRouteInfoResult, XRoute)         \
  X(ArrayOfReachableObject, ReachableObject, XRoute) X(ArrayOfIsochroneInfo, IsochroneInfo, XRoute)         \
  X(ArrayOfTimeEvent, TimeEvent, XRoute) X(ArrayOfExceptionPath, ExceptionPath, XRoute)                     \
  X(ArrayOfTourPoint, TourPoint, XRoute) X(ArrayOfRouteInfo, RouteInfo, XRoute)                             \
  X(ArrayOfTollScenario, TollScenario, XRoute) X(ArrayOfPartTollCosts, PartTollCosts, XRoute)               \
  X(ArrayOfTollCostInfo, TollCostInfo, XRoute) X(ArrayOfCountryInfo, CountryInfo, XRoute)                   \
  X(ArrayOfTollCost, TollCost, XRoute) X(ArrayOfPoint, Point2, Common)                                      \
  X(ArrayOfPlainPolygon, PlainPolygon, Common) X(ArrayOfPlainGeometryBase, PlainGeometryBase, Common)       \
  X(ArrayOfPlainLineString, PlainLineString, Common) X(ArrayOfPlainLinearRing, PlainLinearRing, Common)     \
  X(ArrayOfPrefSubTree, PrefSubTree, Preferences) X(ArrayOfProperty, Property_, Preferences)                \
  X(ArrayOfCallerContextProperty, CallerContextProperty, BaseServices)
// clang-format on
#define TARNIVO_MAP_XROUTE_DECLARE_LIST(Name, ...) const TArrayTypeInfo& Name();
// This expansion uses only the first argument and yields, for example, const TArrayTypeInfo&
// ArrayOfInterval(); the item type and namespace label serve other expansions of the list. The
// first argument need not echo the item class: ArrayOfPoint holds Point2 and ArrayOfProperty holds
// Property_. A definition must return an object that outlives the call, since callers receive a
// reference.
TARNIVO_MAP_XROUTE_RECORD_LISTS(TARNIVO_MAP_XROUTE_DECLARE_LIST)
#undef TARNIVO_MAP_XROUTE_DECLARE_LIST
const TArrayTypeInfo& ArrayOfGeometryEncoding();
// Declared apart from the macro list, like the geometry encodings, because the items are plain
// values and not record classes; this is the kind of list the std::int32_t members use, such as
// wrappedHorizons.
const TArrayTypeInfo& ArrayOfInt();

// Registers the records, enumerations and lists above under their namespaces and XML names;
// part of the map binding's one registration pass, after the route types.
void RegisterWS_GetMapXRouteTypes(TRemotableTypeRegistry& registry);

}  // namespace tarnivo
