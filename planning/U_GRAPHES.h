#pragma once
// The graphs of the local optimiser: T_GRAPHE, the base of every graph kind, and
// T_GRAPHE_MATRICIEL, the complete graph of one tour held as a cost matrix, with the filling of
// its costs, the nearest-neighbour start order and the tabu searches that improve it.
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "planning/U_TYPE_GRAPHES.h"

namespace tarnivo {

class TTabuList;
class T_GRAPHE_LISTE;
class TGraphTextReader;
struct TGraphFileHeader;

class E_EXCEPTION_U_GRAPHES : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kGraphErrorPrefix = "Unite: U_GRAPHES, Message : ";

// The value of an order in the time-window search, lower winning: the lateness penalty, then
// the route's duration (minutes), then its driving (minutes).
struct TTWCost {
  TCost iPenalty = 0;
  TCost iDuration = 0;
  double dDriving = 0;
  bool operator<(const TTWCost& o) const {
    if (iPenalty != o.iPenalty) return iPenalty < o.iPenalty;
    if (iDuration != o.iDuration) return iDuration < o.iDuration;
    return dDriving < o.dDriving;
  }
};
// An order that breaks the precedence of a transport's steps, or runs past every time.
inline constexpr TTWCost kTWRejected{2147483647, 2147483647, 2147483647.0};

class T_GRAPHE {
public:
  T_GRAPHE() = default;
  virtual ~T_GRAPHE() = default;
  T_GRAPHE(const T_GRAPHE&) = delete;
  T_GRAPHE& operator=(const T_GRAPHE&) = delete;

  Node p_NX() const { return NX; }
  void p_NX(Node n) { NX = n; }
  Node p_NY() const { return NY; }
  void p_NY(Node n) { NY = n; }
  bool p_Simple() const { return Simple; }
  void p_Simple(bool b) { Simple = b; }

  // Number of nodes that carry an arc to themselves.
  virtual int CountLoops() const = 0;

  // Raises E_EXCEPTION_U_GRAPHES with the unit prefix before sMsg.
  [[noreturn]] static void Error(const std::string& sMsg);

  // Shows the text in a message box and waits for it to be closed.
  static void Pause(const std::string& Msg);
  // The current date and time.
  static double Chrono();
  Node GraphOrder() const { return static_cast<Node>(NX + NY); }
  // Path[1..Last]: the path from s to t in the predecessor array of the last search from s
  // (Father[s] = s); Last = 0 when t was not reached.
  void GetPath(Node s, Node t, const TNodeInfo& Father, TNodeInfo& Path, Node& Last) const;
  // Raises at the first index of 1..N where the two arrays differ.
  static void Compare(const TNodeCost& A, const TNodeCost& B, Node N);

  // Opens a graph text file for r (sDefaultExt added to a name without one) and reads its
  // header into NX, NY and Simple.
  TGraphFileHeader OpenGraphFile(TGraphTextReader& r, const std::string& FileName, const std::string& sDefaultExt);

  // Text reader state of the graph file readers.
  std::ifstream WFile;
  std::string WLine;
  int WLineNb = 0;
  std::string LNE;

  Node NX = 0;
  Node NY = 0;  // > 0 only for bipartite graphs
  Tabnoeuds Noeuds;
  bool Simple = false;  // undirected: costs are taken as the same both ways
};

class T_GRAPHE_MATRICIEL : public T_GRAPHE {
public:
  T_GRAPHE_MATRICIEL();
  ~T_GRAPHE_MATRICIEL() override;

  TCost p_NoArc() const { return NoArc; }
  void p_NoArc(TCost v) { NoArc = v; }

  int CountLoops() const override;

  TCost LIRE_A(Node i, Node j) const { return A[i][j]; }
  void ECRIRE_A(Node i, Node j, TCost x) { A[i][j] = x; }

  // Sets up the graph of NbNodes nodes described by t[1..NbNodes] and fills A[1..][1..]: 0 on
  // the diagonal and between two nodes of one group, else driving seconds from GetDistTime when
  // iOrvaneRoute > 0, else straight-line metres. A must already hold NbNodes + 1 rows and columns.
  void InitialiserGraphe(const Tabnoeuds& t, int NbNodes, bool bUseMatrix, int iOrvaneRoute);

  using TNodePairTest = std::function<bool(const TXNode&, const TXNode&)>;
  using TNodePairCost = std::function<TCost(const TXNode&, const TXNode&)>;
  // Fills A[1..NbNodes][1..NbNodes] from Noeuds row by row, every cell reported in iPhase: 0 on
  // the diagonal and between two nodes that bFree pairs, else cost(from, to).
  void FillCosts(int NbNodes, int iPhase, const TNodePairTest& bFree, const TNodePairCost& cost);
  // Latitude and longitude in degrees of Noeuds[1..NbNodes].
  std::vector<std::pair<double, double>> NodePositions(int NbNodes) const;

  // Start order: node 1 first, node NX last, each next node the cheapest free one from the node
  // placed last (lowest number on equal costs). C is the cost of the chosen legs plus the leg
  // from the last placed node back to node 1.
  void NearestNeib(TNodeInfo& Cycle, TCost& C);

  // 2-opt tabu search from the nearest-neighbour order, both ends fixed. Cycle receives the best
  // order, C its cost as the search reckons it, NIter the moves applied. Stops when no move is
  // left that is not tabu, after NItMax moves, after NItWI moves without a new best (0: at the
  // first new best), or after as many moves without a new best as the tabu list is long.
  void TabuInitial(int NT, int NItMax, int NItWI, TNodeInfo& Cycle, TCost& C, int& NIter, Tabnoeuds& TNOD);

