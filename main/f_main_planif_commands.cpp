/*
 * Puts the planification buttons into the main window and turns each click into a call on
 * Commands, whose own requests for a dialog, a progress window, the timer or a reload come back
 * through the private overrides. An ordering takes its first day and number of days from the date
 * pickers and its tours from the tour list, while the reloads made here use the range held in dm_.
 * The settings, track import and scheduler handlers run their dialogs directly and, where data may
 * have changed, reload the views themselves.
 */
#include "main/f_main_planif_commands.h"

#include <QAction>
#include <QBoxLayout>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QComboBox>
#include <QTimer>

#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "dialogs/f_config_planif.h"
#include "dialogs/f_import_track_from_ttb.h"
#include "dialogs/f_print_roadbook.h"
#include "dialogs/f_roadbook.h"
#include "dialogs/f_tour_dialogs.h"
#include "gui/c_convert.h"
#include "gui/c_page_controls.h"
#include "gui/c_slot_guard.h"
#include "main/c_list_pages.h"
#include "main/exchange/f_export_scheduler.h"
#include "main/exchange/f_import_scheduler.h"
#include "main/f_waiting.h"
#include "main/missions/ttw_missions.h"
#include "main/missions/ttw_synchro.h"
#include "platform/sysutils.h"
#include "ui_f_main.h"
#include "ui_f_main_planif_commands.h"
#include "ui_f_main_tour_commands.h"

namespace tarnivo {

namespace {

// Trunc drops any fraction of a day, so 45000.75 would give 45000 and two results can be compared
// as whole days.
int DayOf(const QDateEdit* picker) { return static_cast<int>(Trunc(FromQDate(picker->date()))); }

}  // namespace

// Commands is declared before dm_, ui_, tours_ and views_, so it is built while those references
// are still unset: its constructor must not call back into the overrides, which use them.
TMainPlanifCommands::TMainPlanifCommands(TdmData& dm, Ui::FrmMain& ui, TTourListPages& tours, TWorkingSetViews& views,
                                         QObject* parent)
    : QObject(parent), Commands(dm, *this), uiPlanif(std::make_unique<Ui::panPlanifSimuCommands>()),
      uiTour(std::make_unique<Ui::panTourCommands>()), dm_(dm), ui_(ui), tours_(tours), views_(views) {
  // The duplicate and print dialogs go through this function; the others call exec() directly, so
  // replacing it does not reach them.
  ShowModal = [](QDialog& d) { d.exec(); };
  auto* planifBar = new QWidget(ui.stpPlanif);
  uiPlanif->setupUi(planifBar);
  // A row of its own under the exchange and sending bar: in one row the labels of both would
  // not fit a laptop's screen.
  ui.layStpPlanif->insertWidget(ui.layStpPlanif->indexOf(ui.panPlanifCommands) + 1, planifBar);

  const TButtonRow tourRow = tours.ButtonRow(TTourList::tlTours);
  auto* tourBar = new QWidget(tourRow.parent);
  uiTour->setupUi(tourBar);
  InsertButtonRow(tourRow.layout, {tourBar});
  // The menu is not attached to the button: sbTourEvaluateClick opens it by hand.
  pmTourEvaluer = new QMenu(tourBar);
  pmTourEvaluer->setObjectName(QStringLiteral("pmTourEvaluer"));
  pitmEvaluateSelected = pmTourEvaluer->addAction(QStringLiteral("Evaluer la tournée sélectionnée"));
  pitmEvaluateSelected->setObjectName(QStringLiteral("Evaluerlatourneslectionne1"));
  pitmEvaluateAll = pmTourEvaluer->addAction(QStringLiteral("Evaluer toutes les tournées"));
  pitmEvaluateAll->setObjectName(QStringLiteral("Evaluertouteslestournes1"));

  // The entry of the planification bar's "Ajouter" menu, which the exchange unit holds.
  pitmImportTrackTTB = new QAction(QStringLiteral("Importer des trajets TomTom"), planifBar);
  pitmImportTrackTTB->setObjectName(QStringLiteral("pitmImportTrackTTB"));

  connect(uiPlanif->btnPlanPlanifSimu, &QPushButton::clicked, this,
          ExclusiveCommand([this] { btnPlanPlanifSimuClick(); }));
  connect(uiPlanif->btnRecalc, &QPushButton::clicked, this, ExclusiveCommand([this] { btnRecalcClick(); }));
  connect(uiPlanif->btRegeocode, &QPushButton::clicked, this, ExclusiveCommand([this] { btRegeocodeClick(); }));
  connect(uiPlanif->btInvert, &QPushButton::clicked, this, ExclusiveCommand([this] { btInvertClick(); }));
  connect(uiPlanif->btDuplicate, &QPushButton::clicked, this, ExclusiveCommand([this] { btDuplicateClick(); }));
  connect(uiPlanif->btDeletePlanifSimu, &QPushButton::clicked, this,
          ExclusiveCommand([this] { btDeletePlanifSimuClick(); }));
  connect(uiPlanif->btnPrintPlanifSimu, &QPushButton::clicked, this,
          ExclusiveCommand([this] { btnPrintPlanifSimuClick(); }));
  connect(uiPlanif->btRoadBook, &QPushButton::clicked, this, ExclusiveCommand([this] { btRoadBookClick(); }));
  connect(uiTour->btnTourPlanifSimu, &QPushButton::clicked, this,
          ExclusiveCommand([this] { btnTourPlanifSimuClick(); }));
  // This button only opens a menu, and popup() returns at once, so the exclusive guard sits on the
  // two menu entries that do the work.
  connect(uiTour->sbTourEvaluate, &QPushButton::clicked, this, Command([this] { sbTourEvaluateClick(); }));
  connect(pitmEvaluateSelected, &QAction::triggered, this,
          ExclusiveCommand([this] { Evaluerlatourneslectionne1Click(); }));
  connect(pitmEvaluateAll, &QAction::triggered, this, ExclusiveCommand([this] { Evaluertouteslestournes1Click(); }));
  connect(pitmImportTrackTTB, &QAction::triggered, this, ExclusiveCommand([this] { pitmImportTrackTTBClick(); }));
  connect(ui.btConfigurePlanifSimu, &QPushButton::clicked, this,
          ExclusiveCommand([this] { btConfigurePlanifSimuClick(); }));
  connect(ui.btImportSCH, &QPushButton::clicked, this, ExclusiveCommand([this] { btImportSCHClick(); }));
  connect(ui.btExportSCH, &QPushButton::clicked, this, ExclusiveCommand([this] { btExportSCHClick(); }));
}

// Defined here, where the Ui classes and the two dialog classes are complete types, which the
// unique_ptr members need in order to delete them.
TMainPlanifCommands::~TMainPlanifCommands() = default;

// Loads the range in dm_, not the pickers' current values; the result is dropped because the
// interface returns nothing.
void TMainPlanifCommands::LoadPlanifDetails() { (void)views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo); }

