/*
 * Shows the outcome of a mission command: a caption and a summary worded for the operation, above
 * a list of failures. The texts and rows come from free functions, and the two setters can be
 * called in either order before the dialog is shown.
 */
#include "dialogs/f_ttw_send_mission_report.h"

#include <QHeaderView>

#include "dialogs/ttw_send_mission_report.h"
#include "lists/c_list_model.h"
#include "ui_f_ttw_send_mission_report.h"

namespace tarnivo {

TFTTWSendMissionReport::TFTTWSendMissionReport(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FTTWSendMissionReport>()) {
  ui->setupUi(this);
  // Replaces the whole set of window flags, so a button not named here, such as minimize, is not
  // requested. Changing flags hides a visible window, hence the call before the first show.
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  lvError = new TListModel(MissionReportColumns(), NoImageIcon, this);
  SetUpListView(ui->lvError, lvError, false, TListHeader::lhFixed);
  // The first column starts at 100 pixels and the last one takes the remaining width when the
  // dialog is enlarged.
  ui->lvError->header()->resizeSection(0, 100);
  ui->lvError->header()->setStretchLastSection(true);
}

TFTTWSendMissionReport::~TFTTWSendMissionReport() = default;

void TFTTWSendMissionReport::SetReportValues(int iTypeOperation, int iNbSuccess, int iNbError) {
  setWindowTitle(QString::fromStdString(MissionReportCaption(iTypeOperation)));
  ui->labTotalMissions->setText(QString::fromStdString(MissionReportSummary(iTypeOperation, iNbSuccess, iNbError)));
}

void TFTTWSendMissionReport::SetErrors(const std::vector<std::string>& slMissions,
                                       const std::vector<std::string>& slErrors) {
  lvError->SetRows(MissionReportListRows(slMissions, slErrors));
}

}  // namespace tarnivo
