// The time-window tabu search of the cost-matrix graph: an order is valued by the lateness of
// its nodes against their windows, then the route's duration, then its driving time, with one
// lunch break; moves exchange two nodes between the fixed ends.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Commun/u_zyl_const_log.h"
#include "planning/U_GRAPHES.h"
#include "planning/U_GRAPHES_tabu.h"
#include "planning/u_planif_basis_progress.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

// The tabu list holds at most this many moves.
constexpr int kMaxTWTabuLength = 101;

}  // namespace

TTWCost T_GRAPHE_MATRICIEL::CoutCycle2(const TNodeInfo& Cycle) const {
  const int n = NX;
  if (n < 2) return {};
  auto node = [&](int p) -> const TXNode& { return Noeuds[Cycle[p]]; };
  // Minutes from position p to position q: a node without a position is left from where the
  // node before it stands, and costs nothing to reach.
  auto leg = [&](int p, int q) -> double {
    if (node(p).TypeNode == 0) return static_cast<double>(A[Cycle[p > 1 ? p - 1 : p]][Cycle[q]]) / 60;
    if (node(q).TypeNode == 0) return 0;
    return static_cast<double>(A[Cycle[p]][Cycle[q]]) / 60;
  };

  // Precedence of the steps of one transport: pick-ups before deliveries, linked steps at once.
  for (int i = 1; i <= n - 1; ++i) {
    const TXNode& a = node(i);
    if (a.NoTransport <= 0) continue;
    for (int j = i + 1; j <= n - 1; ++j) {
      const TXNode& b = node(j);
      if (b.NoTransport != a.NoTransport) continue;
      if (b.NoOrder < a.NoOrder) return kTWRejected;
      if (b.TypeLink == 1) {
        const TXNode& before = node(j - 1);
        if (before.NoTransport != b.NoTransport || (b.NoOrder > 0 && b.NoOrder != before.NoOrder + 1))
          return kTWRejected;
      }
    }
  }

  // Start delay: the route leaves as late as it can without making any node later.
  double start = node(1).Debut;
  {
    double end = node(1).Debut + node(1).Duree;
    double slack = std::numeric_limits<double>::max();
    bool bLate = false;
    for (int p = 2; p <= n; ++p) {
      const TXNode& x = node(p);
      const double arrival = end + leg(p - 1, p);
      const double begin = std::max<double>(arrival, x.Debut);
      end = begin + x.Duree;
      if (end > x.Fin) bLate = true;
      slack = std::min(slack, x.Fin - end + (begin - arrival));
    }
    if (!bLate) start += slack;
  }

  double lateness = 0;
  auto late = [&](const TXNode& x, double t) {
    if (t <= x.Fin) return;
    lateness += (t <= x.Fin + iRETARDADMISSIBLE ? 0 : iPENALITERETARD) + (t - x.Fin) * iCOEFLEGERRETARD;
  };
  const double first = leg(1, 2);
  double t = start + node(1).Duree + first;
  double driving = first;
  bool bLunch = false;
  if (iDurationPause >= 1 && t > iBeginPause) {
    t += iDurationPause;
    bLunch = true;
  }
  double departure = 0;
  for (int p = 2; p <= n - 1; ++p) {
    const TXNode& x = node(p);
    t = std::max<double>(t, x.Debut);
    if (p == 2) departure = std::max(0.0, t - first);
    late(x, t);
    const double next = leg(p, p + 1);
    t += x.Duree + next;
    driving += next;
    if (!bLunch && iDurationPause > 0 && t > iBeginPause) {
      t += iDurationPause;
      bLunch = true;
    }
  }
  late(node(n), t);
  if (t > 2147483647.0) return kTWRejected;
  return {static_cast<TCost>(Trunc(lateness)), static_cast<TCost>(Round(t - departure)), driving};
}

void T_GRAPHE_MATRICIEL::Tabu(int NT, int NItMax, int NItWI, TNodeInfo& Cycle, TCost& C, int& NIter, Tabnoeuds& TNOD) {
  CheckTourSize("Tabu");
  const int n = NX;
  for (int p = 1; p <= n; ++p) Cycle[p] = static_cast<Node>(p);
  NIter = 0;
  C = 0;
  try {
    if (!Simple) Error("Tabu: graphe oriente");
    if (NT > kMaxTWTabuLength) Error("Tabu: liste taboue trop longue");
  } catch (const E_EXCEPTION_U_GRAPHES&) {
    WriteEventLog(nullptr, tlError, 0, "tabu/traitement initial");
  }
  // The search goes on after those errors: with the longest list it keeps.
  NT = std::clamp(NT, 0, kMaxTWTabuLength);
  if (!tabu_) tabu_ = std::make_unique<TTabuList>();
  TTabuList& tabu = *tabu_;
  tabu.Reset(NT, NT);

  TTWCost best = CoutCycle2(Cycle);
  std::copy_n(Cycle.begin(), n + 1, bestCycle_.begin());
  int sinceBest = 0;
  try {
    TNodeInfo candidate = Cycle;
    for (;;) {
      NotifyOptimProgress(kOptimPhase2Optimise, ProgressPercent(NIter, NItMax));
      TTWCost choice = kTWRejected;
      int bj = 0, bk = 0;
      std::uint64_t key = 0;
      std::copy_n(Cycle.begin(), n + 1, candidate.begin());
      for (int j = 1; j <= n - 2; ++j)
        for (int k = j + 2; k <= n - 1; ++k) {
          std::swap(candidate[j + 1], candidate[k]);
          const TTWCost cost = CoutCycle2(candidate);
          std::swap(candidate[j + 1], candidate[k]);
          if (!(cost < choice)) continue;
          const std::uint64_t attribute = TabuAttribute(Cycle[j], Cycle[j + 1], Cycle[k], Cycle[k + 1]);
          if (tabu.Contains(attribute)) continue;
          choice = cost;
          bj = j;
          bk = k;
          key = attribute;
        }
      if (bj == 0) break;
      ++NIter;
      tabu.Push(key);
      // The search walks on along the reversed stretch, while the best kept is the order that
      // was valued.
      if (choice < best) {
        best = choice;
        std::copy_n(Cycle.begin(), n + 1, bestCycle_.begin());
        std::swap(bestCycle_[bj + 1], bestCycle_[bk]);
        sinceBest = 0;
      } else {
        ++sinceBest;
      }
      std::reverse(Cycle.begin() + bj + 1, Cycle.begin() + bk + 1);
      if (NIter == NItMax || sinceBest == NItWI) break;
    }
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlEvent, 0, std::string("attention tabou error. Msg=") + e.what());
    WriteEventLog(nullptr, tlError, 0, "tabu/boucle principale");
  }
  std::copy_n(bestCycle_.begin(), n + 1, Cycle.begin());
  C = best.iDuration;
  TNOD.assign(static_cast<std::size_t>(n) + 1, TXNode{});
  for (int p = 1; p <= n; ++p) TNOD[p] = Noeuds[Cycle[p]];
}

}  // namespace tarnivo
