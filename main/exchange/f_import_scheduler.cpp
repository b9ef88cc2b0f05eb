/*
 * Loads units and planning items into two checkable lists, then passes the checked state of both
 * to the import under the name typed. The rows refer to the import's own containers by index, so
 * lists and containers must come from the same load. The dialog gives itself to Validate, and
 * ShowInfo and ShowProgress put texts and percentages on show. Only a stored result closes the
 * window.
 */
#include "main/exchange/f_import_scheduler.h"

#include <utility>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QTreeView>

#include "Commun/u_MultiLangue.h"
#include "data/d_data.h"
#include "gui/c_convert.h"
#include "gui/c_plain_text.h"
#include "gui/c_menus.h"
#include "gui/c_slot_guard.h"
#include "lists/c_list_model.h"
#include "lists/scheduler_rows.h"
#include "platform/date_time.h"
#include "platform/ui.h"
#include "ui_f_import_scheduler.h"

namespace tarnivo {

namespace {

// Two overloads let CheckedRows take containers of unique_ptr or of plain values; for a unique_ptr
// the more specialised one is chosen.
template <class T>
const T* Ptr(const std::unique_ptr<T>& p) {
  return p.get();
}
template <class T>
const T* Ptr(const T& value) {
  return &value;
}

// The checked state of each row, in the order shown.
template <class T, class Items>
std::vector<TCheckedRow<T>> CheckedRows(const TListModel& model, const Items& items) {
  // The pointers are borrowed from items and own nothing, so they hold only as long as that
  // container keeps its elements. A row whose iId is no index of it is left out.
  std::vector<TCheckedRow<T>> rows;
  for (const TListRow& r : model.Rows())
    if (r.iId >= 0 && static_cast<std::size_t>(r.iId) < items.size())
      rows.push_back({Ptr(items[static_cast<std::size_t>(r.iId)]), r.iCheck == 1});
  return rows;
}

}  // namespace

TFrmImportScheduler::TFrmImportScheduler(TdmData& dm, const std::string& sSchedulerIniFile, QWidget* parent)
    : QDialog(parent), Import(dm, sSchedulerIniFile, dm.MainDb()), ui(std::make_unique<Ui::FrmImportScheduler>()) {
  ui->setupUi(this);
  // The new run's default name, a value the user may keep, in the chosen language.
  ui->edPlanifName->setText(Q(TranslateText(S(ui->edPlanifName->text()))));
  UnitsModel = new TListModel(SchedulerUnitColumns(), NoImageIcon, this);
  ItemsModel = new TListModel(SchedulerItemColumns(), NoImageIcon, this);
  SetUpListView(ui->lvUnits, UnitsModel, false);
  SetUpListView(ui->lvNoPlanif, ItemsModel, false);
  pmNoPlanif = new QMenu(this);
  const TSelectAllEntries entries =
      AddSelectAllMenu(ui->lvNoPlanif, pmNoPlanif, {}, [this](bool bChecked) { SetAllItemsChecked(bChecked); });
  pitmSelectAll = entries.pitmSelectAll;
  pitmUnselectAll = entries.pitmUnselectAll;
  connect(ui->btLoad, &QPushButton::clicked, this, Guarded([this] { btLoadClick(); }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, Guarded([this] { reject(); }));
  // The first load is not started by a button, so it gets its guard here.
  RunGuarded([this] { btLoadClick(); });
}

TFrmImportScheduler::~TFrmImportScheduler() = default;

void TFrmImportScheduler::btLoadClick() {
  THourglass hourglass;
  // A false result leaves the units shown as they are, and the items are loaded all the same.
  if (Import.LoadUnits()) UnitsModel->SetRows(SchedulerUnitRows(Import.FUnits));
  std::string sMessage;
  if (Import.LoadItems(sMessage)) {
    ItemsModel->SetRows(SchedulerItemRows(Import.opeConsoNonDispatched, Now()));
  } else {
    ShowMessage(sMessage);
  }
}

void TFrmImportScheduler::SetAllItemsChecked(bool bChecked) { ItemsModel->SetAllChecked(bChecked); }

void TFrmImportScheduler::btValidClick() {
  ui->labInfo->hide();
  // The import pumps events while it stores the items it was given: its buttons stay off
  // meanwhile, so that no "Charger" frees those items under it and no second import starts.
  class TButtonsOff {
  public:
    explicit TButtonsOff(std::vector<QPushButton*> buttons) : buttons_(std::move(buttons)) {
      for (QPushButton* b : buttons_) b->setEnabled(false);
    }
    // Being in the destructor, this also runs when the import throws, so the buttons do not stay
    // disabled.
    ~TButtonsOff() {
      for (QPushButton* b : buttons_) b->setEnabled(true);
    }

  private:
    std::vector<QPushButton*> buttons_;
  };
  TSchedulerImport::TOutcome outcome;
  {
    // The inner block ends the guard before the outcome is shown, so the buttons work again when
    // the window stays open.
    const TButtonsOff off({ui->btLoad, ui->btValid, ui->btCancel});
    outcome =
        Import.Validate(S(ui->edPlanifName->text()), CheckedRows<zyl::TZYLUnitData>(*UnitsModel, Import.FUnits),
                        CheckedRows<TZYLPlanningItemConsoRecord>(*ItemsModel, Import.opeConsoNonDispatched), *this);
  }
  // An import that did not start leaves both lists and their checks alone and puts the focus on
  // the name, ready for another try.
  if (!outcome.bStarted) {
    ShowMessage(outcome.sMessage);
    ui->edPlanifName->setFocus();
    return;
  }
  ShowMessage(outcome.sMessage);
  ui->pb->hide();
  // Nothing was written: the window stays, its failed phase on show.
  if (!outcome.bStored) return;
  ui->labInfo->hide();
  accept();
}

void TFrmImportScheduler::ShowInfo(const std::string& sText) {
  SetPlainText(ui->labInfo, TranslateText(sText));
  ui->labInfo->show();
  // A repaint draws at once, where update would wait for the event loop while the import is still
  // busy.
  ui->labInfo->repaint();
}

void TFrmImportScheduler::ShowProgress(int iPercent) {
  ui->pb->setValue(iPercent);
  ui->pb->show();
  ui->pb->repaint();
}

}  // namespace tarnivo
