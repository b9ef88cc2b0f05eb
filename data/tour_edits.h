#pragma once
// What a window changes in the tours beyond reading them: a tour timed again after its steps
// changed. The data module implements it; a window whose commands go no further takes this
// instead of the whole module.
#include "data/tour_views.h"

namespace tarnivo {

class TTourEdits : public TTourViews {
public:
  // Gives every step of the tour of _Tour's codes, in list order, its start and legs from the
  // day of _Tour.dtBegin, keeping its status (a step still "Créé" becomes "Planifié"); writes the
  // steps timed and announces the steps changed.
  virtual void RecalcTour(const TPlanifTour& _Tour) = 0;
};

}  // namespace tarnivo
