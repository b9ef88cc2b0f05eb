/*
 * Puts the buttons and pop-up entries on the step, tour, resource, client and point lists and runs
 * the command behind them. A typical command reads a row id from its page, looks the record up in
 * the list now loaded, opens a modal dialog if it needs input, and passes the answer to Commands,
 * which does the work on the data. Commands calls back through the private TListWindow overrides
 * when it wants a reload, a merge target or a step sent. Ids rather than record pointers travel
 * from the pages, with a negative id meaning that no row is chosen, so handlers look the record up
 * again at the time of the click. Views are refilled after the change, and a TRefillHold groups
 * the refills of commands that reload more than once.
 */
#include "main/f_main_commands.h"

#include <QBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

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
#include "main/c_list_pages.h"
#include "main/f_wait.h"
#include "planning/u_planif_basis_progress.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

// The record lists belong to lists_ and the tour lists below to tours_; steps appear in both,
// under different selectors.
constexpr TRecordList kSteps = TRecordList::rlSteps, kResources = TRecordList::rlResources,
                      kClients = TRecordList::rlClients, kPOIs = TRecordList::rlPOIs;
constexpr TTourList kTours = TTourList::tlTours, kTourSteps = TTourList::tlTourSteps,
                    kUnplanned = TTourList::tlUnplannedSteps;

}  // namespace

// Commands is declared before the reference members, so it is built while dm_, views_ and the
// others are still unbound: its constructor may keep *this but must not call back through it. The
// window is the QObject parent and deletes this object with itself.
TMainCommands::TMainCommands(TdmData& dm, QWidget& window, TRecordListPages& lists, TTourListPages& tours,
                             QMenu* pmTickets, QMenu* pmTour, TWorkingSetViews& views, TStepSending& sending)
    : QObject(&window), Commands(dm, *this), dm_(dm), window_(window), lists_(lists), tours_(tours), views_(views),
      sending_(sending) {
  // Runs last, once the references are bound, since the controls are placed through lists_ and
  // tours_.
  CreateControls(pmTickets, pmTour);
}

// Loads the current date range again; the write result is dropped, so a caller cannot learn from
// here whether the load succeeded.
void TMainCommands::Reload() { (void)views_.LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo); }

void TMainCommands::ClientsChanged() { views_.MarkClientsChanged(); }

void TMainCommands::ReloadPOI() { views_.FillPOI(); }

TClientList* TMainCommands::ShownClients() { return lists_.ShownClients(); }

int TMainCommands::SelectStepToMerge(const TPlanifDetail& s) {
  // The namespace qualifier is needed: inside the class the member of the same name hides the free
  // function, and the call with these arguments would not compile.
  return tarnivo::SelectStepToMerge(dm_, s.iId, s.sLabel, s.sCodePays, s.sCity, s.sCodePostal, s.sAddress, &window_);
}

void TMainCommands::SendStep(TPlanifDetail& step) { sending_.SendStepWithMessage(step); }

// Runs once, from the constructor. A command reachable by several routes is built once as a lambda
// and shared, so that button, double click and menu entry cannot drift apart.
void TMainCommands::CreateControls(QMenu* pmTickets, QMenu* pmTour) {
  CreateStepControls(pmTickets);
  CreateTourControls(pmTour);
  CreateClientControls();

  // The resources page.
  auto deleteResource = ExclusiveCommand([this] { Commands.DeleteSelectedResource(lists_.ChosenRowId(kResources)); });
  const TButtonRow resRow = lists_.ButtonRow(kResources);
  // The address of the pointer field is passed so that the created button can be reached through
  // that field afterwards.
  AddButtonRow(resRow.layout, resRow.parent, this,
               {{&AdvSmoothButton7, "AdvSmoothButton7", "Nouvelle", ExclusiveCommand([this] { NewResource(); })},
                {&AdvSmoothButton8, "AdvSmoothButton8", "Editer", ExclusiveCommand([this] { EditSelectedResource(); })},
                {&AdvSmoothButton12, "AdvSmoothButton12", "Supprimer", deleteResource}});
  lists_.OnRowActivated(kResources, this, ExclusiveCommand([this] { EditSelectedResource(); }));
  // The resource list's pop-up menu, the window's own so that it is translated with it.
  pmResources = new QMenu(&window_);
  pmResources->setObjectName(QStringLiteral("pmResources"));
  pitmResNew = AddMenuEntry(pmResources, "pitmResNew", "Nouveau");
  pitmResModify = AddMenuEntry(pmResources, "pitmResModify", "Modifier");
  pitmResDel = AddMenuEntry(pmResources, "pitmResDel", "Supprimer");
  connect(pitmResNew, &QAction::triggered, this, ExclusiveCommand([this] { NewResource(); }));
  connect(pitmResModify, &QAction::triggered, this, ExclusiveCommand([this] { EditSelectedResource(); }));
  connect(pitmResDel, &QAction::triggered, this, deleteResource);
  lists_.SetContextMenu(kResources, pmResources);

  // The points of interest page.
  const TButtonRow poiRow = lists_.ButtonRow(kPOIs);
  AddButtonRow(poiRow.layout, poiRow.parent, this, {{&sbDeletePOI, "sbDeletePOI", "Supprimer", ExclusiveCommand([this] {
                                                       Commands.DeleteSelectedPOI(lists_.ChosenRowId(kPOIs));
                                                     })}});
}

