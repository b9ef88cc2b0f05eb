/*
 * Holds what the time-window and duration dialogs validated and applies it to steps and clients,
 * in minutes of the day. Validate stores the input and sets bOK; the Apply functions do not look
 * at bOK, so testing it is up to the caller.
 */
#include "dialogs/change_creneau.h"

#include <algorithm>
#include <cmath>

#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_step.h"

namespace tarnivo {

namespace {

constexpr int kMinutesPerDay = 1440;

// An index outside the enumeration, such as -1, counts as no change.
TOperationChangeCreneau OperationOf(int iIndex) {
  return iIndex >= occNothingToDo && iIndex <= occInc ? static_cast<TOperationChangeCreneau>(iIndex) : occNothingToDo;
}

// iDay runs from 0 to 6 and is not checked; the pointer lets the caller both read and overwrite
// the day's field.
int* OpenOf(TClientDetail& c, int iDay) {
  int* open[] = {&c.iOpen1, &c.iOpen2, &c.iOpen3, &c.iOpen4, &c.iOpen5, &c.iOpen6, &c.iOpen7};
  return open[iDay];
}
int* CloseOf(TClientDetail& c, int iDay) {
  int* close[] = {&c.iClose1, &c.iClose2, &c.iClose3, &c.iClose4, &c.iClose5, &c.iClose6, &c.iClose7};
  return close[iDay];
}

}  // namespace

void TChangeCreneau::Validate(int iOperationDebut, int iMinuteDebut, int iOperationFin, int iMinuteFin) {
  occOperationDebut = OperationOf(iOperationDebut);
  occOperationFin = OperationOf(iOperationFin);
  // A decrease is stored as a negative offset, so ChangeWindowBound can add it just like an
  // increase: 30 minutes less on 480 is 480 + -30 = 450.
  iDecalageMinuteDebut = occOperationDebut == occDec ? -iMinuteDebut : iMinuteDebut;
  iDecalageMinuteFin = occOperationFin == occDec ? -iMinuteFin : iMinuteFin;
  bOK = true;
}

int ChangeWindowBound(int iBound, TOperationChangeCreneau op, int iOffset) {
  switch (op) {
    case occNothingToDo: return iBound;
    case occSet: return std::clamp(iOffset, 0, kMinutesPerDay);
    case occDec:
    // A shift stops at the day's limits: 20 with -30 gives 0, and 1430 with 30 gives 1440.
    case occInc: return std::clamp(iBound + iOffset, 0, kMinutesPerDay);
  }
  return iBound;
}

void ApplyCreneauChange(TPlanifDetail& step, const TChangeCreneau& change) {
  step.iBeginSooner = ChangeWindowBound(step.iBeginSooner, change.occOperationDebut, change.iDecalageMinuteDebut);
  step.iBeginLater = ChangeWindowBound(step.iBeginLater, change.occOperationFin, change.iDecalageMinuteFin);
  // An end set to 0 means midnight at the close of the day and becomes 1440; an end that a shift
  // brings down to 0 stays 0.
  if (change.occOperationFin == occSet && step.iBeginLater == 0) step.iBeginLater = kMinutesPerDay;
}

TChangeDuration::TChangeDuration(double dDefaultDuration)
    : iDurationMinute(static_cast<int>(std::lround(dDefaultDuration))) {}

void TChangeDuration::Validate(int iMinutes) {
  iDurationMinute = iMinutes;
  bOK = true;
}

void TChangeCreneauHebdo::Validate(const std::array<bool, 7>& days, const std::array<int, 7>& open,
                                   const std::array<int, 7>& close, bool bKeep) {
  abDays = days;
  aiOpen = open;
  aiClose = close;
  bKeepExistingValue = bKeep;
  // Without a single ticked day there is nothing to apply, so the change does not count as
  // validated.
  bOK = std::any_of(days.begin(), days.end(), [](bool b) { return b; });
}

// Covers the whole day, hence no restriction: 0 to 0 and 0 to 1440 are empty, 480 to 0 is not.
bool IsOpeningWindowEmpty(int iOpen, int iClose) { return iOpen <= 0 && (iClose == 0 || iClose >= kMinutesPerDay); }

void ApplyWeeklyWindows(TClientDetail& client, const TChangeCreneauHebdo& change) {
  for (int i = 0; i < 7; ++i) {
    if (!change.abDays[i]) continue;
    int* open = OpenOf(client, i);
    int* close = CloseOf(client, i);
    // When existing values are kept, only ticked days without a real window are filled.
    if (change.bKeepExistingValue && !IsOpeningWindowEmpty(*open, *close)) continue;
    *open = change.aiOpen[i];
    *close = change.aiClose[i];
  }
}

}  // namespace tarnivo
