#include "data/scheduler_origin.h"

#include <string>

#include "platform/db.h"

namespace tarnivo {

namespace {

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

std::set<int> SchedulerItemIds(TSchedulerOrigin kind, int iTicketId, const TPlanifDb& db) {
  TDbQuery q(db.sConnection, "SELECT SCHID FROM TBSCHEDULERITEM WHERE SCHKIND=:k AND SCHTICKETID=:t");
  q.SetParam("k", KindText(kind)).SetParam("t", iTicketId).Open();
  std::set<int> ids;
  for (; !q.Eof(); q.Next()) ids.insert(q.FieldByName("SCHID").AsInteger());
  return ids;
}

}  // namespace tarnivo
