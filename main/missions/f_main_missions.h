#pragma once
// The main window's WEBFLEET commands: sending and cancelling missions and itineraries, the purge
// of a vehicle, and the message-queue synchronisation with its 60 s timer and its buttons. The
// buttons and menus are added to the pages of the main window's form; the work is done by the
// plain units (main/missions/ttw_missions.h, main/missions/ttw_synchro.h).
#include <memory>

#include <QObject>

#include "main/missions/ttw_missions.h"
#include "main/missions/ttw_synchro.h"
#include "main/window_parts.h"

class QAction;
class QMenu;
class QPushButton;
class QTimer;
class QWidget;

namespace Ui {
class FrmMain;
}

namespace tarnivo {

class TdmData;
class TPlanifDetail;
class TRecordListPages;
class TTourListPages;
class TPlanifTour;

class TMainMissions : public QObject, public TStepSending, private TMissionWindow {
  Q_OBJECT
public:
  // The buttons go into the planification bar (ui), the tours page, the steps and resources pages
  // (lists) and the step list's menu (its two sending entries); window: the main window, which
  // holds the menus and the report dialog; views: reloaded after a send or a synchronisation.
  TMainMissions(TdmData& dm, QWidget& window, Ui::FrmMain& ui, TTourListPages& tours, TRecordListPages& lists,
                QAction* pitmTicketSend, QAction* pitmTicketCancelSend, TWorkingSetViews& views, TWindowTrace& trace);
  ~TMainMissions() override;

  // ---- Sending (each runs as a command, the others held off until it ends) ----
  void btSendPlanifSimuClick();
  void btCancelSendingClick();
  void sbTourSendClick();
  void SendTourOrders();
  void SendTourItineraries();
  void CancelTourSending();
  void SendSelectedStep();
  void CancelStepSending();
  void PurgeVehicleOrders();
  // In the scheduler mode the scheduler sends the orders: the send commands of the planification
  // bar, the steps and the tours pages (buttons and the tour list's menu entries) are hidden.
  void ShowSendCommands(bool bShow);
  void SendStepWithMessage(TPlanifDetail& step) override { Missions.SendStepWithMessage(&step); }

  // ---- Synchronisation ----
  // At the end of the login: the timer runs when WEBFLEET is configured.
  void WMEnableSynchroIE();
  void tiSynchroIETimer();
  void btnSynchroIEClick();
  void btnEnableSynchroIEClick();
  void CreateTTWQueue();

  QPushButton* btCancelSending = nullptr;
  QPushButton* btnSynchroIE = nullptr;
  QPushButton* btnEnableSynchroIE = nullptr;
  QPushButton* sbTourSend = nullptr;
  QPushButton* sbTourCancelSending = nullptr;
  QPushButton* btStepSend = nullptr;
  QPushButton* btStepCancelSend = nullptr;
  QPushButton* btClearOrders = nullptr;
  QMenu* pmSendSimu = nullptr;
  QMenu* pmSendTour = nullptr;
  QMenu* pmTour = nullptr;
  QTimer* tiSynchroIE = nullptr;

  TTTWMissions Missions;
  TTTWSynchro Synchro;

private:
  void CreateControls(QAction* pitmTicketSend, QAction* pitmTicketCancelSend);
  // The chosen step row's step; none without a chosen row.
  TPlanifDetail* FocusedStep() const;
  void RunSynchro();
  // What the missions ask of the window.
  void ShowReport(const TMissionReport& report) override;
  void Reload() override;
  void PopupBelow(QMenu* menu, QPushButton* button);

  TdmData& dm_;
  QWidget& window_;
  Ui::FrmMain& ui_;
  TTourListPages& tours_;
  TRecordListPages& lists_;
  TWorkingSetViews& views_;
};

}  // namespace tarnivo
