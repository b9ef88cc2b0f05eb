/*
 * Turns the arguments of report, order and queue actions into request parameters, sends them
 * through TTWHttpCall or TTWHttpPost, and returns the raw answer or a typed list. Lists are built
 * by ReadRecords, which matches the answer's header to a column table and lets the table's setters
 * convert the cell texts. The cell readers do not throw on unreadable text but give a fixed
 * number, -1 or 0 depending on the reader. A send may be followed by a second request, an update,
 * when its answer says that the order id is taken. Nothing is kept between calls, so account and
 * credentials come with each one.
 */
#include "services/ttw_actions.h"

#include <algorithm>
#include <functional>
#include <type_traits>

#include "Commun/u_zyl_const_log.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

// The catch blocks here log through this and then return a default, so the log is where a reader's
// failure shows up.
void TTWLog(const std::string& sText) { WriteEventLog(nullptr, tlError, 0, sText); }

// ---- Column tables: for each enumerator of a report, the setter of its record property ----

template <class T>
struct TMemberOf;
// Takes the record class out of a member pointer, so that a setter can be named by its member
// alone, as in Text<&O::sObjectNo>. The general template has no body, so anything but a member
// pointer fails to compile.
template <class R, class V>
struct TMemberOf<V R::*> {
  using Record = R;
};
template <auto M>
using TRecordOf = typename TMemberOf<decltype(M)>::Record;

// A plain function pointer rather than a std::function, which lets the column tables be constexpr
// and be checked at compile time.
template <class R>
using TCellSetter = void (*)(R&, const std::string&);

// One row of a column table. ReadRecords finds the row by its position, not by searching for
// eField.
template <class R, class E>
struct TTWColumn {
  // Read only by Complete, which proves that the row stands at the index of its enumerator.
  E eField;
  TCellSetter<R> Set;
};

// Stores the cell as it came, without trimming; the numeric and date setters below rely on readers
// that trim first.
template <auto M>
void Text(TRecordOf<M>& r, const std::string& s) {
  r.*M = s;
}
// An unreadable or empty cell is stored as -1, so 0 in the record means that the service sent 0.
template <auto M>
void Int(TRecordOf<M>& r, const std::string& s) {
  r.*M = TTWStrToInt(s);
}
// The members are unsigned, so the -1 of an unreadable cell is stored as 18446744073709551615, the
// largest 64-bit value.
template <auto M>
void Int64(TRecordOf<M>& r, const std::string& s) {
  r.*M = static_cast<std::uint64_t>(TTWStrToInt64(s));
}
// A decimal point is required; "1,5" is stored as -1.
template <auto M>
void Float(TRecordOf<M>& r, const std::string& s) {
  r.*M = TTWStrToFloat(s);
}
// For columns that carry whole millionths of a degree, with degree text as the fallback. Choosing
// between this and Degrees matters, since Degrees would take "52512345" for whole degrees.
template <auto M>
void Coordinate(TRecordOf<M>& r, const std::string& s) {
  r.*M = TTWStrToCoordinate(s);
}
// For columns that carry degrees, minutes and seconds as text with a compass letter at the end.
template <auto M>
void Degrees(TRecordOf<M>& r, const std::string& s) {
  r.*M = TTWDegreesToFloat(s);
}
// Accepts only what the platform's date parser reads; Iso also falls back to picking the digits
// out of the text.
template <auto M>
void DateTime(TRecordOf<M>& r, const std::string& s) {
  r.*M = TTWStrToDateTime(s);
}
// For the report columns with ISO 8601 times; an empty or unreadable cell is stored as 0.
template <auto M>
void Iso(TRecordOf<M>& r, const std::string& s) {
  r.*M = TTWDateISO8601ToDateTime(s);
}
// "A" (a valid fix) 2, "V" or "L" 1, anything else 0.
template <auto M>
void GpsStatus(TRecordOf<M>& r, const std::string& s) {
  r.*M = s == "A" ? 2 : (s == "V" || s == "L") ? 1 : 0;
}

// Fills two fields from one cell: the whole number and the number made of its last four
// characters. "90011234" gives 90011234 and 1234, while "0012" is short enough to give 12 in both.
void MsgType(TTTWQueueMessage& m, const std::string& s) {
  m.iMsgType = TTWStrToInt(s);
  m.iMsgTypeShort = TTWStrToInt(s.size() > 4 ? s.substr(s.size() - 4) : s);
}
// Integer division drops the last digit: "123456" is stored as 12345. The -1 of an unreadable cell
// becomes 0 here, because -1 / 10 truncates towards zero.
void Odometer(TTTWQueueMessage& m, const std::string& s) { m.iOdometer = TTWStrToInt(s) / 10; }
// Only the exact text "1" counts as connected; an empty cell gives false.
void PndConn(TTTWQueueMessage& m, const std::string& s) { m.bPndConn = s == "1"; }
// The raw text has to be stored first, because TTWSplitPosParams reads it from the message and
// spreads its parts over the sPosParam fields.
void PosParams(TTTWQueueMessage& m, const std::string& s) {
  m.sPosParams = s;
  TTWSplitPosParams(m);
}

using O = TTTWObject;
// The object's own position comes as degree text and its destination as millionths, hence Degrees
// for one pair and Coordinate for the other. The rows must keep the order of the enumerators,
// which the assertion further down enforces.
constexpr TTWColumn<O, TTTWShowObjectRespFields> kObjectColumns[] = {
    {sorfObjectNo, Text<&O::sObjectNo>},
    {sorfObjectName, Text<&O::sObjectName>},
    {sorfObjectClassName, Text<&O::sObjectClassName>},
    {sorfObjectType, Text<&O::sObjectType>},
    {sorfDescription, Text<&O::sDescription>},
    {sorfLastMsgId, Int64<&O::iLastMsgId>},
    {sorfDeleted, Int<&O::iDeleted>},
    {sorfMsgTime, DateTime<&O::dtMsgTime>},
    {sorfLatitude, Degrees<&O::dLatitude>},
    {sorfLongitude, Degrees<&O::dLongitude>},
    {sorfPosText, Text<&O::sPosText>},
    {sorfPosTextShort, Text<&O::sPosTextShort>},
    {sorfSpeed, Int<&O::iSpeed>},
    {sorfCourse, Int<&O::iCourse>},
    {sorfDirection, Int<&O::iDirection>},
    {sorfQuality, Int<&O::iQuality>},
    {sorfSatellite, Int<&O::iSatellite>},
    {sorfStatus, GpsStatus<&O::iGpsStatus>},
    {sorfDestLatitude, Coordinate<&O::dDestLatitude>},
    {sorfDestLongitude, Coordinate<&O::dDestLongitude>},
    {sorfDestText, Text<&O::sDestText>},
    {sorfDestEta, Text<&O::sDestEta>},
    {sorfDestIsOrder, Int<&O::iDestIsOrder>},
    {sorfDestAddrNr, Int<&O::iDestAddrNr>},
    {sorfOrderNo, Text<&O::sOrderNo>},
    {sorfDriver, Text<&O::sDriver>},
    {sorfCodriver, Text<&O::sCodriver>},
    {sorfCurrentDriverState, Int<&O::iCurrentDriverState>},
    {sorfCurrentCodriverState, Int<&O::iCurrentCodriverState>},
};

