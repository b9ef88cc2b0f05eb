// Flows and matchings of the list graph.
#include <algorithm>
#include <limits>
#include <vector>

#include "planning/U_BASE_GRAPHES.h"
#include "planning/U_GRAPHES_liste.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

inline constexpr TCost kNoLimit = std::numeric_limits<TCost>::max();

// The residual graph of a flow: from x, a forward arc k (x->y) with flow below its capacity,
// or a backward arc, an arc k (y->x) entering x that carries flow. A path found in it is kept
// as the arc used to reach each node: +k forward, -k backward.
class TResidual {
public:
  TResidual(const T_GRAPHE_LISTE& g, const TPredLists& preds, const TArcCost& C, TArcCost& PHI)
      : g_(g), preds_(preds), C_(C), PHI_(PHI), via_(g.NX + g.NY + 1u, 0), from_(g.NX + g.NY + 1u, 0) {
    queue_.reserve(from_.size());
  }

  // Calls f(y, signed arc, residual capacity) for each residual arc leaving x.
  template <class F>
  void ForEachArc(Node x, F&& f) const {
    for (ArcNum k = g_.HEAD[x]; k < g_.HEAD[x + 1]; ++k)
      if (PHI_[k] < C_[k]) f(g_.SUCC[k], static_cast<std::int64_t>(k), TCost{C_[k]} - PHI_[k]);
    for (ArcNum i = preds_.Head[x]; i < preds_.Head[x + 1]; ++i) {
      const ArcNum k = preds_.Arc[i];
      if (PHI_[k] > 0) f(preds_.From[i], -static_cast<std::int64_t>(k), TCost{PHI_[k]});
    }
  }
  void Reach(Node y, Node x, std::int64_t arc) {
    from_[y] = x;
    via_[y] = arc;
  }
  Node From(Node y) const { return from_[y]; }
  // The smallest residual capacity on the path from s to t (none: no limit).
  TCost Bottleneck(Node s, Node t) const {
    TCost d = kNoLimit;
    for (Node y = t; y != s; y = from_[y]) {
      const std::int64_t a = via_[y];
      d = std::min(d, a > 0 ? TCost{C_[a]} - PHI_[a] : TCost{PHI_[-a]});
    }
    return d;
  }
  void Augment(Node s, Node t, TCost d) {
    for (Node y = t; y != s; y = from_[y]) {
      const std::int64_t a = via_[y];
      if (a > 0)
        PHI_[a] = static_cast<std::int32_t>(PHI_[a] + d);
      else
        PHI_[-a] = static_cast<std::int32_t>(PHI_[-a] - d);
    }
  }
  // Breadth-first search from s over residual arcs of at least iMin; true when t is reached.
  bool LabelPath(Node s, Node t, TCost iMin) {
    std::fill(from_.begin(), from_.end(), 0);
    queue_.clear();
    from_[s] = s;
    queue_.push_back(s);
    for (std::size_t head = 0; head < queue_.size() && from_[t] == 0; ++head) {
      const Node x = queue_[head];
      ForEachArc(x, [&](Node y, std::int64_t arc, TCost r) {
        if (r < iMin || from_[y] != 0) return;
        Reach(y, x, arc);
        queue_.push_back(y);
      });
    }
    return from_[t] != 0;
  }

private:
  const T_GRAPHE_LISTE& g_;
  const TPredLists& preds_;
  const TArcCost& C_;
  TArcCost& PHI_;
  std::vector<std::int64_t> via_;
  std::vector<Node> from_;
  std::vector<Node> queue_;
};

void CheckEnds(Node n, const char* sMethod, Node s, Node t) {
  if (s < 1 || s > n) T_GRAPHE::Error(std::string(sMethod) + ": source inconnue");
  if (t < 1 || t > n) T_GRAPHE::Error(std::string(sMethod) + ": puits inconnu");
}

void ClearFlow(ArcNum m, TArcCost& PHI) { std::fill(PHI.data() + 1, PHI.data() + m + 1, 0); }

}  // namespace

