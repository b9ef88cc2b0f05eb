/*
 * Fills and converts a sparse graph kept as arc lists numbered from 1, starting from a text file,
 * from random draws or from its own arcs. Code that fills HEAD also sets HEAD[n+1] = M+1, because
 * the arc loops read HEAD[x+1] for the last node too. Reading and random generation append arcs in
 * increasing node order and may then call MakeGraphSimple, which adds reverse arcs and renumbers
 * the cost arrays given to it. The text, matrix and predecessor forms are derived from the
 * finished lists and leave the graph unchanged.
 */
#include "planning/U_GRAPHES_liste.h"

#include <algorithm>
#include <cmath>

#include "planning/U_BASE_GRAPHES.h"
#include "planning/graph_text_reader.h"
#include "planning/random_generator.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

T_GRAPHE_LISTE::T_GRAPHE_LISTE() : W(std::make_unique<TArcCost>()) {}
T_GRAPHE_LISTE::~T_GRAPHE_LISTE() = default;

void T_GRAPHE_LISTE::RequireKind(bool bSimple, const char* sMessage) const {
  if (Simple != bSimple) Error(sMessage);
}

// A counting sort of the arcs by end node. With arcs 1->3, 2->3 and 2->1 the counts are 1, 0, 2,
// and the running sum turns them into Head = 1, 2, 2, 4: node 2's block is empty and Head[4] = M+1
// closes the last one.
TPredLists T_GRAPHE_LISTE::BuildPredLists() const {
  const Node n = Order();
  TPredLists r;
  r.Head.assign(n + 2u, 0);
  r.From.assign(M + 1u, 0);
  r.Arc.assign(M + 1u, 0);
  for (ArcNum k = 1; k <= M; ++k) ++r.Head[SUCC[k]];
  // Head[y] := first position of y's block; filled forward so each block keeps arc order.
  ArcNum next = 1;
  for (Node y = 1; y <= n + 1; ++y) {
    const ArcNum count = y <= n ? r.Head[y] : 0;
    r.Head[y] = next;
    next += count;
  }
  std::vector<ArcNum> fill(r.Head.begin(), r.Head.end());
  for (Node x = 1; x <= n; ++x)
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      const ArcNum pos = fill[SUCC[k]]++;
      r.From[pos] = x;
      r.Arc[pos] = k;
    }
  return r;
}

// ---- Degrees ----

void T_GRAPHE_LISTE::InDegrees(TNodeInfo& D) const {
  D.fill(0);
  for (ArcNum k = 1; k <= M; ++k) ++D[SUCC[k]];
}

Node T_GRAPHE_LISTE::MaxOutDegree() const {
  Node d = 0;
  for (Node x = 1; x <= Order(); ++x) d = std::max(d, OutDegree(x));
  return d;
}

int T_GRAPHE_LISTE::CountLoops() const {
  int n = 0;
  for (Node x = 1; x <= Order(); ++x)
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k)
      if (SUCC[k] == x) {
        // Leaving the list at the first loop counts the node once, however many loops it has.
        ++n;
        break;
      }
  return n;
}

// ---- Files ----