using Q = TTTWQueueMessage;
// Four columns need setters of their own: the message type and the position parameters fill more
// than one field, the odometer is scaled, and the connection flag becomes a bool.
constexpr TTWColumn<Q, TTTWPopQueueMessageRespFields> kQueueColumns[] = {
    {pqmrfMsgId, Text<&Q::sMsgId>},
    {pqmrfMsgTime, Iso<&Q::dtMsgTime>},
    {pqmrfMsgClass, Int<&Q::iMsgClass>},
    {pqmrfMsgType, MsgType},
    {pqmrfMsgText, Text<&Q::sMsgText>},
    {pqmrfObjectNo, Text<&Q::sObjectNo>},
    {pqmrfDriverNo, Text<&Q::sDriverNo>},
    {pqmrfIgn, Int<&Q::iIgn>},
    {pqmrfInputs, Int<&Q::iInputs>},
    {pqmrfOdometer, Odometer},
    {pqmrfOutputs, Int<&Q::iOutputs>},
    {pqmrfPndConn, PndConn},
    {pqmrfTripMode, Int<&Q::iTripMode>},
    {pqmrfLatitude, Coordinate<&Q::dLatitude>},
    {pqmrfLongitude, Coordinate<&Q::dLongitude>},
    {pqmrfPosText, Text<&Q::sPosText>},
    {pqmrfCountry, Text<&Q::sCountry>},
    {pqmrfPostCode, Text<&Q::sPostCode>},
    {pqmrfPosParams, PosParams},
    {pqmrfPosTime, Iso<&Q::dtPosTime>},
    {pqmrfAddrNo, Text<&Q::sAddrNo>},
    {pqmrfSpeed, Int<&Q::iSpeed>},
    {pqmrfCourse, Int<&Q::iCourse>},
    {pqmrfDirection, Int<&Q::iDirection>},
    {pqmrfGpsStatus, GpsStatus<&Q::iGpsStatus>},
    {pqmrfOrderNo, Text<&Q::sOrderNo>},
    {pqmrfOrderState, Int<&Q::iOrderState>},
    {pqmrfOrderType, Int<&Q::iOrderType>},
    {pqmrfDestLatitude, Coordinate<&Q::dDestLatitude>},
    {pqmrfDestLongitude, Coordinate<&Q::dDestLongitude>},
    {pqmrfDestText, Text<&Q::sDestText>},
    {pqmrfEta, Iso<&Q::dtEta>},
    {pqmrfDestDistance, Int<&Q::iDestDistance>},
    {pqmrfUserStatus, Text<&Q::sUserStatus>},
    {pqmrfUserText, Text<&Q::sUserText>},
    {pqmrfDtCardId, Text<&Q::sDtCardId>},
    {pqmrfDtCardAction, Text<&Q::sDtCardAction>},
    {pqmrfDtCardType, Int<&Q::iDtCardType>},
    {pqmrfDtSlot, Text<&Q::sDtSlot>},
    {pqmrfDtState, Text<&Q::sDtState>},
    {pqmrfWorkState, Int<&Q::iWorkState>},
    {pqmrfSourceDevice, Text<&Q::sSourceDevice>},
    {pqmrfSurplusData, Text<&Q::sSurplusData>},
    {pqmrfEventTime, Iso<&Q::dtEventTime>},
    {pqrmfStartTime, Iso<&Q::dtStartTime>},
    {pqrmfStartLatitude, Coordinate<&Q::dStartLatitude>},
    {pqrmfStartLongitude, Coordinate<&Q::dStartLongitude>},
    {pqrmfStartOdometer, Int<&Q::iStartOdometer>},
    {pqrmfEndTime, Iso<&Q::dtEndTime>},
    {pqrmfEndLatitude, Coordinate<&Q::dEndLatitude>},
    {pqrmfEndLongitude, Coordinate<&Q::dEndLongitude>},
    {pqrmfEndOdometer, Int<&Q::iEndOdometer>},
    {pqrmfTripType, Int<&Q::iTripType>},
};

using S = TTTWStandStills;
// Positions come twice, as numbers and as formatted text, and both forms are kept. Fuel usage is
// read as a decimal, CO2 as a whole number.
constexpr TTWColumn<S, TTTWShowStandStillsRespFields> kStandStillColumns[] = {
    {sssrfStartTime, Iso<&S::dtStartTime>},
    {sssrfEndTime, Iso<&S::dtEndTime>},
    {sssrfDuration, Int<&S::iDuration>},
    {sssrfLatitude, Coordinate<&S::dLatitude>},
    {sssrfLongitude, Coordinate<&S::dLongitude>},
    {sssrfFormattedLatitude, Text<&S::sFormattedLatitude>},
    {sssrfFormattedLongitude, Text<&S::sFormattedLongitude>},
    {sssrfAddrNo, Text<&S::sAddrNo>},
    {sssrfPosText, Text<&S::sPosText>},
    {sssrfObjectNo, Text<&S::sObjectNo>},
    {sssrfFuelUsage, Float<&S::dFuelUsage>},
    {sssrfCO2, Int<&S::iCO2>},
    {sssrfFuelType, Int<&S::iFuelType>},
};

