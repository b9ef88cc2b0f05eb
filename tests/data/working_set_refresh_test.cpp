// The data side of the refresh on a real database: the planification selector, the step and
// resource reloads of the working run, and the counters stored only when they change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/d_data.h"
#include "data/working_set_refresh.h"
#include "fakes/ui_fake.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "test_support.h"

namespace tarnivo {
namespace {

class Recorder : public TWorkingSetListener {
public:
  void WorkingSetReloaded(TWorkingSetPart part) override { aEvents.push_back("reloaded " + Name(part)); }
  void WorkingSetChanged(TWorkingSetPart part) override { aEvents.push_back("changed " + Name(part)); }
  static std::string Name(TWorkingSetPart part) {
    const char* names[] = {"planif", "steps", "resources", "clientSelected", "pois", "clients"};
    return names[static_cast<int>(part)];
  }
  std::vector<std::string> aEvents;
};

class WorkingSetRefreshTest : public test::DatabaseTest {
protected:
  void AddPlanif(int iTicket, const std::string& sName) {
    TPlanifSimu p;
    p.iTicketId = iTicket;
    p.sName = sName;
    ASSERT_TRUE(p.InsertIntoDB(MainPlanifDb()));
  }
  void AddStep(int iId, const std::string& sRes, int iGeocoded, TDateTime dtStart) {
    TPlanifDetail s;
    s.iTicketId = kWorkingTicketId;
    s.iId = iId;
    s.sResCode = sRes;
    s.sTourCode = sRes == "-1" ? "-1" : "T1";
    s.iStepOrder = sRes == "-1" ? -1 : iId;
    s.iGeocoded = iGeocoded;
    s.dtStart = dtStart;
    s.dtFrom = DateOf(dtStart);
    s.dtTo = DateOf(dtStart) + 1;
    ASSERT_TRUE(s.InsertToDB(MainPlanifDb()));
  }
  std::string StoredName(int iTicket) {
    TDbQuery q(MainConnectionString, "SELECT PLNSNAME FROM TBPLANIFSIMU WHERE PLNSTICKETID=:t");
    q.SetParam("t", iTicket).Open();
    return q.FieldByName("PLNSNAME").AsString();
  }

  test::TFakeUserInterface ui;
  TdmData dm;
  Recorder recorder;
  const TDateTime dtDay = EncodeDate(2024, 3, 12);
};

TEST_F(WorkingSetRefreshTest, CountersAreStoredOnlyWhenTheyChange) {
  AddPlanif(kWorkingTicketId, "Courante");
  AddStep(1, "3", 100, dtDay + 0.4);
  AddStep(2, "3", 0, dtDay + 0.5);
  AddStep(3, "-1", 90, dtDay + 0.5);
  TPlanifDetailList steps;
  ASSERT_TRUE(steps.LoadFromDB(kWorkingTicketId, dtDay, dtDay + 1, -1, MainPlanifDb()));
  TPlanifSimu planif;
  ASSERT_TRUE(planif.LoadFromDB(kWorkingTicketId, MainPlanifDb()));

  EXPECT_TRUE(UpdatePlanifCounters(planif, steps, MainPlanifDb()));
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(kWorkingTicketId, MainPlanifDb()));
  EXPECT_EQ(stored.iNbReaded, 3);
  EXPECT_EQ(stored.iNbGeocoded, 2);
  EXPECT_EQ(stored.iNbSecto1, 2);

  // Equal counters write nothing: a change made behind the run's back stays.
  TDbQuery(MainConnectionString, "UPDATE TBPLANIFSIMU SET PLNSNAME='Autre'").ExecSQL();
  EXPECT_FALSE(UpdatePlanifCounters(planif, steps, MainPlanifDb()));
  EXPECT_EQ(StoredName(kWorkingTicketId), "Autre");

