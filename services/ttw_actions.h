#pragma once
// WEBFLEET.connect client, actions: one operation per action the program uses, the rules that
// shape their arguments, the resend of a known order as an update, the readers of answer cells
// and the mapping of answer tables onto the WEBFLEET record lists.
//
// Every operation takes the account, user name, password and language first (an empty language
// is "fr"). A response or a list belongs to the caller; a list owns its records.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Commun/u_zyl_tomtomwork_type.h"
#include "platform/date_time.h"
#include "services/ttw_transport.h"

namespace tarnivo {

// ---- Argument rules ----

// The range code of an index 0..19 ("ud", "d0", "d-1" ... "wf-3"); empty for any other index.
std::string TTWRangePatternText(int iRangePattern);
// 0, 2, 4, 5, 7 and 8 as they are; any other class is 0.
int TTWMessageClass(int iMsgClass);
// "<br>", then "<BR>", then CR LF mark line breaks, sent as CR LF; the text is then held to 500
// characters, a line break counting six (its wire form). A line break that does not fit whole
// ends the text.
std::string TTWMessageText(std::string_view sText);
// 0 for 0 or less, 15, 30, 60 for 1 to 3, 120 for 4 or more.
int TTWArrivalTolerance(int iArrivalTolerance);

// ---- Cell readers ----

// Trimmed; empty or not an integer gives -1.
int TTWStrToInt(std::string_view s);
std::int64_t TTWStrToInt64(std::string_view s);
// Trimmed, "." as decimal separator whatever the locale; empty or not a number gives -1.
double TTWStrToFloat(std::string_view s);
// Trimmed; empty gives 0; an integer is micro-degrees; anything else a degree text.
double TTWStrToCoordinate(std::string_view s);
// Trimmed, day/month/year then the time; empty or unreadable gives 0.
TDateTime TTWStrToDateTime(std::string_view s);
// A degree text ("48°51'24.0\" N"): the runs of digits and points are degrees, minutes and
// seconds; a last "W" or "S" makes it negative; a run that does not read counts 0.
double TTWDegreesToFloat(std::string_view s);
// A day/month/year date-time, or else the digits of an ISO 8601 text (year, month, day, hour,
// minute, second); the time-zone designator is not looked at. Empty, "30/12/1899 00:00:00" or
// an impossible date gives 0.
TDateTime TTWDateISO8601ToDateTime(std::string_view s);

// Fills the position parameters of a message from its sPosParams ("street=...;zip=...").
void TTWSplitPosParams(TTTWQueueMessage& msg);
// The street, zip, city and country shown for a message; "-" for each one that is empty.
void TTWQueueMessageTexts(const TTTWQueueMessage& msg, std::string& sStreet, std::string& sZip, std::string& sCity,
                          std::string& sCountry);

// ---- Actions ----

std::unique_ptr<TTTWObjectList> TTWShowObject(const std::string& sAccount, const std::string& sUserName,
                                              const std::string& sPassword, const std::string& sLang,
                                              const std::string& sFilterString, const std::string& sObjectGroupName);

std::unique_ptr<TTTWResponse> TTWSendTextMessage(const std::string& sAccount, const std::string& sUserName,
                                                 const std::string& sPassword, const std::string& sLang,
                                                 const std::string& sObjectNo, const std::string& sMessageText);

// A send answered "2515" (the order id is known) is sent again once as an update, whose answer
// is returned.
std::unique_ptr<TTTWResponse> TTWSendOrder(const std::string& sAccount, const std::string& sUserName,
                                           const std::string& sPassword, const std::string& sLang,
                                           const std::string& sObjectNo, const std::string& sOrderId,
                                           const std::string& sOrderText);
std::unique_ptr<TTTWResponse> TTWUpdateOrder(const std::string& sAccount, const std::string& sUserName,
                                             const std::string& sPassword, const std::string& sLang,
                                             const std::string& sOrderId, const std::string& sOrderText);

// The destination: order type held to 1..3, the order date followed by "T+00:00", the arrival
// tolerance mapped to minutes, a negative lead time switching the notification off, the
// position in micro-degrees, the contact cut to 50 characters, its telephone to 20, the country
// to 2, the zip to 7, city and street to 50.
std::unique_ptr<TTTWResponse> TTWSendDestinationOrder(
    const std::string& sAccount, const std::string& sUserName, const std::string& sPassword, const std::string& sLang,
    const std::string& sObjectNo, const std::string& sOrderId, const std::string& sOrderText, int iOrderType,
    const std::string& sOrderDate, const std::string& sOrderTime, int iArrivalTolerance, int iNotifyLeadtime,
    const std::string& sContact, const std::string& sContactTel, double dLatitude, double dLongitude,
    const std::string& sCountry, const std::string& sZip, const std::string& sCity, const std::string& sStreet);
std::unique_ptr<TTTWResponse> TTWUpdateDestinationOrder(
    const std::string& sAccount, const std::string& sUserName, const std::string& sPassword, const std::string& sLang,
    const std::string& sOrderId, const std::string& sOrderText, int iOrderType, const std::string& sOrderDate,
    const std::string& sOrderTime, int iArrivalTolerance, int iNotifyLeadtime, const std::string& sContact,
    const std::string& sContactTel, double dLatitude, double dLongitude, const std::string& sCountry,
    const std::string& sZip, const std::string& sCity, const std::string& sStreet);
// The same with one "wp" parameter per waypoint, by POST through the relay.
std::unique_ptr<TTTWResponse> TTWSendDestinationOrderWithWaypoints(
    const std::string& sAccount, const std::string& sUserName, const std::string& sPassword, const std::string& sLang,
    const std::string& sObjectNo, const std::string& sOrderId, const std::string& sOrderText, int iOrderType,
    const std::string& sOrderDate, const std::string& sOrderTime, int iArrivalTolerance, int iNotifyLeadtime,
    const std::string& sContact, const std::string& sContactTel, double dLatitude, double dLongitude,
    const std::string& sCountry, const std::string& sZip, const std::string& sCity, const std::string& sStreet,
    const TTTWArrayOfWaypoint& aWaypoints);
std::unique_ptr<TTTWResponse> TTWUpdateDestinationOrderWithWaypoints(
    const std::string& sAccount, const std::string& sUserName, const std::string& sPassword, const std::string& sLang,
    const std::string& sOrderId, const std::string& sOrderText, int iOrderType, const std::string& sOrderDate,
    const std::string& sOrderTime, int iArrivalTolerance, int iNotifyLeadtime, const std::string& sContact,
    const std::string& sContactTel, double dLatitude, double dLongitude, const std::string& sCountry,
    const std::string& sZip, const std::string& sCity, const std::string& sStreet,
    const TTTWArrayOfWaypoint& aWaypoints);

std::unique_ptr<TTTWResponse> TTWDeleteOrder(const std::string& sAccount, const std::string& sUserName,
                                             const std::string& sPassword, const std::string& sLang,
                                             const std::string& sOrderId, bool bMarkDeleted);
std::unique_ptr<TTTWResponse> TTWClearOrders(const std::string& sAccount, const std::string& sUserName,
                                             const std::string& sPassword, const std::string& sLang,
                                             const std::string& sObjectNo, bool bMarkDeleted);

std::unique_ptr<TTTWResponse> TTWCreateQueue(const std::string& sAccount, const std::string& sUserName,
                                             const std::string& sPassword, const std::string& sLang, int iMsgClass);
std::unique_ptr<TTTWQueueMessageList> TTWPopMessageQueue(const std::string& sAccount, const std::string& sUserName,
                                                         const std::string& sPassword, const std::string& sLang,
                                                         int iMsgClass);
std::unique_ptr<TTTWResponse> TTWAckQueueMessages(const std::string& sAccount, const std::string& sUserName,
                                                  const std::string& sPassword, const std::string& sLang,
                                                  int iMsgClass);

// Reports over a range: its code, and for "ud" the two moments as given, written
// "yyyy-mm-ddThh:nn:ssZ".
std::unique_ptr<TTTWStandStillsList> TTWShowStandStills(const std::string& sAccount, const std::string& sUserName,
                                                        const std::string& sPassword, const std::string& sLang,
                                                        const std::string& sObjectNo, int iRangePattern,
                                                        TDateTime dtFrom, TDateTime dtTo);
// The most points of one track answer, and of the track an import holds: a point every 3.5
// seconds over the two days an import asks at a time. An answer of more is refused unread
// (ErrorId "-1"), not held.
inline constexpr int kTTWMaxTrackPoints = 50000;
// Each track point carries the vehicle number asked for.
std::unique_ptr<TTTWTracksList> TTWShowTracks(const std::string& sAccount, const std::string& sUserName,
                                              const std::string& sPassword, const std::string& sLang,
                                              const std::string& sObjectNo, int iRangePattern, TDateTime dtFrom,
                                              TDateTime dtTo);
// Only the filters that are not empty are sent.
std::unique_ptr<TTTWIdleExceptionsList> TTWShowIdleExceptions(
    const std::string& sAccount, const std::string& sUserName, const std::string& sPassword, const std::string& sLang,
    const std::string& sObjectNo, const std::string& sObjectGroupName, const std::string& sDriverNo,
    const std::string& sDriverGroupName, int iRangePattern, TDateTime dtFrom, TDateTime dtTo);

}  // namespace tarnivo
