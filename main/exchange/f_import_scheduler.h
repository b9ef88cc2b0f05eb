#pragma once
// "Importation d'ordres à planifier": the scheduler's units and its planning items not yet given
// to a unit, each in a checkable, sortable list; "Valider" adds the checked ones to the working
// planification and geocodes it.
#include <memory>
#include <string>

#include <QDialog>

#include "data/scheduler_import.h"

class QAction;
class QMenu;

namespace Ui {
class FrmImportScheduler;
}

namespace tarnivo {

class TdmData;
class TListModel;

class TFrmImportScheduler : public QDialog, private TSchedulerImportView {
  Q_OBJECT
public:
  // Loads both lists at once. sSchedulerIniFile: the scheduler's settings file.
  TFrmImportScheduler(TdmData& dm, const std::string& sSchedulerIniFile, QWidget* parent = nullptr);
  ~TFrmImportScheduler() override;

  void btLoadClick();
  void btValidClick();
  void SetAllItemsChecked(bool bChecked);

  // The presenter: its iResult is 1 once "Valider" passed its check.
  TSchedulerImport Import;
  std::unique_ptr<Ui::FrmImportScheduler> ui;
  TListModel* UnitsModel = nullptr;
  TListModel* ItemsModel = nullptr;
  QMenu* pmNoPlanif = nullptr;
  QAction* pitmSelectAll = nullptr;
  QAction* pitmUnselectAll = nullptr;

private:
  void ShowInfo(const std::string& sText) override;
  void ShowProgress(int iPercent) override;
};

}  // namespace tarnivo
