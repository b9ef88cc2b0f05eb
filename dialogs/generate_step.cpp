/*
 * Turns selected clients into steps of a planification. One presenter gathers quantity, duration
 * and dates, a second resolves the resource and tour codes, and a third keeps the available and
 * selected clients and writes one step for each selected client. Generate takes the first two
 * presenters' values as plain arguments; it continues the tour's step orders, reloads the working
 * steps, then has the tour timed. All the lists come from the working set, which has to outlive
 * the presenters.
 */
#include "dialogs/generate_step.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "Commun/u_gestion_chaine.h"
#include "data/module_log.h"
#include "data/tour_edits.h"
#include "data/working_set_refresh.h"
#include "dialogs/edit_step.h"
#include "lists/list_formats.h"
#include "lists/list_rows.h"
#include "planning/u_planif_basis_resource.h"
#include "platform/gcc_warnings.h"
#include "platform/scope_exit.h"
#include "platform/sysutils.h"
#include "platform/unicode_text.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {
// As the step list shows a time of day: a day ending at midnight ends at "24:00", not "00:00".
std::string DayTime(int iMinutes) { return iMinutes == 0 ? "-" : FormatMinuteOfDay(iMinutes); }
// The first ten characters, counted as UTF-8 text so that an accented letter is not split. Codes
// are cut the same way when stored and when compared: "LIVRAISON-LYON" is written as "LIVRAISON-"
// and has to be looked up as that too.
std::string Cut10(const std::string& s) { return Utf8Left(s, 10); }
}  // namespace

// ---- Confirmation ----

TConfGenStepPresenter::TConfGenStepPresenter() {
  // Dates count in days, so 10.0 / 1440 is ten minutes: the picker shows 00:10.
  dtpDurationExpress = Date() + 10.0 / 1440;
  dtpFrom = dtpTo = Date() + 1;
}

// A period that ends before it starts is reduced to its first day: from the 12th to the 10th
// becomes the 12th to the 12th. Only the days are compared, so differing hours do not matter.
void TConfGenStepPresenter::btSendClick() {
  if (DateOf(dtpFrom) > DateOf(dtpTo)) dtpTo = dtpFrom;
  bOK = true;
}

// Text that is not a number counts as a quantity of 1.
int TConfGenStepPresenter::Quantity() const { return TextToIntDef(edQtyExpress, 1); }

int TConfGenStepPresenter::DurationMinutes() const { return PickerMinutes(dtpDurationExpress); }

// ---- Placement ----

TValidExpressPresenter::TValidExpressPresenter(TTourViews& dm) : dm_(dm) {
  dtpNewDateExec = Date() + 1;
  DisplayResources();
}

// Resources without a label are left out, and when several share a label only the first is
// offered, with its own id. Both combos get the same entries, and the first one is preselected in
// each; without resources both indexes are -1.
void TValidExpressPresenter::DisplayResources() {
  cbResource.clear();
  std::set<std::string> seen;
  if (const TResourceList* resources = dm_.WorkingSet.ResourcesSelected())
    for (const auto& r : *resources)
      if (!r->sLabel.empty() && seen.insert(r->sLabel).second) cbResource.push_back({r->sLabel, r->iId});
  cbResource2 = cbResource;
  iResource = iResource2 = cbResource.empty() ? -1 : 0;
  DisplayTours();
}

// Finds a resource's tours through the steps, whose sResCode holds the resource's id as text. Each
// distinct tour code is listed once with the id of the first step that carries it. Steps coded T1,
// T1 and T2 give two entries, and T1 is preselected with a count of 2. Unplanned steps and empty
// codes are no tours.
void TValidExpressPresenter::DisplayTours() {
  cbTour.clear();
  iTour = -1;
  labNbStep = "-";
  if (iResource < 0) return;
  const std::string sRes = IntToStr(cbResource[static_cast<std::size_t>(iResource)].iId);
  std::set<std::string> seen;
  if (const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected())
    for (const auto& s : *steps) {
      const std::string sTour = Trim(s->sTourCode.str());
      if (s->sResCode == sRes && !sTour.empty() && sTour != kUnplannedCode && seen.insert(sTour).second)
        cbTour.push_back({sTour, s->iId});
    }
  if (!cbTour.empty()) {
    iTour = 0;
    DisplayTour();
  }
}

