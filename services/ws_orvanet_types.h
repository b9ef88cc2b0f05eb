/*
 * Declares the data records exchanged with the service, so that a call is made by filling a
 * request object and reading a response object. Every request class hangs an ORL_Session beside
 * the data of its operation, and the answers hold the results together with either an error text
 * and code or a single bOK flag. Records nest through TSpecifiedObject and TSpecifiedArray, so a
 * tree such as order, products and consumables is built from its root. Repeated member lists and
 * class shapes come from macros. RegisterWS_OrvanetTypes has to be given the registry and the
 * namespace to make the types known to it.
 */
#pragma once
// Records of the Orvanet geocoding and routing service, as they travel on the wire. Member names
// are the element names, spelt as the service spells them (dLatiude, adressesgeocoded, sLati as a
// Double). Numbers, Booleans and the enumeration are always written; texts, objects and arrays
// only once set. A record owns everything hanging from it.
#include <cstdint>
#include <string>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"

namespace tarnivo {

// The values run from 0 for tpLambertI to 3 for tpLambert93, so inserting a name in the middle
// renumbers those after it. EnumTypeInfo takes its argument only to select the overload by type,
// which is why the parameter has no name.
enum class ORL_Projection { tpLambertI, tpLambertII, tpProjectionSimple, tpLambert93 };
const TEnumInfo& EnumTypeInfo(ORL_Projection);

// Members shared by the send and the update order of one group.
#define ORL_TTW_ORDER_FIELDS           \
  TSpecified<std::string> sObjectNo;   \
  TSpecified<std::string> sOrderId;    \
  TSpecified<std::string> sOrderText;  \
  std::int32_t iOrderType = 0;         \
  TSpecified<std::string> sOrderDate;  \
  TSpecified<std::string> sOrderHour;  \
  std::int32_t iArrivalTolerance = 0;  \
  std::int32_t iNotifyLeadTime = 0;    \
  TSpecified<std::string> sContact;    \
  TSpecified<std::string> sContactTel; \
  TSpecified<std::string> sAddress;    \
  TSpecified<std::string> sZipCode;    \
  TSpecified<std::string> sCity;       \
  TSpecified<std::string> sCountry;    \
  double dLatiude = 0;                 \
  double dLongitude = 0;

// The body names ORL_TOLTTWProduct before that class is declared. This works because a macro is
// only text until it is used, but each class that uses it must come after the product class. Lines
// are spliced before comments are removed, so a // comment inside the body would swallow all the
// members that follow it.
#define ORL_TOLTTW_ORDER_FIELDS                \
  TSpecified<std::string> sOrdreLivraison;     \
  std::int32_t iPosition = 0;                  \
  TSpecified<std::string> sIdTomTom;           \
  double dDateEnvoi = 0;                       \
  double dDateMission = 0;                     \
  TSpecified<std::string> sNoDrc;              \
  TSpecifiedArray<ORL_TOLTTWProduct> Products; \
  TSpecified<std::string> sTypMotifSup;        \
  TSpecified<std::string> sNomCli;             \
  TSpecified<std::string> sAddresse1;          \
  TSpecified<std::string> sAddresse2;          \
  TSpecified<std::string> sAddresse3;          \
  TSpecified<std::string> sAddresse4;          \
  TSpecified<std::string> sCodePostal;         \
  TSpecified<std::string> sVille;              \
  double dLatitude = 0;                        \
  double dLongitude = 0;                       \
  TSpecified<std::string> sType;               \
  TSpecified<std::string> sContact;            \
  TSpecified<std::string> sContactTel;

// Unlike the two field lists above, this one has no latitude or longitude, so the place is given
// by the address texts alone. dCaution and bQuai have no unset state: an order that leaves them
// alone goes out with 0 and false. As with the previous list, ORL_TOLMERAProduct must be declared
// before the macro is used.
#define ORL_TOLMERA_ORDER_FIELDS                \
  TSpecified<std::string> sOrdreLivraison;      \
  std::int32_t iPosition = 0;                   \
  TSpecified<std::string> sIdPraxedo;           \
  double dDateEnvoi = 0;                        \
  double dDateMission = 0;                      \
  TSpecified<std::string> sNumTournee;          \
  TSpecified<std::string> sNoDrc;               \
  TSpecifiedArray<ORL_TOLMERAProduct> Products; \
  TSpecified<std::string> sNomCli;              \
  TSpecified<std::string> sAddresse1;           \
  TSpecified<std::string> sAddresse2;           \
  TSpecified<std::string> sAddresse3;           \
  TSpecified<std::string> sAddresse4;           \
  TSpecified<std::string> sCodePostal;          \
  TSpecified<std::string> sVille;               \
  TSpecified<std::string> sObservation;         \
  TSpecified<std::string> sType;                \
  double dCaution = 0;                          \
  bool bQuai = false;                           \
  TSpecified<std::string> sAgenceDepart;        \
  TSpecified<std::string> sAgenceRetour;        \
  TSpecified<std::string> sContact;             \
  TSpecified<std::string> sTelephone;           \
  TSpecified<std::string> sDivers1;             \
  TSpecified<std::string> sTOTOURNEE;

// The requests that carry a session and the parameters of their operation.
#define ORL_SESSION_PARAM_REQUEST(Request, Param) \
  class Request : public TRemotable {             \
    TARNIVO_REMOTABLE(Request)                    \
  public:                                         \
    TSpecifiedObject<ORL_Session> session;        \
    TSpecifiedObject<Param> param;                \
  };

// The answers that carry only the outcome.
#define ORL_ERROR_RESPONSE(Response)   \
  class Response : public TRemotable { \
    TARNIVO_REMOTABLE(Response)        \
  public:                              \
    TSpecified<std::string> sError;    \
    std::int32_t iErrorCode = 0;       \
  };

// Since a request owns its session, each request needs a session object of its own. A text that
// was not set is left out of the message, which differs from setting it to an empty text.
class ORL_Session : public TRemotable {
  TARNIVO_REMOTABLE(ORL_Session)
public:
  TSpecified<std::string> sAccount;
  TSpecified<std::string> sCode;
  TSpecified<std::string> sPassword;
};

class ORL_Address : public TRemotable {
  TARNIVO_REMOTABLE(ORL_Address)
public:
  TSpecified<std::string> sHouseNumber;
  TSpecified<std::string> sStreet;
  TSpecified<std::string> sCityDistrict;
  TSpecified<std::string> sCity;
  TSpecified<std::string> sPostCode;
  TSpecified<std::string> sState;
  TSpecified<std::string> sCountry;
};

// Both members start at zero and are always sent, so a point that was only half filled still looks
// complete. With dLongitude set to 2.35 and dLatitude forgotten, the message carries the point 0,
// 2.35 and nothing here reports it.
class ORL_Coordinates : public TRemotable {
  TARNIVO_REMOTABLE(ORL_Coordinates)
public:
  double dLatitude = 0;
  double dLongitude = 0;
};

// Has the same two members as ORL_ReverseGeocodeParam and ORL_CalculateRouteParam, yet the three
// are unrelated C++ types registered separately, so one cannot be passed for another and a member
// added here does not appear in the others.
class ORL_GeocodeParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_GeocodeParam)
public:
  std::int32_t iTimeOut = 0;
  // Goes out as 0 unless the caller sets it, because a number cannot be left out; the same holds
  // for iTimeOut.
  std::int32_t iNbMaxResponses = 0;
};

