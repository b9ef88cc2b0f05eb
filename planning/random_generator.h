#pragma once
// The program's pseudo-random generator, a linear congruential one: each step sets
// seed := seed * 134775813 + 1 (mod 2^32); a draw in [0, n) is the upper 32 bits of seed * n
// and a real draw is seed / 2^32. A seed therefore gives the same draws on every platform, and
// random graphs made from a seed can be made again. The process-wide instance serves the random
// graph and matrix generators; a local instance serves code that must leave it untouched.
#include <cstdint>

namespace tarnivo {

class TRandomGenerator {
public:
  TRandomGenerator() = default;
  explicit TRandomGenerator(std::uint32_t iSeed) : RandSeed(iSeed) {}

  // Seeds from the clock.
  void Randomize();
  // An integer in [0, iRange); 0 when iRange is 0.
  std::uint32_t Random(std::uint32_t iRange) {
    Step();
    return static_cast<std::uint32_t>((std::uint64_t{RandSeed} * iRange) >> 32);
  }
  // A real in [0, 1).
  double Random() {
    Step();
    return RandSeed * (1.0 / 4294967296.0);
  }

  std::uint32_t RandSeed = 0;

private:
  void Step() { RandSeed = RandSeed * 134775813u + 1u; }
};

// The process-wide generator (one thread uses it).
TRandomGenerator& GlobalRandom();
// The process-wide generator seeded with iSeed, or from the clock when bReset.
TRandomGenerator& SeedGlobalRandom(int iSeed, bool bReset);

}  // namespace tarnivo
