#pragma once
// Client binding of the xRoute routing service: the interface XRouteWS, the record, fault and
// list-wrapper types of its schema, and their registration. No command calls the service and it
// has no endpoint: only the registration runs, after the map binding's, so that a look-up by XML
// name keeps answering with the map binding's types while a look-up by class answers each class
// of this binding with its own registration.
//
// Every type is a class of its own (namespace tarnivo::XRoute), generated from the tables below.
// The value types carry no members: nothing in the system reads or writes them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"

namespace tarnivo {

// Registers the interface XRouteWS and every type of the binding; runs once. Comes after the
// map binding's registration (RegisterServiceTypes keeps the order).
void RegisterXRoute();

}  // namespace tarnivo

namespace tarnivo::XRoute {

// Namespaces of the binding; those shared with the map binding are the same URIs.
extern const std::string kNsXRouteService;  // the interface's own namespace
extern const std::string kNsXRouteTypes;    // request and response elements
extern const std::string kNsXRoute;
extern const std::string kNsCommon;
extern const std::string kNsValueObjects;
extern const std::string kNsPersistentObjects;
extern const std::string kNsWrapperTypes;
extern const std::string kNsBaseServices;
extern const std::string kNsCoreExceptions;
extern const std::string kNsMessagingExceptions;
extern const std::string kNsXmlSchema;

// ---- Enumerations: (name, namespace label, values from 0). A value's XML name is its own name
// without a final "_"; the "2" spellings that dodge a clash travel as NORMAL, ALL and NONE.
// An entry list laid out by hand: the formatter would stair-step it.
// clang-format off
#define TARNIVO_XROUTE_ENUMS(X)                                                                                       \
  X(LinkType, XRoute, NEXT_NODE, NEXT_SEGMENT, NEXT_MAIN_NODE, FUZZY_LINKING, AUTO_LINKING, NEXT_MAIN_TOLL_NODE,      \
    TOLL_STATION)                                                                                                     \
  X(RoutingParameter, XRoute, OPTIMIZATION, SPEED_PROFILE, AVOID_TOLLROADS, AVOID_VIGNETTEROADS, AVOID_HIGHWAYS,      \
    AVOID_FERRIES, AVOID_RESIDENTS_ONLY, AVOID_URBAN_AREAS, AVOID_RAMPS, EXCLUDE_COUNTRIES, ROUTING_COUNTRIES,        \
    ROUTING_RECTANGLE, ROUTE_LANGUAGE, START_TIME, IS_DESTTIME, DYNAMIC_PROFILE, ENABLE_DYNAMIC, ENABLE_ROADEDITOR,   \
    START_TIME_ROADEDITOR, ROADEDITOR_LAYERNAME, ROADEDITOR_ATTRIBUTESET, ROADEDITOR_ADDITIONAL_OPTIONS,              \
    DISTANCE_MEASURE, COUNTRY_ENCODING, GENERATE_EXTWAYPOINTS, EXPERT_OPTIONS, REQUEST_VERSION)                       \
  X(DetailLevel, XRoute, BORDERS, VERY_IMPORTANT, STANDARD, LESS_IMPORTANT, OTHER_OPPORTUNITIES, ORTHOGONAL, ALL)     \
  X(InfoNodeType, XRoute, NORMAL, AE, AS_, AD, AK, BORDER, BUILT_UP, FERRY, TOLL_ROAD, SIGN)                          \
  X(ManoeuvreType, XRoute, FURTHER, KEEP, TURN, UTURN, ENTER, EXIT, ENTER_RA, STAY_RA, EXIT_RA, CHANGE, ENTER_FERRY,  \
    EXIT_FERRY, EXIT_RA_ENTER, EXIT_RA_ENTER_FERRY)                                                                   \
  X(TurnOrient, XRoute, STRAIGHT, LEFT, RIGHT)                                                                        \
  X(TurnWeight, XRoute, NORMAL2, HALF, STRONG)                                                                        \
  X(NetworkClass, XRoute, MOTORWAY, HIGHWAY, TRUNK_ROAD, COUNTRY_ROAD, CITY_ROAD, RESIDENTIAL_ROAD, SPECIAL_ROAD,     \
    CYCLE_AND_WALKWAY)                                                                                                \
  X(BrunnelCode, XRoute, NOTHING, OVER_WATER, UNDER_WATER, OVER_TRAIN, UNDER_TRAIN, OVER_STREET, UNDER_STREET,        \
    BRIDGE, TUNNEL)                                                                                                   \
  X(ErrorCode, XRoute, GENERAL_ENGINE_ERROR, GENERAL_INITIALIZATION_ERROR, GENERAL_CALCULATION_ERROR,                 \
    INVALID_PROPERTY_ERROR, INVALID_OPTION_ERROR, CONFLICTING_PROPERTIES_ERROR, CONFLICTING_OPTIONS_ERROR,            \
    GENERAL_LICENSE_ERROR)                                                                                            \
  X(Currency, XRoute, NONE, EUR, GBP, DKK, NOK, SEK, CHF, PLN, SIT, SKK, SK, TRL, USD, CAD, JPY, ROL, BGN, HUF, HRK,   \
    MKD, ALL2, BAM, EEK, CSD, LVL, LTL, MTL, MDL, CYP, ZAR, CZK)                                                      \
  X(TollType, XRoute, SPECIALCHARGE, NATIONALTOLL, CITYTOLL, SPECIALCHARGEBRIDGE, SPECIALCHARGETUNNEL,                \
    SPECIALCHARGEFERRY, SPECIALCHARGEINTERNATIONALFERRY, SPECIALCHARGEMOUNTAINPASS, RESERVED_2, RESERVED_3,           \
    RESERVED_4, NONE2)                                                                                                \
  X(ManoeuvreGroupType, XRoute, MG_TYPE1, MG_TYPE2)                                                                   \
  X(WayPointType, XRoute, START, VIA, DEST)                                                                           \
  X(IsochroneDetail, XRoute, POLYS_ONLY, SEGMENTS_ONLY, POLY_AND_SEGMENTS)                                            \
  X(ExpansionType, XRoute, EXP_TIME, EXP_DIST)                                                                        \
  X(CoordFormat, Common, OG_GEODECIMAL, PTV_MERCATOR, PTV_GEOMINSEC, PTV_GEODECIMAL, PTV_CONFORM, PTV_SUPERCONFORM,   \
    PTV_SMARTUNITS)                                                                                                   \
  X(GeometryEncoding, Common, PLAIN, WKB, WKT)                                                                        \
  X(RoadEditorOptions, XRoute, IS_URBAN_AREA, IS_RAMP, BLOCKS_CAR, BLOCKS_TRUCK, HAS_TOLL_CAR, HAS_TOLL_TRUCK,        \
    MAX_WEIGTH, MAX_HEIGHT, MAX_WIDTH, MAX_LENGTH, MAX_AXLE_LOAD, HAZARDOUS_TO_WATERS, HAZARDOUS_GOODS, COMBUSTIBLES,  \
    HEAVY_LOAD, SCENIC_ROUTE_TYPE1, SCENIC_ROUTE_TYPE2, SCENIC_ROUTE_TYPE3, SCENIC_ROUTE_TYPE4, SCENIC_ROUTE_TYPE5,   \
    OPT_BLOCKS1, OPT_BLOCKS2, OPT_BLOCKS3, OPT_BLOCKS4, OPT_BLOCKS5, OPT_BLOCKS6, OPT_BLOCKS7, OPT_BLOCKS8,           \
    OPT_MALUS1, OPT_MALUS2, OPT_MALUS3, OPT_MALUS4, FERRY_DURATION, EXT_INFO)
// clang-format on

#define TARNIVO_XROUTE_DECLARE_ENUM(E, Ns, ...) \
  enum class E { __VA_ARGS__ };                 \
  const TEnumInfo& EnumTypeInfo(E);
TARNIVO_XROUTE_ENUMS(TARNIVO_XROUTE_DECLARE_ENUM)
#undef TARNIVO_XROUTE_DECLARE_ENUM

// ---- Roots
class TransientVO : public TRemotable {
  TARNIVO_REMOTABLE(TransientVO)
};
class VO : public TRemotable {
  TARNIVO_REMOTABLE(VO)
};
class AuditedVO : public VO {
  TARNIVO_REMOTABLE(AuditedVO)
};
class OID : public TRemotable {
  TARNIVO_REMOTABLE(OID)
};

// ---- Value types: (name, base, namespace label), bases first.
// An entry list laid out by hand: the formatter would stair-step it.
// clang-format off
#define TARNIVO_XROUTE_VALUE_TYPES(X)                                                                               \
  X(RouteInfo, TransientVO, XRoute) X(Route, TransientVO, XRoute) X(DynamicInfo, TransientVO, XRoute)               \
  X(BoundingRectangle, TransientVO, XRoute) X(WaypointDesc, TransientVO, XRoute)                                    \
  X(RoutingOption, TransientVO, XRoute) X(RouteManoeuvre, TransientVO, XRoute)                                      \
  X(BrunnelManoeuvre, TransientVO, XRoute) X(UrbanManoeuvre, TransientVO, XRoute)                                   \
  X(RouteListSegment, TransientVO, XRoute) X(ManoeuvreAttributes, TransientVO, XRoute)                              \
  X(ResultListOptions, TransientVO, XRoute) X(DetailDescriptionOption, TransientVO, XRoute)                         \
  X(UniqueGeoID, TransientVO, XRoute) X(ExceptionPath, TransientVO, XRoute)                                         \
  X(SegmentAttributes, TransientVO, XRoute) X(MatrixOptions, TransientVO, XRoute)                                   \
  X(MatrixInfo, TransientVO, XRoute) X(ExtendedRoute, TransientVO, XRoute) X(CountryInfo, TransientVO, XRoute)      \
  X(TollCostInfo, TransientVO, XRoute) X(TollStationDescription, TransientVO, XRoute)                               \
  X(CountryInfoOptions, TransientVO, XRoute) X(ManoeuvreGroup, TransientVO, XRoute)                                 \
  X(WayPoint, TransientVO, XRoute) X(ReachInfo, TransientVO, XRoute) X(IsochroneSegment, TransientVO, XRoute)       \
  X(IsochroneInfo, TransientVO, XRoute) X(IsochroneOptions, TransientVO, XRoute)                                    \
  X(ExpansionDescription, TransientVO, XRoute) X(Isochrone, TransientVO, XRoute) X(Reach, TransientVO, XRoute)      \
  X(ExtWayPoint, WayPoint, XRoute) X(RequestOptions, TransientVO, Common) X(BoundingBox, TransientVO, Common)       \
  X(EncodedGeometryBase, TransientVO, Common) X(EncodedGeometry, EncodedGeometryBase, Common)                       \
  X(LineString, EncodedGeometry, Common) X(Point, EncodedGeometry, Common) X(LinearRing, EncodedGeometry, Common)   \
  X(PlainGeometryBase, TransientVO, Common) X(PlainLinearRing, PlainGeometryBase, Common)                           \
  X(Polygon, EncodedGeometry, Common) X(PlainPolygon, PlainGeometryBase, Common)                                    \
  X(PlainLineString, PlainGeometryBase, Common) X(PlainPoint, PlainGeometryBase, Common)                            \
  X(PlainMultiPoint, PlainGeometryBase, Common) X(PlainMultiLineString, PlainGeometryBase, Common)                  \
  X(PlainMultiPolygon, PlainGeometryBase, Common) X(PlainGeometryCollection, PlainGeometryBase, Common)             \
  X(MultiPoint, EncodedGeometry, Common) X(MultiLineString, EncodedGeometry, Common)                                \
  X(MultiPolygon, EncodedGeometry, Common) X(GeometryCollection, EncodedGeometry, Common)                           \
  X(CallerContext, TransientVO, BaseServices) X(CallerContextProperty, TransientVO, BaseServices)
// clang-format on

#define TARNIVO_XROUTE_DECLARE_VALUE_TYPE(C, Base, Ns) \
  class C : public Base {                              \
    TARNIVO_REMOTABLE(C)                               \
  };
TARNIVO_XROUTE_VALUE_TYPES(TARNIVO_XROUTE_DECLARE_VALUE_TYPE)
#undef TARNIVO_XROUTE_DECLARE_VALUE_TYPE

// ---- List wrappers. A wrapper has one optional, unbounded member named after its item type:
// one child element per item, directly inside the wrapper's element.

// Items of a wrapper: records (owned; a slot may be empty, written as nil) or simple values.
// Get answers a record's pointer or a value's copy (vector<bool> has no references). An index
// outside 0 .. Len() - 1 raises std::out_of_range.
template <class Slot>
class TWrappedList : public TSpecifiedMark {
public:
  std::size_t Len() const { return items_.size(); }
  void SetLen(std::size_t n) { items_.resize(n); }
  auto Get(std::size_t i) const {
    if constexpr (IsRecordSlot)
      return items_.at(i).get();
    else
      return Slot(items_.at(i));
  }
  void Set(std::size_t i, Slot item) { items_.at(i) = std::move(item); }
  const std::vector<Slot>& List() const { return items_; }
  void SetList(std::vector<Slot> items) {
    items_ = std::move(items);
    bSpecified_ = true;
  }
  void Add(Slot item) {
    items_.push_back(std::move(item));
    bSpecified_ = true;
  }
  void MarkSpecified() { bSpecified_ = true; }

private:
  static constexpr bool IsRecordSlot = requires(const Slot& s) { s.get()->GetTypeInfo(); };
  std::vector<Slot> items_;
};
template <class T>
using TWrappedRecords = TWrappedList<std::unique_ptr<T>>;
template <class V>
using TWrappedValues = TWrappedList<V>;

// Item types whose wrappers hold records: (item, namespace label of the wrapper). The last list
// has wrappers but no wrapper of wrappers.
// An entry list laid out by hand: the formatter would stair-step it.
// clang-format off
#define TARNIVO_XROUTE_RECORD_ITEMS(X)                                                                              \
  X(BoundingBox, Common) X(BoundingRectangle, XRoute) X(BrunnelManoeuvre, XRoute) X(CountryInfo, XRoute)         \
  X(CountryInfoOptions, XRoute)                                                                                     \
  X(DetailDescriptionOption, XRoute) X(DynamicInfo, XRoute) X(EncodedGeometry, Common)                              \
  X(EncodedGeometryBase, Common) X(ExceptionPath, XRoute) X(ExpansionDescription, XRoute) X(ExtWayPoint, XRoute)    \
  X(ExtendedRoute, XRoute) X(GeometryCollection, Common) X(Isochrone, XRoute) X(IsochroneInfo, XRoute)              \
  X(IsochroneOptions, XRoute) X(IsochroneSegment, XRoute) X(LineString, Common) X(LinearRing, Common)               \
  X(ManoeuvreAttributes, XRoute) X(ManoeuvreGroup, XRoute) X(MatrixInfo, XRoute) X(MatrixOptions, XRoute)           \
  X(MultiLineString, Common) X(MultiPoint, Common) X(MultiPolygon, Common) X(PlainGeometryBase, Common)             \
  X(PlainGeometryCollection, Common) X(PlainLineString, Common) X(PlainLinearRing, Common)                          \
  X(PlainMultiLineString, Common) X(PlainMultiPoint, Common) X(PlainMultiPolygon, Common) X(PlainPoint, Common)     \
  X(PlainPolygon, Common) X(Point, Common) X(Polygon, Common) X(Reach, XRoute) X(ReachInfo, XRoute)                 \
  X(RequestOptions, Common) X(ResultListOptions, XRoute) X(Route, XRoute) X(RouteInfo, XRoute)                      \
  X(RouteListSegment, XRoute) X(RouteManoeuvre, XRoute) X(RoutingOption, XRoute) X(SegmentAttributes, XRoute)       \
  X(TollCostInfo, XRoute) X(TollStationDescription, XRoute) X(UniqueGeoID, XRoute) X(UrbanManoeuvre, XRoute)        \
  X(WayPoint, XRoute) X(WaypointDesc, XRoute)
// clang-format on
#define TARNIVO_XROUTE_FLAT_RECORD_ITEMS(X) X(CallerContextProperty, BaseServices)

// Item types whose wrappers hold simple values: (item, member, C++ value type, XML Schema type).
// An entry list laid out by hand: the formatter would stair-step it.
// clang-format off
#define TARNIVO_XROUTE_SIMPLE_ITEMS(X)                                                                 \
  X(Boolean, Boolean_, bool, boolean) X(Calendar, Calendar, TXSDateTime, dateTime)                     \
  X(Double, Double_, double, double) X(Float, Float, float, float) X(Int, Int, std::int32_t, int)     \
  X(Long, Long, std::int64_t, long) X(Short, Short, std::int16_t, short)                               \
  X(String, String_, std::string, string)
// clang-format on

#define TARNIVO_XROUTE_DECLARE_RECORD_WRAPPER(Item, Ns) \
  class ArrayOf##Item : public TRemotable {             \
    TARNIVO_REMOTABLE(ArrayOf##Item)                    \
  public:                                               \
    TWrappedRecords<::tarnivo::XRoute::Item> Item;      \
  };
#define TARNIVO_XROUTE_DECLARE_ENUM_WRAPPER(Item, Ns, ...) \
  class ArrayOf##Item : public TRemotable {                \
    TARNIVO_REMOTABLE(ArrayOf##Item)                       \
  public:                                                  \
    TWrappedValues<::tarnivo::XRoute::Item> Item;          \
  };
#define TARNIVO_XROUTE_DECLARE_SIMPLE_WRAPPER(Item, Member, V, Xsd) \
  class ArrayOf##Item : public TRemotable {                         \
    TARNIVO_REMOTABLE(ArrayOf##Item)                                \
  public:                                                           \
    TWrappedValues<V> Member;                                       \
  };
// Wrappers of wrappers: one item per inner wrapper.
#define TARNIVO_XROUTE_DECLARE_NESTED_WRAPPER(Item, ...)             \
  class ArrayOfArrayOf##Item : public TRemotable {                   \
    TARNIVO_REMOTABLE(ArrayOfArrayOf##Item)                          \
  public:                                                            \
    TWrappedRecords<::tarnivo::XRoute::ArrayOf##Item> ArrayOf##Item; \
  };

TARNIVO_XROUTE_RECORD_ITEMS(TARNIVO_XROUTE_DECLARE_RECORD_WRAPPER)
TARNIVO_XROUTE_FLAT_RECORD_ITEMS(TARNIVO_XROUTE_DECLARE_RECORD_WRAPPER)
TARNIVO_XROUTE_ENUMS(TARNIVO_XROUTE_DECLARE_ENUM_WRAPPER)
TARNIVO_XROUTE_SIMPLE_ITEMS(TARNIVO_XROUTE_DECLARE_SIMPLE_WRAPPER)
TARNIVO_XROUTE_RECORD_ITEMS(TARNIVO_XROUTE_DECLARE_NESTED_WRAPPER)
TARNIVO_XROUTE_ENUMS(TARNIVO_XROUTE_DECLARE_NESTED_WRAPPER)
TARNIVO_XROUTE_SIMPLE_ITEMS(TARNIVO_XROUTE_DECLARE_NESTED_WRAPPER)

// Byte strings have no wrapper of their own: their wrapper of wrappers holds one byte string per
// item.
class ArrayOfArrayOfByte : public TRemotable {
  TARNIVO_REMOTABLE(ArrayOfArrayOfByte)
public:
  TWrappedValues<TByteDynArray> ArrayOfByte;
};

#undef TARNIVO_XROUTE_DECLARE_RECORD_WRAPPER
#undef TARNIVO_XROUTE_DECLARE_ENUM_WRAPPER
#undef TARNIVO_XROUTE_DECLARE_SIMPLE_WRAPPER
#undef TARNIVO_XROUTE_DECLARE_NESTED_WRAPPER

// ---- Faults
class StackElement : public TRemotable {
  TARNIVO_REMOTABLE(StackElement)
public:
  TSpecified<std::string> className;
  TSpecified<std::string> errorKey;
  TSpecified<std::string> message_;  // "message" on the wire
  TSpecifiedObject<StackElement> cause;
  TSpecifiedObject<ArrayOfString> wrappedContext;
};

class BaseException : public TRemotable {
  TARNIVO_REMOTABLE(BaseException)
public:
  TSpecified<std::string> transactionId;
  TSpecifiedObject<StackElement> stackElement;
};

// (name, base, namespace label), bases first; each has a twin named with a final "2".
// An entry list laid out by hand: the formatter would stair-step it.
// clang-format off
#define TARNIVO_XROUTE_FAULTS(X)                                                                       \
  X(SystemException, BaseException, CoreExceptions) X(BusinessException, BaseException, CoreExceptions) \
  X(RemoteAccessException, SystemException, CoreExceptions)                                             \
  X(UnexpectedException, SystemException, CoreExceptions)                                               \
  X(IllegalParameterException, BusinessException, CoreExceptions)                                       \
  X(MessagingServiceException, BusinessException, MessagingExceptions)                                  \
  X(XServiceException, BusinessException, Common) X(XRouteException, BusinessException, XRoute)         \
  X(ParameterNotSetException, IllegalParameterException, CoreExceptions)
// clang-format on

#define TARNIVO_XROUTE_DECLARE_FAULT(C, Base, Ns) \
  class C : public Base {                         \
    TARNIVO_REMOTABLE(C)                          \
  };
TARNIVO_XROUTE_FAULTS(TARNIVO_XROUTE_DECLARE_FAULT)
#define TARNIVO_XROUTE_DECLARE_FAULT_TWIN(C, Base, Ns) TARNIVO_XROUTE_DECLARE_FAULT(C##2, C, Ns)
TARNIVO_XROUTE_DECLARE_FAULT_TWIN(BaseException, TRemotable, CoreExceptions)
TARNIVO_XROUTE_FAULTS(TARNIVO_XROUTE_DECLARE_FAULT_TWIN)
#undef TARNIVO_XROUTE_DECLARE_FAULT_TWIN
#undef TARNIVO_XROUTE_DECLARE_FAULT

// ---- Requests and responses. A request's members are the operation's arguments, numbered in
// order; a response holds the result. The "2" twins are the elements the interface exchanges.
class calculateExtendedRoute : public TRemotable {
  TARNIVO_REMOTABLE(calculateExtendedRoute)
public:
  TSpecifiedObject<ArrayOfWaypointDesc> ArrayOfWaypointDesc_1;
  TSpecifiedObject<ArrayOfRoutingOption> ArrayOfRoutingOption_2;
  TSpecifiedObject<ArrayOfExceptionPath> ArrayOfExceptionPath_3;
  TSpecifiedObject<ResultListOptions> ResultListOptions_4;
  TSpecifiedObject<CountryInfoOptions> CountryInfoOptions_5;
  TSpecifiedObject<CallerContext> CallerContext_6;
};
class calculateIsochrones : public TRemotable {
  TARNIVO_REMOTABLE(calculateIsochrones)
public:
  TSpecifiedObject<WaypointDesc> WaypointDesc_1;
  TSpecifiedObject<IsochroneOptions> IsochroneOptions_2;
  TSpecifiedObject<ArrayOfRoutingOption> ArrayOfRoutingOption_3;
  TSpecifiedObject<ArrayOfExceptionPath> ArrayOfExceptionPath_4;
  TSpecifiedObject<CallerContext> CallerContext_5;
};
class calculateMatrixInfo : public TRemotable {
  TARNIVO_REMOTABLE(calculateMatrixInfo)
public:
  TSpecifiedObject<ArrayOfWaypointDesc> ArrayOfWaypointDesc_1;
  TSpecifiedObject<ArrayOfWaypointDesc> ArrayOfWaypointDesc_2;
  TSpecifiedObject<ArrayOfRoutingOption> ArrayOfRoutingOption_3;
  TSpecifiedObject<ArrayOfExceptionPath> ArrayOfExceptionPath_4;
  TSpecifiedObject<MatrixOptions> MatrixOptions_5;
  TSpecifiedObject<CallerContext> CallerContext_6;
};
class calculateReachableObjects : public TRemotable {
  TARNIVO_REMOTABLE(calculateReachableObjects)
public:
  TSpecifiedObject<WaypointDesc> WaypointDesc_1;
  TSpecifiedObject<ExpansionDescription> ExpansionDescription_2;
  TSpecifiedObject<ArrayOfWaypointDesc> ArrayOfWaypointDesc_3;
  TSpecifiedObject<ArrayOfRoutingOption> ArrayOfRoutingOption_4;
  TSpecifiedObject<ArrayOfExceptionPath> ArrayOfExceptionPath_5;
  TSpecifiedObject<CallerContext> CallerContext_6;
};
class calculateRoute : public TRemotable {
  TARNIVO_REMOTABLE(calculateRoute)
public:
  TSpecifiedObject<ArrayOfWaypointDesc> ArrayOfWaypointDesc_1;
  TSpecifiedObject<ArrayOfRoutingOption> ArrayOfRoutingOption_2;
  TSpecifiedObject<ArrayOfExceptionPath> ArrayOfExceptionPath_3;
  TSpecifiedObject<ResultListOptions> ResultListOptions_4;
  TSpecifiedObject<CallerContext> CallerContext_5;
};
class calculateRouteInfo : public TRemotable {
  TARNIVO_REMOTABLE(calculateRouteInfo)
public:
  TSpecifiedObject<ArrayOfWaypointDesc> ArrayOfWaypointDesc_1;
  TSpecifiedObject<ArrayOfRoutingOption> ArrayOfRoutingOption_2;
  TSpecifiedObject<ArrayOfExceptionPath> ArrayOfExceptionPath_3;
  TSpecifiedObject<CallerContext> CallerContext_4;
};

// (operation, result type), in the interface's order.
// An entry list laid out by hand: the formatter would stair-step it.
// clang-format off
#define TARNIVO_XROUTE_OPERATIONS(X)                                                               \
  X(calculateExtendedRoute, ExtendedRoute) X(calculateIsochrones, Isochrone)                       \
  X(calculateMatrixInfo, MatrixInfo) X(calculateReachableObjects, Reach) X(calculateRoute, Route)  \
  X(calculateRouteInfo, RouteInfo)
// clang-format on

#define TARNIVO_XROUTE_DECLARE_MESSAGES(Op, Result)     \
  class Op##Response : public TRemotable {              \
    TARNIVO_REMOTABLE(Op##Response)                     \
  public:                                               \
    TSpecifiedObject<::tarnivo::XRoute::Result> result; \
  };                                                    \
  class Op##2 : public Op{TARNIVO_REMOTABLE(Op##2)};    \
  class Op##Response2 : public Op##Response {           \
    TARNIVO_REMOTABLE(Op##Response2)                    \
  };
TARNIVO_XROUTE_OPERATIONS(TARNIVO_XROUTE_DECLARE_MESSAGES)
#undef TARNIVO_XROUTE_DECLARE_MESSAGES

// ---- The interface: one argument `parameters`, the request element itself (document/literal).
class XRouteWS {
public:
  virtual ~XRouteWS() = default;
#define TARNIVO_XROUTE_DECLARE_OPERATION(Op, Result) \
  virtual std::unique_ptr<Op##Response2> Op(const Op##2 & parameters) = 0;
  TARNIVO_XROUTE_OPERATIONS(TARNIVO_XROUTE_DECLARE_OPERATION)
#undef TARNIVO_XROUTE_DECLARE_OPERATION
};

const TSoapInterfaceInfo& XRouteWSInterface();

// The argument names the interface maps for each operation ("parameters1" to "parameters").
struct TArgumentName {
  std::string sOperation;
  std::string sInternal;
  std::string sExternal;
};
const std::vector<TArgumentName>& XRouteWSArgumentNames();

// The plain lists held by the wrappers, "Array_Of_" followed by the item type.
#define TARNIVO_XROUTE_DECLARE_PLAIN_LIST(Item, ...) const TArrayTypeInfo& Array_Of_##Item();
#define TARNIVO_XROUTE_DECLARE_NESTED_PLAIN_LIST(Item, ...) const TArrayTypeInfo& Array_Of_ArrayOf##Item();
TARNIVO_XROUTE_RECORD_ITEMS(TARNIVO_XROUTE_DECLARE_PLAIN_LIST)
TARNIVO_XROUTE_FLAT_RECORD_ITEMS(TARNIVO_XROUTE_DECLARE_PLAIN_LIST)
TARNIVO_XROUTE_ENUMS(TARNIVO_XROUTE_DECLARE_PLAIN_LIST)
TARNIVO_XROUTE_RECORD_ITEMS(TARNIVO_XROUTE_DECLARE_NESTED_PLAIN_LIST)
TARNIVO_XROUTE_ENUMS(TARNIVO_XROUTE_DECLARE_NESTED_PLAIN_LIST)
TARNIVO_XROUTE_SIMPLE_ITEMS(TARNIVO_XROUTE_DECLARE_NESTED_PLAIN_LIST)
#undef TARNIVO_XROUTE_DECLARE_PLAIN_LIST
#undef TARNIVO_XROUTE_DECLARE_NESTED_PLAIN_LIST
// The XML Schema lists: those of the simple wrappers and of the byte strings.
#define TARNIVO_XROUTE_DECLARE_XSD_LIST(Item, Member, V, Xsd) const TArrayTypeInfo& Array_Of_##Xsd();
TARNIVO_XROUTE_SIMPLE_ITEMS(TARNIVO_XROUTE_DECLARE_XSD_LIST)
#undef TARNIVO_XROUTE_DECLARE_XSD_LIST
const TArrayTypeInfo& Array_Of_base64Binary();

}  // namespace tarnivo::XRoute
