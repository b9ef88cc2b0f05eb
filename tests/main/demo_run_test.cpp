#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "data/d_data.h"
#include "data/scheduler_origin.h"
#include "dialogs/f_roadbook.h"
#include "dialogs/f_send_tour.h"
#include "dialogs/f_ttw_send_mission_report.h"
#include "fakes/demo_working_set.h"
#include "fakes/demo_xtour.h"
#include "fakes/ui_fake.h"
#include "gui_support.h"
#include "lists/c_list_model.h"
#include "main/map/c_carto_gm.h"
#include "main/f_main.h"
#include "main/f_main_lists.h"
#include "main/map/f_main_map.h"
#include "main/missions/f_main_missions.h"
#include "main/f_main_tours.h"
#include "main/f_main_views.h"
#include "main_window_access.h"
#include "map_recording_page.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/files.h"
#include "services/registrations.h"
#include "test_support.h"
#include "ui_f_main.h"
#include "ui_f_main_tours.h"
#include "ui_f_roadbook.h"
#include "ui_f_send_tour.h"
#include "ui_f_ttw_send_mission_report.h"

extern char** environ;

namespace tarnivo {
namespace {

// The peers program of the demonstration run, started on a program folder as scripts/run does.
class TDemoPeers {
public:
  explicit TDemoPeers(const std::string& sFolder) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string sProgram = TARNIVO_DEMO_PEERS;
    char* argv[] = {const_cast<char*>(sProgram.c_str()), const_cast<char*>(sFolder.c_str()), nullptr};
    if (posix_spawn(&pid_, sProgram.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
  }
  ~TDemoPeers() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  // What the program printed, up to and with its last line, the password.
  std::string Banner() {
    std::string s;
    char c;
    while (s.find("Mot de passe") == std::string::npos || s.back() != '\n') {
      if (::read(out_, &c, 1) != 1) break;
      s += c;
    }
    return s;
  }

private:
  pid_t pid_ = -1;
  int out_ = -1;
};

class DemoRunTest : public test::DatabaseTest {
protected:
  test::TFakeUserInterface ui;
};

TEST_F(DemoRunTest, TheProgramSignsInWithTheAccountThePeersPrint) {
  test::WriteFileBytes(dir.file("tarnivo.lng"), test::ReadFileBytes(test::SourceDir() / "resources" / "tarnivo.lng"));
  // The program folder's resources, as the demonstration script copies them.
  test::CopyMapPage(dir.path());
  TDemoPeers peers(dir.str());
  const std::string sBanner = peers.Banner();
  const std::size_t at = sBanner.find("Mot de passe");
  ASSERT_NE(at, std::string::npos) << sBanner;
  const std::string sPassword = Trim(sBanner.substr(at + std::string("Mot de passe").size()));
  EXPECT_EQ(sPassword.size(), 10u);
  ASSERT_TRUE(test::WaitUntil([&] { return FileExists(dir.file("demo_peers.ready")); }));

  RegisterServiceTypes();
  TdmData dm;
  dm.DataModuleCreate();
  TFrmMain frm(dm);
  frm.show();
  // The demonstration folder remembers the account: only the password is left to type.
  EXPECT_EQ(frm.ui->edAccount->text(), QString("DEMO"));
  EXPECT_EQ(frm.ui->edLogin->text(), QString("demo"));
  EXPECT_EQ(frm.focusWidget(), frm.ui->edPwd);
  EXPECT_EQ(frm.WebBrowser, nullptr);
  frm.ui->edPwd->setText(QString::fromStdString(sPassword));
  frm.sbtnConnectClick();
  for (const test::TRecordedBox& box : ui.boxes) ADD_FAILURE() << box.sText;
  EXPECT_TRUE(frm.bInitComplete);
  EXPECT_TRUE(frm.ui->spMenu->isVisible());
  test::SaveGrab(&frm, "demo_after_login");
  // The peers wrote the demonstration working set for today: the tours page shows it.
  EXPECT_EQ(test::ViewsOf(frm).Tours->lvTour->rowCount(), test::kDemoTours);
  EXPECT_EQ(test::ViewsOf(frm).Lists->lvTickets->rowCount(), test::kDemoPlannedSteps + test::kDemoUnplannedSteps);
  frm.ui->stprMain->setCurrentWidget(frm.ui->stpTour);
  test::SaveGrab(&frm, "demo_tours");
  // The map page loads the shipped page after the sign-in (the grab is for the eye: the
  // tours stay unchecked, the unplanned steps show).
  frm.ui->stprMain->setCurrentWidget(frm.ui->stpMap);
  EXPECT_TRUE(test::WaitUntil([&] { return test::MapPageOf(frm).GMAP->bInitialized; }, 20000));
  test::WaitUntil([] { return false; }, 1000);  // the page draws what it was sent
  test::SaveGrab(&frm, "demo_map");

  // The demonstration terminals: a tour sent reads "Envoyé", and "Reçu" after the next
  // synchronisation, which runs every minute.
  TMainMissions& missions = test::MissionsOf(frm);
  EXPECT_TRUE(missions.tiSynchroIE->isActive());
  test::ViewsOf(frm).Tours->uiTour->lvTour->setCurrentIndex(test::ViewsOf(frm).Tours->lvTour->index(0, 0));
  const TPlanifTour tour = test::ViewsOf(frm).Tours->aTours.at(0);
  test::OnNextModal([](QWidget* w) {
    if (auto* dialog = qobject_cast<TFrmSendTour*>(w)) dialog->ui->btnSend->click();
  });
  ui.ScriptAnswers({true});
  missions.pmSendTour->findChild<QAction*>("pitmSendTourOrder")->trigger();
  auto statuses = [&] {
    std::set<std::string> seen;
    for (const TPlanifDetail* s : dm.aGetSteps(tour.sResCode.str(), tour.sTourCode.str())) seen.insert(s->sLastStatus);
    return seen;
  };
  EXPECT_EQ(statuses(), std::set<std::string>{"Envoyé"});
  missions.btnSynchroIE->click();
  EXPECT_EQ(statuses(), std::set<std::string>{"Reçu"});

  // The itineraries: on the map, on the itinerary sheet, and sent through the relay to the
  // terminals; no box says that a peer failed.
  ui.boxes.clear();
  test::MapPageOf(frm).GMAP->DrawItinerary("1", {{48.85, 2.35}, {48.86, 2.37}}, 255);
  {
    TFrmRoadBook sheet(dm, {}, &frm);
    sheet.ui->btShow->click();
    EXPECT_GT(test::RowCount(sheet.ui->lvRoadBook), 2);
  }
  for (const test::TRecordedBox& box : ui.boxes) ADD_FAILURE() << box.sText;
  ui.ScriptAnswers({true, true});
  std::vector<std::string> failures;
  test::OnNextModal([&](QWidget* w) {
    auto* report = qobject_cast<TFTTWSendMissionReport*>(w);
    ASSERT_NE(report, nullptr);
    for (int i = 0; i < test::RowCount(report->ui->lvError); ++i)
      failures.push_back(test::CellText(report->ui->lvError, i, 1).toStdString());
    report->accept();
  });
  missions.pmSendSimu->findChild<QAction*>("pitmSendPlanifTour")->trigger();
  // The unplanned steps alone, which no vehicle takes.
  EXPECT_EQ(failures, std::vector<std::string>{"Identifiant TomTom du véhicule absent"});
}

TEST_F(DemoRunTest, TheSetMovesToTheDayOfTheStartWithTheStepsThatHaveNoDay) {
  const TDateTime dtDay = EncodeDate(2026, 3, 10);
  test::WriteDemoWorkingSet(dtDay);
  // A step of the track import (no validity, started on the set's day) and an express step
  // without any date.
  test::TStepSpec track;
  track.iId = 900;
  track.sRes = "1";
  track.sTour = "T1";
  track.iOrder = 12;
  track.iGeocoded = 100;
  track.dtStart = dtDay + 0.6;
  test::InsertStep(track);
  test::TStepSpec express;
  express.iId = 901;
  express.iGeocoded = 100;
  test::InsertStep(express);

  test::WriteDemoWorkingSet(dtDay + 3);
  EXPECT_DOUBLE_EQ(test::StoredStep(900).dtStart, dtDay + 3 + 0.6);
  EXPECT_EQ(test::StoredStep(900).dtFrom, 0);
  EXPECT_EQ(test::StoredStep(901).dtStart, 0);
  EXPECT_EQ(test::StoredStep(901).dtFrom, 0);
  EXPECT_DOUBLE_EQ(test::StoredStep(1).dtFrom, dtDay + 3);
  // The tours are all on the new day.
  TPlanifDetailList steps;
  steps.LoadFromDB(1, dtDay + 3, dtDay + 4, -1, MainPlanifDb());
  EXPECT_EQ(steps.Count(), test::kDemoPlannedSteps + test::kDemoUnplannedSteps + 1);
  // A start on the same day moves nothing.
  test::WriteDemoWorkingSet(dtDay + 3);
  EXPECT_DOUBLE_EQ(test::StoredStep(1).dtFrom, dtDay + 3);
}

TEST_F(DemoRunTest, TheSetScalesToTheToursAskedForAndBack) {
  const TDateTime dtDay = EncodeDate(2026, 3, 10);
  const auto count = [](const char* sSQL) {
    TDbQuery q(MainConnectionString, sSQL);
    q.Open();
    return q.Field(0).AsInteger();
  };
  const int iStandardSteps = test::kDemoPlannedSteps + test::kDemoUnplannedSteps;
  const struct {
    int iTours, iVehicles, iSteps;
  } sizes[] = {
      {test::kDemoTours, test::kDemoTours, iStandardSteps},
      {10, 10, iStandardSteps + 7 * test::kDemoScaledTourSteps},
      {10, 10, iStandardSteps + 7 * test::kDemoScaledTourSteps},  // the same size again: moved, not added
      {test::kDemoTours, test::kDemoTours, iStandardSteps},
  };
  for (const auto& size : sizes) {
    test::WriteDemoWorkingSet(dtDay, size.iTours);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBRESOURCE WHERE RESTICKETID=1"), size.iVehicles) << size.iTours;
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBPLANIFDETAIL WHERE PLNDTICKETID=1"), size.iSteps) << size.iTours;
    EXPECT_EQ(count("SELECT COUNT(DISTINCT PLNDID) FROM TBPLANIFDETAIL WHERE PLNDTICKETID=1"), size.iSteps)
        << size.iTours;
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBCLIENT"), test::kDemoClients) << size.iTours;
  }
  // Every step of the large set is on the set's day.
  test::WriteDemoWorkingSet(dtDay, 10);
  TPlanifDetailList steps;
  steps.LoadFromDB(1, dtDay, dtDay + 1, -1, MainPlanifDb());
  EXPECT_EQ(steps.Count(), iStandardSteps + 7 * test::kDemoScaledTourSteps);
}

// A scheduler import adds the server's units and orders to the run; a start without a size asked
// for keeps them, the set only moved to the day.
TEST_F(DemoRunTest, AStartWithoutASizeKeepsWhatTheUserImported) {
  const TDateTime dtDay = EncodeDate(2026, 3, 10);
  test::WriteDemoWorkingSet(dtDay);
  for (int iUnit : {101, 102, 103}) {
    test::TResourceSpec unit;
    unit.iId = iUnit;
    ASSERT_TRUE(test::NewResource(unit)->InsertToDB(MainPlanifDb()));
    RecordSchedulerItem(TSchedulerOrigin::soUnit, 1, iUnit, MainPlanifDb());
  }
  test::TStepSpec order;
  order.iId = 9101;
  order.dtFrom = dtDay;
  order.dtTo = dtDay + 1;
  test::InsertStep(order);
  RecordSchedulerItem(TSchedulerOrigin::soOperation, 1, 9101, MainPlanifDb());
  test::WriteDemoWorkingSet(dtDay + 1);
  const auto count = [](const char* sSQL) {
    TDbQuery q(MainConnectionString, sSQL);
    q.Open();
    return q.Field(0).AsInteger();
  };
  EXPECT_EQ(count("SELECT COUNT(*) FROM TBRESOURCE WHERE RESTICKETID=1"), test::kDemoTours + 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM TBPLANIFDETAIL WHERE PLNDTICKETID=1"),
            test::kDemoPlannedSteps + test::kDemoUnplannedSteps + 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM TBSCHEDULERITEM WHERE SCHTICKETID=1"), 4);
  EXPECT_DOUBLE_EQ(test::StoredStep(9101).dtFrom, dtDay + 1);
}

TEST(DemoXTour, EachVehicleTakesNoMoreThanItsCapacity) {
  XT_PlanningOptimize_Request request;
  request.iDateOptimization = static_cast<std::int32_t>(EncodeDate(2026, 3, 10));
  // Two vehicles at the same depot: the first holds 10, the second 15.
  for (const auto& [iId, iCapacity] : {std::pair{1, 10}, std::pair{2, 15}}) {
    XT_Depot& d = request.vehicules.AddNew();
    d.id = iId;
    d.dLatitudeFrom = d.dLatitudeTo = 48.75;
    d.dLongitudeFrom = d.dLongitudeTo = 2.35;
    d.iFrom = 8 * 3600;
    d.iTo = 18 * 3600;
    d.categories.Set({iCapacity});
  }
  // Six orders of 6 each, and one that a vehicle has already: 7 on the first.
  for (int i = 0; i < 6; ++i) {
    XT_Order& o = request.orders.AddNew();
    o.idPln = 100 + i;
    o.dLatitude = 48.85 + i * 0.001;
    o.dLongitude = 2.35;
    o.iDuration = 600;
    o.quantities.Set({6});
  }
  XT_Order& fixed = request.orders.AddNew();
  fixed.idPln = 200;
  fixed.idUnit = 1;
  fixed.bIsUnitFixed = true;
  fixed.dLatitude = 48.8;
  fixed.dLongitude = 2.3;
  fixed.quantities.Set({-7});  // a pick-up loads the vehicle as well
  const auto answer = test::DemoXTourPlan(request);
  std::map<int, int> load;
  std::map<int, int> quantity;
  for (std::size_t i = 0; i < request.orders.Count(); ++i)
    quantity[request.orders[i]->idPln] = std::abs(request.orders[i]->quantities[0]);
  for (std::size_t i = 0; i < answer->ordersPlanned.Count(); ++i)
    if (const XT_Order_Planned* e = answer->ordersPlanned[i]; e->idPln != 0) load[e->idUnit] += quantity[e->idPln];
  EXPECT_EQ(load[1], 7);   // its own order, and no room for one of 6
  EXPECT_EQ(load[2], 12);  // two of 6
  EXPECT_EQ(answer->unscheduledOrdersId.Count(), 4u);
}

}  // namespace
}  // namespace tarnivo
