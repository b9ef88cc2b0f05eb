#pragma once
// Records in which the WEBFLEET client hands its answers over, the CSV column tables by which it
// maps answer columns onto them, the waypoint text of itinerary orders and the endpoint settings.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace tarnivo {

// ---- Generic answer ----

using TTTWResponseHeader = std::vector<std::string>;
using TTWResponseData = std::vector<std::string>;

class TTTWResponse {
public:
  std::string ErrorId = "0";  // "0" means success
  std::string ErrorString;
  TTTWResponseHeader Header;  // column names of the header line
  TTWResponseData Data;       // cells row after row: row r, column c at r * ColCount + c
  int ColCount = 0;
  int DataCount = 0;
  int Tag = 0;

  // Kept cells stay, new cells are empty; a negative length raises std::out_of_range.
  void SetHeaderLength(int iLength);
  void SetDataLength(int iLength);
};

// ---- Report rows ----

struct TTTWObject {
  std::string sObjectNo, sObjectName, sObjectClassName, sObjectType, sDescription;
  std::uint64_t iLastMsgId = 0;
  int iDeleted = 0;
  double dtMsgTime = 0, dLatitude = 0, dLongitude = 0;
  std::string sPosText, sPosTextShort;
  int iSpeed = 0, iCourse = 0, iDirection = 0, iQuality = 0, iSatellite = 0, iGpsStatus = 0;
  double dDestLatitude = 0, dDestLongitude = 0;
  std::string sDestText, sDestEta;
  int iDestIsOrder = 0, iDestAddrNr = 0;
  std::string sOrderNo, sDriver, sCodriver;
  int iCurrentDriverState = 0, iCurrentCodriverState = 0;
  int Tag = 0;
};

struct TTTWQueueMessage {
  std::string sMsgId;
  TDateTime dtMsgTime = 0;
  int iMsgClass = 0, iMsgType = 0, iMsgTypeShort = 0;
  std::string sMsgText, sObjectNo, sDriverNo;
  int iIgn = 0, iInputs = 0, iOdometer = 0, iOutputs = 0;
  bool bPndConn = false;
  int iTripMode = 0;
  double dLatitude = 0, dLongitude = 0;
  std::string sPosText, sCountry, sPostCode, sPosParams;
  // Parts of sPosParams, filled by the WEBFLEET client.
  std::string sPosParamZip, sPosParamCity, sPosParamCountry, sPosParamDirection;
  int iPosParamDistance = -1;
  std::string sPosParamHighwayExit, sPosParamHighwayIntersection, sPosParamName1, sPosParamName2, sPosParamName3,
      sPosParamStreet, sPosParamText, sPosParamTown1Country, sPosParamTown1Name, sPosParamTown1Part, sPosParamTown1Zip,
      sPosParamTown2Country, sPosParamTown2Name, sPosParamTown2Zip;
  TDateTime dtPosTime = 0;
  std::string sAddrNo;
  int iSpeed = 0, iCourse = 0, iDirection = 0, iGpsStatus = 0;
  std::string sOrderNo;
  int iOrderState = 0, iOrderType = 0;
  double dDestLatitude = 0, dDestLongitude = 0;
  std::string sDestText;
  TDateTime dtEta = 0;
  int iDestDistance = 0;
  std::string sUserStatus, sUserText, sDtCardId, sDtCardAction;
  int iDtCardType = 0;
  std::string sDtSlot, sDtState;
  int iWorkState = 0;
  std::string sSourceDevice, sSurplusData;
  TDateTime dtEventTime = 0, dtStartTime = 0;
  double dStartLatitude = 0, dStartLongitude = 0;
  int iStartOdometer = 0;
  TDateTime dtEndTime = 0;
  double dEndLatitude = 0, dEndLongitude = 0;
  int iEndOdometer = 0, iTripType = 0, Tag = 0;

  // One-line dump with "." as decimal separator (sets the process-wide separator to ".").
  std::string ToString() const;
};

struct TTTWStandStills {
  std::string sObjectNo;
  TDateTime dtStartTime = 0, dtEndTime = 0;
  int iDuration = 0;
  double dLatitude = 0, dLongitude = 0;
  std::string sFormattedLatitude, sFormattedLongitude, sAddrNo, sPosText;
  double dFuelUsage = 0;
  int iCO2 = 0, iFuelType = 0, Tag = 0;
};

struct TTTWTracks {
  std::string sObjectNo;
  TDateTime dtPosTime = 0, dtReceiveTime = 0;
  double dLatitude = 0, dLongitude = 0;
  int iSpeed = 0, iCourse = 0, iRoadType = -1, iRoadSpeedLimit = -1;
  double dFuelUsage = 0;
  int Tag = 0;

  // Copies every property, Tag included; nothing for a null source.
  void Assign(const TTTWTracks* Trk);
};