class ORL_GeocodeRequest : public TRemotable {
  TARNIVO_REMOTABLE(ORL_GeocodeRequest)
public:
  TSpecifiedObject<ORL_Session> session;
  TSpecifiedObject<ORL_Address> address;
  TSpecifiedObject<ORL_GeocodeParam> param;
};

// One candidate of a geocoding answer: the address, its position and a score. Address and
// coordinates are separate optional objects, so test each one before reading it. A score of 0 may
// be a value received or just the initial one.
class ORL_AddressGeocoded : public TRemotable {
  TARNIVO_REMOTABLE(ORL_AddressGeocoded)
public:
  TSpecifiedObject<ORL_Address> address;
  TSpecifiedObject<ORL_Coordinates> coordinates;
  std::int32_t score = 0;
};

class ORL_GeocodeResponse : public TRemotable {
  TARNIVO_REMOTABLE(ORL_GeocodeResponse)
public:
  TSpecified<std::string> sError;
  std::int32_t iErrorCode = 0;
  // ORL_ReverseGeocodeResponse has a member of the same name whose items are
  // ORL_AddressReverseGeocoded, so code that walks one list does not compile against the other
  // without a template.
  TSpecifiedArray<ORL_AddressGeocoded> adressesgeocoded;  // items "ORL_AddressGeocoded"
};

