#pragma once
// Progress of the optimisers, sent to the progress window through the sink of platform/ui.h.
namespace tarnivo {

// The window message of the design, kept as the id of this kind of notification.
inline constexpr int WM_OPTIM_PROGRESS = 0x0400 + 501;

// Phases as the progress window labels them.
inline constexpr int kOptimPhasePrepare = 1;    // "Préparation des données"
inline constexpr int kOptimPhaseClusters = 2;   // "Organisation des clusters"
inline constexpr int kOptimPhase1Matrix = 3;    // "Phase1 - calcul des matrices de distance"
inline constexpr int kOptimPhase1Optimise = 4;  // "Phase1 - optimisation des tournées"
inline constexpr int kOptimPhase2Matrix = 5;    // "Phase2 - calcul des matrices de distance"
inline constexpr int kOptimPhase2Optimise = 6;  // "Phase2 - optimisation des tournées"
inline constexpr int kOptimPhaseResults = 7;    // "Préparation des résultats"

// Within one phase the shown percent never goes back: a lower percent of the phase last sent is
// dropped; an equal one is sent again; a new phase is always sent. The last phase and percent
// are remembered even when no progress window is registered.
void NotifyOptimProgress(int iPhase, int iPercent);

// done of total as a whole percent, rounded half to even; 0 when total is not positive.
int ProgressPercent(double done, double total);

// Forgets the last phase and percent (process start state: both 0).
void ResetOptimProgress();

}  // namespace tarnivo
