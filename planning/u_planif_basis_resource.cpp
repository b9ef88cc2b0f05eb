/*
 * Stores the vehicles of a run in TBRESOURCE and answers questions about their weekday hours and
 * codes. One column table drives loading, insert, update and binding, so the SQL texts and the
 * bound values cannot drift apart. Unlike a table that numbers its own rows, this one takes both
 * keys from the object: the caller gets a number from NextResourceId, sets it with the run number,
 * and then inserts. Writes pass through the logging helpers, while the single-row load and
 * NextResourceId let a query failure reach the caller.
 */
#include "planning/u_planif_basis_resource.h"

#include <exception>

#include "planning/u_planif_basis_fields.h"
#include "platform/db.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

using R = TResourceDetail;
using planif_fields::TColumn;
using planif_fields::TTextRead;

// Every column of TBRESOURCE with its parameter, in the order in which a row is loaded: a row of
// an older table stops at its first missing column, so the factors added last come last.
const TColumn<R> kResourceColumns[] = {
    {"RESTICKETID", "tid", &R::iTicketId, TTextRead::Trim, true},
    {"RESID", "id", &R::iId, TTextRead::Trim, true},
    {"RESLABEL", "lab", &R::sLabel},
    {"RESCODE", "code", &R::sCode},
    {"RESCOUNTRYCODE", "cc", &R::sCodePays},
    {"RESZIPCODE", "zc", &R::sCodePostal},
    {"RESINSEECODE", "ic", &R::sCodeInsee},
    {"RESLOCALITY", "loc", &R::sCity},
    {"RESADDRESS", "ad", &R::sAddress},
    {"RESNOADDRESS", "nad", &R::sNumAddress},
    {"RESISGEOCODED", "isgeo", &R::iGeocoded},
    {"RESLATI", "lat", &R::dLati},
    {"RESLONGI", "lon", &R::dLongi},
    {"RESBEGIN", "begin", &R::iBegin},
    {"RESEND", "end", &R::iEnd},
    {"RESCAPACITY", "qt", &R::iCapacity},
    {"RESDATAUSER", "datauser", &R::sDataUser},
    {"RESACTIVE", "act", &R::iActive},
    {"RESDESTCOUNTRYCODE", "dcc", &R::sDestCodePays},
    {"RESDESTZIPCODE", "dzc", &R::sDestCodePostal},
    {"RESDESTLOCALITY", "dloc", &R::sDestCity},
    {"RESDESTADDRESS", "dad", &R::sDestAddress},
    {"RESDESTNOADDRESS", "dnad", &R::sDestNumAddress},
    {"RESDESTISGEOCODED", "disgeo", &R::iDestGeocoded},
    {"RESDESTLATI", "dlat", &R::dDestLati},
    {"RESDESTLONGI", "dlon", &R::dDestLongi},
    {"RESPROFILNAME", "prf", &R::sProfilName, TTextRead::AsStored},
    {"RESCONSOX10", "cso", &R::iConsoX10},
    {"RESREJETCO2", "co2", &R::iCO2},
    {"RESBEGIN1", "begin1", &R::iBegin1},
    {"RESEND1", "end1", &R::iEnd1},
    {"RESBEGIN2", "begin2", &R::iBegin2},
    {"RESEND2", "end2", &R::iEnd2},
    {"RESBEGIN3", "begin3", &R::iBegin3},
    {"RESEND3", "end3", &R::iEnd3},
    {"RESBEGIN4", "begin4", &R::iBegin4},
    {"RESEND4", "end4", &R::iEnd4},
    {"RESBEGIN5", "begin5", &R::iBegin5},
    {"RESEND5", "end5", &R::iEnd5},
    {"RESBEGIN6", "begin6", &R::iBegin6},
    {"RESEND6", "end6", &R::iEnd6},
    {"RESBEGIN7", "begin7", &R::iBegin7},
    {"RESEND7", "end7", &R::iEnd7},
    {"RESBREAKBEGIN1", "bb1", &R::iBreakBegin1},
    {"RESBREAKEND1", "be1", &R::iBreakEnd1},
    {"RESBREAKLENGTH1", "bl1", &R::iBreakLength1},
    {"RESBREAKBEGIN2", "bb2", &R::iBreakBegin2},
    {"RESBREAKEND2", "be2", &R::iBreakEnd2},
    {"RESBREAKLENGTH2", "bl2", &R::iBreakLength2},
    {"RESBREAKBEGIN3", "bb3", &R::iBreakBegin3},
    {"RESBREAKEND3", "be3", &R::iBreakEnd3},
    {"RESBREAKLENGTH3", "bl3", &R::iBreakLength3},
    {"RESBREAKBEGIN4", "bb4", &R::iBreakBegin4},
    {"RESBREAKEND4", "be4", &R::iBreakEnd4},
    {"RESBREAKLENGTH4", "bl4", &R::iBreakLength4},
    {"RESBREAKBEGIN5", "bb5", &R::iBreakBegin5},
    {"RESBREAKEND5", "be5", &R::iBreakEnd5},
    {"RESBREAKLENGTH5", "bl5", &R::iBreakLength5},
    {"RESBREAKBEGIN6", "bb6", &R::iBreakBegin6},
    {"RESBREAKEND6", "be6", &R::iBreakEnd6},
    {"RESBREAKLENGTH6", "bl6", &R::iBreakLength6},
    {"RESBREAKBEGIN7", "bb7", &R::iBreakBegin7},
    {"RESBREAKEND7", "be7", &R::iBreakEnd7},
    {"RESBREAKLENGTH7", "bl7", &R::iBreakLength7},
    {"RESDESTISSAME", "dis", &R::iIsSameDepDest},
    {"RESUSEDRIVERREGULATION", "drr", &R::iUserDriverRegulation},
    {"RESRETURNTODEPOT", "rtd", &R::iReturnToDepot},
    {"RESDRIVINGPERIODFACTOR", "dpf", &R::iDrivingPeriodFactor},
    {"RESSERVICEPERIODFACTOR", "spf", &R::iServicePeriodFactor},
};

