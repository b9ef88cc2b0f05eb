#pragma once
// The working set: the selected planification, its steps and resources, the clients and the
// points of interest that every window shows. One owner (TdmData::WorkingSet) holds the parts and
// tells the registered listeners whenever a part is replaced, reloaded or changed, so that the
// windows refill their views instead of being refilled by each command. The GUI turns these calls
// into Qt signals; tests register recording listeners.
//
// Views hold ids or copies, never pointers into a list: after a reload the old items are gone.
// Everything runs on the user-interface thread.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tarnivo {

class TPlanifSimu;
class TPlanifDetail;
class TPlanifDetailList;
class TResourceList;
class TClientList;
class TPOIList;

enum class TWorkingSetPart {
  wspPlanif,          // PSSelected
  wspSteps,           // PDLSelected
  wspResources,       // ResourcesSelected
  wspClientSelected,  // ClientSelected
  wspPOIs,            // lPOI
  wspClients,         // lCLIENT
};

// What a change of some items touched: what the lists show of them, what the map draws of them
// (a position, a marker's text).
enum TChangedFields : unsigned {
  cfListed = 1u << 0,
  cfDrawn = 1u << 1,
  cfEvery = cfListed | cfDrawn,
};

// Whether the map draws both states of a step alike: its position and everything its marker
// says (label, tour and order, start, duration, quantity, window, priority).
bool SameOnMap(const TPlanifDetail& a, const TPlanifDetail& b);

// Told after the change is made. A listener reads the working set as it likes but changes none
// of it from inside a call.
class TWorkingSetListener {
public:
  virtual ~TWorkingSetListener() = default;
  // The part was replaced or its list reloaded: every item may be new, so pointers taken into
  // it before are gone and a view refills itself.
  virtual void WorkingSetReloaded(TWorkingSetPart part) = 0;
  // Items of the part were changed where they are (and written): the same items, new values.
  virtual void WorkingSetChanged(TWorkingSetPart part) = 0;
  // Some items of the part, by id, were changed where they are and keep their place (their tour
  // and order for steps); fields: bits of TChangedFields. A listener that follows only whole
  // parts hears a change of the part.
  virtual void WorkingSetItemsChanged(TWorkingSetPart part, const std::vector<int>& aIds, unsigned fields) {
    (void)aIds;
    (void)fields;
    WorkingSetChanged(part);
  }
};

class TWorkingSet {
public:
  TWorkingSet();
  ~TWorkingSet();
  TWorkingSet(const TWorkingSet&) = delete;
  TWorkingSet& operator=(const TWorkingSet&) = delete;

  // The parts, each null until set. The selected planification belongs to the planification
  // selector or to the scheduler import: the working set only points to it. The lists are owned.
  TPlanifSimu* PSSelected() const { return psSelected_; }
  TPlanifDetailList* PDLSelected() const { return pdlSelected_.get(); }
  TResourceList* ResourcesSelected() const { return resourcesSelected_.get(); }
  TClientList* ClientSelected() const { return clientSelected_.get(); }
  TPOIList* lPOI() const { return lPOI_.get(); }
  TClientList* lCLIENT() const { return lCLIENT_.get(); }

  // Each replaces its part (a list replaced is freed) and tells the listeners it reloaded.
  void SetPSSelected(TPlanifSimu* planif);
  void SetPDLSelected(std::unique_ptr<TPlanifDetailList> steps);
  void SetResourcesSelected(std::unique_ptr<TResourceList> resources);
  void SetClientSelected(std::unique_ptr<TClientList> clients);
  void SetlPOI(std::unique_ptr<TPOIList> pois);
  void SetlCLIENT(std::unique_ptr<TClientList> clients);
  // Every part released, each announced as reloaded.
  void Clear();

  // For code that reloads a part's list in place (Reloaded) or changes its items (Changed).
  void Reloaded(TWorkingSetPart part) const;
  void Changed(TWorkingSetPart part) const;
  // A change of the items of those ids alone, which keep their place: the views show those rows
  // again instead of the whole part. No id, no notice.
  void Changed(TWorkingSetPart part, const std::vector<int>& aIds, unsigned fields) const;

  // Listeners are not owned and are told in the order they registered; one registered twice is
  // told once. A listener removes itself before it goes away, also from inside a call.
  void AddListener(TWorkingSetListener* listener);
  void RemoveListener(TWorkingSetListener* listener);

private:
  template <class T>
  void Replace(std::unique_ptr<T>& slot, std::unique_ptr<T> value, TWorkingSetPart part) {
    slot = std::move(value);
    Reloaded(part);
  }
  void Tell(void (TWorkingSetListener::*call)(TWorkingSetPart), TWorkingSetPart part) const;
  void ForEachListener(const std::function<void(TWorkingSetListener&)>& tell) const;

  TPlanifSimu* psSelected_ = nullptr;
  std::unique_ptr<TPlanifDetailList> pdlSelected_;
  std::unique_ptr<TResourceList> resourcesSelected_;
  std::unique_ptr<TClientList> clientSelected_;
  std::unique_ptr<TPOIList> lPOI_;
  std::unique_ptr<TClientList> lCLIENT_;
  std::vector<TWorkingSetListener*> listeners_;
};

}  // namespace tarnivo
