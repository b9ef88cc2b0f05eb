/*
 * Turns each C++ call on the geocoding, routing and order service into one document/literal SOAP
 * call. A caller gets a WS_OrvanetSoap from GetWS_OrvanetSoap, which first registers the interface
 * and its record types and then wraps a bound TSoapProxy. Every method of that wrapper passes
 * DocLitCall the shared proxy, the interface description, an operation name and the parameters,
 * and returns the resulting record to the caller. The geocoding methods add a limit on the
 * candidates kept. The interface description and the type registry are shared by the whole
 * process, while a wrapper holds nothing but its proxy.
 */
#include "services/ws_orvanet.h"

#include <mutex>

#include "platform/soap/doc_literal.h"
#include "services/soap_binding.h"

namespace tarnivo {

// Built on the first call and kept until the program ends, so the reference stays valid for the
// registry and for every proxy call. The language makes the first initialisation of a local static
// thread-safe. The 35 names match the 35 methods of WS_OrvanetSoap; the methods pass their
// operation name as a plain string, so the compiler does not notice when a name here and a name
// there drift apart.
const TSoapInterfaceInfo& WS_OrvanetSoapInterface() {
  static const TSoapInterfaceInfo info = DocLitInterface("WS_OrvanetSoap", kWS_OrvanetNamespace,
                                                         {"ORLGetCredits",
                                                          "ORLConvertXY2LL",
                                                          "ORLConvertLL2XY",
                                                          "OSMGeocode",
                                                          "ADGGeocode",
                                                          "ORLGoogleGeocode",
                                                          "ADGReverseGeocode",
                                                          "OSMReverseGeocode",
                                                          "ORLGoogleReverseGeocode",
                                                          "IsReverseGeocoded",
                                                          "ORLGeocode",
                                                          "ORLReverseGeocode",
                                                          "ORLCalculateRoute",
                                                          "ORLCalculateRouteTruck",
                                                          "ORLCalculateItinerary",
                                                          "xxxORLCalculateItinerary",
                                                          "ORLGetInfoRoute",
                                                          "ORLCalculateMatrix",
                                                          "ORLTTWGeocode",
                                                          "ORLTTWSendMessage",
                                                          "ORLTTWSendOrder",
                                                          "ORLTTWSendItineraryOrder",
                                                          "ORLTTWUpdateOrder",
                                                          "ORLTTWCancelOrder",
                                                          "ORLTTWDeleteOrder",
                                                          "ORLTTWReassignOrder",
                                                          "ORLTOLTTWSendOrder",
                                                          "ORLTOLTTWUpdateOrder",
                                                          "ORLTOLTTWDeleteOrder",
                                                          "ORLTOLTTWReassignOrder",
                                                          "ORLTOLMERASendOrder",
                                                          "ORLTOLMERAUpdateOrder",
                                                          "ORLTOLMERADeleteOrder",
                                                          "ORLTOLMERAReassignOrder",
                                                          "getClosestCity"});
  return info;
}

void RegisterWS_Orvanet() {
  // The flag lets every GetWS_OrvanetSoap call ask for registration without repeating it. Threads
  // that arrive during the first run wait until it has finished, so none goes on with a
  // half-filled registry. If the lambda throws, the flag stays unset and the next call runs both
  // steps again from the start.
  static std::once_flag once;
  std::call_once(once, [] {
    RemTypeRegistry().RegisterInterface(WS_OrvanetSoapInterface());
    // The types go in under the same namespace constant that the interface description was built
    // with; change it in one place only and the records no longer belong to the namespace of the
    // operations that carry them.
    RegisterWS_OrvanetTypes(RemTypeRegistry(), kWS_OrvanetNamespace);
  });
}

namespace {

// A geocoding or reverse geocoding answer keeps the candidates the request asked for, whatever
// more it holds; a request that names no number takes them all.
template <class Request>
std::size_t CandidatesAsked(const Request* request) {
  // Both pointers are tested because a request may be null and may also come without its param
  // record; either case counts as 0, meaning no limit. The template serves ORL_GeocodeRequest and
  // ORL_ReverseGeocodeRequest, which both reach iNbMaxResponses through param.
  const int iAsked = request && request->param ? request->param->iNbMaxResponses : 0;
  // The sign is tested before the cast, since a negative int turned into std::size_t becomes a
  // huge count. With iNbMaxResponses at 5 the result is 5; with 0 or -1 it is kAllItems.
  return iAsked > 0 ? static_cast<std::size_t>(iAsked) : kAllItems;
}

// Stateless apart from the proxy, so each method is a single expression and calls do not depend on
// one another. The response type is the template argument of DocLitCall, and the parameter names
// are strings that must match the service's own element names: "session" for the credits call,
// "request" for the calls that take a request record. A new method needs the right pairing of
// response type, operation name and parameter name, as the compiler checks none of the strings.
class WS_OrvanetSoapProxy final : public WS_OrvanetSoap {
public:
  explicit WS_OrvanetSoapProxy(std::shared_ptr<TSoapProxy> proxy) : proxy_(std::move(proxy)) {}