using T = TTTWTracks;
// The columns hold no object number, so TTWShowTracks puts it into each record itself.
constexpr TTWColumn<T, TTTWShowTracksRespFields> kTrackColumns[] = {
    {strfPosTime, Iso<&T::dtPosTime>},
    {strfReceiveTime, Iso<&T::dtReceiveTime>},
    {strfLatitude, Coordinate<&T::dLatitude>},
    {strfLongitude, Coordinate<&T::dLongitude>},
    {strfSpeed, Int<&T::iSpeed>},
    {strfCourse, Int<&T::iCourse>},
    {strfRoadType, Int<&T::iRoadType>},
    {strfRoadSpeedLimit, Int<&T::iRoadSpeedLimit>},
    {strfFuelUsage, Float<&T::dFuelUsage>},
};

using I = TTTWIdleException;
// Object and driver are columns here, because one answer may cover a whole group of either.
constexpr TTWColumn<I, TTTWShowIdleExceptionRespFields> kIdleColumns[] = {
    {sierfObjectNo, Text<&I::sObjectNo>},
    {sierfObjectName, Text<&I::sObjectName>},
    {sierfDriverNo, Text<&I::sDriverNo>},
    {sierfDriverName, Text<&I::sDriverName>},
    {sierfStartTime, Iso<&I::dtStartTime>},
    {sierfEndTime, Iso<&I::dtEndTime>},
    {sierfIdleDuration, Int<&I::iDuration>},
    {sierfLatitude, Coordinate<&I::dLatitude>},
    {sierfLongitude, Coordinate<&I::dLongitude>},
    {sierfFormattedLatitude, Text<&I::sFormattedLatitude>},
    {sierfFormattedLongitude, Text<&I::sFormattedLongitude>},
    {sierfAddrNo, Text<&I::sAddrNo>},
    {sierfPosText, Text<&I::sPosText>},
    {sierfFuelUsage, Float<&I::dFuelUsage>},
    {sierfCO2, Int<&I::iCO2>},
    {sierfFuelType, Int<&I::iFuelType>},
};

// Each table holds every enumerator but the last, in order, so that it is indexed by them.
template <class R, class E, std::size_t N>
constexpr bool Complete(const TTWColumn<R, E> (&columns)[N], std::size_t iNames) {
  // The name tables end with one entry that has no setter, so a table of N rows belongs to N + 1
  // names.
  if (N + 1 != iNames) return false;
  // Two swapped rows are caught here. What is not checked is the setter: a row with the right
  // enumerator but the wrong member still compiles if the types fit.
  for (std::size_t i = 0; i < N; ++i)
    if (static_cast<std::size_t>(columns[i].eField) != i) return false;
  return true;
}
// A new enumerator without its row, or a row in the wrong place, stops the build here instead of
// sending cells to the wrong property at run time.
static_assert(Complete(kObjectColumns, TTWShowObjectRespFieldNames.size()));
static_assert(Complete(kQueueColumns, TTWPopQueueMessageRespFieldNames.size()));
static_assert(Complete(kStandStillColumns, TTWShowStandStillsRespFieldNames.size()));
static_assert(Complete(kTrackColumns, TTWShowTracksRespFieldNames.size()));
static_assert(Complete(kIdleColumns, TTWShowIdleExceptionRespFieldNames.size()));

// Builds the list of an answer: one record per row, each cell stored through the setter of its
// column; columns found nowhere are skipped. On a failure the list is emptied, "-1" and the
// message replace the answer's id.
template <class List, class R, class E, std::size_t M>
std::unique_ptr<List> ReadRecords(std::unique_ptr<TTTWResponse> response, TTWColumnTable names,
                                  const TTWColumn<R, E> (&columns)[M], const char* sErrorPrefix,
                                  const std::type_identity_t<std::function<void(R&)>>& init = {}) {
  // The answer must not be null: it is read here, outside the try block. Its id and message are
  // copied first, so that a list without rows still tells whether the service reported an error.
  auto list = std::make_unique<List>();
  list->ErrorId = response->ErrorId;
  list->ErrorString = response->ErrorString;
  try {
    // Without rows the list stays as it was made, and ErrorId is what separates an empty report
    // from a refused one.
    if (response->DataCount > 0) {
      const auto iCols = static_cast<std::size_t>(response->ColCount);
      std::vector<std::size_t> fields;
      // Translates the header once, giving for each column of the answer the index of its
      // enumerator. The service may therefore send the columns in any order or leave some out.
      for (const std::string& sName : response->Header) fields.push_back(TTWColumnIndex(names, sName));
      list->SetLength(response->DataCount);
      for (int r = 0; r < response->DataCount; ++r) {
        auto record = std::make_unique<R>();
        // Runs before the cells are stored, so a column that sets the same property overrides what
        // init wrote.
        if (init) init(*record);
        // Data is one flat list, row after row: with 3 columns, cell 1 of row 2 is at 2 * 3 + 1 =
        // 7. An index of M or more has no setter and is passed over. The at() calls throw when the
        // header or the data is shorter than announced, which ends in the catch block below; the
        // table itself is indexed unchecked because the comparison has just covered it.
        for (std::size_t c = 0; c < iCols; ++c)
          if (fields.at(c) < M)
            columns[fields[c]].Set(*record, response->Data.at(static_cast<std::size_t>(r) * iCols + c));
        list->SetItem(r, std::move(record));
      }
    }
  } catch (const std::exception& e) {
    // A partly read report is not returned: rows already stored are dropped, so a caller sees
    // either the full list or "-1" with the reason.
    TTWLog(std::string(sErrorPrefix) + e.what());
    list->SetLength(0);
    list->ErrorId = "-1";
    list->ErrorString = e.what();
  }
  return list;
}

// "yyyy-mm-ddThh:nn:ssZ" of a moment as given.
std::string RangeMoment(TDateTime dt) {
  // In these format strings "nn" stands for minutes, as "mm" means months.
  return FormatDateTime("yyyy-mm-dd", dt) + "T" + FormatDateTime("hh:nn:ss", dt) + "Z";
}

