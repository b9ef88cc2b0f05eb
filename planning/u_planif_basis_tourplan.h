#pragma once
// The local ordering of one tour and the rescheduling of its steps, as TPlanifSimu's
// TourPlanWithTabu runs them; the two passes work on loaded lists so that they can also run
// without the database.
#include <functional>
#include <string>

#include "platform/date_time.h"

namespace tarnivo {

class TPlanifDetail;
class TPlanifDetailList;
class TResourceDetail;

// The status every timing and ordering gives a step it plans: "Planifié", except to a step sent
// to its terminal (IsSentToIE), whose status says what the terminal holds.
void PlanUnlessSent(TPlanifDetail& step);

// A vehicle's working hours of that weekday: an arrival after the day's end is carried over to
// the next day's begin with the part of the drive beyond the end; one before the day's begin
// waits for it.
TDateTime FitIntoWorkingDay(const TResourceDetail& res, TDateTime start);

// The tour's day brought into its first step's validity: never before its first day nor after its
// last. A validity date of 0 is none (a step created without one), not 30/12/1899.
TDateTime IntoValidity(TDateTime day, const TPlanifDetail& s);
// A step valid only from a later day than its turn comes is visited on that day, at the vehicle's
// day begin (at its first valid instant without a vehicle), as the first step is.
TDateTime NotBeforeValidity(const TResourceDetail* res, const TPlanifDetail& s, TDateTime start);

// The figures a timing leaves on a step it timed, which every list, total and chart reads: the
// minutes from its arrival to its start (what it waits: for its window, the next working day or
// its first valid day), how late or early its start's time of day is against its window (none
// without a window), and no break (a timing plans none).
void SetTimingFigures(TPlanifDetail& s, TDateTime dtArrival);

// The graph holds 1001 nodes: the two depots and at most 999 steps.
inline constexpr int kTourPlanMaxSteps = 999;

// Gives the steps of the list (more than two, in their loaded order) the step orders 1, 2, ...
// of the order found by the nearest-neighbour start and the tabu search between the resource's
// origin and destination. Costs are driving seconds from GetDistTime when iOrvaneRoute > 0
// (bUseMatrix letting the cache answer), else straight-line metres. Raises on failure.
void OrderTourSteps(TPlanifDetailList& steps, const TResourceDetail& res, bool bUseMatrix, int iOrvaneRoute,
                    int iNItMax, int iNItWI);

// Start time and legs of each step in list order: the first starts on dtStart's day brought
// into its validity, at the later of the resource's day begin (of that weekday) and its window,
// after the leg from the origin; each next one after the previous one's duration and the leg
// between them, moved to the next day past the resource's day end and to its first valid day,
// and waiting for its window; the last one's leaving leg runs to the destination. Each step is handed to save when its
// arriving leg is set and again when its leaving leg is; a false answer ends the pass with an error naming the step.
using TStepSaver = std::function<bool(TPlanifDetail&)>;
void RescheduleTour(TPlanifDetailList& steps, const TResourceDetail& res, TDateTime dtStart,
                    const std::string& sProfile, bool bAllowToll, const TStepSaver& save);

}  // namespace tarnivo