// Member pointers of the five weekday accessors, Monday first.
using TDayFields = int R::*[7];
// Position n - 1 holds the field of weekday n in this and the four tables that follow, so their
// order must stay Monday to Sunday.
constexpr TDayFields kDayBegin = {&R::iBegin1, &R::iBegin2, &R::iBegin3, &R::iBegin4,
                                  &R::iBegin5, &R::iBegin6, &R::iBegin7};
constexpr TDayFields kDayEnd = {&R::iEnd1, &R::iEnd2, &R::iEnd3, &R::iEnd4, &R::iEnd5, &R::iEnd6, &R::iEnd7};
constexpr TDayFields kBreakBegin = {&R::iBreakBegin1, &R::iBreakBegin2, &R::iBreakBegin3, &R::iBreakBegin4,
                                    &R::iBreakBegin5, &R::iBreakBegin6, &R::iBreakBegin7};
constexpr TDayFields kBreakEnd = {&R::iBreakEnd1, &R::iBreakEnd2, &R::iBreakEnd3, &R::iBreakEnd4,
                                  &R::iBreakEnd5, &R::iBreakEnd6, &R::iBreakEnd7};
constexpr TDayFields kBreakLength = {&R::iBreakLength1, &R::iBreakLength2, &R::iBreakLength3, &R::iBreakLength4,
                                     &R::iBreakLength5, &R::iBreakLength6, &R::iBreakLength7};

// Weekday 3 reads fields[2], for example iBegin3. Days 0 and 8 answer 0, which looks the same as a
// stored 0, so a caller that must tell them apart checks the day first.
int DayValue(const R& r, const TDayFields& fields, int iDay) {
  if (iDay < 1 || iDay > 7) return 0;
  return r.*fields[iDay - 1];
}

// The WHERE clause uses the parameter names "tid" and "id" of the two key columns, so binding the
// whole column table also selects the row.
const std::string& UpdateSQL() {
  static const std::string sql =
      planif_fields::UpdateSQL("TBRESOURCE", kResourceColumns, "RESTICKETID=:tid AND RESID=:id");
  return sql;
}

// For the statements that bind only a few columns by hand: each must name its keys :tid and :id.
void BindKeys(const R& r, TDbQuery& q) { q.SetParam("tid", r.iTicketId).SetParam("id", r.iId); }

}  // namespace

// MAX without GROUP BY returns one row even for a run without resources; its null reads as 0,
// which gives 1. Gaps are not filled: numbers 1, 2 and 7 give 8. A number counts as taken only
// once its row is inserted, so insert before asking for the next one.
std::int64_t NextResourceId(int iTicketId, const TPlanifDb& db) {
  TDbQuery q(db.sConnection, "SELECT MAX(RESID) AS MAXID FROM TBRESOURCE WHERE RESTICKETID=:tid");
  q.SetParam("tid", iTicketId);
  q.Open();
  return q.Eof() ? 1 : q.FieldByName("MAXID").AsInt64() + 1;
}

// No parameter is left out here: both keys are part of the insert, because the caller chooses
// them.
std::string ResourceInsertSQL() {
  static const std::string sql = planif_fields::InsertSQL("TBRESOURCE", kResourceColumns);
  return sql;
}

// ---------------------------------------------------------------------------------------------
// TResourceDetail

