#pragma once
// T_GRAPHE_LISTE, the graph library's sparse graph: the arcs leaving node x are numbered
// HEAD[x]..HEAD[x+1]-1 (forward star), SUCC[k] is the end node of arc k. Up to 1000 nodes and
// 1,001,001 arcs. An undirected graph (Simple) holds each edge {x, y} as the two arcs x->y and
// y->x with equal costs and has no loop; a bipartite graph (NY > 0) has the sides 1..NX and
// NX+1..NX+NY and is undirected. Besides its own cost array W, the algorithms take cost,
// capacity and flow arrays indexed by arc number, so one graph carries several.
//
// Outputs: node labels are TNodeCost with kInfinity for a node not reached; predecessor arrays
// are TNodeInfo where 0 marks a node not reached and the start node is its own predecessor.
// Every failure raises E_EXCEPTION_U_GRAPHES. Work arrays are allocated once per call; nothing
// is kept between calls, and only the random generator's seed is shared.
#include <memory>
#include <string>
#include <vector>

#include "planning/U_GRAPHES.h"
#include "planning/U_TYPE_GRAPHES.h"

namespace tarnivo {

inline constexpr TCost kInfinity = 2147483647;

// The arcs entering each node y of a list graph, built within the operations that need them:
// Arc[Head[y]..Head[y+1]-1] are their numbers in the graph and From[] their start nodes, in
// increasing arc order.
struct TPredLists {
  std::vector<ArcNum> Head;
  std::vector<Node> From;
  std::vector<ArcNum> Arc;
};

class T_GRAPHE_LISTE : public T_GRAPHE {
public:
  T_GRAPHE_LISTE();
  ~T_GRAPHE_LISTE() override;

  ArcNum LIRE_Head(Node x) const { return HEAD[x]; }
  void ECRIRE_Head(Node x, ArcNum k) { HEAD[x] = k; }
  Node LIRE_Succ(ArcNum k) const { return SUCC[k]; }
  void ECRIRE_Succ(ArcNum k, Node y) { SUCC[k] = y; }
  ArcNum Getp_M() const { return M; }
  void Setp_M(ArcNum m) { M = m; }
  // The graph's own cost array.
  PTArcCost LIRE_COUTS() const { return W.get(); }

  // ---- Building, files, degrees ----

  // A random graph. Only nodes 1..NX get arcs; their ends are the second side (bipartite), the
  // nodes j > i (undirected or layered, so a layered graph has no circuit), every j != i
  // (directed without loops) or every node. Small or dense graphs draw each candidate arc;
  // others draw round(GenProb x candidates) arcs spread by expected out-degree. Costs, in W,
  // are CMin + a draw in [0, CMax-CMin]; an undirected graph then gets the reverse arcs. The
  // seed of the process-wide generator is RSeed, or the clock when Reset; the same arguments
  // give the same graph.
  void RandGraph(Node iNX, Node iNY, bool bSimple, bool bLoopLess, bool bLayered, int iCMin, int iCMax, double dGenProb,
                 int iRSeed, bool bReset);
  // Reads a ".GRA" file; W1..W3 (each may be null) receive the first, second, third cost of
  // every arc. A failure leaves the arcs read so far.
  void ReadGraph(const std::string& FileName, PTArcCost W1, PTArcCost W2, PTArcCost W3);
  // The graph in the ".GRA" format as the lines of a memo (cleared first). The costs written
  // are those of W1..W3 (the first ones given), at the arc's number or at Inv[k]; long
  // successor lists go on continuation lines of at most Width characters. With Break > 0 the
  // user is asked to click every Break lines.
  void WriteGraph(std::vector<std::string>& MON_MEMO, PTArcCost W1, PTArcCost W2, PTArcCost W3, PTInverse Inv,
                  const std::string& Msg, std::uint8_t Width, int Break) const;
  // The same graph as a cost matrix whose missing arcs hold NoArc; columns are the second side
  // for a bipartite graph. Raises when an arc's cost (in W) equals NoArc.
  std::unique_ptr<T_GRAPHE_MATRICIEL> UnPack(int NoArc) const;
  // Makes the graph undirected: loops dropped, every missing reverse arc added with the costs
  // of its arc; each given cost array is rewritten in the new arc numbering. Raises on a pair
  // entered twice and on an arc whose reverse has other costs.
  void MakeGraphSimple(PTArcCost W1, PTArcCost W2, PTArcCost W3);
  // Whether the arcs pair up as the two directions of edges with equal given costs, without
  // loops. Raises on a pair met twice.
  bool GraphIsSimple(PTArcCost W1, PTArcCost W2, PTArcCost W3) const;

