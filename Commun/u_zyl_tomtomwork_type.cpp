/*
 * Turns WEBFLEET data between records and text: waypoints to and from comma-separated text, queue
 * messages to a dump line, CSV column names to table positions, and endpoint settings to a URL
 * template. An answer's header name goes through TTWColumnIndex, whose result the header's typed
 * helpers cast to an enumerator, so the order of names in a table is part of the contract with its
 * enumeration. The endpoint functions share one process-wide settings object: Init puts the
 * built-in values there, Load replaces them with configured ones, Done clears it, and requests
 * read it through TTWSettings. TTWFillTemplate then puts a request's values into the stored
 * template.
 */
#include "Commun/u_zyl_tomtomwork_type.h"

#include <stdexcept>

#include "Commun/u_gestion_chaine.h"
#include "Commun/position.h"
#include "Commun/u_wszyl_general_services.h"
#include "platform/sysutils.h"

namespace tarnivo {

// ---- TTTWResponse ----

void TTTWResponse::SetHeaderLength(int iLength) {
  // Checked before the cast, because a negative int turned into size_t becomes a huge length. The
  // throw comes ahead of the resize, so Header is untouched on failure.
  if (iLength < 0) throw std::out_of_range("TTTWResponse.SetHeaderLength: negative length");
  // Changes the vector only; ColCount is a separate member that the caller must keep in step with
  // the number of names.
  Header.resize(static_cast<std::size_t>(iLength));
}

// Data is one flat array, so the length counts cells and not rows: 3 rows of 4 columns need 12,
// and row 2, column 1 is then cell 2 * 4 + 1 = 9. Neither ColCount nor DataCount is adjusted here.
void TTTWResponse::SetDataLength(int iLength) {
  if (iLength < 0) throw std::out_of_range("TTTWResponse.SetDataLength: negative length");
  Data.resize(static_cast<std::size_t>(iLength));
}

// ---- Records ----

void TTTWTracks::Assign(const TTTWTracks* Trk) {
  // Copies the whole struct, so a member added to TTTWTracks later is carried over without a
  // change here. With a null source the target keeps its old values.
  if (Trk) *this = *Trk;
}

// Scans the slots in order, so the cost grows with the list. The pointer stays owned by the list:
// it survives growth, since records live behind unique_ptr, but dangles once its slot is replaced
// or cut off.
TTTWObject* TTTWObjectList::GetObjectByNo(std::string_view sNo) const {
  for (const auto& obj : Items())
    if (obj && obj->sObjectNo == sNo) return obj.get();
  return nullptr;
}

namespace {

// Writes the form that ReadFlag reads back: "1" for true, "0" for false.
std::string Flag(bool b) { return b ? "1" : "0"; }

// An integer field of FromString: not 0 means true; unreadable keeps the current value.
void ReadFlag(const std::string& sField, bool& b) {
  // Parsed into a local so that b changes only after a successful read. "0" gives false, "2" or
  // "-1" gives true, and "abc" leaves b alone, which in FromString means the true set at its
  // start.
  int i = 0;
  if (TryStrToInt(sField, i)) b = i != 0;
}

}  // namespace

// Example: 48.8566, 2.3522, "Depot, north gate", notify on and visible off gives
// "48856600,2352200,Depot  north gate,1,0". The two blanks are the replaced comma and the blank
// that followed it.
std::string TTTWWaypoint::ToString() const {
  // Done before the parts are joined: a comma left in the description would push the notify and
  // visible flags one field to the right for the reader. The record's own sDescription is not
  // changed.
  std::string sDesc = StringReplace(sDescription, ",", " ");
  return IntToStr(TTWMicroDegrees(dLatitude)) + "," + IntToStr(TTWMicroDegrees(dLongitude)) + "," +
         Utf8Left(sDesc, 20) + "," + Flag(bNotify) + "," + Flag(bVisible);
}

// Reads by position: latitude, longitude, description, notify, visible. A text that ends early is
// accepted, and the fields it lacks keep their reset values. Coordinates are taken in the unit of
// the text, so "48.8566" gives 48.8566, without the factor of 1,000,000 that ToString applies.
void TTTWWaypoint::FromString(const std::string& s) {
  // Everything is reset first, so a record that is used again shows nothing of its former content
  // when a field is missing or unreadable. The "no position" constants differ from the 0 of a
  // newly made record.
  dLatitude = kNoLatitude;
  dLongitude = kNoLongitude;
  sDescription.clear();
  bNotify = true;
  bVisible = true;
  // Must come before the first TryStrToFloat, so that a point is read as the decimal mark whatever
  // separator was in force. The setting is process-wide and is not put back on return.
  SetDecimalSeparator('.');
  // A working copy, because ExtractField takes fields off the front of the text it is given, and
  // the loop ends when nothing is left.
  std::string sRest = s;
  // The field number advances even when a field can't be read, so a bad latitude does not make the
  // longitude slip into its place.
  for (int iField = 1; !sRest.empty(); ++iField) {
    std::string sField = ExtractField(sRest, ',');
    double d = 0;
    switch (iField) {
      case 1:
        if (TryStrToFloat(sField, d)) dLatitude = d;
        break;
      case 2:
        if (TryStrToFloat(sField, d)) dLongitude = d;
        break;
      // Stored at full length; the cut to 20 is made only when ToString writes the text.
      case 3: sDescription = sField; break;
      case 4: ReadFlag(sField, bNotify); break;
      case 5: ReadFlag(sField, bVisible); break;
      // A sixth field ends the reading, so anything after the visible flag is ignored without an
      // error.
      default: return;
    }
  }
}

// Builds the line through four small helpers that append to the same string. Values go in as they
// are, so a ", " inside a message text looks just like the separator between two entries.
std::string TTTWQueueMessage::ToString() const {
  // Outlasts the call: later conversions elsewhere in the process see "." as well. The numbers of
  // this dump get their "." from the argument that dbl passes to FloatToStr.
  SetDecimalSeparator('.');
  std::string s;
  // Appends label, value and the closing ", ". It holds s by reference, so s must be declared
  // before it, and the order of the calls below is the order of the output.
  auto text = [&s](std::string_view sLabel, std::string_view sValue) {
    s += sLabel;
    s += sValue;
    s += ", ";
  };
  // Takes 64 bits, so the int members are widened without loss; the result goes through text and
  // gets the same separator.
  auto num = [&](std::string_view sLabel, std::int64_t i) { text(sLabel, IntToStr(i)); };
  auto dbl = [&](std::string_view sLabel, double d) { text(sLabel, FloatToStr(d, '.')); };
  // The format ends in a blank, so a date entry closes with " , " where the others close with ",
  // ". In this format "mm" is the month and "nn" the minutes.
  auto date = [&](std::string_view sLabel, TDateTime dt) { text(sLabel, FormatDateTime("dd/mm/yyyy hh:nn:ss ", dt)); };

  text("MsgId=", sMsgId);
  date("MsgTime=", dtMsgTime);
  num("MsgClass=", iMsgClass);
  num("MsgType=", iMsgType);
  num("MsgTypeShort=", iMsgTypeShort);
  text("MstText=", sMsgText);
  text("ObjectNo=", sObjectNo);
  text("DriverNo=", sDriverNo);
  num("Ign=", iIgn);
  num("Inputs=", iInputs);
  num("Odometer=", iOdometer);
  num("Outputs=", iOutputs);
  // Written without the helpers, so both branches have to bring their own ", ".
  s += bPndConn ? "PndConn=true, " : "PndConn=false, ";
  num("TripMode=", iTripMode);
  dbl("Latitude=", dLatitude);
  dbl("Longitude=", dLongitude);
  text("PosText=", sPosText);
  text("Country=", sCountry);
  text("PostCode=", sPostCode);
  // Only the raw text is dumped. The sPosParam... members that the client fills from it, and
  // iPosParamDistance, do not appear; nor does Tag.
  text("PosParams=", sPosParams);
  date("PosTime=", dtPosTime);
  text("AddrNo=", sAddrNo);
  num("Speed=", iSpeed);
  num("Course=", iCourse);
  num("Direction=", iDirection);
  num("GPSStatus=", iGpsStatus);
  text("OrderNo=", sOrderNo);
  num("OrderState=", iOrderState);
  num("OrderType=", iOrderType);
  dbl("DestLatitude=", dDestLatitude);
  dbl("DestLongitude=", dDestLongitude);
  text("DestText=", sDestText);
  date("ETA=", dtEta);
  num("DestDistance=", iDestDistance);
  text("UserStatus=", sUserStatus);
  text("UserText=", sUserText);
  text("DtCardId=", sDtCardId);
  text("DtCardAction=", sDtCardAction);
  num("DtCardType=", iDtCardType);
  text("DtSlot=", sDtSlot);
  text("DtState=", sDtState);
  num("WorkState=", iWorkState);
  text("SourceDevice=", sSourceDevice);
  text("SurplusData", sSurplusData);
  date("dtEventTime", dtEventTime);
  date("dtStartTime", dtStartTime);
  dbl("dStartLatitude", dStartLatitude);
  dbl("dStartLongitude", dStartLongitude);
  num("iStartOdometer", iStartOdometer);
  date("dtEndTime", dtEndTime);
  dbl("dEndLatitude", dEndLatitude);
  dbl("dEndLongitude", dEndLongitude);
  num("iEndOdometer", iEndOdometer);
  // The last entry bypasses num so that the line does not end with a separator. An entry added
  // after it would have to supply the ", " first.
  s += "iTripType";
  s += IntToStr(iTripType);
  return s;
}

// ---- Column tables ----

const std::array<std::string_view, sorfMax + 1> TTWShowObjectRespFieldNames = {"objectno",
                                                                               "objectname",
                                                                               "objectclassname",
                                                                               "objecttype",
                                                                               "description",
                                                                               "lastmsgid",
                                                                               "deleted",
                                                                               "msgtime",
                                                                               "latitude",
                                                                               "longitude",
                                                                               "postext",
                                                                               "postext_short",
                                                                               "speed",
                                                                               "course",
                                                                               "direction",
                                                                               "quality",
                                                                               "satellite",
                                                                               "status",
                                                                               "dest_latitude",
                                                                               "dest_longitude",
                                                                               "dest_text",
                                                                               "dest_eta",
                                                                               "dest_isorder",
                                                                               "dest_addrnr",
                                                                               "orderno",
                                                                               "driver",
                                                                               "codriver",
                                                                               "driver_currentworkstate",
                                                                               "codriver_currentworkstate",
                                                                               ""};

// The position of a name must equal its enumerator: "latitude" is at 3, as is sssrfLatitude. The
// array size comes from sssrfMax, so one name too many does not compile, but a forgotten one does:
// the rest is filled with empty entries and the names after the gap map to the wrong fields.
const std::array<std::string_view, sssrfMax + 1> TTWShowStandStillsRespFieldNames = {
    "start_time", "end_time", "duration", "latitude",   "longitude", "formatted_latitude", "formatted_longitude",
    "addrno",     "postext",  "objectno", "fuel_usage", "co2",       "fueltype",           ""};

// The fuel column is "fuelusage" here, but "fuel_usage" in the standstill and idle tables. Names
// are compared whole, so the spelling can't be carried over from one table to another.
const std::array<std::string_view, strfMax + 1> TTWShowTracksRespFieldNames = {
    "pos_time", "receivetime", "latitude",       "longitude", "speed",
    "course",   "roadtype",    "roadspeedlimit", "fuelusage", ""};

// The length of the period is "idle_duration" at 6, where the standstill table has "duration" at
// 2.
const std::array<std::string_view, sierfMax + 1> TTWShowIdleExceptionRespFieldNames = {"objectno",
                                                                                       "objectname",
                                                                                       "driverno",
                                                                                       "drivername",
                                                                                       "start_time",
                                                                                       "end_time",
                                                                                       "idle_duration",
                                                                                       "latitude",
                                                                                       "longitude",
                                                                                       "formatted_latitude",
                                                                                       "formatted_longitude",
                                                                                       "addrno",
                                                                                       "postext",
                                                                                       "fuel_usage",
                                                                                       "co2",
                                                                                       "fueltype",
                                                                                       ""};

// Some names differ from their enumerators, so only the position ties them together: "status" at
// 24 is pqmrfGpsStatus and "distance" at 32 is pqmrfDestDistance. iMsgTypeShort of the record has
// no column of its own.
const std::array<std::string_view, pqmrfMax + 1> TTWPopQueueMessageRespFieldNames = {
    "msgid",         "msg_time",     "msg_class",     "msg_type",       "msg_text",        "objectno",
    "driverno",      "ign",          "inputs",        "odometer",       "outputs",         "pndconn",
    "trip_mode",     "pos_latitude", "pos_longitude", "pos_text",       "pos_country",     "pos_postcode",
    "pos_params",    "pos_time",     "pos_addrno",    "speed",          "course",          "direction",
    "status",        "orderno",      "order_state",   "order_type",     "dest_latitude",   "dest_longitude",
    "dest_text",     "eta",          "distance",      "user_status",    "user_text",       "dt_cardid",
    "dt_cardaction", "dt_cardtype",  "dt_slot",       "dt_state",       "workstate",       "source_device",
    "surplus_data",  "event_time",   "start_time",    "start_latitude", "start_longitude", "start_odometer",
    "end_time",      "end_latitude", "end_longitude", "end_odometer",   "trip_type",       ""};

// Only the name asked for is lowered, so table entries must be lower case already or they can't be
// found. In the standstill table "Latitude" gives 3, while an unknown name gives 13, which is
// sssrfMax. An added column therefore falls to the Max enumerator and does not raise an error.
std::size_t TTWColumnIndex(TTWColumnTable table, std::string_view sName) {
  // Index of the empty last entry. The test for an empty table keeps size() - 1 from wrapping
  // round to a huge number; the result is then 0, which is no valid index into that table.
  const std::size_t iMax = table.empty() ? 0 : table.size() - 1;
  // Answered before the search, so an empty name can't match an empty entry that stands ahead of
  // the last one.
  if (sName.empty()) return iMax;
  const std::string sLower = LowerCase(sName);
  for (std::size_t i = 0; i < iMax; ++i)
    if (table[i] == sLower) return i;
  // Not above the last index, so the cast in TTWColumnField gives an enumerator of the matching
  // enumeration, with Max for "not found".
  return iMax;
}

// This table and those below have no enumeration, but keep the empty last entry, because
// TTWColumnIndex leaves the last position out of its search. The declared size counts that entry,
// so 2 means one column, and it must agree with the declaration in the header.
const std::array<std::string_view, 2> TTWObjectGroupFieldNames = {"objectgroupname", ""};
const std::array<std::string_view, 4> TTWObjectGroupObjectFieldNames = {"objectno", "objectname", "objectgroupname",
                                                                        ""};
// Has 29 columns and the empty end entry. Name and address parts stand here without the "addr"
// prefix that TTWAddressFieldNames uses: "zip" here, "addrzip" there.
const std::array<std::string_view, 30> TTWDriverFieldNames = {"driverno",
                                                              "name1",
                                                              "name2",
                                                              "name3",
                                                              "addrno",
                                                              "state",
                                                              "zip",
                                                              "city",
                                                              "street",
                                                              "telmobile",
                                                              "telprivate",
                                                              "email",
                                                              "description",
                                                              "company",
                                                              "code",
                                                              "objectno",
                                                              "signontime",
                                                              "dt_cardid",
                                                              "dt_cardcountry",
                                                              "rll_buttonid",
                                                              "signonrole",
                                                              "current_workstate",
                                                              "current_workingtimestart",
                                                              "current_workingtimeend",
                                                              "current_workingtime",
                                                              "addr_latitude",
                                                              "addr_longitude",
                                                              "manualassignment",
                                                              "pin",
                                                              ""};
const std::array<std::string_view, 2> TTWDriverGroupFieldNames = {"drivergroupname", ""};
const std::array<std::string_view, 4> TTWDriverGroupDriverFieldNames = {"driverno", "drivername", "drivergroupname",
                                                                        ""};
const std::array<std::string_view, 15> TTWVehicleFieldNames = {
    "objectno", "objectname", "licenseplatenumber", "vehicletype",      "width",
    "length",   "height",     "maxweight",          "netweight",        "netload",
    "power",    "numaxes",    "identnumber",        "registrationdate", ""};
// Longitude comes before latitude, at 6 and 7, and likewise in the orderstate pair, whereas the
// enumerated tables have latitude first. Code that reads by fixed position must not assume one
// order for all reports.
const std::array<std::string_view, 34> TTWOrderFieldNames = {"orderdate",
                                                             "orderid",
                                                             "ordertext",
                                                             "ordertype",
                                                             "objectno",
                                                             "objectname",
                                                             "longitude",
                                                             "latitude",
                                                             "destination",
                                                             "orderstate",
                                                             "orderstate_time",
                                                             "orderstate_longitude",
                                                             "orderstate_latitude",
                                                             "orderstate_postext",
                                                             "orderstate_msgtext",
                                                             "planned_arrival_time",
                                                             "estimated_arrival_time",
                                                             "arrivaltolerance",
                                                             "notify_enabled",
                                                             "notify_leadtime",
                                                             "delay_warnings",
                                                             "contact",
                                                             "contacttel",
                                                             "driverno",
                                                             "drivername",
                                                             "drivertelmobile",
                                                             "waypointcount",
                                                             "objectuid",
                                                             "addrnr",
                                                             "country",
                                                             "city",
                                                             "zip",
                                                             "street",
                                                             ""};
const std::array<std::string_view, 17> TTWContractFieldNames = {"objectno",
                                                                "contractno",
                                                                "begin_date",
                                                                "end_date",
                                                                "tariff_name",
                                                                "activation_key",
                                                                "iccid",
                                                                "roaming_enabled",
                                                                "obu_type",
                                                                "obu_serialno",
                                                                "obu_osversion",
                                                                "obu_appversion",
                                                                "pnd_type",
                                                                "pnd_serialno",
                                                                "pnd_ncversion",
                                                                "pnd_appversion",
                                                                ""};
// The address number is spelled "addrnr" here and in the order table, but "addrno" in the driver
// table. TTWColumnIndex evens out case only, so the two spellings are different columns to it. The
// coordinates are "positiony" followed by "positionx".
const std::array<std::string_view, 24> TTWAddressFieldNames = {
    "addrnr",    "addrname1",  "addrname2", "addrname3", "addrstate", "addrzip",    "addrcity",    "addrstreet",
    "addrinfo",  "addrregion", "contact",   "teloffice", "telmobile", "telprivate", "fax",         "mailaddr",
    "positiony", "positionx",  "location",  "radius",    "visible",   "color",      "addrgrpname", ""};
const std::array<std::string_view, 2> TTWAddressGroupFieldNames = {"addressgroupname", ""};
const std::array<std::string_view, 2> TTWObjectGroupFieldNames2 = {"objectgroupname", ""};
// Holds the same three names as TTWObjectGroupObjectFieldNames in another order: "objectgroupname"
// is at 0 here and at 2 there. An index found in one table is wrong in the other.
const std::array<std::string_view, 4> TTWObjectGroupObjectFieldNames2 = {"objectgroupname", "objectno", "objectname",
                                                                         ""};
const std::array<std::string_view, 19> TTWAreaFieldNames = {"areano",
                                                            "areauid",
                                                            "areaname",
                                                            "type",
                                                            "active",
                                                            "validfrom",
                                                            "validto",
                                                            "notificationmode",
                                                            "eventlevel_inside",
                                                            "eventlevel_outside",
                                                            "eventlevel_enter",
                                                            "eventlevel_leave",
                                                            "latitude",
                                                            "longitude",
                                                            "radius",
                                                            "width",
                                                            "height",
                                                            "pointcount",
                                                            ""};
// The formatted coordinates, at 6 and 7, and the plain ones, at 8 and 9, are separate columns;
// looking up "latitude" gives 8 and does not stop at "formatted_latitude".
const std::array<std::string_view, 11> TTWAddressLookupFieldNames = {
    "addrstreet",          "addrstreetnumber", "addrzip",   "addrcity", "addrcountry", "postext", "formatted_latitude",
    "formatted_longitude", "latitude",         "longitude", ""};
// The object appears twice: "objectno" at 3, and "end_objectno" at 18, after the work state and
// away from the other "end_" columns.
const std::array<std::string_view, 21> TTWDriverWorkPeriodFieldNames = {
    "driverno",       "drivername",      "role",
    "objectno",       "objectname",      "start_time",
    "start_odometer", "start_postext",   "start_addrno",
    "start_latitude", "start_longitude", "end_time",
    "end_odometer",   "end_postext",     "end_addrno",
    "end_latitude",   "end_longitude",   "workstate",
    "end_objectno",   "end_objectname",  ""};
// The start and end coordinates have longitude first (16 and 17 for the start), the reverse of the
// work period table above. "distance" and "ep_distance" are separate columns.
const std::array<std::string_view, 32> TTWTripFieldNames = {"tripid",
                                                            "tripmode",
                                                            "objectno",
                                                            "objectname",
                                                            "start_time",
                                                            "start_odometer",
                                                            "start_postext",
                                                            "end_time",
                                                            "end_odometer",
                                                            "end_postext",
                                                            "duration",
                                                            "idle_time",
                                                            "distance",
                                                            "avg_speed",
                                                            "max_speed",
                                                            "fuel_usage",
                                                            "start_longitude",
                                                            "start_latitude",
                                                            "start_formatted_longitude",
                                                            "start_formatted_latitude",
                                                            "end_longitude",
                                                            "end_latitude",
                                                            "end_formatted_longitude",
                                                            "end_formatted_latitude",
                                                            "driverno",
                                                            "drivername",
                                                            "start_addrno",
                                                            "end_addrno",
                                                            "fueltype",
                                                            "co2",
                                                            "ep_distance",
                                                            ""};
// The coordinate columns carry the suffix "_mdeg", so a lookup of plain "latitude" finds nothing
// here and gives 15, the empty entry.
const std::array<std::string_view, 16> TTWEventFieldNames = {
    "eventid",    "msgtime",    "eventtime",      "objectno", "msgtext", "postext",       "restime",        "acktime",
    "eventlevel", "alarmlevel", "eventlevel_cur", "resuser",  "ackuser", "latitude_mdeg", "longitude_mdeg", ""};
// "time" at 4 and "end_time" at 2 stay apart because a lookup compares whole names.
const std::array<std::string_view, 8> TTWRouteEstimateFieldNames = {
    "end_datetime", "end_day", "end_time", "distance", "time", "delay", "timezone_offset", ""};

// Rounds because the product of a binary fraction can land just below the whole number, where
// cutting off would lose one unit. The sign is kept: -0.1278 becomes -127800.
std::int64_t TTWMicroDegrees(double dDegrees) { return Round(dDegrees * 1000000.0); }

// ---- Endpoint settings ----

namespace {
// The built-in values until the settings are loaded, as the unit's start sets them.
TTWEndpointSettings& Settings() {
  // Built on the first call, so the settings can be read even before InitTomTomWorkType has run.
  // The functions below all work on this one object, and a change made through one is seen by the
  // others.
  static TTWEndpointSettings settings = MakeTTWEndpointSettings(kTTWDefaultApiKey, kTTWDefaultEndpoint);
  return settings;
}
}  // namespace

// Derives both addresses from the same endpoint, so that GET and POST requests can't point to
// different hosts. Nothing is trimmed or checked here; LoadTomTomWorkSettings trims its values
// before passing them.
TTWEndpointSettings MakeTTWEndpointSettings(const std::string& sApiKey, const std::string& sEndpoint,
                                            const std::string& sRelayUrl) {
  TTWEndpointSettings s;
  s.sApiKey = sApiKey;
  s.sRelayUrl = sRelayUrl;
  s.sPostUrl = sEndpoint;
  // Leaves six slots, filled in the order account, user name, password, language, action, further
  // parameters. The sixth follows the action directly, so its value must bring its own leading "&"
  // or be empty. Key and endpoint become part of the template itself: a "%s" in either would count
  // as a slot and shift the values after it.
  s.sGetUrlTemplate =
      sEndpoint + "?account=%s&username=%s&password=%s&apikey=" + sApiKey + "&lang=%s&action=%s%s&useISO8601=true";
  return s;
}

// Replaces the whole object, the relay address included, so calling it after
// LoadTomTomWorkSettings or SetTTWSettings drops what those had put in.
void InitTomTomWorkType() { Settings() = MakeTTWEndpointSettings(kTTWDefaultApiKey, kTTWDefaultEndpoint); }

// The three values are read and assembled before the assignment, so if a read throws, the previous
// settings remain in force as a whole.
void LoadTomTomWorkSettings() {
  // Trimmed because a blank or line end stored with the key or an address would otherwise end up
  // inside the request URL.
  Settings() = MakeTTWEndpointSettings(Trim(GetZYLConfigSecret(kTTWApiKeySetting, kTTWDefaultApiKey)),
                                       Trim(GetZYLConfigValueDef(kTTWEndpointSetting, kTTWDefaultEndpoint)),
                                       Trim(GetZYLConfigValueDef(kTTWRelaySetting, kTTWDefaultRelayUrl)));
}

// Empties the key, the template and the POST address, but sRelayUrl goes back to the built-in
// relay address, which is its member default. TTWFillTemplate then gives an empty text until
// settings are loaded again.
void DoneTomTomWorkType() { Settings() = TTWEndpointSettings{}; }

// Hands out the shared object and not a copy: a reference kept across a later Load, Set or Done
// shows the new values.
const TTWEndpointSettings& TTWSettings() { return Settings(); }

// Stores the settings as given, without rebuilding the template. The key is in sApiKey and also
// inside sGetUrlTemplate, so a changed key needs a new object from MakeTTWEndpointSettings;
// altering sApiKey alone leaves the old key in the GET requests.
void SetTTWSettings(TTWEndpointSettings settings) { Settings() = std::move(settings); }

// Example: "a=%s&b=%s" with the single value "1%s" gives "a=1%s&b=". Surplus values are ignored,
// and only "%s" is special, so "%d" or "%%" is copied unchanged. Values are inserted as they are,
// so any URL encoding has to be done beforehand.
std::string TTWFillTemplate(std::string_view sTemplate, std::initializer_list<std::string_view> values) {
  std::string s;
  // Only an estimate to save reallocations; longer values still fit, since the string grows as
  // needed.
  s.reserve(sTemplate.size() + 64);
  auto it = values.begin();
  for (std::size_t i = 0; i < sTemplate.size(); ++i) {
    // The length test comes before the look at the next character, so a "%" at the very end is
    // copied as plain text and nothing is read past the template.
    if (sTemplate[i] == '%' && i + 1 < sTemplate.size() && sTemplate[i + 1] == 's') {
      // Once the values have run out nothing is added, but the slot is still skipped below, so no
      // "%s" of the template remains in the result.
      if (it != values.end()) s += *it++;
      // Steps over the "s"; the loop's own increment then moves on to the character after the
      // slot.
      ++i;
    } else {
      s += sTemplate[i];
    }
  }
  return s;
}

}  // namespace tarnivo