void T_GRAPHE_LISTE::ReadGraph(const std::string& FileName, PTArcCost W1, PTArcCost W2, PTArcCost W3) {
  TGraphTextReader r;
  const TGraphFileHeader h = OpenGraphFile(r, FileName, ".GRA");
  const PTArcCost costs[3] = {W1, W2, W3};
  // The last array given decides how many costs the file must announce: W3 alone asks for three.
  const int iWanted = W3 ? 3 : W2 ? 2 : W1 ? 1 : 0;
  if (iWanted > h.NCOSTS) Error("ReadGraph: trop de couts demandes par rapport a NCOSTS");

  const Node n = Order();
  M = 0;
  Node head = 0;  // the last head read
  while (r.NextLine()) {
    const std::string& line = r.Line();
    std::size_t pos = 0;
    const std::size_t colon = line.find(':');
    // A number before the colon starts a new list; a line without a colon, or with the colon
    // first, continues the list of the last head.
    if (colon != std::string::npos && colon > 0) {
      const Node x = static_cast<Node>(r.ReadInteger(pos, 1, n));
      if (pos != colon) Error("Lecture de graphe: caractŠre ill‚gal" + r.AtLine());
      // Arcs are numbered as they are read, so heads must rise strictly to keep each node's block
      // contiguous; a repeated head is refused as well.
      if (x <= head) Error("ReadGraph: tete de liste non triee" + r.AtLine());
      // Nodes skipped since the last head get empty blocks. With head = 2, x = 5 and M = 3,
      // HEAD[3], HEAD[4] and HEAD[5] all become 4.
      for (Node y = head + 1; y <= x; ++y) HEAD[y] = M + 1;
      head = x;
      pos = colon + 1;
    } else {
      if (head == 0) Error("ReadGraph: tete de liste manquante" + r.AtLine());
      if (colon == 0) pos = 1;
    }
    while (pos < line.size()) {
      const Node y = static_cast<Node>(r.ReadInteger(pos, 1, n));
      if (NY > 0 && (head <= NX) == (y <= NX)) Error("ReadGraph: graphe non biparti" + r.AtLine());
      if (M == kMaxArc) Error("ReadGraph: trop d'arcs" + r.AtLine());
      ++M;
      SUCC[M] = y;
      const bool bCosts = pos < line.size() && line[pos] == '(';
      if (h.NCOSTS == 0) {
        if (bCosts) Error("ReadGraph: couts non annonces" + r.AtLine());
        continue;
      }
      if (!bCosts) Error("ReadGraph: couts annonces non trouves" + r.AtLine());
      ++pos;
      for (int i = 0; i < h.NCOSTS; ++i) {
        // Announced costs are parsed even when their array is null, because pos has to reach the
        // closing parenthesis.
        const auto v = static_cast<std::int32_t>(r.ReadInteger(pos, INT32_MIN, INT32_MAX));
        if (costs[i]) (*costs[i])[M] = v;
      }
      if (pos >= line.size() || line[pos] != ')') Error("ReadGraph: \")\" attendu" + r.AtLine());
      ++pos;
      if (pos < line.size() && line[pos] == ',') ++pos;
    }
  }
  for (Node y = head + 1; y <= n + 1; ++y) HEAD[y] = M + 1;

  // A last head of at most NX means that no second-side node has a list, so the reverse arcs are
  // added here. Otherwise a Simple graph must already hold both directions in the file, with equal
  // costs.
  if (NY > 0 && head <= NX)
    MakeGraphSimple(W1, W2, W3);
  else if (Simple && !GraphIsSimple(W1, W2, W3))
    Error("ReadGraph: graphe non simple");
}

