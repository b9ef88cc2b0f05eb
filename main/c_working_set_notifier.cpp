#include "main/c_working_set_notifier.h"

namespace tarnivo {

TWorkingSetNotifier::TWorkingSetNotifier(TWorkingSet& ws, QObject* parent) : QObject(parent), ws_(ws) {
  ws_.AddListener(this);
}

TWorkingSetNotifier::~TWorkingSetNotifier() { ws_.RemoveListener(this); }

TWorkingSetNotifier::TBatch::TBatch(TWorkingSetNotifier& n) : n_(n) { ++n_.iBatches_; }

TWorkingSetNotifier::TBatch::~TBatch() {
  if (--n_.iBatches_ > 0 || n_.iPending_ == 0) return;
  const unsigned parts = n_.iPending_;
  n_.iPending_ = 0;
  emit n_.partsChanged(parts);
}

void TWorkingSetNotifier::WorkingSetReloaded(TWorkingSetPart part) { Tell(part); }

void TWorkingSetNotifier::WorkingSetChanged(TWorkingSetPart part) { Tell(part); }

void TWorkingSetNotifier::Tell(TWorkingSetPart part) {
  if (iBatches_ > 0) {
    iPending_ |= Bit(part);
    return;
  }
  emit partsChanged(Bit(part));
}

}  // namespace tarnivo
