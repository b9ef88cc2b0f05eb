// The client and point-of-interest pages' "Importer" and "Exporter": the file dialogs, the
// import or export (data/import_clients.h), the reports and the opening of an exported file.
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "data/import_clients.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_translate.h"
#include "main/f_main.h"
#include "main/f_main_lists.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

// The open dialog of the imports, in the program folder; empty when none was chosen.
std::string ChooseImportFile(QWidget* parent) {
  QFileDialog od(parent, QString(), Q(ProgramFolder()), ImportFileFilters());
  od.setObjectName(QStringLiteral("od"));
  od.setAcceptMode(QFileDialog::AcceptOpen);
  od.setFileMode(QFileDialog::ExistingFile);
  od.setDefaultSuffix(QStringLiteral("CSV"));
  if (od.exec() != QDialog::Accepted || od.selectedFiles().isEmpty()) return {};
  return S(od.selectedFiles().front());
}

// The save dialog of the exports, preset with the file name.
std::string ChooseExportFile(QWidget* parent, const std::string& sName) {
  QFileDialog fsExport(parent, QString(), Q(ProgramFolder()), FileFilter("Texte", "*.CSV *.csv"));
  fsExport.setObjectName(QStringLiteral("fsExport"));
  fsExport.setAcceptMode(QFileDialog::AcceptSave);
  fsExport.setDefaultSuffix(QStringLiteral("TXT"));
  fsExport.selectFile(Q(sName));
  if (fsExport.exec() != QDialog::Accepted || fsExport.selectedFiles().isEmpty()) return {};
  return S(fsExport.selectedFiles().front());
}

// The report of an import in one box: its refusal, its success, or the lines it refused or
// could not store under sErrors.
bool ReportImport(bool bOk, const std::string& sError, const std::string& sCaption, const std::string& sSuccess,
                  const std::string& sErrors) {
  if (!bOk) {
    DisplayErrorBox(sCaption, sError);
    return false;
  }
  if (Trim(sError).empty()) {
    DisplayInformationBox(sCaption, sSuccess);
  } else {
    DisplayErrorBox(sCaption, sErrors + "\n" + Trim(sError));
  }
  return true;
}

// The report of an export, then the offer to open the file written.
void ReportExport(bool bOk, const std::string& sReport, const std::string& sFile) {
  // A failed export is not followed by "L'export est terminé".
  if (!bOk) {
    DisplayErrorBox(sReport);
    return;
  }
  if (!FileExists(sFile)) return;
  if (AskConfirmation("L'export est terminé.\r\nSouhaitez-vous ouvrir le fichier exporté ?"))
    QDesktopServices::openUrl(QUrl::fromLocalFile(Q(sFile)));
}

std::string ExportFileName(const TdmData& dm, const char* sSuffix) {
  const TPlanifSimu* ps = dm.WorkingSet.PSSelected();
  return (ps ? ps->sName : std::string()) + sSuffix;
}

}  // namespace

void TFrmMain::ConnectFileExchange(TMainLists& lists) {
  connect(&lists, &TMainLists::clientImportRequested, this, Guarded([this] { btnClientImportClick(); }));
  connect(&lists, &TMainLists::clientExportRequested, this, Guarded([this] { btnClientExportClick(); }));
  connect(&lists, &TMainLists::poiImportRequested, this, Guarded([this] { sbImportPOIClick(); }));
  connect(&lists, &TMainLists::poiExportRequested, this, Guarded([this] { sbExportPOIClick(); }));
}

void TFrmMain::btnClientImportClick() {
  const std::string sFile = ChooseImportFile(this);
  if (sFile.empty()) return;
  std::string sError;
  bool bOk = false;
  {
    THourglass hourglass;
    bOk = ImportClientFile(dm_, sFile, dm_.bUpdateClientAlreadyPresent, sError);
  }
  if (!ReportImport(bOk, sError, "Importation de clients.", "L'importation de clients a été réalisée avec succès.",
                    "L'importation de clients a rencontré des erreurs :"))
    return;
  FReloadClient = true;
  ReloadClientList();
}

void TFrmMain::sbImportPOIClick() {
  const std::string sFile = ChooseImportFile(this);
  if (sFile.empty()) return;
  std::string sError;
  bool bOk = false;
  {
    THourglass hourglass;
    bOk = ImportPOIFile(dm_, sFile, sError);
  }
  if (ReportImport(bOk, sError, "Importation de POI", "L'importation de points d'intérêt a été réalisée avec succès.",
                   "L'importation de points d'intérêt a rencontré des erreurs :"))
    FillPOI();
}

void TFrmMain::btnClientExportClick() {
  const std::string sFile = ChooseExportFile(this, ExportFileName(dm_, "_CLIENT.CSV"));
  if (sFile.empty()) return;
  std::string sReport;
  bool bOk = false;
  {
    THourglass hourglass;
    bOk = ExportClientFile(dm_.WorkingSet.lCLIENT(), sFile, sReport);
  }
  ReportExport(bOk, sReport, sFile);
}

void TFrmMain::sbExportPOIClick() {
  const std::string sFile = ChooseExportFile(this, ExportFileName(dm_, "_POI.CSV"));
  if (sFile.empty()) return;
  std::string sReport;
  bool bOk = false;
  {
    THourglass hourglass;
    bOk = ExportPOIFile(dm_.WorkingSet.lPOI(), sFile, sReport);
  }
  ReportExport(bOk, sReport, sFile);
}

}  // namespace tarnivo