// The lambdas read the row ids when they run, not when they are built. Deleting, unplanning and
// marking take the whole selection; editing, moving and merging take the one chosen row.
void TMainCommands::CreateStepControls(QMenu* pmTickets) {
  auto deleteSteps = ExclusiveCommand([this] { Commands.DeleteSelectedSteps(lists_.SelectedRowIds(kSteps)); });
  auto unplanSteps = ExclusiveCommand([this] { Commands.UnplanSelectedSteps(lists_.SelectedRowIds(kSteps)); });
  auto moveStep = ExclusiveCommand([this] { MoveSelectedStep(); });
  // A double click on a row is "Editer": the editor holds the step while a timer could reload the list.
  auto editStep = ExclusiveCommand([this] { EditChosenStep(lists_.ChosenRowId(kSteps)); });
  const TButtonRow row = lists_.ButtonRow(kSteps);
  AddButtonRow(
      row.layout, row.parent, this,
      {{&btStepNew, "btStepNew", "Nouvelle", ExclusiveCommand([this] { NewStep(); })},
       {&btStepModify, "btStepModify", "Editer", editStep},
       {&btStepDel, "btStepDel", "Supprimer", deleteSteps},
       {&btStepUnplan, "btStepUnplan", "Déplanifier", unplanSteps},
       {&btStepMove, "btStepMove", "Déplacer", moveStep},
       {&btStepMerge, "btStepMerge", "Fusionner",
        ExclusiveCommand([this] { MergeSelectedSteps(lists_.ChosenRowId(kSteps)); })},
       {&btModifyCreneau, "btModifyCreneau", "Modifier créneau", ExclusiveCommand([this] { btModifyCreneauClick(); })},
       {&btModifyDuree, "btModifyDuree", "Modifier durée", ExclusiveCommand([this] { btModifyDureeClick(); })}});
  lists_.OnRowActivated(kSteps, this, editStep);

  QMenu* pm = pmTickets;
  // Without a menu the buttons still work, and the pitmTicket fields stay null.
  if (!pm) return;
  // The entry that leads the menu now serves as the insertion point. For an empty menu it is null,
  // and Qt then appends instead of inserting.
  QAction* first = pm->actions().isEmpty() ? nullptr : pm->actions().first();
  // A scratch menu that fixes the order of the new entries before they are moved over together. It
  // must live as long as pm, hence the parent: the two submenus created below are its children and
  // would vanish with it.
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
  // The entries are not in an exclusive action group, so a click toggles just the one clicked; the
  // handler of aboutToShow below sets both entries of a pair again at the next opening.
  for (QAction* a : {pitmTicketActivated, pitmTicketUnactivated, pitmTicketPriorityOn, pitmTicketPriorityOff})
    a->setCheckable(true);
  // The new entries lead the menu, before the sending entries.
  for (QAction* a : head->actions()) pm->insertAction(first, a);
  // Inserting before the same entry keeps the order: if the menu held A and B, adding X then Y
  // gives X, Y, A, B, and this separator lands between Y and A.
  pm->insertSeparator(first);
  connect(pitmTicketNew, &QAction::triggered, this, ExclusiveCommand([this] { NewStep(); }));
  connect(pitmTicketModify, &QAction::triggered, this, editStep);
  connect(pitmTicketDelete, &QAction::triggered, this, deleteSteps);
  connect(pitmTicketUnschedule, &QAction::triggered, this, unplanSteps);
  connect(pitmTicketMove, &QAction::triggered, this, moveStep);
  // One table drives the four connections. A mark is applied to the whole selection, while the
  // ticks shown in the menu come from the chosen row alone.
  const std::pair<QAction*, TStepMark> marks[] = {{pitmTicketActivated, TStepMark::smActive},
                                                  {pitmTicketUnactivated, TStepMark::smInactive},
                                                  {pitmTicketPriorityOn, TStepMark::smPriorityOn},
                                                  {pitmTicketPriorityOff, TStepMark::smPriorityOff}};
  // The mark is captured as a copy of its own: clang-tidy 14 cannot read a captured structured binding.
  for (auto [a, mark] : marks)
    connect(a, &QAction::triggered, this,
            ExclusiveCommand([this, mark = mark] { Commands.MarkSelectedSteps(lists_.SelectedRowIds(kSteps), mark); }));
  // The marks of the focused step show when the menu opens.
  connect(pm, &QMenu::aboutToShow, this, Guarded([this] {
            const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
            const int iId = lists_.ChosenRowId(kSteps);
            const TPlanifDetail* s = steps && iId >= 0 ? steps->GetItemById(iId) : nullptr;
            // With no list loaded or no row chosen, the ticks stay as they were at the previous
            // opening.
            if (!s) return;
            // Just the value 1 counts as active or as priority; anything else ticks the opposite
            // entry, so one entry of each pair is ticked. A step with iActive 0 and iPriority 1
            // shows "Inactif" and "Prioritaire".
            pitmTicketActivated->setChecked(s->iActive == 1);
            pitmTicketUnactivated->setChecked(s->iActive != 1);
            pitmTicketPriorityOn->setChecked(s->iPriority == 1);
            pitmTicketPriorityOff->setChecked(s->iPriority != 1);
          }));
}