void TMainPlanifCommands::RefreshViews() { (void)views_.RefreshAll(); }

// Hiding destroys the window, so hiding twice is harmless, and showing again replaces the former
// window with a new one.
void TMainPlanifCommands::ShowProgressWindow(bool bShow) {
  if (!bShow) {
    Waiting.reset();
    return;
  }
  Waiting = std::make_unique<TFrmWaiting>(dm_.iNbMinuteTimeMachineMax);
  Waiting->show();
  // show() alone leaves the painting to the event loop; repaint() draws the window now, even if
  // the work that follows does not return to the loop.
  Waiting->repaint();
}

void TMainPlanifCommands::SetWorkingTimer(bool bOn) { views_.SetWorkingTimer(bOn); }

// The answer is read from State, not from exec(). The two selections are returned after a cancel
// too, so the first field decides whether they count.
TInvertChoice TMainPlanifCommands::InvertTourDialog() {
  TFrmInvertTour frm(dm_, dm_.MainDb(), uiPlanif->btInvert->window());
  frm.exec();
  return {frm.State.iResult == 1, frm.State.sResSelected, frm.State.sTourSelected};
}

// ShowModal returns nothing, so acceptance is read from the dialog's result(). A replacement that
// never closes the dialog with a result leaves it at 0, which counts as rejected.
TDuplicateChoice TMainPlanifCommands::DuplicateDialog(const std::string& sName, TDateTime dtDay) {
  TFrmDuplicateTour frm(uiPlanif->btDuplicate->window());
  frm.SetSimuName(sName);
  frm.SetSimuDateExec(dtDay);
  ShowModal(frm);
  return {frm.result() == QDialog::Accepted, frm.sSimuName, frm.dtDateExec};
}

// The selection leaves no step list behind; the range is loaded again at once.
void TMainPlanifCommands::InitPlanifs() {
  views_.InitPlanifs();
  (void)views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo);
}

TDateTime TMainPlanifCommands::FirstDay() const { return DayOf(ui_.dtpFrom); }

// Both pickers are reduced to whole days first, so OrderingDays works on day numbers without a
// time of day.
int TMainPlanifCommands::Days() const { return OrderingDays(DayOf(ui_.dtpFrom), DayOf(ui_.dtpTo)); }

void TMainPlanifCommands::btnPlanPlanifSimuClick() { Commands.PlanAllTours(FirstDay(), Days()); }

void TMainPlanifCommands::btnTourPlanifSimuClick() {
  // Nothing at all without a chosen tour.
  const std::vector<TPlanifTour> tours = tours_.SelectedTours();
  if (tours.empty()) return;
  Commands.PlanTours(tours, FirstDay(), Days());
}

