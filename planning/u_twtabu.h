#pragma once
// The time-window ordering of a tour: its steps as planning items between a start and an end
// item at the resource's depots, the items as graph nodes with windows in minutes of the
// reference day, and the time-window tabu search over their cost matrix.
#include <string>
#include <vector>

#include "Commun/config_keys.h"
#include "Commun/u_zyl_planningitem.h"
#include "planning/U_TYPE_GRAPHES.h"
#include "platform/date_time.h"

namespace tarnivo {

class TPlanifDetailList;
class TResourceDetail;
class T_GRAPHE_MATRICIEL;

// The lateness settings of the search (Commun/config_keys.h), each its default when not set;
// the coefficient is read in tenths.
void ReadTWTabuSettings(T_GRAPHE_MATRICIEL& g);

// The nodes (nodes[0] is the first) in the order the search finds: result[1..n]. The matrix
// holds driving seconds (ORVANE_ROUTE_FOR_TABU above 0, the cache when
// ORVANE_USE_MATRIX_FOR_TABU is 1) or straight-line metres; two nodes of one group within 1000
// units on both axes cost nothing to each other.
void TWTabuSolve(const std::vector<TXNode>& nodes, int iBreakBegin, int iBreakLength, Tabnoeuds& result,
                 bool bRouteOption, const std::string& sProfile, double dSpeedFactor);

// The items in the order of the time-window search (the same objects); fewer than four items
// stay as they are. Logs a warning when no night break closes the day.
void TWTabuPlanningItems(const TZYLFullPlanning& items, std::vector<TZYLFullPlanningItem*>& result);

// The planning items of a tour for the search: a start item at the resource's origin, one item
// per step in step order, an end item at its destination (or origin), over dtStart and the
// iAmplitude days after it.
TZYLFullPlanning TWTabuTourItems(const TPlanifDetailList& steps, const TResourceDetail& res, TDateTime dtStart,
                                 int iAmplitude);

// Orders the steps (more than two, with step orders) by the time-window search: they get the
// orders 1, 2, ... of the items found between the two depot items. Raises on failure.
void TWTabuOrderTourSteps(TPlanifDetailList& steps, const TResourceDetail& res, TDateTime dtStart, int iAmplitude);

}  // namespace tarnivo
