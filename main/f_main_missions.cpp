/*
 * Puts the sending, cancelling, purging and synchronisation commands on the planification bar and
 * on the tours, steps and resources pages. A page's command turns the focused row into a tour,
 * step or resource and hands it to Missions, which calls back into this object to show a report or
 * reload the details. Synchro runs apart from that, by button or by the timer tiSynchroIE, and a
 * positive count from it also reloads the details. CreateControls builds the buttons, menus and
 * timer that the other methods use, so the constructor runs it.
 */
#include "main/f_main_missions.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_zyl_tomtomwork_type.h"
#include "data/d_data.h"
#include "dialogs/f_send_tour.h"
#include "dialogs/f_ttw_send_mission_report.h"
#include "gui/c_menus.h"
#include "gui/c_page_controls.h"
#include "gui/c_slot_guard.h"
#include "lists/c_list_model.h"
#include "main/f_main_lists.h"
#include "main/f_main_tours.h"
#include "ui_f_main.h"
#include "ui_f_main_res.h"
#include "ui_f_main_steps.h"
#include "ui_f_main_tours.h"

namespace tarnivo {

namespace {

// One minute, counted from the end of a timed run, because tiSynchroIETimer stops the timer while
// it works.
constexpr int kSynchroIntervalMs = 60000;

}  // namespace

// The callbacks given to Missions use dm_, views_ and window_, so they must not run before the
// constructor has filled those members. They read the date range when called, so a reload follows
// the range then in force. Synchro keeps the address of trace, which therefore has to outlive this
// object.
TMainMissions::TMainMissions(TdmData& dm, QWidget& window, Ui::FrmMain& ui, TMainTours& tours, TMainLists& lists,
                             QAction* pitmTicketSend, QAction* pitmTicketCancelSend, TWorkingSetViews& views,
                             TWindowTrace& trace)
    : QObject(&window),
      Missions(dm, {[this](const TMissionReport& r) { ShowReport(r); },
                    [this] { views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo); }}),
      Synchro(dm, [t = &trace](const std::string& sModule, const std::string& sMsg) { t->Trace(sModule, sMsg); }),
      dm_(dm),
      window_(window),
      ui_(ui),
      tours_(tours),
      lists_(lists),
      views_(views) {
  // The WEBFLEET addresses and key of the settings table, now that the database is open.
  LoadTomTomWorkSettings();
  CreateControls(pitmTicketSend, pitmTicketCancelSend);
}

TMainMissions::~TMainMissions() = default;

