/*
 * Fills the map explorer's tour, client and point lists and turns the user's ticks into redraw
 * requests. Rows arrive through the Show methods and UpdateTours, which carry the ticks over from
 * the rows already held by the models. Clicks, keyboard ticks and buttons then emit
 * TExplorerPane's signals, and whoever draws the map reads the ticks back through the Checked
 * methods. A tour row's id is an index into aTourCodes_, so the tour rows and that table must stay
 * in step.
 */
#include "main/map/f_main_explorer.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>

#include "gui/c_convert.h"
#include "gui/c_menus.h"
#include "gui/c_slot_guard.h"
#include "lists/c_list_model.h"
#include "ui_f_main_explorer.h"

namespace tarnivo {

// The explorer is a QObject and not a widget, so the design is set up on a separate widget_. The
// models have the explorer as their QObject parent and are deleted with it.
TMainExplorer::TMainExplorer(QWidget* parent) : TExplorerPane(parent), ui(std::make_unique<Ui::panMapExplorer>()) {
  widget_ = new QWidget(parent);
  ui->setupUi(widget_);
  lvTourDisplay = new TListModel(TourDisplayColumns(), TourColorIcon, this);
  lvClientDisplay = new TListModel(ClientDisplayColumns(), NoImageIcon, this);
  lvPoiDisplay = new TListModel(POIDisplayColumns(), TourColorIcon, this);
  SetUpListView(ui->lvTourDisplay, lvTourDisplay, false);
  SetUpListView(ui->lvClientDisplay, lvClientDisplay, false);
  SetUpListView(ui->lvPoiDisplay, lvPoiDisplay, false);

  // The itinerary box is read when the signal is emitted, so a redraw follows its state at that
  // moment.
  auto drawTours = [this] { emit drawToursRequested(ui->cbDrawIti->isChecked()); };
  connect(ui->lvTourDisplay, &QTreeView::clicked, this, Guarded(drawTours));
  connect(ui->lvClientDisplay, &QTreeView::clicked, this, Guarded([this] { emit showClientsRequested(); }));
  connect(ui->lvPoiDisplay, &QTreeView::clicked, this, Guarded([this] { emit showPOIRequested(); }));
  // Ticked from the keyboard: the map follows as it does a click.
  connect(lvTourDisplay, &TListModel::checksToggled, this, Guarded(drawTours));
  connect(lvClientDisplay, &TListModel::checksToggled, this, Guarded([this] { emit showClientsRequested(); }));
  connect(lvPoiDisplay, &TListModel::checksToggled, this, Guarded([this] { emit showPOIRequested(); }));

  // The check-all buttons and the check boxes under the lists.
  connect(ui->btnCheckAllTourDisplay, &QToolButton::clicked, this, Command([this] { CheckAllTours(true); }));
  connect(ui->btnUncheckAllTourDisplay, &QToolButton::clicked, this, Command([this] { CheckAllTours(false); }));
  // The flag is copied by an init-capture because the structured binding refers to a temporary
  // list that is gone by the time a button is clicked.
  for (const auto& [button, bCheck] :
       {std::pair{ui->btnCheckAllClientDisplay, true}, std::pair{ui->btnUncheckAllClientDisplay, false}})
    connect(button, &QToolButton::clicked, this, Command([this, bCheck = bCheck] {
              lvClientDisplay->SetAllChecked(bCheck);
              emit showClientsRequested();
            }));
  for (const auto& [button, bCheck] :
       {std::pair{ui->btnCheckAllPoiDisplay, true}, std::pair{ui->btnUncheckAllPoiDisplay, false}})
    connect(button, &QToolButton::clicked, this, Command([this, bCheck = bCheck] {
              // CheckAllPOIs only sets the ticks, so the redraw is requested here, after them;
              // CheckAllTours emits its own request.
              CheckAllPOIs(bCheck);
              emit showPOIRequested();
            }));
  connect(ui->cbDrawIti, &QCheckBox::clicked, this, Command([this] { emit drawToursRequested(true); }));
  connect(ui->cbDisplayStep, &QCheckBox::clicked, this, Command([this](bool b) { emit stepsShownToggled(b); }));
  connect(ui->cbDisplayStepUnPlanned, &QCheckBox::clicked, this,
          Command([this](bool b) { emit unplannedStepsShownToggled(b); }));
  connect(ui->cbLegend, &QCheckBox::clicked, this, &TExplorerPane::legendToggled);

  pmSelectTourDisplay = new QMenu(ui->lvTourDisplay);
  pmSelectTourDisplay->setObjectName(QStringLiteral("pmSelectTourDisplay"));
  // The menu goes through CheckAllTours like the two buttons, so it also requests a redraw.
  AddSelectAllMenu(ui->lvTourDisplay, pmSelectTourDisplay, {"outslectionner3", "outdslectionner3"},
                   [this](bool bChecked) { CheckAllTours(bChecked); });
}

// Defined here because deleting ui needs the complete type from ui_f_main_explorer.h.
TMainExplorer::~TMainExplorer() = default;

// A refresh keeps what the user ticked: the map draws the same tours, clients and points again.
void TMainExplorer::ShowTours(TListRows rows, std::vector<std::pair<std::string, std::string>> codes) {
  aTourCodes_ = std::move(codes);
  // Must run before SetRows, while the model still holds the old rows whose ticks are carried
  // over.
  KeepChecks(lvTourDisplay->Rows(), rows);
  lvTourDisplay->SetRows(std::move(rows));
  // Counted after SetRows, so the caption gives the new number of rows.
  ui->advPanelTourTour->setText(Q(PanelCaption("Tournées", lvTourDisplay->rowCount())));
}

// aTourCodes_ is left as it was: the ids of these rows must index the codes given to the last
// ShowTours. The caption is not rewritten either.
bool TMainExplorer::UpdateTours(TListRows rows) {
  KeepChecks(lvTourDisplay->Rows(), rows);
  return lvTourDisplay->UpdateRows(std::move(rows));
}

void TMainExplorer::ShowClients(TListRows rows) {
  KeepChecks(lvClientDisplay->Rows(), rows);
  lvClientDisplay->SetRows(std::move(rows));
}

void TMainExplorer::ShowPOIs(TListRows rows) {
  KeepChecks(lvPoiDisplay->Rows(), rows);
  lvPoiDisplay->SetRows(std::move(rows));
}

void TMainExplorer::ShowToursPage() { ui->pcMapExplorer->setCurrentWidget(ui->tsTourDisplay); }

namespace {
// Ids come in row order, and a row whose iCheck is anything but 1 is left out.
std::vector<int> CheckedIds(const TListModel& model) {
  std::vector<int> ids;
  for (const TListRow& r : model.Rows())
    if (r.iCheck == 1) ids.push_back(r.iId);
  return ids;
}
}  // namespace

// These ids are positions in the codes given to ShowTours, not resource or tour codes.
std::vector<int> TMainExplorer::CheckedTours() const { return CheckedIds(*lvTourDisplay); }
std::vector<int> TMainExplorer::CheckedClients() const { return CheckedIds(*lvClientDisplay); }
std::vector<int> TMainExplorer::CheckedPOIs() const { return CheckedIds(*lvPoiDisplay); }

// Answers for the first row whose codes match, and false when none does.
bool TMainExplorer::IsTourChecked(const std::string& sRes, const std::string& sTour) const {
  for (const TListRow& r : lvTourDisplay->Rows()) {
    // With two code pairs, ids 0 and 1 are looked up, while -1 or 2 is skipped rather than read
    // outside the table.
    if (r.iId < 0 || r.iId >= static_cast<int>(aTourCodes_.size())) continue;
    const auto& [res, tour] = aTourCodes_[static_cast<std::size_t>(r.iId)];
    if (res == sRes && tour == sTour) return r.iCheck == 1;
  }
  return false;
}

bool TMainExplorer::ItineraryChecked() const { return ui->cbDrawIti->isChecked(); }

bool TMainExplorer::UnplannedStepsChecked() const { return ui->cbDisplayStepUnPlanned->isChecked(); }

// setChecked does not emit clicked, so setting the boxes from the program sends no toggle signal
// back.
void TMainExplorer::ShowStepChecks(bool bSteps, bool bUnplannedSteps) {
  ui->cbDisplayStep->setChecked(bSteps);
  ui->cbDisplayStepUnPlanned->setChecked(bUnplannedSteps);
}

void TMainExplorer::CheckAllPOIs(bool bChecked) { lvPoiDisplay->SetAllChecked(bChecked); }

void TMainExplorer::CheckAllTours(bool bChecked) {
  lvTourDisplay->SetAllChecked(bChecked);
  emit drawToursRequested(ui->cbDrawIti->isChecked());
}

}  // namespace tarnivo
