#pragma once
// Client binding of the tour-optimisation service: the remote interface WS_OrvaneXTourSoap (SOAP
// 1.2, document/literal wrapped), the records that travel on the wire and the factory that hands
// out a proxy. Numbers and Booleans are always written; texts, records and arrays only once set
// (an array that was set but holds nothing is written as an empty element). A record owns
// everything hanging from it. Transport failures, time-outs, faults and unusable answers raise the
// exceptions of platform/soap/errors.h; the binding itself logs nothing (the requests carry the
// user's password).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"
#include "platform/soap/transport.h"

namespace tarnivo {

class PlainPoint;
class ResRouteInfo;

// The service's own namespace, on the web-services host; it also prefixes every SOAP action.
inline const std::string kWS_OrvaneXTourNamespace = "http://ws.orvane.invalid/";
inline constexpr const char* kWS_OrvaneXTourService = "WS_OrvaneXTour";
inline constexpr const char* kWS_OrvaneXTourPort = "WS_OrvaneXTourSoap12";
// Built-in endpoint, used when the caller gives no address; the settings replace it.
inline const std::string kWS_OrvaneXTourDefaultAddress = "http://scheduler.orvane.invalid/WS_OrvaneXTour.asmx";

// Opening and break intervals: seconds, instants in Unix seconds of the local wall-clock time.
class XT_OpeningInterval : public TRemotable {
  TARNIVO_REMOTABLE(XT_OpeningInterval)
public:
  std::int32_t iDuration = 0;
  std::int32_t iFrom = 0;
  std::int32_t iTo = 0;
};

class XT_BreakInterval : public TRemotable {
  TARNIVO_REMOTABLE(XT_BreakInterval)
public:
  std::int32_t iDuration = 0;
  std::int32_t iFrom = 0;
  std::int32_t iTo = 0;
};

// One vehicle with its start and end depots.
class XT_Depot : public TRemotable {
  TARNIVO_REMOTABLE(XT_Depot)
public:
  std::int32_t id = 0;
  TSpecified<std::string> sName;
  double dLatitudeFrom = 0;
  double dLongitudeFrom = 0;
  double dLatitudeTo = 0;
  double dLongitudeTo = 0;
  std::int32_t iDayBreakLength = 0;
  std::int32_t iDayBreakBegin = 0;
  std::int32_t iDayBreakEnd = 0;
  std::int32_t iFrom = 0;
  std::int32_t iTo = 0;
  TSpecifiedValues<std::int32_t> categories;
  TSpecifiedValues<std::int32_t> fixedOrders;
  double dSpeedFactor = 0;
  std::int32_t iDimaId = 0;
  std::int32_t iUseDriverRegulations = 0;
  std::int32_t iToursMustFitIntoSingleOperatingInterval = 0;
  TSpecifiedArray<XT_BreakInterval> breakIntervals;
  TSpecifiedArray<XT_OpeningInterval> openingIntervals;
  TSpecifiedArray<XT_OpeningInterval> openingIntervalsFrom;
  TSpecifiedArray<XT_OpeningInterval> openingIntervalsTo;
  TSpecifiedArray<XT_OpeningInterval> operatingIntervals;
  double drivingPeriodFactor = 0;
  double servicePeriodFactor = 0;
};

// One order (a step).
class XT_Order : public TRemotable {
  TARNIVO_REMOTABLE(XT_Order)
public:
  std::int32_t idPln = 0;
  std::int32_t idUnit = 0;
  bool bIsUnitFixed = false;
  std::int32_t iPriority = 0;
  std::int32_t iStatusId = 0;
  std::int32_t idOpe = 0;
  std::int32_t iType = 0;
  std::int32_t idOpeRef = 0;
  std::int32_t idBefore = 0;
  TSpecified<std::string> sName;
  double dLatitude = 0;
  double dLongitude = 0;
  std::int32_t iFrom = 0;
  std::int32_t iTo = 0;
  std::int32_t iDuration = 0;
  TSpecifiedValues<std::int32_t> quantities;
  TSpecifiedArray<XT_OpeningInterval> openingIntervals;
};

class XT_PlanningOptimize_Request : public TRemotable {
  TARNIVO_REMOTABLE(XT_PlanningOptimize_Request)
public:
  std::int32_t iDateOptimization = 0;
  TSpecified<std::string> sAccount;
  TSpecified<std::string> sUserName;
  TSpecified<std::string> sPassword;
  TSpecifiedArray<XT_Depot> vehicules;
  TSpecifiedArray<XT_Order> orders;
  bool bAddUnscheduledOrders = false;
  bool bPlanAllOrders = false;
  bool bDebug = false;
  bool bUsePriority = false;
  bool bTourReductionStep = false;
  bool bImprovmentStep = false;
  std::int32_t iAvailableMachineTimeSec = 0;
  bool bBalancingTour = false;
  std::int32_t iBalancingImportance = 0;
  std::int32_t iBalancingGoal = 0;
  std::int32_t iVehicleCountRank = 0;
  std::int32_t iTourCountRank = 0;
  std::int32_t iChainPeriodRank = 0;
  std::int32_t iTourPeriodRank = 0;
  std::int32_t iTourDrivingPeriodRank = 0;
  std::int32_t iTourDistanceRank = 0;
  std::int32_t iUnplannedOrdersRank = 0;
  std::int32_t iMaxTourCount = 0;
  std::int32_t iMaxTransportPointCountPerTour = 0;
  std::int32_t iMaxPeriod = 0;
  std::int32_t iMaxDrivingPeriod = 0;
  std::int32_t iMaxDistance = 0;
  std::int32_t iMaxDistanceFromFirstToLastTransportPoint = 0;
  std::int32_t iMaxDistanceBetweenTransportPoints = 0;
};

// One planned stop of the answer; instants in Unix seconds, periods in seconds, distances in metres.
class XT_Order_Planned : public TRemotable {
  TARNIVO_REMOTABLE(XT_Order_Planned)
public:
  std::int32_t idPln = 0;
  std::int32_t idTour = 0;
  std::int32_t iType = 0;
  std::int32_t idUnit = 0;
  std::int32_t iDatePlanned = 0;
  std::int32_t iArrivalTime = 0;
  std::int32_t iStartServiceTime = 0;
  std::int32_t iEndServiceTime = 0;
  std::int32_t iDepartureTime = 0;
  std::int32_t iDrivingPeriod = 0;
  std::int32_t iWaitingPeriod = 0;
  std::int32_t iServicePeriod = 0;
  std::int32_t iBreakPeriodOnRoad = 0;
  std::int32_t iBreakPeriodAtTourPoint = 0;
  std::int32_t iRestPeriodOnRoad = 0;
  std::int32_t iRestPeriodAtTourPoint = 0;
  std::int32_t iDelay = 0;
  std::int32_t iEarliness = 0;
  std::int32_t iStartDistance = 0;
  std::int32_t iDrivingDistance = 0;
  TSpecifiedValues<std::int32_t> iCurrentQuantities;
};

class XT_Chain : public TRemotable {
  TARNIVO_REMOTABLE(XT_Chain)
public:
  std::int32_t idUnit = 0;
  double dCosts = 0;
  std::int32_t iDrivingPeriod = 0;
  std::int32_t iPeriodFromStartLocation = 0;
  std::int32_t iPeriodToEndLocation = 0;
  std::int32_t iDistanceFromStartLocation = 0;
  std::int32_t iDistanceToEndLocation = 0;
};

class XT_PlanningOptimize_Response : public TRemotable {
  TARNIVO_REMOTABLE(XT_PlanningOptimize_Response)
public:
  std::int32_t iResult = 0;
  TSpecified<std::string> sResult;
  TSpecifiedArray<XT_Order_Planned> ordersPlanned;
  TSpecifiedArray<XT_Chain> chainsPlanned;
  TSpecifiedValues<std::int32_t> unscheduledOrdersId;
  double totalTourDistance = 0;
  double totalTourPeriod = 0;
  double totalTourDrivingPeriod = 0;
  std::int32_t totalVehicleUsed = 0;
};

class XT_Optimize_Request : public TRemotable {
  TARNIVO_REMOTABLE(XT_Optimize_Request)
public:
  std::int32_t iDateOptimization = 0;
  TSpecified<std::string> sAccount;
  TSpecified<std::string> sUserName;
  TSpecified<std::string> sPassword;
  TSpecifiedValues<std::int32_t> unitsId;
  TSpecifiedValues<std::int32_t> groupsId;
  std::int32_t iMode = 0;
  bool bAddUnscheduledOrders = false;
  bool bPlanAllOrders = false;
  bool bDebug = false;
};

class XT_Optimize_Response : public TRemotable {
  TARNIVO_REMOTABLE(XT_Optimize_Response)
public:
  TSpecified<std::string> sResult;
  std::int32_t iResult = 0;
  TSpecifiedValues<std::int32_t> unscheduledOrdersId;
  double totalTourDistance = 0;
  double totalTourPeriod = 0;
  double totalTourDrivingPeriod = 0;
  std::int32_t totalVehicleUsed = 0;
};

// The array types of the contract, registered in the service's namespace; ArrayOfInt2 travels as
// "ArrayOfInt".
const TArrayTypeInfo& ArrayOfXT_Depot();
const TArrayTypeInfo& ArrayOfXT_Order();
const TArrayTypeInfo& ArrayOfXT_OpeningInterval();
const TArrayTypeInfo& ArrayOfXT_BreakInterval();
const TArrayTypeInfo& ArrayOfXT_Order_Planned();
const TArrayTypeInfo& ArrayOfXT_Chain();
const TArrayTypeInfo& ArrayOfInt2();

// Registers the interface and its types in the process-wide registry; runs once.
void RegisterWS_OrvaneXTour();
const TSoapInterfaceInfo& WS_OrvaneXTourSoapInterface();

// Every request belongs to the caller (null leaves the parameter out); every response belongs to
// the caller too, and is null when the answer carries no result element.
class WS_OrvaneXTourSoap {
public:
  virtual ~WS_OrvaneXTourSoap() = default;
  virtual std::string HelloWorld() = 0;
  virtual std::unique_ptr<XT_PlanningOptimize_Response> XT_PlanningOptimize(
      const XT_PlanningOptimize_Request* request) = 0;
  virtual std::unique_ptr<XT_Optimize_Response> XT_Optimize(const XT_Optimize_Request* request) = 0;
  virtual std::unique_ptr<XT_Optimize_Response> XT_OptimizeV2(const XT_Optimize_Request* request) = 0;
  virtual std::unique_ptr<ResRouteInfo> GetRouteInfoWithProfile(std::int32_t IsTruck, std::int32_t IsFast,
                                                                const std::vector<const PlainPoint*>& pts) = 0;
};

// The proxy behind an interface, shared with it. bUseWSDL: the address is a service description
// (the built-in one gets "?WSDL"), read for the port "WS_OrvaneXTourSoap12" of the service
// "WS_OrvaneXTour". The caller's proxy keeps its own time-outs.
std::shared_ptr<WS_OrvaneXTourSoap> GetWS_OrvaneXTourSoap(bool bUseWSDL = false, const std::string& sAddr = {},
                                                          std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);

}  // namespace tarnivo
