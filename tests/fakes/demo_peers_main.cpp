// The loopback peers of the demonstration run: the ZYL server with the demonstration account, the
// Orvanet service, the map service, the tour-optimisation service and the WEBFLEET peer with two
// vehicles and its relay, on 127.0.0.1. Points the settings of the program folder given as
// argument at them, writes the demonstration working set into the folder's database (or moves it
// to today; --tours N scales it to N tours), prints the account to sign in with, and serves until
// it is told to stop (SIGINT, SIGTERM) or a day has passed. --xtour-delay S makes the optimisation
// answer S seconds late, as a service thinking would.
#include <signal.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <string>

#include "Commun/connection_strings.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const_log.h"
#include "fakes/demo_getmap.h"
#include "fakes/demo_orvanet.h"
#include "fakes/demo_webfleet.h"
#include "fakes/demo_working_set.h"
#include "fakes/demo_xtour.h"
#include "fakes/demo_zyl.h"
#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "fakes/xtour_server.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "services/registrations.h"

namespace {

constexpr std::time_t kLongestRunSeconds = 24 * 3600;
// A large day of the dispatchers' is 240 tours; a week of them (about 50,000 steps) is still a
// demonstration.
constexpr int kMostDemoTours = 1200;
// Long enough to see the window wait and cancel it, short of any time-out.
constexpr int kLongestXTourDelaySeconds = 55;

}  // namespace

int main(int argc, char** argv) {
  using namespace tarnivo;
  using namespace tarnivo::test;
  // tarnivo_demo_peers <program folder> [--scheduler] [--tours N] [--xtour-delay S]
  bool bScheduler = false, bUsage = argc < 2 || !DirectoryExists(argv[1]);
  // No size asked for: the working set is kept as the user left it.
  int iTours = 0;
  int iXTourDelay = 0;
  for (int i = 2; i < argc && !bUsage; ++i) {
    const std::string sArg = argv[i];
    if (sArg == "--scheduler")
      bScheduler = true;
    else if (sArg == "--tours" && i + 1 < argc && TryStrToInt(argv[i + 1], iTours) && iTours >= kDemoTours &&
             iTours <= kMostDemoTours)
      ++i;
    else if (sArg == "--xtour-delay" && i + 1 < argc && TryStrToInt(argv[i + 1], iXTourDelay) && iXTourDelay >= 0 &&
             iXTourDelay <= kLongestXTourDelaySeconds)
      ++i;
    else
      bUsage = true;
  }
  if (bUsage) {
    std::fprintf(stderr,
                 "usage: tarnivo_demo_peers <program folder> [--scheduler] [--tours N (%d to %d)]"
                 " [--xtour-delay S (0 to %d seconds)]\n",
                 kDemoTours, kMostDemoTours, kLongestXTourDelaySeconds);
    return 2;
  }
  const std::string sFolder = IncludeTrailingPathDelimiter(argv[1]);

  // Stop requests are taken by sigtimedwait below, not by the default handlers.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  RegisterServiceTypes();
  TDemoZylServer zyl(TDemoAccount{.sPassword = NewDemoPassword()});
  TDemoOrvanet orvanet;
  TDemoGetMap getmap;

  FakeXTourServer xtour;
  xtour.Plan(DemoXTourPlan);
  // The optimisation thinks that long before it answers: the window's wait can be seen.
  xtour.Delay(iXTourDelay * 1000);

  TDemoWebfleet webfleet(TDemoWebfleetAccount{.sPassword = NewDemoPassword()});
  webfleet.PointFolderAt(sFolder);

  TIniFile settings(ResolveFileName(sFolder, "tarnivo.ini"));
  settings.WriteString("WebServices", "ZYL", zyl.BaseUrl());
  settings.WriteString("WebServices", "Orvanet", orvanet.Url());
  settings.WriteString("WebServices", "GetMap", getmap.Url());
  settings.WriteString("WebServices", "XTour", xtour.Url());
  settings.WriteString("WebServices", "News", "");  // no outside page in the demonstration
  settings.WriteString("GUI", "LastAccount", zyl.Account().sAccount);
  settings.WriteString("GUI", "LastUserLogin", zyl.Account().sLogin);
  // The scheduler's settings file beside the program switches the scheduler variant on.
  const std::string sSchedulerIni = ResolveFileName(sFolder, "OrvaneScheduler.ini");
  if (bScheduler) {
    TIniFile(sSchedulerIni).WriteString("WEBSERVICES", "Planning", zyl.BaseUrl() + "IZYLPlanning");
  } else if (FileExists(sSchedulerIni)) {
    DeleteFile(sSchedulerIni);
  }

  const std::string sDatabase = ResolveFileName(sFolder, "TARNIVO.MDB");
  if (FileExists(sDatabase)) {
    MainConnectionString = sDatabase;
    SetEventLogDatabase(sDatabase);
    SetConfigDatabase(sDatabase);
    try {
      WriteDemoWorkingSet(Now(), iTours);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tarnivo_demo_peers: no demonstration working set: %s\n", e.what());
    }
    CloseAllDatabases();
  }

  std::printf(
      "Demonstration peers on 127.0.0.1:\n"
      "  resource-management server  %s\n"
      "  geocoding service           %s\n"
      "  map service (itineraries)   %s\n"
      "  tour optimisation           %s\n"
      "  WEBFLEET                    %s\n"
      "  WEBFLEET relay (https)      %s\n"
      "Sign in with:\n"
      "  Compte             %s\n"
      "  Nom d'utilisateur  %s\n"
      "  Mot de passe       %s\n",
      zyl.BaseUrl().c_str(), orvanet.Url().c_str(), getmap.Url().c_str(), xtour.Url().c_str(),
      webfleet.ExternUrl().c_str(), webfleet.Relay() ? webfleet.Relay()->Url().c_str() : "-",
      zyl.Account().sAccount.c_str(), zyl.Account().sLogin.c_str(), zyl.Account().sPassword.c_str());
  std::fflush(stdout);
  // Whoever started the peers waits for this file before starting the program.
  TIniFile(sFolder + "demo_peers.ready").WriteString("Peers", "ZYL", zyl.BaseUrl());

  const timespec longest{kLongestRunSeconds, 0};
  sigtimedwait(&stop, nullptr, &longest);
  DeleteFile(sFolder + "demo_peers.ready");
  return 0;
}
