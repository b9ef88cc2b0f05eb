/*
 * Loads, inserts, updates, unplans and deletes the steps of a planification, the rows of
 * TBPLANIFDETAIL. One column table, kStepColumns, drives loading, inserts and the larger updates
 * through planif_fields, while changes of a few columns go through RunPartialUpdate. A statement
 * and its bindings are made separately, so both must be asked for the same column set or the same
 * choice about the id. Updates and deletes find their row by iTicketId and iId, which must
 * therefore be set first; the inserts write the stored key back into iId. The update statements
 * and the replaceable sleep are statics shared by all steps.
 */
#include "planning/u_planif_basis_step.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <climits>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <string_view>
#include <thread>

#include "Commun/log_type.h"
#include "planning/u_planif_basis_fields.h"
#include "planning/u_planif_basis_log.h"
#include "platform/db.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

constexpr int kUpdateRetryPauseMs = 300;
// Shared by the column-set updates, the partial updates and the delete. Its parameter names tid
// and id are those of the two key entries in kStepColumns, so renaming one means renaming both.
constexpr const char* kKeyCondition = "PLNDTICKETID=:tid AND PLNDID=:id";

// A local static is constructed at first use, so SetPlanifSleep works even when called during the
// initialisation of another unit's statics.
TPlanifSleep& SleepSlot() {
  static TPlanifSleep sleep;
  return sleep;
}

// An installed sleep replaces the real one entirely, so a retry can run without its 300 ms wait.
void PauseMs(int iMs) {
  if (const TPlanifSleep& sleep = SleepSlot()) {
    sleep(iMs);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(iMs));
  }
}

using S = TPlanifDetail;
using planif_fields::TColumn;
using planif_fields::TTextRead;

// The optional groups that older tables lack: the leg before, the other legs, the validity days
// (which default to the day of the start), and the later columns.
enum : unsigned { kLegBefore = 1, kLegs, kValidity, kTerms, kContact };
// Given to the column table as iMaxLength. Code and label share the 50, contact name and email
// share kNameChars; changing one of these constants therefore affects two columns.
constexpr std::size_t kCodeChars = 50, kCityChars = 80, kAddressChars = 128, kNameChars = 80, kTelChars = 20;