// Meant to run once: a second call would add every button again and connect the existing actions
// twice, so one click on them would send twice.
void TMainMissions::CreateControls(QAction* pitmTicketSend, QAction* pitmTicketCancelSend) {
  Ui::FrmMain& ui = ui_;
  // The planification bar: after "Tout envoyer".
  QWidget* bar = ui.btSendPlanifSimu->parentWidget();
  btCancelSending = NewButton(bar, "btCancelSending", "Annuler les envois");
  btnSynchroIE = NewButton(bar, "btnSynchroIE", "Synchro Info Emb.");
  btnEnableSynchroIE = NewButton(bar, "btnEnableSynchroIE", kSynchroOnCaption);
  // Without a box layout the buttons stay children of the bar but are not placed by it.
  if (auto* box = qobject_cast<QBoxLayout*>(bar->layout())) {
    // The index is raised before each insertion, which keeps the listed order: with the send
    // button at 4, the three land at 5, 6 and 7.
    int i = box->indexOf(ui.btSendPlanifSimu);
    for (QPushButton* b : {btCancelSending, btnSynchroIE, btnEnableSynchroIE}) box->insertWidget(++i, b);
  }
  pmSendSimu = new QMenu(&window_);
  pmSendSimu->setObjectName(QStringLiteral("pmSendSimu"));
  connect(AddMenuEntry(pmSendSimu, "pitmSendPlanifOrder", "Envoyer des missions"), &QAction::triggered, this,
          ExclusiveCommand([this] { Missions.SendOrders("", "", 0, -1); }));
  connect(AddMenuEntry(pmSendSimu, "pitmSendPlanifTour", "Envoyer des itinéraires planifiés"), &QAction::triggered, this,
          ExclusiveCommand([this] { Missions.SendItineraries("", ""); }));
  connect(ui.btSendPlanifSimu, &QPushButton::clicked, this, Command([this] { btSendPlanifSimuClick(); }));
  connect(btCancelSending, &QPushButton::clicked, this, ExclusiveCommand([this] { btCancelSendingClick(); }));
  connect(btnSynchroIE, &QPushButton::clicked, this, Command([this] { btnSynchroIEClick(); }));
  connect(btnEnableSynchroIE, &QPushButton::clicked, this, Guarded([this] { btnEnableSynchroIEClick(); }));

  // The tours page and the tour list's menu.
  TMainTours& tours = tours_;
  QWidget* tourPage = tours.uiTour->panTour;
  sbTourSend = NewButton(tourPage, "sbTourSend", "Envoyer");
  sbTourCancelSending = NewButton(tourPage, "sbTourCancelSending", "Annuler l'envoi");
  InsertButtonRow(tours.uiTour->lay_panTour, {sbTourSend, sbTourCancelSending});
  pmSendTour = new QMenu(&window_);
  pmSendTour->setObjectName(QStringLiteral("pmSendTour"));
  connect(AddMenuEntry(pmSendTour, "pitmSendTourOrder", "Envoyer des missions"), &QAction::triggered, this,
          ExclusiveCommand([this] { SendTourOrders(); }));
  connect(AddMenuEntry(pmSendTour, "pitmSendTourTour", "Envoyer des itinéraires planifiés"), &QAction::triggered, this,
          ExclusiveCommand([this] { SendTourItineraries(); }));
  connect(sbTourSend, &QPushButton::clicked, this, Guarded([this] { sbTourSendClick(); }));
  connect(sbTourCancelSending, &QPushButton::clicked, this, ExclusiveCommand([this] { CancelTourSending(); }));
  pmTour = new QMenu(&window_);
  pmTour->setObjectName(QStringLiteral("pmTour"));
  connect(AddMenuEntry(pmTour, "pitmtourSend", "Envoyer"), &QAction::triggered, this,
          ExclusiveCommand([this] { SendTourOrders(); }));
  connect(AddMenuEntry(pmTour, "pitmTourCancelSend", "Annuler l'envoi"), &QAction::triggered, this,
          ExclusiveCommand([this] { CancelTourSending(); }));
  QTreeView* lvTour = tours.uiTour->lvTour;
  lvTour->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position in viewport coordinates, so the viewport does the mapping;
  // mapping from lvTour itself would shift the menu by the header's height.
  connect(lvTour, &QWidget::customContextMenuRequested, this,
          Guarded([this, lvTour](const QPoint& p) { pmTour->popup(lvTour->viewport()->mapToGlobal(p)); }));

  // The steps page and the step list's menu.
  TMainLists& lists = lists_;
  btStepSend = NewButton(lists.uiStep->lvTickets->parentWidget(), "btStepSend", "Envoyer");
  btStepCancelSend = NewButton(lists.uiStep->lvTickets->parentWidget(), "btStepCancelSend", "Annuler l'envoi");
  InsertButtonRow(lists.uiStep->lay_stpStep, {btStepSend, btStepCancelSend});
  connect(btStepSend, &QPushButton::clicked, this, ExclusiveCommand([this] { SendSelectedStep(); }));
  connect(pitmTicketSend, &QAction::triggered, this, ExclusiveCommand([this] { SendSelectedStep(); }));
  connect(btStepCancelSend, &QPushButton::clicked, this, ExclusiveCommand([this] { CancelStepSending(); }));
  connect(pitmTicketCancelSend, &QAction::triggered, this, ExclusiveCommand([this] { CancelStepSending(); }));

  // The resources page.
  btClearOrders = NewButton(lists.uiRes->lvRes->parentWidget(), "btClearOrders", "Purger les missions");
  InsertButtonRow(lists.uiRes->lay_stpRes, {btClearOrders});
  connect(btClearOrders, &QPushButton::clicked, this, ExclusiveCommand([this] { PurgeVehicleOrders(); }));

  // The timer is created stopped. WMEnableSynchroIE or the toggle button starts it.
  tiSynchroIE = new QTimer(this);
  tiSynchroIE->setObjectName(QStringLiteral("tiSynchroIE"));
  tiSynchroIE->setInterval(kSynchroIntervalMs);
  connect(tiSynchroIE, &QTimer::timeout, this, Command([this] { tiSynchroIETimer(); }));
}

