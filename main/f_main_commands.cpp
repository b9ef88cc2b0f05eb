#include "main/f_main_commands.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include "data/d_data.h"
#include "dialogs/f_edit_client.h"
#include "dialogs/f_edit_ressource.h"
#include "dialogs/f_edit_step.h"
#include "main/c_list_model.h"
#include "main/c_page_controls.h"
#include "main/c_slot_guard.h"
#include "main/f_main.h"
#include "main/f_main_lists.h"
#include "main/f_main_views.h"
#include "ui_f_main_client.h"
#include "ui_f_main_res.h"
#include "ui_f_main_steps.h"

namespace tarnivo {

TMainCommands::TMainCommands(TdmData& dm, TFrmMain& frm)
    : QObject(&frm), Commands(dm, [this] { Reload(); }), dm_(dm), frm_(frm) {
  CreateControls();
}

void TMainCommands::Reload() { frm_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo); }

void TMainCommands::CreateControls() {
  TMainLists& lists = *frm_.Views->Lists;
  QTreeView* lvTickets = lists.uiStep->lvTickets;
  QTreeView* lvRes = lists.uiRes->lvRes;
  QTreeView* lvClients = lists.uiClient->lvClients;

  // The steps page and the step list's menu.
  QWidget* stepPage = lvTickets->parentWidget();
  btStepNew = NewButton(stepPage, "btStepNew", "Nouvelle");
  btStepModify = NewButton(stepPage, "btStepModify", "Editer");
  btStepDel = NewButton(stepPage, "btStepDel", "Supprimer");
  btStepUnplan = NewButton(stepPage, "btStepUnplan", "Déplanifier");
  InsertButtonRow(lists.uiStep->lay_stpStep, {btStepNew, btStepModify, btStepDel, btStepUnplan});
  auto deleteSteps = Command([this, &lists] { Commands.DeleteSelectedSteps(SelectedIds(lists.uiStep->lvTickets, lists.lvTickets)); });
  auto unplanSteps = Command([this, &lists] { Commands.UnplanSelectedSteps(SelectedIds(lists.uiStep->lvTickets, lists.lvTickets)); });
  connect(btStepNew, &QPushButton::clicked, this, Command([this] { NewStep(); }));
  connect(btStepModify, &QPushButton::clicked, this, Command([this] { EditSelectedStep(); }));
  connect(btStepDel, &QPushButton::clicked, this, deleteSteps);
  connect(btStepUnplan, &QPushButton::clicked, this, unplanSteps);

  if (QMenu* pm = frm_.pmTickets) {
    QAction* first = pm->actions().isEmpty() ? nullptr : pm->actions().first();
    auto* head = new QMenu(pm);
    pitmTicketNew = AddMenuEntry(head, "pitmTicketNew", "Nouveau");
    pitmTicketDelete = AddMenuEntry(head, "pitmTicketDelete", "Supprimer");
    pitmTicketUnschedule = AddMenuEntry(head, "pitmTicketUnschedule", "Déplanifier");
    QMenu* activity = head->addMenu(QStringLiteral("Activité"));
    pitmTicketActivated = AddMenuEntry(activity, "pitmTicketActivated", "Actif");
    pitmTicketUnactivated = AddMenuEntry(activity, "pitmTicketUnactivated", "Inactif");
    QMenu* priority = head->addMenu(QStringLiteral("Priorité"));
    pitmTicketPriorityOn = AddMenuEntry(priority, "pitmTicketPriorityOn", "Prioritaire");
    pitmTicketPriorityOff = AddMenuEntry(priority, "pitmTicketPriorityOff", "Non prioritaire");
    for (QAction* a : {pitmTicketActivated, pitmTicketUnactivated, pitmTicketPriorityOn, pitmTicketPriorityOff})
      a->setCheckable(true);
    // The new entries lead the menu, before the sending entries.
    for (QAction* a : head->actions()) pm->insertAction(first, a);
    pm->insertSeparator(first);
    connect(pitmTicketNew, &QAction::triggered, this, Command([this] { NewStep(); }));
    connect(pitmTicketDelete, &QAction::triggered, this, deleteSteps);
    connect(pitmTicketUnschedule, &QAction::triggered, this, unplanSteps);
    const std::pair<QAction*, TStepMark> marks[] = {{pitmTicketActivated, TStepMark::smActive},
                                                    {pitmTicketUnactivated, TStepMark::smInactive},
                                                    {pitmTicketPriorityOn, TStepMark::smPriorityOn},
                                                    {pitmTicketPriorityOff, TStepMark::smPriorityOff}};
    for (auto [a, mark] : marks)
      connect(a, &QAction::triggered, this, Command([this, &lists, mark] {
                Commands.MarkSelectedSteps(SelectedIds(lists.uiStep->lvTickets, lists.lvTickets), mark);
              }));
    // The marks of the focused step show when the menu opens.
    connect(pm, &QMenu::aboutToShow, this, Guarded([this, &lists] {
              const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
              const int iId = CurrentId(lists.uiStep->lvTickets, lists.lvTickets);
              const TPlanifDetail* s = steps && iId >= 0 ? steps->GetItemById(iId) : nullptr;
              if (!s) return;
              pitmTicketActivated->setChecked(s->iActive == 1);
              pitmTicketUnactivated->setChecked(s->iActive != 1);
              pitmTicketPriorityOn->setChecked(s->iPriority == 1);
              pitmTicketPriorityOff->setChecked(s->iPriority != 1);
            }));
  }

  // The resources page.
  QWidget* resPage = lvRes->parentWidget();
  AdvSmoothButton7 = NewButton(resPage, "AdvSmoothButton7", "Nouvelle");
  AdvSmoothButton8 = NewButton(resPage, "AdvSmoothButton8", "Editer");
  AdvSmoothButton12 = NewButton(resPage, "AdvSmoothButton12", "Supprimer");
  InsertButtonRow(lists.uiRes->lay_stpRes, {AdvSmoothButton7, AdvSmoothButton8, AdvSmoothButton12});
  connect(AdvSmoothButton7, &QPushButton::clicked, this, Command([this] { NewResource(); }));
  connect(AdvSmoothButton8, &QPushButton::clicked, this, Command([this] { EditSelectedResource(); }));
  connect(lvRes, &QTreeView::doubleClicked, this, Command([this] { EditSelectedResource(); }));
  connect(AdvSmoothButton12, &QPushButton::clicked, this, Command([this, &lists] {
            Commands.DeleteSelectedResource(CurrentId(lists.uiRes->lvRes, lists.lvRes));
          }));

  // The clients page.
  QWidget* clientPage = lvClients->parentWidget();
  btnNewClient = NewButton(clientPage, "btnNewClient", "Nouveau");
  btnModifyClient = NewButton(clientPage, "btnModifyClient", "Editer");
  btnClientDelete = NewButton(clientPage, "btnClientDelete", "Supprimer");
  InsertButtonRow(lists.uiClient->lay_stpClient, {btnNewClient, btnModifyClient, btnClientDelete});
  connect(btnNewClient, &QPushButton::clicked, this, Command([this] { NewClient(); }));
  connect(btnModifyClient, &QPushButton::clicked, this, Command([this] { EditSelectedClient(); }));
  connect(lvClients, &QTreeView::doubleClicked, this, Command([this] { EditSelectedClient(); }));
  connect(btnClientDelete, &QPushButton::clicked, this, Command([this, &lists] {
            if (CurrentId(lists.uiClient->lvClients, lists.lvClients) < 0) return;
            if (Commands.DeleteSelectedClients(SelectedIds(lists.uiClient->lvClients, lists.lvClients)))
              frm_.FReloadClient = true;
          }));
}

