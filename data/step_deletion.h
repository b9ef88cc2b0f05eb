#pragma once
// The deletion of steps that every road takes (the step list, the merge, the watched folder's
// deletion files): what stays of a tour keeps orders 1..N and its times.
#include <vector>

#include "platform/write_result.h"

namespace tarnivo {

class TdmData;

// Deletes those steps of the working set's PDLSelected; what stays of each tour that loses one
// runs 1..N again, in its order, and is timed again from its day. The deletion, the orders and
// the times are stored together or not at all (inside a transaction the caller holds, with it);
// after a failure, said with its cause, PDLSelected holds its steps as they were.
TWriteResult DeleteSteps(TdmData& dm, const std::vector<int>& aidSteps);

}  // namespace tarnivo
