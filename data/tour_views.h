#pragma once
// What a window reads of the tours: the working set, the day range its steps were loaded for,
// the tours as runs of those steps and their colours, and the labels of the language file. The
// data module implements it; a window that only shows or picks tours takes this instead of the
// whole module.
#include <string>

#include "Commun/color.h"
#include "data/tour_palette.h"
#include "data/working_set.h"
#include "planning/u_planif_basis_steplist.h"

namespace tarnivo {

class TTourViews {
public:
  virtual ~TTourViews() = default;
  TTourViews(const TTourViews&) = delete;
  TTourViews& operator=(const TTourViews&) = delete;

  // Held here rather than behind accessors, so that whoever takes only this role reads them
  // under the module's own names. Windows register their listeners on the working set.
  TWorkingSet WorkingSet;
  int iDateFrom = 0, iDateTo = 0;

  // A tour is a run of consecutive steps of the working set's PDLSelected sharing resource and
  // tour codes (compared exactly). The step arrays point into that list: valid until it reloads.
  virtual TArrayOfPlanifDetail aGetSteps(const std::string& sResCode, const std::string& sTourCode) const = 0;
  // Steps whose resource code or tour code is "-1", in list order.
  virtual TArrayOfPlanifDetail aGetStepsUnPlanned() const = 0;
  // One new summary per tour, in list order; runs with tour code "-1" or empty are left out.
  virtual TArrayOfPlanifTour aGetTours() const = 0;
  // Position of the tour in aGetTours, -1 when none.
  virtual int getIndexTour(const std::string& sResCode, const std::string& sTourCode) const = 0;
  // The palette colour of the tour's position (modulo 16), white when there is no such tour.
  TColor getTourColor(const std::string& sResCode, const std::string& sTourCode) const {
    return TourPaletteColor(getIndexTour(sResCode, sTourCode));
  }
  // The translation of an identifier of the language file, or its French default.
  virtual std::string GetLangLabel(const std::string& sId, const std::string& sDefault) const = 0;

protected:
  TTourViews() = default;
};

}  // namespace tarnivo
