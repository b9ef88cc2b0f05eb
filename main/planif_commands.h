#pragma once
// What the planification commands of the main window do, without a widget: the local ordering
// of every tour of the range or of the chosen tours, the evaluation of tours, the re-geocoding,
// the inversion of a tour. The window gives the reload that ends each command, the timer of the
// re-geocoding, the inversion and copy dialogs and the selector's reload (TPlanifWindow), and
// keeps other commands from running meanwhile.
#include <functional>
#include <string>
#include <vector>

#include "planning/u_planif_basis_fields.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/date_time.h"
#include "platform/db_health.h"

namespace tarnivo {

class TdmData;

inline constexpr const char* kNoPlanifSelected = "Vous devez sélectionner une planification.";

// The days of the ordering: from the "du" picker's day to the "au" picker's, 0 for one day.
int OrderingDays(int iPickerFrom, int iPickerTo);
// The box of one tour of the planification bar's ordering.
std::string TourOrderingReport(const TPlanifTour& tour, bool bOk, const std::string& sError);
// The box of one failed tour of the tour list's ordering.
std::string TourOrderingProblem(const TPlanifTour& tour, const std::string& sError);
// The timing carries what does not fit into the vehicle's day over to the next days: a line
// "\r\nTournée <res>-<tour> : <n> étape(s) reportée(s) au <day>" for each day after dtLastDay on
// which stored steps of the tour start, in day order; empty when the tour ends by dtLastDay.
std::string CarriedStepsReport(const TPlanifTour& tour, TDateTime dtLastDay, const TPlanifDb& db);
// The same over the tour's steps as given (the working set's, as an evaluation stored them).
std::string CarriedStepsReport(const TPlanifTour& tour, TDateTime dtLastDay, const TArrayOfPlanifDetail& steps);

// The inversion dialog's outcome: the codes of the tour whose steps it renumbered.
struct TInvertChoice {
  bool bDone = false;
  std::string sResSelected, sTourSelected;
};

// The copy dialog's outcome: the copy's name and day.
struct TDuplicateChoice {
  bool bOK = false;
  std::string sName;
  TDateTime dtDay = 0;
};

// What the planification commands ask of the window.
class TPlanifWindow {
public:
  virtual ~TPlanifWindow() = default;
  // The reload of the working set for the data module's range.
  virtual void LoadPlanifDetails() = 0;
  // The views refilled from the working set as it stands, the run's counters and resources read
  // again: what ends a command whose changes the working set holds as they were stored.
  virtual void RefreshViews() = 0;
  // The optimisation progress window, shown while an ordering runs and released before the
  // reload.
  virtual void ShowProgressWindow(bool bShow) = 0;
  // The re-geocoding's counters timer, on and off.
  virtual void SetWorkingTimer(bool bOn) = 0;
  // Shows the inversion dialog modally.
  virtual TInvertChoice InvertTourDialog() = 0;
  // Shows the copy dialog modally, preset with a name and a day.
  virtual TDuplicateChoice DuplicateDialog(const std::string& sName, TDateTime dtDay) = 0;
  // The reload of the planification selector, then of the range.
  virtual void InitPlanifs() = 0;
};

class TPlanifCommands {
public:
  TPlanifCommands(TdmData& dm, TPlanifWindow& window);

  // The ordering of one tour of the run from dtStart over iDays more days; false with the run's
  // sError set. TdmData::TourPlanWithTabu unless a test puts another in.
  std::function<bool(TPlanifSimu& run, const TPlanifTour& tour, TDateTime dtStart, int iDays)> OrderTour;

  // The planification bar's "Ordonnancer": the run's resources reloaded, each tour of the range
  // with a resource ordered, then one box with a line per tour ("OK", or "KO" and the error, and
  // the steps carried past the range), once the progress window is gone. Nothing without a
  // selected planification.
  void PlanAllTours(TDateTime dtFirstDay, int iDays);
  // The tour list's "Ordonnancer" on copies of the chosen rows' tours: a box per failed tour,
  // then "Ordonnacement terminé." with the steps carried past the range. The window does nothing
  // when its list has no current row.
  void PlanTours(const std::vector<TPlanifTour>& tours, TDateTime dtFirstDay, int iDays);
  // "Evaluer": every tour of the working set, then the reload and "Evaluation terminée.", or the
  // error box when the times could not be stored. One wait window shows the timing, the store
  // and the reads after it, and goes before the box.
  void RecalcAllTours();
  // The evaluation entries of the tour list: the given tours, then the reload; no box, but the
  // error box when the times could not be stored.
  void RecalcTours(const std::vector<TPlanifTour>& tours);
  // "Re-géocoder": the steps of the range and the clients, each after its question, with the
  // counters timer on meanwhile.
  void Regeocode();
  // "Inverser": the dialog renumbers the tour; a done inversion is evaluated from the tour's
  // begin in the working set and reloaded. A tour that is not in the working set (any more)
  // is left alone; a cancelled dialog changes and reloads nothing.
  void InvertTour();
  // "Dupliquer": the copy dialog preset with the run's name + " bis" and the day of the first
  // loaded step (else of the run's begin); the run's row under the next ticket, then, each after
  // its question, copies of the loaded steps on the chosen day (each keeping its time of day)
  // and of the loaded resources; the selector reloaded.
  void DuplicatePlanif();
  // "Supprimer": the run, its steps and resources deleted after the question, then the selector
  // reloaded.
  void DeletePlanif();

private:
  void Reload();
  // The evaluation of the tours, then readStored (once the times are stored) and the views'
  // refresh, in one wait window that shows each phase and keeps the windows painting; the
  // store's result. The steps are read again only when their times could not be stored: the
  // working set holds what was.
  TWriteResult EvaluateAndRefresh(const std::vector<TPlanifTour>& tours, const std::function<void()>& readStored);
  // body runs with the progress window shown; once it is gone, the reload, then afterwards.
  template <class F, class G>
  void WithProgressWindow(F&& body, G&& afterwards);

  TdmData& dm_;
  TPlanifWindow& window_;
};

}  // namespace tarnivo
