// Colouring heuristics of the list graph: orders, bounds, greedy colourings, the improving
// searches, the exact search and the checker.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "planning/U_BASE_GRAPHES.h"
#include "planning/U_GRAPHES_liste.h"
#include "planning/random_generator.h"

namespace tarnivo {

namespace {

constexpr int kMaxTabuLength = 101;

// A square table of small counters, row per node and column per colour, in one block.
class TNodeColourTable {
public:
  // Row 0 and column 0 exist as well, so nodes and colours index directly from 1. cols_ must stay
  // declared before cells_, whose size is computed from it.
  TNodeColourTable(std::size_t nodes, std::size_t colours) : cols_(colours + 1), cells_((nodes + 1) * cols_, 0) {}
  int& operator()(std::size_t x, std::size_t c) { return cells_[x * cols_ + c]; }
  void Clear() { std::fill(cells_.begin(), cells_.end(), 0); }

private:
  std::size_t cols_;
  std::vector<int> cells_;
};

// The smallest colour that no neighbour of x carries; seen[c] == stamp marks the neighbours'
// colours, stamp being new for every call on the same seen.
Node SmallestFreeColour(const T_GRAPHE_LISTE& g, Node x, const TNodeInfo& Color, std::vector<Node>& seen, Node stamp) {
  // An uncoloured neighbour has colour 0 and marks seen[0], which the search from 1 does not look
  // at. Neighbour colours 1, 2 and 4 give 3.
  for (ArcNum k = g.HEAD[x]; k < g.HEAD[x + 1]; ++k) seen[Color[g.SUCC[k]]] = stamp;
  Node c = 1;
  while (seen[c] == stamp) ++c;
  return c;
}

// Gives the colours of Color[1..n] that some node carries new numbers 1..k in increasing
// order; answers k.
Node CompactColours(TNodeInfo& Color, Node n) {
  // Colours 1, 3, 4 become 1, 2, 3 and the answer is 3; entry 0 stays 0, so uncoloured nodes
  // remain uncoloured.
  std::vector<Node> renumber(n + 2u, 0);
  for (Node x = 1; x <= n; ++x)
    if (Color[x] != 0) renumber[Color[x]] = 1;
  Node k = 0;
  for (std::size_t c = 1; c < renumber.size(); ++c)
    if (renumber[c] != 0) renumber[c] = ++k;
  for (Node x = 1; x <= n; ++x) Color[x] = renumber[Color[x]];
  return k;
}

}  // namespace

// ---- Orders and bounds ----

void T_GRAPHE_LISTE::DegreeOrder(TNodeInfo& V) const {
  // Heap sort with the smallest degree at the root: each root taken off goes to the end of the
  // shrinking heap. Degrees 1, 3, 2 for nodes 1..3 give V = 2, 3, 1.
  const Node n = Order();
  TNodeCost degree{};
  T_Heap heap;
  for (Node x = 1; x <= n; ++x) {
    degree[x] = OutDegree(x);
    heap.Body[x] = x;
    heap.Where[x] = x;
  }
  heap.Num = n;
  for (Node i = n / 2; i >= 1; --i) heap.MoveDown(degree, heap.Body[i]);
  while (heap.Num > 1) {
    const Node root = heap.Body[1];
    const Node last = heap.Body[heap.Num];
    heap.Body[1] = last;
    heap.Where[last] = 1;
    heap.Body[heap.Num] = root;
    heap.Where[root] = heap.Num;
    // The size drops before MoveDown, so that sifting the moved node leaves the roots already
    // placed at the end alone.
    --heap.Num;
    heap.MoveDown(degree, last);
  }
  V.fill(0);
  for (Node i = 1; i <= n; ++i) V[i] = heap.Body[i];
}

// On the path 1-2-3, node 1 goes to position 3 with D = 1, node 2 to position 2 with D = 1 and
// node 3 to position 1 with D = 0. Every step scans all nodes, so the time grows with the square
// of n.
void T_GRAPHE_LISTE::SmallestLastOrder(TNodeInfo& V, TNodeInfo& D) const {
  const Node n = Order();
  V.fill(0);
  D.fill(0);
  std::vector<int> left(n + 1u, 0);  // neighbours not yet placed
  std::vector<bool> placed(n + 1u, false);
  for (Node x = 1; x <= n; ++x) left[x] = OutDegree(x);
  for (Node pos = n; pos >= 1; --pos) {
    Node best = 0;
    for (Node x = 1; x <= n; ++x)
      if (!placed[x] && (best == 0 || left[x] < left[best])) best = x;
    placed[best] = true;
    V[pos] = best;
    // Taken before the neighbours' counts are lowered: these are the neighbours that will stand at
    // lower positions, which BS3 relies on.
    D[best] = static_cast<Node>(left[best]);
    for (ArcNum k = HEAD[best]; k < HEAD[best + 1]; ++k) --left[SUCC[k]];
  }
}

Node T_GRAPHE_LISTE::BS1() const { return static_cast<Node>(MaxOutDegree() + 1); }

// Greedy colouring gives the node at position i at most min(i, degree + 1), as only i - 1 nodes
// come before it. A star with four leaves gives 2 here, while BS1 gives 5.
Node T_GRAPHE_LISTE::BS2() const {
  TNodeInfo V{};
  DegreeOrder(V);
  Node b = 0;
  for (Node i = 1; i <= Order(); ++i) b = std::max<Node>(b, std::min<Node>(i, OutDegree(V[i]) + 1));
  return b;
}

// In this order SeqColor meets at most D[x] coloured neighbours at x, so the largest D plus one
// colours are enough.
Node T_GRAPHE_LISTE::BS3() const {
  TNodeInfo V{}, D{};
  SmallestLastOrder(V, D);
  Node b = 0;
  for (Node x = 1; x <= Order(); ++x) b = std::max(b, D[x]);
  return static_cast<Node>(b + 1);
}

// ---- Greedy colourings ----

void T_GRAPHE_LISTE::SeqColor(const TNodeInfo& V, TNodeInfo& Color, Node& NC) const {
  const Node n = Order();
  Color.fill(0);
  NC = 0;
  std::vector<Node> seen(n + 2u, 0);
  // The position i is a new stamp for each node, so seen needs no clearing. The order decides the
  // result: the path 1-2-3-4 takes 2 colours in the order 1, 2, 3, 4 but 3 in the order 1, 4, 2,
  // 3.
  for (Node i = 1; i <= n; ++i) {
    const Node x = V[i];
    const Node c = SmallestFreeColour(*this, x, Color, seen, i);
    Color[x] = c;
    NC = std::max(NC, c);
  }
}

void T_GRAPHE_LISTE::FFS(TNodeInfo& Color, Node& NC) const {
  TNodeInfo V{};
  for (Node i = 1; i <= Order(); ++i) V[i] = i;
  SeqColor(V, Color, NC);
}

void T_GRAPHE_LISTE::LFS(TNodeInfo& Color, Node& NC) const {
  TNodeInfo V{};
  DegreeOrder(V);
  SeqColor(V, Color, NC);
}

void T_GRAPHE_LISTE::SLS(TNodeInfo& Color, Node& NC) const {
  TNodeInfo V{}, D{};
  SmallestLastOrder(V, D);
  SeqColor(V, Color, NC);
}

void T_GRAPHE_LISTE::DSatur(TNodeInfo& Color, Node& NC) const {
  const Node n = Order();
  Color.fill(0);
  NC = 0;
  if (n == 0) return;
  // neighbourHas(x, c): a neighbour of x has colour c; no colour exceeds the largest degree + 1.
  TNodeColourTable neighbourHas(n, MaxOutDegree() + 1u);
  std::vector<int> saturation(n + 1u, 0);
  std::vector<Node> seen(n + 2u, 0);
  auto colour = [&](Node x, Node c) {
    Color[x] = c;
    NC = std::max(NC, c);
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      const Node y = SUCC[k];
      // Only the first neighbour with colour c raises the saturation, which is the number of
      // distinct colours around y.
      if (Color[y] == 0 && neighbourHas(y, c)++ == 0) ++saturation[y];
    }
  };
  Node first = 1;
  for (Node x = 2; x <= n; ++x)
    if (OutDegree(x) > OutDegree(first)) first = x;
  colour(first, 1);
  for (Node step = 1; step < n; ++step) {
    Node best = 0;
    for (Node x = 1; x <= n; ++x) {
      if (Color[x] != 0) continue;
      if (best == 0 || saturation[x] > saturation[best] ||
          (saturation[x] == saturation[best] && OutDegree(x) > OutDegree(best)))
        best = x;
    }
    colour(best, SmallestFreeColour(*this, best, Color, seen, step));
  }
}

