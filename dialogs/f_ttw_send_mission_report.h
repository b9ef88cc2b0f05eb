#pragma once
// The mission report: shown modally after a send or cancel command that had failures, with the
// counts and one row per failure.
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

namespace Ui {
class FTTWSendMissionReport;
}

namespace tarnivo {

class TListModel;

class TFTTWSendMissionReport : public QDialog {
  Q_OBJECT
public:
  explicit TFTTWSendMissionReport(QWidget* parent = nullptr);
  ~TFTTWSendMissionReport() override;

  // iTypeOperation 0 for sending, 1 for cancelling.
  void SetReportValues(int iTypeOperation, int iNbSuccess, int iNbError);
  void SetErrors(const std::vector<std::string>& slMissions, const std::vector<std::string>& slErrors);

  std::unique_ptr<Ui::FTTWSendMissionReport> ui;
  TListModel* lvError = nullptr;
};

}  // namespace tarnivo
