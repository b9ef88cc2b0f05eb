/*
 * Emits the working set's calls at once when nothing holds them, and otherwise gathers them as a
 * mask of whole parts and a list of items by part. The last Release flushes even while a command
 * still runs; CommandEnds flushes only when no hold is left.
 */
#include "main/c_working_set_notifier.h"

#include <utility>

namespace tarnivo {

TWorkingSetNotifier::TWorkingSetNotifier(TWorkingSet& ws, QObject* parent) : QObject(parent), ws_(ws) {
  ws_.AddListener(this);
  AddCommandListener(this);
}

TWorkingSetNotifier::~TWorkingSetNotifier() {
  RemoveCommandListener(this);
  ws_.RemoveListener(this);
}

void TWorkingSetNotifier::Release() {
  if (--iHolds_ == 0) Flush();
}

void TWorkingSetNotifier::CommandEnds() {
  bCommand_ = false;
  if (iHolds_ == 0) Flush();
}

void TWorkingSetNotifier::WorkingSetReloaded(TWorkingSetPart part) { Tell(part); }

void TWorkingSetNotifier::WorkingSetChanged(TWorkingSetPart part) { Tell(part); }

void TWorkingSetNotifier::WorkingSetItemsChanged(TWorkingSetPart part, const std::vector<int>& aIds, unsigned fields) {
  if (iHolds_ > 0 || bCommand_) {
    TPendingItems& p = items_[part];
    // Ids are appended as they come, so an item changed twice is listed twice.
    p.aIds.insert(p.aIds.end(), aIds.begin(), aIds.end());
    p.fields |= fields;
    return;
  }
  emit itemsChanged(part, aIds, fields);
}

void TWorkingSetNotifier::Tell(TWorkingSetPart part) {
  if (iHolds_ > 0 || bCommand_) {
    iPending_ |= Bit(part);
    return;
  }
  emit partsChanged(Bit(part));
}

void TWorkingSetNotifier::Flush() {
  // Both stores are emptied before the first signal, so changes reported from a slot start a new
  // batch.
  const unsigned parts = std::exchange(iPending_, 0u);
  const std::map<TWorkingSetPart, TPendingItems> items = std::exchange(items_, {});
  if (parts != 0) emit partsChanged(parts);
  // A part told whole shows its changed items already.
  for (const auto& [part, p] : items)
    if (!(parts & Bit(part))) emit itemsChanged(part, p.aIds, p.fields);
}

}  // namespace tarnivo
