/*
 * Keeps the lists, tours pages, map explorer and date pickers in step with the working set.
 * Changes to the set arrive as notifier signals: Refill rebuilds the views of the changed parts,
 * while RefillItems updates single step rows and falls back to a full fill. The loading methods
 * hold those refills until their work is done. Date changes pass through DateRange, which hands
 * back the loads to run, and the pickers are then rewritten with their signals blocked so that
 * they do not start another load.
 */
#include "main/f_main_views.h"

#include <unordered_set>

#include <QDateEdit>
#include <QTimer>

#include "Commun/u_wszyl_general_services.h"
#include "data/d_data.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "lists/c_list_model.h"
#include "lists/list_formats.h"
#include "main/c_user_interface.h"
#include "main/c_working_set_notifier.h"
#include "main/map/f_main_explorer.h"
#include "main/f_main_lists.h"
#include "main/f_main_tours.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "ui_f_main.h"

namespace tarnivo {

namespace {

// Ten seconds between two reads of the run's row while the timer is on.
constexpr int kWorkingTimerMs = 10000;

int DayOf(const QDate& d) { return static_cast<int>(Trunc(FromQDate(d))); }

// Whatever happens in the refresh, the explorer shows its tours at the end.
class TShowToursAtEnd {
public:
  explicit TShowToursAtEnd(TMainExplorer& e) : e_(e) {}
  // Runs on a normal return and on an exception alike. ShowToursPage must not throw here, as an
  // exception leaving a destructor ends the program.
  ~TShowToursAtEnd() { e_.ShowToursPage(); }

private:
  TMainExplorer& e_;
};

}  // namespace

TMainViews::TMainViews(TdmData& dm, Ui::FrmMain& ui, QMenu* pmTickets, const bool& bInitComplete, bool& FReloadClient,
                       QObject* parent)
    : QObject(parent), DateRange(dm.iDateFrom, dm.iDateTo),
      Notifier(std::make_unique<TWorkingSetNotifier>(dm.WorkingSet)), dm_(dm), ui_(ui), bInitComplete_(bInitComplete),
      FReloadClient_(FReloadClient) {
  // The pages and the explorer are made before the signals are connected and before the first
  // Refill, since the handlers use all three.
  Lists = new TMainLists(dm, dm.MainDb(), ui.stpStep, ui.stpRes, ui.stpClient, ui.stpPOI, pmTickets, this);
  Tours = new TMainTours(dm, dm.MainDb(), ui.stpTour, ui.stpPlanif, this);
  Explorer = new TMainExplorer(ui.stpMap);
  // The constructor receives only the page, so ownership by this object is set separately.
  Explorer->setParent(this);
  ui.stpMap->layout()->addWidget(Explorer->Widget());

  connect(Notifier.get(), &TWorkingSetNotifier::partsChanged, this, Guarded([this](unsigned parts) { Refill(parts); }));
  connect(Notifier.get(), &TWorkingSetNotifier::itemsChanged, this,
          Guarded([this](TWorkingSetPart part, const std::vector<int>& aIds, unsigned) { RefillItems(part, aIds); }));
  // dateChanged also fires when code sets a date, which is why ShowPickers blocks the signals of
  // both pickers.
  connect(ui.dtpFrom, &QDateEdit::dateChanged, this, Guarded([this] { dtpFromSelectDate(); }));
  connect(ui.dtpTo, &QDateEdit::dateChanged, this, Guarded([this] { dtpToSelectDate(); }));
  connect(ui.btnRefreshPlanif, &QPushButton::clicked, this, Command([this] {
            if (!bInitComplete_) return;
            const TPaintingWork painting;
            (void)LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo);
          }));
  // activated reports only the user's own choice; a setCurrentIndex made in code does not reach
  // this handler.
  connect(ui.cbPlanif, qOverload<int>(&QComboBox::activated), this,
          Guarded([this](int i) { cbPlanifItemSelected(i); }));
  connect(Lists, &TMainLists::clientRefreshRequested, this, Guarded([this] { ReloadClientList(); }));
  connect(Lists, &TMainLists::poiRefreshRequested, this, Guarded([this] { FillPOI(); }));

  tiWorking = new QTimer(this);
  tiWorking->setObjectName(QStringLiteral("tiWorking"));
  tiWorking->setInterval(kWorkingTimerMs);
  // It ticks while the re-geocoding pumps events, so it is not held off like the commands; it
  // only re-reads the run's row in place, and shows its counters at once, while the command
  // holds the rest of what it changes until it ends.
  connect(tiWorking, &QTimer::timeout, this, Guarded([this] {
            ReloadSelectedPlanif(dm_);
            Tours->ShowPlanifCounters(dm_.WorkingSet.PSSelected());
          }));

  // All bits set: each part counts as changed, which gives the views their first contents.
  Refill(~0u);
}

TMainViews::~TMainViews() = default;

