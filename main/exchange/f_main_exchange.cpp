#include "main/exchange/f_main_exchange.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <vector>

#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "data/ttw_credentials.h"
#include "data/workstation_settings.h"
#include "dialogs/f_import_planif.h"
#include "dialogs/f_new_planif.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_translate.h"
#include "main/planif_commands.h"
#include "platform/process.h"
#include "platform/scope_exit.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "services/ttw_actions.h"
#include "ui_f_main.h"

namespace tarnivo {

namespace {

int DayOf(const QDateEdit* picker) { return static_cast<int>(Trunc(FromQDate(picker->date()))); }

}  // namespace

TMainExchange::TMainExchange(TdmData& dm, QWidget& window, Ui::FrmMain& ui, QTimer* tiImportData,
                             const TMainSettings& settings, TWorkingSetViews& views, TWindowTrace& trace)
    : QObject(&window), Watched(dm, *this), dm_(dm), window_(window), ui_(ui), tiImportData_(tiImportData),
      settings_(settings), views_(views), trace_(trace) {
  btnImport = new QPushButton(QStringLiteral("Ajouter"), ui.panPlanifCommands);
  btnImport->setObjectName(QStringLiteral("btnImport"));
  ui.layPlanifCommands->insertWidget(ui.layPlanifCommands->indexOf(ui.btNewPlanifSimu) + 1, btnImport);
  pmImport = new QMenu(btnImport);
  pmImport->setObjectName(QStringLiteral("pmImport"));
  pitmImportData = pmImport->addAction(QStringLiteral("Importer des données"));
  pitmImportData->setObjectName(QStringLiteral("pitmImportData"));

  cbLineWidth = new QComboBox(ui.panPlanifCommands);
  cbLineWidth->setObjectName(QStringLiteral("cbLineWidth"));
  cbLineWidth->setToolTip(QStringLiteral("Epaisseur des tracés KML"));
  for (int i = 1; i <= 10; ++i) cbLineWidth->addItem(QString::number(i));
  cbLineWidth->setCurrentIndex(2);
  ui.layPlanifCommands->insertWidget(ui.layPlanifCommands->indexOf(ui.btnExportPlanifSimu) + 1, cbLineWidth);
  // Hidden, as the planification bar has it: the KML export still takes its width.
  cbLineWidth->hide();

  SaveDialog = [this](const std::string& sFolder, std::string& sFile, TExportKind& kind) {
    QFileDialog sd(&window_, QString(), Q(sFolder));
    sd.setObjectName(QStringLiteral("sd"));
    sd.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const TExportFilter& f : kExportFilters)
      filters << FileFilter(f.sDescription, std::string("*") + f.sExtension);
    sd.setNameFilters(filters);
    sd.selectNameFilter(filters.front());
    sd.selectFile(Q(sFile));
    if (sd.exec() != QDialog::Accepted || sd.selectedFiles().isEmpty()) return false;
    sFile = S(sd.selectedFiles().front());
    kind = static_cast<TExportKind>(std::max<qsizetype>(0, filters.indexOf(sd.selectedNameFilter())));
    return true;
  };
  OpenFile = [](const std::string& sFile) { QDesktopServices::openUrl(QUrl::fromLocalFile(Q(sFile))); };
  ShowImportWindow = [](TFrmImportPlanif& window) { window.exec(); };
  ImportSteps = [this] { return DataModuleImportSteps(dm_); };

  connect(ui.btnExportPlanifSimu, &QPushButton::clicked, this,
          ExclusiveCommand([this] { btnExportPlanifSimuClick(); }));
  connect(btnImport, &QPushButton::clicked, this, Command([this] { btnImportClick(); }));
  connect(pitmImportData, &QAction::triggered, this, ExclusiveCommand([this] { pitmImportDataClick(); }));
  connect(ui.btNewPlanifSimu, &QPushButton::clicked, this, ExclusiveCommand([this] { btNewPlanifSimuClick(); }));
  // The pass pumps events and may show a box: no command starts in the middle of it, and a tick
  // that comes while a command runs waits for the next one.
  connect(tiImportData_, &QTimer::timeout, this, ExclusiveCommand([this] { tiImportDataTimer(); }));
}

void TMainExchange::ShowRange(int iFirstDay, int iLastDay) {
  views_.ShowRange(iFirstDay, iLastDay);
  (void)views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo);
}

void TMainExchange::Reload() { (void)views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo); }

bool TMainExchange::OptimizeTour(const TResourceDetail* res, const std::string& sTourCode) {
  return dm_.XTourOptimizeOneTour(res, sTourCode, false);
}