struct TTTWIdleException {
  std::string sObjectNo, sObjectName, sDriverNo, sDriverName;
  TDateTime dtStartTime = 0, dtEndTime = 0;
  int iDuration = 0;
  double dLatitude = 0, dLongitude = 0;
  std::string sFormattedLatitude, sFormattedLongitude, sAddrNo, sPosText;
  double dFuelUsage = 0;
  int iCO2 = 0, iFuelType = 0, Tag = 0;
};

// ---- Waypoint of an itinerary order ----

struct TTTWWaypoint {
  double dLatitude = 0, dLongitude = 0;
  std::string sDescription;
  bool bNotify = true, bVisible = true;

  // "lat*1e6,lon*1e6,description(20),notify,visible"; the peer splits at ",", so a comma of the
  // description travels as a blank.
  std::string ToString() const;
  // Reads degrees (no scaling); unreadable fields keep the reset values (no position, "", true, true).
  void FromString(const std::string& s);
};
using TTTWArrayOfWaypoint = std::vector<TTTWWaypoint>;

// ---- Lists: they own their records; a slot may be empty ----

template <typename T>
class TTTWListBase {
public:
  std::string ErrorId = "0";
  std::string ErrorString;

  int Count() const { return static_cast<int>(items_.size()); }
  // New slots hold no record; a negative length gives an empty array.
  void SetLength(int iLength) { items_.resize(iLength > 0 ? static_cast<std::size_t>(iLength) : 0); }
  // The record at a slot; nothing outside 0 .. Count - 1 or for an empty slot.
  T* GetItem(int i) const { return i >= 0 && i < Count() ? items_[static_cast<std::size_t>(i)].get() : nullptr; }
  // Hands a record to the slot (the old one is freed). Out-of-range slots are refused.
  bool SetItem(int i, std::unique_ptr<T> item) {
    if (i < 0 || i >= Count()) return false;
    items_[static_cast<std::size_t>(i)] = std::move(item);
    return true;
  }
  std::vector<std::unique_ptr<T>>& Items() { return items_; }
  const std::vector<std::unique_ptr<T>>& Items() const { return items_; }

private:
  std::vector<std::unique_ptr<T>> items_;
};

using TTTWArrayOfObject = std::vector<std::unique_ptr<TTTWObject>>;
using TTTWArrayOfQueueMessage = std::vector<std::unique_ptr<TTTWQueueMessage>>;
using TTTWArrayOfStandStills = std::vector<std::unique_ptr<TTTWStandStills>>;
using TTTWArrayOfTracks = std::vector<std::unique_ptr<TTTWTracks>>;
using TTTWArrayOfIdleExceptions = std::vector<std::unique_ptr<TTTWIdleException>>;

class TTTWObjectList : public TTTWListBase<TTTWObject> {
public:
  TTTWArrayOfObject& Objects() { return Items(); }
  void SetObjectLength(int Length) { SetLength(Length); }
  // First record whose sObjectNo equals sNo exactly (case matters); empty slots are skipped.
  TTTWObject* GetObjectByNo(std::string_view sNo) const;
};

class TTTWQueueMessageList : public TTTWListBase<TTTWQueueMessage> {
public:
  TTTWArrayOfQueueMessage& Messages() { return Items(); }
  void SetMessageLength(int Length) { SetLength(Length); }
};

class TTTWStandStillsList : public TTTWListBase<TTTWStandStills> {
public:
  TTTWArrayOfStandStills& StandStills() { return Items(); }
  void SetStandStillsLength(int Length) { SetLength(Length); }
  int GetStandStillsCount() const { return Count(); }
};

class TTTWTracksList : public TTTWListBase<TTTWTracks> {
public:
  TTTWArrayOfTracks& Tracks() { return Items(); }
  void SetTracksLength(int Length) { SetLength(Length); }
  int GetTracksCount() const { return Count(); }
};

class TTTWIdleExceptionsList : public TTTWListBase<TTTWIdleException> {
public:
  TTTWArrayOfIdleExceptions& IdleExceptions() { return Items(); }
  void SetIdleExceptionsLength(int Length) { SetLength(Length); }
  int GetIdleExceptionsCount() const { return Count(); }
};

// ---- Column enumerations and their tables of lower-case CSV names ----
// Each ends with a "Max" enumerator whose name is empty: a column found nowhere maps to it.

