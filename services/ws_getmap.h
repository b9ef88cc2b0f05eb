#pragma once
// Client binding of the map service: the remote interface WS_GetMapSoap (SOAP 1.2,
// document/literal wrapped), its own records and the factory that hands out a proxy.
// Transport failures, time-outs, faults and unusable answers raise the exceptions of
// platform/soap/errors.h; the binding itself logs nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"
#include "platform/soap/transport.h"
#include "services/ws_getmap_route_types.h"

namespace tarnivo {

// The service's placeholder namespace: it also prefixes every SOAP action.
inline const std::string kWS_GetMapNamespace = "http://tempuri.org/";
inline constexpr const char* kWS_GetMapService = "WS_GetMap";
inline constexpr const char* kWS_GetMapPort = "WS_GetMapSoap12";
// Built-in endpoint, used when the caller gives no address; the settings replace it.
inline const std::string kWS_GetMapDefaultAddress = "https://ws.orvane.invalid/ws_getmap.asmx";

class XPoint : public TRemotable {
  TARNIVO_REMOTABLE(XPoint)
public:
  double dLati = 0;
  double dLongi = 0;
};

class ResRouteInfo : public TRemotable {
  TARNIVO_REMOTABLE(ResRouteInfo)
public:
  std::int32_t iTime = 0;
  std::int32_t iDistance = 0;
  std::int32_t iResult = 0;
  TSpecified<std::string> sErrorCode;
};

class ResMapAddress : public TRemotable {
  TARNIVO_REMOTABLE(ResMapAddress)
public:
  TSpecified<std::string> country;
  TSpecified<std::string> zipcode;
  TSpecified<std::string> city;
  TSpecified<std::string> street;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t quality = 0;
};

class Point : public TRemotable {
  TARNIVO_REMOTABLE(Point)
public:
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

class ResMap : public TRemotable {
  TARNIVO_REMOTABLE(ResMap)
public:
  TSpecified<std::string> sUrl;
  std::int32_t iLeft = 0;
  std::int32_t iTop = 0;
  std::int32_t iRight = 0;
  std::int32_t iBottom = 0;
};

class XZYLGeoPoint : public TRemotable {
  TARNIVO_REMOTABLE(XZYLGeoPoint)
public:
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t state = 0;
  TSpecified<std::string> image;
  TSpecified<std::string> name_;  // "name" on the wire
  TSpecified<std::string> descr;
};

const TArrayTypeInfo& ArrayOfXPoint();
const TArrayTypeInfo& ArrayOfXZYLGeoPoint();
const TArrayTypeInfo& ArrayOfAnyType();

const TSoapInterfaceInfo& WS_GetMapSoapInterface();
// Registers the interface and the service's own types in the process-wide registry; runs once.
void RegisterWS_GetMap();

// Requests stay the caller's; every response belongs to the caller and is null when the answer
// carries no result element.
class WS_GetMapSoap {
public:
  virtual ~WS_GetMapSoap() = default;
  // The itinerary through the steps in their order; read in the routing schema's namespace.
  virtual std::unique_ptr<Route> calculateExtendedRoute(const std::vector<XPoint>& steps, const std::string& profile,
                                                        std::int32_t weight, std::int32_t height, std::int32_t width,
                                                        std::int32_t length, std::int32_t axleload) = 0;
  virtual std::unique_ptr<Route> calculateExtendedRoute2(const std::vector<XPoint>& steps, const std::string& profile,
                                                         bool allowToll) = 0;
  virtual std::unique_ptr<Route> GetRouteInfoPolygon(const std::vector<XPoint>& steps) = 0;
  virtual std::unique_ptr<Route> GetRouteInfoRoadBook(const std::vector<XPoint>& steps) = 0;
  virtual std::unique_ptr<ResRouteInfo> GetRouteInfoEx(double dLatiFrom, double dLongiFrom, double dLatiTo,
                                                       double dLongiTo) = 0;
  virtual std::unique_ptr<ResRouteInfo> GetRouteInfoWithProfile(std::int32_t IsTruck, std::int32_t IsFast,
                                                                double dLatiFrom, double dLongiFrom, double dLatiTo,
                                                                double dLongiTo) = 0;
  virtual std::unique_ptr<ResMapAddress> ReverseGeocodeXY(std::int32_t X, std::int32_t Y, std::int32_t iRef) = 0;
  virtual std::unique_ptr<ResMapAddress> ReverseGeocodeEx(const Point* p, std::int32_t Timeout) = 0;
  virtual std::unique_ptr<ResMapAddress> ReverseGeocodeEx_Old(const Point* p, std::int32_t Timeout) = 0;
  // The answer's items as texts; empty when it has none.
  virtual std::vector<std::string> GeocodeMulti(const std::string& Country, const std::string& State,
                                                const std::string& PostCode, const std::string& City,
                                                const std::string& CityDistrict, const std::string& Street,
                                                const std::string& HouseNumber, std::int32_t Timeout) = 0;
  virtual std::unique_ptr<ResMap> MapLoad(std::int32_t width, std::int32_t height, std::int32_t leftMap,
                                          std::int32_t rightMap, std::int32_t topMap, std::int32_t bottomMap,
                                          const std::string& ImageFormat) = 0;
  virtual std::unique_ptr<ResMap> MapLoadWithPOI(std::int32_t width, std::int32_t height, std::int32_t leftMap,
                                                 std::int32_t rightMap, std::int32_t topMap, std::int32_t bottomMap,
                                                 const std::vector<XZYLGeoPoint>& Stations,
                                                 const std::string& ImageFormat, bool bDisplayStops, bool bDisplayMoves,
                                                 bool bDisplayRoute, bool bDisplayTexts, bool bCenterAllObjects) = 0;
  virtual void ActiveTimerCarto(bool bActive) = 0;
  virtual std::unique_ptr<ResMapAddress> GeocodeEx(const std::string& Country, const std::string& State,
                                                   const std::string& PostCode, const std::string& City,
                                                   const std::string& CityDistrict, const std::string& Street,
                                                   const std::string& HouseNumber, std::int32_t Timeout) = 0;
  virtual bool GetActiveTimerCarto() = 0;
};

// The proxy behind an interface: the returned interface shares it, so a proxy created here lives
// as long as the last reference. bUseWSDL: the address is a service description (the built-in one
// gets "?wsdl"), read for the port "WS_GetMapSoap12" of the service "WS_GetMap". The receive
// time-out is set on the proxy, whether given or created here.
std::shared_ptr<WS_GetMapSoap> GetWS_GetMapSoap(bool bUseWSDL = false, const std::string& sAddr = {},
                                                std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr,
                                                long iReceiveTimeoutMs = kDefaultSoapReceiveTimeoutMs);

// Latitude and longitude of a geocoding answer, whose integers are 1e-5 degree; nothing for a
// missing answer, so that the caller keeps its address as it was.
struct TGeocodedPosition {
  double dLatitude = 0;
  double dLongitude = 0;
  std::int32_t iQuality = 0;
};
std::optional<TGeocodedPosition> PositionOfAnswer(const ResMapAddress* answer);

// The itinerary sheet's reading of a route: one leg per stop, in order, with the manoeuvres from
// the stop's manoeuvreIdx up to (not including) the next stop's; each manoeuvre gives its text and
// the distance (metres) and time (seconds) from the start of the segment it indexes. Indexes the
// answer does not hold are skipped: a run is cut to the manoeuvres present, a manoeuvre whose
// segment is missing keeps its text without figures, and nil items are passed over. A run that
// starts before the end of an earlier one (a station index going backwards) is malformed and
// left empty.
struct TRoadBookManoeuvre {
  std::string sDesc;
  bool bHasSegment = false;
  std::int32_t iAccDist = 0;
  std::int32_t iAccTime = 0;
};
struct TRoadBookLeg {
  std::int32_t iAccDist = 0;  // of the stop
  std::int32_t iAccTime = 0;
  std::vector<TRoadBookManoeuvre> manoeuvres;  // towards the next stop; empty for the last
};
std::vector<TRoadBookLeg> RoadBookLegs(const Route& route);

}  // namespace tarnivo