// Covers three lists of the tours page: the tours, the steps of the chosen tour and the unplanned
// steps. The step commands are the ones used by the step page, fed with ids from these lists
// instead.
void TMainCommands::CreateTourControls(QMenu* pmTour) {
  const TButtonRow row = tours_.ButtonRow(kTours);
  AddButtonRow(row.layout, row.parent, this,
               {{&btTourNew, "btTourNew", "Nouvelle", ExclusiveCommand([this] { btTourNewClick(); })},
                {&btTourEdit, "btTourEdit", "Modifier", ExclusiveCommand([this] { btTourEditClick(); })},
                {&btTourUnPlan, "btTourUnPlan", "Déplanifier", ExclusiveCommand([this] { UnplanSelectedTours(); })}});
  tours_.OnRowActivated(kTours, this, ExclusiveCommand([this] { btTourEditClick(); }));
  if (pmTour) {
    QMenu* pm = pmTour;
    // These entries go after the existing ones, behind a separator, whereas the step menu puts its
    // new entries in front.
    pm->addSeparator();
    pitmTourUnplan = AddMenuEntry(pm, "pitmTourUnplan", "Déplanifier");
    pitmTourChangeDate = AddMenuEntry(pm, "pitmTourChangeDate", "Changer de date");
    connect(pitmTourUnplan, &QAction::triggered, this, ExclusiveCommand([this] { UnplanSelectedTours(); }));
    connect(pitmTourChangeDate, &QAction::triggered, this, ExclusiveCommand([this] { ChangeSelectedToursDate(); }));
  }

  // The chosen tour's steps and the unplanned steps.
  auto editTourStep = ExclusiveCommand([this] { EditChosenStep(tours_.ChosenStepId(kTourSteps)); });
  auto editUnplanned = ExclusiveCommand([this] { EditChosenStep(tours_.ChosenStepId(kUnplanned)); });
  const TButtonRow stepRow = tours_.ButtonRow(kTourSteps);
  AddButtonRow(stepRow.layout, stepRow.parent, this,
               {{&btTourStepEdit, "btTourStepEdit", "Editer", editTourStep},
                {&btTourStepDelete, "btTourStepDelete", "Supprimer",
                 ExclusiveCommand([this] { Commands.DeleteSelectedSteps(tours_.SelectedStepIds(kTourSteps)); })},
                {&btTourStepUnPlan, "btTourStepUnPlan", "Déplanifier",
                 ExclusiveCommand([this] { Commands.UnplanSelectedSteps(tours_.SelectedStepIds(kTourSteps)); })},
                {&btTourStepMerge, "btTourStepMerge", "Fusionner",
                 ExclusiveCommand([this] { MergeSelectedSteps(tours_.ChosenStepId(kTourSteps)); })}});
  const TButtonRow unplannedRow = tours_.ButtonRow(kUnplanned);
  // The unplanned list offers no "Déplanifier", as its steps have no tour to be taken out of.
  AddButtonRow(unplannedRow.layout, unplannedRow.parent, this,
               {{&btTourStepNPEdit, "btTourStepNPEdit", "Editer", editUnplanned},
                {&btTourStepNPDelete, "btTourStepNPDelete", "Supprimer",
                 ExclusiveCommand([this] { Commands.DeleteSelectedSteps(tours_.SelectedStepIds(kUnplanned)); })}});
  tours_.OnRowActivated(kTourSteps, this, editTourStep);
  tours_.OnRowActivated(kUnplanned, this, editUnplanned);
}

