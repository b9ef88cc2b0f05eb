#pragma once
// The on-board system of the workstation's settings, apart from the data module that holds it, so
// that the settings' readers take it without the module.

namespace tarnivo {

// The on-board system that missions are sent to.
enum TTypeEmbeddedSystem { tesNone, tesOrvaneFleet, tesTomTom };
// Whether WEBFLEET orders are identified by step id or by step code.
enum TTypeIdentifyMissionMode { timmID, timmCode };

}  // namespace tarnivo
