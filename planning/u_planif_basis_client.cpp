/*
 * Stores and finds clients, their aliases and the master tours of resources. One column table
 * drives the reading, binding and SQL text of TBCLIENT, and InsertRow writes a client in two
 * steps, under a temporary name and then under its own. FindClientIds looks for candidates by the
 * key of ClientAliasKey, then by bare name. Most failures are logged and come back as a result
 * value, but loading one client by number and listing aliases or master tours let query errors
 * reach the caller.
 */
#include "planning/u_planif_basis_client.h"

#include <algorithm>
#include <exception>

#include "Commun/log_type.h"
#include "planning/u_planif_basis_fields.h"
#include "planning/u_planif_basis_log.h"
#include "planning/u_planif_basis_step.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

using C = TClientDetail;
using planif_fields::TColumn;
using planif_fields::TTextRead;

// Every column of TBCLIENT with its parameter, in the order in which a row is loaded.
const TColumn<C> kClientColumns[] = {
    {"CLIID", "id", &C::iId, TTextRead::Trim, true},
    {"CLITYPE", "typ", &C::iType},
    {"CLIDURATION", "dur", &C::dDuration},
    {"CLICODE", "cod", &C::sCode, TTextRead::TrimUnquote},
    {"CLINAME", "lab", &C::sName, TTextRead::TrimUnquote},
    {"CLICOUNTRYCODE", "cc", &C::sCodePays},
    {"CLIZIPCODE", "zc", &C::sCodePostal},
    {"CLILOCALITY", "loc", &C::sLocality},
    {"CLIADDRESS", "ad", &C::sAddress},
    {"CLIISGEOCODED", "isgeo", &C::iGeocoded},
    {"CLILATI", "lat", &C::dLati},
    {"CLILONGI", "lon", &C::dLongi},
    {"CLIDESCR", "d", &C::sDescr},
    {"CLITOURCODE", "tc", &C::sTourCode},
    {"CLISOONER", "sooner", &C::iBeginSooner},
    {"CLILATER", "later", &C::iBeginLater, TTextRead::Trim, false, &planif_fields::WidenVisitWindow<C>},
    {"CLIOPEN1", "o1", &C::iOpen1},
    {"CLICLOSE1", "c1", &C::iClose1},
    {"CLIOPEN2", "o2", &C::iOpen2},
    {"CLICLOSE2", "c2", &C::iClose2},
    {"CLIOPEN3", "o3", &C::iOpen3},
    {"CLICLOSE3", "c3", &C::iClose3},
    {"CLIOPEN4", "o4", &C::iOpen4},
    {"CLICLOSE4", "c4", &C::iClose4},
    {"CLIOPEN5", "o5", &C::iOpen5},
    {"CLICLOSE5", "c5", &C::iClose5},
    {"CLIOPEN6", "o6", &C::iOpen6},
    {"CLICLOSE6", "c6", &C::iClose6},
    {"CLIOPEN7", "o7", &C::iOpen7},
    {"CLICLOSE7", "c7", &C::iClose7},
};

// Index 0 holds day 1 and index 6 day 7. kOpen and kClose must stay in the same order, since both
// are read with the same index.
constexpr int C::*kOpen[7] = {&C::iOpen1, &C::iOpen2, &C::iOpen3, &C::iOpen4, &C::iOpen5, &C::iOpen6, &C::iOpen7};
constexpr int C::*kClose[7] = {&C::iClose1, &C::iClose2, &C::iClose3, &C::iClose4,
                               &C::iClose5, &C::iClose6, &C::iClose7};

// The second entry records the client's real name, which the database message need not contain,
// the row being inserted under a temporary one.
void LogInsertFailure(const TPlanifDb& db, const std::string& sStage, const std::string& sDetail,
                      const std::string& sName) {
  WriteLogToDB(db.sConnection, tlError, 0, 0, sStage + " ERROR " + sDetail);
  WriteLogToDB(db.sConnection, tlError, 0, 0, sStage + " ERROR label " + sName);
}

