/*
 * Describes the service's records to the SOAP layer and enters them in a type registry. Each
 * record gets a member table through TARNIVO_REMOTABLE_TYPE, either directly or through helper
 * macros that keep the member lists of similar records in one place. Members that hold lists name
 * their item element with Items, and each such item type has an ArrayOf type beside it.
 * RegisterWS_OrvanetTypes then hands all the tables, array types and the one enum to the registry
 * under a single namespace. A type added here needs both steps, its table and its registration
 * line.
 */
#include "services/ws_orvanet_types.h"

namespace tarnivo {

// The names are strings, so a misspelled one still compiles. Both conversion parameter records,
// ORL_ConvertParam and ORL_ConvertParamLL2XY, have a projection member, so a change here touches
// the conversions in both directions.
TARNIVO_ENUM_TYPE(ORL_Projection, "tpLambertI", "tpLambertII", "tpProjectionSimple", "tpLambert93")

#define ORL_TTW_ORDER_MEMBERS(C)                                                                             \
  TARNIVO_MEMBER(C, sObjectNo), TARNIVO_MEMBER(C, sOrderId), TARNIVO_MEMBER(C, sOrderText),                  \
      TARNIVO_MEMBER(C, iOrderType), TARNIVO_MEMBER(C, sOrderDate), TARNIVO_MEMBER(C, sOrderHour),           \
      TARNIVO_MEMBER(C, iArrivalTolerance), TARNIVO_MEMBER(C, iNotifyLeadTime), TARNIVO_MEMBER(C, sContact), \
      TARNIVO_MEMBER(C, sContactTel), TARNIVO_MEMBER(C, sAddress), TARNIVO_MEMBER(C, sZipCode),              \
      TARNIVO_MEMBER(C, sCity), TARNIVO_MEMBER(C, sCountry), TARNIVO_MEMBER(C, dLatiude),                    \
      TARNIVO_MEMBER(C, dLongitude)

#define ORL_TOLTTW_ORDER_MEMBERS(C)                                                                 \
  TARNIVO_MEMBER(C, sOrdreLivraison), TARNIVO_MEMBER(C, iPosition), TARNIVO_MEMBER(C, sIdTomTom),   \
      TARNIVO_MEMBER(C, dDateEnvoi), TARNIVO_MEMBER(C, dDateMission), TARNIVO_MEMBER(C, sNoDrc),    \
      TARNIVO_MEMBER(C, Products).Items("ORL_TOLTTWProduct"), TARNIVO_MEMBER(C, sTypMotifSup),      \
      TARNIVO_MEMBER(C, sNomCli), TARNIVO_MEMBER(C, sAddresse1), TARNIVO_MEMBER(C, sAddresse2),     \
      TARNIVO_MEMBER(C, sAddresse3), TARNIVO_MEMBER(C, sAddresse4), TARNIVO_MEMBER(C, sCodePostal), \
      TARNIVO_MEMBER(C, sVille), TARNIVO_MEMBER(C, dLatitude), TARNIVO_MEMBER(C, dLongitude),       \
      TARNIVO_MEMBER(C, sType), TARNIVO_MEMBER(C, sContact), TARNIVO_MEMBER(C, sContactTel)

#define ORL_TOLMERA_ORDER_MEMBERS(C)                                                                                  \
  TARNIVO_MEMBER(C, sOrdreLivraison), TARNIVO_MEMBER(C, iPosition), TARNIVO_MEMBER(C, sIdPraxedo),                    \
      TARNIVO_MEMBER(C, dDateEnvoi), TARNIVO_MEMBER(C, dDateMission), TARNIVO_MEMBER(C, sNumTournee),                 \
      TARNIVO_MEMBER(C, sNoDrc), TARNIVO_MEMBER(C, Products).Items("ORL_TOLMERAProduct"), TARNIVO_MEMBER(C, sNomCli), \
      TARNIVO_MEMBER(C, sAddresse1), TARNIVO_MEMBER(C, sAddresse2), TARNIVO_MEMBER(C, sAddresse3),                    \
      TARNIVO_MEMBER(C, sAddresse4), TARNIVO_MEMBER(C, sCodePostal), TARNIVO_MEMBER(C, sVille),                       \
      TARNIVO_MEMBER(C, sObservation), TARNIVO_MEMBER(C, sType), TARNIVO_MEMBER(C, dCaution),                         \
      TARNIVO_MEMBER(C, bQuai), TARNIVO_MEMBER(C, sAgenceDepart), TARNIVO_MEMBER(C, sAgenceRetour),                   \
      TARNIVO_MEMBER(C, sContact), TARNIVO_MEMBER(C, sTelephone), TARNIVO_MEMBER(C, sDivers1),                        \
      TARNIVO_MEMBER(C, sTOTOURNEE)

#define ORL_SESSION_PARAM_REQUEST_TYPE(Request) \
  TARNIVO_REMOTABLE_TYPE(Request, TARNIVO_MEMBER(Request, session), TARNIVO_MEMBER(Request, param))
#define ORL_ERROR_RESPONSE_TYPE(Response) \
  TARNIVO_REMOTABLE_TYPE(Response, TARNIVO_MEMBER(Response, sError), TARNIVO_MEMBER(Response, iErrorCode))

TARNIVO_REMOTABLE_TYPE(ORL_Session, TARNIVO_MEMBER(ORL_Session, sAccount), TARNIVO_MEMBER(ORL_Session, sCode),
                       TARNIVO_MEMBER(ORL_Session, sPassword))
TARNIVO_REMOTABLE_TYPE(ORL_Address, TARNIVO_MEMBER(ORL_Address, sHouseNumber), TARNIVO_MEMBER(ORL_Address, sStreet),
                       TARNIVO_MEMBER(ORL_Address, sCityDistrict), TARNIVO_MEMBER(ORL_Address, sCity),
                       TARNIVO_MEMBER(ORL_Address, sPostCode), TARNIVO_MEMBER(ORL_Address, sState),
                       TARNIVO_MEMBER(ORL_Address, sCountry))
TARNIVO_REMOTABLE_TYPE(ORL_Coordinates, TARNIVO_MEMBER(ORL_Coordinates, dLatitude),
                       TARNIVO_MEMBER(ORL_Coordinates, dLongitude))
TARNIVO_REMOTABLE_TYPE(ORL_GeocodeParam, TARNIVO_MEMBER(ORL_GeocodeParam, iTimeOut),
                       TARNIVO_MEMBER(ORL_GeocodeParam, iNbMaxResponses))
TARNIVO_REMOTABLE_TYPE(ORL_GeocodeRequest, TARNIVO_MEMBER(ORL_GeocodeRequest, session),
                       TARNIVO_MEMBER(ORL_GeocodeRequest, address), TARNIVO_MEMBER(ORL_GeocodeRequest, param))
TARNIVO_REMOTABLE_TYPE(ORL_AddressGeocoded, TARNIVO_MEMBER(ORL_AddressGeocoded, address),
                       TARNIVO_MEMBER(ORL_AddressGeocoded, coordinates), TARNIVO_MEMBER(ORL_AddressGeocoded, score))
TARNIVO_REMOTABLE_TYPE(ORL_GeocodeResponse, TARNIVO_MEMBER(ORL_GeocodeResponse, sError),
                       TARNIVO_MEMBER(ORL_GeocodeResponse, iErrorCode),
                       TARNIVO_MEMBER(ORL_GeocodeResponse, adressesgeocoded).Items("ORL_AddressGeocoded"))
TARNIVO_REMOTABLE_TYPE(ORL_ReverseGeocodeParam, TARNIVO_MEMBER(ORL_ReverseGeocodeParam, iTimeOut),
                       TARNIVO_MEMBER(ORL_ReverseGeocodeParam, iNbMaxResponses))
TARNIVO_REMOTABLE_TYPE(ORL_ReverseGeocodeRequest, TARNIVO_MEMBER(ORL_ReverseGeocodeRequest, session),
                       TARNIVO_MEMBER(ORL_ReverseGeocodeRequest, coordinates),
                       TARNIVO_MEMBER(ORL_ReverseGeocodeRequest, param))
TARNIVO_REMOTABLE_TYPE(ORL_AddressReverseGeocoded, TARNIVO_MEMBER(ORL_AddressReverseGeocoded, address),
                       TARNIVO_MEMBER(ORL_AddressReverseGeocoded, coordinates),
                       TARNIVO_MEMBER(ORL_AddressReverseGeocoded, score))
TARNIVO_REMOTABLE_TYPE(ORL_ReverseGeocodeResponse, TARNIVO_MEMBER(ORL_ReverseGeocodeResponse, sError),
                       TARNIVO_MEMBER(ORL_ReverseGeocodeResponse, iErrorCode),
                       TARNIVO_MEMBER(ORL_ReverseGeocodeResponse, adressesgeocoded).Items("ORL_AddressReverseGeocoded"))
TARNIVO_REMOTABLE_TYPE(ORL_CalculateRouteParam, TARNIVO_MEMBER(ORL_CalculateRouteParam, iTimeOut),
                       TARNIVO_MEMBER(ORL_CalculateRouteParam, iNbMaxResponses))
TARNIVO_REMOTABLE_TYPE(ORL_CalculateRouteRequest, TARNIVO_MEMBER(ORL_CalculateRouteRequest, session),
                       TARNIVO_MEMBER(ORL_CalculateRouteRequest, startPoint),
                       TARNIVO_MEMBER(ORL_CalculateRouteRequest, endPoint),
                       TARNIVO_MEMBER(ORL_CalculateRouteRequest, param))
TARNIVO_REMOTABLE_TYPE(ORL_CalculateRouteResponse, TARNIVO_MEMBER(ORL_CalculateRouteResponse, sError),
                       TARNIVO_MEMBER(ORL_CalculateRouteResponse, iErrorCode),
                       TARNIVO_MEMBER(ORL_CalculateRouteResponse, iTime),
                       TARNIVO_MEMBER(ORL_CalculateRouteResponse, iDistance))
TARNIVO_REMOTABLE_TYPE(ORL_GetInfoRouteRequest, TARNIVO_MEMBER(ORL_GetInfoRouteRequest, session),
                       TARNIVO_MEMBER(ORL_GetInfoRouteRequest, steps).Items("ORL_Coordinates"))
TARNIVO_REMOTABLE_TYPE(ORL_GetInfoRouteResponse, TARNIVO_MEMBER(ORL_GetInfoRouteResponse, sError),
                       TARNIVO_MEMBER(ORL_GetInfoRouteResponse, iErrorCode),
                       TARNIVO_MEMBER(ORL_GetInfoRouteResponse, iTime),
                       TARNIVO_MEMBER(ORL_GetInfoRouteResponse, iDistance),
                       TARNIVO_MEMBER(ORL_GetInfoRouteResponse, route).Items("ORL_Coordinates"))
TARNIVO_REMOTABLE_TYPE(ORL_Credits, TARNIVO_MEMBER(ORL_Credits, iNbRequest), TARNIVO_MEMBER(ORL_Credits, sValidityDate),
                       TARNIVO_MEMBER(ORL_Credits, sError), TARNIVO_MEMBER(ORL_Credits, iErrorCode))
TARNIVO_REMOTABLE_TYPE(ORL_ConvertParam, TARNIVO_MEMBER(ORL_ConvertParam, X), TARNIVO_MEMBER(ORL_ConvertParam, Y),
                       TARNIVO_MEMBER(ORL_ConvertParam, projection))
TARNIVO_REMOTABLE_TYPE(ORL_ConvertResponse, TARNIVO_MEMBER(ORL_ConvertResponse, dLatitude),
                       TARNIVO_MEMBER(ORL_ConvertResponse, dLongitude), TARNIVO_MEMBER(ORL_ConvertResponse, bOK))
TARNIVO_REMOTABLE_TYPE(ORL_ConvertParamLL2XY, TARNIVO_MEMBER(ORL_ConvertParamLL2XY, dLati),
                       TARNIVO_MEMBER(ORL_ConvertParamLL2XY, dLongi), TARNIVO_MEMBER(ORL_ConvertParamLL2XY, projection))
TARNIVO_REMOTABLE_TYPE(ORL_ConvertResponseLL2XY, TARNIVO_MEMBER(ORL_ConvertResponseLL2XY, X),
                       TARNIVO_MEMBER(ORL_ConvertResponseLL2XY, Y), TARNIVO_MEMBER(ORL_ConvertResponseLL2XY, bOK))
TARNIVO_REMOTABLE_TYPE(ORL_IsAddressGeocoded, TARNIVO_MEMBER(ORL_IsAddressGeocoded, isGeocoded),
                       TARNIVO_MEMBER(ORL_IsAddressGeocoded, address))
TARNIVO_REMOTABLE_TYPE(ORL_City, TARNIVO_MEMBER(ORL_City, iId), TARNIVO_MEMBER(ORL_City, sCity),
                       TARNIVO_MEMBER(ORL_City, sZipCode), TARNIVO_MEMBER(ORL_City, dLati),
                       TARNIVO_MEMBER(ORL_City, dLongi), TARNIVO_MEMBER(ORL_City, sCountry),
                       TARNIVO_MEMBER(ORL_City, dDelta))
TARNIVO_REMOTABLE_TYPE(ORL_ClosestCity, TARNIVO_MEMBER(ORL_ClosestCity, sLati), TARNIVO_MEMBER(ORL_ClosestCity, sLongi),
                       TARNIVO_MEMBER(ORL_ClosestCity, citygeocoded))
TARNIVO_REMOTABLE_TYPE(ORLItineraryStep, TARNIVO_MEMBER(ORLItineraryStep, iDistance),
                       TARNIVO_MEMBER(ORLItineraryStep, iTime))
TARNIVO_REMOTABLE_TYPE(ORLItinerarySegments, TARNIVO_MEMBER(ORLItinerarySegments, steps).Items("ORLItineraryStep"),
                       TARNIVO_MEMBER(ORLItinerarySegments, iDistance), TARNIVO_MEMBER(ORLItinerarySegments, iTime))
TARNIVO_REMOTABLE_TYPE(ORLCalculateItineraryRequest, TARNIVO_MEMBER(ORLCalculateItineraryRequest, session),
                       TARNIVO_MEMBER(ORLCalculateItineraryRequest, steps).Items("ORL_Coordinates"),
                       TARNIVO_MEMBER(ORLCalculateItineraryRequest, sProfile),
                       TARNIVO_MEMBER(ORLCalculateItineraryRequest, bGeometry))
TARNIVO_REMOTABLE_TYPE(ORLCalculateItineraryResponse, TARNIVO_MEMBER(ORLCalculateItineraryResponse, iDistance),
                       TARNIVO_MEMBER(ORLCalculateItineraryResponse, iTime),
                       TARNIVO_MEMBER(ORLCalculateItineraryResponse, iErrorCode),
                       TARNIVO_MEMBER(ORLCalculateItineraryResponse, sError),
                       TARNIVO_MEMBER(ORLCalculateItineraryResponse, routes).Items("ORL_Coordinates"),
                       TARNIVO_MEMBER(ORLCalculateItineraryResponse, segments).Items("ORLItinerarySegments"))
TARNIVO_REMOTABLE_TYPE(ORL_CalculateMatrixRequest, TARNIVO_MEMBER(ORL_CalculateMatrixRequest, session),
                       TARNIVO_MEMBER(ORL_CalculateMatrixRequest, Nodes).Items("ORL_Coordinates"),
                       TARNIVO_MEMBER(ORL_CalculateMatrixRequest, sStatus))
TARNIVO_REMOTABLE_TYPE(ORL_ResultItinerary, TARNIVO_MEMBER(ORL_ResultItinerary, iTime),
                       TARNIVO_MEMBER(ORL_ResultItinerary, iDistance))
TARNIVO_REMOTABLE_TYPE(ORL_MatrixLine, TARNIVO_MEMBER(ORL_MatrixLine, coord),
                       TARNIVO_MEMBER(ORL_MatrixLine, results).Items("ORL_ResultItinerary"))
TARNIVO_REMOTABLE_TYPE(ORL_CalculateMatrixResponse,
                       TARNIVO_MEMBER(ORL_CalculateMatrixResponse, lines).Items("ORL_MatrixLine"),
                       TARNIVO_MEMBER(ORL_CalculateMatrixResponse, sError),
                       TARNIVO_MEMBER(ORL_CalculateMatrixResponse, iErrorCode))
TARNIVO_REMOTABLE_TYPE(ORL_TTWSendMessageParam, TARNIVO_MEMBER(ORL_TTWSendMessageParam, sObjectNo),
                       TARNIVO_MEMBER(ORL_TTWSendMessageParam, sMessageText))
TARNIVO_REMOTABLE_TYPE(ORL_TTWSendOrderParam, ORL_TTW_ORDER_MEMBERS(ORL_TTWSendOrderParam))
TARNIVO_REMOTABLE_TYPE(ORL_TTWUpdateOrderParam, ORL_TTW_ORDER_MEMBERS(ORL_TTWUpdateOrderParam))
TARNIVO_REMOTABLE_TYPE(ORL_TTWSendItineraryOrderParam, ORL_TTW_ORDER_MEMBERS(ORL_TTWSendItineraryOrderParam),
                       TARNIVO_MEMBER(ORL_TTWSendItineraryOrderParam, WayPoints))
TARNIVO_REMOTABLE_TYPE(ORL_TTWCancelOrderParam, TARNIVO_MEMBER(ORL_TTWCancelOrderParam, sOrderId))
TARNIVO_REMOTABLE_TYPE(ORL_TTWDeleteOrderParam, TARNIVO_MEMBER(ORL_TTWDeleteOrderParam, sOrderId),
                       TARNIVO_MEMBER(ORL_TTWDeleteOrderParam, iMarkDeleted))
TARNIVO_REMOTABLE_TYPE(ORL_TTWReassignOrderParam, TARNIVO_MEMBER(ORL_TTWReassignOrderParam, sOrderId),
                       TARNIVO_MEMBER(ORL_TTWReassignOrderParam, sObjectNo))
TARNIVO_REMOTABLE_TYPE(ORL_TOLTTWProduct, TARNIVO_MEMBER(ORL_TOLTTWProduct, sNoRacine),
                       TARNIVO_MEMBER(ORL_TOLTTWProduct, iQuantite))
TARNIVO_REMOTABLE_TYPE(ORL_TOLTTWSendOrderParam, ORL_TOLTTW_ORDER_MEMBERS(ORL_TOLTTWSendOrderParam))
TARNIVO_REMOTABLE_TYPE(ORL_TOLTTWUpdateOrderParam, ORL_TOLTTW_ORDER_MEMBERS(ORL_TOLTTWUpdateOrderParam))
TARNIVO_REMOTABLE_TYPE(ORL_TOLTTWDeleteOrderParam, TARNIVO_MEMBER(ORL_TOLTTWDeleteOrderParam, sOrdreLivraison))
TARNIVO_REMOTABLE_TYPE(ORL_TOLTTWReassignOrderParam, TARNIVO_MEMBER(ORL_TOLTTWReassignOrderParam, sOrdreLivraison),
                       TARNIVO_MEMBER(ORL_TOLTTWReassignOrderParam, sIdTomTom))
TARNIVO_REMOTABLE_TYPE(ORL_TOLMERAProductParam, TARNIVO_MEMBER(ORL_TOLMERAProductParam, sArray),
                       TARNIVO_MEMBER(ORL_TOLMERAProductParam, sField), TARNIVO_MEMBER(ORL_TOLMERAProductParam, sValue))
TARNIVO_REMOTABLE_TYPE(ORL_TOLMERAConsommable, TARNIVO_MEMBER(ORL_TOLMERAConsommable, sConsommable))
TARNIVO_REMOTABLE_TYPE(ORL_TOLMERAProduct, TARNIVO_MEMBER(ORL_TOLMERAProduct, sNoRacine),
                       TARNIVO_MEMBER(ORL_TOLMERAProduct, iQuantite),
                       TARNIVO_MEMBER(ORL_TOLMERAProduct, Consommables).Items("ORL_TOLMERAConsommable"),
                       TARNIVO_MEMBER(ORL_TOLMERAProduct, Parametres).Items("ORL_TOLMERAProductParam"))
TARNIVO_REMOTABLE_TYPE(ORL_TOLMERASendOrderParam, ORL_TOLMERA_ORDER_MEMBERS(ORL_TOLMERASendOrderParam))
TARNIVO_REMOTABLE_TYPE(ORL_TOLMERAUpdateOrderParam, ORL_TOLMERA_ORDER_MEMBERS(ORL_TOLMERAUpdateOrderParam))
TARNIVO_REMOTABLE_TYPE(ORL_TOLMERADeleteOrderParam, TARNIVO_MEMBER(ORL_TOLMERADeleteOrderParam, sOrdreLivraison),
                       TARNIVO_MEMBER(ORL_TOLMERADeleteOrderParam, sIdPraxedo))
TARNIVO_REMOTABLE_TYPE(ORL_TOLMERAReassignOrderParam, TARNIVO_MEMBER(ORL_TOLMERAReassignOrderParam, sOrdreLivraison))
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_ConvertRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_ConvertRequestLL2XY)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TTWSendMessageRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TTWSendOrderRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TTWSendItineraryOrderRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TTWUpdateOrderRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TTWCancelOrderRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TTWDeleteOrderRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TTWReassignOrderRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TOLTTWSendOrderRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TOLTTWUpdateOrderRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TOLTTWDeleteOrderRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TOLTTWReassignOrderRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TOLMERASendOrderRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TOLMERAUpdateOrderRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TOLMERADeleteOrderRequest)
ORL_SESSION_PARAM_REQUEST_TYPE(ORL_TOLMERAReassignOrderRequest)
ORL_ERROR_RESPONSE_TYPE(ORL_TTWSendMessageResponse)
ORL_ERROR_RESPONSE_TYPE(ORL_TTWSendOrderResponse)
ORL_ERROR_RESPONSE_TYPE(ORL_TTWSendItineraryOrderResponse)
ORL_ERROR_RESPONSE_TYPE(ORL_TTWUpdateOrderResponse)
ORL_ERROR_RESPONSE_TYPE(ORL_TTWCancelOrderResponse)
ORL_ERROR_RESPONSE_TYPE(ORL_TTWDeleteOrderResponse)
ORL_ERROR_RESPONSE_TYPE(ORL_TTWReassignOrderResponse)
ORL_ERROR_RESPONSE_TYPE(ORL_TOLTTWSendOrderResponse)
ORL_ERROR_RESPONSE_TYPE(ORL_TOLTTWUpdateOrderResponse)
ORL_ERROR_RESPONSE_TYPE(ORL_TOLTTWDeleteOrderResponse)
ORL_ERROR_RESPONSE_TYPE(ORL_TOLTTWReassignOrderResponse)
ORL_ERROR_RESPONSE_TYPE(ORL_TOLMERASendOrderResponse)
ORL_ERROR_RESPONSE_TYPE(ORL_TOLMERAUpdateOrderResponse)
ORL_ERROR_RESPONSE_TYPE(ORL_TOLMERADeleteOrderResponse)
ORL_ERROR_RESPONSE_TYPE(ORL_TOLMERAReassignOrderResponse)