void TMainCommands::CreateClientControls() {
  const TButtonRow row = lists_.ButtonRow(kClients);
  AddButtonRow(
      row.layout, row.parent, this,
      {{&btnNewClient, "btnNewClient", "Nouveau", ExclusiveCommand([this] { NewClient(); })},
       {&btnModifyClient, "btnModifyClient", "Editer", ExclusiveCommand([this] { EditSelectedClient(); })},
       {&btnClientDelete, "btnClientDelete", "Supprimer", ExclusiveCommand([this] {
          // A chosen row is required, but the deletion then covers the whole selection, not just
          // that row.
          if (lists_.ChosenRowId(kClients) < 0) return;
          Commands.DeleteSelectedClients(lists_.SelectedRowIds(kClients));
        })},
       {&btnClientGeocode, "btnClientGeocode", "Géocoder", ExclusiveCommand([this] { btnClientGeocodeClick(); })},
       {&btnClientModifyCreneau, "btnClientModifyCreneau", "Modifier créneaux",
        ExclusiveCommand([this] { btnClientModifyCreneauClick(); })},
       {&btnClientModifyDuration, "btnClientModifyDuration", "Modifier durée",
        ExclusiveCommand([this] { btnClientModifyDurationClick(); })},
       {&btnClientGenStep, "btnClientGenStep", "Générer des étapes",
        ExclusiveCommand([this] { btnClientGenStepClick(); })},
       {&btnClientToAlias, "btnClientToAlias", "Rattacher à un client", ExclusiveCommand([this] {
          const int iId = lists_.ChosenRowId(kClients);
          // The test of the id comes first, so the attach is not tried without a row; the clients
          // are marked as changed when the attach reports true.
          if (iId >= 0 && Commands.AttachClientToOther(iId)) views_.MarkClientsChanged();
        })}});
  lists_.OnRowActivated(kClients, this, ExclusiveCommand([this] { EditSelectedClient(); }));
}

// The outcome is read from frm.p, not from the return value of exec. The new step is handed over
// while the dialog still exists.
void TMainCommands::NewStep() {
  TFrmEditStep frm(dm_.EditorRoles(), &window_);
  frm.setWindowTitle(QStringLiteral("Nouvelle étape"));
  frm.CreatePlanifDetail();
  frm.exec();
  if (frm.p.iResult == 1 && frm.p.Step) Commands.StepCreated(*frm.p.Step);
}

void TMainCommands::EditChosenStep(int iId) {
  TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  TPlanifDetail* s = steps && iId >= 0 ? steps->GetItemById(iId) : nullptr;
  if (!s) return;
  // The dialog is passed as a callback, so Commands decides what happens around it and receives
  // its result. The pointer s is looked up before the edit and used after it, so EditStep has to
  // leave this record in place.
  const int iResult = Commands.EditStep(iId, [this](TPlanifDetail& step) {
    TFrmEditStep frm(dm_.EditorRoles(), &window_);
    frm.EditPlanifDetail(step);
    frm.exec();
    return frm.p.iResult;
  });
  // Zero or a negative result ends here, without the question about the terminal.
  if (iResult <= 0) return;
  // The resource is looked up by the code the step carries after the edit. The question comes last
  // in the condition, so the user is asked just when the resource exists, its code is not blank
  // and the step was already sent; a code of two spaces is trimmed to nothing and asks nothing.
  const TResourceDetail* r = ResourceOfCode(dm_.WorkingSet.ResourcesSelected(), s->sResCode.str());
  if (r && !Trim(r->sCode).empty() && s->IsSentToIE() &&
      AskConfirmation("Mise à jour", "Voulez-vous actualiser la mission sur le terminal TomTom ?"))
    sending_.SendStepWithMessage(*s);
}

