/*
 * Prepares the cost matrix of one tour and improves the visiting order by tabu search.
 * InitialiserGraphe copies the nodes and fills A through FillCosts, with travel times or
 * straight-line distances. TabuInitial and Tabu1 both go through RunTabu, which takes its start
 * order from NearestNeib and reads A, so the matrix must be filled first. Nodes and positions
 * count from 1, leaving row and column 0 unused. The tabu list, best order and leg costs are
 * members reused by each search, so one graph cannot run two searches at once.
 */
#include "planning/U_GRAPHES.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>
#include <utility>

#include "Commun/u_geoalgo.h"
#include "planning/U_GRAPHES_tabu.h"
#include "planning/u_planif_basis_disttime.h"
#include "planning/u_planif_basis_progress.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

inline constexpr int kMaxTabuLength = 15001;
inline constexpr int kTabu1GrowthLimit = 1500;

bool SameGroup(const TXNode& a, const TXNode& b) { return a.Groupe == b.Groupe; }

}  // namespace

void T_GRAPHE::Error(const std::string& sMsg) { throw E_EXCEPTION_U_GRAPHES(kGraphErrorPrefix + sMsg); }

T_GRAPHE_MATRICIEL::T_GRAPHE_MATRICIEL() = default;
T_GRAPHE_MATRICIEL::~T_GRAPHE_MATRICIEL() = default;

int T_GRAPHE_MATRICIEL::CountLoops() const {
  if (NY != 0) return 0;
  int n = 0;
  // The bounds on A matter because NX can be set on its own, before the matrix has been sized to
  // match.
  for (Node i = 1; i <= NX && i < A.Rows() && i < A.Cols(); ++i)
    if (A[i][i] != NoArc) ++n;
  return n;
}

void T_GRAPHE_MATRICIEL::CheckTourSize(const char* sMethod) const {
  if (NX > kMaxNode) Error(std::string(sMethod) + ": trop de sommets");
  if (A.Rows() < std::size_t{NX} + 1 || A.Cols() < std::size_t{NX} + 1)
    Error(std::string(sMethod) + ": matrice trop petite");
}

void T_GRAPHE_MATRICIEL::FillCosts(int NbNodes, int iPhase, const TNodePairTest& bFree, const TNodePairCost& cost) {
  // The product is taken in double, so a large node count cannot overflow int.
  const double cells = static_cast<double>(NbNodes) * NbNodes;
  long long done = 0;
  NotifyOptimProgress(iPhase, 0);
  for (int i = 1; i <= NbNodes; ++i) {
    TCost* row = A[i];
    const TXNode& from = Noeuds[i];
    for (int j = 1; j <= NbNodes; ++j) {
      ++done;
      NotifyOptimProgress(iPhase, ProgressPercent(static_cast<double>(done), cells));
      const TXNode& to = Noeuds[j];
      if (i == j || bFree(from, to))
        row[j] = 0;
      else
        row[j] = cost(from, to);
    }
  }
  NotifyOptimProgress(iPhase, 100);
}

std::vector<std::pair<double, double>> T_GRAPHE_MATRICIEL::NodePositions(int NbNodes) const {
  std::vector<std::pair<double, double>> points;
  points.reserve(static_cast<std::size_t>(NbNodes));
  // Coordinates are stored as degrees times 100,000, so 4512345 becomes 45.12345; Y comes first
  // because it is the latitude.
  for (int i = 1; i <= NbNodes; ++i) points.emplace_back(Noeuds[i].Y / 100000.0, Noeuds[i].X / 100000.0);
  return points;
}

