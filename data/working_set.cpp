/*
 * Replaces the parts of the working set and passes each change on to the listeners. A list's
 * setter stores the new value first, which frees the list held before, then announces it through
 * Reloaded, so a listener already reads the new part. Reloaded and both forms of Changed end in
 * ForEachListener, the one place that walks the listeners. Setting null is announced too.
 */
#include "data/working_set.h"

#include <algorithm>

#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_steplist.h"

namespace tarnivo {

// Numbers are compared exactly, so the smallest move counts as a difference; a field that is not
// compared here can change without the map being told.
bool SameOnMap(const TPlanifDetail& a, const TPlanifDetail& b) {
  return a.dLati == b.dLati && a.dLongi == b.dLongi && a.iGeocoded == b.iGeocoded && a.sLabel == b.sLabel &&
         a.sResCode == b.sResCode && a.sTourCode == b.sTourCode && a.iStepOrder == b.iStepOrder &&
         a.dtStart == b.dtStart && a.dDuration == b.dDuration && a.iQuantity == b.iQuantity &&
         a.iBeginSooner == b.iBeginSooner && a.iBeginLater == b.iBeginLater && a.iPriority == b.iPriority;
}

// Defined here, where the list types' headers are included: the unique_ptr members need complete
// types to delete their lists, and the header only declares them.
TWorkingSet::TWorkingSet() = default;
TWorkingSet::~TWorkingSet() = default;

void TWorkingSet::SetPSSelected(TPlanifSimu* planif) {
  psSelected_ = planif;
  Reloaded(TWorkingSetPart::wspPlanif);
}

void TWorkingSet::SetPDLSelected(std::unique_ptr<TPlanifDetailList> steps) {
  Replace(pdlSelected_, std::move(steps), TWorkingSetPart::wspSteps);
}

void TWorkingSet::SetResourcesSelected(std::unique_ptr<TResourceList> resources) {
  Replace(resourcesSelected_, std::move(resources), TWorkingSetPart::wspResources);
}

void TWorkingSet::SetClientSelected(std::unique_ptr<TClientList> clients) {
  Replace(clientSelected_, std::move(clients), TWorkingSetPart::wspClientSelected);
}

void TWorkingSet::SetlPOI(std::unique_ptr<TPOIList> pois) { Replace(lPOI_, std::move(pois), TWorkingSetPart::wspPOIs); }

void TWorkingSet::SetlCLIENT(std::unique_ptr<TClientList> clients) {
  Replace(lCLIENT_, std::move(clients), TWorkingSetPart::wspClients);
}

// Goes through the setters one by one, so a listener told of the first part can still see the
// later ones set.
void TWorkingSet::Clear() {
  SetPSSelected(nullptr);
  SetPDLSelected(nullptr);
  SetResourcesSelected(nullptr);
  SetClientSelected(nullptr);
  SetlPOI(nullptr);
  SetlCLIENT(nullptr);
}

void TWorkingSet::Reloaded(TWorkingSetPart part) const { Tell(&TWorkingSetListener::WorkingSetReloaded, part); }

void TWorkingSet::Changed(TWorkingSetPart part) const { Tell(&TWorkingSetListener::WorkingSetChanged, part); }

void TWorkingSet::Changed(TWorkingSetPart part, const std::vector<int>& aIds, unsigned fields) const {
  if (aIds.empty()) return;
  ForEachListener([&](TWorkingSetListener& l) { l.WorkingSetItemsChanged(part, aIds, fields); });
}

void TWorkingSet::AddListener(TWorkingSetListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void TWorkingSet::RemoveListener(TWorkingSetListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void TWorkingSet::Tell(void (TWorkingSetListener::*call)(TWorkingSetPart), TWorkingSetPart part) const {
  ForEachListener([&](TWorkingSetListener& l) { (l.*call)(part); });
}

void TWorkingSet::ForEachListener(const std::function<void(TWorkingSetListener&)>& tell) const {
  // A listener may remove itself or another one while it is told: walk a copy and skip the
  // ones that left.
  const std::vector<TWorkingSetListener*> listeners = listeners_;
  // With A and B registered, if A removes B while told, the search in listeners_ misses B and its
  // pointer is never followed. A listener added meanwhile is not in the copy and hears only the
  // next notice.
  for (TWorkingSetListener* listener : listeners) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) tell(*listener);
  }
}

}  // namespace tarnivo