// The entry's step stands for its tour: the steps that share its tour are counted, itself
// included. If no tour is chosen or that step is no longer loaded, the count is "-".
void TValidExpressPresenter::DisplayTour() {
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  const TPlanifDetail* first =
      iTour >= 0 && steps ? steps->GetItemById(cbTour[static_cast<std::size_t>(iTour)].iId) : nullptr;
  if (!first) {
    labNbStep = "-";
    return;
  }
  const auto n = std::count_if(steps->begin(), steps->end(), [&](const auto& s) { return s->SameTourAs(*first); });
  labNbStep = IntToStr(n);
}

// An index outside the list becomes -1, which keeps the unchecked accesses in DisplayTours and
// btValidClick within bounds. The tours depend on the resource, so they are rebuilt at once.
void TValidExpressPresenter::cbResourceChange(int i) {
  iResource = i >= 0 && i < static_cast<int>(cbResource.size()) ? i : -1;
  DisplayTours();
}

void TValidExpressPresenter::cbTourChange(int i) {
  iTour = i >= 0 && i < static_cast<int>(cbTour.size()) ? i : -1;
  DisplayTour();
}

// Checks the current choice and sets the codes that Generate takes. A refusal returns the name of
// the field to correct and leaves iResult alone; iResult becomes 1 only on the way out with
// success.
TDialogAnswer TValidExpressPresenter::btValidClick() {
  dtExec = 0;
  switch (iChoice) {
    // Both codes have to be kUnplannedCode: Generate tests the pair to recognise unplanned steps.
    case ecNoTour: sTour = sRes = kUnplannedCode; break;
    case ecNewTour:
      if (Trim(edNewTour).empty()) {
        DisplayErrorBox("Le nom de la tournée ne peut pas être vide.");
        return {false, "edNewTour"};
      }
      if (iResource2 < 0) {
        DisplayErrorBox("Aucune ressource n'est sélectionnée.");
        return {false, "cbResource2"};
      }
      sRes = IntToStr(cbResource2[static_cast<std::size_t>(iResource2)].iId);
      sTour = Trim(edNewTour);
      // Only a new tour brings its own day. For the other choices dtExec stays 0, and Generate
      // finds the day itself.
      dtExec = DateOf(dtpNewDateExec);
      break;
    default:
      // A resource without a tour has nothing to follow: an empty tour code would make steps
      // that belong to no tour and are not unplanned either.
      if (iResource < 0 || iTour < 0) {
        DisplayErrorBox("Aucune tournée n'est sélectionnée.");
        return {false, "cbTour"};
      }
      sRes = IntToStr(cbResource[static_cast<std::size_t>(iResource)].iId);
      sTour = cbTour[static_cast<std::size_t>(iTour)].sText;
      break;
  }
  iResult = 1;
  return {true, {}};
}

// ---- Generation ----

namespace {

using TGenStepClientTable = TColumnTable<TGenStepClientColumn, TClientDetail>;

// One table gives both the headers and the cells, so the two cannot fall out of step. It is built
// on the first call and lives until the program ends, which keeps the reference returned by
// GenStepClientColumns valid.
const TGenStepClientTable& GenStepClientTable() {
  using C = TGenStepClientColumn;
  using CL = TClientDetail;
  using K = TCompareKind;
  static const TGenStepClientTable table({
      {C::gcMark, "", K::ckText},
      {C::gcCode, "Code", K::ckText, [](const CL& c) { return c.sCode; }},
      {C::gcName, "Nom", K::ckText, [](const CL& c) { return c.sName; }},
      {C::gcCountry, "Pays", K::ckText, [](const CL& c) { return c.sCodePays; }},
      {C::gcPostCode, "Code postal", K::ckText, [](const CL& c) { return c.sCodePostal; }},
      {C::gcLocality, "Localité", K::ckText, [](const CL& c) { return c.sLocality; }},
      {C::gcAddress, "Adresse", K::ckText, [](const CL& c) { return c.sAddress; }},
      {C::gcGeocoded, "Qualité", K::ckText, [](const CL& c) { return IntToStr(c.iGeocoded); }},
      {C::gcDescr, "Description", K::ckText, [](const CL& c) { return c.sDescr; }},
      {C::gcBegin, "Début", K::ckText, [](const CL& c) { return DayTime(c.iBeginSooner); }},
      {C::gcEnd, "Fin", K::ckText, [](const CL& c) { return DayTime(c.iBeginLater); }},
  });
  return table;
}

}  // namespace

