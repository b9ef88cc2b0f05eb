#pragma once
// The scheduler's side of the loopback ZYL server: the account's units, the planning items not
// yet dispatched (packed in the answer's attachment), and the operations that the export reads,
// writes and whose itineraries it recomputes. Writes and recomputations are recorded, and an
// operation answers the unit and status last written (unit 0, status 1 before); a write can be
// scripted to fail. Used by the window tests and the demonstration run.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Commun/position.h"
#include "data/scheduler_items.h"
#include "fakes/zyl_server.h"

namespace tarnivo::test {

struct TSchedulerUnit {
  int iId = 0;
  std::string sCode, sName, sZipCode, sLocality;
  double dLati = kNoLatitude, dLongi = kNoLongitude;
  int iDayBegin = 480, iDayEnd = 1080;
  double dCapacity = 0;
};

// What SetOperationAndPlanningitem received.
struct TSchedulerWrite {
  int iId = 0;
  double dtBegin = 0, dtEnd = 0, dtBeginTh1 = 0, dtEndTh1 = 0;
  int iUnit = 0;
  int iStatus = 0;
};

class TSchedulerPeer {
public:
  // Scripts GetUnits, XGetPlanningItemsNoDispatched, GetOperationEx, SetOperationAndPlanningitem
  // and RecalculateItinerary on the server (whose services are added already).
  TSchedulerPeer(FakeZylServer& server, std::vector<TZYLPlanningItemRecordV2> items, std::vector<TSchedulerUnit> units);

  std::vector<TSchedulerWrite> Writes() const;
  std::vector<std::pair<int, int>> Recomputes() const;  // (unit, day) in call order
  int OperationReads() const;
  // The n-th write from now on (1 the next) answers a server fault.
  void FailWrite(int n);

private:
  struct TState;
  std::shared_ptr<TState> state_;
};

// The demonstration's scheduler: three vans and a handful of items around Paris, due within the
// days after dtToday; one of them with a linked item before it.
std::vector<TZYLPlanningItemRecordV2> DemoPlanningItems(TDateTime dtToday);
std::vector<TSchedulerUnit> DemoSchedulerUnits();

}  // namespace tarnivo::test
