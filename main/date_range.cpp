/*
 * Keeps the two pickers and the caller's date range in step and collects the reloads to make.
 */
#include "main/date_range.h"

namespace tarnivo {

// With pickers at 10 and 12, choosing 15 moves the end through To, which alone adds the load (15,
// 16).
void TDateRange::From(int iDay, TLoads& loads) {
  iPickerFrom_ = iDay;
  iDateFrom_ = iDay;
  if (iPickerTo_ < iDay) {
    // Setting the other picker runs its handler, which reloads.
    To(iDay, loads);
  } else if (bInitComplete) {
    loads.emplace_back(iDateFrom_, iDateTo_);
  }
}

// The picker is set before the comparison, so the mutual calls end.
void TDateRange::To(int iDay, TLoads& loads) {
  iPickerTo_ = iDay;
  iDateTo_ = iDay + 1;
  if (iPickerTo_ < iPickerFrom_) From(iPickerTo_, loads);
  if (bInitComplete) loads.emplace_back(iDateFrom_, iDateTo_);
}

TDateRange::TLoads TDateRange::SelectFrom(int iDay) {
  TLoads loads;
  From(iDay, loads);
  return loads;
}

TDateRange::TLoads TDateRange::SelectTo(int iDay) {
  TLoads loads;
  To(iDay, loads);
  return loads;
}

TDateRange::TLoads TDateRange::SetDateRange(int iDay) {
  TLoads loads;
  From(iDay, loads);
  To(iDay, loads);
  return loads;
}

}  // namespace tarnivo
