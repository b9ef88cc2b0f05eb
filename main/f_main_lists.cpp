/*
 * Fills the step, resource, client and point-of-interest pages and connects their controls. Each
 * page pairs a view from its form with a TListModel owned by this object; a fill replaces the
 * model's rows, then takes the panel caption from the resulting row count. Check changes go to the
 * working-set object through db_, while refresh, import and export leave as signals. Methods that
 * name a list by TRecordList go through List(), which relies on the forms and models built by the
 * constructor.
 */
#include "main/f_main_lists.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeView>

#include "Commun/u_gestion_chaine.h"
#include "data/tour_views.h"
#include "gui/c_menus.h"
#include "gui/c_slot_guard.h"
#include "lists/c_list_model.h"
#include "lists/list_formats.h"
#include "main/client_search.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "ui_f_main_client.h"
#include "ui_f_main_poi.h"
#include "ui_f_main_res.h"
#include "ui_f_main_steps.h"

namespace tarnivo {

namespace {

// The form of a pane replaces the page's empty layout.
template <class Form>
std::unique_ptr<Form> SetUpPage(QWidget* page) {
  // A widget holds one layout at a time, so the old one must go before setupUi installs the form's
  // own; deleting a null layout does nothing.
  delete page->layout();
  auto form = std::make_unique<Form>();
  form->setupUi(page);
  return form;
}

}  // namespace

// The four pages must not be null, while pmTickets may be. The forms come first, since the models
// are attached to views inside them.
TMainLists::TMainLists(TTourViews& dm, TPlanifDb db, QWidget* stpStep, QWidget* stpRes, QWidget* stpClient,
                       QWidget* stpPOI, QMenu* pmTickets, QObject* parent)
    : QObject(parent), dm_(dm), db_(std::move(db)) {
  uiStep = SetUpPage<Ui::stpStep>(stpStep);
  uiRes = SetUpPage<Ui::stpRes>(stpRes);
  uiClient = SetUpPage<Ui::stpClient>(stpClient);
  uiPOI = SetUpPage<Ui::stpPOI>(stpPOI);

  lvTickets = new TListModel(StepColumns(), TourColorIcon, this);
  lvRes = new TListModel(ResourceColumns(), NoImageIcon, this);
  lvClients = new TListModel(ClientColumns(), NoImageIcon, this);
  lvPOI = new TListModel(POIColumns(), TourColorIcon, this);
  SetUpListView(uiStep->lvTickets, lvTickets, true);
  SetUpListView(uiRes->lvRes, lvRes, false);
  SetUpListView(uiClient->lvClients, lvClients, true);
  SetUpListView(uiPOI->lvPOI, lvPOI, false);

  // Check boxes: the new state is stored for the row's own object, when it is still loaded.
  connect(
      lvTickets, &TListModel::rowChecked, this, Guarded([this](int, int iId, bool bChecked) {
        // The selected list is looked up at each check, not captured, so the id is resolved
        // against what is loaded at that moment; with no list selected nothing is stored.
        if (TPlanifDetail* s = dm_.WorkingSet.PDLSelected() ? dm_.WorkingSet.PDLSelected()->GetItemById(iId) : nullptr)
          s->ActiveStep(bChecked, db_);
      }));
  connect(lvRes, &TListModel::rowChecked, this, Guarded([this](int, int iId, bool bChecked) {
            if (TResourceDetail* r =
                    dm_.WorkingSet.ResourcesSelected() ? dm_.WorkingSet.ResourcesSelected()->GetItemById(iId) : nullptr)
              r->ActiveResource(bChecked, db_);
          }));

  // Select-all entries of the step list and of the client list.
  uiStep->lvTickets->setContextMenuPolicy(Qt::CustomContextMenu);
  if (pmTickets) {
    pmTickets->addSeparator();
    AddSelectAllMenu(uiStep->lvTickets, pmTickets, {"pitmTicketSelectAll", "pitmTicketUnselectAll"});
  }
  pmSelectClient = new QMenu(uiClient->lvClients);
  pmSelectClient->setObjectName(QStringLiteral("pmSelectClient"));
  AddSelectAllMenu(uiClient->lvClients, pmSelectClient, {"outslectionner1", "outdslecionner1"});

  connect(uiClient->btnCustomerSearch, &QPushButton::clicked, this, Command([this] { btnCustomerSearchClick(); }));
  connect(uiClient->edCustomerSearch, &QLineEdit::returnPressed, this, Command([this] { btnCustomerSearchClick(); }));
  connect(uiClient->btnClientRefresh, &QPushButton::clicked, this, Command([this] { emit clientRefreshRequested(); }));
  connect(uiPOI->sbRefreshPOI, &QPushButton::clicked, this, Command([this] { emit poiRefreshRequested(); }));
  // These go signal to signal, without a wrapper here: ConnectFileExchange in the main window
  // wraps each handler itself.
  connect(uiClient->btnClientImport, &QPushButton::clicked, this, &TMainLists::clientImportRequested);
  connect(uiClient->btnClientExport, &QPushButton::clicked, this, &TMainLists::clientExportRequested);
  connect(uiPOI->sbImportPOI, &QPushButton::clicked, this, &TMainLists::poiImportRequested);
  connect(uiPOI->sbExportPOI, &QPushButton::clicked, this, &TMainLists::poiExportRequested);
}

// Defined here, where the Ui forms are complete types, as the unique_ptr members need for
// deletion.
TMainLists::~TMainLists() = default;

void TMainLists::ShowSteps(TListRows rows) {
  lvTickets->SetRows(std::move(rows));
  uiStep->advPanelStep->setText(QString::fromStdString(PanelCaption("Etapes", lvTickets->rowCount())));
}

// The panel caption is left alone, because rows are replaced in place and their number does not
// change.
bool TMainLists::UpdateSteps(TListRows rows) { return lvTickets->UpdateRows(std::move(rows)); }

void TMainLists::FillResources(const TResourceList* resources) {
  lvRes->SetRows(ResourceRows(resources));
  uiRes->advPanelRes->setText(QString::fromStdString(PanelCaption("Ressources", lvRes->rowCount())));
}

void TMainLists::FillClientList(const TClientList* clients, TWorkingSetPart part) {
  eClientsShown_ = part;
  lvClients->SetRows(ClientRows(clients));
  uiClient->advPanelClient->setText(QString::fromStdString(PanelCaption("Clients", lvClients->rowCount())));
}

// Resolves the list from the part remembered by the last fill instead of keeping the pointer
// passed to it, so a list replaced in the working set is picked up. Before the first fill this
// gives the selected clients.
TClientList* TMainLists::ShownClients() const {
  return eClientsShown_ == TWorkingSetPart::wspClients ? dm_.WorkingSet.lCLIENT() : dm_.WorkingSet.ClientSelected();
}

bool TMainLists::HasClientRows() const { return lvClients->rowCount() > 0; }

TListOnPage TMainLists::List(TRecordList list) const {
  switch (list) {
    case TRecordList::rlSteps: return {uiStep->lvTickets, lvTickets};
    case TRecordList::rlResources: return {uiRes->lvRes, lvRes};
    case TRecordList::rlClients: return {uiClient->lvClients, lvClients};
    case TRecordList::rlPOIs: return {uiPOI->lvPOI, lvPOI};
  }
  return {};
}

std::vector<int> TMainLists::SelectedRowIds(TRecordList list) const { return SelectedIdsOf(List(list)); }

int TMainLists::ChosenRowId(TRecordList list) const { return ChosenIdOf(List(list)); }

TButtonRow TMainLists::ButtonRow(TRecordList list) const { return ButtonRowOf(List(list).view); }

// The connection ends when context is destroyed, so the command may use what lives as long as
// context. The double-clicked index is not passed on; the command has to ask for the row itself,
// for example by ChosenRowId.
void TMainLists::OnRowActivated(TRecordList list, QObject* context, std::function<void()> command) {
  connect(List(list).view, &QTreeView::doubleClicked, context, [command = std::move(command)] { command(); });
}

void TMainLists::SetContextMenu(TRecordList list, QMenu* menu) { PopUpOnRightClick(List(list).view, menu); }

void TMainLists::FillPOI(const TPOIList* pois, const TPOITypeLabels& labels) {
  lvPOI->SetRows(POIRows(pois, labels));
  uiPOI->advPanelPOI->setText(QString::fromStdString(PanelCaption("Points d'intérêt", lvPOI->rowCount())));
}

// Compares the edit's text with names rebuilt at each call, then makes the hit the current and
// selected row, which the next search reads back as iSelected.
void TMainLists::btnCustomerSearchClick() {
  QTreeView* view = uiClient->lvClients;
  if (lvClients->rowCount() == 0) return;
  // The names in the view's order, which a sort changes.
  aClientNames_.clear();
  aClientNames_.reserve(lvClients->Rows().size());
  for (const TListRow& r : lvClients->Rows())
    aClientNames_.push_back(NormaliseClientName(TClientTable::Text(r, TClientColumn::ccName)));
  const QModelIndex current = view->currentIndex();
  // A current index can outlive its selection, so both are tested; -1 stands for no selected row.
  const int iSelected = view->selectionModel()->hasSelection() && current.isValid() ? current.row() : -1;
  const int iFound = FindClientRow(aClientNames_, iSelected, uiClient->edCustomerSearch->text().toStdString());
  if (iFound == kSearchNothingToDo) return;
  // A failed search shows its box and goes to row 0, whereas kSearchNothingToDo has already
  // returned with the selection untouched.
  const int iRow = iFound == kSearchNotFound ? 0 : iFound;
  if (iFound == kSearchNotFound) DisplayErrorBox("Le client n'a pas été trouvé");
  view->clearSelection();
  const QModelIndex found = lvClients->index(iRow, 0);
  view->selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Scrolling to the row after the hit keeps the hit off the lower edge. The minimum holds the
  // index in range: with 5 rows and a hit at row 4, min(5, 4) stays at 4.
  view->scrollTo(lvClients->index(std::min(iRow + 1, lvClients->rowCount() - 1), 0));
  view->setFocus();
}

}  // namespace tarnivo
