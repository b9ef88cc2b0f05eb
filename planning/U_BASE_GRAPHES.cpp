/*
 * Implements the node heap, the stack and queue set, the arc hash table and the bucket lists on
 * index arrays instead of linked objects. In all of them 0 means absent, free or end of chain, so
 * node 0 cannot be stored. Membership is read from the same arrays that hold positions or links,
 * which is why each removal must reset its entry to 0.
 */
#include "planning/U_BASE_GRAPHES.h"

#include <algorithm>

#include "planning/random_generator.h"

namespace tarnivo {

// ---- T_Heap ----

void T_Heap::ClearHeap() {
  Num = 0;
  Where.fill(0);
}

void T_Heap::HeapInsert(const TNodeCost& W, Node x) {
  if (Where[x] != 0) return;
  ++Num;
  Body[Num] = x;
  Where[x] = Num;
  // W[x] must be set before the insertion, since the climb from the last position compares it with
  // the parents' costs.
  MoveUp(W, x);
}

void T_Heap::HeapMin(const TNodeCost& W, Node& x) {
  if (Num == 0) throw E_EXCEPTION_HEAP("Unite: U_BASE_GRAPHES, Methode : HeapMin, Message : tas vide");
  x = Body[1];
  Where[x] = 0;
  const Node last = Body[Num];
  --Num;
  // When the heap held one node, last is x itself, and restoring Where[last] would mark the
  // removed node as present.
  if (Num > 0) {
    Body[1] = last;
    Where[last] = 1;
    MoveDown(W, last);
  }
}

void T_Heap::MoveUp(const TNodeCost& W, Node x) {
  Node a = Where[x];
  // Parents slide down into the gap and x is written once at the end: from position 5 it can climb
  // to 2, then 1.
  while (a > 1 && W[x] < W[Body[a / 2]]) {
    const Node parent = Body[a / 2];
    Body[a] = parent;
    Where[parent] = a;
    a /= 2;
  }
  Body[a] = x;
  Where[x] = a;
}

void T_Heap::MoveDown(const TNodeCost& W, Node x) {
  Node a = Where[x];
  for (;;) {
    unsigned i = 2u * a;
    if (i > Num) break;
    if (i < Num && W[Body[i + 1]] < W[Body[i]]) ++i;  // the left child on equal costs
    if (!(W[Body[i]] < W[x])) break;
    const Node child = Body[i];
    Body[a] = child;
    Where[child] = a;
    a = static_cast<Node>(i);
  }
  Body[a] = x;
  Where[x] = a;
}

// ---- T_PILE_FILE ----

namespace {
[[noreturn]] void EmptySet(const char* sMethod) {
  throw E_EXCEPTION_PILE_FILE(std::string("Unite: U_BASE_GRAPHES, Methode : ") + sMethod + ", Message : ensemble vide");
}
}  // namespace

void T_PILE_FILE::CLEAR() {
  Num = 0;
  Last = 0;
  Next.fill(0);
}

Node T_PILE_FILE::Front() const {
  if (Num == 0) EmptySet("Front");
  return Next[Last];
}

Node T_PILE_FILE::Rear() const {
  if (Num == 0) EmptySet("Rear");
  return Last;
}

void T_PILE_FILE::EnQueue(Node x) {
  if (Next[x] != 0) return;
  if (Num == 0) {
    Next[x] = x;
  } else {
    // x goes between tail and head; moving Last to it makes it the tail, whereas Push makes the
    // same links but leaves Last, so x becomes the head.
    Next[x] = Next[Last];
    Next[Last] = x;
  }
  Last = x;
  ++Num;
}

void T_PILE_FILE::Push(Node x) {
  if (Next[x] != 0) return;
  if (Num == 0) {
    Next[x] = x;
    Last = x;
  } else {
    Next[x] = Next[Last];
    Next[Last] = x;
  }
  ++Num;
}

void T_PILE_FILE::DeQueue(Node& x) {
  if (Num == 0) EmptySet("DeQueue");
  x = Next[Last];
  // With a single node, x equals Last and this line changes nothing; clearing Next[x] afterwards
  // empties the ring.
  Next[Last] = Next[x];
  Next[x] = 0;
  if (--Num == 0) Last = 0;
}

// ---- T_HashTable ----

namespace {
inline constexpr ArcNum kFullHomeSlots = 1001000;
}  // namespace

T_HashTable::T_HashTable(ArcNum iCapacity)
    : iCapacity_(std::clamp<ArcNum>(iCapacity, 2, kMaxArc)), XNode(iCapacity_ + 1u, 0), YNode(iCapacity_ + 1u, 0),
      ArcPos(iCapacity_ + 1u, 0), Next(iCapacity_ + 1u, 0), Lowest(iCapacity_), WWork(std::make_unique<TArcCost>()) {}

T_HashTable::~T_HashTable() = default;

void T_HashTable::ClearHashTable() {
  Lowest = iCapacity_;
  std::fill(XNode.begin(), XNode.end(), 0);
  std::fill(Next.begin(), Next.end(), 0);
}

ArcNum T_HashTable::HomeSlot(Node x, Node y) {
  TRandomGenerator generator(x);
  const std::uint64_t draw = generator.Random(kFullHomeSlots);
  return static_cast<ArcNum>(draw * y % kFullHomeSlots);
}

void T_HashTable::HashSearch(Node x, Node y, ArcNum& p) const {
  // The modulus keeps the last slot out of the home range: capacity 10 gives homes 0 to 8 and a
  // first overflow slot of 9. The constructor's minimum of 2 keeps the modulus above zero.
  p = HomeSlot(x, y) % (iCapacity_ - 1);
  if (XNode[p] == 0) return;
  while (!HashFound(x, y, p) && Next[p] != 0) p = Next[p];
}

void T_HashTable::HashCreate(ArcNum p, Node x, Node y, ArcNum k) {
  if (XNode[p] != 0) {
    while (Lowest > 0) {
      --Lowest;
      if (Lowest == 0 || XNode[Lowest] == 0) break;
    }
    if (Lowest == 0)
      throw E_EXCEPTION_HASHING(
          "Unite : U_BASE_GRAPHES, Methode : HashCreate, Message : debordement de table de hashing");
    // This overwrites the link of p, so p must end its chain. HashSearch may return a slot inside
    // a chain when the pair exists; check HashFound before creating.
    Next[p] = Lowest;
    p = Lowest;
  }
  XNode[p] = x;
  YNode[p] = y;
  ArcPos[p] = k;
  Next[p] = 0;
}

// ---- T_BuckSpace ----

void T_BuckSpace::PushInto(BuckNo b, Node x) {
  const Node first = First[b];
  if (first == 0) {
    Next[x] = x;
    Prev[x] = x;
  } else {
    const Node before = Prev[first];
    Next[before] = x;
    Prev[x] = before;
    Next[x] = first;
    Prev[first] = x;
  }
  First[b] = x;
}

void T_BuckSpace::PopFrom(BuckNo b, Node& x) {
  x = First[b];
  if (x != 0) RemoveFrom(b, x);
}

void T_BuckSpace::RemoveFrom(BuckNo b, Node x) {
  // x must belong to b: a node alone in another bucket would empty b here and leave its own bucket
  // pointing at it.
  if (Next[x] == x) {
    First[b] = 0;
  } else {
    Next[Prev[x]] = Next[x];
    Prev[Next[x]] = Prev[x];
    if (First[b] == x) First[b] = Next[x];
  }
  Next[x] = 0;
  Prev[x] = 0;
}

}  // namespace tarnivo