class ORL_ReverseGeocodeParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_ReverseGeocodeParam)
public:
  std::int32_t iTimeOut = 0;
  std::int32_t iNbMaxResponses = 0;
};

class ORL_ReverseGeocodeRequest : public TRemotable {
  TARNIVO_REMOTABLE(ORL_ReverseGeocodeRequest)
public:
  TSpecifiedObject<ORL_Session> session;
  TSpecifiedObject<ORL_Coordinates> coordinates;
  TSpecifiedObject<ORL_ReverseGeocodeParam> param;
};

class ORL_AddressReverseGeocoded : public TRemotable {
  TARNIVO_REMOTABLE(ORL_AddressReverseGeocoded)
public:
  TSpecifiedObject<ORL_Address> address;
  TSpecifiedObject<ORL_Coordinates> coordinates;
  std::int32_t score = 0;
};

class ORL_ReverseGeocodeResponse : public TRemotable {
  TARNIVO_REMOTABLE(ORL_ReverseGeocodeResponse)
public:
  TSpecified<std::string> sError;
  std::int32_t iErrorCode = 0;
  TSpecifiedArray<ORL_AddressReverseGeocoded> adressesgeocoded;  // items "ORL_AddressReverseGeocoded"
};

class ORL_CalculateRouteParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_CalculateRouteParam)
public:
  std::int32_t iTimeOut = 0;
  std::int32_t iNbMaxResponses = 0;
};

// Takes exactly one start and one end. For a path through several points use
// ORL_GetInfoRouteRequest or ORLCalculateItineraryRequest, which take an array of coordinates
// instead.
class ORL_CalculateRouteRequest : public TRemotable {
  TARNIVO_REMOTABLE(ORL_CalculateRouteRequest)
public:
  TSpecifiedObject<ORL_Session> session;
  TSpecifiedObject<ORL_Coordinates> startPoint;
  TSpecifiedObject<ORL_Coordinates> endPoint;
  TSpecifiedObject<ORL_CalculateRouteParam> param;
};

class ORL_CalculateRouteResponse : public TRemotable {
  TARNIVO_REMOTABLE(ORL_CalculateRouteResponse)
public:
  TSpecified<std::string> sError;
  // A freshly built response already holds 0 here and an unset sError, so these initial values
  // alone do not show that an answer was received. The same applies to the other responses with
  // this pair.
  std::int32_t iErrorCode = 0;
  std::int32_t iTime = 0;
  std::int32_t iDistance = 0;
};

class ORL_GetInfoRouteRequest : public TRemotable {
  TARNIVO_REMOTABLE(ORL_GetInfoRouteRequest)
public:
  TSpecifiedObject<ORL_Session> session;
  TSpecifiedArray<ORL_Coordinates> steps;  // items "ORL_Coordinates"
};

// Returns the same totals as ORL_CalculateRouteResponse and adds the points of the route, which
// may be unset even when the totals are filled.
class ORL_GetInfoRouteResponse : public TRemotable {
  TARNIVO_REMOTABLE(ORL_GetInfoRouteResponse)
public:
  TSpecified<std::string> sError;
  std::int32_t iErrorCode = 0;
  std::int32_t iTime = 0;
  std::int32_t iDistance = 0;
  TSpecifiedArray<ORL_Coordinates> route;  // items "ORL_Coordinates"
};

