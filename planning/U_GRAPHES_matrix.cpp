// The cost-matrix graph's operations beyond the local tour ordering: its matrix files, random
// matrices, the list-graph form and the assignment, the closed-tour heuristics, the node file
// reader, and the base graph's small utilities.
#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>

#include "Commun/u_geoalgo.h"
#include "planning/U_BASE_GRAPHES.h"
#include "planning/U_GRAPHES.h"
#include "planning/U_GRAPHES_liste.h"
#include "planning/graph_text_reader.h"
#include "planning/random_generator.h"
#include "platform/date_time.h"
#include "platform/gcc_warnings.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "platform/ui.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

// The columns of a row: the second side of a bipartite graph, else every node.
Node Columns(const T_GRAPHE& g) { return g.NY > 0 ? g.NY : g.NX; }

// Text already wider than width comes back whole, so callers must compute widths large enough to
// keep columns aligned.
std::string PadLeft(const std::string& s, int width) {
  return s.size() >= static_cast<std::size_t>(width) ? s
                                                     : std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

int Digits(TCost v) { return static_cast<int>(IntToStr(v).size()); }

// A closed tour held as successor links while nodes are inserted.
class TInsertionTour {
public:
  // The tour starts as node 1 linked to itself, which lets BestPlace and Insert treat the first
  // insertion like the later ones. The graph is held by reference and must outlive the tour.
  explicit TInsertionTour(const T_GRAPHE_MATRICIEL& g) : g_(g) {
    next_[1] = 1;
    in_[1] = true;
  }
  bool In(Node k) const { return in_[k]; }
  // The cheapest place for k, walking the tour from node 1: the node after which it goes.
  Node BestPlace(Node k, TCost& delta) const {
    Node x = 1, place = 0;
    do {
      const Node y = next_[x];
      // Cost of replacing leg x-y by x-k-y: with legs 4 and 5 in place of 6, the tour grows by 3.
      // The result can be negative when the costs break the triangle inequality.
      const TCost d = g_.A[x][k] + g_.A[k][y] - g_.A[x][y];
      // The test on place makes the caller's initial delta irrelevant. On equal costs the first
      // place met from node 1 is kept.
      if (place == 0 || d < delta) {
        delta = d;
        place = x;
      }
      x = y;
    } while (x != 1);
    return place;
  }
  void Insert(Node k, Node after) {
    // The successor of after must be copied before the next line overwrites it, or the rest of the
    // tour would be lost.
    next_[k] = next_[after];
    next_[after] = k;
    in_[k] = true;
  }
  // Writes NX positions from node 1 and repeats node 1 at NX + 1. All nodes must have been
  // inserted, otherwise the walk wraps and repeats nodes.
  void ToCycle(TNodeInfo& Cycle) const {
    Node x = 1;
    for (int p = 1; p <= g_.NX; ++p, x = next_[x]) Cycle[p] = x;
    Cycle[g_.NX + 1] = 1;
  }

private:
  const T_GRAPHE_MATRICIEL& g_;
  TNodeInfo next_{};
  std::array<bool, kNodeSlots> in_{};
};

enum class TInsertion { Nearest, Farthest, Best };

// Reads position NX + 1, so the tour must be closed before the call.
TCost TourCost(const T_GRAPHE_MATRICIEL& g, const TNodeInfo& Cycle) {
  TCost c = 0;
  for (int p = 1; p <= g.NX; ++p) c += g.A[Cycle[p]][Cycle[p + 1]];
  return c;
}

// The change of the 2-opt move reversing positions i+1..j of a closed tour.
TCost TwoOptChange(const T_GRAPHE_MATRICIEL& g, const TNodeInfo& Cycle, int i, int j) {
  // The legs inside the reversed section are left out, which is exact only if they cost the same
  // both ways; TwoOpt and SimAn therefore demand a simple graph. New legs of 3 and 4 replacing old
  // ones of 6 and 5 give -4.
  return g.A[Cycle[i]][Cycle[j]] + g.A[Cycle[i + 1]][Cycle[j + 1]] - g.A[Cycle[i]][Cycle[i + 1]] -
         g.A[Cycle[j]][Cycle[j + 1]];
}

void CheckClosedTour(const T_GRAPHE_MATRICIEL& g, const char* sMethod) {
  // The closed tour takes one position more than the nodes.
  if (g.NX >= kMaxNode) T_GRAPHE::Error(std::string(sMethod) + ": trop de sommets");
  // Indices start at 1, so NX nodes need NX + 1 rows and columns.
  if (g.A.Rows() < std::size_t{g.NX} + 1 || g.A.Cols() < std::size_t{g.NX} + 1)
    T_GRAPHE::Error(std::string(sMethod) + ": matrice trop petite");
}

// Shared body of the three insertion heuristics: choose a node outside the tour, put it at its
// cheapest place, and add the increase to C. Nearest and Farthest choose by d and search one place
// per step; Best evaluates the places of all remaining nodes, which costs a factor of about NX
// more. Ties go to the lowest node number.
void Insertion(const T_GRAPHE_MATRICIEL& g, TInsertion kind, TNodeInfo& Cycle, TCost& C, const char* sMethod) {
  CheckClosedTour(g, sMethod);
  C = 0;
  if (g.NX == 0) return;
  TInsertionTour tour(g);
  TNodeCost d{};
  for (Node k = 2; k <= g.NX; ++k) d[k] = g.A[k][1];
  // Node 1 is already in the tour, so NX - 1 insertions complete it. With one node the loop is
  // skipped and the cycle is 1, 1 at cost 0.
  for (int step = 1; step < g.NX; ++step) {
    Node pick = 0, place = 0;
    TCost delta = 0;
    if (kind == TInsertion::Best) {
      for (Node k = 2; k <= g.NX; ++k) {
        if (tour.In(k)) continue;
        TCost dk = 0;
        const Node at = tour.BestPlace(k, dk);
        if (pick == 0 || dk < delta) {
          pick = k;
          place = at;
          delta = dk;
        }
      }
    } else {
      for (Node k = 2; k <= g.NX; ++k) {
        if (tour.In(k)) continue;
        if (pick == 0 || (kind == TInsertion::Nearest ? d[k] < d[pick] : d[k] > d[pick])) pick = k;
      }
      place = tour.BestPlace(pick, delta);
    }
    tour.Insert(pick, place);
    C += delta;
    // Keeps d current against the node just added, without rescanning the tour. For Farthest, d[k]
    // is the largest cost from k to a tour node; otherwise it is the smallest.
    for (Node k = 2; k <= g.NX; ++k)
      if (!tour.In(k))
        d[k] = kind == TInsertion::Farthest ? std::max(d[k], g.A[k][pick]) : std::min(d[k], g.A[k][pick]);
  }
  tour.ToCycle(Cycle);
}

}  // namespace

