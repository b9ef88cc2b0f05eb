#pragma once
// The outcome of the bulk dialogs over the selected steps or clients: a change of the time
// windows (set, advance or delay each bound), one new duration, or weekly opening hours for
// chosen days. The dialogs only collect; the main window's commands apply.
#include <array>

namespace tarnivo {

class TClientDetail;
class TPlanifDetail;

// The item order of both operation combos.
enum TOperationChangeCreneau { occNothingToDo = 0, occSet = 1, occDec = 2, occInc = 3 };

struct TChangeCreneau {
  bool bOK = false;
  TOperationChangeCreneau occOperationDebut = occSet, occOperationFin = occSet;
  int iDecalageMinuteDebut = 0, iDecalageMinuteFin = 0;  // minutes, negative to advance

  // "Valider": the combos' indexes and the pickers' minutes.
  void Validate(int iOperationDebut, int iMinuteDebut, int iOperationFin, int iMinuteFin);
};

// A window bound after an operation and its signed offset, limited to 0..1440.
int ChangeWindowBound(int iBound, TOperationChangeCreneau op, int iOffset);
// The change on one step's window. A bound set to 00:00 as the end stores 1440, as the step
// editor stores an end that is not after the start.
void ApplyCreneauChange(TPlanifDetail& step, const TChangeCreneau& change);

struct TChangeDuration {
  bool bOK = false;
  int iDurationMinute = 0;
  // The settings' default step duration, rounded to whole minutes.
  explicit TChangeDuration(double dDefaultDuration);
  void Validate(int iMinutes);
};

struct TChangeCreneauHebdo {
  bool bOK = false;
  // Index 0 is Monday (bLundi, iOpen1, iClose1) .. 6 Sunday.
  std::array<bool, 7> abDays{};
  std::array<int, 7> aiOpen{300, 300, 300, 300, 300, 300, 300};
  std::array<int, 7> aiClose{1320, 1320, 1320, 1320, 1320, 1320, 1320};
  bool bKeepExistingValue = true;

  // "Valider": true when at least one day is checked.
  void Validate(const std::array<bool, 7>& days, const std::array<int, 7>& open, const std::array<int, 7>& close,
                bool bKeep);
};

// No opening that day: opens at 0 or before and closes at 0 or from 1440 on.
bool IsOpeningWindowEmpty(int iOpen, int iClose);
// The checked days of a client take the dialog's hours; with bKeepExistingValue only the days
// without an opening. Clients keep a 00:00 end as 0.
void ApplyWeeklyWindows(TClientDetail& client, const TChangeCreneauHebdo& change);

}  // namespace tarnivo