// Every column of TBPLANIFDETAIL with its parameter, in the order in which a row is loaded and
// inserted. The keys are left out of the updates; TAG is written apart.
const TColumn<S> kStepColumns[] = {
    {"PLNDTICKETID", "tid", &S::iTicketId, TTextRead::Trim, true},
    {"PLNDID", "id", &S::iId, TTextRead::Trim, true},
    {"PLNDCODE", "cod", &S::sCode, TTextRead::Trim, false, nullptr, 0, kCodeChars},
    {"PLNDLABEL", "lab", &S::sLabel, TTextRead::TrimUnquote, false, nullptr, 0, kCodeChars},
    {"PLNDCOUNTRYCODE", "cc", &S::sCodePays},
    {"PLNDZIPCODE", "zc", &S::sCodePostal},
    {"PLNDINSEECODE", "ic", &S::sCodeInsee},
    {"PLNDLOCALITY", "loc", &S::sCity, TTextRead::Trim, false, nullptr, 0, kCityChars},
    {"PLNDADDRESS", "ad", &S::sAddress, TTextRead::Trim, false, nullptr, 0, kAddressChars},
    {"PLNDNOADDRESS", "nad", &S::sNumAddress},
    {"PLNDISGEOCODED", "isgeo", &S::iGeocoded},
    {"PLNDLATI", "lat", &S::dLati},
    {"PLNDLONGI", "lon", &S::dLongi},
    {"PLNDRESLATI", "rlat", &S::dResLati},
    {"PLNDRESLONGI", "rlon", &S::dResLongi},
    {"PLNDDURATION", "dur", &S::dDuration},
    {"PLNDQUANTITY", "qt", &S::iQuantity},
    {"PLNDDTSTART", "dtStart", &S::dtStart},
    // The free description keeps its quotes: it is the user's own text.
    {"PLNDDATAUSER", "datauser", &S::sDataUser},
    {"PLNDRESOURCECODE", "rc", &S::sResCode},
    {"PLNDTOURCODE", "tc", &S::sTourCode},
    {"PLNDSTEPORDER", "so", &S::iStepOrder},
    {"PLNDSOONER", "sooner", &S::iBeginSooner},
    {"PLNDLATER", "later", &S::iBeginLater, TTextRead::Trim, false, &planif_fields::WidenVisitWindow<S>},
    {"PLNDLASTSTATUS", "st", &S::sLastStatus, TTextRead::AsStored},
    {"PLNDLASTDATE", "dt", &S::dtLastStatusChange},
    {.sColumn = "PLNDKMBEFORE", .sParam = "km", .field = &S::dKMBefore, .iGroup = kLegBefore},
    {.sColumn = "PLNDTIMEBEFORE", .sParam = "tb", .field = &S::dTimeBefore, .iGroup = kLegs},
    {.sColumn = "PLNDKMAFTER", .sParam = "ka", .field = &S::dKMAfter, .iGroup = kLegs},
    {.sColumn = "PLNDTIMEAFTER", .sParam = "ta", .field = &S::dTimeAfter, .iGroup = kLegs},
    {.sColumn = "PLNDDTFROM", .sParam = "dtf", .field = &S::dtFrom, .iGroup = kValidity},
    {.sColumn = "PLNDDTTO", .sParam = "dtt", .field = &S::dtTo, .iGroup = kValidity},
    {"PLNDFLUX", "flu", &S::iFlux},
    {"PLNDMASTERTOUR", "mtour", &S::sMasterTour, TTextRead::AsStored},
    {.sColumn = "PLNDDELAY", .sParam = "de", .field = &S::iDelay, .iGroup = kTerms},
    {.sColumn = "PLNDEARLINESS", .sParam = "earl", .field = &S::iEarliness, .iGroup = kTerms},
    {.sColumn = "PLNDWAITINGPERIOD", .sParam = "wp", .field = &S::iWaitingPeriod, .iGroup = kTerms},
    {.sColumn = "PLNDBREAKPERIODONROAD", .sParam = "bor", .field = &S::iBreakOnRoad, .iGroup = kTerms},
    {.sColumn = "PLNDBREAKPERIODATTOURPOINT", .sParam = "batp", .field = &S::iBreakAtTourPoint, .iGroup = kTerms},
    {.sColumn = "PLNDPRIORITY", .sParam = "prt", .field = &S::iPriority, .iGroup = kTerms},
    {.sColumn = "PLNDACTIVE", .sParam = "act", .field = &S::iActive, .iGroup = kTerms},
    {.sColumn = "PLNDCLIID", .sParam = "ci", .field = &S::iClientId, .iGroup = kTerms},
    {.sColumn = "PLNDCONTACTNAME",
     .sParam = "cname",
     .field = &S::sContactName,
     .read = TTextRead::AsStored,
     .iMaxLength = kNameChars,
     .iGroup = kContact},
    {.sColumn = "PLNDCONTACTTEL",
     .sParam = "ctel",
     .field = &S::sContactTel,
     .read = TTextRead::AsStored,
     .iMaxLength = kTelChars,
     .iGroup = kContact},
    {.sColumn = "PLNDCONTACTEMAIL",
     .sParam = "cmail",
     .field = &S::sContactEmail,
     .read = TTextRead::AsStored,
     .iMaxLength = kNameChars,
     .iGroup = kContact},
};

// Being outside kStepColumns, TAG is part of both insert statements but of no update made by
// StoreOf; storing a step again cannot disturb it.
constexpr planif_fields::TExtraColumn kTagColumn{"TAG", "tag"};

// The length is part of the result's type, so the 14 timing names and the 5 plan names give an
// array of exactly 19, built at compile time.
template <std::size_t A, std::size_t B>
constexpr std::array<std::string_view, A + B> Joined(const std::array<std::string_view, A>& a,
                                                     const std::array<std::string_view, B>& b) {
  std::array<std::string_view, A + B> out{};
  std::copy(a.begin(), a.end(), out.begin());
  std::copy(b.begin(), b.end(), out.begin() + A);
  return out;
}