// Appends the first column of every row, each number once.
void AppendIds(TDbQuery& q, TZYLArrayOfId& ids) {
  // Adds to what ids already holds, keeping the order of first appearance, so successive look-ups
  // merge: 4 and 9 from one query, then 9 and 12 from the next, give 4, 9, 12.
  for (q.Open(); !q.Eof(); q.Next()) {
    const int id = q.Field(0).AsInteger();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
}

// Aliases whose client is gone are no candidates.
constexpr const char* kAliasClientsSQL =
    "SELECT A.ALIASCLIID FROM TBCLIENTALIAS A INNER JOIN TBCLIENT C ON C.CLIID=A.ALIASCLIID "
    "WHERE A.ALIASNAME=:s ORDER BY A.ALIASCLIID";

// No logging wrapper surrounds the query, so a failure raises through GetClientAliases and
// GetResourceMasterTours.
std::vector<std::string> TrimmedColumn(const TPlanifDb& db, const std::string& sql, std::string_view sParam,
                                       int iValue) {
  TDbQuery q(db.sConnection, sql);
  q.SetParam(sParam, iValue);
  std::vector<std::string> out;
  for (q.Open(); !q.Eof(); q.Next()) out.push_back(Trim(q.Field(0).AsString()));
  return out;
}

// Runs one change statement; on failure logs "<routine>/<message>" and answers the failure.
template <class Bind>
TWriteResult ExecLogged(const TPlanifDb& db, const char* sRoutine, const char* sql, Bind bind) {
  return planif_fields::RunLoggedWrite(db, 1, std::string(sRoutine) + "/", [&] {
    TDbQuery q(db.sConnection, sql);
    bind(q);
    q.ExecSQL();
  });
}

}  // namespace

// Lets a caller prepare one query and pass it to InsertToDB2 for many clients. The statement
// leaves out CLIID, as do the bindings in InsertRow and InsertToDB2; the three must agree.
std::string ClientInsertSQL() {
  static const std::string sql = planif_fields::InsertSQL("TBCLIENT", kClientColumns, "id");
  return sql;
}

// ---------------------------------------------------------------------------------------------
// TClientDetail

bool TClientDetail::LoadFromDB(const TDbQuery& SQL_in) {
  return planif_fields::ReadLogged(SQL_in, "TClientDetail.LoadFromDB",
                                   [&] { planif_fields::ReadColumns(*this, kClientColumns, SQL_in); });
}

bool TClientDetail::LoadFromDB(int iId_, const TPlanifDb& db) {
  TDbQuery q(db.sConnection, "SELECT * FROM TBCLIENT WHERE (CLIID=:id)ORDER BY CLINAME");
  q.SetParam("id", iId_);
  q.Open();
  if (!q.Eof()) return LoadFromDB(q);
  // No row: the columns read as 0 or empty, as the callers expect.
  planif_fields::ReadEmptyRow(*this, kClientColumns);
  // Success here also covers a number that no client has, so true does not prove that the client
  // exists.
  return true;
}

bool TClientDetail::UpdateToDB(const TPlanifDb& db) { return UpdateRow(db).Done(); }

TWriteResult TClientDetail::UpdateRow(const TPlanifDb& db) {
  return planif_fields::RunLoggedWrite(db, 1, "", [&] {
    static const std::string sql = planif_fields::UpdateSQL("TBCLIENT", kClientColumns, "CLIID=:id");
    TDbQuery q(db.sConnection, sql);
    // Binds the id as well, which selects the row in the WHERE clause.
    planif_fields::BindColumns(*this, kClientColumns, q);
    q.ExecSQL();
  });
}

int TClientDetail::InsertToDB(const TPlanifDb& db) { return InsertRow(db) ? iId : -1; }

