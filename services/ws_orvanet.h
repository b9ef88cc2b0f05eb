#pragma once
// Client binding of the Orvanet geocoding and routing service: the remote interface
// WS_OrvanetSoap (SOAP 1.2, document/literal wrapped), its records (ws_orvanet_types.h) and the
// factory that hands out a proxy. Transport failures, faults and unusable answers raise the
// exceptions of platform/soap/errors.h; the binding itself logs nothing.
#include <memory>
#include <string>

#include "platform/soap/registry.h"
#include "platform/soap/transport.h"
#include "services/ws_orvanet_types.h"

namespace tarnivo {

// The service declares no namespace of its own: it uses the default one of its web-service
// framework, which also prefixes every SOAP action.
inline const std::string kWS_OrvanetNamespace = "http://tempuri.org/";
inline constexpr const char* kWS_OrvanetService = "WS_Orvanet";
inline constexpr const char* kWS_OrvanetPort = "WS_OrvanetSoap12";
// Built-in endpoint, used when the caller gives no address; the settings replace it.
inline const std::string kWS_OrvanetDefaultAddress = "http://ws.orvane.invalid/ws_orvanet.asmx";

// Registers the interface and its 95 types in the process-wide registry; runs once.
void RegisterWS_Orvanet();
const TSoapInterfaceInfo& WS_OrvanetSoapInterface();

// Every request belongs to the caller (null leaves the parameter out); every response belongs to
// the caller too, and is null when the answer carries no result element.
class WS_OrvanetSoap {
public:
  virtual ~WS_OrvanetSoap() = default;
  virtual std::unique_ptr<ORL_Credits> ORLGetCredits(const ORL_Session* session) = 0;
  virtual std::unique_ptr<ORL_ConvertResponse> ORLConvertXY2LL(const ORL_ConvertRequest* request) = 0;
  virtual std::unique_ptr<ORL_ConvertResponseLL2XY> ORLConvertLL2XY(const ORL_ConvertRequestLL2XY* request) = 0;
  virtual std::unique_ptr<ORL_GeocodeResponse> OSMGeocode(const ORL_GeocodeRequest* request) = 0;
  virtual std::unique_ptr<ORL_GeocodeResponse> ADGGeocode(const ORL_GeocodeRequest* request) = 0;
  virtual std::unique_ptr<ORL_GeocodeResponse> ORLGoogleGeocode(const ORL_GeocodeRequest* request) = 0;
  virtual std::unique_ptr<ORL_ReverseGeocodeResponse> ADGReverseGeocode(const ORL_ReverseGeocodeRequest* request) = 0;
  virtual std::unique_ptr<ORL_ReverseGeocodeResponse> OSMReverseGeocode(const ORL_ReverseGeocodeRequest* request) = 0;
  virtual std::unique_ptr<ORL_ReverseGeocodeResponse> ORLGoogleReverseGeocode(
      const ORL_ReverseGeocodeRequest* request) = 0;
  virtual std::unique_ptr<ORL_IsAddressGeocoded> IsReverseGeocoded(const ORL_Address* _address, double dLat,
                                                                   double dLng) = 0;
  virtual std::unique_ptr<ORL_GeocodeResponse> ORLGeocode(const ORL_GeocodeRequest* request) = 0;
  virtual std::unique_ptr<ORL_ReverseGeocodeResponse> ORLReverseGeocode(const ORL_ReverseGeocodeRequest* request) = 0;
  virtual std::unique_ptr<ORL_CalculateRouteResponse> ORLCalculateRoute(const ORL_CalculateRouteRequest* request) = 0;
  virtual std::unique_ptr<ORL_CalculateRouteResponse> ORLCalculateRouteTruck(
      const ORL_CalculateRouteRequest* request) = 0;
  virtual std::unique_ptr<ORLCalculateItineraryResponse> ORLCalculateItinerary(
      const ORLCalculateItineraryRequest* request) = 0;
  virtual std::unique_ptr<ORLCalculateItineraryResponse> xxxORLCalculateItinerary(
      const ORLCalculateItineraryRequest* request) = 0;
  virtual std::unique_ptr<ORL_GetInfoRouteResponse> ORLGetInfoRoute(const ORL_GetInfoRouteRequest* request) = 0;
  virtual std::unique_ptr<ORL_CalculateMatrixResponse> ORLCalculateMatrix(
      const ORL_CalculateMatrixRequest* request) = 0;
  virtual std::unique_ptr<ORL_GeocodeResponse> ORLTTWGeocode(const ORL_GeocodeRequest* request) = 0;
  virtual std::unique_ptr<ORL_TTWSendMessageResponse> ORLTTWSendMessage(const ORL_TTWSendMessageRequest* request) = 0;
  virtual std::unique_ptr<ORL_TTWSendOrderResponse> ORLTTWSendOrder(const ORL_TTWSendOrderRequest* request) = 0;
  virtual std::unique_ptr<ORL_TTWSendItineraryOrderResponse> ORLTTWSendItineraryOrder(
      const ORL_TTWSendItineraryOrderRequest* request) = 0;
  virtual std::unique_ptr<ORL_TTWUpdateOrderResponse> ORLTTWUpdateOrder(const ORL_TTWUpdateOrderRequest* request) = 0;
  virtual std::unique_ptr<ORL_TTWCancelOrderResponse> ORLTTWCancelOrder(const ORL_TTWCancelOrderRequest* request) = 0;
  virtual std::unique_ptr<ORL_TTWDeleteOrderResponse> ORLTTWDeleteOrder(const ORL_TTWDeleteOrderRequest* request) = 0;
  virtual std::unique_ptr<ORL_TTWReassignOrderResponse> ORLTTWReassignOrder(
      const ORL_TTWReassignOrderRequest* request) = 0;
  virtual std::unique_ptr<ORL_TOLTTWSendOrderResponse> ORLTOLTTWSendOrder(
      const ORL_TOLTTWSendOrderRequest* request) = 0;
  virtual std::unique_ptr<ORL_TOLTTWUpdateOrderResponse> ORLTOLTTWUpdateOrder(
      const ORL_TOLTTWUpdateOrderRequest* request) = 0;
  virtual std::unique_ptr<ORL_TOLTTWDeleteOrderResponse> ORLTOLTTWDeleteOrder(
      const ORL_TOLTTWDeleteOrderRequest* request) = 0;
  virtual std::unique_ptr<ORL_TOLTTWReassignOrderResponse> ORLTOLTTWReassignOrder(
      const ORL_TOLTTWReassignOrderRequest* request) = 0;
  virtual std::unique_ptr<ORL_TOLMERASendOrderResponse> ORLTOLMERASendOrder(
      const ORL_TOLMERASendOrderRequest* request) = 0;
  virtual std::unique_ptr<ORL_TOLMERAUpdateOrderResponse> ORLTOLMERAUpdateOrder(
      const ORL_TOLMERAUpdateOrderRequest* request) = 0;
  virtual std::unique_ptr<ORL_TOLMERADeleteOrderResponse> ORLTOLMERADeleteOrder(
      const ORL_TOLMERADeleteOrderRequest* request) = 0;
  virtual std::unique_ptr<ORL_TOLMERAReassignOrderResponse> ORLTOLMERAReassignOrder(
      const ORL_TOLMERAReassignOrderRequest* request) = 0;
  virtual std::unique_ptr<ORL_ClosestCity> getClosestCity(double dLati, double dLongi) = 0;
};

// The proxy behind an interface: the returned interface shares it, so a proxy created here lives
// as long as the last reference. bUseWSDL: the address is a service description (the built-in one
// gets "?wsdl"), read for the port "WS_OrvanetSoap12" of the service "WS_Orvanet".
std::shared_ptr<WS_OrvanetSoap> GetWS_OrvanetSoap(bool bUseWSDL = false, const std::string& sAddr = {},
                                                  std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);

}  // namespace tarnivo