// The parameters of a store of times: the keys, and what a timing sets (its start, legs, terms
// and status), which leaves the row's indexed codes, orders and validities as they are.
constexpr std::array<std::string_view, 14> kTimingParams = {"tid", "id", "dtStart", "st",   "dt", "km",  "tb",
                                                            "ka",  "ta", "de",      "earl", "wp", "bor", "batp"};
// Of a store of plans: the same, and the vehicle (its code and position), tour and order.
constexpr auto kPlanParams = Joined(kTimingParams, std::array<std::string_view, 5>{"rc", "tc", "so", "rlat", "rlon"});

planif_fields::TParamNames ParamsOf(TStepColumns columns) {
  switch (columns) {
    case TStepColumns::scTimes: return kTimingParams;
    case TStepColumns::scPlans: return kPlanParams;
    // Leaves the switch for the empty list, which stands for the whole row. Without a default
    // label, the compiler can warn when a new enumerator has no case.
    case TStepColumns::scWholeRow: break;
  }
  return {};
}

// What an update of those columns runs and binds, made once: a week's store binds its columns
// row after row.
struct TStepStore {
  std::string sSQL;
  // Has one bit for each entry of kStepColumns. It is worked out once from the parameter names,
  // then handed to BindColumnsOf for each row stored.
  std::bitset<std::size(kStepColumns)> listed;
};

// The stores are built on the first call, which the language guarantees to happen once even with
// several threads. The enumerator's ordinal is the index, so the three values must stay within 0
// to 2; a fourth column set needs a larger array, a place in the loop and a case in ParamsOf.
const TStepStore& StoreOf(TStepColumns columns) {
  static const std::array<TStepStore, 3> stores = [] {
    std::array<TStepStore, 3> made;
    for (const TStepColumns c : {TStepColumns::scWholeRow, TStepColumns::scTimes, TStepColumns::scPlans}) {
      TStepStore& store = made[static_cast<std::size_t>(c)];
      store.sSQL = planif_fields::UpdateSQL("TBPLANIFDETAIL", kStepColumns, kKeyCondition, ParamsOf(c));
      store.listed = planif_fields::ColumnsListed(kStepColumns, ParamsOf(c));
    }
    return made;
  }();
  return stores[static_cast<std::size_t>(columns)];
}

}  // namespace

// Takes the highest number of three sources and adds one: with 40 as the highest step left, 57 in
// the sequence and 52 in the messages, the next is 58. It only reads, so the number is not
// reserved until a row is inserted with it; ask for the next one after that insert.
int NextStepId(const TPlanifDb& db) {
  // A deleted step's number still names its terminal messages, reports and WEBFLEET order: the
  // table's key sequence remembers every number given, the messages those of older databases.
  TDbQuery q(db.sConnection,
             "SELECT MAX(M) AS MAXID FROM (SELECT MAX(PLNDID) AS M FROM TBPLANIFDETAIL "
             "UNION ALL SELECT seq FROM sqlite_sequence WHERE name='TBPLANIFDETAIL' "
             "UNION ALL SELECT MAX(PLNADID) FROM TBPLANIFACTION)");
  q.Open();
  return q.Eof() ? 1 : q.FieldByName("MAXID").AsInteger() + 1;
}

// Gives the first of n consecutive orders after iHighest, or nothing when the last would not fit
// an int. After 7, three steps start at 8 and take 8 to 10.
std::optional<int> NextStepOrders(std::int64_t iHighest, std::int64_t n) {
  // A negative highest, such as the -1 of unplanned steps, counts as 0, so orders start from 1.
  const std::int64_t iFirst = std::max<std::int64_t>(iHighest, 0) + 1;
  // The sum is made in 64 bits, where passing the int limit can be seen. With iHighest 2147483645,
  // two steps end exactly on 2147483647 and fit, while three do not. An n of 0 is checked as if it
  // were 1, so the order returned is itself valid.
  if (n > INT32_MAX || iFirst + std::max<std::int64_t>(n, 1) - 1 > INT32_MAX) return std::nullopt;
  return static_cast<int>(iFirst);
}

