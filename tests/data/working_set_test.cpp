/*
 * Checks how a working set tells its listeners that a part was replaced or changed, and how the
 * data module centres a map window. The listener tests drive the set through its setters, Changed,
 * Reloaded and Clear, then read what a recording or an acting listener saw. The map test puts a
 * recording map view into the data module and compares the calls it received.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/d_data.h"
#include "data/map_view.h"
#include "data/working_set.h"
#include "working_set_recorder.h"

namespace tarnivo {
namespace {

using Calls = std::vector<std::string>;
using test::TRecordingWorkingSetListener;

TEST(WorkingSet, EachPartReplacedIsAnnouncedAsReloaded) {
  TWorkingSet ws;
  // Declared after ws, so it is destroyed first and unregisters while ws still exists.
  TRecordingWorkingSetListener listener(ws);
  // Passed by address where the lists are moved in as unique_ptr: the run stays the test's, and
  // the set hands back the same pointer.
  TPlanifSimu run;
  ws.SetPSSelected(&run);
  ws.SetPDLSelected(std::make_unique<TPlanifDetailList>());
  ws.SetResourcesSelected(std::make_unique<TResourceList>());
  ws.SetClientSelected(std::make_unique<TClientList>());
  ws.SetlPOI(std::make_unique<TPOIList>());
  ws.SetlCLIENT(std::make_unique<TClientList>());
  EXPECT_EQ(listener.calls, (Calls{"reload planif", "reload steps", "reload resources", "reload client view",
                                   "reload pois", "reload clients"}));
  EXPECT_EQ(ws.PSSelected(), &run);

  listener.calls.clear();
  ws.Changed(TWorkingSetPart::wspSteps);
  ws.Reloaded(TWorkingSetPart::wspClients);
  EXPECT_EQ(listener.calls, (Calls{"change steps", "reload clients"}));

  listener.calls.clear();
  ws.Clear();
  // Clear announces the parts as well, one call for each of the six set above.
  EXPECT_EQ(listener.calls.size(), 6u);
  EXPECT_FALSE(ws.PSSelected() || ws.PDLSelected() || ws.ResourcesSelected() || ws.ClientSelected() || ws.lPOI() ||
               ws.lCLIENT());
}

// A listener that runs a given action when it is told.
class TActingListener : public TWorkingSetListener {
public:
  std::function<void()> action;
  int iCalls = 0;
  void WorkingSetReloaded(TWorkingSetPart) override {
    ++iCalls;
    if (action) action();
  }
  void WorkingSetChanged(TWorkingSetPart) override { ++iCalls; }
};

TEST(WorkingSet, AListenerSeesTheNewListWhenTold) {
  TWorkingSet ws;
  TActingListener listener;
  const TPlanifDetailList* seen = nullptr;
  // Reads the set from inside the notification: the pointer equals the fresh list only if the
  // setter stores it before it tells the listeners.
  listener.action = [&] { seen = ws.PDLSelected(); };
  ws.AddListener(&listener);
  auto steps = std::make_unique<TPlanifDetailList>();
  // Taken before the move, which leaves steps null.
  const TPlanifDetailList* fresh = steps.get();
  ws.SetPDLSelected(std::move(steps));
  EXPECT_EQ(seen, fresh);
  ws.RemoveListener(&listener);
}

TEST(WorkingSet, ListenersRegisterOnceAndMayLeaveWhileTold) {
  TWorkingSet ws;
  TActingListener first, second, third;
  ws.AddListener(&first);
  ws.AddListener(&first);  // told once
  ws.AddListener(&second);
  ws.AddListener(&third);
  // A null listener must leave no entry behind that the Reloaded calls below would call through.
  ws.AddListener(nullptr);
  // The first removes itself and the third: the third, gone before its turn, is not told.
  first.action = [&] {
    ws.RemoveListener(&first);
    ws.RemoveListener(&third);
  };
  ws.Reloaded(TWorkingSetPart::wspSteps);
  EXPECT_EQ(first.iCalls, 1);
  EXPECT_EQ(second.iCalls, 1);
  EXPECT_EQ(third.iCalls, 0);
  ws.Reloaded(TWorkingSetPart::wspSteps);
  EXPECT_EQ(first.iCalls, 1);
  // Two in all: the second listener, registered between the two that leave, misses neither round.
  EXPECT_EQ(second.iCalls, 2);
  // The last one still registered, since the action took out the other two.
  ws.RemoveListener(&second);
}

class TRecordingMapView : public TMapView {
public:
  void Show() override { calls.push_back("show"); }
  void CenterLL(double dLati, double dLongi, int zoom) override {
    // std::to_string writes six decimals, so 48.5 is recorded as 48.500000 in the expected
    // strings.
    calls.push_back("center " + std::to_string(dLati) + " " + std::to_string(dLongi) + " " + std::to_string(zoom));
  }
  Calls calls;
};

TEST(CenterMap, ShowsAPlacedPositionInTheMapWindow) {
  struct Case {
    double dLati, dLongi;
    Calls expected;
  };
  // An empty list means that not even Show is called. The bounds themselves are positions: -90 and
  // -180 are shown, while -90.5 is already refused.
  const Case cases[] = {
      {48.5, 2.25, {"show", "center 48.500000 2.250000 12"}},
      {-90, -180, {"show", "center -90.000000 -180.000000 12"}},
      {-90.5, 2.25, {}},  // out of range: no position
      {-91, 2.25, {}},
      {48.5, -181, {}},
  };
  for (const Case& c : cases) {
    // A new module and a new map for each case, so that map.calls holds the calls of this case
    // alone.
    TdmData dm;
    TRecordingMapView map;
    dm.CartoGMV3 = &map;
    dm.CenterMap(c.dLati, c.dLongi, 12);
    EXPECT_EQ(map.calls, c.expected) << c.dLati << " " << c.dLongi;
  }
  TdmData dm;
  EXPECT_NO_THROW(dm.CenterMap(48.5, 2.25, 12));  // no map window installed
}

}  // namespace
}  // namespace tarnivo
