#include "main/f_main_commands.h"

#include <QBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "data/u_planif_geocode.h"
#include "dialogs/f_change_creneau.h"
#include "dialogs/f_edit_client.h"
#include "dialogs/f_edit_ressource.h"
#include "dialogs/f_edit_step.h"
#include "dialogs/f_generate_step.h"
#include "dialogs/f_new_tour.h"
#include "dialogs/f_tour_dialogs.h"
#include "dialogs/tour_dialogs.h"
#include "gui/c_menus.h"
#include "gui/c_page_controls.h"
#include "gui/c_slot_guard.h"
#include "lists/c_list_model.h"
#include "main/f_main_lists.h"
#include "main/f_main_tours.h"
#include "main/f_wait.h"
#include "planning/u_planif_basis_progress.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "ui_f_main_client.h"
#include "ui_f_main_poi.h"
#include "ui_f_main_res.h"
#include "ui_f_main_steps.h"
#include "ui_f_main_tours.h"

namespace tarnivo {

TMainCommands::TMainCommands(TdmData& dm, QWidget& window, TMainLists& lists, TMainTours& tours, QMenu* pmTickets,
                             QMenu* pmTour, TWorkingSetViews& views, TStepSending& sending)
    : QObject(&window),
      Commands(dm, [this] { Reload(); }),
      dm_(dm),
      window_(window),
      lists_(lists),
      tours_(tours),
      views_(views),
      sending_(sending) {
  Commands.SelectStepToMerge = [this](const TPlanifDetail& s) {
    return SelectStepToMerge(dm_, s.iId, s.sLabel, s.sCodePays, s.sCity, s.sCodePostal, s.sAddress, &window_);
  };
  Commands.SendStep = [this](TPlanifDetail& s) { sending_.SendStepWithMessage(s); };
  Commands.ClientsChanged = [this] { views_.MarkClientsChanged(); };
  Commands.ShownClients = [this] { return lists_.ShownClients(); };
  Commands.ReloadPOI = [this] { views_.FillPOI(); };
  CreateControls(pmTickets, pmTour);
}

std::vector<int> TMainCommands::SelectedStepIds() const {
  const TMainLists& lists = lists_;
  return SelectedIds(lists.uiStep->lvTickets, lists.lvTickets);
}

std::vector<int> TMainCommands::SelectedClientIds() const {
  const TMainLists& lists = lists_;
  return SelectedIds(lists.uiClient->lvClients, lists.lvClients);
}

std::vector<TPlanifTour> TMainCommands::SelectedTours() const {
  if (CurrentId(tours_.uiTour->lvTour, tours_.lvTour) < 0) return {};
  return tours_.SelectedTours();
}

void TMainCommands::Reload() { views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo); }

void TMainCommands::CreateControls(QMenu* pmTickets, QMenu* pmTour) {
  CreateStepControls(pmTickets);
  CreateTourControls(pmTour);
  CreateClientControls();

  // The resources page.
  TMainLists& lists = lists_;
  QTreeView* lvRes = lists.uiRes->lvRes;
  auto deleteResource = ExclusiveCommand([this, &lists] {
    Commands.DeleteSelectedResource(CurrentId(lists.uiRes->lvRes, lists.lvRes));
  });
  AddButtonRow(lists.uiRes->lay_stpRes, lvRes->parentWidget(), this,
               {{&AdvSmoothButton7, "AdvSmoothButton7", "Nouvelle", ExclusiveCommand([this] { NewResource(); })},
                {&AdvSmoothButton8, "AdvSmoothButton8", "Editer", ExclusiveCommand([this] { EditSelectedResource(); })},
                {&AdvSmoothButton12, "AdvSmoothButton12", "Supprimer", deleteResource}});
  connect(lvRes, &QTreeView::doubleClicked, this, ExclusiveCommand([this] { EditSelectedResource(); }));
  // The resource list's pop-up menu, the window's own so that it is translated with it.
  pmResources = new QMenu(&window_);
  pmResources->setObjectName(QStringLiteral("pmResources"));
  pitmResNew = AddMenuEntry(pmResources, "pitmResNew", "Nouveau");
  pitmResModify = AddMenuEntry(pmResources, "pitmResModify", "Modifier");
  pitmResDel = AddMenuEntry(pmResources, "pitmResDel", "Supprimer");
  connect(pitmResNew, &QAction::triggered, this, ExclusiveCommand([this] { NewResource(); }));
  connect(pitmResModify, &QAction::triggered, this, ExclusiveCommand([this] { EditSelectedResource(); }));
  connect(pitmResDel, &QAction::triggered, this, deleteResource);
  lvRes->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lvRes, &QWidget::customContextMenuRequested, this, Guarded([this, lvRes](const QPoint& p) {
            pmResources->popup(lvRes->viewport()->mapToGlobal(p));
          }));

  // The points of interest page.
  QTreeView* lvPOI = lists.uiPOI->lvPOI;
  AddButtonRow(lists.uiPOI->lay_stpPOI, lvPOI->parentWidget(), this,
               {{&sbDeletePOI, "sbDeletePOI", "Supprimer", ExclusiveCommand([this, &lists] {
                   Commands.DeleteSelectedPOI(CurrentId(lists.uiPOI->lvPOI, lists.lvPOI));
                 })}});
}