// ---- T_GRAPHE utilities ----

void T_GRAPHE::Pause(const std::string& Msg) { ShowMessage(Msg); }

// Stores the sizes and the kind in the graph. The base class does not store NoArc, so a caller
// that needs it takes it from the returned header.
TGraphFileHeader T_GRAPHE::OpenGraphFile(TGraphTextReader& r, const std::string& FileName,
                                         const std::string& sDefaultExt) {
  r.Open(FileName, sDefaultExt);
  const TGraphFileHeader h = r.ReadHeader();
  NX = static_cast<Node>(h.NX);
  NY = static_cast<Node>(h.NY);
  Simple = h.Simple;
  return h;
}

double T_GRAPHE::Chrono() { return Now(); }

// Follows the father links from t back to s, then unstacks them so that Path[1] is s and
// Path[Last] is t. An unreached t gives Last = 0, and t equal to s gives a path of one node.
void T_GRAPHE::GetPath(Node s, Node t, const TNodeInfo& Father, TNodeInfo& Path, Node& Last) const {
  if (Father[s] != s) Error("GetPath: la derniere BFS/DFS n'est pas partie de s");
  Last = 0;
  if (Father[t] == 0) return;
  T_PILE_FILE stack;
  Node x = t;
  stack.Push(x);
  while (x != s) {
    x = Father[x];
    // A predecessor array that loops without reaching s is no search tree.
    if (x == 0 || stack.InSet(x)) Error("GetPath: la derniere BFS/DFS n'est pas partie de s");
    stack.Push(x);
  }
  while (!stack.SetIsEmpty()) stack.Pop(Path[++Last]);
}

// Checks positions 1..N and reports the first difference through Error.
void T_GRAPHE::Compare(const TNodeCost& A, const TNodeCost& B, Node N) {
  for (Node i = 1; i <= N; ++i)
    if (A[i] != B[i]) Error("Compare: A et B different a l'indice " + IntToStr(i) + "\a");
}