// Serves as an answer in itself, with the error pair next to the figures. Read iNbRequest together
// with the error members, because 0 is also its initial value.
class ORL_Credits : public TRemotable {
  TARNIVO_REMOTABLE(ORL_Credits)
public:
  std::int32_t iNbRequest = 0;
  TSpecified<std::string> sValidityDate;
  TSpecified<std::string> sError;
  std::int32_t iErrorCode = 0;
};

// Input of the conversion from projected X and Y to latitude and longitude. X and Y are whole
// numbers, so a fractional part has to be rounded by the caller; a plain assignment from a double
// would cut 652381.9 to 652381.
class ORL_ConvertParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_ConvertParam)
public:
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // Always sent, so a caller that forgets to choose a projection asks for tpLambertI rather than
  // getting an error here.
  ORL_Projection projection = ORL_Projection::tpLambertI;
};

class ORL_ConvertResponse : public TRemotable {
  TARNIVO_REMOTABLE(ORL_ConvertResponse)
public:
  double dLatitude = 0;
  double dLongitude = 0;
  // The conversion answers report their outcome by this flag alone, without error text or code. It
  // starts as false, so an answer that was never filled reads as not converted, and the zero
  // coordinates should not be used until it has been tested.
  bool bOK = false;
};

// The opposite direction of ORL_ConvertParam: doubles go in, and ORL_ConvertResponseLL2XY brings
// back whole numbers. Converting a point there and back can therefore shift it slightly.
class ORL_ConvertParamLL2XY : public TRemotable {
  TARNIVO_REMOTABLE(ORL_ConvertParamLL2XY)
public:
  double dLati = 0;
  double dLongi = 0;
  ORL_Projection projection = ORL_Projection::tpLambertI;
};

class ORL_ConvertResponseLL2XY : public TRemotable {
  TARNIVO_REMOTABLE(ORL_ConvertResponseLL2XY)
public:
  std::int32_t X = 0;
  std::int32_t Y = 0;
  bool bOK = false;
};

// The address is optional and independent of the flag, so a true isGeocoded does not by itself
// guarantee that there is an address to read.
class ORL_IsAddressGeocoded : public TRemotable {
  TARNIVO_REMOTABLE(ORL_IsAddressGeocoded)
public:
  bool isGeocoded = false;
  TSpecifiedObject<ORL_Address> address;
};

class ORL_City : public TRemotable {
  TARNIVO_REMOTABLE(ORL_City)
public:
  std::int32_t iId = 0;
  TSpecified<std::string> sCity;
  TSpecified<std::string> sZipCode;
  double dLati = 0;
  double dLongi = 0;
  TSpecified<std::string> sCountry;
  double dDelta = 0;
};

// Holds two positions: its own pair, and the dLati and dLongi inside citygeocoded. Take care which
// one is read, and check that the city is set before reaching into it.
class ORL_ClosestCity : public TRemotable {
  TARNIVO_REMOTABLE(ORL_ClosestCity)
public:
  double sLati = 0;
  double sLongi = 0;
  TSpecifiedObject<ORL_City> citygeocoded;
};

class ORLItineraryStep : public TRemotable {
  TARNIVO_REMOTABLE(ORLItineraryStep)
public:
  std::int32_t iDistance = 0;
  std::int32_t iTime = 0;
};

// Distance and time occur at three levels: the whole itinerary, each segment and each step. They
// are independent stored values; nothing here adds the steps up or checks them against the totals.
class ORLItinerarySegments : public TRemotable {
  TARNIVO_REMOTABLE(ORLItinerarySegments)
public:
  TSpecifiedArray<ORLItineraryStep> steps;  // items "ORLItineraryStep"
  std::int32_t iDistance = 0;
  std::int32_t iTime = 0;
};

class ORLCalculateItineraryRequest : public TRemotable {
  TARNIVO_REMOTABLE(ORLCalculateItineraryRequest)
public:
  TSpecifiedObject<ORL_Session> session;
  // These steps are input points of type ORL_Coordinates, whereas the steps of
  // ORLItinerarySegments are distance and time pairs of type ORLItineraryStep.
  TSpecifiedArray<ORL_Coordinates> steps;  // items "ORL_Coordinates"
  TSpecified<std::string> sProfile;
  bool bGeometry = false;
};