enum TTTWShowObjectRespFields : std::uint8_t {
  sorfObjectNo,
  sorfObjectName,
  sorfObjectClassName,
  sorfObjectType,
  sorfDescription,
  sorfLastMsgId,
  sorfDeleted,
  sorfMsgTime,
  sorfLatitude,
  sorfLongitude,
  sorfPosText,
  sorfPosTextShort,
  sorfSpeed,
  sorfCourse,
  sorfDirection,
  sorfQuality,
  sorfSatellite,
  sorfStatus,
  sorfDestLatitude,
  sorfDestLongitude,
  sorfDestText,
  sorfDestEta,
  sorfDestIsOrder,
  sorfDestAddrNr,
  sorfOrderNo,
  sorfDriver,
  sorfCodriver,
  sorfCurrentDriverState,
  sorfCurrentCodriverState,
  sorfMax
};

enum TTTWShowStandStillsRespFields : std::uint8_t {
  sssrfStartTime,
  sssrfEndTime,
  sssrfDuration,
  sssrfLatitude,
  sssrfLongitude,
  sssrfFormattedLatitude,
  sssrfFormattedLongitude,
  sssrfAddrNo,
  sssrfPosText,
  sssrfObjectNo,
  sssrfFuelUsage,
  sssrfCO2,
  sssrfFuelType,
  sssrfMax
};

enum TTTWShowTracksRespFields : std::uint8_t {
  strfPosTime,
  strfReceiveTime,
  strfLatitude,
  strfLongitude,
  strfSpeed,
  strfCourse,
  strfRoadType,
  strfRoadSpeedLimit,
  strfFuelUsage,
  strfMax
};

enum TTTWShowIdleExceptionRespFields : std::uint8_t {
  sierfObjectNo,
  sierfObjectName,
  sierfDriverNo,
  sierfDriverName,
  sierfStartTime,
  sierfEndTime,
  sierfIdleDuration,
  sierfLatitude,
  sierfLongitude,
  sierfFormattedLatitude,
  sierfFormattedLongitude,
  sierfAddrNo,
  sierfPosText,
  sierfFuelUsage,
  sierfCO2,
  sierfFuelType,
  sierfMax
};

enum TTTWPopQueueMessageRespFields : std::uint8_t {
  pqmrfMsgId,
  pqmrfMsgTime,
  pqmrfMsgClass,
  pqmrfMsgType,
  pqmrfMsgText,
  pqmrfObjectNo,
  pqmrfDriverNo,
  pqmrfIgn,
  pqmrfInputs,
  pqmrfOdometer,
  pqmrfOutputs,
  pqmrfPndConn,
  pqmrfTripMode,
  pqmrfLatitude,
  pqmrfLongitude,
  pqmrfPosText,
  pqmrfCountry,
  pqmrfPostCode,
  pqmrfPosParams,
  pqmrfPosTime,
  pqmrfAddrNo,
  pqmrfSpeed,
  pqmrfCourse,
  pqmrfDirection,
  pqmrfGpsStatus,
  pqmrfOrderNo,
  pqmrfOrderState,
  pqmrfOrderType,
  pqmrfDestLatitude,
  pqmrfDestLongitude,
  pqmrfDestText,
  pqmrfEta,
  pqmrfDestDistance,
  pqmrfUserStatus,
  pqmrfUserText,
  pqmrfDtCardId,
  pqmrfDtCardAction,
  pqmrfDtCardType,
  pqmrfDtSlot,
  pqmrfDtState,
  pqmrfWorkState,
  pqmrfSourceDevice,
  pqmrfSurplusData,
  pqmrfEventTime,
  pqrmfStartTime,
  pqrmfStartLatitude,
  pqrmfStartLongitude,
  pqrmfStartOdometer,
  pqrmfEndTime,
  pqrmfEndLatitude,
  pqrmfEndLongitude,
  pqrmfEndOdometer,
  pqrmfTripType,
  pqmrfMax
};

using TTWColumnTable = std::span<const std::string_view>;

extern const std::array<std::string_view, sorfMax + 1> TTWShowObjectRespFieldNames;
extern const std::array<std::string_view, sssrfMax + 1> TTWShowStandStillsRespFieldNames;
extern const std::array<std::string_view, strfMax + 1> TTWShowTracksRespFieldNames;
extern const std::array<std::string_view, sierfMax + 1> TTWShowIdleExceptionRespFieldNames;
extern const std::array<std::string_view, pqmrfMax + 1> TTWPopQueueMessageRespFieldNames;

// Index of a column name in a table, compared in lower case; the last (empty) index when the name
// is found nowhere or is empty.
std::size_t TTWColumnIndex(TTWColumnTable table, std::string_view sName);