void T_GRAPHE_MATRICIEL::InitialiserGraphe(const Tabnoeuds& t, int NbNodes, bool bUseMatrix, int iOrvaneRoute) {
  if (NbNodes < 0 || NbNodes > kMaxNode) Error("InitialiserGraphe: trop de sommets");
  if (t.size() < static_cast<std::size_t>(NbNodes) + 1) Error("InitialiserGraphe: noeuds manquants");
  NX = static_cast<Node>(NbNodes);
  NY = 0;
  Simple = true;
  NoArc = 0;
  // FillCosts reads Noeuds, not t, so the copy has to come before the filling.
  Noeuds = t;
  CheckTourSize("InitialiserGraphe");
  if (iOrvaneRoute > 0) {
    // One reading of the provider's settings and one cache transaction serve every pair.
    TDistTimeBatch batch;
    // The cache rows of the tour's pairs are read in one pass rather than a query per pair.
    std::optional<TDistTimeCacheWindow> window;
    // The window lives in the optional outside this test so that it lasts until FillCosts has
    // finished.
    if (bUseMatrix) window.emplace(NodePositions(NbNodes));
    FillCosts(NbNodes, kOptimPhase1Matrix, SameGroup, [bUseMatrix](const TXNode& from, const TXNode& to) {
      double km = 0, days = 0;
      GetDistTime("", true, km, from.Y / 100000.0, from.X / 100000.0, to.Y / 100000.0, to.X / 100000.0, 1, days, false,
                  bUseMatrix);
      // GetDistTime gives the duration in days; 0.01 day becomes 864 seconds.
      return static_cast<TCost>(Round(days * 86400));
    });
  } else {
    FillCosts(NbNodes, kOptimPhase1Matrix, SameGroup, [](const TXNode& from, const TXNode& to) {
      return static_cast<TCost>(
          Round(GetFlatDistance(from.Y / 100000.0, from.X / 100000.0, to.Y / 100000.0, to.X / 100000.0)));
    });
  }
}

void T_GRAPHE_MATRICIEL::NearestNeib(TNodeInfo& Cycle, TCost& C) {
  CheckTourSize("NearestNeib");
  C = 0;
  if (NX == 0) return;
  Cycle[1] = 1;
  Cycle[NX] = NX;
  std::array<bool, kNodeSlots> used{};
  // The end node is reserved from the start. The loop then has NX - 2 places for the NX - 2 nodes
  // between the ends, so best is never 0 when it is used.
  used[NX] = true;
  Node cur = 1;
  for (int p = 2; p <= NX - 1; ++p) {
    const TCost* row = A[cur];
    Node best = 0;
    for (Node i = 2; i <= NX - 1; ++i)
      if (!used[i] && (best == 0 || row[i] < row[best])) best = i;
    used[best] = true;
    Cycle[p] = best;
    C += row[best];
    cur = best;
  }
  C += A[cur][1];
}

void T_GRAPHE_MATRICIEL::TabuInitial(int NT, int NItMax, int NItWI, TNodeInfo& Cycle, TCost& C, int& NIter,
                                     Tabnoeuds& /*TNOD*/) {
  RunTabu(TMoveValue::Exchange2Opt, NT, NItMax, NItWI, Cycle, C, NIter);
}

void T_GRAPHE_MATRICIEL::Tabu1(int NT, int NItMax, int NItWI, TNodeInfo& Cycle, TCost& C, int& NIter,
                               Tabnoeuds& /*TNOD*/) {
  RunTabu(TMoveValue::WholeSwappedOrder, NT, NItMax, NItWI, Cycle, C, NIter);
}