// The two moments are sent only with the pattern "ud", number 0; with the other patterns dtFrom
// and dtTo are ignored. A number outside the table has an empty code, which is sent as an empty
// range_pattern.
TTWParams RangeParams(int iRangePattern, TDateTime dtFrom, TDateTime dtTo) {
  const std::string sCode = TTWRangePatternText(iRangePattern);
  if (sCode != "ud") return {{"range_pattern", sCode}};
  return {{"range_pattern", "ud"}, {"rangefrom_string", RangeMoment(dtFrom)}, {"rangeto_string", RangeMoment(dtTo)}};
}

// The arguments of a destination order, as the caller gave them.
struct TDestination {
  // The four destination functions fill this struct by position, so the order of the fields must
  // match their braced lists. Most neighbours are strings, and a swapped pair would compile
  // without a word.
  std::string sOrderId, sOrderText;
  int iOrderType;
  std::string sOrderDate, sOrderTime;
  // The tolerance is a step that TTWArrivalTolerance translates. A negative lead time means that
  // no notice is wanted.
  int iArrivalTolerance, iNotifyLeadtime;
  std::string sContact, sContactTel;
  double dLatitude, dLongitude;
  std::string sCountry, sZip, sCity, sStreet;
};

// objectno first when there is one; an empty text becomes "-" when asked.
TTWParams DestinationParams(const std::string* psObjectNo, const TDestination& d, bool bDashForEmptyText) {
  // Sends pass the object number and updates pass null, since an update finds its order by the id
  // alone. A number that is present but empty is still sent.
  TTWParams p;
  if (psObjectNo) p.emplace_back("objectno", *psObjectNo);
  // The dash is put in before TTWMessageText runs, so it is limited and escaped along the same
  // path as real text.
  const std::string sText = bDashForEmptyText && d.sOrderText.empty() ? std::string("-") : d.sOrderText;
  p.emplace_back("orderid", d.sOrderId);
  p.emplace_back("ordertext", TTWMessageText(sText));
  // Out-of-range types are pulled to the nearest limit rather than refused: 0 is sent as 1, and 9
  // as 3.
  p.emplace_back("ordertype", IntToStr(std::clamp(d.iOrderType, 1, 3)));
  p.emplace_back("orderdate", d.sOrderDate + "T+00:00");
  p.emplace_back("ordertime", d.sOrderTime);
  p.emplace_back("arrivaltolerance", IntToStr(TTWArrivalTolerance(d.iArrivalTolerance)));
  // Lead time and switch are sent together: -1 gives "0" and 0, while 0 gives "1" and 0, a notice
  // without lead.
  p.emplace_back("notify_enabled", d.iNotifyLeadtime < 0 ? "0" : "1");
  p.emplace_back("notify_leadtime", IntToStr(d.iNotifyLeadtime < 0 ? 0 : d.iNotifyLeadtime));
  // Texts over the length given here are cut without notice to the caller, and nothing is logged.
  p.emplace_back("contact", Utf8Left(d.sContact, 50));
  p.emplace_back("contacttel", Utf8Left(d.sContactTel, 20));
  // Coordinates travel as whole millionths of a degree, the form that TTWStrToCoordinate reads
  // back.
  p.emplace_back("latitude", IntToStr(TTWMicroDegrees(d.dLatitude)));
  p.emplace_back("longitude", IntToStr(TTWMicroDegrees(d.dLongitude)));
  p.emplace_back("country", Utf8Left(d.sCountry, 2));
  p.emplace_back("zip", Utf8Left(d.sZip, 7));
  p.emplace_back("city", Utf8Left(d.sCity, 50));
  p.emplace_back("street", Utf8Left(d.sStreet, 50));
  return p;
}

// The key "wp" is repeated, once per waypoint and in route order. The parameters must therefore
// stay a sequence; a map keyed by name would keep a single waypoint.
void AddWaypoints(TTWParams& p, const TTTWArrayOfWaypoint& aWaypoints) {
  for (const TTTWWaypoint& wp : aWaypoints) p.emplace_back("wp", wp.ToString());
}

// The queue actions share this, so that a class is mapped the same way whether the queue is
// created, read or acknowledged.
TTWParams ClassParams(int iMsgClass) { return {{"msgclass", IntToStr(TTWMessageClass(iMsgClass))}}; }

// The answer of a send, or of its update when the order id is already known.
template <class Update>
std::unique_ptr<TTTWResponse> ResendAsUpdate(std::unique_ptr<TTTWResponse> response, Update update) {
  // "2515" is the one answer that leads to an update; success and the other errors go back to the
  // caller as they are.
  if (response->ErrorId != "2515") return response;
  // Frees the refused answer before the second request starts. The caller sees only the update's
  // answer, and there is no further attempt if that fails too.
  response.reset();
  return update();
}

// The key includes its "=", so "city=" does not match an item that merely begins with "city". The
// value is left unchanged when the key does not match, which lets a caller try one key after
// another.
bool IsKey(std::string_view sItem, std::string_view sKey, std::string& sValue) {
  if (!sItem.starts_with(sKey)) return false;
  sValue = std::string(sItem.substr(sKey.size()));
  return true;
}

}  // namespace

// ---- Argument rules ----

std::string TTWRangePatternText(int iRangePattern) {
  // The position is the number callers pass: 0 is the free range, 1 to 7 the "d" codes, 8 to 11
  // "w", 12 to 15 "m" and 16 to 19 "wf". Inserting a code in the middle would shift the meaning of
  // the numbers after it.
  static constexpr const char* kCodes[] = {"ud",  "d0",  "d-1", "d-2", "d-3", "d-4", "d-5", "d-6",  "w0",   "w-1",
                                           "w-2", "w-3", "m0",  "m-1", "m-2", "m-3", "wf0", "wf-1", "wf-2", "wf-3"};
  // Negative numbers and those from 20 upwards give an empty text.
  if (iRangePattern < 0 || iRangePattern >= static_cast<int>(std::size(kCodes))) return {};
  return kCodes[iRangePattern];
}

// Lets 0, 2, 4, 5, 7 and 8 through; others, such as 1, 3 and 6, become 0 without an error.
int TTWMessageClass(int iMsgClass) {
  switch (iMsgClass) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 7:
    case 8: return iMsgClass;
    default: return 0;
  }
}

