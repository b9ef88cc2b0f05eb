#pragma once
// Types shared by the graph classes of the local optimiser: node numbers, tour orders, the
// node description and the cost matrix. A graph holds at most 1001 nodes (a tour of at most
// 999 steps between its two depots); node 0 takes no part.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnivo {

using Node = std::uint16_t;
inline constexpr Node kMaxNode = 1001;
inline constexpr std::size_t kNodeSlots = kMaxNode + 1;  // positions 0..1001

// Costs and their sums are 64-bit: driving seconds or metres over a thousand legs must not wrap.
using TCost = std::int64_t;

// A tour order: position p holds the node visited p-th.
using TNodeInfo = std::array<Node, kNodeSlots>;
using TNodeCost = std::array<TCost, kNodeSlots>;

// One row of costs, for readers that build a matrix row by row.
using Ligne = std::vector<TCost>;

// The cost matrix [from][to], both from 1 (row and column 0 exist and take no part), held in one
// contiguous block so that the search reads a row through one pointer.
class CostMatrix {
public:
  // Sizes the matrix to rows x cols, every cost 0.
  void SetLength(std::size_t rows, std::size_t cols) {
    data_.assign(rows * cols, 0);
    rows_ = rows;
    cols_ = cols;
  }
  void Clear() {
    data_.clear();
    data_.shrink_to_fit();
    rows_ = cols_ = 0;
  }
  std::size_t Rows() const { return rows_; }
  std::size_t Cols() const { return cols_; }
  TCost* operator[](std::size_t i) { return data_.data() + i * cols_; }
  const TCost* operator[](std::size_t i) const { return data_.data() + i * cols_; }

private:
  std::vector<TCost> data_;
  std::size_t rows_ = 0;
  std::size_t cols_ = 0;
};

// The description of one node. X and Y are longitude and latitude in 1e-5 degree.
struct TXNode {
  std::string Noeud;   // name: a step id as decimal text, or "DEPOT"
  std::string Groupe;  // two different nodes of one group cost 0 to each other
  int X = 0;
  int Y = 0;
  int XEcran = 0;
  int YEcran = 0;
  int Duree = 0;  // the fields below serve the time-window search
  int Debut = 0;
  int Fin = 0;
  int LeRetard = 0;
  int Avance = 0;
  int CoutActuel = 0;
  int DebutChemin = 0;
  int TypeNode = 0;
  int RealDebut = 0;
  int RealFin = 0;
  int NoTransport = 0;
  int NoOrder = 0;
  int TypeLink = 0;
};

// Nodes indexed like the graph (entry 0 takes no part).
using Tabnoeuds = std::vector<TXNode>;

}  // namespace tarnivo