void T_GRAPHE_MATRICIEL::RunTabu(TMoveValue value, int NT, int NItMax, int NItWI, TNodeInfo& Cycle, TCost& C,
                                 int& NIter) {
  // Reversing part of an order runs its inner legs backwards. The 2-opt difference leaves those
  // legs out, which is exact only when costs are equal both ways.
  if (!Simple) Error("Tabu: graphe oriente");
  if (NT > kMaxTabuLength) Error("Tabu: liste taboue trop longue");
  CheckTourSize("Tabu");
  const bool bWhole = value == TMoveValue::WholeSwappedOrder;
  if (bWhole) NotifyOptimProgress(kOptimPhase2Optimise, 0);

  NearestNeib(Cycle, C);
  const int n = NX;
  const TCost* const a0 = A[0];
  const std::size_t stride = A.Cols();
  auto cost = [a0, stride](Node i, Node j) { return a0[i * stride + j]; };

  // NearestNeib closes its sum with a leg back to node 1. This variant needs the plain sum from
  // Cycle[1] to Cycle[n], since its move values are whole costs; the other adds differences, so a
  // constant offset does not alter its comparisons.
  if (bWhole) {
    C = 0;
    for (int p = 1; p < n; ++p) C += cost(Cycle[p], Cycle[p + 1]);
  }
  if (!tabu_) tabu_ = std::make_unique<TTabuList>();
  TTabuList& tabu = *tabu_;
  // The second argument is the greatest length this search can ask for later: the whole-cost
  // variant lengthens its list up to the growth limit, the other keeps NT.
  tabu.Reset(NT, bWhole ? std::max(NT, kTabu1GrowthLimit) : NT);
  std::copy_n(Cycle.begin(), n + 1, bestCycle_.begin());
  TCost bestC = C;
  NIter = 0;
  int sinceBest = 0;

  for (;;) {
    if (bWhole) NotifyOptimProgress(kOptimPhase2Optimise, ProgressPercent(NIter, NItMax));
    TCost sum = 0;
    // Legs are recomputed each round because the previous move changed which nodes are neighbours.
    for (int p = 1; p < n; ++p) sum += (legs_[p] = cost(Cycle[p], Cycle[p + 1]));

    TCost bestValue = std::numeric_limits<TCost>::max();
    int bj = 0, bk = 0;
    std::uint64_t bestKey = 0;
    // A move touches positions j + 1 to k, which stay within 2 to n - 1, so both ends remain
    // fixed. With fewer than four nodes there is no such pair and the start order is returned.
    for (int j = 1; j <= n - 2; ++j) {
      const Node na = Cycle[j], nb = Cycle[j + 1];
      const TCost* rowA = a0 + na * stride;
      const TCost* rowB = a0 + nb * stride;
      const TCost legAB = legs_[j];
      for (int k = j + 2; k <= n - 1; ++k) {
        const Node nc = Cycle[k], nd = Cycle[k + 1];
        TCost v;
        if (!bWhole) {
          // Legs a-b and c-d give way to a-c and b-d: with costs 5 and 6 replaced by 3 and 4, the
          // value is 3 + 4 - 5 - 6 = -4.
          v = rowA[nc] + rowB[nd] - legAB - legs_[k];
        } else if (k == j + 2) {  // positions j+1 and k are neighbours
          // Here legs j + 1 and k - 1 are the same leg, so the general formula below would
          // subtract it twice; for j = 2 and k = 4 both are leg 3.
          v = sum - legs_[j] - legs_[j + 1] - legs_[k] + rowA[nc] + cost(nc, nb) + rowB[nd];
        } else {
          const Node after = Cycle[j + 2], before = Cycle[k - 1];
          v = sum - legs_[j] - legs_[j + 1] - legs_[k - 1] - legs_[k] + rowA[nc] + cost(nc, after) + cost(before, nb) +
              rowB[nd];
        }
        // The cheap comparison comes first, so the tabu list is searched only for moves that beat
        // the best so far. On equal values the first pair found stays, and a tabu move is passed
        // over even if it would give a new best.
        if (v >= bestValue) continue;
        const std::uint64_t key = TabuAttribute(na, nb, nc, nd);
        if (tabu.Contains(key)) continue;
        bestValue = v;
        bj = j;
        bk = k;
        bestKey = key;
      }
    }
    // Positions start at 1, so 0 means that no allowed move was found.
    if (bj == 0) break;

    ++NIter;
    tabu.Push(bestKey);
    // The chosen move may raise the cost; accepting it lets the search leave an order that no
    // single move improves.
    C = bWhole ? bestValue : C + bestValue;
    std::reverse(Cycle.begin() + bj + 1, Cycle.begin() + bk + 1);
    if (C < bestC) {
      bestC = C;
      std::copy_n(Cycle.begin(), n + 1, bestCycle_.begin());
      sinceBest = 0;
      // A new best brings the list back to NT; each move without one lengthens it by one, up to
      // the growth limit.
      if (bWhole) tabu.SetLength(NT);
    } else {
      ++sinceBest;
      if (bWhole && tabu.Length() < kTabu1GrowthLimit) tabu.SetLength(tabu.Length() + 1);
    }
    // NIter is at least 1 here, so an NItMax of 0 sets no limit and the other stops apply.
    if (NIter == NItMax || sinceBest == NItWI) break;
    // Once the moves without a new best outnumber the list, its oldest entries expire and the
    // search could walk in circles: stop there.
    if (sinceBest >= std::max(tabu.Length(), 1)) break;
  }

  // Cycle holds the last order tried, which may be worse than the best one kept aside.
  std::copy_n(bestCycle_.begin(), n + 1, Cycle.begin());
  C = bestC;
  if (bWhole) NotifyOptimProgress(kOptimPhase2Optimise, 100);
}

}  // namespace tarnivo