class ORLCalculateItineraryResponse : public TRemotable {
  TARNIVO_REMOTABLE(ORLCalculateItineraryResponse)
public:
  std::int32_t iDistance = 0;
  std::int32_t iTime = 0;
  std::int32_t iErrorCode = 0;
  TSpecified<std::string> sError;
  TSpecifiedArray<ORL_Coordinates> routes;         // items "ORL_Coordinates"
  TSpecifiedArray<ORLItinerarySegments> segments;  // items "ORLItinerarySegments"
};

class ORL_CalculateMatrixRequest : public TRemotable {
  TARNIVO_REMOTABLE(ORL_CalculateMatrixRequest)
public:
  TSpecifiedObject<ORL_Session> session;
  TSpecifiedArray<ORL_Coordinates> Nodes;  // items "ORL_Coordinates"
  TSpecified<std::string> sStatus;
};

// One cell of the matrix. It names neither of the points it joins, so it has meaning only by its
// place in the results of its ORL_MatrixLine; sorting or filtering that array loses the link.
class ORL_ResultItinerary : public TRemotable {
  TARNIVO_REMOTABLE(ORL_ResultItinerary)
public:
  std::int32_t iTime = 0;
  std::int32_t iDistance = 0;
};

// One row of the matrix: a point and the cells that belong to it. coord may be unset, so check it
// before using it to identify the row.
class ORL_MatrixLine : public TRemotable {
  TARNIVO_REMOTABLE(ORL_MatrixLine)
public:
  TSpecifiedObject<ORL_Coordinates> coord;
  TSpecifiedArray<ORL_ResultItinerary> results;  // items "ORL_ResultItinerary"
};

class ORL_CalculateMatrixResponse : public TRemotable {
  TARNIVO_REMOTABLE(ORL_CalculateMatrixResponse)
public:
  TSpecifiedArray<ORL_MatrixLine> lines;  // items "ORL_MatrixLine"
  TSpecified<std::string> sError;
  std::int32_t iErrorCode = 0;
};

class ORL_TTWSendMessageParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TTWSendMessageParam)
public:
  TSpecified<std::string> sObjectNo;
  TSpecified<std::string> sMessageText;
};

class ORL_TTWSendOrderParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TTWSendOrderParam)
public:
  ORL_TTW_ORDER_FIELDS
};

// Has the same members as the send order but is a type of its own. The numbers are sent even if
// the caller changed only a text, so iOrderType, iArrivalTolerance, iNotifyLeadTime and the
// position go out as 0 unless they are filled in again.
class ORL_TTWUpdateOrderParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TTWUpdateOrderParam)
public:
  ORL_TTW_ORDER_FIELDS
};

// Extends the shared order members with WayPoints, which is one text and not an array of
// ORL_Coordinates. The caller has to compose it, and nothing here checks its form.
class ORL_TTWSendItineraryOrderParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TTWSendItineraryOrderParam)
public:
  ORL_TTW_ORDER_FIELDS
  TSpecified<std::string> WayPoints;
};

class ORL_TTWCancelOrderParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TTWCancelOrderParam)
public:
  TSpecified<std::string> sOrderId;
};

class ORL_TTWDeleteOrderParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TTWDeleteOrderParam)
public:
  TSpecified<std::string> sOrderId;
  // An integer rather than a bool, sent as 0 when the caller leaves it alone.
  std::int32_t iMarkDeleted = 0;
};

class ORL_TTWReassignOrderParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TTWReassignOrderParam)
public:
  TSpecified<std::string> sOrderId;
  TSpecified<std::string> sObjectNo;
};

// Must stay above the two order classes that follow, since their Products array is declared with
// this type.
class ORL_TOLTTWProduct : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TOLTTWProduct)
public:
  TSpecified<std::string> sNoRacine;
  std::int32_t iQuantite = 0;
};

