#pragma once
// The main window's commands of the step, resource and client lists: buttons put on the pages and
// entries of the step list's pop-up menu. The editors are opened here; what changes the working
// set without a dialog is done by the plain unit (main/list_commands.h).
#include <vector>

#include <QObject>

#include "main/list_commands.h"

class QAction;
class QMenu;
class QPushButton;
class QTreeView;

namespace tarnivo {

class TdmData;
class TFrmMain;
class TListModel;

class TMainCommands : public QObject {
  Q_OBJECT
public:
  // frm: the main window, whose views exist already.
  TMainCommands(TdmData& dm, TFrmMain& frm);

  void NewStep();
  void EditSelectedStep();
  void NewResource();
  void EditSelectedResource();
  void NewClient();
  void EditSelectedClient();

  QPushButton *btStepNew = nullptr, *btStepModify = nullptr, *btStepDel = nullptr, *btStepUnplan = nullptr;
  QPushButton *AdvSmoothButton7 = nullptr, *AdvSmoothButton8 = nullptr, *AdvSmoothButton12 = nullptr;
  QPushButton *btnNewClient = nullptr, *btnModifyClient = nullptr, *btnClientDelete = nullptr;
  QAction *pitmTicketNew = nullptr, *pitmTicketDelete = nullptr, *pitmTicketUnschedule = nullptr;
  QAction *pitmTicketActivated = nullptr, *pitmTicketUnactivated = nullptr;
  QAction *pitmTicketPriorityOn = nullptr, *pitmTicketPriorityOff = nullptr;

  TListCommands Commands;

private:
  void CreateControls();
  void Reload();

  TdmData& dm_;
  TFrmMain& frm_;
};

}  // namespace tarnivo
