#pragma once
// Turns the working set's calls into one Qt signal, told once per command. While an exclusive
// command runs (gui/c_slot_guard.h), or while the views' refills are held (TRefillHold of
// main/window_parts.h: a reload that replaces several parts in turn, a command that reloads more
// than once), the parts are gathered; they are told when the outermost hold ends (so that a
// command's closing box comes over views refilled from its reload) or, for what is left, when the
// command ends.
#include <map>
#include <vector>

#include <QObject>

#include "data/working_set.h"
#include "gui/c_slot_guard.h"

namespace tarnivo {

class TWorkingSetNotifier : public QObject, public TWorkingSetListener, public TCommandListener {
  Q_OBJECT
public:
  explicit TWorkingSetNotifier(TWorkingSet& ws, QObject* parent = nullptr);
  ~TWorkingSetNotifier() override;

  static unsigned Bit(TWorkingSetPart part) { return 1u << static_cast<unsigned>(part); }

  // The count of the refill holds (they nest), moved only by the views' HoldRefills and
  // ReleaseRefills, which a TRefillHold calls.
  void Hold() { ++iHolds_; }
  void Release();

  void WorkingSetReloaded(TWorkingSetPart part) override;
  void WorkingSetChanged(TWorkingSetPart part) override;
  void WorkingSetItemsChanged(TWorkingSetPart part, const std::vector<int>& aIds, unsigned fields) override;
  void CommandBegins() override { bCommand_ = true; }
  void CommandEnds() override;

signals:
  // The parts (bits of Bit) that were replaced, reloaded or changed.
  void partsChanged(unsigned parts);
  // Only those items of the part changed (bits of TChangedFields), none of it told whole at the
  // same time: the views show those rows again.
  void itemsChanged(TWorkingSetPart part, const std::vector<int>& aIds, unsigned fields);

private:
  void Tell(TWorkingSetPart part);
  void Flush();

  TWorkingSet& ws_;
  int iHolds_ = 0;
  bool bCommand_ = false;
  unsigned iPending_ = 0;
  // The items changed meanwhile, by part, and the fields they touched.
  struct TPendingItems {
    std::vector<int> aIds;
    unsigned fields = 0;
  };
  std::map<TWorkingSetPart, TPendingItems> items_;
};

}  // namespace tarnivo
