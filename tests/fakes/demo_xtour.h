#pragma once
// The demonstration run's tour-optimisation service: a planner for the loopback optimisation
// service that answers with a real ordering, so that "Optimiser" visibly changes the tours. Each
// free order goes to the vehicle whose orders lie nearest (its depot when it has none) among those
// whose capacity (the first category) still holds the order's quantity, orders fixed to a vehicle
// stay on it, and each vehicle's orders are put in order by the project's own
// local ordering over straight-line distances; the times follow at a steady speed from the
// vehicle's first working day, waiting for each order's first window. Orders that no vehicle
// has room for are answered unscheduled.
#include <memory>

#include "services/WS_OrvaneXTour.h"

namespace tarnivo::test {

// Speed of the straight-line legs, km/h.
inline constexpr double kDemoXTourSpeedKmh = 40;

std::unique_ptr<XT_PlanningOptimize_Response> DemoXTourPlan(const XT_PlanningOptimize_Request& request);

}  // namespace tarnivo::test