bool TResourceDetail::LoadFromDB(const TDbQuery& SQL_in) {
  // Columns are read in table order, so with an older table that lacks RESDRIVINGPERIODFACTOR a
  // fresh resource still gets all the columns before it and keeps its default factors of 100 and
  // 1, though the answer is false.
  return planif_fields::ReadLogged(SQL_in, "TResourceDetail.LoadFromDB",
                                   [&] { planif_fields::ReadColumns(*this, kResourceColumns, SQL_in); });
}

bool TResourceDetail::LoadFromDB(int iTicket, int iId_, const TPlanifDb& db) {
  TDbQuery q(db.sConnection, "SELECT * FROM TBRESOURCE WHERE (RESTICKETID=:tid) AND (RESID=:id) ORDER BY RESID");
  q.SetParam("tid", iTicket).SetParam("id", iId_);
  q.Open();
  // Leaves before any column is read, which is what keeps the object unchanged when the row does
  // not exist.
  if (q.Eof()) return false;
  return LoadFromDB(q);
}

// Writes one end's quality and position.
bool TResourceDetail::UpdatePosition(const TPlanifDb& db, const char* sql, int iQuality, double dLat,
                                     double dLon) const {
  // Shared by origin and destination: the statement passed in decides which columns are written,
  // and must use the parameters isgeo, lat, lon, tid and id. Quality and position go in one
  // statement, so a row never holds a new position with an old quality.
  return planif_fields::RunLogged(db, 1, "", [&] {
    TDbQuery q(db.sConnection, sql);
    q.SetParam("isgeo", iQuality).SetParam("lat", dLat).SetParam("lon", dLon);
    BindKeys(*this, q);
    q.ExecSQL();
  });
}

// Stores the origin only, leaving the rest of the row as it is, so other unsaved changes in this
// object are not written.
bool TResourceDetail::UpdateOnlyLatLonToDB(const TPlanifDb& db) {
  return UpdatePosition(
      db,
      "UPDATE TBRESOURCE SET RESISGEOCODED=:isgeo, RESLATI=:lat, RESLONGI=:lon  WHERE RESTICKETID=:tid AND RESID=:id",
      iGeocoded, dLati, dLongi);
}

// The destination's counterpart: same parameter names, other columns. A resource whose two ends
// have both moved needs both calls.
bool TResourceDetail::UpdateOnlyLatLonDESTToDB(const TPlanifDb& db) {
  return UpdatePosition(db,
                        "UPDATE TBRESOURCE SET RESDESTISGEOCODED=:isgeo, RESDESTLATI=:lat, RESDESTLONGI=:lon  "
                        "WHERE RESTICKETID=:tid AND RESID=:id",
                        iDestGeocoded, dDestLati, dDestLongi);
}

void TResourceDetail::ActiveResource(bool bActive, const TPlanifDb& db) {
  // Set before the write, so the value bound below is the one the object now holds.
  iActive = bActive ? 1 : 0;
  planif_fields::RunLogged(db, 1, "", [&] {
    TDbQuery q(db.sConnection, "UPDATE TBRESOURCE SET RESACTIVE=:act WHERE RESTICKETID=:tid AND RESID=:id");
    q.SetParam("act", iActive);
    BindKeys(*this, q);
    q.ExecSQL();
  });
}

// Insert and update share this binding because both statements carry every column of the table,
// the keys included.
void TResourceDetail::BindAll(TDbQuery& q) const { planif_fields::BindColumns(*this, kResourceColumns, q); }

bool TResourceDetail::UpdateToDB(const TPlanifDb& db) { return UpdateRow(db).Done(); }

bool TResourceDetail::UpdateToDB(std::string& sWhy, const TPlanifDb& db) {
  const TWriteResult written = UpdateRow(db);
  // sWhy is written only on failure; after a success it still holds whatever the caller had in it,
  // so go by the answer and not by the text.
  if (!written) sWhy = written.Message();
  return written.Done();
}

// The one place where the full update runs; both UpdateToDB forms only reduce its result, one to a
// bool, the other to a bool and a message. The keys are bound from the object, so changing
// iTicketId or iId beforehand aims the update at another row.
TWriteResult TResourceDetail::UpdateRow(const TPlanifDb& db) {
  return planif_fields::RunLoggedWrite(db, 1, "", [&] {
    TDbQuery q(db.sConnection, UpdateSQL());
    BindAll(q);
    q.ExecSQL();
  });
}

bool TResourceDetail::InsertToDB(const TPlanifDb& db) { return InsertRow(db).Done(); }

