/*
 * Holds the one shared generator, built on first use, and seeds it by number or clock; reseeding
 * restarts the sequence for all its users.
 */
#include "planning/random_generator.h"

#include <chrono>

namespace tarnivo {

void TRandomGenerator::Randomize() {
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  // Folds the upper half of the ticks into the 32 bits kept.
  RandSeed = static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

TRandomGenerator& GlobalRandom() {
  static TRandomGenerator generator;
  return generator;
}

TRandomGenerator& SeedGlobalRandom(int iSeed, bool bReset) {
  TRandomGenerator& generator = GlobalRandom();
  if (bReset)
    generator.Randomize();
  else
    generator.RandSeed = static_cast<std::uint32_t>(iSeed);
  return generator;
}

}  // namespace tarnivo