// Looks at one tour of one resource within the ticket, as orders are counted per tour. The 64-bit
// result can go to NextStepOrders as iHighest without being narrowed first.
std::int64_t HighestStepOrder(int iTicketId, const std::string& sResCode, const std::string& sTourCode,
                              const TPlanifDb& db) {
  TDbQuery q(db.sConnection,
             "SELECT MAX(PLNDSTEPORDER) FROM TBPLANIFDETAIL WHERE PLNDTICKETID=:t AND "
             "PLNDRESOURCECODE=:r AND PLNDTOURCODE=:c");
  q.SetParam("t", iTicketId).SetParam("r", sResCode).SetParam("c", sTourCode);
  q.Open();
  return q.Eof() ? 0 : q.Field(0).AsInt64();
}

// Steps are chosen by PLNDID alone, with no ticket, so the list may span several runs. Nothing is
// caught here: a failure reaches the caller as an exception.
void SetStepsFlag(TStepFlag eFlag, int iValue, const std::vector<int>& aidSteps, const TPlanifDb& db) {
  if (aidSteps.empty()) return;
  // The column comes from the flag, the ids travel as one bound integer list.
  const char* sColumn = eFlag == TStepFlag::sfActive ? "PLNDACTIVE" : "PLNDPRIORITY";
  // SQLite's json_each turns the bound list into rows, so the statement has the same two
  // parameters whether it carries one id or thousands.
  TDbQuery q(db.sConnection, std::string("UPDATE TBPLANIFDETAIL SET ") + sColumn +
                                 "=:value WHERE PLNDID IN (SELECT value FROM json_each(:ids))");
  q.SetParamInt64("value", iValue);
  q.SetParamIntList("ids", aidSteps);
  q.ExecSQL();
}

// Without the id, the column and its parameter are both left out and the database numbers the row.
// The same bWithId must go to SetParams, or the bindings will not match the statement.
std::string PlanifDetailInsertSQL(bool bWithId) {
  static const std::string sWithId = planif_fields::InsertSQL("TBPLANIFDETAIL", kStepColumns, {}, {kTagColumn});
  static const std::string sWithoutId = planif_fields::InsertSQL("TBPLANIFDETAIL", kStepColumns, "id", {kTagColumn});
  return bWithId ? sWithId : sWithoutId;
}

// Bind the result with SetUpdateParams and the same columns; both read the same TStepStore.
std::string PlanifDetailUpdateSQL(TStepColumns columns) { return StoreOf(columns).sSQL; }

// Hands back the sleep it replaces, so a caller can install its own for a while and then restore
// the former one by passing it in again.
TPlanifSleep SetPlanifSleep(TPlanifSleep sleep) {
  TPlanifSleep previous = std::move(SleepSlot());
  SleepSlot() = std::move(sleep);
  return previous;
}

// A new step counts its status as changed now; loading a row replaces this with the stored date.
TPlanifDetail::TPlanifDetail() : dtLastStatusChange(Now()) {}

void TPlanifDetail::SetParams(TDbQuery& SQL, bool bWithId, bool bWithTag, const std::string& sTag) const {
  // The last argument names the parameter to leave out; an empty name leaves out none. The flag
  // must agree with the one given to PlanifDetailInsertSQL.
  planif_fields::BindColumns(*this, kStepColumns, SQL, bWithId ? std::string_view() : "id");
  // Only the insert statements contain the tag parameter, so updates pass false here.
  if (bWithTag) SQL.SetParam(kTagColumn.sParam, sTag);
}

// The whole row takes the same path as UpdateRow2, while the narrower sets bind only the
// parameters that their statement names.
void TPlanifDetail::SetUpdateParams(TDbQuery& SQL, TStepColumns columns) const {
  if (columns == TStepColumns::scWholeRow)
    SetParams(SQL, true, false);
  else
    planif_fields::BindColumnsOf(*this, kStepColumns, SQL, StoreOf(columns).listed);
}