// ---- Improving searches ----

void T_GRAPHE_LISTE::Local(TNodeInfo& Color, Node& NC) const {
  const Node n = Order();
  TNodeInfo V{};
  DegreeOrder(V);
  SeqColor(V, Color, NC);
  TNodeInfo trial{};
  Node trialNC = 0;
  bool bReplaced = true;
  // Each gain restarts the scan from the improved order. NC drops every time, so the loop ends;
  // the last round tries all n(n-1)/2 exchanges, 4950 colourings for 100 nodes.
  while (bReplaced) {
    bReplaced = false;
    for (Node i = 1; i < n && !bReplaced; ++i)
      for (Node j = i + 1; j <= n && !bReplaced; ++j) {
        std::swap(V[i], V[j]);
        SeqColor(V, trial, trialNC);
        if (trialNC < NC) {
          Color = trial;
          NC = trialNC;
          bReplaced = true;
        } else {
          std::swap(V[i], V[j]);
        }
      }
  }
}

void T_GRAPHE_LISTE::SimAn(std::vector<std::string>* /*memo1*/, double T0, double Coef, double Eps, int NPass,
                           int RSeed, bool Reset, TNodeInfo& Color, Node& NC, int& NIter) const {
  // Outside these the temperature never falls below Eps and a pass never ends.
  if (!(Coef < 1)) Error("SimAn: Coef doit etre inferieur a 1");
  if (!(Eps > 0)) Error("SimAn: Eps doit etre positif");
  if (!std::isfinite(T0)) Error("SimAn: T0 doit etre fini");
  TRandomGenerator& random = SeedGlobalRandom(RSeed, Reset);
  const Node n = Order();
  TNodeInfo V{};
  for (Node i = 1; i <= n; ++i) V[i] = i;
  SeqColor(V, Color, NC);
  // Belongs to the order V as it stands and may rise, while NC and Color keep the best colouring
  // seen.
  Node currentNC = NC;
  NIter = 0;
  if (n < 2) return;  // no two positions to exchange
  TNodeInfo trial{};
  Node trialNC = 0;
  double dStart = T0;
  for (int pass = 1; pass <= NPass; ++pass, dStart /= 2) {
    // A pass makes at least one move. From 8 with Coef = 0.5 and Eps = 1 the temperature goes to
    // 4, 2, 1, 0.5, so it makes four; the next pass starts at 4.
    double T = dStart;
    do {
      ++NIter;
      const Node i = static_cast<Node>(random.Random(n) + 1);
      Node j = i;
      while (j == i) j = static_cast<Node>(random.Random(n) + 1);
      std::swap(V[i], V[j]);
      SeqColor(V, trial, trialNC);
      const double d = static_cast<double>(trialNC) - static_cast<double>(currentNC);
      bool bAccept = d <= 0;
      // A worse order passes with probability exp(-d / T): one colour more at T = 2 gives about
      // 0.61. Above 32 the chance is near 1e-14 and the move is refused without a draw.
      if (!bAccept && !(d / T > 32)) bAccept = random.Random() < std::exp(-d / T);
      if (bAccept) {
        currentNC = trialNC;
        if (trialNC < NC) {
          Color = trial;
          NC = trialNC;
        }
      } else {
        std::swap(V[i], V[j]);
      }
      T *= Coef;
    } while (!(T < Eps));
  }
}