void T_GRAPHE_LISTE::Fulkerson(const TArcCost& C, Node s, Node t, TCost& F, TArcCost& PHI) const {
  CheckEnds(Order(), "Fulkerson", s, t);
  ClearFlow(M, PHI);
  F = 0;
  if (s == t) return;
  const TPredLists preds = BuildPredLists();
  TResidual r(*this, preds, C, PHI);
  while (r.LabelPath(s, t, 1)) {
    const TCost d = r.Bottleneck(s, t);
    r.Augment(s, t, d);
    F += d;
  }
}

void T_GRAPHE_LISTE::Scaling(const TArcCost& C, Node s, Node t, TCost& F, TArcCost& PHI) const {
  CheckEnds(Order(), "Scaling", s, t);
  ClearFlow(M, PHI);
  F = 0;
  if (s == t) return;
  std::int32_t cMax = 0;
  for (ArcNum k = 1; k <= M; ++k) cMax = std::max(cMax, C[k]);
  TCost delta = 1;
  while (delta * 2 <= cMax) delta *= 2;
  const TPredLists preds = BuildPredLists();
  TResidual r(*this, preds, C, PHI);
  for (; delta >= 1; delta /= 2)
    while (r.LabelPath(s, t, delta)) {
      const TCost d = r.Bottleneck(s, t);
      r.Augment(s, t, d);
      F += d;
    }
}

void T_GRAPHE_LISTE::Ahuja(const TArcCost& C, Node s, Node t, TCost& F, TArcCost& PHI) const {
  const Node n = Order();
  CheckEnds(n, "Ahuja", s, t);
  ClearFlow(M, PHI);
  F = 0;
  if (s == t) return;
  constexpr int kUnreached = 1000, kNoNeighbour = 1001;
  const TPredLists preds = BuildPredLists();
  TResidual r(*this, preds, C, PHI);

  // Distances to t: a reverse breadth-first search over the residual arcs.
  std::vector<int> d(n + 1u, kUnreached);
  std::vector<Node> queue{t};
  d[t] = 0;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const Node y = queue[head];
    for (ArcNum i = preds.Head[y]; i < preds.Head[y + 1]; ++i) {  // x->y with room
      const Node x = preds.From[i];
      if (d[x] == kUnreached && PHI[preds.Arc[i]] < C[preds.Arc[i]]) {
        d[x] = d[y] + 1;
        queue.push_back(x);
      }
    }
    for (ArcNum k = HEAD[y]; k < HEAD[y + 1]; ++k) {  // y->x with flow: x->y backward
      const Node x = SUCC[k];
      if (d[x] == kUnreached && PHI[k] > 0) {
        d[x] = d[y] + 1;
        queue.push_back(x);
      }
    }
  }
  // A label reaches 1000 or more only once its node is cut off from t, and such a node is never
  // on the path again; each relabelling adds at most one, so labels stay below 1001 + N.
  std::vector<int> count(kNoNeighbour + n + 1u, 0);
  for (Node x = 1; x <= n; ++x) ++count[d[x]];

  Node x = s;
  while (d[s] < n) {
    Node next = 0;
    std::int64_t via = 0;
    int lowest = -1;  // smallest label of a residual neighbour, -1 when none
    r.ForEachArc(x, [&](Node y, std::int64_t arc, TCost) {
      if (next != 0) return;
      if (d[x] == d[y] + 1) {
        next = y;
        via = arc;
      }
      if (lowest < 0 || d[y] < lowest) lowest = d[y];
    });
    if (next != 0) {
      r.Reach(next, x, via);
      x = next;
      if (x == t) {
        const TCost amount = r.Bottleneck(s, t);
        r.Augment(s, t, amount);
        F += amount;
        x = s;
      }
      continue;
    }
    // No admissible arc: relabel and retreat. An emptied label class cuts s from t.
    if (--count[d[x]] == 0) break;
    d[x] = lowest < 0 ? kNoNeighbour : lowest + 1;
    ++count[d[x]];
    if (x != s) x = r.From(x);
  }
}