class ORL_TOLTTWSendOrderParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TOLTTWSendOrderParam)
public:
  ORL_TOLTTW_ORDER_FIELDS
};

// Dates in this group are doubles, so an update that leaves dDateEnvoi or dDateMission alone sends
// 0 for them, while the text dates of the TTW orders would simply be absent.
class ORL_TOLTTWUpdateOrderParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TOLTTWUpdateOrderParam)
public:
  ORL_TOLTTW_ORDER_FIELDS
};

class ORL_TOLTTWDeleteOrderParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TOLTTWDeleteOrderParam)
public:
  TSpecified<std::string> sOrdreLivraison;
};

class ORL_TOLTTWReassignOrderParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TOLTTWReassignOrderParam)
public:
  TSpecified<std::string> sOrdreLivraison;
  TSpecified<std::string> sIdTomTom;
};

class ORL_TOLMERAProductParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TOLMERAProductParam)
public:
  TSpecified<std::string> sArray;
  TSpecified<std::string> sField;
  TSpecified<std::string> sValue;
};

// Wraps a single text in a record because the arrays in these types hold record classes, not bare
// strings.
class ORL_TOLMERAConsommable : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TOLMERAConsommable)
public:
  TSpecified<std::string> sConsommable;
};

// The middle level of the order tree: an order owns its products, and each product owns its two
// lists. Both lists may be unset, so a product with only sNoRacine and iQuantite is a valid object
// to build.
class ORL_TOLMERAProduct : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TOLMERAProduct)
public:
  TSpecified<std::string> sNoRacine;
  std::int32_t iQuantite = 0;
  TSpecifiedArray<ORL_TOLMERAConsommable> Consommables;  // items "ORL_TOLMERAConsommable"
  TSpecifiedArray<ORL_TOLMERAProductParam> Parametres;   // items "ORL_TOLMERAProductParam"
};

class ORL_TOLMERASendOrderParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TOLMERASendOrderParam)
public:
  ORL_TOLMERA_ORDER_FIELDS
};

class ORL_TOLMERAUpdateOrderParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TOLMERAUpdateOrderParam)
public:
  ORL_TOLMERA_ORDER_FIELDS
};

class ORL_TOLMERADeleteOrderParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TOLMERADeleteOrderParam)
public:
  TSpecified<std::string> sOrdreLivraison;
  TSpecified<std::string> sIdPraxedo;
};

class ORL_TOLMERAReassignOrderParam : public TRemotable {
  TARNIVO_REMOTABLE(ORL_TOLMERAReassignOrderParam)
public:
  TSpecified<std::string> sOrdreLivraison;
};