void TMainCommands::MoveSelectedStep() {
  const int iId = lists_.ChosenRowId(kSteps);
  TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  const TPlanifDetail* s = steps && iId >= 0 ? steps->GetItemById(iId) : nullptr;
  if (!s) return;
  TFrmNewPosition frm(&window_);
  // The dialog is given the positions within the step's own tour and starts from its present
  // order; the list itself is changed by Commands.MoveStep after "OK" is reported as 1.
  frm.SetPositions(TourPositions(*steps, *s), s->iStepOrder);
  frm.exec();
  if (frm.iResult == 1) Commands.MoveStep(iId, frm.ChosenPosition());
}

void TMainCommands::MergeSelectedSteps(int iId) {
  // The merge reloads, times both tours again and may reload after sending: one refill.
  const TRefillHold hold(views_);
  if (iId >= 0) Commands.MergeSelectedSteps(iId);
}

// The selection is read after the dialog is accepted. The dialog object must outlive the change,
// since both the new values and the progress bar belong to it.
void TMainCommands::btModifyCreneauClick() {
  TFrmChangeCreneau frm(&window_);
  frm.exec();
  if (!frm.p.bOK) return;
  const std::vector<int> ids = lists_.SelectedRowIds(kSteps);
  // The bar's range is the number of selected steps, matching the count k that the callback passes
  // on: with 8 steps, k = 4 stands at half.
  StartProgress(frm.pb, static_cast<int>(ids.size()));
  Commands.ChangeStepWindows(ids, frm.p, [&frm](int k) { frm.pb->setValue(k); });
  (void)views_.RefreshAll();
}

void TMainCommands::btModifyDureeClick() {
  // Opens on the default duration of the data module; what is applied is the number of minutes
  // held by the dialog.
  TFrmChangeDuration frm(dm_.dDefaultDuration, &window_);
  frm.exec();
  if (!frm.p.bOK) return;
  const std::vector<int> ids = lists_.SelectedRowIds(kSteps);
  StartProgress(frm.pb, static_cast<int>(ids.size()));
  Commands.ChangeStepDurations(ids, frm.p.iDurationMinute, [&frm](int k) { frm.pb->setValue(k); });
  (void)views_.RefreshAll();
}

void TMainCommands::btTourNewClick() {
  TFrmTourNew frm(dm_, dm_.MainDb(), &window_);
  // Null asks for a new tour; btTourEditClick passes the tour to edit through the same call.
  frm.Init(nullptr);
  if (frm.exec() != QDialog::Accepted) return;
  WriteTour(frm.p.sRes, frm.p.sTour, frm.p.dtBegin);
  // The next command acts on the tour just made.
  tours_.SelectTour(frm.p.sRes, frm.p.sTour);
}

void TMainCommands::btTourEditClick() {
  // A local object that FocusedTour fills, so the tour stays usable when the lists are refilled.
  // Without a focused tour the function returns false and nothing opens.
  TPlanifTour tour;
  if (!tours_.FocusedTour(tour)) return;
  TFrmTourNew frm(dm_, dm_.MainDb(), &window_);
  frm.Init(&tour);
  if (frm.exec() != QDialog::Accepted) return;
  WriteTour(frm.p.sRes, frm.p.sTour, frm.p.dtBegin);
  // Selects by the values from the dialog, as the resource or tour name may differ from those of
  // the tour first focused.
  tours_.SelectTour(frm.p.sRes, frm.p.sTour);
}

// A function of its own so that the hold ends on return: the callers then select the tour in a
// list that has already been refilled.
void TMainCommands::WriteTour(const std::string& sRes, const std::string& sTour, TDateTime dtBegin) {
  // Its reloads, before and after the timing, refill the views once, before the tour is chosen.
  const TRefillHold hold(views_);
  Commands.TourWritten(sRes, sTour, dtBegin);
}

void TMainCommands::UnplanSelectedTours() { Commands.UnplanSelectedTours(tours_.SelectedTours()); }