void TMainExchange::DeleteOrder(const std::string& sOrderId) {
  const TTTWCredentials c(dm_);
  TTWDeleteOrder(c.sAccount, c.sLogin, c.sPassword, "", sOrderId, true);
}

void TMainExchange::Trace(TZYLTypeLog iType, const std::string& sText) {
  dm_.Trace(&dm_.Session, iType, 0, 1, sText);
  trace_.Trace("AutoImport", sText);
}

void TMainExchange::btnImportClick() {
  if (!dm_.WorkingSet.PSSelected()) {
    DisplayInformationBox(kNoPlanifSelected);
    return;
  }
  pmImport->popup(btnImport->mapToGlobal(btnImport->rect().bottomLeft()));
}

void TMainExchange::ImportPlanifData() {
  if (!dm_.WorkingSet.PSSelected()) {
    DisplayInformationBox(kNoPlanifSelected);
    return;
  }
  TFrmImportPlanif window(dm_, ImportSteps(), &window_);
  ShowImportWindow(window);
  ApplyImportResult(window.Controller);
}

void TMainExchange::btNewPlanifSimuClick() {
  TFrmNewPlanif window(dm_, ImportSteps(), &window_);
  ShowImportWindow(window);
  ApplyImportResult(window.Controller);
}

void TMainExchange::ApplyImportResult(const TPlanifImportController& import) {
  if (import.iResult != 1) return;
  // The reload of the file's range and the one after the evaluation refill the views once.
  const TRefillHold hold(views_);
  views_.MarkClientsChanged();
  // The working run's row that the import filled is read into the selector again.
  if (import.WorkedOnItsOwn()) views_.InitPlanifs();
  // Only a step import moves the range to the file's days.
  if (import.bStepsImported) views_.ShowRange(import.FiNewDateFrom, import.FiNewDateTo);
  (void)views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo);
  // The refresh reloads the clients only into a list that shows some: the clients of the file
  // show at once in an empty one too.
  if (views_.ClientsChanged()) views_.LoadClientList();
  // A failed import offers nothing to evaluate.
  if (import.Failed()) return;
  const TArrayOfPlanifTour tours = dm_.aGetTours();
  if (tours.empty()) return;
  if (!AskConfirmation("Evaluation des tournées", "Il y a des tournées sur la période du " + DateToStr(dm_.iDateFrom) +
                                                      " au " + DateToStr(dm_.iDateTo) + ".\r\n" +
                                                      "Voulez-vous évaluer les itinéraires de ces tournées ?"))
    return;
  THourglass hourglass;
  TWriteResult stored;
  {
    const TScopeExit reload([this] { (void)views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo); });
    stored = dm_.RecalcTours(TourCopies(tours));
  }
  if (!stored) DisplayErrorBox(kRecalcNotStoredText, stored.Cause());
}

void TMainExchange::tiImportDataTimer() {
  QTimer* timer = tiImportData_;
  timer->stop();
  // On again whatever the pass did.
  struct TRestart {
    QTimer* t;
    ~TRestart() { t->start(); }
  } restart{timer};
  Watched.sInputDir = settings_.FsStepInputDir;
  Watched.sOutputDir = settings_.FsStepOutputDir;
  // A step file shows its range and reloads after its optimisations: the views refill once for
  // the pass, whatever its files.
  const TRefillHold hold(views_);
  Watched.RunPass();
}

void TMainExchange::btnExportPlanifSimuClick() {
  TPlanifSimu* PS = dm_.WorkingSet.PSSelected();
  if (!PS) {
    DisplayInformationBox(kNoPlanifSelected);
    return;
  }
  const int iDayFrom = DayOf(ui_.dtpFrom), iDayTo = DayOf(ui_.dtpTo);
  std::string sFile = ExportDefaultFileName(iDayFrom, iDayTo);
  TExportKind kind = ekCsv;
  if (!SaveDialog(ProgramFolder(), sFile, kind)) return;
  sFile = ExportFileWithExtension(sFile, kind);
  TExportOutcome outcome;
  {
    THourglass hourglass;
    outcome = ExportPlanifByKind(dm_, *PS, kind, sFile, iDayFrom, iDayTo, cbLineWidth->currentText().toInt());
  }
  if (!outcome.bOk) {
    DisplayErrorBox(outcome.sError);
    return;
  }
  if (AskConfirmation("L'export est terminé.\r\nSouhaitez-vous ouvrir le fichier exporté ?")) OpenFile(sFile);
}

}  // namespace tarnivo