  void InDegrees(TNodeInfo& D) const;
  Node OutDegree(Node x) const { return static_cast<Node>(HEAD[x + 1] - HEAD[x]); }
  Node MaxOutDegree() const;
  // Nodes that have at least one loop.
  int CountLoops() const override;

  // ---- Search and connectivity ----

  // Connected components of an undirected graph, numbered 1..NCC from the lowest node.
  void AllCC(Node& NCC, TNodeInfo& CC) const;
  // Strongly connected components (Tarjan), numbered as their roots finish.
  void AllSCC(Node& NSCC, TNodeInfo& SCC) const;
  // Visit numbers from 1 at s and the search tree's fathers (Father[s] = s; 0 not reached).
  void BFS(Node s, TNodeInfo& BFN, TNodeInfo& Father) const;
  void DFS(Node s, TNodeInfo& DFN, TNodeInfo& Father) const;
  // A 2-colouring (1 and 2) of an undirected graph; Bip false at the first edge whose ends
  // share a colour.
  void Bipartite(bool& Bip, TNodeInfo& Color) const;
  // H := the reverse graph of this directed graph; Inv[h] (when given) is the number in this
  // graph of H's arc h.
  void BuildPreds(T_GRAPHE_LISTE& H, PTInverse Inv) const;
  // One circuit of a directed graph: Circuit[1..Size], each node followed by the next one,
  // the last one back to the first; Size = 0 when there is none.
  void GetCircuit(TNodeInfo& Circuit, Node& Size) const;
  // Topological layers of a directed graph: Layer[x], and the nodes layer by layer in
  // Sorted[1..N]; NLayer = 0 when a circuit keeps some node out.
  void GetLayers(Node& NLayer, TNodeInfo& Layer, TNodeInfo& Sorted) const;

  // ---- Shortest paths ----
  // V[x] is the cost of a cheapest path from s to x, P[x] the node before x on it.

  // Any costs; NegCirc when a circuit of negative cost is reachable from s.
  void Bellman(const TArcCost& W, Node s, TNodeCost& V, TNodeInfo& P, bool& NegCirc) const;
  // Non-negative costs; stops once t is settled (t = 0: every node).
  void Dijkstra(const TArcCost& W, Node s, Node t, TNodeCost& V, TNodeInfo& P) const;
  // Non-negative costs, with the heap; labels every reachable node (t is not used).
  void DijHeap(const TArcCost& W, Node s, Node t, TNodeCost& V, TNodeInfo& P) const;
  // Costs 0..1023, with 1024 circular buckets; stops once t leaves its bucket.
  void Bucket(const TArcCost& W, Node s, Node t, TNodeCost& V, TNodeInfo& P) const;
  // Label-correcting methods; the costs must have no negative circuit reachable from s.
  void ESOPO(const TArcCost& W, Node s, TNodeCost& V, TNodeInfo& P) const;
  void FIFO(const TArcCost& W, Node s, TNodeCost& V, TNodeInfo& P) const;
  // All pairs; V must hold rows and columns 0..N. P[i][j] is the node before j on a path from
  // i. NegCirc (and an early stop) on a circuit of negative cost.
  void Floyd(const TArcCost& W, CostMatrix& V, NodeMatrix& P, bool& NegCirc) const;
  // Longest paths from Alpha in a directed graph without circuit, Alpha alone in the first
  // layer and Omega alone in the last one (earliest start times of a schedule).
  void Schedule(const TArcCost& W, Node Alpha, Node Omega, TNodeCost& V, TNodeInfo& P) const;

  // ---- Flows ----
  // C holds the capacities, PHI receives the flow of each arc, F its value.

  // Maximum flow: breadth-first augmenting paths; with capacity scaling; with shortest
  // augmenting paths on distance labels.
  void Fulkerson(const TArcCost& C, Node s, Node t, TCost& F, TArcCost& PHI) const;
  void Scaling(const TArcCost& C, Node s, Node t, TCost& F, TArcCost& PHI) const;
  void Ahuja(const TArcCost& C, Node s, Node t, TCost& F, TArcCost& PHI) const;
  // Raises unless PHI is a flow of value F from s to t within the capacities C.
  void CheckFlow(const TArcCost& C, Node s, Node t, TCost F, const TArcCost& PHI) const;
  // A flow of value ReqF (or the largest below it) at least cost K, the costs W having no
  // negative circuit.
  void Busacker(const TArcCost& C, const TArcCost& W, Node s, Node t, TCost ReqF, TCost& F, TCost& K,
                TArcCost& PHI) const;
  // Maximum matching of a bipartite graph; Mate[x] = 0 for an unmatched node.
  void BipMatch(Node& Card, TNodeInfo& Mate) const;

  // ---- Trees ----