  // No steps in the range: the counters change to 0 and are stored.
  TPlanifDetailList none;
  EXPECT_TRUE(UpdatePlanifCounters(planif, none, MainPlanifDb()));
  EXPECT_FALSE(UpdatePlanifCounters(planif, none, MainPlanifDb()));
  ASSERT_TRUE(stored.LoadFromDB(kWorkingTicketId, MainPlanifDb()));
  EXPECT_EQ(stored.iNbReaded, 0);
}

TEST_F(WorkingSetRefreshTest, TheSelectorSelectsTheRememberedPlanificationAgain) {
  AddPlanif(kWorkingTicketId, "Courante");
  AddPlanif(7, "Archive");
  TPlanifSelector selector;
  // None selected yet: the working run, here the second item by name.
  EXPECT_EQ(InitPlanifs(dm, selector), 1);
  EXPECT_EQ(selector.Names(), (std::vector<std::string>{"Archive", "Courante"}));
  ASSERT_NE(dm.WorkingSet.PSSelected(), nullptr);
  EXPECT_EQ(dm.WorkingSet.PSSelected()->iTicketId, kWorkingTicketId);

  SelectPlanif(dm, selector, 0);
  EXPECT_EQ(InitPlanifs(dm, selector), 0);
  EXPECT_EQ(dm.WorkingSet.PSSelected(), selector.Item(0));

  // The remembered run is gone: nothing is selected, and the working set points to no freed run.
  TDbQuery(MainConnectionString, "DELETE FROM TBPLANIFSIMU WHERE PLNSTICKETID=7").ExecSQL();
  EXPECT_EQ(InitPlanifs(dm, selector), -1);
  EXPECT_EQ(dm.WorkingSet.PSSelected(), nullptr);
}

TEST_F(WorkingSetRefreshTest, ReloadAndRefreshTellTheViews) {
  AddPlanif(kWorkingTicketId, "Courante");
  AddStep(1, "3", 100, dtDay + 0.4);
  AddStep(2, "4", 100, dtDay + 3.4);  // a tour outside the range
  TResourceDetail r;
  r.iTicketId = kWorkingTicketId;
  r.iId = 3;
  r.sLabel = "Camion 3";
  ASSERT_TRUE(r.InsertToDB(MainPlanifDb()));
  TPlanifSelector selector;
  InitPlanifs(dm, selector);
  dm.WorkingSet.AddListener(&recorder);

  // Without a step list there is nothing to refresh.
  EXPECT_FALSE(RefreshWorkingSet(dm, false));
  LoadWorkingSteps(dm, dtDay, dtDay + 1, MainPlanifDb());
  ASSERT_EQ(dm.WorkingSet.PDLSelected()->Count(), 1);
  EXPECT_TRUE(RefreshWorkingSet(dm, true));
  ASSERT_EQ(dm.WorkingSet.ResourcesSelected()->Count(), 1);
  EXPECT_EQ(dm.WorkingSet.PSSelected()->iNbReaded, 1);
  // The clients reloaded are those the dialogs choose from too.
  EXPECT_EQ(recorder.aEvents, (std::vector<std::string>{"reloaded steps", "changed planif", "reloaded resources",
                                                        "reloaded clientSelected", "reloaded clients"}));
  dm.WorkingSet.RemoveListener(&recorder);

  // Whatever planification is selected, the steps shown are the working run's: so are the
  // ticket and the counters it stores.
  AddPlanif(4, "Ancienne");
  InitPlanifs(dm, selector);
  SelectPlanif(dm, selector, selector.IndexOf(4));
  LoadWorkingSteps(dm, dtDay, dtDay + 4, MainPlanifDb());
  EXPECT_TRUE(RefreshWorkingSet(dm, false));
  EXPECT_EQ(dm.WorkingSet.PSSelected()->iTicketId, kWorkingTicketId);
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(kWorkingTicketId, MainPlanifDb()));
  EXPECT_EQ(stored.iNbReaded, 2);
}

}  // namespace
}  // namespace tarnivo
