#pragma once
// The data side of the main window's refresh: the planification selector's items, the reload of
// the steps and resources of the working run for the date range, the run's counters, and the
// client and point-of-interest lists. Every replacement goes through the working set, whose
// listeners (the views) refill themselves.
#include <string>
#include <vector>

#include "planning/u_planif_basis_simu.h"
#include "platform/date_time.h"
#include "platform/write_result.h"

namespace tarnivo {

class TdmData;
class TTourViews;

// The items of the hidden planification selector: they own the planifications, and the working
// set points to the selected one.
class TPlanifSelector {
public:
  int Count() const { return static_cast<int>(aItems_.size()); }
  TPlanifSimu* Item(int i) const;
  std::vector<std::string> Names() const;
  // The first item of that ticket id, -1 when none.
  int IndexOf(int iTicketId) const;
  // Loads every planification by name; answers the previous items, which the caller frees once
  // the working set no longer points to them.
  TArrayOfPlanifSimu Reload(const TPlanifDb& db);

private:
  TArrayOfPlanifSimu aItems_;
};

// The selector's item i becomes the selected planification; the step list is released until
// the next load.
void SelectPlanif(TdmData& dm, const TPlanifSelector& selector, int i);
// Reloads the selector and selects the remembered planification's item again (the item of
// ticket 1 when none was selected, item 0 when the remembered id is -1). Answers the item
// selected, -1 when none (the working set then points to no planification).
int InitPlanifs(TdmData& dm, TPlanifSelector& selector);

// Replaces the step list by the steps of the working run for [dtFrom, dtTo], every quality. A
// failure of the load leaves an empty list (the model logs it).
void LoadWorkingSteps(TTourViews& dm, TDateTime dtFrom, TDateTime dtTo, const TPlanifDb& db);
// The stored rows of those steps of the working run into the loaded step list, in place of their
// copies there or added: what a reload of a range that holds them brings of them, without reading
// the rest of the range again; pending window messages are processed once the rows are read.
// Nothing without a loaded list.
void LoadWorkingStepsById(TTourViews& dm, const TZYLArrayOfId& ids, const TPlanifDb& db);

// Sets the number of steps, of geocoded steps (a score and a position) and of planned steps;
// stores the row only when one of them changed. True when it stored (tried to: pWritten, when
// given, tells whether the row was written and why not).
[[nodiscard]] bool UpdatePlanifCounters(TPlanifSimu& planif, const TPlanifDetailList& steps, const TPlanifDb& db,
                                        TWriteResult* pWritten = nullptr);
// The same for the selected planification and the steps of the working set, when it is the
// working run whose steps they are; false without them.
[[nodiscard]] bool UpdateWorkingPlanifCounters(TdmData& dm);

// The data steps of the refresh: the selected planification is the working run, its counters
// are stored when they changed, its resources reloaded (every quality, active or not), and the
// clients reloaded when bReloadClients. False, nothing done, without a planification or a step
// list. pCounters, when given, tells whether the counters' row was written (done when nothing
// had to be).
bool RefreshWorkingSet(TdmData& dm, bool bReloadClients, TWriteResult* pCounters = nullptr);

// LoadClientList, after a change of the stored clients: ClientSelected replaced by every client
// and lCLIENT reloaded in place with them. ReloadClientList: lCLIENT alone. LoadPOIList: lPOI
// replaced by every point, active or not.
void LoadClientList(TdmData& dm);
void ReloadClientList(TdmData& dm);
void LoadPOIList(TdmData& dm);

// Reloads the selected planification's row (the re-geocoding's progress); false without one or
// when the row is gone.
bool ReloadSelectedPlanif(TdmData& dm);

}  // namespace tarnivo
