#pragma once
// The window of the list commands, recorded: its reloads (each running onReload when set), the
// clients marked changed, the points reloaded and the steps sent again. The merge dialog answers
// iMergeTarget; the client list shows the working set's selected clients.
#include <functional>
#include <vector>

#include "data/d_data.h"
#include "main/list_commands.h"

namespace tarnivo::test {

class TRecordingListWindow : public TListWindow {
public:
  explicit TRecordingListWindow(TdmData& dm) : dm_(dm) {}

  void Reload() override {
    ++iReloads;
    if (onReload) onReload();
  }
  void ClientsChanged() override { ++iClientsChanged; }
  void ReloadPOI() override { ++iPOIReloads; }
  TClientList* ShownClients() override { return dm_.WorkingSet.ClientSelected(); }
  int SelectStepToMerge(const TPlanifDetail&) override { return iMergeTarget; }
  void SendStep(TPlanifDetail& step) override { sent.push_back(step.iId); }

  std::function<void()> onReload;
  int iMergeTarget = -1;
  int iReloads = 0, iClientsChanged = 0, iPOIReloads = 0;
  std::vector<int> sent;

private:
  TdmData& dm_;
};

}  // namespace tarnivo::test