const TListColumns& GenStepClientColumns() { return GenStepClientTable().Columns(); }

TListRow GenStepClientRow(const TClientDetail& c) { return GenStepClientTable().Row(c, c.iId); }

TClientsById ClientsById(const TClientList* clients) { return IndexById<TClientDetail>(clients); }

// Keeps the order of ids. An id with no client in the index is skipped, so ids 4, 9 and 7 without
// a client 9 give two rows, and row numbers then no longer match positions in ids.
TListRows GenStepClientRows(const std::vector<int>& ids, const TClientsById& clients) {
  TListRows rows;
  rows.reserve(ids.size());
  for (int iId : ids) {
    const auto found = clients.find(iId);
    if (found != clients.end()) rows.push_back(GenStepClientRow(*found->second));
  }
  return rows;
}

TGenStepPresenter::TGenStepPresenter(TTourEdits& dm, TPlanifDb db) : dm_(dm), db_(std::move(db)) { FillClients(); }

// Null both when no client list is loaded and when the id is unknown; Generate counts that as a
// failed step.
const TClientDetail* TGenStepPresenter::ClientById(int iId) const {
  const TClientList* clients = dm_.WorkingSet.lCLIENT();
  return clients ? clients->GetItemById(iId) : nullptr;
}

namespace {
// sFilter: the search text trimmed and folded; capitals and accents are not compared, as a user
// types a name.
bool MatchesFilter(const TClientDetail& client, const std::string& sFilter) {
  if (sFilter.empty()) return true;
  return Utf8SearchFold(client.sCode).find(sFilter) != std::string::npos ||
         Utf8SearchFold(client.sName).find(sFilter) != std::string::npos;
}
}  // namespace

// The same rule as in FillClients for a single client, at the cost of folding the search text on
// each call.
bool TGenStepPresenter::ClientMatchesFilter(const TClientDetail& client) const {
  return MatchesFilter(client, Utf8SearchFold(Trim(eSearch)));
}

bool TGenStepPresenter::IsClientSelected(int iClientId) const {
  return std::find(lvClientSelected.begin(), lvClientSelected.end(), iClientId) != lvClientSelected.end();
}

// Rebuilds the available clients: those not selected yet whose code or name contains the search
// text. A call made while a fill is running returns at once, and the scope exit clears the flag
// even if the fill throws.
void TGenStepPresenter::FillClients() {
  if (bIsFillingClient) return;
  bIsFillingClient = true;
  {
    const TScopeExit filled([this] { bIsFillingClient = false; });
    lvClient.clear();
    // Once per fill, not per client: the fill runs at every typed character.
    const std::string sFilter = Utf8SearchFold(Trim(eSearch));
    // A sorted copy, so that each client is tested without scanning the whole selection.
    const std::set<int> selected(lvClientSelected.begin(), lvClientSelected.end());
    if (const TClientList* clients = dm_.WorkingSet.lCLIENT())
      for (const auto& c : *clients)
        if (!selected.contains(c->iId) && MatchesFilter(*c, sFilter)) lvClient.push_back(c->iId);
  }
  // A search that leaves a single client selects it: it moves from row 0 of lvClient to the end of
  // lvClientSelected, and lvClient becomes empty.
  if (cbAutoSelect && lvClient.size() == 1) AddSelectedClient({0});
}

