#pragma once
// What the main window's parts ask of each other. The window makes the parts and hands each the
// pages it fills and these interfaces, so that no part knows the window or another part's members.
#include <string>

#include "platform/date_time.h"

namespace tarnivo {

class TPlanifDetail;

// The views of the working set (main/f_main_views.h): the reloads that end every command.
class TWorkingSetViews {
public:
  virtual ~TWorkingSetViews() = default;

  // Reloads the steps of the working run for the range, then refreshes every view.
  virtual void LoadPlanifDetails(TDateTime dtFrom, TDateTime dtTo) = 0;
  virtual void RefreshAll() = 0;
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
  // Held by a command that reloads more than once (holds nest): the views refill once, when the
  // last hold ends, from what the reloads left.
  virtual void HoldRefills() = 0;
  virtual void ReleaseRefills() = 0;
};

// A hold of the views' refills for a scope.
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

}  // namespace tarnivo