void T_GRAPHE_LISTE::WriteGraph(std::vector<std::string>& MON_MEMO, PTArcCost W1, PTArcCost W2, PTArcCost W3,
                                PTInverse Inv, const std::string& Msg, std::uint8_t Width, int Break) const {
  const PTArcCost costs[3] = {W1, W2, W3};
  const int NC = W3 ? 3 : W2 ? 2 : W1 ? 1 : 0;
  for (int i = 0; i < NC; ++i)
    if (!costs[i]) Error("WriteGraph: tableaux de couts non consecutifs");

  MON_MEMO.clear();
  MON_MEMO.emplace_back();
  if (!Msg.empty()) MON_MEMO.push_back(Msg[0] == '*' ? Msg : "* " + Msg);
  std::string header = "NX=" + IntToStr(NX) + ", NY=" + IntToStr(NY) + ", COSTS=" + IntToStr(NC) + ", M=" + IntToStr(M);
  if (NY > 0)
    header += ", BIPARTI";
  else if (Simple)
    header += ", SIMPLE";
  MON_MEMO.push_back(header);

  // Starts one above the lines already pushed. With Break = 10 and no Msg the first pause follows
  // seven more lines; later pages restart at 1 and hold nine.
  int count = Msg.empty() ? 3 : 4;
  auto add = [&](std::string line) {
    MON_MEMO.push_back(std::move(line));
    if (Break > 0 && ++count >= Break) {
      ShowMessage("Cliquer pour continuer");
      count = 1;
    }
  };
  if (NX == 0) return add("* Graphe vide!");
  if (M == 0) return add("* Graphe n'ayant que des sommets isoles!");

  const Node n = Order();
  auto costAt = [&](int i, ArcNum k) { return (*costs[i])[Inv ? (*Inv)[k] : k]; };
  const int L = static_cast<int>(IntToStr(n).size());
  // Room for a node number, its costs and the separators. For n = 120 and one cost of at most 4
  // characters it becomes 3 + 3 + 5 = 11, enough for "120(1234),"; Width 80 then allows (80 - 8) /
  // 11 = 6 successors a line.
  int column = L + 2;
  if (NC > 0) {
    column = L + 3;
    for (int i = 0; i < NC; ++i) {
      std::size_t widest = 0;
      for (ArcNum k = 1; k <= M; ++k) widest = std::max(widest, IntToStr(costAt(i, k)).size());
      column += static_cast<int>(widest) + 1;
    }
  }
  // Each successor takes less than a column, so a line of perLine of them stays within Width
  // and under the reader's line limit.
  const int perLine = std::max(1, std::min<int>(MaxOutDegree(), (Width - 8) / column));
  add(NC > 0 ? "* Noeud: Successeurs (Couts)" : "* Noeud: Successeurs");
  add("*------:" + std::string(std::max(column * perLine, NC > 0 ? 20 : 12), '-'));

  for (Node x = 1; x <= n; ++x) {
    if (OutDegree(x) == 0) continue;
    std::string line = IntToStr(x) + " :";
    int onLine = 0;
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      if (onLine == perLine) {
        add(line + ",");
        // A continuation line carries no colon, which is how ReadGraph knows that it belongs to
        // the same head.
        line.assign(static_cast<std::size_t>(L) + 2, ' ');
        onLine = 0;
      } else if (onLine > 0) {
        line += ',';
      }
      line += IntToStr(SUCC[k]);
      if (NC > 0) {
        line += '(';
        for (int i = 0; i < NC; ++i) {
          if (i > 0) line += ',';
          line += IntToStr(costAt(i, k));
        }
        line += ')';
      }
      ++onLine;
    }
    add(line);
  }
}

std::unique_ptr<T_GRAPHE_MATRICIEL> T_GRAPHE_LISTE::UnPack(int NoArc) const {
  auto g = std::make_unique<T_GRAPHE_MATRICIEL>();
  g->NX = NX;
  g->NY = NY;
  g->Simple = Simple;
  g->NoArc = NoArc;
  const Node cols = NY > 0 ? NY : NX;
  g->A.SetLength(NX + 1u, cols + 1u);
  for (Node i = 1; i <= NX; ++i)
    for (Node j = 1; j <= cols; ++j) g->A[i][j] = NoArc;
  // Only rows 1..NX are filled, so the arcs stored at the second side of a bipartite graph, the
  // reverse ones, are left out.
  for (Node x = 1; x <= NX; ++x)
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      if ((*W)[k] == NoArc) Error("UnPack: un cout est egal a Empty");
      // Second-side nodes move to columns 1..NY: with NX = 4, node 6 goes to column 2. Of parallel
      // arcs the last one stays.
      const int col = NY > 0 ? SUCC[k] - NX : SUCC[k];
      if (col >= 1 && col <= cols) g->A[x][col] = (*W)[k];
    }
  return g;
}

// ---- Undirected graphs ----