void TMainCommands::ChangeSelectedToursDate() {
  TPlanifTour tour;
  if (!tours_.FocusedTour(tour)) return;
  TFrmSelectDate frm(&window_);
  frm.exec();
  if (frm.iResult != 1) return;
  // The date is applied to the focused tour; unlike UnplanSelectedTours, this command does not
  // read the rest of the selection.
  Commands.ChangeTourDate(tour, frm.ChosenDate());
  (void)views_.RefreshAll();
}

void TMainCommands::NewResource() {
  TFrmEditResource frm(dm_.EditorRoles(), dm_.VehicleProfiles(), &window_);
  frm.setWindowTitle(QStringLiteral("Nouvelle ressource"));
  frm.createRessource();
  frm.exec();
  // Nothing is handed to Commands here: a result of 1 simply reloads the date range, which brings
  // the new resource into the list.
  if (frm.p.iResult == 1) Reload();
}

void TMainCommands::EditSelectedResource() {
  const int iId = lists_.ChosenRowId(kResources);
  TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  TResourceDetail* r = resources && iId >= 0 ? resources->GetItemById(iId) : nullptr;
  if (!r) return;
  TFrmEditResource frm(dm_.EditorRoles(), dm_.VehicleProfiles(), &window_);
  // The dialog works on the record in the working set by reference, so the reload waits until it
  // has closed.
  frm.EditResource(*r);
  frm.exec();
  if (frm.p.iResult == 1) Reload();
}

void TMainCommands::NewClient() {
  TFrmEditClient frm(dm_.EditorRoles(), &window_);
  frm.setWindowTitle(QStringLiteral("Nouveau client"));
  frm.createClientDetail();
  frm.exec();
  if (frm.p.iResult != 1) return;
  // Marked before the reload, so that a load that looks at the mark already finds it set.
  views_.MarkClientsChanged();
  Reload();
}

void TMainCommands::EditSelectedClient() {
  const int iId = lists_.ChosenRowId(kClients);
  // The id is resolved in the list the page shows, the same one the row was chosen from, not in
  // the working set.
  TClientList* clients = lists_.ShownClients();
  TClientDetail* c = clients && iId >= 0 ? clients->GetItemById(iId) : nullptr;
  if (!c) return;
  TFrmEditClient frm(dm_.EditorRoles(), &window_);
  frm.EditClientDetail(*c);
  frm.exec();
  // Any positive result counts as a change here, where NewClient requires exactly 1. The client
  // list alone is then loaded, not the date range.
  if (frm.p.iResult <= 0) return;
  views_.MarkClientsChanged();
  views_.LoadClientList();
}

// Shared frame of the bulk client changes; the caller supplies the change itself as a function
// taking the ids and a progress callback. The callback refers to locals, so it must not be kept
// after change returns.
void TMainCommands::ChangeSelectedClients(
    const std::function<void(const std::vector<int>&, const std::function<void(int)>&)>& change) {
  const std::vector<int> ids = lists_.SelectedRowIds(kClients);
  {
    // The inner block closes the wait window and restores the cursor before the list is loaded
    // again, also when the change throws.
    TFrmWait wait(&window_);
    wait.SetMaximum(100);
    THourglass hourglass;
    // Progress is a percentage to match the maximum of 100: client 5 of 20 gives 25, whatever the
    // size of the selection.
    change(ids, [&wait, &ids](int k) { wait.SetProgress(ProgressPercent(k, static_cast<double>(ids.size()))); });
  }
  views_.MarkClientsChanged();
  views_.LoadClientList();
}

void TMainCommands::btnClientModifyCreneauClick() {
  TFrmChangeCreneauHebdo frm(&window_);
  frm.exec();
  if (!frm.p.bOK) return;
  // Capturing the dialog by reference works because the change runs to its end before
  // ChangeSelectedClients returns.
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
  // No ids are passed, so the rows selected in the list play no part in this command.
  GeocodeClients(dm_, false, dm_.MainDb());
  views_.MarkClientsChanged();
  views_.LoadClientList();
}

void TMainCommands::btnClientGenStepClick() {
  TFrmGenStep frm(dm_, dm_.MainDb(), &window_);
  // The hold below is taken after the dialog has closed, so views are not held back while it is
  // open, and a cancelled run refills nothing.
  if (frm.exec() != QDialog::Accepted) return;
  // The new steps and the run's counters show at once, the views refilled once.
  const TRefillHold hold(views_);
  views_.InitPlanifs();
  Reload();
}

}  // namespace tarnivo
