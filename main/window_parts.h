#pragma once
// What the main window's parts ask of each other. The window makes the parts and hands each the
// pages it fills and these interfaces, so that no part knows the window or another part's members.
#include <string>
#include <vector>

#include "planning/u_planif_basis_steplist.h"
#include "platform/date_time.h"
#include "platform/write_result.h"

namespace tarnivo {

class TClientList;
class TPlanifDetail;

// The views of the working set (main/f_main_views.h): the reloads that end every command.
class TWorkingSetViews {
public:
  virtual ~TWorkingSetViews() = default;

  // Reloads the steps of the working run for the range, then refreshes every view. Both answer
  // the write of the planification's counters that the refresh makes (done when none was due).
  // The sign-in says its failure in a box; a reload after a command drops it ((void)): the
  // command's own writes, on the same database, said any failure already.
  virtual TWriteResult LoadPlanifDetails(TDateTime dtFrom, TDateTime dtTo) = 0;
  virtual TWriteResult RefreshAll() = 0;
  virtual void InitPlanifs() = 0;
  // Selects again the planification of that ticket in the hidden selector (none when it lists
  // none of that ticket).
  virtual void ReselectPlanif(int iTicketId) = 0;
  virtual void LoadClientList() = 0;
  virtual void FillPOI() = 0;
  // The pickers to iFirstDay..iLastDay and the data module's range to match, without a reload.
  virtual void ShowRange(int iFirstDay, int iLastDay) = 0;
  // A command changed the clients: the next refresh reloads them into a list that shows some.
  virtual void MarkClientsChanged() = 0;
  virtual bool ClientsChanged() const = 0;
  // The counters timer that runs while the re-geocoding does.
  virtual void SetWorkingTimer(bool bOn) = 0;
  // The refill hold's two ends; taken only through TRefillHold.
  virtual void HoldRefills() = 0;
  virtual void ReleaseRefills() = 0;
};

// The one hold of the views' refills, for a scope (holds nest): the parts that the working set
// tells meanwhile are gathered, and the views refill once, when the outermost hold ends, from
// what the reloads left. The views' own reloads of several parts hold it (LoadPlanifDetails,
// RefreshAll, InitPlanifs), and so does a command that reloads more than once or changes the
// working set before its reload, across all of it, so that the box it shows after comes over
// refilled views.
class TRefillHold {
public:
  explicit TRefillHold(TWorkingSetViews& views) : views_(views) { views_.HoldRefills(); }
  ~TRefillHold() { views_.ReleaseRefills(); }
  TRefillHold(const TRefillHold&) = delete;
  TRefillHold& operator=(const TRefillHold&) = delete;

private:
  TWorkingSetViews& views_;
};

// The window's hidden trace list.
class TWindowTrace {
public:
  virtual ~TWindowTrace() = default;
  // Puts a line "<time>;<module>;<message>" at the top of the list.
  virtual void Trace(const std::string& sModule, const std::string& sMsg) = 0;
};

// The sending of one step to its vehicle's terminal (main/missions/f_main_missions.h), with its report.
class TStepSending {
public:
  virtual ~TStepSending() = default;
  virtual void SendStepWithMessage(TPlanifDetail& step) = 0;
};

// The lists of the steps, resources, clients and points pages (main/f_main_lists.h), asked by the
// ids of their rows.
enum class TRecordList { rlSteps, rlResources, rlClients, rlPOIs };

class TRecordLists {
public:
  virtual ~TRecordLists() = default;
  // The ids of the list's selected rows, in the view's order.
  virtual std::vector<int> SelectedRowIds(TRecordList list) const = 0;
  // The id of the row the user chose: the current row when it is selected, else the first
  // selected row; -1 when none is selected.
  virtual int ChosenRowId(TRecordList list) const = 0;
  // The list whose clients the client list shows, for the commands on its rows.
  virtual TClientList* ShownClients() const = 0;
};

// The lists of the tours page (main/f_main_tours.h): the tours, the chosen tour's steps and the
// unplanned steps.
enum class TTourList { tlTours, tlTourSteps, tlUnplannedSteps };

class TTourLists {
public:
  virtual ~TTourLists() = default;
  // A copy of the chosen row's tour (a reload during a command's dialog replaces the rows);
  // false without a chosen row.
  virtual bool FocusedTour(TPlanifTour& tour) const = 0;
  // Copies of the selected rows' tours / of every row's, in the list's order.
  virtual std::vector<TPlanifTour> SelectedTours() const = 0;
  virtual std::vector<TPlanifTour> ListedTours() const = 0;
  // Selects and focuses the row of the tour with these codes and shows its steps; false when no
  // row has them.
  virtual bool SelectTour(const std::string& sRes, const std::string& sTour) = 0;
  // The step ids of a step list's selected rows in the view's order / of its chosen row (-1 for
  // none); the tour list's rows are tours: none.
  virtual std::vector<int> SelectedStepIds(TTourList list) const = 0;
  virtual int ChosenStepId(TTourList list) const = 0;
};

// The map explorer (main/map/f_main_explorer.h): what the map draws.
class TMapExplorer {
public:
  virtual ~TMapExplorer() = default;
  // The check of the first tour row with these codes; false without such a row.
  virtual bool IsTourChecked(const std::string& sRes, const std::string& sTour) const = 0;
  virtual bool ItineraryChecked() const = 0;
  virtual bool UnplannedStepsChecked() const = 0;
  // The ids (the clients' and points' numbers) of the checked rows, in list order.
  virtual std::vector<int> CheckedClients() const = 0;
  virtual std::vector<int> CheckedPOIs() const = 0;
  // The steps' check boxes as the data module keeps them, without a redraw.
  virtual void ShowStepChecks(bool bSteps, bool bUnplannedSteps) = 0;
  // Every point row checked or unchecked, without a redraw.
  virtual void CheckAllPOIs(bool bChecked) = 0;
};

}  // namespace tarnivo
