#pragma once
// The date range of the working set as the two pickers "du" and "au" set it: the range's first
// day and the day after its last, and the reloads that each choice asks for once the user has
// signed in.
#include <utility>
#include <vector>

namespace tarnivo {

class TDateRange {
public:
  // iDateFrom, iDateTo: the data module's range (whole day numbers; iDateTo the day after the
  // last day shown), kept up to date by the choices.
  TDateRange(int& iDateFrom, int& iDateTo) : iDateFrom_(iDateFrom), iDateTo_(iDateTo) {}

  // A reload of the working set for (iDateFrom, iDateTo).
  using TLoads = std::vector<std::pair<int, int>>;

  // A day chosen in the "du" picker, by the user or by code: an end before it moves to it.
  TLoads SelectFrom(int iDay);
  // A day chosen in the "au" picker: a start after it moves to it.
  TLoads SelectTo(int iDay);
  // Both pickers to one day, the start first.
  TLoads SetDateRange(int iDay);

  int PickerFrom() const { return iPickerFrom_; }
  int PickerTo() const { return iPickerTo_; }
  // False until the login has set the range: until then no choice reloads anything.
  bool bInitComplete = false;

private:
  void From(int iDay, TLoads& loads);
  void To(int iDay, TLoads& loads);

  int& iDateFrom_;
  int& iDateTo_;
  int iPickerFrom_ = 0;
  int iPickerTo_ = 0;
};

}  // namespace tarnivo