std::string TTWMessageText(std::string_view sText) {
  // Both spellings of the HTML break become CR LF first, so that the split below has a single
  // separator to look for.
  std::string s = StringReplace(sText, "<br>", "\r\n");
  s = StringReplace(s, "<BR>", "\r\n");
  // The limit counts characters, not bytes, and a line break is charged as 6 of them although it
  // adds only two to the text.
  static constexpr std::size_t kLimit = 500, kBreak = 6;
  std::string out;
  std::size_t iLeft = kLimit;
  // Blank lines are kept as empty entries, and a text without a break gives one entry, so the list
  // is never empty.
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> v;
    std::size_t start = 0;
    for (std::size_t pos; (pos = s.find("\r\n", start)) != std::string::npos; start = pos + 2)
      v.push_back(s.substr(start, pos - start));
    v.push_back(s.substr(start));
    return v;
  }();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      // A break that no longer fits ends the text, and the lines after it are dropped. After a
      // first line of 496 characters only 4 are left, so nothing follows it.
      if (iLeft < kBreak) break;
      out += "\r\n";
      iLeft -= kBreak;
    }
    const std::size_t iChars = Utf8Length(lines[i]);
    // Two lines of 300 characters show the count: 500 - 300 leaves 200, the break takes it to 194,
    // and the second line is cut to 194 characters. Cutting by characters keeps a multi-byte one
    // whole.
    if (iChars > iLeft) {
      out += Utf8Left(lines[i], iLeft);
      break;
    }
    out += lines[i];
    iLeft -= iChars;
  }
  return out;
}

// The argument is a step, not an amount: 1, 2 and 3 give 15, 30 and 60, zero or less gives 0, and
// 4 or more gives 120. Passing 15 in the belief that it is the amount gives 120.
int TTWArrivalTolerance(int iArrivalTolerance) {
  switch (iArrivalTolerance) {
    case 1: return 15;
    case 2: return 30;
    case 3: return 60;
    default: return iArrivalTolerance <= 0 ? 0 : 120;
  }
}

// ---- Cell readers ----

int TTWStrToInt(std::string_view s) {
  int i = 0;
  // The result alone cannot tell an unreadable cell from one that really holds "-1".
  return TryStrToInt(Trim(s), i) ? i : -1;
}

// Same rule as TTWStrToInt, for ids that may exceed 32 bits.
std::int64_t TTWStrToInt64(std::string_view s) {
  std::int64_t i = 0;
  return TryStrToInt64(Trim(s), i) ? i : -1;
}

double TTWStrToFloat(std::string_view s) {
  const std::string t = Trim(s);
  double d = 0;
  // A comma is refused before parsing, so the text is not read as a different number when a comma
  // could pass for a separator.
  if (t.empty() || t.find(',') != std::string::npos || !TryStrToFloat(t, d)) return -1;
  return d;
}

// The integer attempt has to come first: "52512345" is 52.512345 degrees, and only text that is
// not a whole number goes on to the degree reader.
double TTWStrToCoordinate(std::string_view s) {
  const std::string t = Trim(s);
  if (t.empty()) return 0;
  std::int64_t iMicro = 0;
  if (TryStrToInt64(t, iMicro)) return static_cast<double>(iMicro) / 1000000.0;
  return TTWDegreesToFloat(t);
}

TDateTime TTWStrToDateTime(std::string_view s) {
  const std::string t = Trim(s);
  TDateTime dt = 0;
  // Zero is the result for both empty and unreadable text, so a caller tests for 0 to find a
  // missing moment.
  if (t.empty() || !TryStrToDateTime(t, dt)) return 0;
  return dt;
}

double TTWDegreesToFloat(std::string_view s) {
  try {
    // A decimal comma in the seconds becomes a point, so that the number stays in one run.
    const std::string t = StringReplace(Trim(s), ",", ".");
    if (t.empty()) return 0;
    // Only the last character decides the sign; W and S are negative, and any other ending counts
    // as positive.
    const double dSign = (t.back() == 'W' || t.back() == 'S') ? -1.0 : 1.0;
    auto isRunChar = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
    // Collects up to three runs of digits and points, skipping whatever separates them, so the
    // degree, minute and second signs may be any characters. "52° 30' 36.0" gives "52", "30" and
    // "36.0".
    std::string runs[3];
    std::size_t i = 0;
    for (std::string& run : runs) {
      while (i < t.size() && isRunChar(t[i])) run += t[i++];
      while (i < t.size() && !isRunChar(t[i])) ++i;
    }
    // A part that is absent or does not parse counts as 0. Degrees and minutes are read as whole
    // numbers; only seconds may have decimals.
    int iDeg = 0, iMin = 0;
    double dSec = 0;
    if (!TryStrToInt(runs[0], iDeg)) iDeg = 0;
    if (!TryStrToInt(runs[1], iMin)) iMin = 0;
    if (!TryStrToFloat(runs[2], dSec)) dSec = 0;
    // For 52, 30 and 36.0 this is 52 + 0.5 + 0.01 = 52.51, or -52.51 when the text ends in W.
    return (iDeg + iMin / 60.0 + dSec / 3600.0) * dSign;
  } catch (const std::exception& e) {
    TTWLog(std::string("TTWDegreesToFloat error: ") + e.what());
    return 0;
  }
}

TDateTime TTWDateISO8601ToDateTime(std::string_view s) {
  try {
    const std::string t = Trim(s);
    // The literal is day zero of TDateTime, so returning 0 gives the value it would parse to,
    // whatever date order the parser expects.
    if (t.empty() || t == "30/12/1899 00:00:00") return 0;
    TDateTime dt = 0;
    if (TryStrToDateTime(t, dt)) return dt;
    // When the parser refuses the text, the separators are stripped and the fields read by
    // position: "2024-03-05T14:07:09Z" becomes "20240305140709".
    std::string digits;
    for (const char c : t)
      if ((c >= '0' && c <= '9') || c == '.') digits += c;
    // Fields beyond the end of the text count as 0, so a bare date means midnight. Only the first
    // fourteen characters are used; a fraction of a second or a zone offset after them is not
    // read.
    auto field = [&digits](std::size_t iFrom, std::size_t iCount) {
      int i = 0;
      return iFrom < digits.size() && TryStrToInt(digits.substr(iFrom, iCount), i) ? i : 0;
    };
    // Month and day must be real ones: a text without enough digits leaves them 0, is refused here
    // and gives 0.
    if (!TryEncodeDateTime(field(0, 4), field(4, 2), field(6, 2), field(8, 2), field(10, 2), field(12, 2), 0, dt))
      return 0;
    return dt;
  } catch (const std::exception& e) {
    TTWLog(std::string("TTWDateISO8601ToDateTime error: ") + e.what());
    return 0;
  }
}

