#pragma once

// The engine's pseudo-random source: a linear congruential generator on a 32-bit state, fixed so
// that a seed gives the same runs on every platform and build.

#include <cstdint>

#include "core/engine/fast_modulo.h"

namespace kelmo {

class RandomSource {
 public:
  static constexpr int kRand15Max = 32767;

  explicit RandomSource(std::uint32_t seed = 1) : state_(seed) {}

  void seed(std::uint32_t seed) { state_ = seed; }
  std::uint32_t state() const { return state_; }

  // One draw: a 15-bit value 0..32767.
  std::uint32_t rand15() {
    state_ = state_ * kA + kC;
    return (state_ >> 16) & 0x7FFFu;
  }

  // A 30-bit value from two draws, the first giving the low 15 bits. Both states are computed
  // from the current one (the second with the two-step multiplier and increment), which halves
  // the dependency chain through the generator; the values are those of two rand15() calls.
  std::uint32_t rand30() {
    const std::uint32_t first = state_ * kA + kC;
    const std::uint32_t second = state_ * kA2 + kC2;
    state_ = second;
    return ((first >> 16) & 0x7FFFu) | (((second >> 16) & 0x7FFFu) << 15);
  }

  // 0..n-1 for n >= 1 (only 0..2^30-1 can come out).
  std::uint32_t below(std::uint32_t n) { return rand30() % n; }
  // The same for a divisor prepared once for many draws.
  std::uint32_t below(const FastModulo& n) { return n(rand30()); }

  // a + (rand15 / 32767) * (b - a): both ends reachable, also for a > b.
  double real(double a, double b) {
    return a + (static_cast<double>(rand15()) / kRand15Max) * (b - a);
  }

  // rand15 / 32767 as a real in [0, 1].
  double unit() { return static_cast<double>(rand15()) / kRand15Max; }

 private:
  static constexpr std::uint32_t kA = 214013u;
  static constexpr std::uint32_t kC = 2531011u;
  static constexpr std::uint32_t kA2 = kA * kA;  // two steps at once, modulo 2^32
  static constexpr std::uint32_t kC2 = kA * kC + kC;

  std::uint32_t state_;
};

}  // namespace kelmo