void T_GRAPHE_LISTE::MakeGraphSimple(PTArcCost W1, PTArcCost W2, PTArcCost W3) {
  // Three phases: enter the arcs in a hash table keyed by (start, end), enter the missing
  // reverses, then rebuild HEAD, SUCC and the costs. The checks for repeated pairs and unequal
  // costs come before the rebuild, so a graph they refuse keeps its arcs.
  const PTArcCost costs[3] = {W1, W2, W3};
  const Node n = Order();
  // Every arc and its reverse, plus slot 0 that only a home slot can take.
  T_HashTable table(static_cast<ArcNum>(std::min<std::uint64_t>(2ull * M + 2, kMaxArc)));
  std::vector<ArcNum> entered;  // slots, in the order their pairs were entered
  entered.reserve(std::size_t{2} * M);
  auto enter = [&](ArcNum p, Node x, Node y, ArcNum k) {
    // Must be read before HashCreate fills the slot. When p is taken the pair's slot is read from
    // p_Lowest(), and the rebuild needs that true slot.
    const bool bFree = table.LIRE_XNode(p) == 0;
    table.HashCreate(p, x, y, k);
    entered.push_back(bFree ? p : table.p_Lowest());
  };

  for (Node x = 1; x <= n; ++x)
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      const Node y = SUCC[k];
      if (y == x) continue;  // loops are dropped
      ArcNum p = 0;
      table.HashSearch(x, y, p);
      if (table.HashFound(x, y, p)) Error("MakeGraphSimple: arcs multiples detectes");
      enter(p, x, y, k);
    }
  // Fixed before the loop, because enter appends the added reverses to the same vector and those
  // need no partner.
  const std::size_t nArcs = entered.size();
  for (std::size_t i = 0; i < nArcs; ++i) {
    const ArcNum slot = entered[i];
    const Node x = table.LIRE_XNode(slot), y = table.LIRE_YNode(slot);
    const ArcNum k = table.LIRE_ArcPos(slot);
    ArcNum p = 0;
    table.HashSearch(y, x, p);
    if (table.HashFound(y, x, p)) {
      const ArcNum r = table.LIRE_ArcPos(p);
      for (PTArcCost c : costs)
        if (c && (*c)[k] != (*c)[r]) Error("MakeGraphSimple: asymetrie sur (" + IntToStr(x) + "," + IntToStr(y) + ")");
    } else {
      enter(p, y, x, k);  // the reverse takes the costs of x->y
    }
  }

  // Rebuild: each node's arcs in the order their pairs were entered, the original arcs first.
  std::vector<ArcNum> fill(n + 2u, 0);
  // Arcs 1->2 and 1->3 with costs 5 and 7 are entered as (1,2), (1,3), (2,1), (3,1). HEAD becomes
  // 1, 3, 4, 5, from becomes 1, 2, 1, 2 and the costs 5, 7, 5, 7.
  for (ArcNum slot : entered) ++fill[table.LIRE_XNode(slot)];
  HEAD[1] = 1;
  for (Node x = 1; x <= n; ++x) HEAD[x + 1] = HEAD[x] + fill[x];
  // fill now marks block ends; walking entered backwards and decrementing first keeps each block
  // in entry order.
  for (Node x = 1; x <= n; ++x) fill[x] = HEAD[x + 1];
  M = static_cast<ArcNum>(entered.size());
  std::vector<ArcNum> from(M + 1u, 0);  // the old number of each new arc
  for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
    const ArcNum pos = --fill[table.LIRE_XNode(*it)];
    SUCC[pos] = table.LIRE_YNode(*it);
    from[pos] = table.LIRE_ArcPos(*it);
  }
  TArcCost& work = table.WorkCosts();
  for (PTArcCost c : costs) {
    if (!c) continue;
    // Goes through a work array, since from[k] can point at a place that copying in place would
    // already have overwritten.
    for (ArcNum k = 1; k <= M; ++k) work[k] = (*c)[from[k]];
    std::copy_n(work.data() + 1, M, c->data() + 1);
  }
  Simple = true;
}

