/*
 * Packs a move into one key of sorted node pairs and keeps recent keys in two stores that stay in
 * step: slots_ tells which key is overwritten next, keys_ with counts_ answers Contains. Push and
 * SetLength change both through Add and Remove, so the hash set covers exactly slots 1 to length_.
 * Reset must come first, as it sizes both.
 */
#include "planning/U_GRAPHES_tabu.h"

#include <algorithm>
#include <utility>

namespace tarnivo {

std::uint64_t TabuAttribute(Node a, Node b, Node c, Node d) {
  Node p1 = std::min(a, c), p2 = std::max(a, c);
  Node q1 = std::min(b, d), q2 = std::max(b, d);
  // Legs {5, 9} and {2, 7} give the fields 2, 7, 5, 9, whichever leg is passed first.
  if (q1 < p1) {
    std::swap(p1, q1);
    std::swap(p2, q2);
  }
  return (std::uint64_t{p1} << 30) | (std::uint64_t{p2} << 20) | (std::uint64_t{q1} << 10) | q2;
}

void TTabuList::Reset(int length, int maxLength) {
  maxLength = std::max({maxLength, length, 0});
  slots_.assign(static_cast<std::size_t>(maxLength) + 1, 0);
  // At least twice maxLength plus 2, so free entries remain to end the probe loops: 101 gives 256.
  std::size_t capacity = 16;
  while (capacity < static_cast<std::size_t>(maxLength) * 2 + 2) capacity *= 2;
  keys_.assign(capacity, 0);
  counts_.assign(capacity, 0);
  mask_ = capacity - 1;
  length_ = std::max(length, 0);
  pos_ = 0;
}

void TTabuList::SetLength(int length) {
  length = std::clamp(length, 0, static_cast<int>(slots_.size()) - 1);
  for (int i = length_ + 1; i <= length; ++i)
    if (slots_[i]) Add(slots_[i]);
  for (int i = length + 1; i <= length_; ++i)
    if (slots_[i]) Remove(slots_[i]);
  length_ = length;
}

bool TTabuList::Contains(std::uint64_t key) const { return length_ > 0 && Find(key) != keys_.size(); }

void TTabuList::Push(std::uint64_t key) {
  if (length_ < 1) return;
  if (++pos_ > length_) pos_ = 1;
  if (slots_[pos_]) Remove(slots_[pos_]);
  slots_[pos_] = key;
  Add(key);
}

std::size_t TTabuList::Home(std::uint64_t key) const {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
}

std::size_t TTabuList::Find(std::uint64_t key) const {
  for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
    if (keys_[i] == key) return i;
    if (keys_[i] == 0) return keys_.size();
  }
}

void TTabuList::Add(std::uint64_t key) {
  std::size_t i = Home(key);
  while (keys_[i] != 0 && keys_[i] != key) i = (i + 1) & mask_;
  keys_[i] = key;
  ++counts_[i];
}

void TTabuList::Remove(std::uint64_t key) {
  std::size_t i = Find(key);
  // A key pushed twice stays until both its slots are overwritten.
  if (i == keys_.size() || --counts_[i] > 0) return;
  // Backward-shift deletion keeps every probe chain unbroken without tombstones.
  for (std::size_t j = (i + 1) & mask_; keys_[j] != 0; j = (j + 1) & mask_) {
    const std::size_t h = Home(keys_[j]);
    // Cyclic test for a home in (i, j]: with the hole at 15 and j at 1, home 0 stays while home 14
    // moves into the hole.
    const bool stays = (i <= j) ? (i < h && h <= j) : (i < h || h <= j);
    if (stays) continue;
    keys_[i] = keys_[j];
    counts_[i] = counts_[j];
    i = j;
  }
  keys_[i] = 0;
  counts_[i] = 0;
}

}  // namespace tarnivo