bool TPlanifDetail::LoadFromDB(const TDbQuery& SQL_in) {
  try {
    const unsigned missing = planif_fields::ReadColumns(*this, kStepColumns, SQL_in);
    // ReadColumns reports the missing optional groups as bits. Without the validity columns, the
    // step is valid on the day of its start: a dtStart of 100.75 gives 100 to 101. This has to
    // follow the read, since it needs the loaded dtStart.
    if (missing & planif_fields::GroupBit(kValidity)) {
      dtFrom = std::trunc(dtStart);
      dtTo = dtFrom + 1;
    }
    return true;
  } catch (const std::exception& e) {
    WriteLogToDB(SQL_in.ConnectionString(), tlError, 0, 1, std::string("TPlanifDetail.LoadFromDB/") + e.what());
    return false;
  }
}

// Expects the parameters to be bound already. It returns false with the step untouched when no row
// matches. An error on opening goes up to the caller, whereas an error while reading the row is
// logged by LoadFromDB and also gives false.
bool TPlanifDetail::LoadFirstRow(TDbQuery& q) {
  q.Open();
  if (q.Eof()) return false;
  return LoadFromDB(q);
}

bool TPlanifDetail::LoadFromDB(int iTicket, int iStepId, const TPlanifDb& db) {
  TDbQuery q(db.sConnection, "SELECT * FROM TBPLANIFDETAIL WHERE (PLNDTICKETID=:tid) AND (PLNDID=:id) ORDER BY PLNDID");
  q.SetParam("tid", iTicket).SetParam("id", iStepId);
  return LoadFirstRow(q);
}

// Where several steps of the ticket share the code, the sort makes the one with the lowest PLNDID
// win.
bool TPlanifDetail::LoadFromDB(int iTicket, const std::string& sStepCode, const TPlanifDb& db) {
  TDbQuery q(db.sConnection,
             "SELECT * FROM TBPLANIFDETAIL WHERE (PLNDTICKETID=:tid) AND (PLNDCODE=:cod) ORDER BY PLNDID");
  q.SetParam("tid", iTicket).SetParam("cod", sStepCode);
  return LoadFirstRow(q);
}

// Loads a single step of the tour, the one with the lowest PLNDID, which need not be the first in
// step order.
bool TPlanifDetail::LoadFromDBFromTourCode(int iTicket, const std::string& sTour, const TPlanifDb& db) {
  TDbQuery q(db.sConnection,
             "SELECT * FROM TBPLANIFDETAIL WHERE (PLNDTICKETID=:tid) AND (PLNDTOURCODE=:sCode) ORDER BY PLNDID");
  q.SetParam("tid", iTicket).SetParam("sCode", sTour);
  return LoadFirstRow(q);
}

// Returns -1 when no row has the tag. Inserts blank the tag once the row is stored, so a row is
// found by its stamp only until then.
int TPlanifDetail::GetIdFromTag(const std::string& sTag, const TPlanifDb& db) {
  TDbQuery q(db.sConnection, "SELECT PLNDID FROM TBPLANIFDETAIL WHERE (TAG=:tag) ORDER BY PLNDID");
  q.SetParam("tag", sTag);
  q.Open();
  return q.Eof() ? -1 : q.FieldByName("PLNDID").AsInteger();
}

bool TPlanifDetail::UpdateToDB(const TPlanifDb& db) { return UpdateRow(db).Done(); }

// Makes a query for this one step; a loop over many steps can keep one query and pass it to
// UpdateRow2 instead.
TWriteResult TPlanifDetail::UpdateRow(const TPlanifDb& db) {
  TDbQuery q(db.sConnection, PlanifDetailUpdateSQL());
  return UpdateRow2(q);
}

bool TPlanifDetail::UpdateToDB2(TDbQuery& SQL) { return UpdateRow2(SQL).Done(); }

// Needs a whole-row update statement, since it binds the whole row. It tries twice with a pause
// between, so a failure that clears in the meantime, such as a short lock, is neither logged nor
// reported.
TWriteResult TPlanifDetail::UpdateRow2(TDbQuery& SQL) {
  std::string sFirstError;
  try {
    SetParams(SQL, true, false);
    SQL.ExecSQL();
    return {};
  } catch (const std::exception& e) {
    sFirstError = e.what();
  }
  PauseMs(kUpdateRetryPauseMs);
  try {
    // Binds nothing again: the second try relies on the parameters set for the first.
    SQL.ExecSQL();
    return {};
  } catch (const std::exception& e) {
    // The log gets the first error and the caller the second, so the two texts may differ for the
    // same failed store.
    WriteLogToDB(SQL.ConnectionString(), tlError, 0, 1, sFirstError);
    return TWriteResult::Failed(e);
  }
}

