/*
 * Keeps the working set in step with the database: it loads planifications, steps, resources,
 * clients and points, and hands each over through the working set's setters. The selector owns the
 * planifications while the working set only points to one, so a reload must move that pointer
 * before the old items go. New lists are filled first and installed afterwards, whereas updates in
 * place are announced with Changed or Reloaded. The counters are derived from the loaded step
 * list, so steps have to be loaded before a refresh does anything.
 */
#include "data/working_set_refresh.h"

#include <memory>
#include <utility>

#include "Commun/position.h"
#include "data/d_data.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

constexpr int kEveryQuality = -1;

}  // namespace

TPlanifSimu* TPlanifSelector::Item(int i) const {
  // An index outside the items, -1 included, gives null, so a failed IndexOf can be passed on
  // without a check.
  if (i < 0 || i >= Count()) return nullptr;
  return aItems_[static_cast<std::size_t>(i)].get();
}

std::vector<std::string> TPlanifSelector::Names() const {
  std::vector<std::string> names;
  names.reserve(aItems_.size());
  for (const auto& p : aItems_) names.push_back(p->sName);
  return names;
}

int TPlanifSelector::IndexOf(int iTicketId) const {
  for (int i = 0; i < Count(); ++i)
    if (aItems_[static_cast<std::size_t>(i)]->iTicketId == iTicketId) return i;
  return -1;
}

TArrayOfPlanifSimu TPlanifSelector::Reload(const TPlanifDb& db) {
  TArrayOfPlanifSimu fresh;
  // Loading into a separate array leaves the current items untouched if the load raises. After the
  // swap, fresh holds the old items.
  LoadPlanifSimus(fresh, db);
  std::swap(fresh, aItems_);
  return fresh;
}

void SelectPlanif(TdmData& dm, const TPlanifSelector& selector, int i) {
  dm.WorkingSet.SetPSSelected(selector.Item(i));
  // The loaded steps belonged to the previous selection, so they are dropped with it.
  dm.WorkingSet.SetPDLSelected(nullptr);
}

int InitPlanifs(TdmData& dm, TPlanifSelector& selector) {
  THourglass hourglass;
  const TPlanifSimu* selected = dm.WorkingSet.PSSelected();
  const int iRemembered = selected ? selected->iTicketId : kWorkingTicketId;
  // The old items stay alive until the working set points elsewhere.
  const TArrayOfPlanifSimu previous = selector.Reload(dm.MainDb());
  // With tickets 1, 7 and 9 loaded and 9 remembered, the index is 2; if 9 has since been deleted
  // it is -1 and the selection is cleared below.
  const int iIndex = selector.Count() == 0 ? -1 : (iRemembered == -1 ? 0 : selector.IndexOf(iRemembered));
  if (iIndex >= 0) {
    SelectPlanif(dm, selector, iIndex);
  } else if (dm.WorkingSet.PSSelected()) {
    // Nothing selected: the old selection is about to be freed.
    dm.WorkingSet.SetPSSelected(nullptr);
    dm.WorkingSet.SetPDLSelected(nullptr);
  }
  return iIndex;
}

void LoadWorkingSteps(TTourViews& dm, TDateTime dtFrom, TDateTime dtTo, const TPlanifDb& db) {
  auto steps = std::make_unique<TPlanifDetailList>();
  {
    // The inner block ends the hourglass before the new list is installed.
    THourglass hourglass;
    steps->LoadFromDB(kWorkingTicketId, dtFrom, dtTo, kEveryQuality, db);
  }
  dm.WorkingSet.SetPDLSelected(std::move(steps));
}

void LoadWorkingStepsById(TTourViews& dm, const TZYLArrayOfId& ids, const TPlanifDb& db) {
  // This first look only avoids a query when no list is loaded; the pointer is fetched again
  // before use.
  TPlanifDetailList* steps = dm.WorkingSet.PDLSelected();
  if (!steps) return;
  TPlanifDetailList stored;
  stored.LoadByIds(kWorkingTicketId, ids, db);
  if (stored.Count() == 0) return;
  // The rows of a long file are read: the window lives before they join the list.
  ProcessMessages();
  // Handlers run by ProcessMessages can replace or release the step list, so the earlier pointer
  // may dangle.
  steps = dm.WorkingSet.PDLSelected();
  if (!steps) return;
  steps->TakeSteps(stored);
  dm.WorkingSet.Changed(TWorkingSetPart::wspSteps);
}

