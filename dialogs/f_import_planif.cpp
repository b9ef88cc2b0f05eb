/*
 * Lets the user choose a step file and a resource file, shows the analysis of each at once, and
 * imports on validation. The controller does the work and calls back through ShowProgressText and
 * SetWorking while it runs. The working timer has two uses: it moves the progress bar, and its
 * being active marks an import in progress, which blocks closing. SetWorking must therefore be
 * switched off again for the window to close.
 */
#include "dialogs/f_import_planif.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "Commun/u_MultiLangue.h"
#include "gui/c_convert.h"
#include "gui/c_plain_text.h"
#include "gui/c_slot_guard.h"
#include "gui/c_translate.h"
#include "platform/files.h"
#include "platform/process.h"
#include "ui_f_import_planif.h"

namespace tarnivo {

namespace {

// Milliseconds between two readings of the stored progress, so the bar moves at most once every
// five seconds.
constexpr int kWorkingTimerMs = 5000;

// The program folder's Exemples, else the copy that comes with the resources.
std::string ExampleFile(const char* sName) {
  const std::string sFolder = IncludeTrailingPathDelimiter(ProgramFolder());
  const std::string sFile = ResolveFileName(sFolder, std::string("Exemples/") + sName);
  return FileExists(sFile) ? sFile : ResolveFileName(sFolder, std::string("resources/Exemples/") + sName);
}

}  // namespace

// The public constructor fixes the mode to the selected planification; a derived window picks its
// own through the protected one.
TFrmImportPlanif::TFrmImportPlanif(TdmData& dm, TPlanifImportSteps steps, QWidget* parent)
    : TFrmImportPlanif(dm, TPlanifImportController::imSelected, std::move(steps), parent) {}

// The controller receives this window while it is still being built. It must not call back before
// setupUi has run and the timer exists, since SetWorking uses both.
TFrmImportPlanif::TFrmImportPlanif(TdmData& dm, TPlanifImportController::TMode mode, TPlanifImportSteps steps,
                                   QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmImportPlanif>()),
      Controller(dm, mode, std::move(steps), static_cast<TPlanifImportWindow&>(*this)) {
  ui->setupUi(this);
  TimerWorking = new QTimer(this);
  TimerWorking->setObjectName(QStringLiteral("TimerWorking"));
  TimerWorking->setInterval(kWorkingTimerMs);
  ui->dtpDateExec->setDate(ToQDate(Controller.dtExec));

  // Held as a function so that another way of choosing a file can be put in its place. sFile is
  // written only when a file was accepted; on a cancel it stays as it was.
  OpenDialog = [this](std::string& sFile) {
    QFileDialog od(this, QString(), Q(ProgramFolder()), ImportFileFilters());
    od.setObjectName(QStringLiteral("od"));
    od.setDefaultSuffix(QStringLiteral("CSV"));
    od.setFileMode(QFileDialog::ExistingFile);
    if (od.exec() != QDialog::Accepted || od.selectedFiles().isEmpty()) return false;
    sFile = S(od.selectedFiles().front());
    return true;
  };
  // fromLocalFile turns the path into a proper file URL, so spaces and special characters in a
  // folder name do not break it.
  OpenFile = [](const std::string& sFile) { QDesktopServices::openUrl(QUrl::fromLocalFile(Q(sFile))); };

  connect(ui->btOpenSteps, &QPushButton::clicked, this, Guarded([this] { btOpenStepClick(); }));
  connect(ui->btOpenResources, &QPushButton::clicked, this, Guarded([this] { btOpenResourcesClick(); }));
  connect(ui->AdvSmoothLabel5, &QLabel::linkActivated, this, Guarded([this] { AdvSmoothLabel5Click(); }));
  connect(ui->AdvSmoothLabel7, &QLabel::linkActivated, this, Guarded([this] { AdvSmoothLabel7Click(); }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, Guarded([this] { btCancelClick(); }));
  connect(TimerWorking, &QTimer::timeout, this, Guarded([this] { TimerWorkingTimer(); }));
}

TFrmImportPlanif::~TFrmImportPlanif() = default;

void TFrmImportPlanif::btOpenStepClick() {
  std::string sFile;
  // A cancelled choice leaves the earlier file's name and analysis on show.
  if (!OpenDialog(sFile)) return;
  SetPlainText(ui->labOpenStep, sFile);
  AnalysePlanifFile(sFile);
}

void TFrmImportPlanif::btOpenResourcesClick() {
  std::string sFile;
  if (!OpenDialog(sFile)) return;
  SetPlainText(ui->labOpenResource, sFile);
  AnalyseResourceFile(sFile);
}

void TFrmImportPlanif::AdvSmoothLabel5Click() { OpenFile(ExampleFile("exemple_ressources.CSV")); }

void TFrmImportPlanif::AdvSmoothLabel7Click() { OpenFile(ExampleFile("exemple_etapes.CSV")); }

void TFrmImportPlanif::ShowProgressText(const std::string& sText) {
  SetPlainText(ui->labProgress, TranslateText(sText));
  // Paints at once: an ordinary update would wait for the event loop, which may not run again
  // until the import step is over.
  ui->labProgress->repaint();
}

// Called by the controller around its work. Starting the timer also makes FormCloseQuery refuse,
// and stopping it allows closing again.
void TFrmImportPlanif::SetWorking(bool bOn) {
  if (bOn) {
    // The bar starts from zero, so a second import does not open with the last one's progress.
    ui->pb->setValue(0);
    ui->pb->show();
    ui->labInfo->show();
    TimerWorking->start();
  } else {
    TimerWorking->stop();
    ui->pb->hide();
    ui->labInfo->hide();
  }
  ui->btCancel->setEnabled(!bOn);
  ui->btValid->setEnabled(!bOn);
}

void TFrmImportPlanif::ShowAnalysis(const TFileAnalysis& a, bool bSteps) {
  // Set once the window shows: in the chosen language here.
  SetPlainText(bSteps ? ui->labSepStep : ui->labSepResource, TranslateText(a.sSepLabel));
  SetPlainText(bSteps ? ui->labNbStep : ui->labNbResource, TranslateText(a.sCount));
  SetPlainText(bSteps ? ui->labControlStep : ui->labControlResource, TranslateText(a.sControl));
}

void TFrmImportPlanif::AnalysePlanifFile(const std::string& sFile) {
  // Emptied before the analysis, so an exception in it does not leave the previous file's
  // separator on show.
  ui->labSepStep->clear();
  ShowAnalysis(Controller.AnalysePlanifFile(sFile), true);
}

void TFrmImportPlanif::AnalyseResourceFile(const std::string& sFile) {
  ui->labSepResource->clear();
  ShowAnalysis(Controller.AnalyseResourceFile(sFile), false);
}

// Copies the name and date into the controller before it validates. The window closes only on
// success; otherwise it stays open for another try.
void TFrmImportPlanif::btValidClick() {
  Controller.sPlanifName = S(ui->edPlanifName->text());
  Controller.dtExec = FromQDate(ui->dtpDateExec->date());
  if (Controller.Validate()) accept();
}

void TFrmImportPlanif::btCancelClick() { reject(); }

// Reads the timer as the sign of a running import, so the timer must not be started for anything
// else.
bool TFrmImportPlanif::FormCloseQuery() const { return !TimerWorking->isActive(); }

void TFrmImportPlanif::TimerWorkingTimer() {
  const int iProgress = Controller.StoredProgress();
  // A negative value means there is no progress to show, and the bar keeps its last position.
  if (iProgress >= 0) ui->pb->setValue(iProgress);
}

// An ignored close event leaves the window open. An accepted one goes on to QDialog, which calls
// reject, where the same test is made again.
void TFrmImportPlanif::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery())
    QDialog::closeEvent(event);
  else
    event->ignore();
}

void TFrmImportPlanif::reject() {
  // Escape and the title bar's button come here too.
  if (FormCloseQuery()) QDialog::reject();
}

}  // namespace tarnivo
