#include "data/step_deletion.h"

#include <memory>
#include <utility>

#include "data/d_data.h"
#include "data/module_log.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/db.h"
#include "platform/sysutils.h"

namespace tarnivo {

TWriteResult DeleteSteps(TdmData& dm, const std::vector<int>& aidSteps) {
  TPlanifDetailList* list = dm.WorkingSet.PDLSelected();
  if (aidSteps.empty() || !list) return {};
  const std::vector<TPlanifTour> tours = dm.ToursOfSteps(aidSteps);
  // What the list held, put back when the store fails: it then still holds what the database does.
  std::vector<std::unique_ptr<TPlanifDetail>> removed;
  std::vector<std::pair<TPlanifDetail*, TPlanifDetail>> before;
  TWriteResult stored;
  try {
    TDbTransaction transaction(dm.MainDb().sConnection);
    stored = list->MultipleDelete(aidSteps, dm.MainDb());
    if (stored) {
      for (const int id : aidSteps)
        if (const TPlanifDetail* s = list->GetItemById(id)) removed.push_back(list->Delete(s));
      // A gap in a tour's orders would stand for a step it no longer has.
      list->OrderByTourOrder();
      const TTourStepIndex index(list);
      for (const TPlanifTour& tour : tours) {
        int iOrder = 0;
        for (TPlanifDetail* s : index.Steps(tour.sResCode, tour.sTourCode)) {
          before.emplace_back(s, *s);
          s->iStepOrder = ++iOrder;
        }
      }
      stored = dm.RecalcToursInOrder(tours);
    }
    if (stored) transaction.Commit();
  } catch (const std::exception& e) {
    // The transaction could not begin or end (another program holds the database): rolled back.
    stored = TWriteResult::Failed(e);
  }
  if (!stored) {
    for (auto& [step, kept] : before) *step = kept;
    for (auto& step : removed) list->Add(std::move(step));
    list->OrderByTourOrder();
    // The failure's log row went with the rolled-back transaction.
    LogDataModuleError("DeleteSteps", Exception(stored.Message()));
  }
  dm.WorkingSet.Changed(TWorkingSetPart::wspSteps);
  return stored;
}

}  // namespace tarnivo