TWriteResult TClientDetail::InsertRow(const TPlanifDb& db) {
  // The row is written under a unique temporary name first and renamed once it has its number.
  const std::string sTempName = "CLI" + FormatDateTime("yymmddhhnnsszzz", Now());
  // Held apart from iId so that a failed insert leaves the object's number as it was; InsertToDB
  // then answers -1.
  int iNewId;
  try {
    TDbQuery q(db.sConnection, ClientInsertSQL());
    planif_fields::BindColumns(*this, kClientColumns, q, "id");
    // Must follow BindColumns, which has just bound the real name to "lab"; this call replaces it
    // with the temporary one.
    q.SetParam("lab", sTempName);
    q.ExecSQL();
    // The key comes from the insert itself: no search by name that could miss the row.
    iNewId = static_cast<int>(q.LastInsertId());
  } catch (const std::exception& e) {
    LogInsertFailure(db, "InsertClient", e.what(), sName);
    return TWriteResult::Failed(e);
  }
  iId = iNewId;
  try {
    TDbQuery q(db.sConnection, "UPDATE TBCLIENT SET CLINAME=:lab WHERE CLIID=:id");
    q.SetParam("lab", sName).SetParam("id", iId);
    q.ExecSQL();
  } catch (const std::exception& e) {
    // The answer remains a success, because the row exists and iId is valid; the client then keeps
    // its temporary name in the table until a later update writes sName.
    LogInsertFailure(db, "UpdateClientName", e.what(), sName);
  }
  return {};
}

// For inserting many clients through one query of the caller, which must carry the parameters of
// ClientInsertSQL. The bindings of the previous client are cleared first. The real name is written
// at once, iId is not updated, and an error is shown to the user instead of being logged.
bool TClientDetail::InsertToDB2(TDbQuery* SQL) {
  if (!SQL) return false;
  try {
    SQL->ClearParams();
    planif_fields::BindColumns(*this, kClientColumns, *SQL, "id");
    SQL->ExecSQL();
    return true;
  } catch (const std::exception& e) {
    ShowMessage(e.what());
    return false;
  }
}

// This statement touches TBCLIENT alone. An alias row that still points to the deleted client is
// screened out by the join in kAliasClientsSQL. The object itself keeps its iId.
TWriteResult TClientDetail::DeleteToDB(const TPlanifDb& db) {
  return ExecLogged(db, "TClientDetail.DeleteToDB", "DELETE FROM TBCLIENT WHERE CLIID=:id",
                    [&](TDbQuery& q) { q.SetParam("id", iId); });
}

// Day 3 reads kOpen[2], that is iOpen3; a day outside 1 to 7 gives 0.
int TClientDetail::GetDayOpen(int _iDay) const { return _iDay >= 1 && _iDay <= 7 ? this->*kOpen[_iDay - 1] : 0; }
int TClientDetail::GetDayClose(int _iDay) const { return _iDay >= 1 && _iDay <= 7 ? this->*kClose[_iDay - 1] : 0; }

// ---------------------------------------------------------------------------------------------
// TClientList

TClientDetail* TClientList::GetItemById(int id) const {
  return FindFirst([&](const TClientDetail& c) { return c.iId == id; });
}

bool TClientList::Load(TDbQuery& q) {
  return planif_fields::RunLogged({q.ConnectionString()}, 0, "TClientList.LoadFromDB/ERROR: ", [&] { AppendRows(q); });
}

bool TClientList::LoadFromDB(int iQualityMin, const TPlanifDb& db) {
  // Emptied before the query runs, so a failed load does not leave clients of an earlier selection
  // in the list.
  ClearList();
  TDbQuery q(db.sConnection, "SELECT * FROM TBCLIENT WHERE (CLIISGEOCODED>=:iqmin) ORDER BY CLINAME");
  q.SetParam("iqmin", iQualityMin);
  return Load(q);
}

bool TClientList::LoadFromDB(int iQualityMin, const std::string& sTourCode, const TPlanifDb& db) {
  ClearList();
  TDbQuery q(db.sConnection,
             "SELECT * FROM TBCLIENT WHERE (CLIISGEOCODED>=:iqmin) AND (CLITOURCODE=:sCode) ORDER BY CLINAME");
  q.SetParam("iqmin", iQualityMin).SetParam("sCode", sTourCode);
  return Load(q);
}

// ---------------------------------------------------------------------------------------------
// Routines