void TTWSplitPosParams(TTTWQueueMessage& msg) {
  try {
    // The text is a list such as "city=Ulm;zip=89073". Unknown keys are passed over, a repeated
    // key keeps its last value, and fields whose key is absent keep what the message already held.
    for (const std::string& sItem : SplitString(msg.sPosParams, ';')) {
      std::string v;
      if (IsKey(sItem, "city=", v))
        msg.sPosParamCity = v;
      else if (IsKey(sItem, "country=", v))
        msg.sPosParamCountry = v;
      else if (IsKey(sItem, "direction=", v))
        msg.sPosParamDirection = v;
      else if (IsKey(sItem, "distance=", v))
        msg.iPosParamDistance = TTWStrToInt(v);
      else if (IsKey(sItem, "highway_exit=", v))
        msg.sPosParamHighwayExit = v;
      else if (IsKey(sItem, "highway_intersection=", v))
        msg.sPosParamHighwayIntersection = v;
      else if (IsKey(sItem, "name1=", v))
        msg.sPosParamName1 = v;
      else if (IsKey(sItem, "name2=", v))
        msg.sPosParamName2 = v;
      else if (IsKey(sItem, "name3=", v))
        msg.sPosParamName3 = v;
      else if (IsKey(sItem, "street=", v))
        msg.sPosParamStreet = v;
      else if (IsKey(sItem, "text=", v))
        msg.sPosParamText = v;
      else if (IsKey(sItem, "town1_country=", v))
        msg.sPosParamTown1Country = v;
      else if (IsKey(sItem, "town1_name=", v))
        msg.sPosParamTown1Name = v;
      else if (IsKey(sItem, "town1_part=", v))
        msg.sPosParamTown1Part = v;
      else if (IsKey(sItem, "town1_zip=", v))
        msg.sPosParamTown1Zip = v;
      else if (IsKey(sItem, "town2_country=", v))
        msg.sPosParamTown2Country = v;
      else if (IsKey(sItem, "town2_name=", v))
        msg.sPosParamTown2Name = v;
      else if (IsKey(sItem, "town2_zip=", v))
        msg.sPosParamTown2Zip = v;
      else if (IsKey(sItem, "zip=", v))
        msg.sPosParamZip = v;
    }
  } catch (const std::exception& e) {
    // What was read so far stays.
    TTWLog(std::string("TTWSplitPosParams error: ") + e.what());
  }
}

void TTWQueueMessageTexts(const TTTWQueueMessage& msg, std::string& sStreet, std::string& sZip, std::string& sCity,
                          std::string& sCountry) {
  // Returns the first text that is not empty, so the order of the arguments is the order of
  // preference. Pointers spare copying the candidates.
  auto first = [](std::initializer_list<const std::string*> texts) {
    for (const std::string* s : texts)
      if (!s->empty()) return *s;
    return std::string();
  };
  // The dash is added last; inside the candidate lists it would count as a filled text and hide
  // the ones after it.
  auto orDash = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
  try {
    sStreet = orDash(msg.sPosParamStreet);
    // Town 2 goes before town 1, and town 1 before the plain field. Zip, city and country are each
    // chosen separately, so they may come from different towns when one of them is incomplete.
    sZip = orDash(first({&msg.sPosParamTown2Zip, &msg.sPosParamTown1Zip, &msg.sPosParamZip}));
    // The town's part is preferred to its name, but only when the name is there too: "Ulm" with
    // "Mitte" gives "Mitte", while "Mitte" without a name is ignored and the plain city is tried.
    std::string sTown1 =
        msg.sPosParamTown1Name.empty() ? std::string() : first({&msg.sPosParamTown1Part, &msg.sPosParamTown1Name});
    sCity = orDash(first({&msg.sPosParamTown2Name, &sTown1, &msg.sPosParamCity}));
    sCountry = orDash(first({&msg.sPosParamTown2Country, &msg.sPosParamTown1Country, &msg.sPosParamCountry}));
  } catch (const std::exception& e) {
    TTWLog(std::string("TTWQueueMessageTexts error: ") + e.what());
    // All four are reset together, so a failure halfway does not leave a mixed address.
    sStreet = sZip = sCity = sCountry = "-";
  }
}

// ---- Actions ----

std::unique_ptr<TTTWObjectList> TTWShowObject(const std::string& sAccount, const std::string& sUserName,
                                              const std::string& sPassword, const std::string& sLang,
                                              const std::string& sFilterString, const std::string& sObjectGroupName) {
  // Both filters are sent even when empty, unlike those of TTWShowIdleExceptions.
  return ReadRecords<TTTWObjectList>(
      TTWHttpCall(sAccount, sUserName, sPassword, sLang, "showObjectReportExtern",
                  {{"filterstring", sFilterString}, {"objectgroupname", sObjectGroupName}}),
      TTWShowObjectRespFieldNames, kObjectColumns, "TTWShowObject error: ");
}

std::unique_ptr<TTTWResponse> TTWSendTextMessage(const std::string& sAccount, const std::string& sUserName,
                                                 const std::string& sPassword, const std::string& sLang,
                                                 const std::string& sObjectNo, const std::string& sMessageText) {
  // The text may come back shorter than given: TTWMessageText limits it before it is sent.
  return TTWHttpCall(sAccount, sUserName, sPassword, sLang, "sendTextMessageExtern",
                     {{"objectno", sObjectNo}, {"messagetext", TTWMessageText(sMessageText)}});
}

std::unique_ptr<TTTWResponse> TTWSendOrder(const std::string& sAccount, const std::string& sUserName,
                                           const std::string& sPassword, const std::string& sLang,
                                           const std::string& sObjectNo, const std::string& sOrderId,
                                           const std::string& sOrderText) {
  // The lambda runs, if at all, before this function returns, so holding the arguments by
  // reference is sound. The original texts are passed on, and the update prepares them afresh.
  return ResendAsUpdate(
      TTWHttpCall(sAccount, sUserName, sPassword, sLang, "sendOrderExtern",
                  {{"objectno", sObjectNo}, {"orderid", sOrderId}, {"ordertext", TTWMessageText(sOrderText)}}),
      [&] { return TTWUpdateOrder(sAccount, sUserName, sPassword, sLang, sOrderId, sOrderText); });
}

