#pragma once
// The figures of a step that the lists, the tour summaries, the totals and the chart share.

namespace tarnivo {

class TPlanifDetail;

// What the lists, the tour summaries, the totals and the chart read of a step: the figures its
// timing stored (the tour-optimisation's answer or a local timing), so that a column, its total
// and the chart's slice are the same minutes as the database holds.
struct TStepFigures {
  bool bPlanned = false;  // resource code and tour code both other than "-1"
  int iWaiting = 0;       // PLNDWAITINGPERIOD: from its arrival to its start
  int iDelay = 0;         // PLNDDELAY: its start past its window's end
  int iEarliness = 0;     // PLNDEARLINESS: its start before its window's beginning
  int iPause = 0;         // breaks on the road and at the tour point
  // Figures that count: planned and above 0; else 0.
  int WaitingShown() const { return Shown(iWaiting); }
  int DelayShown() const { return Shown(iDelay); }
  int EarlinessShown() const { return Shown(iEarliness); }

private:
  int Shown(int iMinutes) const { return bPlanned && iMinutes > 0 ? iMinutes : 0; }
};
TStepFigures StepFigures(const TPlanifDetail& s);

}  // namespace tarnivo
