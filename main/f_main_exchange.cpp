/*
 * Adds the KML line-width box to the planification bar and runs the export of the selected
 * planification. The constructor installs the default SaveDialog and OpenFile functions and binds
 * the button; a click then takes the day range, asks for file and format, exports under an
 * hourglass and reports the outcome. Both functions are members, so the click takes the same path
 * when they are replaced.
 */
#include "main/f_main_exchange.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPushButton>
#include <QUrl>

#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "main/c_convert.h"
#include "main/c_slot_guard.h"
#include "main/f_main.h"
#include "main/planif_commands.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "ui_f_main.h"

namespace tarnivo {

namespace {

int DayOf(const QDateEdit* picker) { return static_cast<int>(Trunc(FromQDate(picker->date()))); }

QString QtFilter(const TExportFilter& f) {
  return Q(f.sDescription) + QStringLiteral(" (*") + Q(f.sExtension) + QStringLiteral(")");
}

}  // namespace

TMainExchange::TMainExchange(TdmData& dm, TFrmMain& frm) : QObject(&frm), dm_(dm), frm_(frm) {
  Ui::FrmMain& ui = *frm.ui;
  cbLineWidth = new QComboBox(ui.panPlanifCommands);
  cbLineWidth->setObjectName(QStringLiteral("cbLineWidth"));
  cbLineWidth->setToolTip(QStringLiteral("Epaisseur des tracés KML"));
  // Item texts run from 1 to 10, so index 2 below preselects width 3; the export reads the text,
  // not the index.
  for (int i = 1; i <= 10; ++i) cbLineWidth->addItem(QString::number(i));
  cbLineWidth->setCurrentIndex(2);
  ui.layPlanifCommands->insertWidget(ui.layPlanifCommands->indexOf(ui.btnExportPlanifSimu) + 1, cbLineWidth);

  SaveDialog = [this](const std::string& sFolder, std::string& sFile, TExportKind& kind) {
    QFileDialog sd(&frm_, QString(), Q(sFolder));
    sd.setObjectName(QStringLiteral("sd"));
    sd.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    // The filters keep the order of kExportFilters, because a filter's position is cast to
    // TExportKind below.
    for (const TExportFilter& f : kExportFilters) filters << QtFilter(f);
    sd.setNameFilters(filters);
    sd.selectNameFilter(filters.front());
    sd.selectFile(Q(sFile));
    if (sd.exec() != QDialog::Accepted || sd.selectedFiles().isEmpty()) return false;
    sFile = S(sd.selectedFiles().front());
    // An unmatched filter gives -1, which max turns into 0, the first kind.
    kind = static_cast<TExportKind>(std::max<qsizetype>(0, filters.indexOf(sd.selectedNameFilter())));
    return true;
  };
  OpenFile = [](const std::string& sFile) { QDesktopServices::openUrl(QUrl::fromLocalFile(Q(sFile))); };

  connect(ui.btnExportPlanifSimu, &QPushButton::clicked, this, ExclusiveCommand([this] { btnExportPlanifSimuClick(); }));
}

void TMainExchange::btnExportPlanifSimuClick() {
  TPlanifSimu* PS = dm_.WorkingSet.PSSelected();
  if (!PS) {
    DisplayInformationBox(kNoPlanifSelected);
    return;
  }
  const int iDayFrom = DayOf(frm_.ui->dtpFrom), iDayTo = DayOf(frm_.ui->dtpTo);
  std::string sFile = ExportDefaultFileName(iDayFrom, iDayTo);
  TExportKind kind = ekCsv;
  if (!SaveDialog(ProgramFolder(), sFile, kind)) return;
  // The format is known only after the dialog, so the extension is settled here and OpenFile gets
  // this same name.
  sFile = ExportFileWithExtension(sFile, kind);
  TExportOutcome outcome;
  {
    // The block ends the hourglass before a message box opens.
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
