/*
 * Turns the notifications of a working set into a list of readable strings that a test compares
 * with the ones it expects. The listener registers with the set it is given, PartName words the
 * part, and the strings pile up in call order until the test clears them.
 */
#pragma once
// A working-set listener that records what it is told, as "reload <part>" / "change <part>".
#include <string>
#include <vector>

#include "data/working_set.h"

namespace tarnivo::test {

inline const char* PartName(TWorkingSetPart part) {
  switch (part) {
    case TWorkingSetPart::wspPlanif: return "planif";
    case TWorkingSetPart::wspSteps: return "steps";
    case TWorkingSetPart::wspResources: return "resources";
    case TWorkingSetPart::wspClientSelected: return "client view";
    case TWorkingSetPart::wspPOIs: return "pois";
    case TWorkingSetPart::wspClients: return "clients";
  }
  // Reached by a value outside the six cases, as each of them returns.
  return "?";
}

class TRecordingWorkingSetListener : public TWorkingSetListener {
public:
  // Registers itself for its lifetime.
  explicit TRecordingWorkingSetListener(TWorkingSet& ws) : ws_(ws) { ws_.AddListener(this); }
  ~TRecordingWorkingSetListener() override { ws_.RemoveListener(this); }

  void WorkingSetReloaded(TWorkingSetPart part) override { calls.push_back(std::string("reload ") + PartName(part)); }
  void WorkingSetChanged(TWorkingSetPart part) override { calls.push_back(std::string("change ") + PartName(part)); }

  std::vector<std::string> calls;

private:
  // Kept for the RemoveListener call in the destructor, so the working set must outlive the
  // listener.
  TWorkingSet& ws_;
};

}  // namespace tarnivo::test
