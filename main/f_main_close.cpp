// The main window's end: the close confirmation, the database maintenance, and the software
// update that runs right after a sign-in.
#include <QCloseEvent>
#include <QCoreApplication>
#include <exception>

#include <fmt/format.h>

#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "gui/c_slot_guard.h"
#include "data/db_compaction.h"
#include "main/f_download.h"
#include "main/f_main.h"
#include "main/software_update.h"
#include "platform/process.h"
#include "platform/signed_file.h"
#include "platform/ui.h"

namespace tarnivo {

void TFrmMain::closeEvent(QCloseEvent* event) {
  bool bClose = false;
  RunGuarded([&] { bClose = FormCloseQuery(); });
  if (!bClose) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

bool TFrmMain::FormCloseQuery() {
  if (bEndWithoutMaintenance) return true;
  // A loop that processes events is still running below this close: it ends first.
  if (IsBusy()) return false;
  // The program as it presents itself: the scheduler's variant is titled by its own name.
  return AskConfirmation(fmt::format("Voulez-vous vraiment fermer {} ?", ApplicationTitle()));
}

void TFrmMain::FormClose() {
  if (bEndWithoutMaintenance) return;
  // Once: a second close event (the application quitting) finds it done.
  bEndWithoutMaintenance = true;
  try {
    std::unique_ptr<TWaitWindow> wait = CreateWaitWindow();
    // Before the sign-in read the settings, the file's value holds as well.
    CompactDatabases(wait.get(), bInitComplete ? Settings.iDbNbDaysRetention : ReadLogRetention(FsIniFile),
                     dm_.MatrixConnection(), dm_.MainDb());
  } catch (const std::exception&) {
    // The program ends whatever the maintenance met.
  }
}

void TFrmMain::CheckSoftwareUpdate() {
  DeleteLeftoverInstallers(ProgramFolder());
  if (!IsNewVersionAvailable(dm_)) return;
  if (!AskConfirmation(dm_.GetLangLabel("STR_SOFT_UPDATE_AVAIL", "Une mise à jour est disponible."),
                       dm_.GetLangLabel("STR_SOFT_UPDATE_AVAIL_CONFIRM", "Souhaitez-vous l'installer maintenant ?")))
    return;
  const TUpdateSettings settings = ReadUpdateSettings(FsIniFile);
  const TUpdateHooks hooks(
      [&settings](const std::string& sUrl, int fd) {
        TFrmDownload frm;
        return frm.DownloadFile(sUrl, settings, fd);
      },
      StartOpenFile,
      [this] {
        // The program ends for the installer, without the maintenance of a close.
        bEndWithoutMaintenance = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
      });
  DownloadAndRunInstaller(settings, ProgramFolder(), hooks);
}

}  // namespace tarnivo
