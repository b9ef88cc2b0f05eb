/*
 * Lets the user link a step to an existing client, ask for a new one, or do nothing, and leaves
 * the answer in ClientSelected. The caller fills the step fields and aid, then calls Init, which
 * loads the candidates and preselects some. Sorting and reloading replace the rows, so the
 * selection is carried across as client ids and put back by FillList. TQtClientChooser offers the
 * same dialog to code that asks through the registered chooser.
 */
#include "dialogs/f_select_client.h"

#include <algorithm>

#include <QApplication>
#include <QHeaderView>

#include "Commun/u_gestion_chaine.h"
#include "gui/c_convert.h"
#include "gui/c_plain_text.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "lists/c_list_model.h"
#include "lists/select_client_rows.h"
#include "ui_f_select_client.h"

namespace tarnivo {

TFrmSelectClient::TFrmSelectClient(TPlanifDb db, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmSelectClient>()), db_(std::move(db)) {
  ui->setupUi(this);
  lvClient = new TListModel(SelectClientColumns(), NoImageIcon, this);
  // The list sorts its candidates itself, keeping the selection.
  SetUpListView(ui->lvClient, lvClient, true, TListHeader::lhFixed);
  ui->lvClient->header()->resizeSection(0, 200);
  // A header emits sectionClicked only for clickable sections, and the sort depends on that
  // signal.
  ui->lvClient->header()->setSectionsClickable(true);
  connect(ui->lvClient->header(), &QHeaderView::sectionClicked, this,
          Guarded([this](int iColumn) { lvClientColumnClick(iColumn); }));
  connect(ui->rbExistingClient, &QRadioButton::clicked, this, Guarded([this] { rbExistingClientClick(); }));
  connect(ui->rbNewClient, &QRadioButton::clicked, this, Guarded([this] { rbNewClientClick(); }));
  connect(ui->rbNothingToDo, &QRadioButton::clicked, this, Guarded([this] { rbNothingToDoClick(); }));
  connect(ui->btOpenSteps, &QPushButton::clicked, this, Guarded([this] { btOpenStepsClick(); }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, Guarded([this] { btCancelClick(); }));
  CenterOnScreen(this);
}

TFrmSelectClient::~TFrmSelectClient() = default;

// Reads the public step fields as they are now, so they must be set before Init and left alone
// until validation.
TSelectClientData TFrmSelectClient::Data() const {
  return {sStepName, sStepCountry, sStepZipCode, sStepCity, sStepAddress};
}

// Uses the prepared choice if there is one, otherwise computes it from the step fields and aid.
// The result is the choice's iMatch, and a negative value is what triggers the scrolling below.
int TFrmSelectClient::Init(const TSelectClientChoice* prepared) {
  const TSelectClientData data = Data();
  SetPlainText(ui->labNom, data.sStepName);
  SetPlainText(ui->labAdresse, SelectClientAddressText(data));
  const TSelectClientChoice choice = prepared ? *prepared : PrepareClientSelection(data, aid, db_);
  rows_ = choice.rows;
  std::vector<int> selected;
  // The selected flags run parallel to rows, index by index. They are turned into ids here because
  // positions change with sorting.
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (choice.selected[i]) selected.push_back(rows_[i].iId);
  FillList(selected);
  if (choice.iMatch < 0 && !selected.empty()) {
    // The row after the last selected one, or the last row, comes into view.
    int iLast = 0;
    for (int i = 0; i < lvClient->rowCount(); ++i)
      if (ui->lvClient->selectionModel()->isRowSelected(i, {})) iLast = i;
    // With ten rows and row 4 the last selected, row 5 is shown; with row 9 the last, min(10, 9)
    // stays on row 9.
    const int iShown = std::min(iLast + 1, lvClient->rowCount() - 1);
    ui->lvClient->scrollTo(lvClient->index(iShown, 0));
  }
  return choice.iMatch;
}

// Ids that no longer have a row are dropped silently. Each range spans all columns, because
// isRowSelected and similar row queries count only fully selected rows.
void TFrmSelectClient::FillList(const std::vector<int>& selectedIds) {
  lvClient->SetRows(SelectClientListRows(rows_));
  QItemSelection selection;
  for (int i = 0; i < lvClient->rowCount(); ++i)
    if (std::find(selectedIds.begin(), selectedIds.end(), lvClient->Row(i)->iId) != selectedIds.end())
      selection.select(lvClient->index(i, 0), lvClient->index(i, lvClient->columnCount() - 1));
  ui->lvClient->selectionModel()->select(selection, QItemSelectionModel::Select);
}

std::vector<int> TFrmSelectClient::SelectedClientIds() const { return SelectedIds(ui->lvClient, lvClient); }

void TFrmSelectClient::EnableList(bool bEnabled) {
  ui->lvClient->setEnabled(bEnabled);
  QPalette palette = ui->lvClient->palette();
  // Only the Disabled colour group changes: a list switched off takes the Mid shade as its
  // background, and enabling it restores the normal one.
  palette.setColor(
      QPalette::Disabled, QPalette::Base,
      bEnabled ? palette.color(QPalette::Active, QPalette::Base) : palette.color(QPalette::Active, QPalette::Mid));
  ui->lvClient->setPalette(palette);
}

void TFrmSelectClient::rbExistingClientClick() { EnableList(true); }
void TFrmSelectClient::rbNewClientClick() { EnableList(false); }
void TFrmSelectClient::rbNothingToDoClick() { EnableList(false); }

void TFrmSelectClient::btOpenStepsClick() {
  // Read before the reload, since FillList replaces the rows that the selection refers to.
  const std::vector<int> selected = SelectedClientIds();
  rows_ = LoadSelectClientRows({}, true, db_);
  FillList(selected);
}

void TFrmSelectClient::btValidClick() {
  bOK = true;
  // The radio buttons are tested before the list, so a selection left in the disabled list has no
  // effect on these two answers.
  if (ui->rbNewClient->isChecked()) {
    ClientSelected = kSelectNewClient;
    accept();
    return;
  }
  if (ui->rbNothingToDo->isChecked()) {
    ClientSelected = kSelectNoClient;
    accept();
    return;
  }
  const std::vector<int> selected = SelectedClientIds();
  if (selected.empty()) {
    DisplayErrorBox("Sélectionnez un client");
    return;
  }
  // Several rows may be selected, but only the first id is kept. This is also the only answer
  // passed to RecordClientChoice.
  ClientSelected = selected.front();
  RecordClientChoice(ClientSelected, Data(), db_);
  accept();
}

void TFrmSelectClient::btCancelClick() {
  bOK = false;
  ClientSelected = kSelectNewClient;
  reject();
}

void TFrmSelectClient::lvClientColumnClick(int iColumn) {
  const std::vector<int> selected = SelectedClientIds();
  const bool bAscending = sort_.Click(iColumn);
  // The column number is cast straight to the enum, so the enum's order must follow
  // SelectClientColumns.
  if (iColumn >= 0 && iColumn < static_cast<int>(SelectClientColumns().size()))
    SortSelectClientRows(rows_, static_cast<TSelectClientColumn>(iColumn), bAscending);
  FillList(selected);
}

// Registers itself for its lifetime and remembers the chooser it replaced. Nested choosers must be
// destroyed in reverse order, or the wrong one is put back.
TQtClientChooser::TQtClientChooser() { previous_ = SetClientChooser(this); }

TQtClientChooser::~TQtClientChooser() { SetClientChooser(previous_); }

int TQtClientChooser::ChooseClient(const TSelectClientData& data, const TZYLArrayOfId& ids,
                                   const TSelectClientChoice& choice, const TPlanifDb& db) {
  TFrmSelectClient dialog(db, QApplication::activeWindow());
  dialog.sStepName = data.sStepName;
  dialog.sStepCountry = data.sStepCountry;
  dialog.sStepZipCode = data.sStepZipCode;
  dialog.sStepCity = data.sStepCity;
  dialog.sStepAddress = data.sStepAddress;
  dialog.aid = ids;
  // Comes after the fields, which Init reads for its labels. Passing the choice spares a second
  // candidate search.
  dialog.Init(&choice);
  dialog.exec();
  // Cancelling gives kSelectNewClient, the same answer as choosing a new client.
  return dialog.bOK ? dialog.ClientSelected : kSelectNewClient;
}

}  // namespace tarnivo
