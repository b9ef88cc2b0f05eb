/*
 * Pins down the exact behaviour of the random generator and of the graph containers: heap, stack
 * and queue, hash table from node pairs to arc numbers, and buckets. Small helpers fill or drain a
 * container through its own methods and return the order in which nodes leave. Those orders
 * include ties and repeated inserts, so a change that is still correct in theory can fail here.
 * Where a container raises, the tests mostly compare the whole message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planning/U_BASE_GRAPHES.h"
#include "planning/random_generator.h"

namespace tarnivo {
namespace {

// Returns the text of the E that f raises. An exception of another type passes through and fails
// the test, and a normal return gives a text that matches no expected message.
template <class E, class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "(nothing raised)";
}

TEST(RandomGenerator, DrawsTheKnownSequenceFromASeed) {
  // Each draw first moves the seed to seed * 134775813 + 1, modulo 2^32, then scales it to the
  // range. From seed 0 the seeds are 1 and 134775814; times 100 and divided by 2^32 they give 0
  // and 3.
  TRandomGenerator r(0);
  std::vector<std::uint32_t> draws;
  for (int i = 0; i < 10; ++i) draws.push_back(r.Random(100));
  EXPECT_EQ(draws, (std::vector<std::uint32_t>{0, 3, 86, 20, 27, 67, 31, 16, 37, 42}));
  EXPECT_EQ(r.Random(0), 0u);

  TRandomGenerator real(0);
  EXPECT_DOUBLE_EQ(real.Random(), 1.0 / 4294967296.0);  // seed 1
  EXPECT_DOUBLE_EQ(real.Random(), 134775814.0 / 4294967296.0);
}

TEST(RandomGenerator, LocalInstancesLeaveTheProcessWideSeedAlone) {
  GlobalRandom().RandSeed = 77;
  TRandomGenerator local(5);
  local.Random(10);
  // Computing a home slot must not advance the shared seed either, or hash look-ups would alter
  // the sequence that other users of GlobalRandom draw.
  T_HashTable::HomeSlot(3, 4);
  EXPECT_EQ(GlobalRandom().RandSeed, 77u);
  GlobalRandom().Random(10);
  // Unsigned arithmetic wraps at 2^32 just as the generator does: 10377737602 becomes 1787803010.
  EXPECT_EQ(GlobalRandom().RandSeed, 77u * 134775813u + 1u);
}

// ---- Heap ----

std::vector<Node> HeapOrder(const TNodeCost& w, std::initializer_list<Node> nodes) {
  // The costs stay outside the heap and are passed to each call, so w must hold the same values
  // while the heap is filled and drained.
  T_Heap h;
  for (Node x : nodes) h.HeapInsert(w, x);
  std::vector<Node> out;
  while (!h.HeapIsEmpty()) {
    Node x = 0;
    h.HeapMin(w, x);
    EXPECT_FALSE(h.InHeap(x));
    out.push_back(x);
  }
  return out;
}

TEST(Heap, EqualCostsNeverSwap) {
  TNodeCost w{};
  w[1] = 5;
  w[2] = 3;
  w[3] = 5;
  w[4] = 3;
  w[5] = 1;
  // Nodes 1 and 3 both cost 5, and the first inserted leaves first whatever its number. This is no
  // general rule for ties, as the five-node case shows.
  EXPECT_EQ(HeapOrder(w, {3, 1}), (std::vector<Node>{3, 1}));
  EXPECT_EQ(HeapOrder(w, {1, 3}), (std::vector<Node>{1, 3}));
  // Inserting gives 5, 2, 3, 1, 4 (4 stops below 2, of equal cost). After 5 leaves, 4 comes up
  // to the top and does not pass its equal child 2, so it leaves before 2; 3 stays above 1.
  EXPECT_EQ(HeapOrder(w, {1, 2, 3, 4, 5}), (std::vector<Node>{5, 4, 2, 3, 1}));
}

TEST(Heap, ADuplicateInsertChangesNothingUntilMoveUp) {
  T_Heap h;
  TNodeCost w{};
  w[1] = 1;
  w[2] = 2;
  w[3] = 3;
  for (Node x : {1, 2, 3}) h.HeapInsert(w, x);
  // Changing a cost does not move the node. After lowering it the caller has to call MoveUp, and
  // after raising it MoveDown; until then the heap order is stale.
  w[3] = 0;
  h.HeapInsert(w, 3);
  EXPECT_EQ(h.p_num(), 3);
  EXPECT_EQ(h.LIRE_Where(3), 3);
  EXPECT_EQ(h.LIRE_Body(1), 1);
  h.MoveUp(w, 3);
  EXPECT_EQ(h.LIRE_Body(1), 3);
  EXPECT_EQ(h.LIRE_Where(3), 1);

  w[3] = 9;  // grows again
  // Node 3 is at the top with 2 and 1 below it. It must change places with the cheaper child, 1,
  // for the next minimum to be right.
  h.MoveDown(w, 3);
  Node x = 0;
  h.HeapMin(w, x);
  EXPECT_EQ(x, 1);
}

TEST(Heap, EmptyHeapMinRaisesAndClearEmpties) {
  T_Heap h;
  TNodeCost w{};
  Node x = 0;
  EXPECT_EQ(MessageOf<E_EXCEPTION_HEAP>([&] { h.HeapMin(w, x); }),
            "Unite: U_BASE_GRAPHES, Methode : HeapMin, Message : tas vide");
  h.HeapInsert(w, 7);
  h.ClearHeap();
  EXPECT_TRUE(h.HeapIsEmpty());
  EXPECT_FALSE(h.InHeap(7));
}

// ---- Stack and queue ----

std::vector<Node> Drain(T_PILE_FILE& s) {
  // DeQueue takes from the head, so the result lists the set from head to tail.
  std::vector<Node> out;
  while (!s.SetIsEmpty()) {
    Node x = 0;
    s.DeQueue(x);
    EXPECT_FALSE(s.InSet(x));
    out.push_back(x);
  }
  return out;
}

TEST(PileFile, PushAddsAtTheHeadAndEnQueueAtTheTail) {
  T_PILE_FILE s;
  s.Push(1);     // a
  s.Push(2);     // b
  s.EnQueue(3);  // c
  EXPECT_EQ(s.Front(), 2);
  EXPECT_EQ(s.Rear(), 3);
  // The set reads 2, 1, 3 from head to tail. A node already present keeps its place, whichever end
  // it is added to again.
  s.Push(1);  // already in: order unchanged
  s.EnQueue(2);
  EXPECT_EQ(s.CardOfSet(), 3);
  EXPECT_EQ(Drain(s), (std::vector<Node>{2, 1, 3}));

  s.EnQueue(4);
  s.EnQueue(5);
  s.Push(6);
  Node x = 0;
  s.Pop(x);
  EXPECT_EQ(x, 6);
  EXPECT_EQ(Drain(s), (std::vector<Node>{4, 5}));
}

TEST(PileFile, ASetOfOneNodeIsItsOwnHeadAndTail) {
  T_PILE_FILE s;
  s.EnQueue(9);
  EXPECT_EQ(s.Front(), 9);
  EXPECT_EQ(s.Rear(), 9);
  Node x = 0;
  // Removing the sole node has to reset both ends, or the Push below would leave Rear on the node
  // that has gone.
  s.DeQueue(x);
  EXPECT_EQ(x, 9);
  EXPECT_TRUE(s.SetIsEmpty());
  s.Push(4);  // a set emptied works as a new one
  EXPECT_EQ(s.Rear(), 4);
  s.CLEAR();
  EXPECT_FALSE(s.InSet(4));
}

TEST(PileFile, AnEmptySetRaisesTheMethodsMessage) {
  T_PILE_FILE s;
  Node x = 0;
  const std::string prefix = "Unite: U_BASE_GRAPHES, Methode : ";
  EXPECT_EQ(MessageOf<E_EXCEPTION_PILE_FILE>([&] { s.Front(); }), prefix + "Front, Message : ensemble vide");
  EXPECT_EQ(MessageOf<E_EXCEPTION_PILE_FILE>([&] { s.Rear(); }), prefix + "Rear, Message : ensemble vide");
  EXPECT_EQ(MessageOf<E_EXCEPTION_PILE_FILE>([&] { s.DeQueue(x); }), prefix + "DeQueue, Message : ensemble vide");
  // Pop takes from the head as DeQueue does, and on an empty set its message carries DeQueue's
  // name.
  EXPECT_EQ(MessageOf<E_EXCEPTION_PILE_FILE>([&] { s.Pop(x); }), prefix + "DeQueue, Message : ensemble vide");
}

// ---- Hash table ----

ArcNum Find(const T_HashTable& t, Node x, Node y) {
  // HashSearch yields a slot whether or not the pair is there, so HashFound must confirm it before
  // the arc number is read. 0 means absent, which is why the tests number arcs from 1.
  ArcNum p = 0;
  t.HashSearch(x, y, p);
  return t.HashFound(x, y, p) ? t.LIRE_ArcPos(p) : 0;
}

// HashCreate needs the slot that HashSearch has just found for the same pair, so the search comes
// first. A pair already present fails the test and is not entered twice.
void Enter(T_HashTable& t, Node x, Node y, ArcNum k) {
  ArcNum p = 0;
  t.HashSearch(x, y, p);
  ASSERT_FALSE(t.HashFound(x, y, p));
  t.HashCreate(p, x, y, k);
}

TEST(HashTable, APairAndItsReverseAreDifferentKeys) {
  // (1, 2) and (2, 1) share their home slot, so the second goes to the first overflow slot.
  ASSERT_EQ(T_HashTable::HomeSlot(1, 2), T_HashTable::HomeSlot(2, 1));
  T_HashTable t;
  Enter(t, 1, 2, 10);
  EXPECT_EQ(Find(t, 1, 2), 10u);
  EXPECT_EQ(Find(t, 2, 1), 0u);
  Enter(t, 2, 1, 11);
  // Overflow slots are handed out downwards: the mark starts at 1001001, the first collision takes
  // 1001000, and clearing puts the mark back.
  EXPECT_EQ(t.p_Lowest(), 1001000u);
  EXPECT_EQ(Find(t, 2, 1), 11u);
  EXPECT_EQ(Find(t, 1, 2), 10u);
  Enter(t, 3, 5, 12);
  EXPECT_EQ(Find(t, 3, 5), 12u);

  t.ClearHashTable();
  EXPECT_EQ(Find(t, 1, 2), 0u);
  EXPECT_EQ(t.p_Lowest(), 1001001u);
}

TEST(HashTable, EveryPairStaysFoundUntilTheOverflowSlotsRunOut) {
  for (ArcNum capacity : {kMaxArc, ArcNum{100}}) {
    SCOPED_TRACE(capacity);
    T_HashTable t(capacity);
    ArcNum k = 0;
    std::string overflow;
    try {
      for (Node x = 1; x <= 1001; ++x)
        for (Node y = 1; y <= 1001; ++y) {
          ArcNum p = 0;
          t.HashSearch(x, y, p);
          t.HashCreate(p, x, y, k + 1);
          // Counted only once HashCreate has returned, so after the exception k is the number of
          // pairs really stored.
          ++k;
        }
    } catch (const E_EXCEPTION_HASHING& e) {
      overflow = e.what();
    }
    EXPECT_EQ(overflow, "Unite : U_BASE_GRAPHES, Methode : HashCreate, Message : debordement de table de hashing");
    // Slots 1..capacity-1 are all taken; slot 0 only when some pair has it as home slot.
    EXPECT_GE(k, capacity - 1);
    EXPECT_LE(k, capacity);
    // Arc i belongs to the i-th pair of the loops above: i = 1 is (1, 1), i = 1001 is (1, 1001)
    // and i = 1002 is (2, 1).
    for (ArcNum i = 1; i <= k; ++i)
      ASSERT_EQ(Find(t, static_cast<Node>((i - 1) / 1001 + 1), static_cast<Node>((i - 1) % 1001 + 1)), i);
    // The last pair was never entered; the search for it must still end although the overflow
    // slots are used up.
    EXPECT_EQ(Find(t, 1001, 1001), 0u);

    // Unusable until cleared: an occupied home slot keeps raising.
    ArcNum p = 0;
    t.HashSearch(1, 1, p);
    EXPECT_THROW(t.HashCreate(p, 1, 1, 1), E_EXCEPTION_HASHING);
    t.ClearHashTable();
    EXPECT_EQ(Find(t, 1, 1), 0u);
    Enter(t, 1, 2, 1);
    Enter(t, 2, 1, 2);
    EXPECT_EQ(Find(t, 2, 1), 2u);
  }
}

TEST(HashTable, WorkArrayIsReadWrittenAndCopiedWhole) {
  T_HashTable t;
  t.ECRIRE_WWork(5, -3);
  EXPECT_EQ(t.LIRE_WWork(5), -3);
  // The copy is separate from the table's array, so it keeps -3 when the entry becomes 8.
  TArcCost copy = t.ACCEDER_WWork();
  t.ECRIRE_WWork(5, 8);
  EXPECT_EQ(copy[5], -3);
}

// ---- Buckets ----

TEST(BuckSpace, PushPopAndRemoveKeepTheCircle) {
  T_BuckSpace b;
  b.PushInto(3, 7);
  Node x = 0;
  b.PopFrom(3, x);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(b.LIRE_First(3), 0);

  b.PushInto(3, 1);
  b.PushInto(3, 2);
  b.PushInto(3, 4);  // the circle 4, 2, 1
  EXPECT_EQ(b.LIRE_First(3), 4);
  // Node 1 is not the first of the circle, so removing it must join its neighbours and leave 4 in
  // front; the pop then brings 2 forward.
  b.RemoveFrom(3, 1);
  b.PopFrom(3, x);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(b.LIRE_First(3), 2);
  b.RemoveFrom(3, 2);  // the last node
  EXPECT_EQ(b.LIRE_First(3), 0);
  // x still holds 4 from the pop above, so the 0 shows that PopFrom overwrites it.
  b.PopFrom(3, x);  // an empty bucket gives no node
  EXPECT_EQ(x, 0);
}

TEST(BuckSpace, PushedNodesFollowTheOldFirstNodeLast) {
  T_BuckSpace b;
  // Bucket 0 is an ordinary bucket; it is node number 0 that stands for "none", as the loop
  // condition below relies on.
  for (Node x : {1, 2, 3}) b.PushInto(0, x);
  std::vector<Node> out;
  Node x = 0;
  while (b.LIRE_First(0) != 0) {
    b.PopFrom(0, x);
    out.push_back(x);
  }
  // Each new node is the last reached from the old first one, so the bucket pops as a stack.
  EXPECT_EQ(out, (std::vector<Node>{3, 2, 1}));
}

}  // namespace
}  // namespace tarnivo