bool UpdatePlanifCounters(TPlanifSimu& planif, const TPlanifDetailList& steps, const TPlanifDb& db,
                          TWriteResult* pWritten) {
  int iGeocoded = 0, iPlanned = 0;
  for (const auto& s : steps) {
    // A step whose position is none waits for the next geocoding, whatever its score says.
    if (s->iGeocoded > 0 && HasPosition(s->dLati, s->dLongi)) ++iGeocoded;
    // An empty resource code and kUnplannedCode both mean unplanned. Of 10 steps, 3 empty and 1
    // with kUnplannedCode leave 6 planned.
    if (!s->sResCode.empty() && s->sResCode != kUnplannedCode) ++iPlanned;
  }
  if (planif.iNbReaded == steps.Count() && planif.iNbGeocoded == iGeocoded && planif.iNbSecto1 == iPlanned)
    return false;
  planif.iNbReaded = steps.Count();
  planif.iNbGeocoded = iGeocoded;
  planif.iNbSecto1 = iPlanned;
  TWriteResult written = planif.UpdateRow(db);
  if (pWritten) *pWritten = std::move(written);
  return true;
}

bool UpdateWorkingPlanifCounters(TdmData& dm) {
  TPlanifSimu* planif = dm.WorkingSet.PSSelected();
  const TPlanifDetailList* steps = dm.WorkingSet.PDLSelected();
  if (!planif || !steps || planif->iTicketId != kWorkingTicketId) return false;
  return UpdatePlanifCounters(*planif, *steps, dm.MainDb());
}

bool RefreshWorkingSet(TdmData& dm, bool bReloadClients, TWriteResult* pCounters) {
  TPlanifSimu* planif = dm.WorkingSet.PSSelected();
  const TPlanifDetailList* steps = dm.WorkingSet.PDLSelected();
  if (!planif || !steps) return false;
  // The steps of a range are the working run's, and so are their counters.
  planif->iTicketId = kWorkingTicketId;
  (void)UpdatePlanifCounters(*planif, *steps, dm.MainDb(), pCounters);  // pCounters tells the caller
  // Sent even when no counter moved, because the ticket id may have just been set.
  dm.WorkingSet.Changed(TWorkingSetPart::wspPlanif);
  auto resources = std::make_unique<TResourceList>();
  resources->LoadFromDB(kWorkingTicketId, kEveryQuality, false, dm.MainDb());
  dm.WorkingSet.SetResourcesSelected(std::move(resources));
  if (bReloadClients) LoadClientList(dm);
  return true;
}

void LoadClientList(TdmData& dm) {
  auto clients = std::make_unique<TClientList>();
  clients->LoadFromDB(kEveryQuality, dm.MainDb());
  dm.WorkingSet.SetClientSelected(std::move(clients));
  // The list the dialogs choose from (the generation of steps) holds the stored clients too.
  ReloadClientList(dm);
}

void ReloadClientList(TdmData& dm) {
  // An existing list is refilled as the same object, so pointers to it stay valid; a new one is
  // made only the first time.
  if (TClientList* clients = dm.WorkingSet.lCLIENT()) {
    clients->LoadFromDB(kEveryQuality, dm.MainDb());
    dm.WorkingSet.Reloaded(TWorkingSetPart::wspClients);
    return;
  }
  auto clients = std::make_unique<TClientList>();
  clients->LoadFromDB(kEveryQuality, dm.MainDb());
  dm.WorkingSet.SetlCLIENT(std::move(clients));
}

void LoadPOIList(TdmData& dm) {
  auto pois = std::make_unique<TPOIList>();
  pois->LoadFromDB(kEveryQuality, false, dm.MainDb());
  dm.WorkingSet.SetlPOI(std::move(pois));
}

bool ReloadSelectedPlanif(TdmData& dm) {
  TPlanifSimu* planif = dm.WorkingSet.PSSelected();
  // The row is read back into the same object under its own ticket id, and listeners are told only
  // if that succeeds.
  if (!planif || !planif->LoadFromDB(planif->iTicketId, dm.MainDb())) return false;
  dm.WorkingSet.Changed(TWorkingSetPart::wspPlanif);
  return true;
}

}  // namespace tarnivo