// The point (0, height) is the button's lower left corner. popup() returns at once, so the chosen
// command runs later, from its action's triggered signal.
void TMainMissions::PopupBelow(QMenu* menu, QPushButton* button) {
  menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TMainMissions::ShowReport(const TMissionReport& report) {
  TFTTWSendMissionReport dialog(&window_);
  dialog.SetReportValues(report.iTypeOperation, report.iNbSuccess, report.iNbError);
  dialog.SetErrors(report.slMissions, report.slErrors);
  dialog.exec();
}

// Gives null when no row is current or no step list is selected. The step belongs to the working
// set, so the pointer should not be kept across a reload.
TPlanifDetail* TMainMissions::FocusedStep() const {
  const TMainLists& lists = lists_;
  const int iId = CurrentId(lists.uiStep->lvTickets, lists.lvTickets);
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  return iId < 0 || !steps ? nullptr : steps->GetItemById(iId);
}

// In the tour list a row's id is an index into aTours, not an object id as in the step list. With
// 3 tours, ids 0 to 2 are accepted and 3 returns false, leaving the argument unchanged. The tour
// is copied out, so the caller's codes stay valid while a dialog is open or the list is refilled.
bool TMainMissions::FocusedTour(TPlanifTour& tour) const {
  const TMainTours& tours = tours_;
  const int iRow = CurrentId(tours.uiTour->lvTour, tours.lvTour);
  if (iRow < 0 || iRow >= static_cast<int>(tours.aTours.size())) return false;
  tour = tours.aTours[static_cast<std::size_t>(iRow)];
  return true;
}

void TMainMissions::btSendPlanifSimuClick() {
  if (!dm_.WorkingSet.PSSelected()) {
    DisplayInformationBox("Vous devez sélectionner une planification.");
    return;
  }
  PopupBelow(pmSendSimu, ui_.btSendPlanifSimu);
}

void TMainMissions::btCancelSendingClick() { Missions.CancelSending("", ""); }

void TMainMissions::sbTourSendClick() { PopupBelow(pmSendTour, sbTourSend); }

// The dialog's answer is read from State.iResult, not from what exec() returns; any value but 1
// sends nothing. The step range chosen there goes along with the tour's codes.
void TMainMissions::SendTourOrders() {
  TPlanifTour tour;
  if (!FocusedTour(tour)) return;
  TFrmSendTour dialog(dm_.WorkingSet.PDLSelected(), dm_.WorkingSet.ResourcesSelected(), &window_);
  dialog.DisplayTour(tour);
  dialog.exec();
  if (dialog.State.iResult == 1)
    Missions.SendOrders(tour.sResCode.str(), tour.sTourCode.str(), dialog.State.iStepFrom, dialog.State.iStepTo);
}

// Uses the same dialog as SendTourOrders, but passes only the tour's codes, since SendItineraries
// is called without a step range.
void TMainMissions::SendTourItineraries() {
  TPlanifTour tour;
  if (!FocusedTour(tour)) return;
  TFrmSendTour dialog(dm_.WorkingSet.PDLSelected(), dm_.WorkingSet.ResourcesSelected(), &window_);
  dialog.DisplayTour(tour);
  dialog.exec();
  if (dialog.State.iResult == 1) Missions.SendItineraries(tour.sResCode.str(), tour.sTourCode.str());
}

void TMainMissions::CancelTourSending() {
  TPlanifTour tour;
  // Without the test on the code, a tour that has none would call CancelSending with an empty tour
  // code, as btCancelSendingClick does for the whole planification.
  if (!FocusedTour(tour) || tour.sTourCode.str().empty()) return;
  Missions.CancelSending(tour.sResCode.str(), tour.sTourCode.str());
}

void TMainMissions::SendSelectedStep() {
  if (TPlanifDetail* step = FocusedStep()) Missions.SendStepWithMessage(step);
}

void TMainMissions::CancelStepSending() { Missions.CancelStepSending(FocusedStep()); }

// Acts on the current row of the resource list; the check boxes play no part in the choice.
void TMainMissions::PurgeVehicleOrders() {
  const TMainLists& lists = lists_;
  const int iId = CurrentId(lists.uiRes->lvRes, lists.lvRes);
  const TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  if (iId >= 0 && resources) Missions.PurgeVehicleOrders(resources->GetItemById(iId));
}

// Calling start() on a running timer begins a new full interval, so repeated calls put off the
// next run.
void TMainMissions::WMEnableSynchroIE() {
  if (Synchro.SynchroAllowed())
    tiSynchroIE->start();
  else
    tiSynchroIE->stop();
}

// The busy guard lives to the end of the method and so covers the reload too. A count of zero or
// less skips the reload and leaves the lists as they are.
void TMainMissions::RunSynchro() {
  TBusyGuard busy;
  if (Synchro.SynchroIE() > 0) views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo);
}

// The timer is stopped first so that no tick can fall due during a run, even if the run lets
// events through. A run of 20 seconds thus puts the next tick 80 seconds after the last one.
void TMainMissions::tiSynchroIETimer() {
  tiSynchroIE->stop();
  // Restarting from a destructor keeps the synchronisation going when RunSynchro throws; a plain
  // start() after the call would be skipped.
  struct TRestart {
    QTimer* timer;
    ~TRestart() { timer->start(); }
  } restart{tiSynchroIE};
  RunSynchro();
}

// A manual run neither stops nor restarts the timer, so the next tick keeps its time.
void TMainMissions::btnSynchroIEClick() { RunSynchro(); }

void TMainMissions::btnEnableSynchroIEClick() {
  if (tiSynchroIE->isActive())
    tiSynchroIE->stop();
  else
    tiSynchroIE->start();
  // The caption is taken from the timer's state after the switch, so this line has to follow the
  // start or stop. repaint() draws it at once instead of waiting for the event loop.
  btnEnableSynchroIE->setText(QString::fromUtf8(SynchroToggleCaption(tiSynchroIE->isActive())));
  btnEnableSynchroIE->repaint();
}

void TMainMissions::CreateTTWQueue() { Synchro.CreateTTWQueue(); }

}  // namespace tarnivo
