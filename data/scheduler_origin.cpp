/*
 * Keeps in two tables what a run took from the scheduler: TBSCHEDULERITEM holds its items by kind,
 * ticket and number, and TBSCHEDULERORDER links a step to an operation and carries the status and
 * unit kept for it. SchedulerOrders joins both, starting from the items, so a link counts only
 * when its step is also recorded as an item of kind 'O'. The functions that keep, read and forget
 * the earlier state share the link's row, where a NULL SCOSTATUS means that nothing is kept.
 */
#include "data/scheduler_origin.h"

#include <string>

#include "platform/db.h"

namespace tarnivo {

namespace {

// The enumerator's own character is what the database stores. SchedulerOrders spells 'O' out in
// its SQL, so a changed enumerator value would no longer agree with that query or with the rows
// already written.
std::string KindText(TSchedulerOrigin kind) { return std::string(1, static_cast<char>(kind)); }

}  // namespace

void RecordSchedulerItem(TSchedulerOrigin kind, int iTicketId, int iId, const TPlanifDb& db) {
  TDbQuery q(db.sConnection,
             "INSERT OR IGNORE INTO TBSCHEDULERITEM (SCHKIND, SCHTICKETID, SCHID) VALUES (:k, :t, :id)");
  q.SetParam("k", KindText(kind)).SetParam("t", iTicketId).SetParam("id", iId).ExecSQL();
}

bool IsSchedulerItem(TSchedulerOrigin kind, int iTicketId, int iId, const TPlanifDb& db) {
  TDbQuery q(db.sConnection,
             "SELECT COUNT(*) AS N FROM TBSCHEDULERITEM WHERE SCHKIND=:k AND SCHTICKETID=:t AND SCHID=:id");
  q.SetParam("k", KindText(kind)).SetParam("t", iTicketId).SetParam("id", iId).Open();
  return q.FieldByName("N").AsInteger() > 0;
}

void RecordSchedulerOrder(int iTicketId, int iStepId, int iOperationId, const TPlanifDb& db) {
  TDbQuery q(db.sConnection,
             "INSERT OR IGNORE INTO TBSCHEDULERORDER (SCOTICKETID, SCOSTEPID, SCOOPERATIONID) VALUES (:t, :s, :o)");
  q.SetParam("t", iTicketId).SetParam("s", iStepId).SetParam("o", iOperationId).ExecSQL();
}

std::map<int, int> SchedulerOrders(int iTicketId, const TPlanifDb& db) {
  // The LEFT JOIN keeps steps without a link: step 7 linked to operation 90 gives 7 -> 90, and
  // without a link 7 -> 7.
  TDbQuery q(db.sConnection,
             "SELECT I.SCHID AS S, COALESCE(O.SCOOPERATIONID, I.SCHID) AS O FROM TBSCHEDULERITEM I "
             "LEFT JOIN TBSCHEDULERORDER O ON O.SCOTICKETID = I.SCHTICKETID AND O.SCOSTEPID = I.SCHID "
             "WHERE I.SCHKIND = 'O' AND I.SCHTICKETID = :t");
  q.SetParam("t", iTicketId).Open();
  std::map<int, int> orders;
  for (; !q.Eof(); q.Next()) orders[q.FieldByName("S").AsInteger()] = q.FieldByName("O").AsInteger();
  return orders;
}

int StepOfOperation(int iTicketId, int iOperationId, const TPlanifDb& db) {
  // The query runs again at each call. The map is walked by ascending step number, so the lowest
  // step wins if two lead to the same operation.
  for (const auto& [iStep, iOperation] : SchedulerOrders(iTicketId, db))
    if (iOperation == iOperationId) return iStep;
  return 0;
}

void KeepOperationBefore(int iTicketId, int iStepId, int iOperationId, const TOperationBefore& before,
                         const TPlanifDb& db) {
  // The link comes first because the UPDATE below can only fill a row that exists.
  RecordSchedulerOrder(iTicketId, iStepId, iOperationId, db);
  // The NULL test protects the first values: after status 2 and unit 5 are kept, a call with 3 and
  // 8 changes no row.
  TDbQuery q(db.sConnection,
             "UPDATE TBSCHEDULERORDER SET SCOSTATUS = :st, SCOUNIT = :u "
             "WHERE SCOTICKETID = :t AND SCOSTEPID = :s AND SCOSTATUS IS NULL");
  q.SetParam("st", before.iStatus)
      .SetParam("u", before.iUnit)
      .SetParam("t", iTicketId)
      .SetParam("s", iStepId)
      .ExecSQL();
}

std::optional<TOperationBefore> OperationBefore(int iTicketId, int iStepId, const TPlanifDb& db) {
  TDbQuery q(db.sConnection,
             "SELECT SCOSTATUS, SCOUNIT FROM TBSCHEDULERORDER "
             "WHERE SCOTICKETID = :t AND SCOSTEPID = :s AND SCOSTATUS IS NOT NULL");
  q.SetParam("t", iTicketId).SetParam("s", iStepId).Open();
  // The query leaves NULL out, so a kept status of 0 is still answered as a value.
  if (q.Eof()) return std::nullopt;
  return TOperationBefore{q.FieldByName("SCOSTATUS").AsInteger(), q.FieldByName("SCOUNIT").AsInteger()};
}

void ForgetOperationBefore(int iTicketId, int iStepId, const TPlanifDb& db) {
  // Only the two values are cleared. The row and its link stay, so SchedulerOrders still finds the
  // operation and KeepOperationBefore can fill the row again.
  TDbQuery q(db.sConnection,
             "UPDATE TBSCHEDULERORDER SET SCOSTATUS = NULL, SCOUNIT = NULL WHERE SCOTICKETID = :t AND SCOSTEPID = :s");
  q.SetParam("t", iTicketId).SetParam("s", iStepId).ExecSQL();
}

std::set<int> SchedulerItemIds(TSchedulerOrigin kind, int iTicketId, const TPlanifDb& db) {
  TDbQuery q(db.sConnection, "SELECT SCHID FROM TBSCHEDULERITEM WHERE SCHKIND=:k AND SCHTICKETID=:t");
  q.SetParam("k", KindText(kind)).SetParam("t", iTicketId).Open();
  std::set<int> ids;
  for (; !q.Eof(); q.Next()) ids.insert(q.FieldByName("SCHID").AsInteger());
  return ids;
}

}  // namespace tarnivo
