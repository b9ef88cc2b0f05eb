#include "main/map/f_main_map.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_MultiLangue.h"
#include "Commun/u_wszyl_general_services.h"
#include "data/d_data.h"
#include "dialogs/f_valid_express.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "main/c_working_set_notifier.h"
#include "main/map/c_carto_gm.h"
#include "main/map/c_explorer_pane.h"
#include "platform/date_time.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "ui_f_main_map.h"

namespace tarnivo {

namespace {

// The point mode waits for the page to tell a click; the timer ends the wait at its limit, which
// has passed by this margin when it runs.
constexpr int kPOILimitMarginMs = 100;
// An answer told, or the limit reached, while the window is busy (a wait paints, a command holds
// it) is taken once the window is free again.
constexpr int kBusyRetryMs = 100;

int MinutesOf(const QTime& t) { return t.hour() * 60 + t.minute(); }

}  // namespace

TMainMap::TMainMap(TdmData& dm, QWidget* stpMap, TExplorerPane& explorer, TWorkingSetNotifier& notifier,
                   TWorkingSetViews& views, QObject* parent)
    : QObject(parent), ui(std::make_unique<Ui::panMap>()), MapWindow(stpMap->window()), dm_(dm), explorer_(explorer),
      views_(views) {
  // The explorer and the map side by side.
  auto* splitter = new QSplitter(Qt::Horizontal, stpMap);
  splitter->setObjectName(QStringLiteral("splMap"));
  stpMap->layout()->removeWidget(explorer.Widget());
  splitter->addWidget(explorer.Widget());
  explorer.Widget()->setMaximumWidth(380);
  auto* panel = new QWidget(splitter);
  ui->setupUi(panel);
  GMAP = new TFrmGMap(dm, panel);
  panel->layout()->addWidget(GMAP);
  static_cast<QVBoxLayout*>(panel->layout())->setStretchFactor(GMAP, 1);
  splitter->addWidget(panel);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({320, 900});
  stpMap->layout()->addWidget(splitter);

  Commands = std::make_unique<TMapCommands>(dm, *GMAP, static_cast<TMapPage&>(*this), ProgramSettingsFile());
  dm.CartoGMV3 = &MapWindow;

  tiPOICreation = new QTimer(this);
  tiPOICreation->setObjectName(QStringLiteral("tiPOICreation"));
  tiPOICreation->setSingleShot(true);
  tiPOICreation->setTimerType(Qt::PreciseTimer);
  // The clicked point is taken as soon as the page tells it; the timer ends the wait.
  connect(tiPOICreation, &QTimer::timeout, this, Guarded([this] { POIWaitEvent(); }));
  connect(GMAP, &TFrmGMap::answerChanged, this, Guarded([this] { POIWaitEvent(); }));

  explorer.ShowStepChecks(dm.bShowStepOnMap, dm.bShowStepUnPlannedOnMap);
  connect(&explorer, &TExplorerPane::drawToursRequested, this, Guarded([this](bool b) { DrawToursOnMap(b); }));
  connect(&explorer, &TExplorerPane::showClientsRequested, this, Guarded([this] { ShowClientsOnMap(); }));
  connect(&explorer, &TExplorerPane::showPOIRequested, this, Guarded([this] { ShowPOIOnMap(); }));
  connect(&explorer, &TExplorerPane::stepsShownToggled, this, Guarded([this](bool b) {
    if (b == dm_.bShowStepOnMap) return;
    dm_.bShowStepOnMap = b;
    DrawToursOnMap(false);
  }));
  connect(&explorer, &TExplorerPane::unplannedStepsShownToggled, this, Guarded([this](bool b) {
    if (b == dm_.bShowStepUnPlannedOnMap) return;
    dm_.bShowStepUnPlannedOnMap = b;
    DrawToursOnMap(false);
  }));
  connect(&explorer, &TExplorerPane::legendToggled, this, Guarded([this](bool b) { cbLegendClick(b); }));

  connect(ui->btManagePOI, &QPushButton::clicked, this, Command([this] { btManagePOIClick(); }));
  connect(ui->btCreateStepExpress, &QPushButton::clicked, this, Command([this] { btCreateStepExpressClick(); }));
  connect(ui->sbPlay, &QToolButton::clicked, this, Command([this] { sbPlayClick(); }));
  connect(ui->sbUndo, &QToolButton::clicked, this, Command([this] { sbUndoClick(); }));
  connect(ui->sbReset, &QToolButton::clicked, this, Command([this] { sbResetClick(); }));
  // It changes the working set and opens the placement dialog: an exclusive command.
  connect(ui->sbValidate, &QToolButton::clicked, this, ExclusiveCommand([this] { sbValidateClick(); }));
  // Digits only.
  ui->edQtyExpress->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->edQtyExpress));

  connect(GMAP, &TFrmGMap::pageReady, this, Guarded([this] {
            if (!bDrawPending_) return;
            bDrawPending_ = false;
            DrawToursOnMap(bDrawPendingIti_);
          }));
  // Steps changed where they are are drawn again only when what the map shows of them changed,
  // and only their tours.
  connect(&notifier, &TWorkingSetNotifier::itemsChanged, this,
          Guarded([this](TWorkingSetPart part, const std::vector<int>& aIds, unsigned fields) {
            if (part != TWorkingSetPart::wspSteps) return PartsChanged(TWorkingSetNotifier::Bit(part));
            if (!(fields & cfDrawn)) return;
            // Their tours alone, when the page shows a drawing to change.
            if (GMAP->bInitialized && !bDrawPending_)
              Commands->DrawToursOfSteps(aIds, true);
            else
              DrawToursOnMap(true);
          }));
  connect(&notifier, &TWorkingSetNotifier::partsChanged, this,
          Guarded([this](unsigned parts) { PartsChanged(parts); }));
}

