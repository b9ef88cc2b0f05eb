#pragma once
// The tour-optimisation request that XTourOptimize (no resource) or XTourOptimizeOneTour (a
// resource and its tour code) sends for the module's working set and date range.
#include <memory>
#include <string>

#include "data/d_data.h"
#include "services/WS_OrvaneXTour.h"

namespace tarnivo {

// Raises when a value does not fit the request, or when a step's resource code is no number.
std::unique_ptr<XT_PlanningOptimize_Request> BuildXTourRequest(const TdmData& dm, const TResourceDetail* pRes = nullptr,
                                                               const std::string& sTourCode = {});

}  // namespace tarnivo