void T_GRAPHE_LISTE::CheckFlow(const TArcCost& C, Node s, Node t, TCost F, const TArcCost& PHI) const {
  const Node n = Order();
  std::vector<TCost> in(n + 1u, 0), out(n + 1u, 0);
  for (Node x = 1; x <= n; ++x)
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      if (PHI[k] < 0) Error("CheckFlow: flot negatif sur un arc");
      if (PHI[k] > C[k]) Error("CheckFlow: flot excedant capacite en " + IntToStr(k));
      out[x] += PHI[k];
      in[SUCC[k]] += PHI[k];
    }
  for (Node x = 1; x <= n; ++x)
    if (x != s && x != t && in[x] != out[x])
      Error("CheckFlow : Node " + IntToStr(x) + ". In=" + IntToStr(in[x]) + ". Out=" + IntToStr(out[x]));
  auto at = [n](const std::vector<TCost>& a, Node x) { return x >= 1 && x <= n ? a[x] : 0; };
  if (at(out, s) != F) Error("CheckFlow: flot de s <> F");
  if (at(in, t) != F) Error("CheckFlow: flot vers t <> F");
}

void T_GRAPHE_LISTE::Busacker(const TArcCost& C, const TArcCost& W, Node s, Node t, TCost ReqF, TCost& F, TCost& K,
                              TArcCost& PHI) const {
  const Node n = Order();
  CheckEnds(n, "Busacker", s, t);
  ClearFlow(M, PHI);
  F = 0;
  K = 0;
  const TPredLists preds = BuildPredLists();
  TResidual r(*this, preds, C, PHI);
  std::vector<TCost> V(n + 1u);
  T_PILE_FILE queue;
  while (F < ReqF) {
    // Cheapest path in the residual graph: forward arcs cost W, backward arcs -W.
    std::fill(V.begin(), V.end(), kNoLimit);
    V[s] = 0;
    queue.CLEAR();
    queue.EnQueue(s);
    while (!queue.SetIsEmpty()) {
      Node x = 0;
      queue.DeQueue(x);
      r.ForEachArc(x, [&](Node y, std::int64_t arc, TCost) {
        const TCost v = V[x] + (arc > 0 ? TCost{W[arc]} : -TCost{W[-arc]});
        if (v >= V[y]) return;
        V[y] = v;
        r.Reach(y, x, arc);
        queue.EnQueue(y);
      });
    }
    if (V[t] == kNoLimit) break;
    const TCost amount = std::min(r.Bottleneck(s, t), ReqF - F);
    r.Augment(s, t, amount);
    F += amount;
    K += amount * V[t];
  }
}

void T_GRAPHE_LISTE::BipMatch(Node& Card, TNodeInfo& Mate) const {
  if (NY == 0) Error("BipMatch: graphe non biparti");
  const Node n = Order();
  Mate.fill(0);
  Card = 0;
  for (Node x = 1; x <= NX; ++x)
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k)
      if (Mate[SUCC[k]] == 0) {
        Mate[x] = SUCC[k];
        Mate[SUCC[k]] = x;
        ++Card;
        break;
      }
  const Node target = std::min(NX, NY);
  std::vector<Node> reachedFrom(n + 1u), queue;
  std::vector<bool> queued(n + 1u);
  queue.reserve(NX);
  while (Card < target) {
    // Alternating paths breadth-first from every unmatched first-side node at once.
    std::fill(reachedFrom.begin(), reachedFrom.end(), 0);
    std::fill(queued.begin(), queued.end(), false);
    queue.clear();
    for (Node x = 1; x <= NX; ++x)
      if (Mate[x] == 0) {
        queued[x] = true;
        queue.push_back(x);
      }
    Node free = 0;
    for (std::size_t head = 0; head < queue.size() && free == 0; ++head) {
      const Node x = queue[head];
      for (ArcNum k = HEAD[x]; k < HEAD[x + 1] && free == 0; ++k) {
        const Node y = SUCC[k];
        if (reachedFrom[y] != 0) continue;
        reachedFrom[y] = x;
        if (Mate[y] == 0)
          free = y;
        else if (!queued[Mate[y]]) {
          queued[Mate[y]] = true;
          queue.push_back(Mate[y]);
        }
      }
    }
    if (free == 0) break;
    for (Node y = free; y != 0;) {
      const Node x = reachedFrom[y];
      const Node before = Mate[x];
      Mate[x] = y;
      Mate[y] = x;
      y = before;
    }
    ++Card;
  }
}

}  // namespace tarnivo
