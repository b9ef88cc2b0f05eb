/*
 * Lists the working set's steps with check boxes and hands the checked state of each to the
 * export. A row carries its step's index in iId, which ties the displayed order to the step list
 * both when the rows are gathered and when they are refreshed. After an export that sent
 * something, the rows are rebuilt and the working set is told, before success or failure is
 * reported.
 */
#include "main/exchange/f_export_scheduler.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>

#include "data/d_data.h"
#include "gui/c_menus.h"
#include "gui/c_slot_guard.h"
#include "lists/c_list_model.h"
#include "lists/scheduler_rows.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "ui_f_export_scheduler.h"

namespace tarnivo {

TFrmExportScheduler::TFrmExportScheduler(TdmData& dm, const std::string& sSchedulerIniFile, QWidget* parent)
    : QDialog(parent), Export(dm, sSchedulerIniFile), ui(std::make_unique<Ui::FrmExportScheduler>()), dm_(dm) {
  ui->setupUi(this);
  TicketsModel = new TListModel(SchedulerStepColumns(), NoImageIcon, this);
  SetUpListView(ui->lvTickets, TicketsModel, false);
  pmTickets = new QMenu(this);
  const TSelectAllEntries entries =
      AddSelectAllMenu(ui->lvTickets, pmTickets, {}, [this](bool bChecked) { SetAllChecked(bChecked); });
  pitmSelectAll = entries.pitmSelectAll;
  pitmUnselectAll = entries.pitmUnselectAll;
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, Guarded([this] { reject(); }));
  FillList();
}

TFrmExportScheduler::~TFrmExportScheduler() = default;

void TFrmExportScheduler::FillList() {
  TicketsModel->SetRows(
      SchedulerStepRows(dm_.WorkingSet.PDLSelected(), dm_.WorkingSet.PSSelected(), dm_.WorkingSet.ResourcesSelected()));
}

void TFrmExportScheduler::SetAllChecked(bool bChecked) { TicketsModel->SetAllChecked(bChecked); }

void TFrmExportScheduler::btValidClick() {
  ui->labInfo->hide();
  TStepRows rows;
  // With no step list the export is given no rows. Unchecked steps are passed too, with false, in
  // the order shown.
  if (const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected())
    for (const TListRow& r : TicketsModel->Rows())
      if (TPlanifDetail* s = steps->Item(r.iId)) rows.push_back({s, r.iCheck == 1});
  const TSchedulerExport::TOutcome outcome = Export.Export(rows);
  if (outcome.Sent() > 0) {
    // The exported steps show their new status; the checks stay as the user left them.
    TListRows fresh = SchedulerStepRows(dm_.WorkingSet.PDLSelected(), dm_.WorkingSet.PSSelected(),
                                        dm_.WorkingSet.ResourcesSelected());
    // The fresh rows stand in step order, the shown ones perhaps sorted. If row 0 shows step 4, it
    // takes fresh[4] and keeps its own check; reading fresh[0] would put another step there.
    for (std::size_t i = 0; i < fresh.size() && i < TicketsModel->Rows().size(); ++i) {
      const TListRow& old = TicketsModel->Rows()[i];
      if (old.iId >= 0 && static_cast<std::size_t>(old.iId) < fresh.size()) {
        TListRow row = fresh[static_cast<std::size_t>(old.iId)];
        row.iCheck = old.iCheck;
        TicketsModel->SetRow(static_cast<int>(i), std::move(row));
      }
    }
    dm_.WorkingSet.Changed(TWorkingSetPart::wspSteps);
  }
  // Thrown only after the refresh, so steps sent before the failure already show their state. The
  // throw also skips accept, which leaves the window open.
  if (!outcome.bSucceeded) throw Exception(outcome.sMessage);
  ShowMessage(outcome.sMessage);
  ui->pb->hide();
  ui->labInfo->hide();
  accept();
}

}  // namespace tarnivo
