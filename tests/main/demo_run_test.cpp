#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "data/d_data.h"
#include "fakes/demo_working_set.h"
#include "fakes/ui_fake.h"
#include "gui_support.h"
#include "main/c_carto_gm.h"
#include "main/c_list_model.h"
#include "main/f_main.h"
#include "dialogs/f_send_tour.h"
#include "main/f_main_lists.h"
#include "main/f_main_map.h"
#include "main/f_main_missions.h"
#include "main/f_main_tours.h"
#include "main/f_main_views.h"
#include "map_recording_page.h"
#include "platform/files.h"
#include "services/registrations.h"
#include "test_support.h"
#include "ui_f_main.h"
#include "ui_f_main_tours.h"
#include "ui_f_send_tour.h"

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
  EXPECT_EQ(frm.Views->Tours->lvTour->rowCount(), test::kDemoTours);
  EXPECT_EQ(frm.Views->Lists->lvTickets->rowCount(), test::kDemoPlannedSteps + test::kDemoUnplannedSteps);
  frm.ui->stprMain->setCurrentWidget(frm.ui->stpTour);
  test::SaveGrab(&frm, "demo_tours");
  // The map page loads the shipped page after the sign-in (the grab is for the eye: the
  // tours stay unchecked, the unplanned steps show).
  frm.ui->stprMain->setCurrentWidget(frm.ui->stpMap);
  EXPECT_TRUE(test::WaitUntil([&] { return frm.MapPage->GMAP->bInitialized; }, 20000));
  test::WaitUntil([] { return false; }, 1000);  // the page draws what it was sent
  test::SaveGrab(&frm, "demo_map");

  // The demonstration terminals: a tour sent reads "Envoyé", and "Reçu" after the next
  // synchronisation, which runs every minute.
  TMainMissions& missions = *frm.Missions;
  EXPECT_TRUE(missions.tiSynchroIE->isActive());
  frm.Views->Tours->uiTour->lvTour->setCurrentIndex(frm.Views->Tours->lvTour->index(0, 0));
  const TPlanifTour tour = frm.Views->Tours->aTours.at(0);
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
}

}  // namespace
}  // namespace tarnivo