std::string ClientAliasKey(const std::string& sName, const std::string& sAddress, const std::string& sZipCode,
                           const std::string& sCity) {
  // Empty parts keep their slashes, so the parts cannot shift: "Depot", no address, "75001" and
  // "Paris" give "Depot//75001/Paris". FindClientIds searches with this same key, cut to the same
  // length, so an alias meant for its first look-up has to be built here too.
  return Utf8Left(Trim(sName) + "/" + Trim(sAddress) + "/" + Trim(sZipCode) + "/" + Trim(sCity), kClientAliasKeyMax);
}

std::unique_ptr<TPlanifDetail> LoadStepOfClient(int iClientId, int iFirstDay, int iLastDay, const TPlanifDb& db) {
  auto step = std::make_unique<TPlanifDetail>();
  step->iId = -1;
  const bool bDone = planif_fields::RunLogged(db, 1, "LoadStepOfClient/ERROR: ", [&] {
    TDbQuery q(db.sConnection,
               "SELECT * FROM TBPLANIFDETAIL "
               "WHERE (PLNDTICKETID=1) AND (PLNDCLIID=:id) "
               "AND (PLNDDTFROM=:f) AND (PLNDDTTO=:t)");
    q.SetParam("id", iClientId).SetParam("f", iFirstDay).SetParam("t", iLastDay);
    q.Open();
    // LoadFromDB may have filled iId before it failed, so it is put back to -1, the sign for no
    // step. The returned pointer itself is not null.
    if (!q.Eof() && !step->LoadFromDB(q)) step->iId = -1;
  });
  if (!bDone) step->iId = -1;
  return step;
}

int CreateClientFromStep(const TPlanifDetail& step, const TPlanifDb& db) {
  TClientDetail c;
  c.sCode = step.sCode;
  c.sName = step.sLabel;
  c.sCodePays = step.sCodePays;
  c.sCodePostal = step.sCodePostal;
  c.sLocality = step.sCity;
  c.sAddress = Trim(step.sNumAddress.str() + " " + step.sAddress);
  c.iGeocoded = step.iGeocoded;
  c.dLati = step.dLati;
  c.dLongi = step.dLongi;
  c.sTourCode = step.sTourCode;
  c.dDuration = step.dDuration;
  // -1 in the step means no bound and becomes the widest window, 0 to 1439. The loop below copies
  // the window to the seven days: a step with 480 and -1 gives a client open from 480 to 1439 each
  // day.
  c.iBeginSooner = step.iBeginSooner == -1 ? 0 : step.iBeginSooner;
  c.iBeginLater = step.iBeginLater == -1 ? 1439 : step.iBeginLater;
  const TDateTime dtNow = Now();
  c.sDescr = "Créé depuis une étape le " + DateToStr(dtNow) + " " + TimeToStr(dtNow);
  c.iType = 0;
  for (int d = 0; d < 7; ++d) {
    c.*kOpen[d] = c.iBeginSooner;
    c.*kClose[d] = c.iBeginLater;
  }
  return c.InsertToDB(db);
}

// The name is trimmed, then compared whole. If several clients bear it, the first row delivered
// counts, as no order is asked for; FindClientIds returns them all. No match and a failed query
// both give -1.
int GetClientIdByName(const std::string& sName, const TPlanifDb& db) {
  int iId = -1;
  planif_fields::RunLogged(db, 1, "GetClientIdByName/ERROR: ", [&] {
    TDbQuery q(db.sConnection, "SELECT CLIID FROM TBCLIENT WHERE CLINAME=:s");
    q.SetParam("s", Trim(sName));
    q.Open();
    if (!q.Eof()) iId = q.Field(0).AsInteger();
  });
  return iId;
}

