/*
 * Lets the user pick clients and put them in order, then generates steps for them. The presenter p
 * holds both lists; the handlers pass it row numbers or search text, and FillLists redraws both
 * lists from it. Rows are passed as positions, so the lists must be redrawn after a change before
 * the next click is read. btSendClick asks two dialogs for the details and only then generates.
 */
#include "dialogs/f_generate_step.h"

#include <algorithm>

#include <QHeaderView>
#include <QMenu>
#include <QTreeView>

#include "data/tour_edits.h"
#include "dialogs/f_confirm_generation_step.h"
#include "dialogs/f_valid_express.h"
#include "gui/c_convert.h"
#include "gui/c_menus.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "lists/c_list_model.h"
#include "ui_f_generate_step.h"

namespace tarnivo {

namespace {
// The row indexes of a list's selected rows, in list order.
std::vector<int> SelectedRows(const QTreeView* list) {
  // The selection model may give the rows in the order they were picked. After sorting, rows
  // clicked as 4, 1, 3 come back as 1, 3, 4.
  std::vector<int> rows;
  for (const QModelIndex& i : list->selectionModel()->selectedRows()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}
}  // namespace

TFrmGenStep::TFrmGenStep(TTourEdits& dm, TPlanifDb db, QWidget* parent)
    : QDialog(parent), p(dm, std::move(db)), ui(std::make_unique<Ui::FrmGenStep>()), dm_(dm) {
  ui->setupUi(this);
  // The window is the Qt parent of both models and deletes them. Both use the same columns, so a
  // client looks alike on either side.
  lvClient_ = new TListModel(GenStepClientColumns(), NoImageIcon, this);
  lvClientSelected_ = new TListModel(GenStepClientColumns(), NoImageIcon, this);
  SetUpListView(ui->lvClient, lvClient_, true, TListHeader::lhFixed);
  SetUpListView(ui->lvClientSelected, lvClientSelected_, true, TListHeader::lhFixed);
  for (QTreeView* list : {ui->lvClient, ui->lvClientSelected}) {
    list->header()->resizeSection(0, 12);
    AddSelectAllMenu(list, new QMenu(list));
  }
  connect(ui->eSearch, &QLineEdit::textChanged, this, Guarded([this](const QString& s) {
            p.eSearchChange(S(s));
            FillLists();
          }));
  connect(ui->btEditSearch, &QPushButton::clicked, this, Guarded([this] {
            p.btEditSearchClick();
            FillLists();
          }));
  connect(ui->btEditCancel, &QPushButton::clicked, this, Guarded([this] {
            // Clearing the box would emit textChanged and run the search handler as well. With its
            // signals blocked, the presenter gets the cancel alone and the lists are filled once.
            const QSignalBlocker block(ui->eSearch);
            ui->eSearch->clear();
            p.btEditCancelClick();
            FillLists();
          }));
  connect(ui->cbAutoSelect, &QCheckBox::toggled, this, Guarded([this](bool b) { p.cbAutoSelect = b; }));
  connect(ui->sbSelect, &QToolButton::clicked, this, Guarded([this] { sbSelectClick(); }));
  connect(ui->lvClient, &QTreeView::doubleClicked, this, Guarded([this] { sbSelectClick(); }));
  connect(ui->sbUnSelect, &QToolButton::clicked, this, Guarded([this] { sbUnSelectClick(); }));
  connect(ui->lvClientSelected, &QTreeView::doubleClicked, this, Guarded([this] { sbUnSelectClick(); }));
  // The direction is a row offset: -1 moves towards the top, 1 towards the end.
  connect(ui->sbTop, &QToolButton::clicked, this, Guarded([this] { MoveSelected(-1); }));
  connect(ui->sbBottom, &QToolButton::clicked, this, Guarded([this] { MoveSelected(1); }));
  connect(ui->btSend, &QPushButton::clicked, this, Guarded([this] { btSendClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Shows the presenter's starting lists, before any search or selection.
  FillLists();
  CenterOnScreen(this);
}

TFrmGenStep::~TFrmGenStep() = default;

// Looks up the clients afresh in the working set on each call, then replaces the rows of both
// lists.
void TFrmGenStep::FillLists() {
  const TClientsById clients = ClientsById(dm_.WorkingSet.lCLIENT());
  lvClient_->SetRows(GenStepClientRows(p.lvClient, clients));
  lvClientSelected_->SetRows(GenStepClientRows(p.lvClientSelected, clients));
}

void TFrmGenStep::sbSelectClick() {
  p.AddSelectedClient(SelectedRows(ui->lvClient));
  FillLists();
}

void TFrmGenStep::sbUnSelectClick() {
  p.RemoveSelectedClient(SelectedRows(ui->lvClientSelected));
  FillLists();
}

// Moves the chosen client by one place. Without a chosen row nothing happens.
void TFrmGenStep::MoveSelected(int iDirection) {
  const int iRow = ChosenRow(ui->lvClientSelected);
  if (iRow < 0) return;
  // The presenter returns the row where the client now stands. It is kept because FillLists
  // replaces the rows, and the selection has to be set again by number.
  const int iNew = p.SwapSelectedClients(iRow, iDirection);
  FillLists();
  // The moved client alone stays chosen, so that the next click moves it on.
  const QModelIndex moved = lvClientSelected_->index(iNew, 0);
  ui->lvClientSelected->selectionModel()->setCurrentIndex(
      moved, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Leaving either dialog without confirming stops here, with nothing generated and the choice
// intact. Both dialogs are still alive when Generate runs, as their presenters supply its
// arguments.
void TFrmGenStep::btSendClick() {
  TFrmConfGenStep conf(this);
  conf.exec();
  if (!conf.p.bOK) return;
  TFrmValidExpress placement(dm_, this);
  placement.exec();
  if (placement.p.iResult == 0) return;
  const TGenerationResult result =
      p.Generate(conf.p.Quantity(), conf.p.DurationMinutes(), conf.p.dtpFrom, conf.p.dtpTo, placement.p.sRes,
                 placement.p.sTour, placement.p.IsNewTour(), placement.p.dtExec);
  // Nothing made (the box said so): the choice stays for another try. Once some steps exist,
  // another try would make them twice.
  if (result.iCreated == 0 && result.iFailed > 0) return;
  // Reached with 2 created and 1 failed, and also with none created and none failed; 0 created and
  // 3 failed keeps the window open.
  accept();
}

}  // namespace tarnivo