// Takes one bit for each changed part. Steps and resources share a fill, because the tour rows are
// built from both, so a change to the two together still builds it once.
void TMainViews::Refill(unsigned parts) {
  using N = TWorkingSetNotifier;
  const TWorkingSet& ws = dm_.WorkingSet;
  // The counters follow every change of the steps, whichever road it took.
  const bool bSteps = parts & N::Bit(TWorkingSetPart::wspSteps);
  // The counters are recalculated only when steps changed, and shown again only if that altered
  // them or the planification itself changed.
  const bool bCountersChanged = bSteps && UpdateWorkingPlanifCounters(dm_);
  if (bCountersChanged || (parts & N::Bit(TWorkingSetPart::wspPlanif))) Tours->ShowPlanifCounters(ws.PSSelected());
  if (bSteps || (parts & N::Bit(TWorkingSetPart::wspResources))) FillToursAndSteps();
  WorkTick();
  if (parts & N::Bit(TWorkingSetPart::wspResources)) Lists->FillResources(ws.ResourcesSelected());
  WorkTick();
  // The client views show whichever list was filled last; both reloaded at once, the client
  // view's, and once.
  const auto clients = N::Bit(TWorkingSetPart::wspClientSelected);
  // If both client bits are set, only the selected clients are shown and the full list is skipped.
  if (parts & clients) {
    Lists->FillClientList(ws.ClientSelected(), TWorkingSetPart::wspClientSelected);
    Explorer->ShowClients(ClientDisplayRows(ws.ClientSelected()));
  } else if (parts & N::Bit(TWorkingSetPart::wspClients)) {
    Lists->FillClientList(ws.lCLIENT(), TWorkingSetPart::wspClients);
    Explorer->ShowClients(ClientDisplayRows(ws.lCLIENT()));
  }
  if (parts & N::Bit(TWorkingSetPart::wspPOIs)) {
    // The type labels are read only when there is a POI to label; a null or empty list goes on
    // with an empty set of labels.
    const TPOITypeLabels labels = ws.lPOI() && ws.lPOI()->Count() > 0 ? ReadPOITypeLabels() : TPOITypeLabels{};
    Lists->FillPOI(ws.lPOI(), labels);
    Explorer->ShowPOIs(POIDisplayRows(ws.lPOI(), labels));
  }
}

// Builds one fill and gives it to the step list, the explorer and the tours page, so that the
// three show the same state. Without a planification the virtual resources flag is false.
void TMainViews::FillToursAndSteps() {
  const TWorkingSet& ws = dm_.WorkingSet;
  const TPlanifSimu* planif = ws.PSSelected();
  const TToursAndSteps fill = BuildToursAndSteps(ws.PDLSelected(), dm_.aGetTours(), ws.ResourcesSelected(),
                                                 planif && planif->iVirtualResources == 1, ReadDelayThreshold());
  // A large day's refill is work of its own: under work ticks (the sign-in's, the refresh's) the
  // windows paint between its views.
  WorkTick();
  Lists->ShowSteps(fill.lvTickets);
  WorkTick();
  // Kept in the order of fill.aTours, so the pair at position i names the tour at position i.
  std::vector<std::pair<std::string, std::string>> codes;
  codes.reserve(fill.aTours.size());
  for (const TPlanifTour& t : fill.aTours) codes.emplace_back(t.sResCode.str(), t.sTourCode.str());
  Explorer->ShowTours(fill.lvTourDisplay, std::move(codes));
  WorkTick();
  Tours->ShowToursAndSteps(fill);
}

// Parts other than steps have no update by row and are refilled whole. For the step ids 12 and 15
// only those rows are built and replaced where they stand. The three updates stop at the first
// that fails, and the full fill then overwrites whatever the earlier ones changed.
void TMainViews::RefillItems(TWorkingSetPart part, const std::vector<int>& aIds) {
  if (part != TWorkingSetPart::wspSteps) return Refill(TWorkingSetNotifier::Bit(part));
  const TWorkingSet& ws = dm_.WorkingSet;
  if (UpdateWorkingPlanifCounters(dm_)) Tours->ShowPlanifCounters(ws.PSSelected());
  const TPlanifSimu* planif = ws.PSSelected();
  const std::unordered_set<int> only(aIds.begin(), aIds.end());
  const TToursAndSteps fill = BuildToursAndSteps(ws.PDLSelected(), dm_.aGetTours(), ws.ResourcesSelected(),
                                                 planif && planif->iVirtualResources == 1, ReadDelayThreshold(), &only);
  // A row not listed (the lists were not filled since) refills them whole.
  if (!Lists->UpdateSteps(fill.lvTickets) || !Tours->UpdateToursAndSteps(fill) ||
      !Explorer->UpdateTours(fill.lvTourDisplay))
    FillToursAndSteps();
}