// ---- Random matrices and files ----

void T_GRAPHE_MATRICIEL::RandMatrix(Node iNX, Node iNY, bool bSimple, bool bLoopLess, bool bLayered, TCost CMin,
                                    TCost CMax, TCost iNoArc, double GenProb, int RSeed, bool Reset) {
  if (iNY != 0 && !bSimple) Error("RandMatrix: graphe biparti mais oriente");
  if (bSimple && bLayered) Error("RandMatrix: graphe en couches mais non oriente");
  if (bLayered && !bLoopLess) Error("RandMatrix: graphe en couches avec boucles permises");
  if (bSimple && !bLoopLess) Error("RandMatrix: graphe simple avec boucles permises");
  // A drawn cost equal to NoArc would read as a missing arc, so the marker must lie outside the
  // interval.
  if (CMin <= iNoArc && iNoArc <= CMax) Error("RandMatrix: RNoArc dans [CMin,CMax]");
  if (!(GenProb >= 0 && GenProb <= 1)) Error("RandMatrix: probabilite invalide");
  if (CMax < CMin) Error("RandMatrix: intervalle [CMin,CMax] invalide");
  if (iNX + iNY > kMaxGraphOrder) Error("RandMatrix: NX+NY trop grand");

  // Seeding comes after the checks, so refused parameters disturb neither the generator nor the
  // current graph.
  TRandomGenerator& rnd = SeedGlobalRandom(RSeed, Reset);
  NX = iNX;
  NY = iNY;
  NoArc = iNoArc;
  Simple = bSimple;
  const Node cols = Columns(*this);
  A.SetLength(std::size_t{NX} + 1, std::size_t{cols} + 1);
  for (std::size_t i = 0; i < A.Rows(); ++i) std::fill_n(A[i], A.Cols(), NoArc);
  // Both bounds are included: 5..9 gives a range of 5 values.
  const auto range = static_cast<std::uint32_t>(CMax - CMin + 1);
  auto draw = [&]() { return CMin + static_cast<TCost>(rnd.Random(range)); };
  // Bipartite and plain directed graphs draw the whole rectangle. Otherwise j starts above i: a
  // simple graph mirrors the value, while a layered one keeps arcs from lower to higher numbers,
  // which rules out circuits.
  const bool bAll = NY > 0 || (!bSimple && !bLayered);
  for (Node i = 1; i <= NX; ++i)
    for (Node j = bAll ? 1 : i + 1; j <= cols; ++j) {
      // A cost is drawn just for accepted cells, so the cell order and this test fix the random
      // sequence. Reordering them would change the matrix obtained from a given seed.
      if (!(rnd.Random() < GenProb)) continue;
      A[i][j] = draw();
      if (!bAll && bSimple) A[j][i] = A[i][j];
    }
  // Loops are erased after drawing, so the other cells are the same for a seed whether loops are
  // allowed or not. In a bipartite graph A[i][i] joins two different nodes and stays.
  if (bLoopLess && NY == 0)
    for (Node i = 1; i <= NX; ++i) A[i][i] = NoArc;
}

// Reads one line per row, with an optional "row:" label. The sizes and entries are stored as they
// are read, so a later error leaves the graph partly replaced.
void T_GRAPHE_MATRICIEL::ReadMatrix(const std::string& FileName) {
  TGraphTextReader r;
  NoArc = OpenGraphFile(r, FileName, ".MAT").NoArc;
  const Node cols = Columns(*this);
  A.SetLength(std::size_t{NX} + 1, std::size_t{cols} + 1);
  for (Node i = 1; i <= NX; ++i) {
    if (!r.NextLine()) Error("ReadMatrix: matrice incomplete");
    const std::string& line = r.Line();
    std::size_t pos = 0;
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::size_t at = 0;
      bool bRow = false;
      try {
        // The label must be the expected row number and reading must stop exactly at the colon. A
        // number that fails to parse is caught below, so both cases give the same message with the
        // file line.
        bRow = r.ReadInteger(at, INT32_MIN, INT32_MAX) == i && at == colon;
      } catch (const E_EXCEPTION_U_GRAPHES&) {
      }
      if (!bRow) Error("ReadMatrix: indice ligne invalide,ligne fichier:" + IntToStr(r.LineNb()));
      pos = colon + 1;
    }
    for (Node j = 1; j <= cols; ++j) A[i][j] = r.ReadInteger(pos, std::int64_t{INT32_MIN} + 1, INT32_MAX);
  }
  // Symmetry and an empty diagonal are required of a simple non-bipartite graph; rows and columns
  // are different nodes in a bipartite one.
  if (!Simple || NY != 0) return;
  for (Node i = 1; i <= NX; ++i) {
    for (Node j = 1; j < i; ++j)
      if (A[i][j] != A[j][i]) Error("ReadMatrix: asymetrie en i=" + IntToStr(i) + ",j=" + IntToStr(j));
    if (A[i][i] != NoArc) Error("ReadMatrix: boucle dans graphe simple, i=" + IntToStr(i));
  }
}

