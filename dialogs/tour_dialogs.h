#pragma once
// The plain side of the small tour and step dialogs: the positions offered to a moved step and
// the renumbering of its tour, the steps a step can be merged into, and the inversion of a tour.
#include <string>
#include <vector>

#include "lists/list_rows.h"
#include "platform/db_health.h"

namespace tarnivo {

class TTourViews;
class TPlanifDetail;
class TPlanifDetailList;
class TResourceList;

// The orders of the loaded steps of the step's tour, in list order; none for an unplanned step.
std::vector<int> TourPositions(const TPlanifDetailList& steps, const TPlanifDetail& step);
// The step takes order iNew; the other steps of its tour between the old order and the new one
// shift by one towards the old place. Other tours are left alone; nothing stored.
void ReorderTour(TPlanifDetailList& steps, TPlanifDetail& step, int iNew);

// The merge dialog's rows: every step of the working set but iStepId, the tours' steps first in
// tour order (image = the tour's position), then the unplanned ones.
TListRows MergeCandidateRows(const TTourViews& dm, int iStepId);

// The box of an inversion that could not be written; the cause follows it.
inline constexpr const char* kInversionNotStoredText =
    "L'inversion de la tournée n'a pas pu être enregistrée : rien n'a été enregistré.";

// The inversion dialog's choices: resources from the loaded steps, then the tours of the chosen
// resource, each label once, the first entry chosen.
class TInvertTour {
public:
  struct TEntry {
    std::string sText;
    std::string sResCode, sTourCode;  // of the entry's first step
  };

  int iResult = 0;  // 1 done
  std::string sResSelected, sTourSelected;
  int iNbStep = 0;
  std::vector<TEntry> aResources, aTours;

  void Fill(const TPlanifDetailList* steps, const TResourceList* resources, bool bVirtualResources);
  void ChooseResource(int iIndex);
  void ChooseTour(int iIndex);
  // The chosen tour's steps numbered from its count down to 1 in list order and stored, all of
  // them or none; iResult 1 once stored. Nothing without a chosen tour. On a failure the steps
  // keep their orders in memory too.
  [[nodiscard]] TWriteResult Validate(const TPlanifDb& db);

private:
  const TPlanifDetailList* steps_ = nullptr;
};

}  // namespace tarnivo
