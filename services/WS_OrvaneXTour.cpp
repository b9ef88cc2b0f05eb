/*
 * Describes the tour service's records to the SOAP layer, registers them and sends the calls. The
 * member tables give the fields their wire description, and the array functions describe the lists
 * those tables refer to. The factory first runs the one-time registration, which brings in the map
 * binding as well, and then wraps a bound proxy. A call names its operation in the shared
 * interface description, passes the caller's record or values as named parameters and returns the
 * decoded answer. The wrapper keeps no state beyond the shared transport proxy.
 */
#include "services/WS_OrvaneXTour.h"

#include <mutex>

#include "platform/soap/doc_literal.h"
#include "services/soap_binding.h"
#include "services/ws_getmap.h"
#include "services/ws_getmap_route_types.h"

namespace tarnivo {

// Shorthand for the tables below, undefined again right after them so that such a short name
// cannot clash with later code. A field declared in the header but given no entry in its table has
// no wire description, so a new field needs both.
#define M(C, m) TARNIVO_MEMBER(C, m)
// For lists of whole numbers: the items are elements named "int", and the array description comes
// from ArrayOfInt2Ptr. INTS(XT_Depot, categories) becomes TARNIVO_MEMBER(XT_Depot,
// categories).Items("int").ArrayType(&ArrayOfInt2Ptr), so categories holding 4 and 7 has two "int"
// items.
#define INTS(C, m) TARNIVO_MEMBER(C, m).Items("int").ArrayType(&ArrayOfInt2Ptr)
// Serves the opening and operating interval lists, which share one item type. Break intervals have
// a record type of their own, so that field spells out its item name and array function. The macro
// may name a function defined further down because it is expanded only in the tables, after that
// definition.
#define INTERVALS(C, m) TARNIVO_MEMBER(C, m).Items("XT_OpeningInterval").ArrayType(&ArrayOfXT_OpeningIntervalPtr)

namespace {

// ArrayType is given functions that return a pointer, while the array accessors return references;
// these wrappers bridge the two. They must stand before the tables, which take their addresses.
// The pointer returned here stays valid because ArrayOfInt2 hands out a static object.
const TArrayTypeInfo* ArrayOfInt2Ptr() { return &ArrayOfInt2(); }
const TArrayTypeInfo* ArrayOfXT_OpeningIntervalPtr() { return &ArrayOfXT_OpeningInterval(); }
const TArrayTypeInfo* ArrayOfXT_BreakIntervalPtr() { return &ArrayOfXT_BreakInterval(); }
const TArrayTypeInfo* ArrayOfXT_DepotPtr() { return &ArrayOfXT_Depot(); }
const TArrayTypeInfo* ArrayOfXT_OrderPtr() { return &ArrayOfXT_Order(); }
const TArrayTypeInfo* ArrayOfXT_Order_PlannedPtr() { return &ArrayOfXT_Order_Planned(); }
const TArrayTypeInfo* ArrayOfXT_ChainPtr() { return &ArrayOfXT_Chain(); }

}  // namespace

// The entries follow the order of the declarations in the header, so the two can be compared line
// by line when a field is added or removed. For a list of records, the field names the array and
// Items names the elements in it: vehicules holds XT_Depot items.
TARNIVO_REMOTABLE_TYPE(XT_OpeningInterval, M(XT_OpeningInterval, iDuration), M(XT_OpeningInterval, iFrom),
                       M(XT_OpeningInterval, iTo))
TARNIVO_REMOTABLE_TYPE(XT_BreakInterval, M(XT_BreakInterval, iDuration), M(XT_BreakInterval, iFrom),
                       M(XT_BreakInterval, iTo))
TARNIVO_REMOTABLE_TYPE(XT_Depot, M(XT_Depot, id), M(XT_Depot, sName), M(XT_Depot, dLatitudeFrom),
                       M(XT_Depot, dLongitudeFrom), M(XT_Depot, dLatitudeTo), M(XT_Depot, dLongitudeTo),
                       M(XT_Depot, iDayBreakLength), M(XT_Depot, iDayBreakBegin), M(XT_Depot, iDayBreakEnd),
                       M(XT_Depot, iFrom), M(XT_Depot, iTo), INTS(XT_Depot, categories), INTS(XT_Depot, fixedOrders),
                       M(XT_Depot, dSpeedFactor), M(XT_Depot, iDimaId), M(XT_Depot, iUseDriverRegulations),
                       M(XT_Depot, iToursMustFitIntoSingleOperatingInterval),
                       M(XT_Depot, breakIntervals).Items("XT_BreakInterval").ArrayType(&ArrayOfXT_BreakIntervalPtr),
                       INTERVALS(XT_Depot, openingIntervals), INTERVALS(XT_Depot, openingIntervalsFrom),
                       INTERVALS(XT_Depot, openingIntervalsTo), INTERVALS(XT_Depot, operatingIntervals),
                       M(XT_Depot, drivingPeriodFactor), M(XT_Depot, servicePeriodFactor))
TARNIVO_REMOTABLE_TYPE(XT_Order, M(XT_Order, idPln), M(XT_Order, idUnit), M(XT_Order, bIsUnitFixed),
                       M(XT_Order, iPriority), M(XT_Order, iStatusId), M(XT_Order, idOpe), M(XT_Order, iType),
                       M(XT_Order, idOpeRef), M(XT_Order, idBefore), M(XT_Order, sName), M(XT_Order, dLatitude),
                       M(XT_Order, dLongitude), M(XT_Order, iFrom), M(XT_Order, iTo), M(XT_Order, iDuration),
                       INTS(XT_Order, quantities), INTERVALS(XT_Order, openingIntervals))
TARNIVO_REMOTABLE_TYPE(
    XT_PlanningOptimize_Request, M(XT_PlanningOptimize_Request, iDateOptimization),
    M(XT_PlanningOptimize_Request, sAccount), M(XT_PlanningOptimize_Request, sUserName),
    M(XT_PlanningOptimize_Request, sPassword),
    M(XT_PlanningOptimize_Request, vehicules).Items("XT_Depot").ArrayType(&ArrayOfXT_DepotPtr),
    M(XT_PlanningOptimize_Request, orders).Items("XT_Order").ArrayType(&ArrayOfXT_OrderPtr),
    M(XT_PlanningOptimize_Request, bAddUnscheduledOrders), M(XT_PlanningOptimize_Request, bPlanAllOrders),
    M(XT_PlanningOptimize_Request, bDebug), M(XT_PlanningOptimize_Request, bUsePriority),
    M(XT_PlanningOptimize_Request, bTourReductionStep), M(XT_PlanningOptimize_Request, bImprovmentStep),
    M(XT_PlanningOptimize_Request, iAvailableMachineTimeSec), M(XT_PlanningOptimize_Request, bBalancingTour),
    M(XT_PlanningOptimize_Request, iBalancingImportance), M(XT_PlanningOptimize_Request, iBalancingGoal),
    M(XT_PlanningOptimize_Request, iVehicleCountRank), M(XT_PlanningOptimize_Request, iTourCountRank),
    M(XT_PlanningOptimize_Request, iChainPeriodRank), M(XT_PlanningOptimize_Request, iTourPeriodRank),
    M(XT_PlanningOptimize_Request, iTourDrivingPeriodRank), M(XT_PlanningOptimize_Request, iTourDistanceRank),
    M(XT_PlanningOptimize_Request, iUnplannedOrdersRank), M(XT_PlanningOptimize_Request, iMaxTourCount),
    M(XT_PlanningOptimize_Request, iMaxTransportPointCountPerTour), M(XT_PlanningOptimize_Request, iMaxPeriod),
    M(XT_PlanningOptimize_Request, iMaxDrivingPeriod), M(XT_PlanningOptimize_Request, iMaxDistance),
    M(XT_PlanningOptimize_Request, iMaxDistanceFromFirstToLastTransportPoint),
    M(XT_PlanningOptimize_Request, iMaxDistanceBetweenTransportPoints))
TARNIVO_REMOTABLE_TYPE(XT_Order_Planned, M(XT_Order_Planned, idPln), M(XT_Order_Planned, idTour),
                       M(XT_Order_Planned, iType), M(XT_Order_Planned, idUnit), M(XT_Order_Planned, iDatePlanned),
                       M(XT_Order_Planned, iArrivalTime), M(XT_Order_Planned, iStartServiceTime),
                       M(XT_Order_Planned, iEndServiceTime), M(XT_Order_Planned, iDepartureTime),
                       M(XT_Order_Planned, iDrivingPeriod), M(XT_Order_Planned, iWaitingPeriod),
                       M(XT_Order_Planned, iServicePeriod), M(XT_Order_Planned, iBreakPeriodOnRoad),
                       M(XT_Order_Planned, iBreakPeriodAtTourPoint), M(XT_Order_Planned, iRestPeriodOnRoad),
                       M(XT_Order_Planned, iRestPeriodAtTourPoint), M(XT_Order_Planned, iDelay),
                       M(XT_Order_Planned, iEarliness), M(XT_Order_Planned, iStartDistance),
                       M(XT_Order_Planned, iDrivingDistance), INTS(XT_Order_Planned, iCurrentQuantities))
TARNIVO_REMOTABLE_TYPE(XT_Chain, M(XT_Chain, idUnit), M(XT_Chain, dCosts), M(XT_Chain, iDrivingPeriod),
                       M(XT_Chain, iPeriodFromStartLocation), M(XT_Chain, iPeriodToEndLocation),
                       M(XT_Chain, iDistanceFromStartLocation), M(XT_Chain, iDistanceToEndLocation))
TARNIVO_REMOTABLE_TYPE(
    XT_PlanningOptimize_Response, M(XT_PlanningOptimize_Response, iResult), M(XT_PlanningOptimize_Response, sResult),
    M(XT_PlanningOptimize_Response, ordersPlanned).Items("XT_Order_Planned").ArrayType(&ArrayOfXT_Order_PlannedPtr),
    M(XT_PlanningOptimize_Response, chainsPlanned).Items("XT_Chain").ArrayType(&ArrayOfXT_ChainPtr),
    INTS(XT_PlanningOptimize_Response, unscheduledOrdersId), M(XT_PlanningOptimize_Response, totalTourDistance),
    M(XT_PlanningOptimize_Response, totalTourPeriod), M(XT_PlanningOptimize_Response, totalTourDrivingPeriod),
    M(XT_PlanningOptimize_Response, totalVehicleUsed))
TARNIVO_REMOTABLE_TYPE(XT_Optimize_Request, M(XT_Optimize_Request, iDateOptimization), M(XT_Optimize_Request, sAccount),
                       M(XT_Optimize_Request, sUserName), M(XT_Optimize_Request, sPassword),
                       INTS(XT_Optimize_Request, unitsId), INTS(XT_Optimize_Request, groupsId),
                       M(XT_Optimize_Request, iMode), M(XT_Optimize_Request, bAddUnscheduledOrders),
                       M(XT_Optimize_Request, bPlanAllOrders), M(XT_Optimize_Request, bDebug))
TARNIVO_REMOTABLE_TYPE(XT_Optimize_Response, M(XT_Optimize_Response, sResult), M(XT_Optimize_Response, iResult),
                       INTS(XT_Optimize_Response, unscheduledOrdersId), M(XT_Optimize_Response, totalTourDistance),
                       M(XT_Optimize_Response, totalTourPeriod), M(XT_Optimize_Response, totalTourDrivingPeriod),
                       M(XT_Optimize_Response, totalVehicleUsed))

#undef INTERVALS
#undef INTS
#undef M

TARNIVO_RECORD_ARRAY_TYPE(ArrayOfXT_Depot, XT_Depot)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfXT_Order, XT_Order)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfXT_OpeningInterval, XT_OpeningInterval)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfXT_BreakInterval, XT_BreakInterval)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfXT_Order_Planned, XT_Order_Planned)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfXT_Chain, XT_Chain)