bool T_GRAPHE_LISTE::GraphIsSimple(PTArcCost W1, PTArcCost W2, PTArcCost W3) const {
  // Two arcs per edge make M even. A false answer ends the scan at once, so a repeated pair
  // further on is not reported.
  if (M % 2 != 0) return false;
  const PTArcCost costs[3] = {W1, W2, W3};
  T_HashTable table(static_cast<ArcNum>(std::min<std::uint64_t>(M + 2ull, kMaxArc)));
  ArcNum matched = 0;
  for (Node x = 1; x <= Order(); ++x)
    for (ArcNum k = HEAD[x]; k < HEAD[x + 1]; ++k) {
      const Node y = SUCC[k];
      if (y == x) return false;
      ArcNum p = 0, q = 0;
      table.HashSearch(x, y, p);
      if (table.HashFound(x, y, p)) Error("GraphIsSimple: arcs multiples detectes");
      table.HashSearch(y, x, q);
      if (table.HashFound(y, x, q)) {
        const ArcNum r = table.LIRE_ArcPos(q);
        for (PTArcCost c : costs)
          if (c && (*c)[k] != (*c)[r]) return false;
        // Counted when the second direction of an edge turns up. Arcs 1->2, 1->3, 2->1, 2->3 give
        // matched = 1 against M / 2 = 2, hence false.
        ++matched;
      }
      table.HashCreate(p, x, y, k);
    }
  return matched == M / 2;
}

// ---- Random graphs ----