bool TPlanifDetail::InsertToDB(const TPlanifDb& db) { return InsertRow(db).Done(); }

TWriteResult TPlanifDetail::InsertRow(const TPlanifDb& db) {
  // A time stamp down to the millisecond marks the new row until the insert is complete.
  const std::string sTag = FormatDateTime("yymmddhhnnsszzz", Now());
  TWriteResult written;
  try {
    // This variant writes the step's own iId, so the caller must have set it beforehand, for
    // instance from NextStepId.
    TDbQuery q(db.sConnection, PlanifDetailInsertSQL(true));
    SetParams(q, true, true, sTag);
    q.ExecSQL();
    iId = static_cast<int>(q.LastInsertId());
  } catch (const std::exception& e) {
    WriteLogToDB(db.sConnection, tlError, 0, 0, std::string("InsertStep ERROR") + e.what());
    WriteLogToDB(db.sConnection, tlError, 0, 0, "InsertStep ERROR code=" + sCode + ", label=" + sLabel);
    // The step no longer claims a row. The number it had is lost too, so another try needs iId set
    // again.
    iId = -1;
    written = TWriteResult::Failed(e);
  }
  // The key comes from the insert; the stamp is cleared as the readers of TAG expect.
  if (written) (void)UpdateOnlyTag("", db);  // the row is stored; a stamp left is logged
  return written;
}

// Meant for inserting many steps with one query, made from PlanifDetailInsertSQL(false): the id is
// not bound and the database assigns it. A null query is refused with false.
bool TPlanifDetail::InsertToDB2(TDbQuery* SQL) {
  if (!SQL) return false;
  const std::string sTag = FormatDateTime("yymmddhhnnsszzz", Now());
  try {
    SetParams(*SQL, false, true, sTag);
    SQL->ExecSQL();
    // Must come before UpdateOnlyTag, which finds the new row through iId.
    iId = static_cast<int>(SQL->LastInsertId());
  } catch (const std::exception& e) {
    WriteLogToDB(SQL->ConnectionString(), tlError, 0, 0, std::string("TPlanifDetail.InsertToDB2/ERROR: ") + e.what());
    iId = -1;
    return false;
  }
  (void)UpdateOnlyTag("", {SQL->ConnectionString()});  // the row is stored; a tag left is logged
  return true;
}

// sSet goes into the statement as it is, so it holds column assignments with named parameters, and
// the values come through setParams. The names tid and id are taken: they are bound afterwards for
// the key condition.
bool TPlanifDetail::RunPartialUpdate(const TPlanifDb& db, const std::string& sSet,
                                     const std::function<void(TDbQuery&)>& setParams) {
  try {
    TDbQuery q(db.sConnection, "UPDATE TBPLANIFDETAIL SET " + sSet + " WHERE " + kKeyCondition);
    setParams(q);
    q.SetParam("tid", iTicketId).SetParam("id", iId);
    q.ExecSQL();
    return true;
  } catch (const std::exception& e) {
    WriteLogToDB(db.sConnection, tlError, 0, 1, e.what());
    return false;
  }
}

bool TPlanifDetail::UpdateOnlyTag(const std::string& sTag, const TPlanifDb& db) {
  return RunPartialUpdate(db, "TAG=:tag", [&](TDbQuery& q) { q.SetParam("tag", sTag); });
}

bool TPlanifDetail::UpdateOnlyDescr(const TPlanifDb& db) {
  return RunPartialUpdate(db, "PLNDDATAUSER=:du", [&](TDbQuery& q) { q.SetParam("du", sDataUser); });
}

