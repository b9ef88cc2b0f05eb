#pragma once
// The tabu list of the tour searches: a ring of move attributes written in turn, with a
// counting hash set beside it so that "is this move tabu?" costs one probe instead of a scan
// of the whole list. Storage is sized once per search; pushes and tests allocate nothing.
#include <cstdint>
#include <vector>

#include "planning/U_TYPE_GRAPHES.h"

namespace tarnivo {

// A 2-opt move joining a to c and b to d creates the legs {a, c} and {b, d}; its attribute is
// the two pairs, each smaller node first, the pair with the lower smaller node first. Nodes fit
// in 10 bits, so the four of them pack into one integer; 0 stands for an empty slot.
std::uint64_t TabuAttribute(Node a, Node b, Node c, Node d);

class TTabuList {
public:
  // Clears the list and sizes it for lengths up to maxLength; the length in use starts at
  // length. A length below 1 means no list: nothing is tabu and nothing is kept.
  void Reset(int length, int maxLength);
  int Length() const { return length_; }
  // Changes the length in use: slots beyond it stay written but are no longer searched, and
  // come back into the search when the length grows over them again.
  void SetLength(int length);
  bool Contains(std::uint64_t key) const;
  // Writes the attribute into the next slot (after the last one in use comes the first).
  void Push(std::uint64_t key);

private:
  void Add(std::uint64_t key);
  void Remove(std::uint64_t key);
  std::size_t Find(std::uint64_t key) const;
  std::size_t Home(std::uint64_t key) const;

  std::vector<std::uint64_t> slots_;  // 1-based ring; 0 = never written
  int length_ = 0;
  int pos_ = 0;
  std::vector<std::uint64_t> keys_;  // open addressing, linear probing; 0 = free
  std::vector<std::uint32_t> counts_;
  std::size_t mask_ = 0;
};

}  // namespace tarnivo