const TArrayTypeInfo& ArrayOfInt2() {
  // The items are bare integers and not records, so the pointer is null and the scalar kind tells
  // what they are. The record arrays come from the macro lines above instead.
  static const TArrayTypeInfo info{"ArrayOfInt2", nullptr, TScalarKind::skInteger};
  return info;
}

const TSoapInterfaceInfo& WS_OrvaneXTourSoapInterface() {
  // Built on first use and then shared by the registration and the calls. Initialisation of a
  // local static is thread-safe, and the reference handed out stays valid until the program's
  // statics are destroyed.
  static const TSoapInterfaceInfo info = [] {
    TSoapInterfaceInfo i = DocLitInterface(
        "WS_OrvaneXTourSoap", kWS_OrvaneXTourNamespace,
        {"HelloWorld", "XT_PlanningOptimize", "XT_Optimize", "XT_OptimizeV2", "GetRouteInfoWithProfile"});
    // back() means GetRouteInfoWithProfile only because that name ends the list above. An
    // operation appended after it would receive this item name instead, and the lookup of "pts"
    // made by the route call would no longer find "PlainPoint" under its own operation.
    i.operations.back().itemNames = {{"pts", "PlainPoint"}};
    return i;
  }();
  return info;
}

void RegisterWS_OrvaneXTour() {
  static std::once_flag once;
  // The flag is set only when the whole block has finished, so an exception part-way leaves it
  // unset and the next call runs the block again from the top, including the registrations that
  // had already succeeded.
  std::call_once(once, [] {
    // The routing schema's records (PlainPoint among them) come with the map binding, in their
    // own namespaces; it registers first so that it keeps its names.
    RegisterWS_GetMap();
    TRemotableTypeRegistry& registry = RemTypeRegistry();
    const std::string& ns = kWS_OrvaneXTourNamespace;
    registry.RegisterInterface(WS_OrvaneXTourSoapInterface());
    // ResRouteInfo is defined with the map binding but is also the result of
    // GetRouteInfoWithProfile, so it is registered under this service's namespace too. A record
    // added to the contract needs a place in this list as well as its member table.
    for (const TRemotableTypeInfo* t :
         {&XT_PlanningOptimize_Request::TypeInfo(), &XT_Depot::TypeInfo(), &XT_Order::TypeInfo(),
          &XT_OpeningInterval::TypeInfo(), &XT_BreakInterval::TypeInfo(), &XT_PlanningOptimize_Response::TypeInfo(),
          &XT_Order_Planned::TypeInfo(), &XT_Chain::TypeInfo(), &XT_Optimize_Request::TypeInfo(),
          &XT_Optimize_Response::TypeInfo(), &ResRouteInfo::TypeInfo()})
      registry.RegisterClass(*t, ns);
    // ArrayOfPlainPoint is here for the same reason: it is the list type of the route call's
    // points, although its records belong to the routing schema.
    for (const TArrayTypeInfo* a :
         {&ArrayOfXT_Depot(), &ArrayOfXT_Order(), &ArrayOfXT_OpeningInterval(), &ArrayOfXT_BreakInterval(),
          &ArrayOfXT_Order_Planned(), &ArrayOfXT_Chain(), &ArrayOfPlainPoint()})
      registry.RegisterArray(*a, ns);
    // Kept out of the loop because it needs a third argument: its name on the wire differs from
    // the name in its own description.
    registry.RegisterArray(ArrayOfInt2(), ns, "ArrayOfInt");
  });
}

