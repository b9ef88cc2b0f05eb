/*
 * Builds the buttons, menus and timer for sending, cancelling and purging missions, and ties them
 * to handlers. A handler finds the chosen tour, step or resource, opens a dialog where a tour is
 * to be sent, and passes the work to Missions. Synchronisation, by button or by timer, goes
 * through RunSynchro, which asks Synchro and reloads the views on a positive result.
 * CreateControls must come before the methods that show, open or start these controls, as they
 * don't test the pointers; the constructor calls it.
 */
#include "main/missions/f_main_missions.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <vector>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_MultiLangue.h"
#include "Commun/u_zyl_tomtomwork_type.h"
#include "data/d_data.h"
#include "dialogs/f_send_tour.h"
#include "dialogs/f_ttw_send_mission_report.h"
#include "gui/c_menus.h"
#include "gui/c_page_controls.h"
#include "gui/c_slot_guard.h"
#include "main/c_list_pages.h"
#include "ui_f_main.h"

namespace tarnivo {

namespace {

constexpr int kSynchroIntervalMs = 60000;

}  // namespace

// Missions receives this object before the body below has run, so it may store the reference but
// mustn't call back while it is being built. The trace is captured by pointer and must outlive
// Synchro.
TMainMissions::TMainMissions(TdmData& dm, QWidget& window, Ui::FrmMain& ui, TTourListPages& tours,
                             TRecordListPages& lists, QAction* pitmTicketSend, QAction* pitmTicketCancelSend,
                             TWorkingSetViews& views, TWindowTrace& trace)
    : QObject(&window), Missions(dm, *this),
      Synchro(dm, [t = &trace](const std::string& sModule, const std::string& sMsg) { t->Trace(sModule, sMsg); }),
      dm_(dm), window_(window), ui_(ui), tours_(tours), lists_(lists), views_(views) {
  // The WEBFLEET addresses and key of the settings table, now that the database is open.
  LoadTomTomWorkSettings();
  CreateControls(pitmTicketSend, pitmTicketCancelSend);
}

TMainMissions::~TMainMissions() = default;

void TMainMissions::CreateControls(QAction* pitmTicketSend, QAction* pitmTicketCancelSend) {
  Ui::FrmMain& ui = ui_;
  // The planification bar: after "Tout envoyer".
  QWidget* bar = ui.btSendPlanifSimu->parentWidget();
  const std::vector<QPushButton*> barButtons = NewButtons(
      bar, this,
      {{&btCancelSending, "btCancelSending", "Annuler les envois",
        ExclusiveCommand([this] { btCancelSendingClick(); })},
       {&btnSynchroIE, "btnSynchroIE", "Synchro Info Emb.", Command([this] { btnSynchroIEClick(); })},
       {&btnEnableSynchroIE, "btnEnableSynchroIE", kSynchroOnCaption, Guarded([this] { btnEnableSynchroIEClick(); })}});
  if (auto* box = qobject_cast<QBoxLayout*>(bar->layout())) {
    int i = box->indexOf(ui.btSendPlanifSimu);
    // Raising i first keeps the list's order: with btSendPlanifSimu at 4 the buttons go in at 5, 6
    // and 7. If it isn't in this layout, i starts at -1 and they go in from 0.
    for (QPushButton* b : barButtons) box->insertWidget(++i, b);
  }
  pmSendSimu = new QMenu(&window_);
  pmSendSimu->setObjectName(QStringLiteral("pmSendSimu"));
  connect(AddMenuEntry(pmSendSimu, "pitmSendPlanifOrder", "Envoyer des missions"), &QAction::triggered, this,
          ExclusiveCommand([this] { Missions.SendOrders("", "", 0, -1); }));
  connect(AddMenuEntry(pmSendSimu, "pitmSendPlanifTour", "Envoyer des itinéraires planifiés"), &QAction::triggered,
          this, ExclusiveCommand([this] { Missions.SendItineraries("", ""); }));
  connect(ui.btSendPlanifSimu, &QPushButton::clicked, this, Command([this] { btSendPlanifSimuClick(); }));

  // The tours page and the tour list's menu.
  const TButtonRow tourRow = tours_.ButtonRow(TTourList::tlTours);
  AddButtonRow(tourRow.layout, tourRow.parent, this,
               {{&sbTourSend, "sbTourSend", "Envoyer", Guarded([this] { sbTourSendClick(); })},
                {&sbTourCancelSending, "sbTourCancelSending", "Annuler l'envoi",
                 ExclusiveCommand([this] { CancelTourSending(); })}});
  pmSendTour = new QMenu(&window_);
  pmSendTour->setObjectName(QStringLiteral("pmSendTour"));
  connect(AddMenuEntry(pmSendTour, "pitmSendTourOrder", "Envoyer des missions"), &QAction::triggered, this,
          ExclusiveCommand([this] { SendTourOrders(); }));
  connect(AddMenuEntry(pmSendTour, "pitmSendTourTour", "Envoyer des itinéraires planifiés"), &QAction::triggered, this,
          ExclusiveCommand([this] { SendTourItineraries(); }));
  pmTour = new QMenu(&window_);
  pmTour->setObjectName(QStringLiteral("pmTour"));
  // ShowSendCommands finds this entry and the next by object name, letter case included
  // (pitmtourSend, pitmTourCancelSend), so a name changed here must be changed there too.
  connect(AddMenuEntry(pmTour, "pitmtourSend", "Envoyer"), &QAction::triggered, this,
          ExclusiveCommand([this] { SendTourOrders(); }));
  connect(AddMenuEntry(pmTour, "pitmTourCancelSend", "Annuler l'envoi"), &QAction::triggered, this,
          ExclusiveCommand([this] { CancelTourSending(); }));
  tours_.SetContextMenu(TTourList::tlTours, pmTour);

  // The steps page and the step list's menu.
  const TButtonRow stepRow = lists_.ButtonRow(TRecordList::rlSteps);
  AddButtonRow(
      stepRow.layout, stepRow.parent, this,
      {{&btStepSend, "btStepSend", "Envoyer", ExclusiveCommand([this] { SendSelectedStep(); })},
       {&btStepCancelSend, "btStepCancelSend", "Annuler l'envoi", ExclusiveCommand([this] { CancelStepSending(); })}});
  connect(pitmTicketSend, &QAction::triggered, this, ExclusiveCommand([this] { SendSelectedStep(); }));
  connect(pitmTicketCancelSend, &QAction::triggered, this, ExclusiveCommand([this] { CancelStepSending(); }));

  // The resources page.
  const TButtonRow resRow = lists_.ButtonRow(TRecordList::rlResources);
  AddButtonRow(
      resRow.layout, resRow.parent, this,
      {{&btClearOrders, "btClearOrders", "Purger les missions", ExclusiveCommand([this] { PurgeVehicleOrders(); })}});

  // Created but not started here: WMEnableSynchroIE or the toggle button starts it.
  tiSynchroIE = new QTimer(this);
  tiSynchroIE->setObjectName(QStringLiteral("tiSynchroIE"));
  tiSynchroIE->setInterval(kSynchroIntervalMs);
  connect(tiSynchroIE, &QTimer::timeout, this, Command([this] { tiSynchroIETimer(); }));
}

// Opens the menu at the button's lower left corner: for a button 30 high the point (0, 30) is
// turned into screen coordinates. The popup call returns at once, so a chosen entry acts later
// through its triggered signal.
void TMainMissions::PopupBelow(QMenu* menu, QPushButton* button) {
  menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TMainMissions::Reload() { (void)views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo); }

void TMainMissions::ShowReport(const TMissionReport& report) {
  TFTTWSendMissionReport dialog(&window_);
  dialog.SetReportValues(report.iTypeOperation, report.iNbSuccess, report.iNbError);
  dialog.SetErrors(report.slMissions, report.slErrors);
  dialog.exec();
}

// Looks the step up by its id at each call and keeps no pointer, so a reload in between leaves no
// old one behind. A negative id or the lack of a selected list gives null.
TPlanifDetail* TMainMissions::FocusedStep() const {
  const int iId = lists_.ChosenRowId(TRecordList::rlSteps);
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  return iId < 0 || !steps ? nullptr : steps->GetItemById(iId);
}

void TMainMissions::btSendPlanifSimuClick() {
  if (!dm_.WorkingSet.PSSelected()) {
    DisplayInformationBox("Vous devez sélectionner une planification.");
    return;
  }
  PopupBelow(pmSendSimu, ui_.btSendPlanifSimu);
}

// The menu pmSendTour needs no change, as it opens from sbTourSend, which is hidden here. The
// synchronisation and purge buttons keep their state.
void TMainMissions::ShowSendCommands(bool bShow) {
  for (QPushButton* b : {btCancelSending, sbTourSend, sbTourCancelSending, btStepSend, btStepCancelSend})
    b->setVisible(bShow);
  for (QAction* a : pmTour->actions())
    if (a->objectName() == QLatin1String("pitmtourSend") || a->objectName() == QLatin1String("pitmTourCancelSend"))
      a->setVisible(bShow);
}

void TMainMissions::btCancelSendingClick() { Missions.CancelSending("", ""); }

void TMainMissions::sbTourSendClick() { PopupBelow(pmSendTour, sbTourSend); }

void TMainMissions::SendTourOrders() {
  TPlanifTour tour;
  if (!tours_.FocusedTour(tour)) return;
  TFrmSendTour dialog(dm_.WorkingSet.PDLSelected(), dm_.WorkingSet.ResourcesSelected(), &window_);
  dialog.DisplayTour(tour);
  dialog.exec();
  // The dialog's own State decides, not the value exec returns: a result other than 1 sends
  // nothing. The step range chosen there goes along with the tour.
  if (dialog.State.iResult == 1)
    Missions.SendOrders(tour.sResCode.str(), tour.sTourCode.str(), dialog.State.iStepFrom, dialog.State.iStepTo);
}

// Uses the same dialog as SendTourOrders, but passes only the resource and tour codes: the step
// range isn't part of this call.
void TMainMissions::SendTourItineraries() {
  TPlanifTour tour;
  if (!tours_.FocusedTour(tour)) return;
  TFrmSendTour dialog(dm_.WorkingSet.PDLSelected(), dm_.WorkingSet.ResourcesSelected(), &window_);
  dialog.DisplayTour(tour);
  dialog.exec();
  if (dialog.State.iResult == 1) Missions.SendItineraries(tour.sResCode.str(), tour.sTourCode.str());
}

void TMainMissions::CancelTourSending() {
  TPlanifTour tour;
  // Without the second test a tour with no code would reach CancelSending with an empty tour code,
  // as the planification bar's command does.
  if (!tours_.FocusedTour(tour) || tour.sTourCode.str().empty()) return;
  Missions.CancelSending(tour.sResCode.str(), tour.sTourCode.str());
}

void TMainMissions::SendSelectedStep() {
  if (TPlanifDetail* step = FocusedStep()) Missions.SendStepWithMessage(step);
}

void TMainMissions::CancelStepSending() { Missions.CancelStepSending(FocusedStep()); }

void TMainMissions::PurgeVehicleOrders() {
  const int iId = lists_.ChosenRowId(TRecordList::rlResources);
  const TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  if (iId >= 0 && resources) Missions.PurgeVehicleOrders(resources->GetItemById(iId));
}

void TMainMissions::WMEnableSynchroIE() {
  if (Synchro.SynchroAllowed())
    tiSynchroIE->start();
  else
    tiSynchroIE->stop();
}

void TMainMissions::RunSynchro() {
  // Lives to the end of the method, so the guard covers the reload as well as the synchronisation.
  TBusyGuard busy;
  if (Synchro.SynchroIE() > 0) (void)views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo);
}

void TMainMissions::tiSynchroIETimer() {
  // Stopped for the run, so that a tick can't start a second run if events are processed during
  // it. The destructor of restart starts the timer again even when RunSynchro throws. The interval
  // counts from the end of a run: one of 20 seconds puts about 80 seconds between two ticks.
  tiSynchroIE->stop();
  struct TRestart {
    QTimer* timer;
    ~TRestart() { timer->start(); }
  } restart{tiSynchroIE};
  RunSynchro();
}

void TMainMissions::btnSynchroIEClick() { RunSynchro(); }

void TMainMissions::btnEnableSynchroIEClick() {
  if (tiSynchroIE->isActive())
    tiSynchroIE->stop();
  else
    tiSynchroIE->start();
  // The caption is taken from the timer's state after the change, so it shows what the click has
  // just done.
  btnEnableSynchroIE->setText(QString::fromStdString(TranslateText(SynchroToggleCaption(tiSynchroIE->isActive()))));
  btnEnableSynchroIE->repaint();
}

void TMainMissions::CreateTTWQueue() { Synchro.CreateTTWQueue(); }

}  // namespace tarnivo