void TMainViews::InitPlanifs() {
  const TRefillHold hold(*this);
  // The qualified name reaches the free function; unqualified, it would find this method.
  const int iIndex = tarnivo::InitPlanifs(dm_, Selector);
  const QSignalBlocker blocker(ui_.cbPlanif);
  ui_.cbPlanif->clear();
  for (const std::string& sName : Selector.Names()) ui_.cbPlanif->addItem(Q(sName));
  ui_.cbPlanif->setEnabled(Selector.Count() > 0);
  // Set last, because a combo box makes the first item added to it current by itself.
  ui_.cbPlanif->setCurrentIndex(iIndex);
}

// The items were added in the order of Selector.Names(), so a position in the box is also a
// position in Selector. Anything that changes one must refill the other.
void TMainViews::cbPlanifItemSelected(int i) { SelectPlanif(dm_, Selector, i); }

// An unknown ticket id leaves the selection as it is. The handler is called directly because
// setting the index in code does not trigger it.
void TMainViews::ReselectPlanif(int iTicketId) {
  const int iIndex = Selector.IndexOf(iTicketId);
  if (iIndex < 0) return;
  const QSignalBlocker blocker(ui_.cbPlanif);
  ui_.cbPlanif->setCurrentIndex(iIndex);
  cbPlanifItemSelected(iIndex);
}

void TMainViews::SetWorkingTimer(bool bOn) {
  // Starting a timer that already runs begins its ten seconds again.
  if (bOn)
    tiWorking->start();
  else
    tiWorking->stop();
}

void TMainViews::HoldRefills() { Notifier->Hold(); }

void TMainViews::ReleaseRefills() { Notifier->Release(); }

// The hold covers the loading of the steps as well as the refresh, so the views do not refill
// between the two. RefreshAll takes a hold of its own inside this one.
TWriteResult TMainViews::LoadPlanifDetails(TDateTime dtFrom, TDateTime dtTo) {
  const TRefillHold hold(*this);
  Tours->InitTimeLine();
  LoadWorkingSteps(dm_, dtFrom, dtTo, dm_.MainDb());
  return RefreshAll();
}

TWriteResult TMainViews::RefreshAll() {
  // Declared first and so released last, after the explorer has switched to its tours and the
  // cursor is restored.
  const TRefillHold hold(*this);
  TShowToursAtEnd atEnd(*Explorer);
  THourglass hourglass;
  // Clients are reloaded only if that was asked for and the client list already has rows. The
  // request is cleared only when the refresh succeeds; otherwise it stays for the next one.
  const bool bReloadClients = FReloadClient_ && Lists->HasClientRows();
  TWriteResult counters;
  // Reloaded, the clients are as stored again: the later refreshes leave them.
  if (RefreshWorkingSet(dm_, bReloadClients, &counters) && bReloadClients) FReloadClient_ = false;
  return counters;
}

void TMainViews::LoadClientList() {
  tarnivo::LoadClientList(dm_);
  // The list has just been read, so a pending request to reload the clients is settled.
  FReloadClient_ = false;
}

void TMainViews::ReloadClientList() { tarnivo::ReloadClientList(dm_); }

void TMainViews::FillPOI() { LoadPOIList(dm_); }

void TMainViews::ShowPickers() {
  const QSignalBlocker from(ui_.dtpFrom), to(ui_.dtpTo);
  ui_.dtpFrom->setDate(ToQDate(DateRange.PickerFrom()));
  ui_.dtpTo->setDate(ToQDate(DateRange.PickerTo()));
}

// The pickers are updated first, since a choice in one may have moved the other. With no loads to
// run, that is all that happens.
void TMainViews::RunLoads(const TDateRange::TLoads& loads) {
  ShowPickers();
  for (const auto& [iFrom, iTo] : loads) (void)LoadPlanifDetails(iFrom, iTo);
}

void TMainViews::SetDateRange(TDateTime dt) {
  // DateRange works with its own copy of this flag, so the copy is brought up to date before each
  // selection.
  DateRange.bInitComplete = bInitComplete_;
  RunLoads(DateRange.SetDateRange(static_cast<int>(Trunc(DateOf(dt)))));
}

// Moves the range without loading anything: the loads returned by both selections are dropped. The
// flag stays false only until the next picker change or SetDateRange copies the real value again.
void TMainViews::ShowRange(int iFirstDay, int iLastDay) {
  DateRange.bInitComplete = false;
  DateRange.SelectFrom(iFirstDay);
  DateRange.SelectTo(iLastDay);
  ShowPickers();
}

void TMainViews::dtpFromSelectDate() {
  DateRange.bInitComplete = bInitComplete_;
  RunLoads(DateRange.SelectFrom(DayOf(ui_.dtpFrom->date())));
}

void TMainViews::dtpToSelectDate() {
  DateRange.bInitComplete = bInitComplete_;
  RunLoads(DateRange.SelectTo(DayOf(ui_.dtpTo->date())));
}

}  // namespace tarnivo