// Stores the date as it stands in the member. A caller that changes sLastStatus sets
// dtLastStatusChange as well, or the row keeps the old date beside the new status.
bool TPlanifDetail::UpdateOnlyStatus(const TPlanifDb& db) {
  return RunPartialUpdate(db, "PLNDLASTSTATUS=:st, PLNDLASTDATE=:dt",
                          [&](TDbQuery& q) { q.SetParam("st", sLastStatus).SetParam("dt", dtLastStatusChange); });
}

// Stores the assignment only. After UnPlan this is not enough, as the start, legs and status would
// stay in the row.
bool TPlanifDetail::UpdateOnlyResAndTourToDB(const TPlanifDb& db) {
  return RunPartialUpdate(db, "PLNDRESOURCECODE=:rc, PLNDTOURCODE=:tc, PLNDSTEPORDER=:so", [&](TDbQuery& q) {
    q.SetParam("rc", sResCode.str()).SetParam("tc", sTourCode.str()).SetParam("so", iStepOrder);
  });
}

// The flag and the position travel in one statement, so a row cannot be marked as geocoded with
// its former coordinates.
bool TPlanifDetail::UpdateOnlyLatLonToDB(const TPlanifDb& db) {
  return RunPartialUpdate(db, "PLNDISGEOCODED=:isgeo, PLNDLATI=:lat, PLNDLONGI=:lon", [&](TDbQuery& q) {
    q.SetParam("isgeo", iGeocoded).SetParam("lat", dLati).SetParam("lon", dLongi);
  });
}

// The object keeps its iId and values after the delete. NextStepId does not offer the number
// again, because the key sequence still remembers it.
bool TPlanifDetail::DeleteToDB(const TPlanifDb& db) {
  return planif_fields::RunLogged(db, 1, "TPlanifDetail.DeleteToDB/ERROR: ", [&] {
    TDbQuery q(db.sConnection, std::string("DELETE FROM TBPLANIFDETAIL WHERE ") + kKeyCondition);
    q.SetParam("tid", iTicketId).SetParam("id", iId);
    q.ExecSQL();
  });
}

// Changes the object only; the caller stores it. An update of scPlans or of the whole row covers
// all the fields reset here, while scTimes would leave the resource, tour and order in the row.
// Coordinates, validity and the active flag are kept.
void TPlanifDetail::UnPlan() {
  dtStart = 0;
  sResCode = kUnplannedCode;
  sTourCode = kUnplannedCode;
  iStepOrder = kUnplannedOrder;
  sLastStatus = kStepStatusCreated;
  dKMBefore = 0;
  dTimeBefore = 0;
  dKMAfter = 0;
  dTimeAfter = 0;
  // The status was reset above, so its date moves with it.
  dtLastStatusChange = Now();
}

// The object takes the new flag even if the store fails, and the caller is not told, since the
// failure goes only to the log.
void TPlanifDetail::ActiveStep(bool _bActive, const TPlanifDb& db) {
  iActive = _bActive ? 1 : 0;
  (void)RunPartialUpdate(db, "PLNDACTIVE=:act",
                         [&](TDbQuery& q) { q.SetParam("act", iActive); });  // logged by the step
}

// Compares the exact text, accents and capitals included, so a new or reworded status must be
// added here. A failed sending and the finished states count as sent too.
bool TPlanifDetail::IsSentToIE() const {
  // The drivers' states that the synchronisation writes ("Reçu", "Lu", "Suspendu", "Repris") are
  // missions on a terminal too: without them an edit after a synchronisation offered no update.
  for (const char* s : {"Envoyé", "Envoi échoué", "Reçu", "Lu", "Accepté", "En cours", "Sur site", "Suspendu", "Repris",
                        "Terminé", "Annulé", "Refusé"}) {
    if (sLastStatus == s) return true;
  }
  return false;
}

// Narrower than IsSentToIE: its four statuses are all in that list, so an active step is also a
// sent one. "Reçu", "Lu", "Suspendu" and "Repris" count as sent but not as active.
bool TPlanifDetail::IsActiveOnIE() const {
  for (const char* s : {"Envoyé", "Accepté", "En cours", "Sur site"}) {
    if (sLastStatus == s) return true;
  }
  return false;
}

}  // namespace tarnivo