void FindClientIds(const std::string& sName, const std::string& sAddress, const std::string& sZipCode,
                   const std::string& sCity, bool& bUnique, TZYLArrayOfId& ids, const TPlanifDb& db) {
  bUnique = false;
  ids.clear();
  // Each look-up that fails is logged and leaves no candidate.
  auto lookUp = [&](const char* sql, const std::string& sValue) {
    bool bOne = false;
    // A failure empties the whole list, including the candidates that an earlier look-up had
    // added.
    if (!planif_fields::RunLogged(db, 1, "FindClientIds/ERROR: ", [&] {
          TDbQuery q(db.sConnection, sql);
          q.SetParam("s", sValue);
          AppendIds(q, ids);
          bOne = q.RecordCount() == 1;
        }))
      ids.clear();
    return bOne;
  };
  // The full key is the most precise match, so any hit ends the search. bUnique comes from this
  // look-up alone: a single candidate found by bare name further down still leaves it false.
  bUnique = lookUp(kAliasClientsSQL, ClientAliasKey(sName, sAddress, sZipCode, sCity));
  if (!ids.empty()) return;

  const std::string sBareName = Trim(sName);
  // Both look-ups run even if the first finds something, since one client may bear the name while
  // another has it as an alias. AppendIds lists a client found by both once.
  lookUp("SELECT CLIID FROM TBCLIENT WHERE CLINAME=:s ORDER BY CLIID", sBareName);
  lookUp(kAliasClientsSQL, sBareName);
}

bool AddClientAlias(int iClientId, const std::string& sAlias, const TPlanifDb& db) {
  return ExecLogged(db, "AddClientAlias", "INSERT INTO TBCLIENTALIAS(ALIASCLIID,ALIASNAME) VALUES(:ci,:al)",
                    [&](TDbQuery& q) { q.SetParam("ci", iClientId).SetParam("al", Trim(sAlias)); })
      .Done();
}

// The alias is trimmed just as in AddClientAlias; without that, an alias typed with outer spaces
// would not match its stored form.
bool DeleteClientAlias(int iClientId, const std::string& sAlias, const TPlanifDb& db) {
  return ExecLogged(db, "DeleteClientAlias", "DELETE FROM TBCLIENTALIAS WHERE (ALIASCLIID=:ci) AND (ALIASNAME=:al)",
                    [&](TDbQuery& q) { q.SetParam("ci", iClientId).SetParam("al", Trim(sAlias)); })
      .Done();
}

bool ClientAliasExists(int iClientId, const std::string& sAlias, const TPlanifDb& db) {
  bool bExists = false;
  planif_fields::RunLogged(db, 1, "ClientAliasExists/ERROR: ", [&] {
    TDbQuery q(db.sConnection, "SELECT ALIASCLIID FROM TBCLIENTALIAS WHERE (ALIASCLIID=:id) AND (ALIASNAME=:s)");
    q.SetParam("id", iClientId).SetParam("s", Trim(sAlias));
    q.Open();
    // A failed query leaves this at false, so the answer does not tell an absent alias from an
    // error; the log does.
    bExists = !q.Eof();
  });
  return bExists;
}

std::vector<std::string> GetClientAliases(int iClientId, const TPlanifDb& db) {
  return TrimmedColumn(db, "SELECT ALIASNAME FROM TBCLIENTALIAS WHERE ALIASCLIID=:ci ORDER BY ALIASNAME", "ci",
                       iClientId);
}

bool AddResourceMasterTour(int iResourceId, const std::string& sName, const TPlanifDb& db) {
  return ExecLogged(db, "AddResourceMasterTour",
                    "INSERT INTO TBMASTERTOURRESOURCE(MTOURNAME,MTOURRESID) VALUES(:mtn,:mtr)",
                    [&](TDbQuery& q) { q.SetParam("mtn", Trim(sName)).SetParam("mtr", iResourceId); })
      .Done();
}

// Passes on the full write result, where AddResourceMasterTour reduces it to a bool.
TWriteResult DeleteResourceMasterTour(int iResourceId, const std::string& sName, const TPlanifDb& db) {
  return ExecLogged(db, "DeleteResourceMasterTour",
                    "DELETE FROM TBMASTERTOURRESOURCE WHERE (MTOURNAME=:mtn) AND (MTOURRESID=:mtr)",
                    [&](TDbQuery& q) { q.SetParam("mtn", Trim(sName)).SetParam("mtr", iResourceId); });
}

std::vector<std::string> GetResourceMasterTours(int iResourceId, const TPlanifDb& db) {
  return TrimmedColumn(db, "SELECT MTOURNAME FROM TBMASTERTOURRESOURCE WHERE MTOURRESID=:mtr ORDER BY MTOURNAME", "mtr",
                       iResourceId);
}

}  // namespace tarnivo