void T_GRAPHE_LISTE::TabuCol(int NT, int NItMax, TNodeInfo& Color, Node& NC, int& NIter) const {
  if (NT > kMaxTabuLength) Error("TabuCol: liste taboue trop longue");
  // The search stops when the move count meets NItMax; below 1 it never would.
  if (NItMax < 1) Error("TabuCol: NItMax doit etre au moins 1");
  const Node n = Order();
  DSatur(Color, NC);
  NIter = 0;
  if (n == 0) return;
  const int iTabuLength = std::max(NT, 0);
  TNodeColourTable table(n, NC), tabu(n, NC);
  std::vector<std::pair<Node, Node>> tabuList(iTabuLength + 1u);  // slots 1..NT
  TNodeInfo trial{};
  int K = NC - 1;
  while (K >= 1) {
    // Each K starts from a fixed spread, not from the last colouring: K = 3 gives nodes 1..4 the
    // colours 2, 3, 1, 2.
    for (Node b = 1; b <= n; ++b) trial[b] = static_cast<Node>(b % K + 1);
    table.Clear();
    long long conflicts = 0;
    // table(x, c) counts the neighbours of x with colour c, so table(x, trial[x]) is the number of
    // conflicts at x.
    for (Node x = 1; x <= n; ++x)
      for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) ++table(x, trial[SUCC[k]]);
    for (Node x = 1; x <= n; ++x) conflicts += table(x, trial[x]);
    conflicts /= 2;  // every edge is counted from both ends
    if (conflicts > 0) {
      tabu.Clear();
      for (auto& slot : tabuList) slot = {0, 0};
      int iNextSlot = 1;
      NIter = 0;
      for (;;) {
        // The best allowed move is made even when it raises the conflicts, which lets the search
        // leave a local minimum.
        ++NIter;
        Node bestNode = 0, bestColour = 0;
        long long bestValue = 0;
        for (Node x = 1; x <= n; ++x) {
          const Node own = trial[x];
          if (table(x, own) == 0) continue;
          for (Node c = 1; c <= K; ++c) {  // NOLINT(bugprone-too-small-loop-variable): K < NC, a Node
            if (c == own || tabu(x, c) > 0) continue;
            // With 5 conflicts, 2 neighbours in the old colour and 1 in the new one, the move
            // gives 5 + 1 - 2 = 4.
            const long long value = conflicts + table(x, c) - table(x, own);
            if (bestNode == 0 || value < bestValue) {
              bestNode = x;
              bestColour = c;
              bestValue = value;
            }
          }
        }
        if (bestNode == 0) break;  // every move is tabu
        if (iTabuLength > 0) {
          // The slots form a ring: the oldest pair is freed and the node with the colour it leaves
          // takes its place, which bars a return to that colour for the next NT moves.
          auto& slot = tabuList[iNextSlot];
          if (slot.first != 0) --tabu(slot.first, slot.second);
          slot = {bestNode, trial[bestNode]};
          ++tabu(slot.first, slot.second);
          iNextSlot = iNextSlot % iTabuLength + 1;
        }
        const Node old = trial[bestNode];
        trial[bestNode] = bestColour;
        conflicts = bestValue;
        for (ArcNum k = HEAD[bestNode]; k < HEAD[bestNode + 1]; ++k) {
          --table(SUCC[k], old);
          ++table(SUCC[k], bestColour);
        }
        if (conflicts == 0 || NIter == NItMax) break;
      }
    }
    // Failing at one K ends the whole search; Color still holds the last conflict-free colouring,
    // or the one from DSatur.
    if (conflicts != 0) break;
    for (Node x = 1; x <= n; ++x) Color[x] = trial[x];
    --K;
  }
  // A search may leave a colour of its K unused; the result then names the colours it uses.
  NC = CompactColours(Color, n);
}

