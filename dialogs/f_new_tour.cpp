/*
 * Edits a tour as two lists of step ids held by the presenter, aLeft for the available steps and
 * aRight for the tour's own. A button changes those ids through the presenter, then ShowLists
 * rebuilds both views from them, so the views hold no state of their own. Init must run before the
 * dialog is shown, since it loads the presenter, the day range and the resources. Validation
 * checks the input, may ask about step validity, and closes the dialog only once the write has
 * succeeded.
 */
#include "dialogs/f_new_tour.h"

#include <algorithm>

#include <QItemSelectionModel>
#include <QMenu>

#include "Commun/u_gestion_chaine.h"
#include "data/tour_views.h"
#include "gui/c_convert.h"
#include "gui/c_menus.h"
#include "gui/c_slot_guard.h"
#include "lists/c_list_model.h"
#include "planning/u_planif_basis_resource.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "ui_f_new_tour.h"

namespace tarnivo {

namespace {

// Keeps the order of ids, which for the right list is the order of the tour. An id without a step
// in the list gives no row, and a null list gives no rows at all.
TListRows RowsOf(const TPlanifDetailList* steps, const std::vector<int>& ids) {
  TListRows rows;
  if (!steps) return rows;
  for (const int id : ids)
    if (const TPlanifDetail* s = steps->GetItemById(id)) rows.push_back(TourNewRow(*s));
  return rows;
}

}  // namespace

TFrmTourNew::TFrmTourNew(TTourViews& dm, TPlanifDb db, QWidget* parent)
    : QDialog(parent), p(dm), ui(std::make_unique<Ui::FrmTourNew>()), dm_(dm), db_(std::move(db)) {
  ui->setupUi(this);
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  lvSteps = new TListModel(TourNewColumns(), NoImageIcon, this);
  lvStepsSelected = new TListModel(TourNewColumns(), NoImageIcon, this);
  SetUpListView(ui->lvSteps, lvSteps, true);
  // Only the left list sorts: the right one holds the tour's order.
  SetUpListView(ui->lvStepsSelected, lvStepsSelected, true, TListHeader::lhFixed);
  for (QTreeView* view : {ui->lvSteps, ui->lvStepsSelected})
    AddSelectAllMenu(view, new QMenu(view), {"pitmSelectAll", "pitmUnselectAll"});
  connect(ui->btnSelectStep, &QPushButton::clicked, this, Guarded([this] { btnSelectStepClick(); }));
  connect(ui->btnUnSelectStep, &QPushButton::clicked, this, Guarded([this] { btnUnSelectStepClick(); }));
  connect(ui->btnUp, &QToolButton::clicked, this, Guarded([this] { btnUpClick(); }));
  connect(ui->btnDown, &QToolButton::clicked, this, Guarded([this] { btnDownClick(); }));
  connect(ui->sbAddSteps, &QPushButton::clicked, this, Guarded([this] { sbAddStepsClick(); }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, Guarded([this] { reject(); }));
}

TFrmTourNew::~TFrmTourNew() = default;

// Prepares a creation or a modification. The presenter comes first because ShowLists reads the ids
// it sets up.
void TFrmTourNew::Init(const TPlanifTour* tour) {
  p.Init(tour);
  TDateTime dtFirst = dm_.iDateFrom, dtLast = dm_.iDateTo, dtShown = dm_.iDateFrom;
  if (tour) {
    setWindowTitle(QStringLiteral("Modification de la tournée"));
    ui->edName->setText(QString::fromStdString(tour->sTourCode.str()));
    dtShown = DateOf(tour->dtBegin);
    // The range is widened to hold the tour's own day, because a date edit would otherwise clamp
    // it. With a working set from the 10th to the 14th and a tour on the 16th, the range becomes
    // the 10th to the 16th and the 16th is shown.
    dtFirst = std::min(dtFirst, dtShown);
    dtLast = std::max(dtLast, dtShown);
    ShowLeftPanel(false);
  } else {
    setWindowTitle(QStringLiteral("Création d'une tournée"));
    ui->sbAddSteps->hide();
  }
  // The inner max keeps the range from being inverted if the last day precedes the first.
  ui->dtpFrom->setDateRange(ToQDate(dtFirst), ToQDate(std::max(dtFirst, dtLast)));
  ui->dtpFrom->setDate(ToQDate(dtShown));
  ShowLists();

  ui->cbRes->clear();
  int iSelected = -1;
  if (const TResourceList* resources = dm_.WorkingSet.ResourcesSelected()) {
    for (const auto& r : *resources) {
      // The count before addItem is the index the new entry will get: with two entries present,
      // the match is stored as 2. The test on iSelected keeps the first match.
      if (tour && iSelected < 0 && IntToStr(r->iId) == tour->sResCode.str()) iSelected = ui->cbRes->count();
      ui->cbRes->addItem(QString::fromStdString(r->sLabel), r->iId);
    }
  }
  // Without a match the first resource is proposed, and an empty combo gets -1, which btValidClick
  // turns into a null resource.
  ui->cbRes->setCurrentIndex(iSelected >= 0 ? iSelected : (ui->cbRes->count() > 0 ? 0 : -1));
}

// The flag makes a nested call, arriving while the rows are being replaced, return at once.
void TFrmTourNew::ShowLists() {
  if (bIsFillingStep) return;
  bIsFillingStep = true;
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  lvSteps->SetRows(RowsOf(steps, p.aLeft));
  lvStepsSelected->SetRows(RowsOf(steps, p.aRight));
  bIsFillingStep = false;
}

void TFrmTourNew::ShowLeftPanel(bool bShown) {
  ui->panStepsNotPlanified->setVisible(bShown);
  ui->btnSelectStep->setVisible(bShown);
  ui->btnUnSelectStep->setVisible(bShown);
  ui->Label1->setVisible(bShown);
  // Handle 1 lies between the first two panes and exists only when there are two. Handle 0 is one
  // that Qt keeps hidden.
  if (ui->Splitter1->count() > 1) ui->Splitter1->handle(1)->setVisible(bShown);
}

void TFrmTourNew::sbAddStepsClick() { ShowLeftPanel(!ui->panStepsNotPlanified->isVisible()); }

// Moves the whole selection at once, whereas btnUnSelectStepClick takes back only the current row.
void TFrmTourNew::btnSelectStepClick() {
  p.Add(SelectedIds(ui->lvSteps, lvSteps));
  ShowLists();
}

void TFrmTourNew::btnUnSelectStepClick() {
  const int iId = CurrentId(ui->lvStepsSelected, lvStepsSelected);
  if (iId < 0) return;
  p.Remove(iId);
  ShowLists();
}

// Sets the current row as well as the selection, so that pressing the button again moves the same
// step further.
void TFrmTourNew::SelectSelectedRow(int iRow) {
  const QModelIndex index = lvStepsSelected->index(iRow, 0);
  ui->lvStepsSelected->setCurrentIndex(index);
  ui->lvStepsSelected->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFrmTourNew::MoveSelectedRow(int iDirection) {
  const int iRow = ChosenRow(ui->lvStepsSelected);
  if (iRow < 0) return;
  const int iNew = iDirection < 0 ? p.MoveUp(iRow) : p.MoveDown(iRow);
  // The row returned by the presenter is where the step now stands. It is selected after
  // ShowLists, since replacing the rows would lose a selection made earlier.
  ShowLists();
  SelectSelectedRow(iNew);
}

void TFrmTourNew::btnUpClick() { MoveSelectedRow(-1); }

void TFrmTourNew::btnDownClick() { MoveSelectedRow(1); }

void TFrmTourNew::btValidClick() {
  const std::string sName = ui->edName->text().toStdString();
  const TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  // Null when nothing is chosen or the id is no longer in the list. Write dereferences it below,
  // so Check has to stop a null resource first.
  const TResourceDetail* res =
      resources && ui->cbRes->currentIndex() >= 0 ? resources->GetItemById(ui->cbRes->currentData().toInt()) : nullptr;
  const TDateTime dtDay = FromQDate(ui->dtpFrom->date());
  const TTourNewCheck check = p.Check(sName, res, dtDay);
  bool bUpdateValidity = false;
  switch (check) {
    case TTourNewCheck::tncNoName:
      DisplayInformationBox(TourNewMessage(check));
      ui->edName->setFocus();
      return;
    case TTourNewCheck::tncNoResource:
    case TTourNewCheck::tncNoStep: DisplayInformationBox(TourNewMessage(check)); return;
    case TTourNewCheck::tncNameUsed: DisplayErrorBox(TourNewMessage(check)); return;
    // The only check the user can override: agreeing has the write update the steps' validity too,
    // while declining returns to the dialog with nothing written.
    case TTourNewCheck::tncValidity:
      if (!AskConfirmation("La date de réalisation de la tournée n'est pas compatible avec la date de validité de "
                           "certaines étapes.",
                           "Souhaitez-vous mettre à jour les étapes concernées ?"))
        return;
      bUpdateValidity = true;
      break;
    case TTourNewCheck::tncOk: break;
  }
  TWriteResult stored;
  {
    // The inner block ends the hourglass before an error box can open; stored is declared outside
    // it to outlive it.
    THourglass hourglass;
    stored = p.Write(sName, *res, dtDay, bUpdateValidity, db_);
  }
  // The dialog stays open on the tour as it was: it may be written again or cancelled.
  if (!stored) {
    DisplayErrorBox(kTourNotStoredText, stored.Cause());
    return;
  }
  accept();
}

}  // namespace tarnivo