TARNIVO_RECORD_ARRAY_TYPE(ArrayOfORL_Coordinates, ORL_Coordinates)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfORL_AddressGeocoded, ORL_AddressGeocoded)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfORL_AddressReverseGeocoded, ORL_AddressReverseGeocoded)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfORL_MatrixLine, ORL_MatrixLine)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfORL_ResultItinerary, ORL_ResultItinerary)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfORLItinerarySegments, ORLItinerarySegments)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfORLItineraryStep, ORLItineraryStep)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfORL_TOLTTWProduct, ORL_TOLTTWProduct)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfORL_TOLMERAProduct, ORL_TOLMERAProduct)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfORL_TOLMERAConsommable, ORL_TOLMERAConsommable)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfORL_TOLMERAProductParam, ORL_TOLMERAProductParam)
void RegisterWS_OrvanetTypes(TRemotableTypeRegistry& registry, const std::string& ns) {
  // The sequence does not follow dependencies: this request goes in before its param record and
  // before ORL_Session, which it also contains. A registration step must therefore not count on
  // the member types being present already. The function makes 95 calls, for 83 records, 11 arrays
  // and one enum, which covers each type defined above. It has no guard against a second run;
  // RegisterWS_Orvanet provides that with its once flag.
  registry.RegisterClass(ORL_TOLMERADeleteOrderRequest::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLMERAUpdateOrderRequest::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLMERAReassignOrderRequest::TypeInfo(), ns);
  // Item type of the Parametres list in ORL_TOLMERAProduct. Each item is a triple of strings,
  // sArray, sField and sValue, so extra product data can travel without a new member in the
  // product record.
  registry.RegisterArray(ArrayOfORL_TOLMERAProductParam(), ns);
  // Defined by hand because it carries startPoint and endPoint between session and param, which
  // the macro for plain session and param requests cannot express.
  registry.RegisterClass(ORL_CalculateRouteRequest::TypeInfo(), ns);
  // Serves five members: the steps of the route info and itinerary requests, the Nodes of the
  // matrix request, and the route and routes lists of two responses. A change to ORL_Coordinates
  // or to its item name reaches all of them.
  registry.RegisterArray(ArrayOfORL_Coordinates(), ns);
  // Kept apart from ArrayOfORL_AddressGeocoded although both item records have address,
  // coordinates and score: the item elements have different names, ORL_AddressReverseGeocoded
  // here, so one array type cannot stand in for the other.
  registry.RegisterArray(ArrayOfORL_AddressReverseGeocoded(), ns);
  // Outer level of the matrix answer. Each ORL_MatrixLine holds one coord and its own results
  // list, whose items are ORL_ResultItinerary, which is why the matrix needs two array types.
  registry.RegisterArray(ArrayOfORL_MatrixLine(), ns);
  // Together with the next array it forms the nested part of an itinerary answer: segments holds
  // ORLItinerarySegments items, and each of these holds a steps list of ORLItineraryStep items.
  registry.RegisterArray(ArrayOfORLItinerarySegments(), ns);
  registry.RegisterArray(ArrayOfORLItineraryStep(), ns);
  // Has no param member, so unlike ORL_CalculateRouteRequest it offers no iTimeOut. The points to
  // pass through are a list here and not a fixed start and end.
  registry.RegisterClass(ORL_GetInfoRouteRequest::TypeInfo(), ns);
  // The value ORL_Projection{} only selects the right EnumTypeInfo overload by its type; which
  // projection it stands for does not matter.
  registry.RegisterEnum(EnumTypeInfo(ORL_Projection{}), ns);
  // Holds isGeocoded and an address but no sError or iErrorCode, so code that checks every answer
  // for an error code cannot treat this one alike.
  registry.RegisterClass(ORL_IsAddressGeocoded::TypeInfo(), ns);
  // Reports success through bOK instead of an error text and code. Read bOK before using dLatitude
  // and dLongitude, since the record has no other sign that a conversion went wrong.
  registry.RegisterClass(ORL_ConvertResponse::TypeInfo(), ns);
  // The position comes as the members sLati and sLongi here, while the nested citygeocoded record
  // has dLati and dLongi of its own. There is no error member.
  registry.RegisterClass(ORL_ClosestCity::TypeInfo(), ns);
  // The list member is Nodes with a capital N, unlike the lower-case steps of the other requests.
  // The table takes the member name as written, so the spelling has to be kept.
  registry.RegisterClass(ORL_CalculateMatrixRequest::TypeInfo(), ns);
  // The steps of this request are ORL_Coordinates, while the steps inside an answer's
  // ORLItinerarySegments are ORLItineraryStep records with a distance and a time. The same member
  // name thus stands for different item types on the way out and back.
  registry.RegisterClass(ORLCalculateItineraryRequest::TypeInfo(), ns);
  // Identifies the order by two members, sOrdreLivraison and sIdPraxedo, whereas the TOLTTW delete
  // record has sOrdreLivraison alone.
  registry.RegisterClass(ORL_TOLMERADeleteOrderParam::TypeInfo(), ns);
  // Carries nothing but sOrdreLivraison. Its TOLTTW counterpart adds a second identifier, so the
  // two reassign records cannot be filled by the same code.
  registry.RegisterClass(ORL_TOLMERAReassignOrderParam::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLMERAProductParam::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLMERAConsommable::TypeInfo(), ns);
  // Part of every request record registered here, and sent by itself in ORLGetCredits. A change to
  // its three members therefore affects nearly all operations.
  registry.RegisterClass(ORL_Session::TypeInfo(), ns);
  registry.RegisterClass(ORL_ConvertRequest::TypeInfo(), ns);
  // Has the usual sError and iErrorCode pair, but behind iNbRequest and sValidityDate, so it is
  // defined by hand and not through the macro for error-only responses.
  registry.RegisterClass(ORL_Credits::TypeInfo(), ns);
  registry.RegisterClass(ORL_ConvertParam::TypeInfo(), ns);
  registry.RegisterClass(ORLItineraryStep::TypeInfo(), ns);
  // Distance and time appear at three levels of an itinerary: on each step, on each segment and on
  // the whole response. In all three tables iDistance stands before iTime, the reverse of the
  // route and matrix records.
  registry.RegisterClass(ORLItinerarySegments::TypeInfo(), ns);
  // The lines list comes first and the error members last, while the geocoding and route responses
  // start with sError and iErrorCode. Keep each table's own order when editing instead of making
  // them uniform.
  registry.RegisterClass(ORL_CalculateMatrixResponse::TypeInfo(), ns);
  // Extends what a plain route response holds, iTime and iDistance, with a route list of
  // coordinates.
  registry.RegisterClass(ORL_GetInfoRouteResponse::TypeInfo(), ns);
  // Carries two lists side by side: routes is a flat list of coordinates, and segments is the
  // nested breakdown into steps. Here iErrorCode precedes sError, the opposite of most response
  // tables.
  registry.RegisterClass(ORLCalculateItineraryResponse::TypeInfo(), ns);
  registry.RegisterClass(ORL_AddressReverseGeocoded::TypeInfo(), ns);
  registry.RegisterClass(ORL_ReverseGeocodeParam::TypeInfo(), ns);
  // The list is called adressesgeocoded, as in ORL_GeocodeResponse, but its items are
  // ORL_AddressReverseGeocoded. The spelling with one d is the member's actual name and must be
  // the same in the table and in the code that reads it.
  registry.RegisterClass(ORL_ReverseGeocodeResponse::TypeInfo(), ns);
  registry.RegisterClass(ORL_CalculateRouteResponse::TypeInfo(), ns);
  registry.RegisterClass(ORL_CalculateRouteParam::TypeInfo(), ns);
  // One of the 15 responses made by ORL_ERROR_RESPONSE_TYPE, which hold only sError and
  // iErrorCode. They stay separate types because each operation has its own response record, even
  // though their content is the same.
  registry.RegisterClass(ORL_TOLMERADeleteOrderResponse::TypeInfo(), ns);
  registry.RegisterClass(ORL_City::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLMERAReassignOrderResponse::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLMERASendOrderResponse::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLMERAUpdateOrderResponse::TypeInfo(), ns);
  // One of the 17 requests made by ORL_SESSION_PARAM_REQUEST_TYPE, all shaped as session and
  // param. The type of param differs from request to request; the macro only names the member, so
  // it fits them all.
  registry.RegisterClass(ORL_ConvertRequestLL2XY::TypeInfo(), ns);
  registry.RegisterArray(ArrayOfORL_AddressGeocoded(), ns);
  // The list whose length CandidatesAsked limits in the geocoding methods of the proxy.
  registry.RegisterClass(ORL_GeocodeResponse::TypeInfo(), ns);
  registry.RegisterClass(ORL_AddressGeocoded::TypeInfo(), ns);
  registry.RegisterClass(ORL_ReverseGeocodeRequest::TypeInfo(), ns);
  // Latitude stands before longitude in the table. The record is used both singly, as in
  // startPoint and endPoint, and as the item of coordinate lists.
  registry.RegisterClass(ORL_Coordinates::TypeInfo(), ns);
  registry.RegisterClass(ORL_ConvertResponseLL2XY::TypeInfo(), ns);
  registry.RegisterClass(ORL_ConvertParamLL2XY::TypeInfo(), ns);
  // Has address between session and param. CandidatesAsked reaches param and its iNbMaxResponses
  // by name, so renaming either breaks the template for this request.
  registry.RegisterClass(ORL_GeocodeRequest::TypeInfo(), ns);
  registry.RegisterClass(ORL_GeocodeParam::TypeInfo(), ns);
  // Used in both directions: as the question in a geocoding request and in IsReverseGeocoded, and
  // as part of the answer in the geocoded address records. A new member would show up on both
  // sides.
  registry.RegisterClass(ORL_Address::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLTTWSendOrderResponse::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLTTWProduct::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLTTWUpdateOrderRequest::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLTTWUpdateOrderResponse::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWReassignOrderResponse::TypeInfo(), ns);
  // Pairs sOrderId with sObjectNo, two members that the TTW send and update records also have
  // among their sixteen.
  registry.RegisterClass(ORL_TTWReassignOrderParam::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLTTWSendOrderRequest::TypeInfo(), ns);
  // Items of the Products list in the TOLTTW send and update records. The TOLMERA orders have a
  // Products list too, but with ORL_TOLMERAProduct items that also contain lists of their own.
  registry.RegisterArray(ArrayOfORL_TOLTTWProduct(), ns);
  // Update and send share the 20 members of ORL_TOLTTW_ORDER_MEMBERS, so a member added to that
  // macro must exist in both structs or one of the two tables fails to compile.
  registry.RegisterClass(ORL_TOLTTWUpdateOrderParam::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLTTWSendOrderParam::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLTTWDeleteOrderRequest::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLMERASendOrderRequest::TypeInfo(), ns);
  registry.RegisterArray(ArrayOfORL_TOLMERAProduct(), ns);
  // Built from ORL_TOLMERA_ORDER_MEMBERS, 25 members shared with the update record. The list
  // resembles the TOLTTW one but is not a superset: it has no dLatitude, dLongitude or
  // sTypMotifSup, and the phone member is sTelephone instead of sContactTel.
  registry.RegisterClass(ORL_TOLMERASendOrderParam::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLMERAUpdateOrderParam::TypeInfo(), ns);
  registry.RegisterArray(ArrayOfORL_TOLMERAConsommable(), ns);
  // A product with two nested lists, Consommables and Parametres, so a TOLMERA order goes three
  // levels deep: order, product, then consumable or parameter.
  registry.RegisterClass(ORL_TOLMERAProduct::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLTTWDeleteOrderResponse::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLTTWDeleteOrderParam::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLTTWReassignOrderRequest::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLTTWReassignOrderResponse::TypeInfo(), ns);
  registry.RegisterClass(ORL_TOLTTWReassignOrderParam::TypeInfo(), ns);
  // Takes its 16 members from ORL_TTW_ORDER_MEMBERS. The latitude member is dLatiude in this
  // family and dLatitude in the TOLTTW one, so code that fills both kinds of order has to name
  // each as its own struct does.
  registry.RegisterClass(ORL_TTWSendOrderParam::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWSendOrderRequest::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWSendOrderResponse::TypeInfo(), ns);
  // The same 16 order members followed by WayPoints. That member is listed without Items, unlike
  // the list members of the other records, and no ArrayOf type is registered for it here.
  registry.RegisterClass(ORL_TTWSendItineraryOrderParam::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWSendItineraryOrderRequest::TypeInfo(), ns);
  registry.RegisterClass(ORL_ResultItinerary::TypeInfo(), ns);
  // Inner level of the matrix answer, one list for each ORL_MatrixLine. The items hold just iTime
  // and iDistance and do not say which destination they belong to.
  registry.RegisterArray(ArrayOfORL_ResultItinerary(), ns);
  registry.RegisterClass(ORL_MatrixLine::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWSendMessageRequest::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWSendMessageResponse::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWSendMessageParam::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWSendItineraryOrderResponse::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWDeleteOrderRequest::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWCancelOrderResponse::TypeInfo(), ns);
  // Adds iMarkDeleted to the order id, which the cancel record does not have; cancelling and
  // deleting are separate operations with separate records.
  registry.RegisterClass(ORL_TTWDeleteOrderParam::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWReassignOrderRequest::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWDeleteOrderResponse::TypeInfo(), ns);
  // Has the same table as ORL_TTWSendOrderParam, but stays a type of its own, so an update cannot
  // be passed where a new order is expected.
  registry.RegisterClass(ORL_TTWUpdateOrderParam::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWUpdateOrderRequest::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWUpdateOrderResponse::TypeInfo(), ns);
  // The order id is its only member; everything else the cancel call sends is the session in the
  // request around it.
  registry.RegisterClass(ORL_TTWCancelOrderParam::TypeInfo(), ns);
  registry.RegisterClass(ORL_TTWCancelOrderRequest::TypeInfo(), ns);
}

}  // namespace tarnivo
