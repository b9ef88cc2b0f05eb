/*
 * Describes the routing service to the SOAP layer: its enumerations, value types, faults, messages
 * and operations. Macro lists drive most of it; one list is expanded several times, first to
 * define type descriptions and later to register them, so both stay in step. RegisterXRoute is the
 * entry point and runs once, registering the interface first and then the types with their
 * namespaces. The descriptions are built on first use and shared from then on.
 */
#include "services/XRoute.h"

#include <mutex>

#include "services/XRoute_wrappers.h"
#include "services/soap_binding.h"
#include "services/ws_getmap_xroute_types.h"

namespace tarnivo::XRoute {

// The registration macros below build these names by pasting kNs onto the Ns argument of a list
// entry, so an entry with Common there uses kNsCommon. Renaming a constant, or adding an entry
// whose namespace has no constant, breaks the build.
const std::string kNsXRouteService = "http://service.xroute.schema.invalid";
const std::string kNsXRouteTypes = "http://types.xroute.schema.invalid";
const std::string kNsXRoute = kXRouteNamespace;
const std::string kNsCommon = kXCommonNamespace;
const std::string kNsValueObjects = kXValueObjectsNamespace;
const std::string kNsPersistentObjects = kXPersistentObjectsNamespace;
const std::string kNsWrapperTypes = kXWrapperTypesNamespace;
const std::string kNsBaseServices = kXBaseServicesNamespace;
const std::string kNsCoreExceptions = "http://exception.core.schema.invalid";
const std::string kNsMessagingExceptions = "http://exception.messaging.schema.invalid";
const std::string kNsXmlSchema = "http://www.w3.org/2001/XMLSchema";

// ---- Enumerations
#define TARNIVO_XROUTE_DEFINE_ENUM(E, Ns, ...)                                                           \
  const TEnumInfo& EnumTypeInfo(E) {                                                                     \
    static const TEnumInfo info =                                                                        \
        EnumInfoFromList(#E, #__VA_ARGS__, {{"NORMAL2", "NORMAL"}, {"ALL2", "ALL"}, {"NONE2", "NONE"}}); \
    return info;                                                                                         \
  }
// Expands to one EnumTypeInfo overload per enumeration; the unnamed parameter serves only to
// select the overload. The enumerators are turned into a single text for EnumInfoFromList, and the
// pairs passed along tie NORMAL2, ALL2 and NONE2 to NORMAL, ALL and NONE. Ns is unused here and
// matters at registration.
TARNIVO_XROUTE_ENUMS(TARNIVO_XROUTE_DEFINE_ENUM)
#undef TARNIVO_XROUTE_DEFINE_ENUM

// ---- Roots and value types
TARNIVO_REMOTABLE_TYPE(TransientVO)
TARNIVO_REMOTABLE_TYPE(VO)
TARNIVO_REMOTABLE_DERIVED_TYPE(AuditedVO, VO)
TARNIVO_REMOTABLE_TYPE(OID)
#define TARNIVO_XROUTE_DEFINE_VALUE_TYPE(C, Base, Ns) TARNIVO_REMOTABLE_DERIVED_TYPE(C, Base)
TARNIVO_XROUTE_VALUE_TYPES(TARNIVO_XROUTE_DEFINE_VALUE_TYPE)
#undef TARNIVO_XROUTE_DEFINE_VALUE_TYPE

// ---- Faults
TARNIVO_REMOTABLE_TYPE(StackElement, TARNIVO_MEMBER(StackElement, className).Attribute(),
                       TARNIVO_MEMBER(StackElement, errorKey).Attribute(),
                       TARNIVO_MEMBER(StackElement, message_).XmlName("message").Attribute(),
                       TARNIVO_MEMBER(StackElement, cause), TARNIVO_MEMBER(StackElement, wrappedContext))
TARNIVO_REMOTABLE_TYPE(BaseException, TARNIVO_MEMBER(BaseException, transactionId).Attribute(),
                       TARNIVO_MEMBER(BaseException, stackElement))
TARNIVO_REMOTABLE_DERIVED_TYPE(BaseException2, BaseException)
#define TARNIVO_XROUTE_DEFINE_FAULT(C, Base, Ns) \
  TARNIVO_REMOTABLE_DERIVED_TYPE(C, Base)        \
  TARNIVO_REMOTABLE_DERIVED_TYPE(C##2, C)
TARNIVO_XROUTE_FAULTS(TARNIVO_XROUTE_DEFINE_FAULT)
#undef TARNIVO_XROUTE_DEFINE_FAULT

// ---- Requests and responses
TARNIVO_REMOTABLE_TYPE(calculateExtendedRoute, TARNIVO_MEMBER(calculateExtendedRoute, ArrayOfWaypointDesc_1),
                       TARNIVO_MEMBER(calculateExtendedRoute, ArrayOfRoutingOption_2),
                       TARNIVO_MEMBER(calculateExtendedRoute, ArrayOfExceptionPath_3),
                       TARNIVO_MEMBER(calculateExtendedRoute, ResultListOptions_4),
                       TARNIVO_MEMBER(calculateExtendedRoute, CountryInfoOptions_5),
                       TARNIVO_MEMBER(calculateExtendedRoute, CallerContext_6))
TARNIVO_REMOTABLE_TYPE(calculateIsochrones, TARNIVO_MEMBER(calculateIsochrones, WaypointDesc_1),
                       TARNIVO_MEMBER(calculateIsochrones, IsochroneOptions_2),
                       TARNIVO_MEMBER(calculateIsochrones, ArrayOfRoutingOption_3),
                       TARNIVO_MEMBER(calculateIsochrones, ArrayOfExceptionPath_4),
                       TARNIVO_MEMBER(calculateIsochrones, CallerContext_5))
TARNIVO_REMOTABLE_TYPE(calculateMatrixInfo, TARNIVO_MEMBER(calculateMatrixInfo, ArrayOfWaypointDesc_1),
                       TARNIVO_MEMBER(calculateMatrixInfo, ArrayOfWaypointDesc_2),
                       TARNIVO_MEMBER(calculateMatrixInfo, ArrayOfRoutingOption_3),
                       TARNIVO_MEMBER(calculateMatrixInfo, ArrayOfExceptionPath_4),
                       TARNIVO_MEMBER(calculateMatrixInfo, MatrixOptions_5),
                       TARNIVO_MEMBER(calculateMatrixInfo, CallerContext_6))
TARNIVO_REMOTABLE_TYPE(calculateReachableObjects, TARNIVO_MEMBER(calculateReachableObjects, WaypointDesc_1),
                       TARNIVO_MEMBER(calculateReachableObjects, ExpansionDescription_2),
                       TARNIVO_MEMBER(calculateReachableObjects, ArrayOfWaypointDesc_3),
                       TARNIVO_MEMBER(calculateReachableObjects, ArrayOfRoutingOption_4),
                       TARNIVO_MEMBER(calculateReachableObjects, ArrayOfExceptionPath_5),
                       TARNIVO_MEMBER(calculateReachableObjects, CallerContext_6))
TARNIVO_REMOTABLE_TYPE(calculateRoute, TARNIVO_MEMBER(calculateRoute, ArrayOfWaypointDesc_1),
                       TARNIVO_MEMBER(calculateRoute, ArrayOfRoutingOption_2),
                       TARNIVO_MEMBER(calculateRoute, ArrayOfExceptionPath_3),
                       TARNIVO_MEMBER(calculateRoute, ResultListOptions_4),
                       TARNIVO_MEMBER(calculateRoute, CallerContext_5))
TARNIVO_REMOTABLE_TYPE(calculateRouteInfo, TARNIVO_MEMBER(calculateRouteInfo, ArrayOfWaypointDesc_1),
                       TARNIVO_MEMBER(calculateRouteInfo, ArrayOfRoutingOption_2),
                       TARNIVO_MEMBER(calculateRouteInfo, ArrayOfExceptionPath_3),
                       TARNIVO_MEMBER(calculateRouteInfo, CallerContext_4))
#define TARNIVO_XROUTE_DEFINE_MESSAGES(Op, Result)                           \
  TARNIVO_REMOTABLE_TYPE(Op##Response, TARNIVO_MEMBER(Op##Response, result)) \
  TARNIVO_REMOTABLE_DERIVED_TYPE(Op##2, Op)                                  \
  TARNIVO_REMOTABLE_DERIVED_TYPE(Op##Response2, Op##Response)
TARNIVO_XROUTE_OPERATIONS(TARNIVO_XROUTE_DEFINE_MESSAGES)
#undef TARNIVO_XROUTE_DEFINE_MESSAGES

// ---- Interface
const TSoapInterfaceInfo& XRouteWSInterface() {
  static const TSoapInterfaceInfo info = [] {
    std::vector<std::string> operations;
// Turns the operation's identifier into text, so the names come from the same list that generates
// the response classes and the twins. The request tables above are written by hand, so a new
// operation needs its own table besides the list entry.
#define TARNIVO_XROUTE_OPERATION_NAME(Op, Result) operations.push_back(#Op);
    TARNIVO_XROUTE_OPERATIONS(TARNIVO_XROUTE_OPERATION_NAME)
#undef TARNIVO_XROUTE_OPERATION_NAME
    TSoapInterfaceInfo i = DocLitInterface("XRouteWS", kNsXRouteService, operations, TSoapVersion::sv11, "UTF-8");
    // The request and response elements are the argument and the result themselves; the default
    // SOAP action is empty.
    for (TSoapOperationInfo& op : i.operations) {
      op.sAction.clear();
      // Matches the single member, result, that the tables give every response class.
      op.sResultName = "result";
    }
    return i;
  }();
  return info;
}

const std::vector<TArgumentName>& XRouteWSArgumentNames() {
  static const std::vector<TArgumentName> names = [] {
    std::vector<TArgumentName> v;
    for (const TSoapOperationInfo& op : XRouteWSInterface().operations)
      v.push_back({op.sName, "parameters1", "parameters"});
    // Every operation gets the same pair of names: for calculateRoute the entry is
    // "calculateRoute", "parameters1", "parameters". Walking the interface description means that
    // a new operation gets its entry without a change here.
    return v;
  }();
  return names;
}

namespace {

void RegisterTypes(TRemotableTypeRegistry& registry) {
  // These four roots are not in the value type list, so they are registered by hand. Note the
  // split: TransientVO goes under the value objects namespace, the other three under the
  // persistent objects one.
  registry.RegisterClass(TransientVO::TypeInfo(), kNsValueObjects);
  registry.RegisterClass(VO::TypeInfo(), kNsPersistentObjects);
  registry.RegisterClass(AuditedVO::TypeInfo(), kNsPersistentObjects);
  registry.RegisterClass(OID::TypeInfo(), kNsPersistentObjects);
// Base is ignored here, since the derivation was already recorded when the type was defined. Ns is
// pasted into the constant's name, so it must be a bare word in the list and not a string.
#define TARNIVO_XROUTE_REGISTER_VALUE_TYPE(C, Base, Ns) registry.RegisterClass(C::TypeInfo(), kNs##Ns);
  TARNIVO_XROUTE_VALUE_TYPES(TARNIVO_XROUTE_REGISTER_VALUE_TYPE)
#undef TARNIVO_XROUTE_REGISTER_VALUE_TYPE

#define TARNIVO_XROUTE_REGISTER_ENUM(E, Ns, ...) registry.RegisterEnum(EnumTypeInfo(E{}), kNs##Ns);
  TARNIVO_XROUTE_ENUMS(TARNIVO_XROUTE_REGISTER_ENUM)
#undef TARNIVO_XROUTE_REGISTER_ENUM

  RegisterWrappers(registry);
  RegisterNestedWrappers(registry);

  // Each twin after its base, so that a fault or request read by name builds the base.
  registry.RegisterClass(StackElement::TypeInfo(), kNsCoreExceptions);
  registry.RegisterClass(BaseException::TypeInfo(), kNsCoreExceptions);
  // The third argument registers the twin under its base's name instead of its own, so two classes
  // share one wire name and the order of these two lines matters.
  registry.RegisterClass(BaseException2::TypeInfo(), kNsCoreExceptions, "BaseException");
#define TARNIVO_XROUTE_REGISTER_FAULT(C, Base, Ns) \
  registry.RegisterClass(C::TypeInfo(), kNs##Ns);  \
  registry.RegisterClass(C##2 ::TypeInfo(), kNs##Ns, #C);
  // Each fault yields two registrations, the class and its twin with the suffix 2, both under the
  // fault's own name. The messages that follow yield four: calculateRoute and
  // calculateRouteResponse, then calculateRoute2 and calculateRouteResponse2 under those same two
  // names.
  TARNIVO_XROUTE_FAULTS(TARNIVO_XROUTE_REGISTER_FAULT)
#undef TARNIVO_XROUTE_REGISTER_FAULT
#define TARNIVO_XROUTE_REGISTER_MESSAGES(Op, Result)                \
  registry.RegisterClass(Op::TypeInfo(), kNsXRouteTypes);           \
  registry.RegisterClass(Op##Response::TypeInfo(), kNsXRouteTypes); \
  registry.RegisterClass(Op##2 ::TypeInfo(), kNsXRouteTypes, #Op);  \
  registry.RegisterClass(Op##Response2::TypeInfo(), kNsXRouteTypes, #Op "Response");
  TARNIVO_XROUTE_OPERATIONS(TARNIVO_XROUTE_REGISTER_MESSAGES)
#undef TARNIVO_XROUTE_REGISTER_MESSAGES
}

}  // namespace

}  // namespace tarnivo::XRoute

namespace tarnivo {

void RegisterXRoute() {
  static std::once_flag once;
  // Nothing run inside this block may call RegisterXRoute again, because a nested call_once on the
  // same flag would deadlock.
  std::call_once(once, [] {
    TRemotableTypeRegistry& registry = RemTypeRegistry();
    registry.RegisterInterface(XRoute::XRouteWSInterface());
    XRoute::RegisterTypes(registry);
  });
}

}  // namespace tarnivo