namespace {

class WS_OrvaneXTourSoapProxy final : public WS_OrvaneXTourSoap {
public:
  explicit WS_OrvaneXTourSoapProxy(std::shared_ptr<TSoapProxy> proxy) : proxy_(std::move(proxy)) {}

  std::string HelloWorld() override {
    // The operation has no parameters, and an answer without a result gives "".
    return DocLitCallValue(*proxy_, WS_OrvaneXTourSoapInterface(), "HelloWorld", {}).value_or(std::string());
  }
  std::unique_ptr<XT_PlanningOptimize_Response> XT_PlanningOptimize(
      const XT_PlanningOptimize_Request* request) override {
    // The request is passed on as a pointer and stays the caller's, so it must live until the call
    // returns. The template argument chooses the class the answer is decoded into.
    return DocLitCall<XT_PlanningOptimize_Response>(*proxy_, WS_OrvaneXTourSoapInterface(), "XT_PlanningOptimize",
                                                    {RecordParam("request", request)});
  }
  std::unique_ptr<XT_Optimize_Response> XT_Optimize(const XT_Optimize_Request* request) override {
    return DocLitCall<XT_Optimize_Response>(*proxy_, WS_OrvaneXTourSoapInterface(), "XT_Optimize",
                                            {RecordParam("request", request)});
  }
  std::unique_ptr<XT_Optimize_Response> XT_OptimizeV2(const XT_Optimize_Request* request) override {
    // Takes and returns the same record types as XT_Optimize; the operation name is the one
    // difference, so a changed field in either record affects both calls.
    return DocLitCall<XT_Optimize_Response>(*proxy_, WS_OrvaneXTourSoapInterface(), "XT_OptimizeV2",
                                            {RecordParam("request", request)});
  }
  std::unique_ptr<ResRouteInfo> GetRouteInfoWithProfile(std::int32_t IsTruck, std::int32_t IsFast,
                                                        const std::vector<const PlainPoint*>& pts) override {
    const TSoapInterfaceInfo& iface = WS_OrvaneXTourSoapInterface();
    // A vector of PlainPoint pointers does not convert to a vector of base pointers, so the
    // pointers are copied one by one. Three points give three base pointers in the same order; the
    // points themselves are not copied and must outlive the call. The conversion needs the full
    // PlainPoint class, not just the header's forward declaration.
    std::vector<const TRemotable*> items(pts.begin(), pts.end());
    // The name of the list's items is looked up in the interface description, where it was set to
    // "PlainPoint", so it is written down in one place. items is moved because it is not needed
    // afterwards.
    return DocLitCall<ResRouteInfo>(
        *proxy_, iface, "GetRouteInfoWithProfile",
        {ValueParam("IsTruck", IsTruck), ValueParam("IsFast", IsFast),
         ArrayParam("pts", iface.Operation("GetRouteInfoWithProfile").ItemName("pts"), std::move(items))});
  }

private:
  std::shared_ptr<TSoapProxy> proxy_;
};

}  // namespace

std::shared_ptr<WS_OrvaneXTourSoap> GetWS_OrvaneXTourSoap(bool bUseWSDL, const std::string& sAddr,
                                                          std::shared_ptr<TSoapProxy> pHTTPRIO) {
  // Runs before the proxy is bound, so the types are known by the time a caller can send anything.
  RegisterWS_OrvaneXTour();
  // The braces hold what BindingProxy needs to settle the endpoint: the built-in address, the
  // suffix for a service description, and the service and port to look for. The caller's proxy
  // pointer is moved in, and the object returned here keeps a share of the resulting proxy.
  return std::make_shared<WS_OrvaneXTourSoapProxy>(
      BindingProxy(bUseWSDL, sAddr, std::move(pHTTPRIO),
                   {kWS_OrvaneXTourDefaultAddress, "?WSDL", kWS_OrvaneXTourService, kWS_OrvaneXTourPort}));
}

}  // namespace tarnivo
