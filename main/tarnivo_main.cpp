// Program entry: one instance at a time, the application titled "Tarnivo", the data module
// created and started before the main window, whose creation reads it, then the event loop.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>

#include "Commun/u_zyl_const.h"
#include "data/d_data.h"
#include "dialogs/f_select_client.h"
#include "gui/c_style.h"
#include "main/c_user_interface.h"
#include "main/c_web_view_root.h"
#include "main/f_main.h"
#include "main/shell.h"
#include "platform/instance_lock.h"
#include "platform/large_block.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "services/registrations.h"

namespace {

// Qt ends the process when it finds no display; say it in one line instead.
bool HasDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarnivo;
  RunWithHeapSettings(argv);
  if (!HasDisplay()) {
    std::fprintf(stderr, "tarnivo: no display to open the window on (run it in a desktop session or under xvfb-run)\n");
    return 2;
  }
  SetCommandLine(argc, argv);
  // A second instance stops before it touches the program folder's files.
  std::string sLockError;
  if (IsAlreadyRunning(&sLockError)) {
    std::fprintf(stderr, "tarnivo: already running from this folder\n");
    return 1;
  }
  if (!sLockError.empty()) {
    std::fprintf(stderr, "tarnivo: %s\n", sLockError.c_str());
    return 1;
  }
  if (AllowWebViewAsRoot())
    std::fprintf(stderr, "tarnivo: running as root: the map's web view runs without its sandbox\n");
  QApplication app(argc, argv);
  QApplication::setApplicationName(kApplicationTitle);
  SetApplicationTitle(kApplicationTitle);
  ApplyApplicationStyle(app);
  TQtUserInterface ui;
  TQtClientChooser clientChooser;

  InitProcessSettings();
  RegisterServiceTypes();
  dmData = std::make_unique<TdmData>();
  // A process ended by a library's exit() (the web view's browser does when it cannot start)
  // leaves the main window alive: the data module's teardown would tell its views, whose Qt
  // is gone by then. Runs before the module's own static destructor; a normal end has reset it.
  std::atexit([] { (void)dmData.release(); });
  dmData->DataModuleCreate();
  // A damaged main database (named with its newest good backup) or one of a later program ends
  // the program there: a window on it would show an empty planification as if it were the day's.
  int iResult = 1;
  if (dmData->DatabasesUsable()) {
    TFrmMain frmMain(*dmData);
    if (!frmMain.Terminated()) {
      frmMain.show();
      iResult = QApplication::exec();
    }
  }
  // The window first, then the module, whichever way the window ended.
  dmData.reset();
  return iResult;
}