namespace {

// The listing shared by the file and the memo; lines go to add, in order.
void MatrixListing(const T_GRAPHE_MATRICIEL& g, const std::string& Msg, std::uint8_t Width, int Break,
                   const char* sTooWide, const std::function<void(const std::string&)>& out) {
  const Node cols = Columns(g);
  // Bipartite columns are labelled with their node numbers, which follow those of the rows: NX + 1
  // onwards.
  const Node first = g.NY > 0 ? static_cast<Node>(g.NX + 1) : Node{1};
  long long m = 0;
  int w2 = Digits(first + cols - 1);
  for (Node i = 1; i <= g.NX; ++i)
    for (Node j = 1; j <= cols; ++j) {
      if (g.A[i][j] != g.NoArc) ++m;
      // One width serves labels and entries, and NoArc entries count too because they are printed.
      w2 = std::max(w2, Digits(g.A[i][j]));
    }
  const int w = Digits(g.NX);
  int K = cols;
  // A row takes w + 2 characters before its values, then w2 + 1 per column. With Width 40, w = 2
  // and w2 = 3, (40 - 4) / 4 gives 9 columns and a row of 39 characters, the last column having no
  // comma. Width 0 means no cut.
  if (Width > 0) K = std::min<int>(K, std::max(0, (Width - w - 2) / (w2 + 1)));
  const bool bCut = g.NX > 0 && m > 0 && K < cols;
  if (g.NX > 0 && m > 0 && w + 2 + K * (w2 + 1) - 1 > 254) T_GRAPHE::Error(sTooWide);

  out("");
  if (!Msg.empty()) out(Msg[0] == '*' ? Msg : "* " + Msg);
  std::string header =
      "NX=" + IntToStr(g.NX) + ", NY=" + IntToStr(g.NY) + ", NOARC=" + IntToStr(g.NoArc) + ", M=" + IntToStr(m);
  if (g.NY > 0)
    header += ", BIPARTI";
  else if (g.Simple)
    header += ", SIMPLE";
  out(header);
  if (bCut) std::cout << "* WIDTH trop petit: lignes coupees" << std::endl;

  // Starts at one more than the lines already shown, the cut notice included. With Break 10 a
  // pause therefore comes after 9 lines, and again after 9 more since count restarts at 1.
  int count = 4 + (bCut ? 1 : 0) - (Msg.empty() ? 1 : 0);
  auto add = [&](const std::string& line) {
    out(line);
    if (Break > 0 && ++count >= Break) {
      T_GRAPHE::Pause("Cliquer pour continuer");
      count = 1;
    }
  };
  if (g.NX == 0) {
    add("* Graphe vide!");
  } else if (m == 0) {
    add("* Graphe n'ayant que des sommets isoles!");
  } else {
    // The star plus w + 1 characters puts the colon under the one in the rows, whose prefix is
    // also w + 2 wide.
    std::string numbers = "*" + PadLeft(":", w + 1);
    for (int j = 0; j < K; ++j) numbers += (j > 0 ? "," : "") + PadLeft(IntToStr(first + j), w2);
    add(numbers);
    add("*" + std::string(static_cast<std::size_t>(w), '-') + ":" +
        std::string(static_cast<std::size_t>(std::max(0, (w2 + 1) * K - 1)), '-'));
    for (Node i = 1; i <= g.NX; ++i) {
      std::string row = PadLeft(IntToStr(i), w) + " :";
      for (int j = 1; j <= K; ++j) row += (j > 1 ? "," : "") + PadLeft(IntToStr(g.A[i][j]), w2);
      add(row);
    }
  }
  if (Break > 0) T_GRAPHE::Pause("Fin de listing. Click pour continuer...");
}

}  // namespace

