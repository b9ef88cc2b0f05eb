#pragma once
// The fixed-capacity containers of the graph library: a binary heap of nodes ordered by a cost
// array that its user owns, a node set that is both a stack and a queue, a hash table of arcs
// keyed by their two end nodes, and a space of circular bucket lists of nodes. Every operation
// works on arrays sized once at creation and allocates nothing.
#include <memory>
#include <string>
#include <vector>

#include "planning/U_TYPE_GRAPHES.h"
#include "platform/sysutils.h"

namespace tarnivo {

class E_EXCEPTION_HEAP : public Exception {
public:
  using Exception::Exception;
};
class E_EXCEPTION_PILE_FILE : public Exception {
public:
  using Exception::Exception;
};
class E_EXCEPTION_HASHING : public Exception {
public:
  using Exception::Exception;
};

// Minimum at position 1, positions 1..Num, children of position a at 2a and 2a+1. The costs
// stay with the user: each operation that moves nodes compares W[node]. Comparisons are strict,
// so a node never passes a parent or child of equal cost and equal costs leave in the order
// they reached the top.
class T_Heap {
public:
  void ClearHeap();
  // Nothing happens when x is already in the heap, even if its cost dropped: the user that
  // lowers the cost of a node in the heap calls MoveUp itself.
  void HeapInsert(const TNodeCost& W, Node x);
  bool HeapIsEmpty() const { return Num == 0; }
  bool InHeap(Node x) const { return Where[x] != 0; }
  // Removes and returns the node of smallest cost; raises E_EXCEPTION_HEAP when empty.
  void HeapMin(const TNodeCost& W, Node& x);
  // Restore the order after x's cost grew (MoveDown) or shrank (MoveUp).
  void MoveDown(const TNodeCost& W, Node x);
  void MoveUp(const TNodeCost& W, Node x);

  Node p_num() const { return Num; }
  TNodeInfo* Pt_body() { return &Body; }
  TNodeInfo* Pt_where() { return &Where; }
  Node LIRE_Body(Node i) const { return Body[i]; }
  void ECRIRE_Body(Node i, Node x) { Body[i] = x; }
  Node LIRE_Where(Node i) const { return Where[i]; }
  void ECRIRE_Where(Node i, Node x) { Where[i] = x; }

  TNodeInfo Body{};  // the heap, positions 1..Num
  Node Num = 0;
  TNodeInfo Where{};  // position of each node in Body, 0 when not in the heap
};

// A set of nodes held as a circular singly linked list: Next[Last] is the head. Used with
// EnQueue it is a queue, with Push a stack; mixing both gives a double-ended queue.
class T_PILE_FILE {
public:
  void CLEAR();
  bool SetIsEmpty() const { return Num == 0; }
  bool InSet(Node x) const { return Next[x] != 0; }
  Node CardOfSet() const { return Num; }
  // Head and tail; raise E_EXCEPTION_PILE_FILE when the set is empty.
  Node Front() const;
  Node Rear() const;
  // Add x at the tail / at the head; nothing happens when x is already in the set.
  void EnQueue(Node x);
  void Push(Node x);
  // Remove and return the head; raise E_EXCEPTION_PILE_FILE when the set is empty.
  void DeQueue(Node& x);
  void Pop(Node& x) { DeQueue(x); }

  Node Last = 0;
  TNodeInfo Next{};  // 0: not in the set; a set of one node x has Next[x] = x
  Node Num = 0;
};

// Arcs (x, y) -> arc number, by coalesced chaining over slots 0..iCapacity-1: the home slot of
// a pair lies in [0, iCapacity-1); pairs whose home slot is taken go to overflow slots handed
// out downward from iCapacity-1, never slot 0. Slots are freed only by ClearHashTable. The full
// table (1,001,001 slots, as many as a graph has arcs) has the home slots [0, 1,001,000); a
// table sized for fewer pairs folds them onto its own range, so that a small graph does not
// pay for the full table.
class T_HashTable {
public:
  explicit T_HashTable(ArcNum iCapacity = kMaxArc);
  ~T_HashTable();
  T_HashTable(const T_HashTable&) = delete;
  T_HashTable& operator=(const T_HashTable&) = delete;

  void ClearHashTable();
  // The home slot of (x, y) in the full table: a generator of the program's kind seeded with x
  // draws once in [0, 1,001,000), times y, modulo 1,001,000. A local generator leaves the
  // process-wide seed alone.
  static ArcNum HomeSlot(Node x, Node y);
  // p := the slot holding (x, y) when present; else the last slot of the chain of its home
  // slot, or the home slot itself when free.
  void HashSearch(Node x, Node y, ArcNum& p) const;
  bool HashFound(Node x, Node y, ArcNum p) const { return XNode[p] == x && YNode[p] == y; }
  // Stores (x, y, k) at p, the slot HashSearch returned, or when p is taken in a new overflow
  // slot linked after it. Raises E_EXCEPTION_HASHING when no overflow slot is left; the table
  // then stays full until cleared.
  void HashCreate(ArcNum p, Node x, Node y, ArcNum k);

  ArcNum p_Lowest() const { return Lowest; }
  Node LIRE_XNode(ArcNum p) const { return XNode[p]; }
  void ECRIRE_XNode(ArcNum p, Node x) { XNode[p] = x; }
  Node LIRE_YNode(ArcNum p) const { return YNode[p]; }
  void ECRIRE_YNode(ArcNum p, Node y) { YNode[p] = y; }
  ArcNum LIRE_ArcPos(ArcNum p) const { return ArcPos[p]; }
  void ECRIRE_ArcPos(ArcNum p, ArcNum k) { ArcPos[p] = k; }
  std::int32_t LIRE_WWork(ArcNum k) const { return (*WWork)[k]; }
  void ECRIRE_WWork(ArcNum k, std::int32_t v) { (*WWork)[k] = v; }
  TArcCost ACCEDER_WWork() const { return *WWork; }
  // The work array itself, for users that fill and copy it whole.
  TArcCost& WorkCosts() { return *WWork; }

private:
  ArcNum iCapacity_;        // slots 0..iCapacity_-1 hold pairs
  std::vector<Node> XNode;  // 0 marks a free slot
  std::vector<Node> YNode;
  std::vector<ArcNum> ArcPos;
  std::vector<ArcNum> Next;  // next slot of the chain, 0 at its end
  ArcNum Lowest;
  // Indexed by arc number, for the table's users; its pages cost memory only once written.
  std::unique_ptr<TArcCost> WWork;
};

// Up to 1024 circular doubly linked lists of nodes; a node belongs to at most one of them.
class T_BuckSpace {
public:
  Node LIRE_First(BuckNo i) const { return First[i]; }
  void ECRIRE_First(BuckNo i, Node x) { First[i] = x; }
  // x becomes the first node of bucket b, placed just before the old first node in the circle.
  void PushInto(BuckNo b, Node x);
  // Removes and returns the first node of b (0 when b is empty); the next one becomes first.
  void PopFrom(BuckNo b, Node& x);
  // Unlinks x from b; when x was first its successor becomes first, when alone b empties.
  void RemoveFrom(BuckNo b, Node x);

  std::array<Node, kBuckets> First{};
  TNodeInfo Next{};
  TNodeInfo Prev{};
};

}  // namespace tarnivo