// Likewise the single path for a plain insert, with InsertToDB dropping the cause and keeping the
// bool.
TWriteResult TResourceDetail::InsertRow(const TPlanifDb& db) {
  return planif_fields::RunLoggedWrite(db, 1, "TResourceDetail.InsertToDB ", [&] {
    TDbQuery q(db.sConnection, ResourceInsertSQL());
    BindAll(q);
    q.ExecSQL();
  });
}

// For callers that do not need the reason; the message is collected and discarded.
bool TResourceDetail::InsertToDB2(TDbQuery* SQL) {
  std::string sWhy;
  return InsertToDB2(SQL, sWhy);
}

bool TResourceDetail::InsertToDB2(TDbQuery* SQL, std::string& sWhy) {
  // Returns before anything is logged and without touching sWhy, so a missing query gives false
  // with no reason.
  if (!SQL) return false;
  // No database is passed in, so the failure is logged through the connection the query itself
  // uses.
  return planif_fields::RunLogged(
      {SQL->ConnectionString()}, 1, "",
      [&] {
        // Clear, bind, execute: the SQL text stays in the query, so an import can call this once
        // per row, and no value of the previous resource is left behind.
        SQL->ClearParams();
        BindAll(*SQL);
        SQL->ExecSQL();
      },
      &sWhy);
}

TWriteResult TResourceDetail::DeleteToDB(const TPlanifDb& db) {
  return planif_fields::RunLoggedWrite(db, 1, "TResourceDetail.DeleteToDB/ERROR: ", [&] {
    // Both keys are needed, since resource numbers start again in each run: RESID 1 alone would
    // match a vehicle in several runs.
    TDbQuery q(db.sConnection, "DELETE FROM TBRESOURCE WHERE RESTICKETID=:tid AND RESID=:id");
    BindKeys(*this, q);
    q.ExecSQL();
  });
}

// The weekday accessors read only the numbered fields; a weekday left at 0 does not fall back on
// the general iBegin and iEnd.
int TResourceDetail::GetDayBegin(int _iDay) const { return DayValue(*this, kDayBegin, _iDay); }
int TResourceDetail::GetDayEnd(int _iDay) const { return DayValue(*this, kDayEnd, _iDay); }
int TResourceDetail::GetBreakBegin(int _iDay) const { return DayValue(*this, kBreakBegin, _iDay); }
int TResourceDetail::GetBreakEnd(int _iDay) const { return DayValue(*this, kBreakEnd, _iDay); }
int TResourceDetail::GetBreakLength(int _iDay) const { return DayValue(*this, kBreakLength, _iDay); }

// ---------------------------------------------------------------------------------------------
// TResourceList

TResourceDetail* TResourceList::GetItemById(int id) const {
  // Compares the number without the run, which is enough because LoadFromDB fills the list from a
  // single run.
  return FindFirst([&](const TResourceDetail& r) { return r.iId == id; });
}

TResourceDetail* TResourceList::GetItemByCode(const std::string& code) const {
  // Searches the vehicle's own code; for the code found in steps and tours, use ResourceOfCode.
  return FindFirst([&](const TResourceDetail& r) { return r.sCode == code; });
}

TResourceDetail* ResourceOfCode(const TResourceList* resources, const std::string& sResCode) {
  int iId = 0;
  // "12" becomes 12 and is looked up by number, "A7" stops here. "-1" does parse, and gives null
  // because the list holds no resource of that number.
  if (!resources || !TryStrToInt(sResCode, iId)) return nullptr;
  return resources->GetItemById(iId);
}

bool TResourceList::LoadFromDB(int iTicket, int iQualityMin, bool bOnlyActive, const TPlanifDb& db) {
  // Emptied first, so a query that cannot open leaves an empty list, not the resources of the run
  // loaded before.
  ClearList();
  return planif_fields::RunLogged(db, 0, "TResourceList.LoadFromDB/ERROR: ", [&] {
    // The minimum applies to the origin's quality alone; a resource whose destination has not been
    // located is loaded all the same.
    std::string sql = "SELECT * FROM TBRESOURCE WHERE (RESTICKETID=:tid) AND (RESISGEOCODED>=:iqmin) ";
    if (bOnlyActive) sql += " AND (RESACTIVE=1) ";
    sql += " ORDER BY RESID";
    TDbQuery q(db.sConnection, sql);
    q.SetParam("tid", iTicket).SetParam("iqmin", iQualityMin);
    AppendRows(q);
  });
}

bool TResourceList::UpdateToDB(const TPlanifDb& db) {
  // Each resource logs its own failure; one that failed fails the list, the others stored all the
  // same.
  bool bAll = true;
  // The update comes before && so that a failure does not keep the remaining resources from being
  // stored.
  for (const auto& r : items_) bAll = r->UpdateToDB(db) && bAll;
  return bAll;
}

}  // namespace tarnivo