void T_GRAPHE_LISTE::RandGraph(Node iNX, Node iNY, bool bSimple, bool bLoopLess, bool bLayered, int iCMin, int iCMax,
                               double dGenProb, int iRSeed, bool bReset) {
  if (iNY > 0 && !bSimple) Error("RandGraph: graphe biparti mais oriente");
  if (bSimple && bLayered) Error("RandGraph: graphe en couches mais non orient‚");
  if (bLayered && !bLoopLess) Error("RandGraph: graphe en couches avec boucles permises");
  if (bSimple && !bLoopLess) Error("RandGraph: graphe simple avec boucles permises");
  if (!(dGenProb > 0 && dGenProb <= 1)) Error("RandGraph: probabilit‚ invalide");
  if (iCMax < iCMin) Error("RandGraph: intervalle [CMin,CMax] invalide");
  if (iNX + iNY > kMaxGraphOrder) Error("RandGraph: NX+NY trop grand");

  // Structure and costs come from one stream of draws, so changing the number or order of draws
  // changes the graph a seed produces.
  TRandomGenerator& rnd = SeedGlobalRandom(iRSeed, bReset);
  NX = iNX;
  NY = iNY;
  Simple = bSimple;
  const Node n = Order();

  enum class TEnds { SecondSide, Above, OthersOnly, Any };
  const TEnds ends = NY > 0                ? TEnds::SecondSide
                     : bSimple || bLayered ? TEnds::Above
                     : bLoopLess           ? TEnds::OthersOnly
                                           : TEnds::Any;
  // The number of possible ends for arcs leaving i; candidate(i, r) maps r = 0..candidates(i)-1
  // onto them, so the two switches must stay in step.
  auto candidates = [&](Node i) -> std::uint32_t {
    switch (ends) {
      case TEnds::SecondSide: return NY;
      case TEnds::Above: return NX - i;
      case TEnds::OthersOnly: return NX - 1u;
      case TEnds::Any: break;
    }
    return NX;
  };
  auto candidate = [&](Node i, std::uint32_t r) -> Node {
    switch (ends) {
      case TEnds::SecondSide: return static_cast<Node>(NX + 1 + r);
      case TEnds::Above: return static_cast<Node>(i + 1 + r);
      // Skips i itself: with NX = 5 and i = 3, r = 0..3 gives 1, 2, 4, 5.
      case TEnds::OthersOnly: return static_cast<Node>(r + 1 >= i ? r + 2 : r + 1);
      case TEnds::Any: break;
    }
    return static_cast<Node>(r + 1);
  };

  M = 0;
  const double c = NY > 0 ? NY : NX;
  // Draws pair by pair below 51 nodes or when dGenProb exceeds 1 / sqrt(c), which is 0.05 for c =
  // 400. The other branch fixes the number of arcs first and draws per arc.
  if (n < 51 || std::sqrt(c) < dGenProb * c) {
    for (Node i = 1; i <= NX; ++i) {
      HEAD[i] = M + 1;
      for (std::uint32_t r = 0; r < candidates(i); ++r)
        if (rnd.Random() < dGenProb) SUCC[++M] = candidate(i, r);
    }
  } else {
    const double pairs = ends == TEnds::SecondSide   ? double(NX) * NY
                         : ends == TEnds::Above      ? double(NX) * (NX - 1) / 2
                         : ends == TEnds::OthersOnly ? double(NX) * (NX - 1)
                                                     : double(NX) * NX;
    const auto nArcs = static_cast<ArcNum>(Round(dGenProb * pairs));
    std::vector<double> cumul(NX + 1u, 0.0);
    // Running sum of expected out-degrees, so a uniform draw picks nodes in proportion to their
    // candidates. For sums 0, 4, 7, 9 a draw of 5 lands on node 2, since 4 <= 5 < 7.
    for (Node i = 1; i <= NX; ++i) cumul[i] = cumul[i - 1] + dGenProb * candidates(i);
    std::vector<ArcNum> degree(NX + 1u, 0);
    for (ArcNum a = 0; a < nArcs; ++a) {
      const double u = rnd.Random() * cumul[NX];
      Node lo = 1, hi = NX;
      while (lo < hi) {
        const Node mid = static_cast<Node>((lo + hi) / 2);
        if (u < cumul[mid])
          hi = mid;
        else
          lo = static_cast<Node>(mid + 1);
      }
      if (!(u >= cumul[lo - 1] && u < cumul[lo])) Error("RandGraph: recherche dichotomique");
      ++degree[lo];
    }
    // A node drawn more arcs than it has candidates gets one arc to each of them.
    for (Node i = 1; i <= NX; ++i) {
      degree[i] = std::min<ArcNum>(degree[i], candidates(i));
      HEAD[i] = M + 1;
      M += degree[i];
    }
    // Holding the node number instead of a flag avoids a reset between nodes. The redraw can end
    // because degree[i] was capped at candidates(i), which leaves an unused end for each arc.
    std::vector<Node> drawnFor(n + 1u, 0);  // the node whose arc last drew each end
    for (Node i = 1; i <= NX; ++i)
      for (ArcNum pos = HEAD[i] + degree[i]; pos > HEAD[i]; --pos) {
        Node j = 0;
        do j = candidate(i, rnd.Random(candidates(i)));
        while (drawnFor[j] == i);
        drawnFor[j] = i;
        SUCC[pos - 1] = j;
      }
  }
  for (Node x = NX + 1; x <= n + 1; ++x) HEAD[x] = M + 1;

  // Computed in 64 bits, since iCMax - iCMin can exceed an int. The full int range has 2^32 values
  // and is capped at 2^32 - 1, so there iCMax itself is not drawn.
  const std::int64_t span = std::int64_t{iCMax} - iCMin + 1;
  const auto range = static_cast<std::uint32_t>(std::min<std::int64_t>(span, UINT32_MAX));
  for (ArcNum k = 1; k <= M; ++k) (*W)[k] = static_cast<std::int32_t>(iCMin + std::int64_t{rnd.Random(range)});
  // Runs after the costs are drawn, so that each added reverse arc takes the cost of its arc.
  if (Simple) MakeGraphSimple(W.get(), nullptr, nullptr);
}

}  // namespace tarnivo