void TMainPlanifCommands::btnRecalcClick() { Commands.RecalcAllTours(); }

void TMainPlanifCommands::sbTourEvaluateClick() {
  const QPushButton* button = uiTour->sbTourEvaluate;
  pmTourEvaluer->popup(button->mapToGlobal(button->rect().bottomLeft()));
}

// Works on the focused row, not on the whole selection; without a focused tour nothing is
// recalculated.
void TMainPlanifCommands::Evaluerlatourneslectionne1Click() {
  TPlanifTour tour;
  if (tours_.FocusedTour(tour)) Commands.RecalcTours({tour});
}

void TMainPlanifCommands::Evaluertouteslestournes1Click() { Commands.RecalcTours(tours_.ListedTours()); }

void TMainPlanifCommands::btRegeocodeClick() { Commands.Regeocode(); }

void TMainPlanifCommands::btInvertClick() { Commands.InvertTour(); }

void TMainPlanifCommands::btDuplicateClick() { Commands.DuplicatePlanif(); }

void TMainPlanifCommands::btDeletePlanifSimuClick() { Commands.DeletePlanif(); }

// The database and the roadbook folder are read when the dialog is created, at the first print;
// later prints reuse the same dialog with those places.
void TMainPlanifCommands::btnPrintPlanifSimuClick() {
  if (!FPRB)
    FPRB =
        std::make_unique<TFrmPrintRoadBook>(dm_, TPrintPlaces{dm_.MainDb(), RoadBookFolder()}, ui_.stpTour->window());
  ShowModal(*FPRB);
}

// Each click opens another sheet. show() does not wait, so the exclusive command ends while the
// sheet stays open.
void TMainPlanifCommands::btRoadBookClick() {
  auto* sheet = new TFrmRoadBook(dm_, {}, ui_.stpTour->window());
  sheet->show();
}

// The inner block destroys the settings dialog before the queue is created and the data reloaded.
void TMainPlanifCommands::btConfigurePlanifSimuClick() {
  {
    TFrmConfigPlanif frm(dm_, ProgramSettingsFile(), ui_.btConfigurePlanifSimu->window());
    // Reloads the views behind the dialog while it is still open, whenever it emits ReloadData.
    connect(&frm, &TFrmConfigPlanif::ReloadData, this,
            Guarded([this] { (void)views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo); }));
    frm.exec();
  }
  // Runs after each closing of the dialog, whatever its result; the empty callback discards the
  // two strings it is given.
  TTTWSynchro(dm_, [](const std::string&, const std::string&) {}).CreateTTWQueue();
  if (dm_.bAllDataCleared) {
    (void)views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo);
    // Reset once the reload has answered it; left set, the flag would cause another reload each
    // time the settings are closed.
    dm_.bAllDataCleared = false;
  }
}

void TMainPlanifCommands::pitmImportTrackTTBClick() {
  // Checked first, so that with an incomplete login neither the wizard opens nor GetNextTicketId()
  // is called.
  if (!TTTWCredentials(dm_).Complete()) {
    DisplayErrorBox(
        "L'identifiant de connexion à TomTom WEBFLEET sont absents ou incomplets.\r\n"
        "Vérifiez les paramètres de configuration.");
    return;
  }
  // Copied out of the dialog, which is gone before the views are reloaded.
  int iResult = 0;
  {
    TFrmImportTrackTTB frm({dm_.EditorRoles(), TTTWCredentials(dm_), dm_.MainDb(), dm_.GetNextTicketId()},
                           uiPlanif->btnPlanPlanifSimu->window());
    frm.exec();
    iResult = frm.p.iResult;
  }
  // Goes on only when the wizard reports 1 and a planification is selected, since the next line
  // reads its ticket id.
  if (iResult != 1 || !dm_.WorkingSet.PSSelected()) return;
  views_.ReselectPlanif(dm_.WorkingSet.PSSelected()->iTicketId);
  (void)views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo);
}

void TMainPlanifCommands::btImportSCHClick() {
  TFrmImportScheduler frm(dm_, dm_.sOrvaneSchedulerIniFile, ui_.btImportSCH->window());
  frm.exec();
  // The import stored the working run's row: the selector reads it again.
  if (frm.Import.iResult == 1) {
    // Spans both calls, so the views refill once when the block ends instead of after each call.
    const TRefillHold hold(views_);
    views_.InitPlanifs();
    (void)views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo);
  }
}

// The export is followed by no reload, unlike the import.
void TMainPlanifCommands::btExportSCHClick() {
  TFrmExportScheduler frm(dm_, dm_.sOrvaneSchedulerIniFile, ui_.btExportSCH->window());
  frm.exec();
}

}  // namespace tarnivo
