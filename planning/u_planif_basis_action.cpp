/*
 * Carries step events between TBPLANIFACTION rows and objects, and reads the text form of driver
 * messages. One column table drives reading, binding and the insert and update statements, so a
 * column is added in one place. Loads and inserts turn a failure into a logged false, whereas
 * update and delete let the exception reach the caller. The single-event loads share LoadFirst,
 * which takes the first row of a query that is already bound.
 */
#include "planning/u_planif_basis_action.h"

#include <exception>

#include "Commun/u_gestion_chaine.h"
#include "planning/u_planif_basis_fields.h"
#include "platform/db.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

using A = TPlanifAction;
using planif_fields::TColumn;
using planif_fields::TTextRead;

// Every column of TBPLANIFACTION with its parameter, in the order in which a row is loaded.
const TColumn<A> kActionColumns[] = {
    {"PLNAID", "id", &A::iId, TTextRead::Trim, true},
    {"PLNADID", "stepid", &A::iStepId},
    {"PLNASTATUSID", "stid", &A::iStatusId},
    {"PLNASTATUS", "st", &A::sStatus},
    {"PLNAUSERSTATUSID", "ustid", &A::iUserStatusId},
    {"PLNAUSERSTATUS", "ust", &A::sUserStatus},
    {"PLNADATE", "dt", &A::dtDate},
    {"PLNALATI", "lat", &A::dLati},
    {"PLNALONGI", "lon", &A::dLongi},
    {"PLNAADDID", "addid", &A::sAddressId},
    {"PLNAADD", "add", &A::sAddress},
    {"PLNAZIPCODE", "zc", &A::sZipCode},
    {"PLNACITY", "loc", &A::sCity},
    {"PLNACOUNTRY", "cc", &A::sCountry},
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// TPlanifAction

bool TPlanifAction::LoadFromDB(const TDbQuery& SQL_in) {
  return planif_fields::ReadLogged(SQL_in, "TPlanifAction.LoadFromDB",
                                   [&] { planif_fields::ReadColumns(*this, kActionColumns, SQL_in); });
}

bool TPlanifAction::LoadFirst(TDbQuery& q) {
  bool bFound = false;
  // bFound stays false when there is no row or an exception ends the block early. The Eof test
  // must come before LoadFromDB, which reads the current row.
  planif_fields::RunLogged({q.ConnectionString()}, 1, "TPlanifAction.LoadFromDB/ERROR: ", [&] {
    q.Open();
    bFound = !q.Eof() && LoadFromDB(q);
  });
  return bFound;
}

bool TPlanifAction::LoadFromDB(int iId_, const TPlanifDb& db) {
  TDbQuery q(db.sConnection, "SELECT * FROM TBPLANIFACTION WHERE PLNAID=:id ORDER BY PLNAID");
  q.SetParam("id", iId_);
  return LoadFirst(q);
}

bool TPlanifAction::LoadFromDBFromStepId(int iId_, const TPlanifDb& db) {
  TDbQuery q(db.sConnection, "SELECT * FROM TBPLANIFACTION WHERE PLNADID=:stepid ORDER BY PLNAID");
  q.SetParam("stepid", iId_);
  return LoadFirst(q);
}

bool TPlanifAction::InsertToDB(const TPlanifDb& db) {
  return planif_fields::RunLogged(db, 2, "TPlanifAction.InsertToDB error: ", [&] {
    // Built once, on the first insert. The parameter "id" is left out here and in BindColumns
    // alike, since the database numbers the row; leaving it out of just one would make statement
    // and bindings disagree.
    static const std::string sql = planif_fields::InsertSQL("TBPLANIFACTION", kActionColumns, "id");
    TDbQuery q(db.sConnection, sql);
    planif_fields::BindColumns(*this, kActionColumns, q, "id");
    q.ExecSQL();
  });
}

bool TPlanifAction::UpdateToDB(const TPlanifDb& db) {
  static const std::string sql = planif_fields::UpdateSQL("TBPLANIFACTION", kActionColumns, "PLNAID=:id");
  TDbQuery q(db.sConnection, sql);
  // No parameter is left out here, as "id" also fills the WHERE clause. An update that matches no
  // row raises nothing and still answers true.
  planif_fields::BindColumns(*this, kActionColumns, q);
  q.ExecSQL();
  return true;
}

bool TPlanifAction::DeleteToDB(const TPlanifDb& db) {
  TDbQuery q(db.sConnection, "DELETE FROM TBPLANIFACTION WHERE PLNAID=:id");
  q.SetParam("id", iId);
  q.ExecSQL();
  return true;
}

// ---------------------------------------------------------------------------------------------
// TPlanifActionList

bool TPlanifActionList::LoadFromDBFromStepID(int iStepId, const TPlanifDb& db) {
  ClearList();
  return planif_fields::RunLogged(db, 0, "TPlanifActionList.LoadFromDBFromStepID/ERROR: ", [&] {
    TDbQuery q(db.sConnection, "SELECT * FROM TBPLANIFACTION WHERE PLNADID=:stepid ORDER BY PLNAID");
    q.SetParam("stepid", iStepId);
    AppendRows(q);
  });
}

bool TPlanifActionList::LoadFromDBFromStepIDs(const TZYLArrayOfId& aStepId, const TPlanifDb& db) {
  // This comes before ClearList, so the list keeps its former events when no step is given.
  if (aStepId.empty()) return false;
  if (aStepId.size() == 1) return LoadFromDBFromStepID(aStepId.front(), db);
  ClearList();
  return planif_fields::RunLogged(db, 0, "TPlanifActionList.LoadFromDBFromStepIDs/ERROR: ", [&] {
    // json_each turns the single parameter into one row per step number, so the statement text is
    // the same for any count. A number given twice does not repeat its events, because IN only
    // tests membership.
    TDbQuery q(db.sConnection,
               "SELECT * FROM TBPLANIFACTION WHERE PLNADID IN (SELECT value FROM json_each(:stepids)) "
               "ORDER BY PLNADID, PLNAID");
    q.SetParamIntList("stepids", aStepId);
    AppendRows(q);
  });
}

TPlanifAction* TPlanifActionList::GetActionFromStepIdAndStatus(int iStepId, const std::string& sStatus) const {
  return FindFirst([&](const TPlanifAction& a) { return a.iStepId == iStepId && a.sStatus == sStatus; });
}

// ---------------------------------------------------------------------------------------------
// TMissionMessage

void TMissionMessage::FromString(const std::string& s) {
  // Both fields are reset first, so a reused object keeps nothing of its former message when s is
  // empty.
  sMessage.clear();
  Action = mmaNone;
  if (s.empty()) return;
  std::string sRest = s;
  sMessage = ExtractField(sRest, ',');
  // mmaMax is an exclusive bound, so a new action must be numbered below it. "Late,2" gives "Late"
  // with mmaDuplicateMission, while "Late,7" keeps the text with mmaNone.
  int iAction;
  // Only the known actions; anything else triggers nothing.
  if (TryStrToInt(sRest, iAction) && iAction >= mmaNone && iAction < mmaMax)
    Action = static_cast<TMissionMessageAction>(iAction);
}

}  // namespace tarnivo
