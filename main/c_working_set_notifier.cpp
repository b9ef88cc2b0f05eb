#include "main/c_working_set_notifier.h"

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

void TWorkingSetNotifier::Tell(TWorkingSetPart part) {
  if (iHolds_ > 0 || bCommand_) {
    iPending_ |= Bit(part);
    return;
  }
  emit partsChanged(Bit(part));
}

void TWorkingSetNotifier::Flush() {
  if (iPending_ == 0) return;
  const unsigned parts = iPending_;
  iPending_ = 0;
  emit partsChanged(parts);
}

}  // namespace tarnivo
