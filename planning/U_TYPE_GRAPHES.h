#pragma once
// Types shared by the graph classes: node numbers, tour orders, the node description, the cost
// matrix, and the arc numbers and arc arrays of the list graph. A graph holds at most 1001
// nodes (a tour of at most 999 steps between its two depots); node 0 takes no part.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/large_block.h"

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
  std::vector<TCost, TLargeBlockAllocator<TCost>> data_;  // 8 MB for a full tour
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

// ---- Arcs of the list graph ----
// A list graph has at most 1000 nodes (the first and second side of a bipartite graph
// together) and at most 1,001,001 arcs, numbered from 1; arc 0 means no arc.
inline constexpr Node kMaxGraphOrder = 1000;
using ArcNum = std::uint32_t;
inline constexpr ArcNum kMaxArc = 1001001;
inline constexpr std::size_t kArcSlots = std::size_t{kMaxArc} + 1;  // positions 0..1,001,001

// A bucket of the bucket space: 0..1023.
using BuckNo = std::uint16_t;
inline constexpr std::size_t kBuckets = 1024;

// A fixed-size value array kept on the heap: the arc arrays hold a million entries, too many
// for the stack. Every entry starts at 0; copies are whole copies. The storage comes zeroed
// from the system, so pages that are never written cost no memory.
template <class T, std::size_t N>
class THeapArray {
  static_assert(std::is_trivially_copyable_v<T>);

public:
  THeapArray() : p_(static_cast<T*>(std::calloc(N, sizeof(T)))) {
    if (!p_) throw std::bad_alloc();
  }
  THeapArray(const THeapArray& o) : THeapArray() { std::copy_n(o.p_.get(), N, p_.get()); }
  THeapArray& operator=(const THeapArray& o) {
    if (this != &o) std::copy_n(o.p_.get(), N, p_.get());
    return *this;
  }
  T& operator[](std::size_t i) { return p_[i]; }
  const T& operator[](std::size_t i) const { return p_[i]; }
  T* data() { return p_.get(); }
  const T* data() const { return p_.get(); }
  static constexpr std::size_t size() { return N; }

private:
  struct TFree {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T[], TFree> p_;
};

// One cost, capacity or flow per arc.
using TArcCost = THeapArray<std::int32_t, kArcSlots>;
using PTArcCost = TArcCost*;
// One arc number per arc.
using TInverse = THeapArray<ArcNum, kArcSlots>;
using PTInverse = TInverse*;
// First arc of each node in the list graph.
using THead = std::array<ArcNum, kNodeSlots>;
// End node of each arc; also a walk, as a sequence of nodes.
using TSucc = THeapArray<Node, kArcSlots>;
using PTSucc = TSucc*;

// Predecessors of all-pairs paths, [from][to] with both from 0 to 1001.
class NodeMatrix {
public:
  Node* operator[](std::size_t i) { return cells_.data() + i * kNodeSlots; }
  const Node* operator[](std::size_t i) const { return cells_.data() + i * kNodeSlots; }

private:
  THeapArray<Node, kNodeSlots * kNodeSlots> cells_;
};

}  // namespace tarnivo