  // Takes the bare session record, while the other session-based calls carry the session inside
  // their request.
  std::unique_ptr<ORL_Credits> ORLGetCredits(const ORL_Session* session) override {
    return DocLitCall<ORL_Credits>(*proxy_, WS_OrvanetSoapInterface(), "ORLGetCredits",
                                   {RecordParam("session", session)});
  }
  std::unique_ptr<ORL_ConvertResponse> ORLConvertXY2LL(const ORL_ConvertRequest* request) override {
    return DocLitCall<ORL_ConvertResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLConvertXY2LL",
                                           {RecordParam("request", request)});
  }
  // The mirror of ORLConvertXY2LL, with request and response records of its own: here dLati and
  // dLongi go out and X and Y come back.
  std::unique_ptr<ORL_ConvertResponseLL2XY> ORLConvertLL2XY(const ORL_ConvertRequestLL2XY* request) override {
    return DocLitCall<ORL_ConvertResponseLL2XY>(*proxy_, WS_OrvanetSoapInterface(), "ORLConvertLL2XY",
                                                {RecordParam("request", request)});
  }
  // The limit is read from the same request that is sent, so the number the service is asked for
  // and the number kept here cannot differ. If a request asks for 3 candidates and the answer
  // holds 10, 3 are kept. The other geocoding methods work the same way and differ in the
  // operation they name.
  std::unique_ptr<ORL_GeocodeResponse> OSMGeocode(const ORL_GeocodeRequest* request) override {
    return DocLitCall<ORL_GeocodeResponse>(*proxy_, WS_OrvanetSoapInterface(), "OSMGeocode",
                                           {RecordParam("request", request)}, CandidatesAsked(request));
  }
  std::unique_ptr<ORL_GeocodeResponse> ADGGeocode(const ORL_GeocodeRequest* request) override {
    return DocLitCall<ORL_GeocodeResponse>(*proxy_, WS_OrvanetSoapInterface(), "ADGGeocode",
                                           {RecordParam("request", request)}, CandidatesAsked(request));
  }
  std::unique_ptr<ORL_GeocodeResponse> ORLGoogleGeocode(const ORL_GeocodeRequest* request) override {
    return DocLitCall<ORL_GeocodeResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLGoogleGeocode",
                                           {RecordParam("request", request)}, CandidatesAsked(request));
  }
  // Reverse lookups use their own request and response records, with coordinates in place of an
  // address, yet CandidatesAsked fits them unchanged because their param record has the same
  // iNbMaxResponses member.
  std::unique_ptr<ORL_ReverseGeocodeResponse> ADGReverseGeocode(const ORL_ReverseGeocodeRequest* request) override {
    return DocLitCall<ORL_ReverseGeocodeResponse>(*proxy_, WS_OrvanetSoapInterface(), "ADGReverseGeocode",
                                                  {RecordParam("request", request)}, CandidatesAsked(request));
  }
  std::unique_ptr<ORL_ReverseGeocodeResponse> OSMReverseGeocode(const ORL_ReverseGeocodeRequest* request) override {
    return DocLitCall<ORL_ReverseGeocodeResponse>(*proxy_, WS_OrvanetSoapInterface(), "OSMReverseGeocode",
                                                  {RecordParam("request", request)}, CandidatesAsked(request));
  }
  std::unique_ptr<ORL_ReverseGeocodeResponse> ORLGoogleReverseGeocode(
      const ORL_ReverseGeocodeRequest* request) override {
    return DocLitCall<ORL_ReverseGeocodeResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLGoogleReverseGeocode",
                                                  {RecordParam("request", request)}, CandidatesAsked(request));
  }
  // One of two methods that send plain numbers. A null _address leaves that parameter out, but a
  // double has no null state, so dLat and dLng go along in every call and a 0 is sent as a real
  // coordinate.
  std::unique_ptr<ORL_IsAddressGeocoded> IsReverseGeocoded(const ORL_Address* _address, double dLat,
                                                           double dLng) override {
    return DocLitCall<ORL_IsAddressGeocoded>(
        *proxy_, WS_OrvanetSoapInterface(), "IsReverseGeocoded",
        {RecordParam("_address", _address), ValueParam("dLat", dLat), ValueParam("dLng", dLng)});
  }
  std::unique_ptr<ORL_GeocodeResponse> ORLGeocode(const ORL_GeocodeRequest* request) override {
    return DocLitCall<ORL_GeocodeResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLGeocode",
                                           {RecordParam("request", request)}, CandidatesAsked(request));
  }
  std::unique_ptr<ORL_ReverseGeocodeResponse> ORLReverseGeocode(const ORL_ReverseGeocodeRequest* request) override {
    return DocLitCall<ORL_ReverseGeocodeResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLReverseGeocode",
                                                  {RecordParam("request", request)}, CandidatesAsked(request));
  }
  // ORL_CalculateRouteParam has an iNbMaxResponses too, but it is not used as a limit on this
  // side: the response holds one iTime and one iDistance and no list that could be cut.
  std::unique_ptr<ORL_CalculateRouteResponse> ORLCalculateRoute(const ORL_CalculateRouteRequest* request) override {
    return DocLitCall<ORL_CalculateRouteResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLCalculateRoute",
                                                  {RecordParam("request", request)});
  }
  // Uses the same records as ORLCalculateRoute; the operation name alone tells the service which
  // calculation is wanted.
  std::unique_ptr<ORL_CalculateRouteResponse> ORLCalculateRouteTruck(
      const ORL_CalculateRouteRequest* request) override {
    return DocLitCall<ORL_CalculateRouteResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLCalculateRouteTruck",
                                                  {RecordParam("request", request)});
  }
  std::unique_ptr<ORLCalculateItineraryResponse> ORLCalculateItinerary(
      const ORLCalculateItineraryRequest* request) override {
    return DocLitCall<ORLCalculateItineraryResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLCalculateItinerary",
                                                     {RecordParam("request", request)});
  }
  // Shares both record types with ORLCalculateItinerary, so the two calls can be exchanged in the
  // caller without converting data. The prefix is part of the operation name and has to stay in
  // the string.
  std::unique_ptr<ORLCalculateItineraryResponse> xxxORLCalculateItinerary(
      const ORLCalculateItineraryRequest* request) override {
    return DocLitCall<ORLCalculateItineraryResponse>(*proxy_, WS_OrvanetSoapInterface(), "xxxORLCalculateItinerary",
                                                     {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_GetInfoRouteResponse> ORLGetInfoRoute(const ORL_GetInfoRouteRequest* request) override {
    return DocLitCall<ORL_GetInfoRouteResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLGetInfoRoute",
                                                {RecordParam("request", request)});
  }
  // No limit is passed although the response holds nested lists, because the request has no member
  // that states a maximum.
  std::unique_ptr<ORL_CalculateMatrixResponse> ORLCalculateMatrix(const ORL_CalculateMatrixRequest* request) override {
    return DocLitCall<ORL_CalculateMatrixResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLCalculateMatrix",
                                                   {RecordParam("request", request)});
  }
  // The one ORLTTW call that uses the general geocoding records, and so the one in that group that
  // passes a candidate limit.
  std::unique_ptr<ORL_GeocodeResponse> ORLTTWGeocode(const ORL_GeocodeRequest* request) override {
    return DocLitCall<ORL_GeocodeResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTTWGeocode",
                                           {RecordParam("request", request)}, CandidatesAsked(request));
  }
  std::unique_ptr<ORL_TTWSendMessageResponse> ORLTTWSendMessage(const ORL_TTWSendMessageRequest* request) override {
    return DocLitCall<ORL_TTWSendMessageResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTTWSendMessage",
                                                  {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_TTWSendOrderResponse> ORLTTWSendOrder(const ORL_TTWSendOrderRequest* request) override {
    return DocLitCall<ORL_TTWSendOrderResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTTWSendOrder",
                                                {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_TTWSendItineraryOrderResponse> ORLTTWSendItineraryOrder(
      const ORL_TTWSendItineraryOrderRequest* request) override {
    return DocLitCall<ORL_TTWSendItineraryOrderResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTTWSendItineraryOrder",
                                                         {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_TTWUpdateOrderResponse> ORLTTWUpdateOrder(const ORL_TTWUpdateOrderRequest* request) override {
    return DocLitCall<ORL_TTWUpdateOrderResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTTWUpdateOrder",
                                                  {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_TTWCancelOrderResponse> ORLTTWCancelOrder(const ORL_TTWCancelOrderRequest* request) override {
    return DocLitCall<ORL_TTWCancelOrderResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTTWCancelOrder",
                                                  {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_TTWDeleteOrderResponse> ORLTTWDeleteOrder(const ORL_TTWDeleteOrderRequest* request) override {
    return DocLitCall<ORL_TTWDeleteOrderResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTTWDeleteOrder",
                                                  {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_TTWReassignOrderResponse> ORLTTWReassignOrder(
      const ORL_TTWReassignOrderRequest* request) override {
    return DocLitCall<ORL_TTWReassignOrderResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTTWReassignOrder",
                                                    {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_TOLTTWSendOrderResponse> ORLTOLTTWSendOrder(const ORL_TOLTTWSendOrderRequest* request) override {
    return DocLitCall<ORL_TOLTTWSendOrderResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTOLTTWSendOrder",
                                                   {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_TOLTTWUpdateOrderResponse> ORLTOLTTWUpdateOrder(
      const ORL_TOLTTWUpdateOrderRequest* request) override {
    return DocLitCall<ORL_TOLTTWUpdateOrderResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTOLTTWUpdateOrder",
                                                     {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_TOLTTWDeleteOrderResponse> ORLTOLTTWDeleteOrder(
      const ORL_TOLTTWDeleteOrderRequest* request) override {
    return DocLitCall<ORL_TOLTTWDeleteOrderResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTOLTTWDeleteOrder",
                                                     {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_TOLTTWReassignOrderResponse> ORLTOLTTWReassignOrder(
      const ORL_TOLTTWReassignOrderRequest* request) override {
    return DocLitCall<ORL_TOLTTWReassignOrderResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTOLTTWReassignOrder",
                                                       {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_TOLMERASendOrderResponse> ORLTOLMERASendOrder(
      const ORL_TOLMERASendOrderRequest* request) override {
    return DocLitCall<ORL_TOLMERASendOrderResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTOLMERASendOrder",
                                                    {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_TOLMERAUpdateOrderResponse> ORLTOLMERAUpdateOrder(
      const ORL_TOLMERAUpdateOrderRequest* request) override {
    return DocLitCall<ORL_TOLMERAUpdateOrderResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTOLMERAUpdateOrder",
                                                      {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_TOLMERADeleteOrderResponse> ORLTOLMERADeleteOrder(
      const ORL_TOLMERADeleteOrderRequest* request) override {
    return DocLitCall<ORL_TOLMERADeleteOrderResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTOLMERADeleteOrder",
                                                      {RecordParam("request", request)});
  }
  std::unique_ptr<ORL_TOLMERAReassignOrderResponse> ORLTOLMERAReassignOrder(
      const ORL_TOLMERAReassignOrderRequest* request) override {
    return DocLitCall<ORL_TOLMERAReassignOrderResponse>(*proxy_, WS_OrvanetSoapInterface(), "ORLTOLMERAReassignOrder",
                                                        {RecordParam("request", request)});
  }
  // Takes no session and no request record, just two numbers. The names are dLati and dLongi here,
  // while IsReverseGeocoded uses dLat and dLng, so the parameter strings cannot be copied from one
  // method to the other.
  std::unique_ptr<ORL_ClosestCity> getClosestCity(double dLati, double dLongi) override {
    return DocLitCall<ORL_ClosestCity>(*proxy_, WS_OrvanetSoapInterface(), "getClosestCity",
                                       {ValueParam("dLati", dLati), ValueParam("dLongi", dLongi)});
  }

private:
  // Shared with whoever else holds the proxy, for example a caller that passed its own to
  // GetWS_OrvanetSoap, so settings changed on it there also affect later calls made here. Every
  // method dereferences it without a test, so it must not be null.
  std::shared_ptr<TSoapProxy> proxy_;
};

}  // namespace

std::shared_ptr<WS_OrvanetSoap> GetWS_OrvanetSoap(bool bUseWSDL, const std::string& sAddr,
                                                  std::shared_ptr<TSoapProxy> pHTTPRIO) {
  // Comes before the proxy is built, so no caller can hold an interface whose record types are not
  // registered yet.
  RegisterWS_Orvanet();
  // BindingProxy settles which proxy and which address are used; the braces give it the built-in
  // endpoint, the suffix that turns this endpoint into its description address, and the service
  // and port names to look up there. pHTTPRIO is moved, so it must not be read after this
  // statement.
  return std::make_shared<WS_OrvanetSoapProxy>(BindingProxy(
      bUseWSDL, sAddr, std::move(pHTTPRIO), {kWS_OrvanetDefaultAddress, "?wsdl", kWS_OrvanetService, kWS_OrvanetPort}));
}

}  // namespace tarnivo
