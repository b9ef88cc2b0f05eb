/*
 * Holds the shared state behind the slot guards: two depth counters and the list of command
 * listeners. Nested guards and spans count up and down, so just the outermost span tells the
 * listeners.
 */
#include "gui/c_slot_guard.h"

#include <algorithm>
#include <vector>

#include "Commun/u_gestion_chaine.h"

namespace tarnivo {

namespace {
int gBusyDepth = 0;
int gCommandDepth = 0;
// A function's static is built on first use, so a listener can register even during static
// initialisation.
std::vector<TCommandListener*>& CommandListeners() {
  static std::vector<TCommandListener*> listeners;
  return listeners;
}
}  // namespace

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

void AddCommandListener(TCommandListener* listener) {
  auto& listeners = CommandListeners();
  if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

void RemoveCommandListener(TCommandListener* listener) {
  auto& listeners = CommandListeners();
  listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

TCommandSpan::TCommandSpan() {
  if (gCommandDepth++ > 0) return;
  // A copy: a listener may go away while it is told.
  for (TCommandListener* l : std::vector<TCommandListener*>(CommandListeners())) l->CommandBegins();
}

TCommandSpan::~TCommandSpan() {
  if (--gCommandDepth > 0) return;
  for (TCommandListener* l : std::vector<TCommandListener*>(CommandListeners())) {
    const auto& now = CommandListeners();
    // The live list is checked again, since an earlier listener's CommandEnds may have removed
    // this one. RunGuarded keeps an exception from leaving the destructor, which would end the
    // program.
    if (std::find(now.begin(), now.end(), l) != now.end()) RunGuarded([l] { l->CommandEnds(); });
  }
}

}  // namespace tarnivo