// Each use defines a complete class and ends with its own semicolon, so none is written after it.
// The Param class must already be declared, which is why these lines follow all the parameter
// records. The pairing of names is by hand: a wrong but existing Param would still compile. The
// two conversion requests are answered by the bOK records above, so only the fifteen order and
// message requests have an ORL_ERROR_RESPONSE partner.
ORL_SESSION_PARAM_REQUEST(ORL_ConvertRequest, ORL_ConvertParam)
ORL_SESSION_PARAM_REQUEST(ORL_ConvertRequestLL2XY, ORL_ConvertParamLL2XY)
ORL_SESSION_PARAM_REQUEST(ORL_TTWSendMessageRequest, ORL_TTWSendMessageParam)
ORL_SESSION_PARAM_REQUEST(ORL_TTWSendOrderRequest, ORL_TTWSendOrderParam)
ORL_SESSION_PARAM_REQUEST(ORL_TTWSendItineraryOrderRequest, ORL_TTWSendItineraryOrderParam)
ORL_SESSION_PARAM_REQUEST(ORL_TTWUpdateOrderRequest, ORL_TTWUpdateOrderParam)
ORL_SESSION_PARAM_REQUEST(ORL_TTWCancelOrderRequest, ORL_TTWCancelOrderParam)
ORL_SESSION_PARAM_REQUEST(ORL_TTWDeleteOrderRequest, ORL_TTWDeleteOrderParam)
ORL_SESSION_PARAM_REQUEST(ORL_TTWReassignOrderRequest, ORL_TTWReassignOrderParam)
ORL_SESSION_PARAM_REQUEST(ORL_TOLTTWSendOrderRequest, ORL_TOLTTWSendOrderParam)
ORL_SESSION_PARAM_REQUEST(ORL_TOLTTWUpdateOrderRequest, ORL_TOLTTWUpdateOrderParam)
ORL_SESSION_PARAM_REQUEST(ORL_TOLTTWDeleteOrderRequest, ORL_TOLTTWDeleteOrderParam)
ORL_SESSION_PARAM_REQUEST(ORL_TOLTTWReassignOrderRequest, ORL_TOLTTWReassignOrderParam)
ORL_SESSION_PARAM_REQUEST(ORL_TOLMERASendOrderRequest, ORL_TOLMERASendOrderParam)
ORL_SESSION_PARAM_REQUEST(ORL_TOLMERAUpdateOrderRequest, ORL_TOLMERAUpdateOrderParam)
ORL_SESSION_PARAM_REQUEST(ORL_TOLMERADeleteOrderRequest, ORL_TOLMERADeleteOrderParam)
ORL_SESSION_PARAM_REQUEST(ORL_TOLMERAReassignOrderRequest, ORL_TOLMERAReassignOrderParam)
ORL_ERROR_RESPONSE(ORL_TTWSendMessageResponse)
ORL_ERROR_RESPONSE(ORL_TTWSendOrderResponse)
ORL_ERROR_RESPONSE(ORL_TTWSendItineraryOrderResponse)
ORL_ERROR_RESPONSE(ORL_TTWUpdateOrderResponse)
ORL_ERROR_RESPONSE(ORL_TTWCancelOrderResponse)
ORL_ERROR_RESPONSE(ORL_TTWDeleteOrderResponse)
ORL_ERROR_RESPONSE(ORL_TTWReassignOrderResponse)
ORL_ERROR_RESPONSE(ORL_TOLTTWSendOrderResponse)
ORL_ERROR_RESPONSE(ORL_TOLTTWUpdateOrderResponse)
ORL_ERROR_RESPONSE(ORL_TOLTTWDeleteOrderResponse)
ORL_ERROR_RESPONSE(ORL_TOLTTWReassignOrderResponse)
ORL_ERROR_RESPONSE(ORL_TOLMERASendOrderResponse)
ORL_ERROR_RESPONSE(ORL_TOLMERAUpdateOrderResponse)
ORL_ERROR_RESPONSE(ORL_TOLMERADeleteOrderResponse)
ORL_ERROR_RESPONSE(ORL_TOLMERAReassignOrderResponse)
// The array types, registered under their own names.
const TArrayTypeInfo& ArrayOfORL_Coordinates();
// There is one accessor for each item class used in a TSpecifiedArray above, eleven in all, and
// not one for each member: five members hold ORL_Coordinates. An array of a new item class
// therefore needs a new accessor here and a place in the registration.
const TArrayTypeInfo& ArrayOfORL_AddressGeocoded();
const TArrayTypeInfo& ArrayOfORL_AddressReverseGeocoded();
const TArrayTypeInfo& ArrayOfORL_MatrixLine();
const TArrayTypeInfo& ArrayOfORL_ResultItinerary();
const TArrayTypeInfo& ArrayOfORLItinerarySegments();
const TArrayTypeInfo& ArrayOfORLItineraryStep();
const TArrayTypeInfo& ArrayOfORL_TOLTTWProduct();
const TArrayTypeInfo& ArrayOfORL_TOLMERAProduct();
const TArrayTypeInfo& ArrayOfORL_TOLMERAConsommable();
const TArrayTypeInfo& ArrayOfORL_TOLMERAProductParam();

// Registers every record, array and the enumeration in the service namespace, in this order.
void RegisterWS_OrvanetTypes(TRemotableTypeRegistry& registry, const std::string& sNamespace);

}  // namespace tarnivo