void TMainCommands::CreateStepControls(QMenu* pmTickets) {
  TMainLists& lists = lists_;
  QTreeView* lvTickets = lists.uiStep->lvTickets;
  auto deleteSteps = ExclusiveCommand([this] { Commands.DeleteSelectedSteps(SelectedStepIds()); });
  auto unplanSteps = ExclusiveCommand([this] { Commands.UnplanSelectedSteps(SelectedStepIds()); });
  auto moveStep = ExclusiveCommand([this] { MoveSelectedStep(); });
  // A double click on a row is "Editer": the editor holds the step while a timer could reload the list.
  auto editStep = ExclusiveCommand([this, &lists] { EditSelectedStep(lists.uiStep->lvTickets, lists.lvTickets, true); });
  AddButtonRow(lists.uiStep->lay_stpStep, lvTickets->parentWidget(), this,
               {{&btStepNew, "btStepNew", "Nouvelle", ExclusiveCommand([this] { NewStep(); })},
                {&btStepModify, "btStepModify", "Editer", editStep},
                {&btStepDel, "btStepDel", "Supprimer", deleteSteps},
                {&btStepUnplan, "btStepUnplan", "Déplanifier", unplanSteps},
                {&btStepMove, "btStepMove", "Déplacer", moveStep},
                {&btStepMerge, "btStepMerge", "Fusionner", ExclusiveCommand([this, &lists] {
                   MergeSelectedSteps(lists.uiStep->lvTickets, lists.lvTickets);
                 })},
                {&btModifyCreneau, "btModifyCreneau", "Modifier créneau", ExclusiveCommand([this] { btModifyCreneauClick(); })},
                {&btModifyDuree, "btModifyDuree", "Modifier durée", ExclusiveCommand([this] { btModifyDureeClick(); })}});
  connect(lvTickets, &QTreeView::doubleClicked, this, editStep);

  QMenu* pm = pmTickets;
  if (!pm) return;
  QAction* first = pm->actions().isEmpty() ? nullptr : pm->actions().first();
  auto* head = new QMenu(pm);
  pitmTicketNew = AddMenuEntry(head, "pitmTicketNew", "Nouveau");
  pitmTicketModify = AddMenuEntry(head, "pitmTicketModify", "Modifier");
  pitmTicketDelete = AddMenuEntry(head, "pitmTicketDelete", "Supprimer");
  pitmTicketUnschedule = AddMenuEntry(head, "pitmTicketUnschedule", "Déplanifier");
  pitmTicketMove = AddMenuEntry(head, "pitmTicketMove", "Déplacer");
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
  connect(pitmTicketNew, &QAction::triggered, this, ExclusiveCommand([this] { NewStep(); }));
  connect(pitmTicketModify, &QAction::triggered, this,
          ExclusiveCommand([this, &lists] { EditSelectedStep(lists.uiStep->lvTickets, lists.lvTickets, true); }));
  connect(pitmTicketDelete, &QAction::triggered, this, deleteSteps);
  connect(pitmTicketUnschedule, &QAction::triggered, this, unplanSteps);
  connect(pitmTicketMove, &QAction::triggered, this, moveStep);
  const std::pair<QAction*, TStepMark> marks[] = {{pitmTicketActivated, TStepMark::smActive},
                                                  {pitmTicketUnactivated, TStepMark::smInactive},
                                                  {pitmTicketPriorityOn, TStepMark::smPriorityOn},
                                                  {pitmTicketPriorityOff, TStepMark::smPriorityOff}};
  for (auto [a, mark] : marks)
    connect(a, &QAction::triggered, this, ExclusiveCommand([this, mark] { Commands.MarkSelectedSteps(SelectedStepIds(), mark); }));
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

void TMainCommands::CreateTourControls(QMenu* pmTour) {
  TMainTours& tours = tours_;
  AddButtonRow(tours.uiTour->lay_panTour, tours.uiTour->lvTour->parentWidget(), this,
               {{&btTourNew, "btTourNew", "Nouvelle", ExclusiveCommand([this] { btTourNewClick(); })},
                {&btTourEdit, "btTourEdit", "Modifier", ExclusiveCommand([this] { btTourEditClick(); })},
                {&btTourUnPlan, "btTourUnPlan", "Déplanifier", ExclusiveCommand([this] { UnplanSelectedTours(); })}});
  connect(&tours, &TMainTours::tourEditRequested, this, ExclusiveCommand([this] { btTourEditClick(); }));
  if (pmTour) {
    QMenu* pm = pmTour;
    pm->addSeparator();
    pitmTourUnplan = AddMenuEntry(pm, "pitmTourUnplan", "Déplanifier");
    pitmTourChangeDate = AddMenuEntry(pm, "pitmTourChangeDate", "Changer de date");
    connect(pitmTourUnplan, &QAction::triggered, this, ExclusiveCommand([this] { UnplanSelectedTours(); }));
    connect(pitmTourChangeDate, &QAction::triggered, this, ExclusiveCommand([this] { ChangeSelectedToursDate(); }));
  }

  // The chosen tour's steps and the unplanned steps.
  QTreeView* lvTourStep = tours.uiTour->lvTourStep;
  QTreeView* lvUnplanned = tours.uiTour->lvTourStepUnplanned;
  TMainTours* t = &tours;
  auto editTourStep = ExclusiveCommand([this, t] { EditSelectedStep(t->uiTour->lvTourStep, t->lvTourStep, false); });
  auto editUnplanned =
      ExclusiveCommand([this, t] { EditSelectedStep(t->uiTour->lvTourStepUnplanned, t->lvTourStepUnplanned, false); });
  AddButtonRow(tours.uiTour->lay_panTourStep, lvTourStep->parentWidget(), this,
               {{&btTourStepEdit, "btTourStepEdit", "Editer", editTourStep},
                {&btTourStepDelete, "btTourStepDelete", "Supprimer", ExclusiveCommand([this, t] {
                   Commands.DeleteSelectedSteps(SelectedIds(t->uiTour->lvTourStep, t->lvTourStep));
                 })},
                {&btTourStepUnPlan, "btTourStepUnPlan", "Déplanifier", ExclusiveCommand([this, t] {
                   Commands.UnplanSelectedSteps(SelectedIds(t->uiTour->lvTourStep, t->lvTourStep));
                 })},
                {&btTourStepMerge, "btTourStepMerge", "Fusionner",
                 ExclusiveCommand([this, t] { MergeSelectedSteps(t->uiTour->lvTourStep, t->lvTourStep); })}});
  AddButtonRow(tours.uiTour->lay_panTourStepNP, lvUnplanned->parentWidget(), this,
               {{&btTourStepNPEdit, "btTourStepNPEdit", "Editer", editUnplanned},
                {&btTourStepNPDelete, "btTourStepNPDelete", "Supprimer", ExclusiveCommand([this, t] {
                   Commands.DeleteSelectedSteps(SelectedIds(t->uiTour->lvTourStepUnplanned, t->lvTourStepUnplanned));
                 })}});
  connect(lvTourStep, &QTreeView::doubleClicked, this, editTourStep);
  connect(lvUnplanned, &QTreeView::doubleClicked, this, editUnplanned);
}

void TMainCommands::CreateClientControls() {
  TMainLists& lists = lists_;
  QTreeView* lvClients = lists.uiClient->lvClients;
  AddButtonRow(
      lists.uiClient->lay_stpClient, lvClients->parentWidget(), this,
      {{&btnNewClient, "btnNewClient", "Nouveau", ExclusiveCommand([this] { NewClient(); })},
       {&btnModifyClient, "btnModifyClient", "Editer", ExclusiveCommand([this] { EditSelectedClient(); })},
       {&btnClientDelete, "btnClientDelete", "Supprimer", ExclusiveCommand([this, &lists] {
          if (CurrentId(lists.uiClient->lvClients, lists.lvClients) < 0) return;
          Commands.DeleteSelectedClients(SelectedClientIds());
        })},
       {&btnClientGeocode, "btnClientGeocode", "Géocoder", ExclusiveCommand([this] { btnClientGeocodeClick(); })},
       {&btnClientModifyCreneau, "btnClientModifyCreneau", "Modifier créneaux",
        ExclusiveCommand([this] { btnClientModifyCreneauClick(); })},
       {&btnClientModifyDuration, "btnClientModifyDuration", "Modifier durée",
        ExclusiveCommand([this] { btnClientModifyDurationClick(); })},
       {&btnClientGenStep, "btnClientGenStep", "Générer des étapes", ExclusiveCommand([this] { btnClientGenStepClick(); })},
       {&btnClientToAlias, "btnClientToAlias", "Rattacher à un client", ExclusiveCommand([this, &lists] {
          const int iId = CurrentId(lists.uiClient->lvClients, lists.lvClients);
          if (iId >= 0 && Commands.AttachClientToOther(iId)) views_.MarkClientsChanged();
        })}});
  connect(lvClients, &QTreeView::doubleClicked, this, ExclusiveCommand([this] { EditSelectedClient(); }));
}

void TMainCommands::NewStep() {
  TFrmEditStep frm(dm_, &window_);
  frm.setWindowTitle(QStringLiteral("Nouvelle étape"));
  frm.CreatePlanifDetail();
  frm.exec();
  if (frm.p.iResult == 1 && frm.p.Step) Commands.StepCreated(*frm.p.Step);
}

void TMainCommands::EditSelectedStep(QTreeView* view, TListModel* model, bool bTickets) {
  const int iId = CurrentId(view, model);
  TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  TPlanifDetail* s = steps && iId >= 0 ? steps->GetItemById(iId) : nullptr;
  if (!s) return;
  const int iResult = Commands.EditStep(iId, [this](TPlanifDetail& step) {
    TFrmEditStep frm(dm_, &window_);
    frm.EditPlanifDetail(step);
    frm.exec();
    return frm.p.iResult;
  });
  if (iResult <= 0) return;
  const TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  int iRes = 0;
  const TResourceDetail* r = resources && TryStrToInt(s->sResCode.str(), iRes) ? resources->GetItemById(iRes) : nullptr;
  if (r && !Trim(r->sCode).empty() && s->IsSentToIE() &&
      AskConfirmation("Mise à jour", "Voulez-vous actualiser la mission sur le terminal TomTom ?"))
    sending_.SendStepWithMessage(*s);
  // The editor told the views of the step it changed; a result of 2 asks for the whole range.
  if (bTickets && iResult == 2) Reload();
}

void TMainCommands::MoveSelectedStep() {
  TMainLists& lists = lists_;
  const int iId = CurrentId(lists.uiStep->lvTickets, lists.lvTickets);
  TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  const TPlanifDetail* s = steps && iId >= 0 ? steps->GetItemById(iId) : nullptr;
  if (!s) return;
  TFrmNewPosition frm(&window_);
  frm.SetPositions(TourPositions(*steps, *s), s->iStepOrder);
  frm.exec();
  if (frm.iResult == 1) Commands.MoveStep(iId, frm.ChosenPosition());
}

void TMainCommands::MergeSelectedSteps(QTreeView* view, TListModel* model) {
  const int iId = CurrentId(view, model);
  // The merge reloads, times both tours again and may reload after sending: one refill.
  const TRefillHold hold(views_);
  if (iId >= 0) Commands.MergeSteps(iId);
}

void TMainCommands::btModifyCreneauClick() {
  TFrmChangeCreneau frm(&window_);
  frm.exec();
  if (!frm.p.bOK) return;
  const std::vector<int> ids = SelectedStepIds();
  StartProgress(frm.pb, static_cast<int>(ids.size()));
  Commands.ChangeStepWindows(ids, frm.p, [&frm](int k) { frm.pb->setValue(k); });
  views_.RefreshAll();
}

void TMainCommands::btModifyDureeClick() {
  TFrmChangeDuration frm(dm_.dDefaultDuration, &window_);
  frm.exec();
  if (!frm.p.bOK) return;
  const std::vector<int> ids = SelectedStepIds();
  StartProgress(frm.pb, static_cast<int>(ids.size()));
  Commands.ChangeStepDurations(ids, frm.p.iDurationMinute, [&frm](int k) { frm.pb->setValue(k); });
  views_.RefreshAll();
}

void TMainCommands::btTourNewClick() {
  TFrmTourNew frm(dm_, &window_);
  frm.Init(nullptr);
  if (frm.exec() != QDialog::Accepted) return;
  Commands.TourWritten(frm.p.sRes, frm.p.sTour, frm.p.dtBegin);
  // The next command acts on the tour just made.
  tours_.SelectTour(frm.p.sRes, frm.p.sTour);
}

void TMainCommands::btTourEditClick() {
  TPlanifTour tour;
  if (!tours_.FocusedTour(tour)) return;
  TFrmTourNew frm(dm_, &window_);
  frm.Init(&tour);
  if (frm.exec() != QDialog::Accepted) return;
  Commands.TourWritten(frm.p.sRes, frm.p.sTour, frm.p.dtBegin);
  tours_.SelectTour(frm.p.sRes, frm.p.sTour);
}

void TMainCommands::UnplanSelectedTours() { Commands.UnplanSelectedTours(SelectedTours()); }

void TMainCommands::ChangeSelectedToursDate() {
  TPlanifTour tour;
  if (!tours_.FocusedTour(tour)) return;
  TFrmSelectDate frm(&window_);
  frm.exec();
  if (frm.iResult != 1) return;
  Commands.ChangeTourDate(tour, frm.ChosenDate());
  views_.RefreshAll();
}

void TMainCommands::NewResource() {
  TFrmEditResource frm(dm_, &window_);
  frm.setWindowTitle(QStringLiteral("Nouvelle ressource"));
  frm.createRessource();
  frm.exec();
  if (frm.p.iResult == 1) Reload();
}

void TMainCommands::EditSelectedResource() {
  TMainLists& lists = lists_;
  const int iId = CurrentId(lists.uiRes->lvRes, lists.lvRes);
  TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  TResourceDetail* r = resources && iId >= 0 ? resources->GetItemById(iId) : nullptr;
  if (!r) return;
  TFrmEditResource frm(dm_, &window_);
  frm.EditResource(*r);
  frm.exec();
  if (frm.p.iResult == 1) Reload();
}

void TMainCommands::NewClient() {
  TFrmEditClient frm(dm_, &window_);
  frm.setWindowTitle(QStringLiteral("Nouveau client"));
  frm.createClientDetail();
  frm.exec();
  if (frm.p.iResult != 1) return;
  views_.MarkClientsChanged();
  Reload();
}

void TMainCommands::EditSelectedClient() {
  TMainLists& lists = lists_;
  const int iId = CurrentId(lists.uiClient->lvClients, lists.lvClients);
  TClientList* clients = lists.ShownClients();
  TClientDetail* c = clients && iId >= 0 ? clients->GetItemById(iId) : nullptr;
  if (!c) return;
  TFrmEditClient frm(dm_, &window_);
  frm.EditClientDetail(*c);
  frm.exec();
  if (frm.p.iResult <= 0) return;
  views_.MarkClientsChanged();
  views_.LoadClientList();
}

void TMainCommands::ChangeSelectedClients(
    const std::function<void(const std::vector<int>&, const std::function<void(int)>&)>& change) {
  const std::vector<int> ids = SelectedClientIds();
  {
    TFrmWait wait(&window_);
    wait.SetMaximum(100);
    THourglass hourglass;
    change(ids, [&wait, &ids](int k) {
      wait.SetProgress(ProgressPercent(k, static_cast<double>(ids.size())));
    });
  }
  views_.MarkClientsChanged();
  views_.LoadClientList();
}

void TMainCommands::btnClientModifyCreneauClick() {
  TFrmChangeCreneauHebdo frm(&window_);
  frm.exec();
  if (!frm.p.bOK) return;
  ChangeSelectedClients([this, &frm](const std::vector<int>& ids, const std::function<void(int)>& progress) {
    Commands.ChangeClientWindows(ids, frm.p, progress);
  });
}

void TMainCommands::btnClientModifyDurationClick() {
  TFrmChangeDuration frm(dm_.dDefaultDuration, &window_);
  frm.exec();
  if (!frm.p.bOK) return;
  ChangeSelectedClients([this, &frm](const std::vector<int>& ids, const std::function<void(int)>& progress) {
    Commands.ChangeClientDurations(ids, frm.p.iDurationMinute, progress);
  });
}

void TMainCommands::btnClientGeocodeClick() {
  GeocodeClients(dm_, false);
  views_.MarkClientsChanged();
  views_.LoadClientList();
}

void TMainCommands::btnClientGenStepClick() {
  TFrmGenStep frm(dm_, &window_);
  if (frm.exec() != QDialog::Accepted) return;
  // The new steps and the run's counters show at once.
  views_.InitPlanifs();
  Reload();
}

}  // namespace tarnivo