std::unique_ptr<TTTWResponse> TTWUpdateOrder(const std::string& sAccount, const std::string& sUserName,
                                             const std::string& sPassword, const std::string& sLang,
                                             const std::string& sOrderId, const std::string& sOrderText) {
  // An empty text is sent as "-" here, whereas TTWSendOrder sends it empty.
  return TTWHttpCall(sAccount, sUserName, sPassword, sLang, "updateOrderExtern",
                     {{"orderid", sOrderId}, {"ordertext", TTWMessageText(sOrderText.empty() ? "-" : sOrderText)}});
}

std::unique_ptr<TTTWResponse> TTWSendDestinationOrder(
    const std::string& sAccount, const std::string& sUserName, const std::string& sPassword, const std::string& sLang,
    const std::string& sObjectNo, const std::string& sOrderId, const std::string& sOrderText, int iOrderType,
    const std::string& sOrderDate, const std::string& sOrderTime, int iArrivalTolerance, int iNotifyLeadtime,
    const std::string& sContact, const std::string& sContactTel, double dLatitude, double dLongitude,
    const std::string& sCountry, const std::string& sZip, const std::string& sCity, const std::string& sStreet) {
  const TDestination d{sOrderId,          sOrderText,      iOrderType, sOrderDate,  sOrderTime,
                       iArrivalTolerance, iNotifyLeadtime, sContact,   sContactTel, dLatitude,
                       dLongitude,        sCountry,        sZip,       sCity,       sStreet};
  // An empty order text goes out empty here, but as "-" if the update has to follow.
  return ResendAsUpdate(TTWHttpCall(sAccount, sUserName, sPassword, sLang, "sendDestinationOrderExtern",
                                    DestinationParams(&sObjectNo, d, false)),
                        [&] {
                          // The object number is not passed on: the order already exists, and the
                          // update addresses it by its id.
                          return TTWUpdateDestinationOrder(sAccount, sUserName, sPassword, sLang, sOrderId, sOrderText,
                                                           iOrderType, sOrderDate, sOrderTime, iArrivalTolerance,
                                                           iNotifyLeadtime, sContact, sContactTel, dLatitude,
                                                           dLongitude, sCountry, sZip, sCity, sStreet);
                        });
}

std::unique_ptr<TTTWResponse> TTWUpdateDestinationOrder(
    const std::string& sAccount, const std::string& sUserName, const std::string& sPassword, const std::string& sLang,
    const std::string& sOrderId, const std::string& sOrderText, int iOrderType, const std::string& sOrderDate,
    const std::string& sOrderTime, int iArrivalTolerance, int iNotifyLeadtime, const std::string& sContact,
    const std::string& sContactTel, double dLatitude, double dLongitude, const std::string& sCountry,
    const std::string& sZip, const std::string& sCity, const std::string& sStreet) {
  const TDestination d{sOrderId,          sOrderText,      iOrderType, sOrderDate,  sOrderTime,
                       iArrivalTolerance, iNotifyLeadtime, sContact,   sContactTel, dLatitude,
                       dLongitude,        sCountry,        sZip,       sCity,       sStreet};
  // Null leaves out objectno, and true turns an empty text into "-".
  return TTWHttpCall(sAccount, sUserName, sPassword, sLang, "updateDestinationOrderExtern",
                     DestinationParams(nullptr, d, true));
}

std::unique_ptr<TTTWResponse> TTWSendDestinationOrderWithWaypoints(
    const std::string& sAccount, const std::string& sUserName, const std::string& sPassword, const std::string& sLang,
    const std::string& sObjectNo, const std::string& sOrderId, const std::string& sOrderText, int iOrderType,
    const std::string& sOrderDate, const std::string& sOrderTime, int iArrivalTolerance, int iNotifyLeadtime,
    const std::string& sContact, const std::string& sContactTel, double dLatitude, double dLongitude,
    const std::string& sCountry, const std::string& sZip, const std::string& sCity, const std::string& sStreet,
    const TTTWArrayOfWaypoint& aWaypoints) {
  const TDestination d{sOrderId,          sOrderText,      iOrderType, sOrderDate,  sOrderTime,
                       iArrivalTolerance, iNotifyLeadtime, sContact,   sContactTel, dLatitude,
                       dLongitude,        sCountry,        sZip,       sCity,       sStreet};
  // Unlike the variant without waypoints, the send already replaces an empty text with "-".
  TTWParams p = DestinationParams(&sObjectNo, d, true);
  AddWaypoints(p, aWaypoints);
  // Waypoint orders go through TTWHttpPost, under an action name without the "Extern" ending that
  // the other order calls carry. The waypoints are passed on to the update, so a known order gets
  // the same route.
  return ResendAsUpdate(TTWHttpPost(sAccount, sUserName, sPassword, sLang, "sendDestinationOrder", p), [&] {
    return TTWUpdateDestinationOrderWithWaypoints(sAccount, sUserName, sPassword, sLang, sOrderId, sOrderText,
                                                  iOrderType, sOrderDate, sOrderTime, iArrivalTolerance,
                                                  iNotifyLeadtime, sContact, sContactTel, dLatitude, dLongitude,
                                                  sCountry, sZip, sCity, sStreet, aWaypoints);
  });
}

std::unique_ptr<TTTWResponse> TTWUpdateDestinationOrderWithWaypoints(
    const std::string& sAccount, const std::string& sUserName, const std::string& sPassword, const std::string& sLang,
    const std::string& sOrderId, const std::string& sOrderText, int iOrderType, const std::string& sOrderDate,
    const std::string& sOrderTime, int iArrivalTolerance, int iNotifyLeadtime, const std::string& sContact,
    const std::string& sContactTel, double dLatitude, double dLongitude, const std::string& sCountry,
    const std::string& sZip, const std::string& sCity, const std::string& sStreet,
    const TTTWArrayOfWaypoint& aWaypoints) {
  const TDestination d{sOrderId,          sOrderText,      iOrderType, sOrderDate,  sOrderTime,
                       iArrivalTolerance, iNotifyLeadtime, sContact,   sContactTel, dLatitude,
                       dLongitude,        sCountry,        sZip,       sCity,       sStreet};
  TTWParams p = DestinationParams(nullptr, d, true);
  // Appended after the fixed parameters; an empty list adds nothing, and the request then has no
  // "wp" at all.
  AddWaypoints(p, aWaypoints);
  return TTWHttpPost(sAccount, sUserName, sPassword, sLang, "updateDestinationOrder", p);
}

