#pragma once

// The generator state at the start of independent run k of a sweep: a mix of the seed and the
// run's position in the enumeration (counted over every combination), so a run's lines depend
// only on the seed, k and its run values, whichever worker, machine or shard runs it.

#include <cstdint>

namespace kelmo {

constexpr std::uint32_t independentRunState(std::uint32_t seed, std::uint64_t k) {
  std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32) ^ k;
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

}  // namespace kelmo
