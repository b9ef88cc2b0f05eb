#include "dialogs/f_ttw_send_mission_report.h"

#include <QTreeWidgetItem>

#include "dialogs/ttw_send_mission_report.h"
#include "ui_f_ttw_send_mission_report.h"

namespace tarnivo {

TFTTWSendMissionReport::TFTTWSendMissionReport(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FTTWSendMissionReport>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  ui->lvError->setColumnWidth(0, 100);
  ui->lvError->setColumnWidth(1, 380);
}

TFTTWSendMissionReport::~TFTTWSendMissionReport() = default;

void TFTTWSendMissionReport::SetReportValues(int iTypeOperation, int iNbSuccess, int iNbError) {
  setWindowTitle(QString::fromStdString(MissionReportCaption(iTypeOperation)));
  ui->labTotalMissions->setText(QString::fromStdString(MissionReportSummary(iTypeOperation, iNbSuccess, iNbError)));
}

void TFTTWSendMissionReport::SetErrors(const std::vector<std::string>& slMissions,
                                       const std::vector<std::string>& slErrors) {
  ui->lvError->setUpdatesEnabled(false);
  ui->lvError->clear();
  for (const auto& [sMission, sError] : MissionReportRows(slMissions, slErrors)) {
    auto* item = new QTreeWidgetItem(ui->lvError, {QString::fromStdString(sMission), QString::fromStdString(sError)});
    // An error longer than its column (a transport error and its detail) reads whole on hover.
    item->setToolTip(1, QString::fromStdString(sError));
  }
  ui->lvError->setUpdatesEnabled(true);
}

}  // namespace tarnivo