  // Variant valuing each move by the whole cost of the order with two nodes exchanged, with a
  // tabu list that grows while no new best is found; reports progress in phase 6.
  void Tabu1(int NT, int NItMax, int NItWI, TNodeInfo& Cycle, TCost& C, int& NIter, Tabnoeuds& TNOD);

  // ---- Matrices of their own, files ----
  // A random matrix: rows 1..iNX, columns 1..iNY of the second side (bipartite) or 1..iNX,
  // every cell NoArc or, with probability GenProb, an arc of cost CMin + a draw in
  // [0, CMax - CMin]; an undirected or layered graph draws only above the diagonal (the
  // undirected one mirrored). The process-wide generator is seeded with RSeed, or from the
  // clock when Reset. A is sized here.
  void RandMatrix(Node iNX, Node iNY, bool bSimple, bool bLoopLess, bool bLayered, TCost CMin, TCost CMax, TCost iNoArc,
                  double GenProb, int RSeed, bool Reset);
  // Reads a ".MAT" file (the graph text reader's format: header, then one row per line,
  // optionally numbered "i:"); A is sized from the header.
  void ReadMatrix(const std::string& FileName);
  // The matrix in the ".MAT" layout that ReadMatrix reads back, to a text file or as the lines
  // of a memo (appended). Width (0: no limit) bounds the columns shown; with Break > 0 the user
  // is asked to click every Break lines.
  void WriteMatrix(std::ostream& F, const std::string& Msg, std::uint8_t Width, int Break) const;
  void AFFMatrix(std::vector<std::string>& MON_MEMO, const std::string& Msg, std::uint8_t Width, int Break) const;
  // The same graph as a list graph, the costs in its cost array; refused beyond the list graph's
  // 1000 nodes.
  std::unique_ptr<T_GRAPHE_LISTE> Pack() const;
  // Least-cost matching of a bipartite graph as a flow: Card pairs of total cost K;
  // Mate[x] is x's partner, 0 when unmatched.
  void Assignment(Node& Card, TCost& K, TNodeInfo& Mate) const;
  // Reads the nodes of a TAB-separated file (a heading line, then name, type, X, Y, duration, an
  // unused field, window start and end) and fills A with straight-line kilometres.
  void LitNoeuds(const std::string& sNomFichier);

  // ---- Closed tours from node 1: Cycle[1..NX+1], back to node 1 at the end ----
  // Insertion heuristics: each step inserts a node outside the tour where it costs least; C is
  // the sum of those costs. The node is the nearest to the tour, the farthest, or the one of
  // the cheapest insertion of all.
  void NearestIns(TNodeInfo& Cycle, TCost& C) const;
  void FarthestIns(TNodeInfo& Cycle, TCost& C) const;
  void BestIns(TNodeInfo& Cycle, TCost& C) const;
  // 2-opt descent from the nearest-neighbour order, taking the best move each time.
  void TwoOpt(TNodeInfo& Cycle, TCost& C);
  // Simulated annealing of 2-opt moves from the tour 1, 2, ..., NX. NPass passes (taken modulo
  // 256, 0 meaning 256), each cooling from the current temperature by Coef until below Eps, the
  // temperature halved from pass to pass; Cycle is the best tour met, NIter the moves drawn.
  // Parameters with which a pass would never end are refused.
  void SimAn(double T0, double Coef, double Eps, int NPass, int RSeed, bool Reset, TNodeInfo& Cycle, TCost& C,
             int& NIter) const;

  // ---- Time-window search (U_GRAPHES_twtabu.cpp) ----
  // Exchanges of two nodes between the fixed ends, each order valued by CoutCycle2; the tabu
  // list (at most 101 moves) holds the 2-opt attribute of each move made. Cycle receives the
  // best order, C its duration, NIter the moves, TNOD[1..NX] the nodes in that order. Stops
  // when no move is left, after NItMax moves or after NItWI moves without a new best.
  void Tabu(int NT, int NItMax, int NItWI, TNodeInfo& Cycle, TCost& C, int& NIter, Tabnoeuds& TNOD);
  // The value of the order Cycle[1..NX] with the nodes' windows (Debut..Fin), lengths (Duree),
  // the matrix in seconds and the lunch break iBeginPause/iDurationPause: the route starts as
  // late as it can without making a node later, waits for each window, takes lunch once, and
  // a node reached t minutes after its window end costs t x iCOEFLEGERRETARD, plus
  // iPENALITERETARD beyond the tolerance iRETARDADMISSIBLE.
  TTWCost CoutCycle2(const TNodeInfo& Cycle) const;

  CostMatrix A;
  TCost NoArc = 0;  // the cost that stands for a missing arc
  // Parameters of the time-window search.
  int iBeginPause = 0;
  int iDurationPause = 0;
  int iPENALITERETARD = 0;
  int iRETARDADMISSIBLE = 0;
  float iCOEFLEGERRETARD = 0;

protected:
  // Raises unless NX fits the tour arrays and A holds rows and columns 0..NX.
  void CheckTourSize(const char* sMethod) const;

private:
  enum class TMoveValue { Exchange2Opt, WholeSwappedOrder };
  void RunTabu(TMoveValue value, int NT, int NItMax, int NItWI, TNodeInfo& Cycle, TCost& C, int& NIter);

  // Working storage of the searches, kept between calls so that a search allocates nothing once
  // the graph has run one.
  std::unique_ptr<TTabuList> tabu_;
  TNodeInfo bestCycle_{};
  TNodeCost legs_{};
};

}  // namespace tarnivo