void TMainCommands::NewStep() {
  TFrmEditStep frm(dm_, &frm_);
  frm.setWindowTitle(QStringLiteral("Nouvelle étape"));
  frm.CreatePlanifDetail();
  frm.exec();
  if (frm.p.iResult == 1) Reload();
}

void TMainCommands::EditSelectedStep() {
  TMainLists& lists = *frm_.Views->Lists;
  const QModelIndex current = lists.uiStep->lvTickets->currentIndex();
  const int iId = CurrentId(lists.uiStep->lvTickets, lists.lvTickets);
  TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  TPlanifDetail* s = steps && iId >= 0 ? steps->GetItemById(iId) : nullptr;
  if (!s) return;
  TFrmEditStep frm(dm_, &frm_);
  frm.EditPlanifDetail(*s);
  frm.exec();
  if (frm.p.iResult == 2)
    Reload();
  else if (frm.p.iResult > 0)
    lists.FillSteps(current.row());
}

void TMainCommands::NewResource() {
  TFrmEditResource frm(dm_, &frm_);
  frm.setWindowTitle(QStringLiteral("Nouvelle ressource"));
  frm.createRessource();
  frm.exec();
  if (frm.p.iResult == 1) Reload();
}

void TMainCommands::EditSelectedResource() {
  TMainLists& lists = *frm_.Views->Lists;
  const int iId = CurrentId(lists.uiRes->lvRes, lists.lvRes);
  TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  TResourceDetail* r = resources && iId >= 0 ? resources->GetItemById(iId) : nullptr;
  if (!r) return;
  TFrmEditResource frm(dm_, &frm_);
  frm.EditResource(*r);
  frm.exec();
  if (frm.p.iResult == 1) Reload();
}

void TMainCommands::NewClient() {
  TFrmEditClient frm(dm_, &frm_);
  frm.setWindowTitle(QStringLiteral("Nouveau client"));
  frm.createClientDetail();
  frm.exec();
  if (frm.p.iResult != 1) return;
  frm_.FReloadClient = true;
  Reload();
}

void TMainCommands::EditSelectedClient() {
  TMainLists& lists = *frm_.Views->Lists;
  const int iId = CurrentId(lists.uiClient->lvClients, lists.lvClients);
  TClientList* clients = dm_.WorkingSet.ClientSelected();
  TClientDetail* c = clients && iId >= 0 ? clients->GetItemById(iId) : nullptr;
  if (!c) return;
  TFrmEditClient frm(dm_, &frm_);
  frm.EditClientDetail(*c);
  frm.exec();
  if (frm.p.iResult <= 0) return;
  frm_.FReloadClient = true;
  frm_.LoadClientList();
}

}  // namespace tarnivo