template <typename E, std::size_t N>
E TTWColumnField(const std::array<std::string_view, N>& table, std::string_view sName) {
  return static_cast<E>(TTWColumnIndex(TTWColumnTable(table), sName));
}
inline TTTWShowObjectRespFields TTWShowObjectRespField(std::string_view sName) {
  return TTWColumnField<TTTWShowObjectRespFields>(TTWShowObjectRespFieldNames, sName);
}
inline TTTWShowStandStillsRespFields TTWShowStandStillsRespField(std::string_view sName) {
  return TTWColumnField<TTTWShowStandStillsRespFields>(TTWShowStandStillsRespFieldNames, sName);
}
inline TTTWShowTracksRespFields TTWShowTracksRespField(std::string_view sName) {
  return TTWColumnField<TTTWShowTracksRespFields>(TTWShowTracksRespFieldNames, sName);
}
inline TTTWShowIdleExceptionRespFields TTWShowIdleExceptionRespField(std::string_view sName) {
  return TTWColumnField<TTTWShowIdleExceptionRespFields>(TTWShowIdleExceptionRespFieldNames, sName);
}
inline TTTWPopQueueMessageRespFields TTWPopQueueMessageRespField(std::string_view sName) {
  return TTWColumnField<TTTWPopQueueMessageRespFields>(TTWPopQueueMessageRespFieldNames, sName);
}

// Columns of reports that no other unit reads: same form, no enumeration.
extern const std::array<std::string_view, 2> TTWObjectGroupFieldNames;
extern const std::array<std::string_view, 4> TTWObjectGroupObjectFieldNames;
extern const std::array<std::string_view, 30> TTWDriverFieldNames;
extern const std::array<std::string_view, 2> TTWDriverGroupFieldNames;
extern const std::array<std::string_view, 4> TTWDriverGroupDriverFieldNames;
extern const std::array<std::string_view, 15> TTWVehicleFieldNames;
extern const std::array<std::string_view, 34> TTWOrderFieldNames;
extern const std::array<std::string_view, 17> TTWContractFieldNames;
extern const std::array<std::string_view, 24> TTWAddressFieldNames;
extern const std::array<std::string_view, 2> TTWAddressGroupFieldNames;
extern const std::array<std::string_view, 2> TTWObjectGroupFieldNames2;
extern const std::array<std::string_view, 4> TTWObjectGroupObjectFieldNames2;
extern const std::array<std::string_view, 19> TTWAreaFieldNames;
extern const std::array<std::string_view, 11> TTWAddressLookupFieldNames;
extern const std::array<std::string_view, 21> TTWDriverWorkPeriodFieldNames;
extern const std::array<std::string_view, 32> TTWTripFieldNames;
extern const std::array<std::string_view, 16> TTWEventFieldNames;
extern const std::array<std::string_view, 8> TTWRouteEstimateFieldNames;

// Degrees as the whole micro-degrees of the wire (x 1 000 000, halves to even).
std::int64_t TTWMicroDegrees(double dDegrees);

// ---- Endpoint settings ----
// The API key, the CSV endpoint address and the HTTP relay's address are TBCONFIG settings whose
// defaults are built in; the key is kept protected there (GetZYLConfigSecret).
inline constexpr const char* kTTWApiKeySetting = "WEBFLEET_APIKEY";
inline constexpr const char* kTTWEndpointSetting = "WEBFLEET_URL";
inline constexpr const char* kTTWRelaySetting = "WEBFLEET_RELAY_URL";
inline constexpr const char* kTTWDefaultApiKey = "7D21C9F4-3B52-4A8D-9C16-27F5D0B3E841";
// Placeholder hosts: the deployment names the real endpoint and relay in its settings.
inline constexpr const char* kTTWDefaultEndpoint = "https://csv.webfleet.invalid/extern";
inline constexpr const char* kTTWDefaultRelayUrl = "https://ws.orvane.invalid/WS_OrvaneHttp.asmx";

struct TTWEndpointSettings {
  std::string sApiKey;
  // "<endpoint>?account=%s&username=%s&password=%s&apikey=<key>&lang=%s&action=%s%s&useISO8601=true"
  std::string sGetUrlTemplate;
  std::string sPostUrl;                         // "<endpoint>" without a query
  std::string sRelayUrl = kTTWDefaultRelayUrl;  // the relay service that carries the POSTs
};

// Builds the texts from a key and an endpoint address ("scheme://host/extern"), and the relay's.
TTWEndpointSettings MakeTTWEndpointSettings(const std::string& sApiKey, const std::string& sEndpoint,
                                            const std::string& sRelayUrl = kTTWDefaultRelayUrl);
// Start: the built-in values. Load: the TBCONFIG values (stored with their defaults when missing),
// to be run once the settings cache is filled and before the first request. Done: cleared.
void InitTomTomWorkType();
void LoadTomTomWorkSettings();
void DoneTomTomWorkType();
const TTWEndpointSettings& TTWSettings();
void SetTTWSettings(TTWEndpointSettings settings);

// Fills every "%s" of a template in order, in one pass: a value holding "%s" is not filled again.
// Missing values leave their "%s" empty.
std::string TTWFillTemplate(std::string_view sTemplate, std::initializer_list<std::string_view> values);

}  // namespace tarnivo
