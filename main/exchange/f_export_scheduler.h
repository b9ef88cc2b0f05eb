#pragma once
// "Exportation d'ordres planfiés": the steps of the working set in a checkable, sortable list;
// "Exporter" writes the checked planned steps back into their operations on the ZYL server.
#include <memory>
#include <string>

#include <QDialog>

#include "data/scheduler_export.h"

class QAction;
class QMenu;

namespace Ui {
class FrmExportScheduler;
}

namespace tarnivo {

class TdmData;
class TListModel;

class TFrmExportScheduler : public QDialog {
  Q_OBJECT
public:
  // Fills the list from the working set at once.
  TFrmExportScheduler(TdmData& dm, const std::string& sSchedulerIniFile, QWidget* parent = nullptr);
  ~TFrmExportScheduler() override;

  void FillList();
  // Raises the server's error after the itineraries of what was written are recomputed; the
  // slot's guard shows it in the error box.
  void btValidClick();
  void SetAllChecked(bool bChecked);

  TSchedulerExport Export;
  std::unique_ptr<Ui::FrmExportScheduler> ui;
  TListModel* TicketsModel = nullptr;
  QMenu* pmTickets = nullptr;
  QAction* pitmSelectAll = nullptr;
  QAction* pitmUnselectAll = nullptr;

private:
  TdmData& dm_;
};

}  // namespace tarnivo
