#pragma once
// What a window changes in the tours: steps planned, moved and unplanned, tours renumbered,
// moved to another day and timed again. The data module implements it; a window whose commands
// go no further takes this instead of the whole module.
#include <string>
#include <vector>

#include "data/tour_views.h"
#include "platform/date_time.h"

namespace tarnivo {

class TTourEdits : public TTourViews {
public:
  // The edits write the database and leave PDLSelected holding every step of the selected run
  // (StepUpdateTour, StepInsert, and the unplanning that renumbers) or the date range
  // (TourChangeDate), each load announced to the working set's listeners; an unplanning that
  // renumbers nothing announces its steps changed in place. The caller still reloads the working
  // set afterwards. A resource code that is not a whole number raises EConvertError before
  // anything is changed.
  // Renumbers one tour from 1 and computes the legs marked with a km before of -1.
  virtual void StepUpdateTour(const std::string& sRes, const std::string& sTour) = 0;
  // Moves every step of the tour, times of day kept, to the day of dt. Database errors raise.
  virtual void TourChangeDate(const std::string& sRes, const std::string& sTour, TDateTime dt) = 0;
  // Unplans every step of the tour in the selected run. Database errors raise.
  virtual void TourUnPlan(const std::string& sResCode, const std::string& sTourCode) = 0;
  // Unplans steps of PDLSelected; their followers get their leg marked for computing, and with
  // bUpdateTour every planned tour that lost a step is renumbered. StepsUnPlan raises on
  // database errors.
  virtual void StepUnPlan(int idStep, bool bUpdateTour) = 0;
  virtual void StepsUnPlan(const std::vector<int>& aidSteps, bool bUpdateTour) = 0;
  // Puts a step before the step at iStepOrder of the tour (1: at its head); a position that no
  // step of the tour holds leaves the step unplanned.
  virtual void StepInsert(int idStep, const std::string& sRes, const std::string& sTour, int iStepOrder) = 0;

  // Gives every step of the tour of _Tour's codes, in list order, its start, legs and the
  // status "Planifié", from the day of _Tour.dtBegin; writes the steps timed and announces the
  // steps changed.
  virtual void RecalcTour(const TPlanifTour& _Tour) = 0;
  // RecalcTour for each tour as one command: the tours' steps found in one pass over the list,
  // one wait window whose bar counts the steps timed, the rows of every step timed written in
  // one transaction (all or, when one fails, none of them, logged) and one announcement. A leg
  // that fails ends its tour's timing, logged; the steps timed before it keep their new times
  // and the other tours are still timed. False when the rows could not be written.
  virtual bool RecalcTours(const std::vector<TPlanifTour>& tours) = 0;
};

}  // namespace tarnivo