  // Minimum spanning tree (or forest) of an undirected graph: edges Node1[k]-Node2[k] for
  // k in 1..NEdge, of total cost Weight.
  void KRUSKAL(const TArcCost& W, TCost& Weight, Node& NEdge, TNodeInfo& Node1, TNodeInfo& Node2) const;
  // Minimum spanning tree grown from node 1: Node1[k] joins the tree through Node2[k].
  void PRIM(const TArcCost& W, TCost& Weight, Node& NEdge, TNodeInfo& Node1, TNodeInfo& Node2) const;
  // Minimum-cost arborescence rooted at s over the nodes reachable from s: Pred[x] is the
  // start of the arc entering x (Pred[s] = s, 0 for a node not reachable).
  void EDMONDS(const TArcCost& W, Node s, TCost& Weight, TNodeInfo& Pred) const;

  // ---- Walks ----
  // Walk[1..Last] is the walk as a node sequence.

  // An Euler walk of an undirected graph (Found when it uses every edge).
  void EulerChain(bool& Found, TSucc& Walk, ArcNum& Last) const;
  // An Euler walk of a directed graph (Found when it uses every arc).
  void EulerPath(bool& Found, TSucc& Walk, ArcNum& Last) const;
  // A cheapest closed walk of a strongly connected directed graph using every arc at least
  // once; K is its cost.
  void Postman(const TArcCost& W, TSucc& Walk, ArcNum& Last, TCost& K) const;

  // ---- Colouring of an undirected graph ----
  // Color[x] in 1..NC for every node, 0 for a node left uncoloured; neighbours are the
  // successors. Orders are TNodeInfo holding every node once in positions 1..N.

  // The nodes by non-increasing degree, by heap sort on T_Heap (its tie rules decide).
  void DegreeOrder(TNodeInfo& V) const;
  // V filled from position N down: each step the lowest-numbered node with the fewest
  // neighbours not yet placed; D[x] is that count.
  void SmallestLastOrder(TNodeInfo& V, TNodeInfo& D) const;
  // Upper bounds on the colours needed.
  Node BS1() const;
  Node BS2() const;
  Node BS3() const;
  // Each node of V in turn gets the smallest colour no coloured neighbour carries.
  void SeqColor(const TNodeInfo& V, TNodeInfo& Color, Node& NC) const;
  // SeqColor in the order 1..N, in DegreeOrder, in SmallestLastOrder.
  void FFS(TNodeInfo& Color, Node& NC) const;
  void LFS(TNodeInfo& Color, Node& NC) const;
  void SLS(TNodeInfo& Color, Node& NC) const;
  // The uncoloured node of most distinct neighbour colours next (larger degree, then lower
  // number, on ties).
  void DSatur(TNodeInfo& Color, Node& NC) const;
  // Pairwise exchanges of the LFS order while one gives fewer colours.
  void Local(TNodeInfo& Color, Node& NC) const;
  // Simulated annealing over orders: NPass passes from T0, each at half the previous start,
  // cooling by Coef until the temperature falls below Eps. The process-wide generator is
  // seeded with RSeed, or from the clock when Reset. memo1 receives nothing. Coef must be
  // below 1, Eps above 0 and T0 finite, so that every pass ends.
  void SimAn(std::vector<std::string>* memo1, double T0, double Coef, double Eps, int NPass, int RSeed, bool Reset,
             TNodeInfo& Color, Node& NC, int& NIter) const;
  // Tabu search for a colouring with one colour fewer than the best one so far, from DSatur
  // down; NT (at most 101) is the length of the tabu list, NItMax (at least 1) the moves of one
  // search; NIter the moves of the last search.
  void TabuCol(int NT, int NItMax, TNodeInfo& Color, Node& NC, int& NIter) const;
  // Exact tree search in DegreeOrder entering at most MaxDown levels; NDown counts them. Before
  // its first complete colouring every node is uncoloured and NC is N + 1.
  void Backtrack(int MaxDown, TNodeInfo& Color, Node& NC, int& NDown) const;
  // Raises unless Color is a colouring of every node with exactly the colours 1..NC.
  void Check(const TNodeInfo& Color, Node NC) const;

  THead HEAD{};
  TSucc SUCC;
  std::unique_ptr<TArcCost> W;
  ArcNum M = 0;

private:
  TPredLists BuildPredLists() const;
  Node Order() const { return static_cast<Node>(NX + NY); }
  // FIFO, or with bRelabelledFirst ESOPO: a node labelled again while out of the queue joins
  // its front.
  void LabelCorrecting(const TArcCost& W, Node s, TNodeCost& V, TNodeInfo& P, bool bRelabelledFirst) const;
  // Raises sMessage unless the graph is undirected (bSimple) or directed (!bSimple).
  void RequireKind(bool bSimple, const char* sMessage) const;
};

}  // namespace tarnivo