void T_GRAPHE_MATRICIEL::WriteMatrix(std::ostream& F, const std::string& Msg, std::uint8_t Width, int Break) const {
  MatrixListing(*this, Msg, Width, Break, "WriteMatrix: lignes de matrice de + de 254 caracteres",
                [&F](const std::string& line) { F << line << '\n'; });
}

// Lines are appended to MON_MEMO; what it already holds is kept.
void T_GRAPHE_MATRICIEL::AFFMatrix(std::vector<std::string>& MON_MEMO, const std::string& Msg, std::uint8_t Width,
                                   int Break) const {
  MatrixListing(*this, Msg, Width, Break, "WriteMatrix: lignes de matrice de + de 254 caractdres",
                [&MON_MEMO](const std::string& line) { MON_MEMO.push_back(line); });
}

// ---- The list-graph form and the assignment ----

std::unique_ptr<T_GRAPHE_LISTE> T_GRAPHE_MATRICIEL::Pack() const {
  // A matrix may hold one node more than a list graph: HEAD ends at node 1001.
  if (NX + NY > kMaxGraphOrder) Error("Pack: NX+NY trop grand");
  auto h = std::make_unique<T_GRAPHE_LISTE>();
  h->NX = NX;
  h->NY = NY;
  h->Simple = Simple;
  const Node cols = Columns(*this);
  ArcNum m = 0;
  auto arc = [&](Node to, TCost cost) {
    // Arcs are numbered from 1. When the list graph has no W array, the costs are dropped and just
    // the structure is kept.
    h->SUCC[++m] = to;
    if (h->W) (*h->W)[m] = static_cast<std::int32_t>(cost);
  };
  for (Node i = 1; i <= NX; ++i) {
    // The arcs of node i run from HEAD[i] to HEAD[i + 1] - 1, so nodes must be filled in
    // increasing order. An empty row simply shares its start with the next node.
    h->HEAD[i] = m + 1;
    for (Node j = 1; j <= cols; ++j)
      if (A[i][j] != NoArc) arc(static_cast<Node>(NY > 0 ? NX + j : j), A[i][j]);
  }
  // Lists each bipartite edge again from its column side. With NX = NY = 2 and A[1][2] as sole
  // edge, arc 1 is 1->4 and arc 2 is 4->1, so HEAD is 1, 2, 2, 2, 3. With NY = 0 nothing is added.
  for (Node j = 1; j <= NY; ++j) {
    h->HEAD[NX + j] = m + 1;
    for (Node i = 1; i <= NX; ++i)
      if (A[i][j] != NoArc) arc(i, A[i][j]);
  }
  // Closing entry: without it the arc range of the last node would have no end.
  h->HEAD[NX + NY + 1] = m + 1;
  h->M = m;
  return h;
}

// Solves the assignment as a minimum-cost flow: source to rows, rows to columns, columns to sink.
// Card is the flow obtained, K its cost, and Mate uses graph numbering, so column j appears as NX
// + j and an unmatched node as 0.
void T_GRAPHE_MATRICIEL::Assignment(Node& Card, TCost& K, TNodeInfo& Mate) const {
  if (NY == 0) Error("Assignment: graphe non biparti");
  if (NX + NY + 2 > kMaxGraphOrder) Error("Assignment: NX+NY trop grand");
  const Node source = static_cast<Node>(NX + NY + 1), sink = static_cast<Node>(NX + NY + 2);
  T_GRAPHE_LISTE net;
  net.NX = sink;
  net.NY = 0;
  net.Simple = false;
  auto C = std::make_unique<TArcCost>();
  auto W = std::make_unique<TArcCost>();
  auto PHI = std::make_unique<TArcCost>();
  ArcNum m = 0;
  auto arc = [&](Node to, std::int32_t cap, TCost cost) {
    net.SUCC[++m] = to;
    (*C)[m] = cap;
    (*W)[m] = static_cast<std::int32_t>(cost);
  };
  for (Node i = 1; i <= NX; ++i) {
    net.HEAD[i] = m + 1;
    // These arcs need no real limit: the unit arcs from the source and to the sink already hold
    // each row and column to one match.
    for (Node j = 1; j <= NY; ++j)
      if (A[i][j] != NoArc) arc(static_cast<Node>(NX + j), INT32_MAX, A[i][j]);
  }
  for (Node j = 1; j <= NY; ++j) {
    net.HEAD[NX + j] = m + 1;
    arc(sink, 1, 0);
  }
  // The source is numbered after the columns, so its arcs come after theirs; HEAD must follow node
  // order.
  net.HEAD[source] = m + 1;
  for (Node i = 1; i <= NX; ++i) arc(i, 1, 0);
  // The sink has no outgoing arcs, hence two equal HEAD entries.
  net.HEAD[sink] = m + 1;
  net.HEAD[sink + 1] = m + 1;
  net.M = m;

  TCost F = 0;
  // No matching can exceed the smaller side, so that is the flow requested.
  net.Busacker(*C, *W, source, sink, std::min(NX, NY), F, K, *PHI);
  Card = static_cast<Node>(F);
  std::fill(Mate.begin(), Mate.end(), Node{0});
  for (Node i = 1; i <= NX; ++i)
    for (ArcNum k = net.HEAD[i]; k < net.HEAD[i + 1]; ++k)
      if ((*PHI)[k] > 0) {
        Mate[i] = net.SUCC[k];
        Mate[net.SUCC[k]] = i;
        break;
      }
}