// Moves rows from the available to the selected clients. Sorting and removing duplicates keeps the
// list's order and moves no client twice; rows out of range are ignored. With clients 10, 20, 30,
// 40 and rows 2, 0, 2, the selection gains 10 and 30 and the list keeps 20 and 40.
void TGenStepPresenter::AddSelectedClient(const std::vector<int>& aRows) {
  std::vector<int> rows = aRows;
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int i : rows)
    if (i >= 0 && i < static_cast<int>(lvClient.size()))
      lvClientSelected.push_back(lvClient[static_cast<std::size_t>(i)]);
  // Erases from the highest row down, so the rows still to be erased keep their positions.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (*it >= 0 && *it < static_cast<int>(lvClient.size())) lvClient.erase(lvClient.begin() + *it);
}

// Sorted from high to low for the same reason as in AddSelectedClient. The refill puts a removed
// client back among the available ones if it matches the search.
void TGenStepPresenter::RemoveSelectedClient(const std::vector<int>& aRows) {
  std::vector<int> rows = aRows;
  std::sort(rows.rbegin(), rows.rend());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int i : rows)
    if (i >= 0 && i < static_cast<int>(lvClientSelected.size())) lvClientSelected.erase(lvClientSelected.begin() + i);
  FillClients();
}

// iDirection is -1 for up and 1 for down. Answers the row where the moved client now stands, so
// that the selection can follow it, or iRow unchanged at either end. The order matters, since
// Generate numbers the steps in it.
int TGenStepPresenter::SwapSelectedClients(int iRow, int iDirection) {
  const int iOther = iRow + iDirection;
  const int n = static_cast<int>(lvClientSelected.size());
  if (iRow < 0 || iRow >= n || iOther < 0 || iOther >= n) return iRow;
  std::swap(lvClientSelected[static_cast<std::size_t>(iRow)], lvClientSelected[static_cast<std::size_t>(iOther)]);
  return iOther;
}

// With cbAutoSelect off the text is only stored, and the list stays as it is until the next
// FillClients.
void TGenStepPresenter::eSearchChange(const std::string& s) {
  eSearch = s;
  if (cbAutoSelect) FillClients();
}

void TGenStepPresenter::btEditCancelClick() {
  eSearch.clear();
  FillClients();
}

// Copies the client's identity, address, position and time window into a new step and inserts it.
// A standard exception is logged and returned as a failed result, so one bad client does not stop
// Generate's loop.
TWriteResult TGenStepPresenter::CreateStepFromClient(const TClientDetail& client, int iStepId, int iQuantity,
                                                     int iDuration, TDateTime dtDate, const std::string& sRes,
                                                     const std::string& sTour, int iStepOrder, TDateTime dtFrom,
                                                     TDateTime dtTo) {
  try {
    TPlanifDetail s;
    if (const TPlanifSimu* ps = dm_.WorkingSet.PSSelected()) s.iTicketId = ps->iTicketId;
    s.iId = iStepId;
    s.sLabel = client.sName;
    s.sCodePays = client.sCodePays;
    s.sCodePostal = client.sCodePostal;
    s.sAddress = client.sAddress;
    s.sCity = client.sLocality;
    s.dLati = client.dLati;
    s.dLongi = client.dLongi;
    s.iGeocoded = client.iGeocoded;
    s.iQuantity = iQuantity;
    s.dDuration = iDuration;
    // The start is the day plus the opening minute: 480 minutes add a third of a day, which is
    // 08:00.
    s.dtStart = dtDate + client.iBeginSooner / 1440.0;
    s.sResCode = Cut10(sRes);
    s.sTourCode = Cut10(sTour);
    s.iStepOrder = iStepOrder;
    s.dResLati = kNoLatitude;
    s.dResLongi = kNoLongitude;
    s.iBeginSooner = client.iBeginSooner;
    s.iBeginLater = client.iBeginLater;
    s.dtFrom = dtFrom;
    s.dtTo = dtTo;
    // The legs start at zero; for a planned step Generate asks for the tour's timing once all the
    // steps are written.
    s.dKMBefore = s.dTimeBefore = s.dKMAfter = s.dTimeAfter = 0;
    return s.InsertRow(db_);
  } catch (const std::exception& e) {
    LogDataModuleError("CreateStepFromClient", e);
    return TWriteResult::Failed(e);
  }
}