// ---- Exact search ----

void T_GRAPHE_LISTE::Backtrack(int MaxDown, TNodeInfo& Color, Node& NC, int& NDown) const {
  // Depth-first search where level L colours node V[L] and q is the highest colour in use. The
  // first node keeps colour 1, because colour names can be exchanged.
  const Node n = Order();
  TNodeInfo V{};
  DegreeOrder(V);
  Color.fill(0);
  TNodeInfo best{};
  NC = static_cast<Node>(n + 1);
  NDown = 1;
  if (n == 0) return;
  Color[V[1]] = 1;
  if (n == 1) {
    NC = 1;
    return;
  }
  // Candidate colours of each level, a row of n + 1 flags per level; levels of n + 1 colours
  // at most, so any number of colours works.
  std::vector<std::uint8_t> cand((n + std::size_t{1}) * (n + 1u), 0);
  std::vector<Node> top(n + 1u, 0);       // largest colour a level may still offer
  std::vector<Node> qAtLevel(n + 1u, 0);  // q on entering the level
  auto flags = [&](Node L) { return cand.data() + std::size_t{L} * (n + 1u); };
  Node q = 1;
  Node L = 1;
  auto enter = [&](Node level) {
    ++NDown;
    qAtLevel[level] = q;
    const Node x = V[level];
    // Offers at most one new colour, since unused ones are interchangeable; no more than degree +
    // 1, among which one is free; and less than NC, because only a better colouring counts.
    const Node m = std::min<Node>(
        {static_cast<Node>(q + 1), static_cast<Node>(OutDegree(x) + 1), level, static_cast<Node>(NC - 1)});
    std::uint8_t* f = flags(level);
    std::fill(f, f + n + 1, 0);
    for (Node c = 1; c <= m; ++c) f[c] = 1;
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k)
      if (Color[SUCC[k]] <= m) f[Color[SUCC[k]]] = 0;
    top[level] = m;
  };
  if (NDown < MaxDown) {
    L = 2;
    enter(L);
  }
  while (L > 1) {
    std::uint8_t* f = flags(L);
    Node c = 1;
    while (c <= top[L] && f[c] == 0) ++c;
    if (c <= top[L]) {
      // Struck off before going deeper, so that coming back to this level tries the next colour.
      f[c] = 0;
      Color[V[L]] = c;
      q = std::max(q, c);
      if (L < n) {
        if (NDown >= MaxDown) break;
        enter(++L);
        continue;
      }
      best = Color;
      // p is the first level using colour q. A better colouring must avoid q, and level p has no
      // smaller colour left, so the search resumes at p - 1 with the earlier levels capped at q -
      // 1. On a triangle q = 3 and p = 3; level 2 then has nothing left and the search ends with
      // NC = 3.
      Node p = 1;
      while (p <= n && Color[V[p]] != q) ++p;
      if (p > n) Error("BACKTRACK: cannot find i!");
      for (Node lv = 2; lv < p; ++lv) top[lv] = std::min<Node>(top[lv], static_cast<Node>(q - 1));
      for (Node lv = p; lv <= n; ++lv) Color[V[lv]] = 0;
      NC = q;
      --q;
      L = static_cast<Node>(p - 1);
    } else {
      // No colour is left here: the node is uncoloured so that it bars nothing for others, and q
      // goes back to its value on entering the previous level.
      Color[V[L]] = 0;
      --L;
      q = qAtLevel[L];
    }
  }
  // Discards an unfinished colouring; all nodes are 0 when MaxDown stopped the search before a
  // first complete one.
  Color = best;
}

// ---- Checker ----

void T_GRAPHE_LISTE::Check(const TNodeInfo& Color, Node NC) const {
  const Node n = Order();
  // Finds gaps in the numbering: colours 1 and 3 with NC = 3 can pass the range and conflict
  // tests, but raise because 2 is unused.
  std::vector<bool> used(NC + 1u, false);
  for (Node x = 1; x <= n; ++x) {
    if (Color[x] == 0 || Color[x] > NC) Error("CheckColors: n° couleur invalide");
    used[Color[x]] = true;
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k)
      if (Color[SUCC[k]] == Color[x]) Error("CheckColors: conflit de couleurs");
  }
  for (Node c = 1; c <= NC; ++c)
    if (!used[c]) Error("CheckColors: NC invalide");
}

}  // namespace tarnivo