void TMainMap::PartsChanged(unsigned parts) {
  using N = TWorkingSetNotifier;
  if (parts & (N::Bit(TWorkingSetPart::wspSteps) | N::Bit(TWorkingSetPart::wspResources))) DrawToursOnMap(true);
  // The points and clients ticked are drawn again from the lists as they now are: one
  // deleted leaves the map at once.
  // The views refilled the explorer first: the points it brings are ticked before the
  // one drawing.
  if ((parts & N::Bit(TWorkingSetPart::wspPOIs)) && std::exchange(bCheckAllPOIs_, false)) explorer_.CheckAllPOIs(true);
  if (!GMAP->bInitialized) return;
  if (parts & N::Bit(TWorkingSetPart::wspPOIs)) ShowPOIOnMap();
  if (parts & (N::Bit(TWorkingSetPart::wspClients) | N::Bit(TWorkingSetPart::wspClientSelected))) ShowClientsOnMap();
}

TMainMap::~TMainMap() {
  if (dm_.CartoGMV3 == &MapWindow) dm_.CartoGMV3 = nullptr;
}

void TMainMap::FrameCreate() { GMAP->FrameCreate(); }

bool TMainMap::IsTourChecked(const std::string& sRes, const std::string& sTour) const {
  return explorer_.IsTourChecked(sRes, sTour);
}

TMapDrawFlags TMainMap::DrawFlags() const {
  return {.bDrawItinerary = explorer_.ItineraryChecked(), .bDisplayStepUnPlanned = explorer_.UnplannedStepsChecked()};
}

void TMainMap::ReloadPOIs() { views_.FillPOI(); }

void TMainMap::CheckAllPOIs() {
  explorer_.CheckAllPOIs(true);
  bCheckAllPOIs_ = true;
}

// The placement dialog of the express steps: which tour they join, or none.
TExpressChoice TMainMap::AskExpress() {
  TFrmValidExpress placement(dm_, GMAP);
  placement.exec();
  const TValidExpressPresenter& p = placement.p;
  return {p.iResult, p.sTour, p.sRes, p.IsNewTour(), p.dtExec};
}

void TMainMap::ExpressProgressMax(int iMax) {
  ui->pbExpress->setVisible(iMax >= 0);
  if (iMax < 0) return;
  ui->pbExpress->setMaximum(iMax);
  ui->pbExpress->setValue(0);
}

void TMainMap::ExpressProgressStep() { ui->pbExpress->setValue(ui->pbExpress->value() + 1); }

void TMainMap::DrawToursOnMap(bool bDrawIti) {
  if (!GMAP->bInitialized) {
    // Drawn when the page has loaded; nothing waits meanwhile.
    bDrawPending_ = true;
    bDrawPendingIti_ = bDrawPendingIti_ || bDrawIti;
    return;
  }
  bDrawPendingIti_ = false;
  Commands->DrawToursOnMap(bDrawIti);
}

void TMainMap::ShowPOIOnMap() { Commands->ShowPOIOnMap(explorer_.CheckedPOIs()); }

void TMainMap::ShowClientsOnMap() { Commands->ShowClientsOnMap(explorer_.CheckedClients()); }