// ---- Node file ----

void T_GRAPHE_MATRICIEL::LitNoeuds(const std::string& sNomFichier) {
  std::string sText;
  if (!TryReadTextFile(sNomFichier, sText))
    throw EInOutError("Cannot open file \"" + sNomFichier + "\". The file does not exist");
  const std::vector<std::string> lines = SplitLines(sText);
  // Slot 0 is a placeholder, so nodes are numbered from 1 like the matrix rows.
  Tabnoeuds t(1);
  // The first line is skipped as a heading; blank first fields are skipped below.
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const std::vector<std::string> f = SplitString(lines[l], '\t');
    if (Trim(f[0]).empty()) continue;
    // Fields up to index 7 are read; index 5 is required to be present but its value is not used.
    if (f.size() < 8) Error("LitNoeuds: champs manquants ligne " + IntToStr(static_cast<int>(l + 1)));
    // The size counts slot 0, so this test still admits node number kMaxNode and refuses the next
    // one.
    if (t.size() > kMaxNode) Error("LitNoeuds: trop de sommets");
    TXNode n;
    n.Noeud = f[0];
    n.TypeNode = StrToInt(Trim(f[1]));
    n.X = StrToInt(Trim(f[2]));
    n.Y = StrToInt(Trim(f[3]));
    n.Duree = StrToInt(Trim(f[4]));
    n.Debut = StrToInt(Trim(f[6]));
    n.Fin = StrToInt(Trim(f[7]));
    t.push_back(std::move(n));
  }
  const auto n = static_cast<Node>(t.size() - 1);
  if (n > 0) t[0] = t[1];
  // The graph changes only from here on, so a line refused during parsing leaves the previous
  // nodes and matrix in place.
  Noeuds = std::move(t);
  NX = n;
  NY = 0;
  Simple = true;
  NoArc = 0;
  A.SetLength(std::size_t{n} + 1, std::size_t{n} + 1);
  for (Node i = 1; i <= n; ++i)
    for (Node j = 1; j <= n; ++j) {
      const TXNode &a = Noeuds[i], &b = Noeuds[j];
      // Stored coordinates are integers in units of 1/100000, and GetFlatDistance receives Y
      // before X. The distance is divided by 1000 and rounded to an integer cost.
      A[i][j] =
          i == j ? 0 : Round(GetFlatDistance(a.Y / 100000.0, a.X / 100000.0, b.Y / 100000.0, b.X / 100000.0) / 1000);
    }
}

// ---- Closed tours ----

void T_GRAPHE_MATRICIEL::NearestIns(TNodeInfo& Cycle, TCost& C) const {
  Insertion(*this, TInsertion::Nearest, Cycle, C, "NearestIns");
}

void T_GRAPHE_MATRICIEL::FarthestIns(TNodeInfo& Cycle, TCost& C) const {
  Insertion(*this, TInsertion::Farthest, Cycle, C, "FarthestIns");
}

void T_GRAPHE_MATRICIEL::BestIns(TNodeInfo& Cycle, TCost& C) const {
  Insertion(*this, TInsertion::Best, Cycle, C, "BestIns");
}

