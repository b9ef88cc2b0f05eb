#pragma once
// Packs planning items the way the scheduler sends them, for the loopback ZYL server.
#include <string>
#include <vector>

#include "data/scheduler_items.h"

namespace tarnivo::test {

// One 1968-byte record: texts in Windows-1252, cut to their field.
std::string PackPlanningItem(const TZYLPlanningItemRecordV2& r);
std::string PackPlanningItems(const std::vector<TZYLPlanningItemRecordV2>& records);

}  // namespace tarnivo::test