// Creates one step per selected client, in the order of lvClientSelected, and answers how many
// were created and how many failed. A failure does not undo the steps already written.
TGenerationResult TGenStepPresenter::Generate(int iQuantity, int iDurationMinutes, TDateTime dtFrom, TDateTime dtTo,
                                              const std::string& sRes, const std::string& sTour, bool bNewTour,
                                              TDateTime dtExec) {
  TGenerationResult result;
  // Only a fallback: if steps with the same resource and tour codes are loaded, their day replaces
  // it below, even when bNewTour is set.
  TDateTime dtDate = bNewTour ? dtExec : Date() + 1;
  const bool bUnplanned = sRes == kUnplannedCode && sTour == kUnplannedCode;
  int iOrder = kUnplannedOrder;
  if (!bUnplanned) {
    int iHighest = 0;
    if (const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected())
      for (const auto& s : *steps)
        if (s->sTourCode == Cut10(sTour) && s->sResCode == Cut10(sRes)) {
          dtDate = DateOf(s->dtStart);
          iHighest = std::max(iHighest, s->iStepOrder);
        }
    // The new orders follow the tour's highest one; past what an order holds nothing is created.
    if (iHighest > std::numeric_limits<int>::max() - static_cast<std::int64_t>(lvClientSelected.size())) {
      DisplayErrorBox(fmt::format("La tournée a déjà l'ordre {} : aucune étape ne peut y être ajoutée.", iHighest));
      return result;
    }
    // A tour without steps starts at order 1; one whose highest order is 7 goes on at 8.
    iOrder = iHighest + 1;
  }
  // Read once, then counted up by position: from 501, three clients take 501, 502 and 503. A
  // failed client's id stays unused.
  const int iNextId = NextStepId(db_);
  TWriteResult firstFailure;  // its cause is the box's
  for (std::size_t k = 0; k < lvClientSelected.size(); ++k) {
    const TClientDetail* client = ClientById(lvClientSelected[k]);
    TWriteResult written =
        client ? CreateStepFromClient(*client, iNextId + static_cast<int>(k), iQuantity, iDurationMinutes, dtDate, sRes,
                                      sTour, iOrder, DateOf(dtFrom), DateOf(dtTo))
               : TWriteResult::Failed();
    if (written) {
      ++result.iCreated;
      // Moves on only after a success, so a failure leaves no gap in the orders. Unplanned steps
      // all keep kUnplannedOrder.
      if (iOrder != kUnplannedOrder) ++iOrder;
    } else {
      ++result.iFailed;
      // Once a failure is stored here it tests false, so later ones do not replace the first
      // cause.
      if (firstFailure) firstFailure = std::move(written);
    }
  }
  // The new steps join the loaded ones; a tour they joined gets its timing. The unplanned steps
  // are no tour: timing them as one would give them starts and legs.
  LoadWorkingSteps(dm_, dm_.iDateFrom, dm_.iDateTo, db_);
  // Comes after the reload so that the new steps are among those loaded when the tour is timed.
  // The codes are cut as they were stored, or a long tour name would not match its steps.
  if (!sTour.empty() && !bUnplanned) {
    TPlanifTour tour;
    tour.sResCode = Cut10(sRes);
    tour.sTourCode = Cut10(sTour);
    tour.dtBegin = dtDate;
    dm_.RecalcTour(tour);
  }
  // One box for the whole run, once the working set is up to date: 2 failures and 3 successes read
  // as 2 out of 5.
  if (result.iFailed > 0)
    DisplayErrorBox(
        fmt::format("{} étape(s) sur {} n'ont pas pu être créées.", result.iFailed, result.iFailed + result.iCreated),
        firstFailure.Cause());
  return result;
}

}  // namespace tarnivo