// Repeats the best 2-opt move over all pairs until none lowers the cost. Each round is quadratic
// in NX, since a move's change is computed from four legs.
void T_GRAPHE_MATRICIEL::TwoOpt(TNodeInfo& Cycle, TCost& C) {
  if (!Simple) Error("TwoOpt: graphe orient‚");
  CheckClosedTour(*this, "TwoOpt");
  NearestNeib(Cycle, C);
  if (NX == 0) return;
  // The start order leaves the way back open, and its cost leaves out the legs to node NX and
  // back: the tour is closed and costed whole before it is improved.
  Cycle[NX + 1] = Cycle[1];
  C = TourCost(*this, Cycle);
  for (;;) {
    // Starting at 0 accepts strict gains alone, so the cost falls at each round and the loop ends.
    TCost best = 0;
    int bi = 0, bj = 0;
    // The two removed legs must not share a node, hence j from i + 2, and no j = NX when i = 1
    // because both legs touch the first node. For NX = 5 the pairs are 1 with 3..4, 2 with 4..5,
    // and 3 with 5.
    for (int i = 1; i <= NX - 2; ++i)
      for (int j = i + 2; j <= (i == 1 ? NX - 1 : NX); ++j) {
        const TCost d = TwoOptChange(*this, Cycle, i, j);
        if (d < best) {
          best = d;
          bi = i;
          bj = j;
        }
      }
    if (bi == 0) break;
    // Reverses positions bi + 1 to bj; the end iterator is one past bj. Positions 1 and NX + 1
    // never move, so the tour stays closed.
    std::reverse(Cycle.begin() + bi + 1, Cycle.begin() + bj + 1);
    C += best;
  }
}

// Simulated annealing on random 2-opt moves from the tour 1..NX. Worse tours may be accepted, so
// the best one is kept aside and returned. NIter counts the moves tried over all passes.
void T_GRAPHE_MATRICIEL::SimAn(double T0, double Coef, double Eps, int NPass, int RSeed, bool Reset, TNodeInfo& Cycle,
                               TCost& C, int& NIter) const {
  if (!Simple) Error("SimAn: graphe oriente");
  // A pass cools until the temperature falls below Eps: that takes a factor below 1 and an
  // Eps above 0 (a temperature that reaches 0 stays there).
  if (!std::isfinite(T0) || !(Coef < 1) || !(Eps > 0) || !std::isfinite(Eps))
    Error("SimAn: parametres de refroidissement sans fin");
  CheckClosedTour(*this, "SimAn");
  TRandomGenerator& rnd = SeedGlobalRandom(RSeed, Reset);
  NIter = 0;
  C = 0;
  if (NX == 0) return;
  for (int p = 1; p <= NX; ++p) Cycle[p] = static_cast<Node>(p);
  Cycle[NX + 1] = 1;
  C = TourCost(*this, Cycle);
  if (NX < 3) return;
  TNodeInfo best = Cycle;
  TCost bestC = C;
  int passes = NPass & 0xFF;  // the pass count is one byte
  // A masked count of 0 stands for 256, so NPass 256 runs 256 passes while 257 runs 1.
  if (passes == 0) passes = 256;
  double T = T0;
  for (int pass = 1; pass <= passes; ++pass) {
    double temperature = T;
    // Later passes start cooler, at T0, T0/2, T0/4 and so on, but go on from the current tour, not
    // from the best. The do loop tries at least one move even if the start is already below Eps.
    T /= 2;
    do {
      ++NIter;
      const int i = 1 + static_cast<int>(rnd.Random(static_cast<std::uint32_t>(NX - 2)));
      // Draws from the same pairs as TwoOpt. For NX = 6, i = 1 gives j in 3..5 and i = 4 leaves j
      // = 6.
      const int j = i + 2 + static_cast<int>(rnd.Random(static_cast<std::uint32_t>(i == 1 ? NX - i - 2 : NX - i - 1)));
      const TCost d = TwoOptChange(*this, Cycle, i, j);
      bool bAccept = d <= 0;
      // Beyond a ratio of 32 the acceptance chance is about 1e-14, so the move is refused without
      // using a random number. Changing this limit would shift the random sequence for a given
      // seed.
      if (!bAccept && static_cast<double>(d) / temperature <= 32)
        bAccept = std::exp(-static_cast<double>(d) / temperature) > rnd.Random();
      if (bAccept) {
        C += d;
        std::reverse(Cycle.begin() + i + 1, Cycle.begin() + j + 1);
        if (C < bestC) {
          bestC = C;
          best = Cycle;
        }
      }
      temperature *= Coef;
    } while (!(temperature < Eps));
  }
  Cycle = best;
  C = bestC;
}

}  // namespace tarnivo