std::unique_ptr<TTTWResponse> TTWDeleteOrder(const std::string& sAccount, const std::string& sUserName,
                                             const std::string& sPassword, const std::string& sLang,
                                             const std::string& sOrderId, bool bMarkDeleted) {
  // Addresses a single order by its id; TTWClearOrders takes the object number and covers that
  // object's orders.
  return TTWHttpCall(sAccount, sUserName, sPassword, sLang, "deleteOrderExtern",
                     {{"orderid", sOrderId}, {"mark_deleted", bMarkDeleted ? "1" : "0"}});
}

std::unique_ptr<TTTWResponse> TTWClearOrders(const std::string& sAccount, const std::string& sUserName,
                                             const std::string& sPassword, const std::string& sLang,
                                             const std::string& sObjectNo, bool bMarkDeleted) {
  return TTWHttpCall(sAccount, sUserName, sPassword, sLang, "clearOrdersExtern",
                     {{"objectno", sObjectNo}, {"mark_deleted", bMarkDeleted ? "1" : "0"}});
}

std::unique_ptr<TTTWResponse> TTWCreateQueue(const std::string& sAccount, const std::string& sUserName,
                                             const std::string& sPassword, const std::string& sLang, int iMsgClass) {
  // Creating, reading and acknowledging must be given the same class to concern the same queue. An
  // unlisted class turns into 0 in all three.
  return TTWHttpCall(sAccount, sUserName, sPassword, sLang, "createQueueExtern", ClassParams(iMsgClass));
}

std::unique_ptr<TTTWQueueMessageList> TTWPopMessageQueue(const std::string& sAccount, const std::string& sUserName,
                                                         const std::string& sPassword, const std::string& sLang,
                                                         int iMsgClass) {
  // The messages are not acknowledged here; that is left to TTWAckQueueMessages. If reading the
  // answer fails, the list comes back empty with "-1", which a caller should check before
  // acknowledging.
  return ReadRecords<TTTWQueueMessageList>(
      TTWHttpCall(sAccount, sUserName, sPassword, sLang, "popQueueMessagesExtern", ClassParams(iMsgClass)),
      TTWPopQueueMessageRespFieldNames, kQueueColumns, "TTWPopMessageQueue error: ");
}

std::unique_ptr<TTTWResponse> TTWAckQueueMessages(const std::string& sAccount, const std::string& sUserName,
                                                  const std::string& sPassword, const std::string& sLang,
                                                  int iMsgClass) {
  // Names only the class and no message ids, so the caller cannot acknowledge a single message out
  // of those it has read.
  return TTWHttpCall(sAccount, sUserName, sPassword, sLang, "ackQueueMessagesExtern", ClassParams(iMsgClass));
}

std::unique_ptr<TTTWStandStillsList> TTWShowStandStills(const std::string& sAccount, const std::string& sUserName,
                                                        const std::string& sPassword, const std::string& sLang,
                                                        const std::string& sObjectNo, int iRangePattern,
                                                        TDateTime dtFrom, TDateTime dtTo) {
  // The range comes first and the object number is appended to it; with a pattern other than "ud"
  // the two moments have no influence.
  TTWParams p = RangeParams(iRangePattern, dtFrom, dtTo);
  p.emplace_back("objectno", sObjectNo);
  return ReadRecords<TTTWStandStillsList>(TTWHttpCall(sAccount, sUserName, sPassword, sLang, "showStandStills", p),
                                          TTWShowStandStillsRespFieldNames, kStandStillColumns,
                                          "TTWShowStandStills error: ");
}

std::unique_ptr<TTTWTracksList> TTWShowTracks(const std::string& sAccount, const std::string& sUserName,
                                              const std::string& sPassword, const std::string& sLang,
                                              const std::string& sObjectNo, int iRangePattern, TDateTime dtFrom,
                                              TDateTime dtTo) {
  TTWParams p = RangeParams(iRangePattern, dtFrom, dtTo);
  p.emplace_back("objectno", sObjectNo);
  // This report alone passes a limit, kTTWMaxTrackPoints, to the call. The lambda stamps the
  // requested object number on each point, as the answer has no column for it.
  return ReadRecords<TTTWTracksList>(
      TTWHttpCall(sAccount, sUserName, sPassword, sLang, "showTracks", p, kTTWMaxTrackPoints),
      TTWShowTracksRespFieldNames, kTrackColumns,
      "TTWShowTracks error: ", [&sObjectNo](TTTWTracks& t) { t.sObjectNo = sObjectNo; });
}

std::unique_ptr<TTTWIdleExceptionsList> TTWShowIdleExceptions(
    const std::string& sAccount, const std::string& sUserName, const std::string& sPassword, const std::string& sLang,
    const std::string& sObjectNo, const std::string& sObjectGroupName, const std::string& sDriverNo,
    const std::string& sDriverGroupName, int iRangePattern, TDateTime dtFrom, TDateTime dtTo) {
  TTWParams p = RangeParams(iRangePattern, dtFrom, dtTo);
  // Only filters with a text are sent, so several may be combined and leaving all four empty sends
  // the range alone. The pairs refer to the arguments instead of copying them.
  for (const auto& [sName, sValue] : {std::pair<const char*, const std::string&>{"objectno", sObjectNo},
                                      {"objectgroupname", sObjectGroupName},
                                      {"driverno", sDriverNo},
                                      {"drivergroupname", sDriverGroupName}})
    if (!sValue.empty()) p.emplace_back(sName, sValue);
  return ReadRecords<TTTWIdleExceptionsList>(
      TTWHttpCall(sAccount, sUserName, sPassword, sLang, "showIdleExceptions", p), TTWShowIdleExceptionRespFieldNames,
      kIdleColumns, "TTWShowIdleExceptions error: ");
}

}  // namespace tarnivo