void TMainMap::SyncPOIButton() {
  // Set past the window's translation: in the chosen language here.
  ui->btManagePOI->setText(Q(TranslateText(Commands->sManagePOICaption)));
  if (!Commands->bPOITimerActive) {
    tiPOICreation->stop();
    return;
  }
  if (tiPOICreation->isActive()) return;
  // Until the limit, on the program's clock: a timer that ran early waits for what is left.
  const double dLeftMs = (Commands->dtStartPOITimer + kPOICreationLimit - Now()) * kMSecsPerDay;
  tiPOICreation->start(std::max(0, static_cast<int>(dLeftMs)) + kPOILimitMarginMs);
}

void TMainMap::POIWaitEvent() {
  if (!Commands->bPOITimerActive) return;
  // Neither a click nor the limit is lost to a busy window.
  if (IsBusy()) {
    if (!std::exchange(bPOIRetry_, true))
      QTimer::singleShot(kBusyRetryMs, this, Guarded([this] {
                           bPOIRetry_ = false;
                           POIWaitEvent();
                         }));
    return;
  }
  tiPOICreationTimer();
}

void TMainMap::btManagePOIClick() {
  Commands->btManagePOIClick();
  SyncPOIButton();
}

void TMainMap::tiPOICreationTimer() {
  Commands->tiPOICreationTimer();
  SyncPOIButton();
}

void TMainMap::btCreateStepExpressClick() { ui->panExpressCmd->show(); }

void TMainMap::SetExpressButtons(bool bCollecting) {
  ui->sbPlay->setEnabled(!bCollecting);
  for (QToolButton* b : {ui->sbUndo, ui->sbReset, ui->sbValidate}) b->setEnabled(bCollecting);
}

void TMainMap::sbPlayClick() {
  SetExpressButtons(true);
  GMAP->StartCreationMode();
}

void TMainMap::sbUndoClick() { GMAP->dropLastPointCreation(); }

void TMainMap::sbResetClick() {
  if (!AskConfirmation("Voulez-vous vraiment réinitialiser la zone ?",
                       "(Tous les points sélectionnés seront supprimés)"))
    return;
  GMAP->ClearCreationMode();
  SetExpressButtons(false);
  ui->panExpressCmd->hide();
}

TExpressDefaults TMainMap::ExpressDefaults() const {
  TExpressDefaults d;
  d.sQuantity = S(ui->edQtyExpress->text());
  const QTime dur = ui->dtpDurationExpress->time();
  d.dDurationMinutes = dur.isValid() ? dur.msecsSinceStartOfDay() / 60000.0 : -1;
  d.iSooner = MinutesOf(ui->dtpSoonerExpress->time());
  d.iLater = MinutesOf(ui->dtpLaterExpress->time());
  return d;
}

void TMainMap::sbValidateClick() {
  GMAP->closeCreationMode();
  SetExpressButtons(false);
  int iCount = 0;
  {
    THourglass hourglass;
    iCount = Commands->CreateExpressSteps(ExpressDefaults());
  }
  ui->panExpressCmd->hide();
  // The box comes over the views refilled once, with the steps timed in their tour.
  if (iCount > 0) (void)views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo);
  DisplayInformationBox(TMapCommands::ExpressResultText(iCount));
}

void TMainMap::cbLegendClick(bool bChecked) {
  ui->panLegend->setVisible(bChecked);
  if (!bChecked) return;
  // The symbols take the colours of the map page's point-of-interest types (map.css).
  static const char* const kPoiColours[10] = {"#e6194b", "#3cb44b", "#4363d8", "#f58231", "#911eb4",
                                              "#42d4f4", "#f032e6", "#9a6324", "#808000", "#000075"};
  QLabel* labels[] = {ui->labpoi1, ui->labpoi2, ui->labpoi3, ui->labpoi4, ui->labpoi5,
                      ui->labpoi6, ui->labpoi7, ui->labpoi8, ui->labpoi9, ui->labpoi10};
  for (int i = 0; i < 10; ++i) {
    labels[i]->setPixmap({});
    labels[i]->setTextFormat(Qt::RichText);
    const QString sLabel = Q(IntToStr(i + 1) + " " + GetZYLConfigValue(POITypeLabelKey(i)));
    labels[i]->setText(
        QString("<span style=\"color:%1\">&#9632;</span> %2").arg(kPoiColours[i], sLabel.toHtmlEscaped()));
  }
}

}  // namespace tarnivo
