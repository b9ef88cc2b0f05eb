#include "gui/c_slot_guard.h"

#include "Commun/u_gestion_chaine.h"

namespace tarnivo {

namespace {
int gBusyDepth = 0;
}

void ReportSlotError(const std::exception* e) noexcept {
  try {
    DisplayErrorBox(e ? e->what() : "Erreur inconnue");
  } catch (...) {
    // Nothing left to tell the user with.
  }
}

TBusyGuard::TBusyGuard() { ++gBusyDepth; }
TBusyGuard::~TBusyGuard() { --gBusyDepth; }
bool IsBusy() { return gBusyDepth > 0; }

}  // namespace tarnivo
