#pragma once
// The window "Importation de données": a step file and/or a resource file chosen, analysed at
// once, then imported and geocoded. The import window works on the selected planification; the
// new-planification dialog (dialogs/f_new_planif.h) on one of its own through the same controller.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "data/import_planif.h"

class QTimer;

namespace Ui {
class FrmImportPlanif;
}

namespace tarnivo {

class TdmData;

class TFrmImportPlanif : public QDialog, private TPlanifImportWindow {
  Q_OBJECT
public:
  TFrmImportPlanif(TdmData& dm, TPlanifImportSteps steps, QWidget* parent = nullptr);
  ~TFrmImportPlanif() override;

  void btOpenStepClick();
  void btOpenResourcesClick();
  void AdvSmoothLabel5Click();
  void AdvSmoothLabel7Click();
  void AnalysePlanifFile(const std::string& sFile);
  void AnalyseResourceFile(const std::string& sFile);
  void btValidClick();
  void btCancelClick();
  // The window may close only while no import runs.
  bool FormCloseQuery() const;
  void TimerWorkingTimer();
  // Escape and "Annuler" close only while no import runs.
  void reject() override;

  int iResult() const { return Controller.iResult; }
  int iNewDateFrom() const { return Controller.FiNewDateFrom; }
  int iNewDateTo() const { return Controller.FiNewDateTo; }

  std::unique_ptr<Ui::FrmImportPlanif> ui;
  TPlanifImportController Controller;
  QTimer* TimerWorking = nullptr;
  // The open dialog "od": false when cancelled. A file dialog by default.
  std::function<bool(std::string& sFile)> OpenDialog;
  // The shell's "open" of an example file.
  std::function<void(const std::string& sFile)> OpenFile;

protected:
  TFrmImportPlanif(TdmData& dm, TPlanifImportController::TMode mode, TPlanifImportSteps steps, QWidget* parent);
  void closeEvent(QCloseEvent* event) override;

private:
  // What the controller asks of the window while it imports.
  void ShowProgressText(const std::string& sText) override;
  void SetWorking(bool bOn) override;

  void ShowAnalysis(const TFileAnalysis& a, bool bSteps);
};

}  // namespace tarnivo
