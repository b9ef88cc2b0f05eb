#pragma once
// The main window's commands of the step, tour, resource, client and point lists: buttons put on
// the pages and entries of the lists' pop-up menus. The dialogs are opened here; what changes the
// working set is done by the plain unit (main/list_commands.h).
#include <functional>
#include <vector>

#include <QObject>

#include "main/list_commands.h"
#include "main/window_parts.h"

class QAction;
class QMenu;
class QPushButton;
class QWidget;

namespace tarnivo {

class TdmData;
class TPlanifTour;
class TRecordListPages;
class TTourListPages;

class TMainCommands : public QObject, private TListWindow {
  Q_OBJECT
public:
  // The buttons go onto the list pages (lists) and the tours page (tours), the entries into the
  // step list's menu (pmTickets) and the tour list's (pmTour, none without it); window: the main
  // window, which holds the menus and the dialogs; views: reloaded after a change; sending: the
  // new position of a sent step reaches its terminal.
  TMainCommands(TdmData& dm, QWidget& window, TRecordListPages& lists, TTourListPages& tours, QMenu* pmTickets,
                QMenu* pmTour, TWorkingSetViews& views, TStepSending& sending);

  void NewStep();
  // The chosen step of a list in the step editor (none for -1); the editor tells the views of
  // the step it saved.
  void EditChosenStep(int iId);
  void MoveSelectedStep();
  // The chosen step of a list merged into another (none for -1).
  void MergeSelectedSteps(int iId);
  void btModifyCreneauClick();
  void btModifyDureeClick();
  void btTourNewClick();
  void btTourEditClick();
  void UnplanSelectedTours();
  void ChangeSelectedToursDate();
  void NewResource();
  void EditSelectedResource();
  void NewClient();
  void WriteTour(const std::string& sRes, const std::string& sTour, TDateTime dtBegin);
  void EditSelectedClient();
  void btnClientModifyCreneauClick();
  void btnClientModifyDurationClick();
  void btnClientGeocodeClick();
  void btnClientGenStepClick();

  QPushButton *btStepNew = nullptr, *btStepModify = nullptr, *btStepDel = nullptr, *btStepUnplan = nullptr;
  QPushButton *btStepMove = nullptr, *btStepMerge = nullptr, *btModifyCreneau = nullptr, *btModifyDuree = nullptr;
  QPushButton *btTourNew = nullptr, *btTourEdit = nullptr, *btTourUnPlan = nullptr;
  QPushButton *btTourStepDelete = nullptr, *btTourStepUnPlan = nullptr, *btTourStepEdit = nullptr,
              *btTourStepMerge = nullptr;
  QPushButton *btTourStepNPDelete = nullptr, *btTourStepNPEdit = nullptr;
  QPushButton *AdvSmoothButton7 = nullptr, *AdvSmoothButton8 = nullptr, *AdvSmoothButton12 = nullptr;
  QPushButton *btnNewClient = nullptr, *btnModifyClient = nullptr, *btnClientDelete = nullptr;
  QPushButton *btnClientModifyCreneau = nullptr, *btnClientModifyDuration = nullptr, *btnClientGeocode = nullptr,
              *btnClientGenStep = nullptr, *btnClientToAlias = nullptr;
  QPushButton* sbDeletePOI = nullptr;
  QAction *pitmTicketNew = nullptr, *pitmTicketModify = nullptr, *pitmTicketDelete = nullptr,
          *pitmTicketUnschedule = nullptr, *pitmTicketMove = nullptr;
  QAction *pitmTicketActivated = nullptr, *pitmTicketUnactivated = nullptr;
  QAction *pitmTicketPriorityOn = nullptr, *pitmTicketPriorityOff = nullptr;
  QAction *pitmTourUnplan = nullptr, *pitmTourChangeDate = nullptr;
  // The resource list's pop-up menu.
  QMenu* pmResources = nullptr;
  QAction *pitmResNew = nullptr, *pitmResModify = nullptr, *pitmResDel = nullptr;

  TListCommands Commands;

private:
  // What the list commands ask of the window.
  void Reload() override;
  void ClientsChanged() override;
  void ReloadPOI() override;
  TClientList* ShownClients() override;
  int SelectStepToMerge(const TPlanifDetail& source) override;
  void SendStep(TPlanifDetail& step) override;

  void CreateControls(QMenu* pmTickets, QMenu* pmTour);
  void CreateStepControls(QMenu* pmTickets);
  void CreateTourControls(QMenu* pmTour);
  void CreateClientControls();
  // A change of the selected clients behind the wait window (progress k x 100 / n), then the
  // client list reloaded.
  void ChangeSelectedClients(
      const std::function<void(const std::vector<int>&, const std::function<void(int)>&)>& change);

  TdmData& dm_;
  QWidget& window_;
  TRecordListPages& lists_;
  TTourListPages& tours_;
  TWorkingSetViews& views_;
  TStepSending& sending_;
};

}  // namespace tarnivo
