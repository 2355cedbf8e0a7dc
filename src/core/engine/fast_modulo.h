#pragma once

// x mod d for a divisor fixed over many draws, with two multiplications instead of a division
// (Lemire, Kaser and Kurz, "Faster remainder by direct computation", 2019). Exact for every
// 32-bit x and every divisor d >= 1.

#include <cstdint>

namespace kelmo {

class FastModulo {
 public:
  explicit FastModulo(std::uint32_t divisor = 1)
      : divisor_(divisor), multiplier_(UINT64_MAX / divisor + 1) {}

  std::uint32_t divisor() const { return divisor_; }

  std::uint32_t operator()(std::uint32_t x) const {
    __extension__ using Wide = unsigned __int128;
    const std::uint64_t low = multiplier_ * x;
    // d = 1: the multiplier wraps to 0 and so does the result, as it should.
    return static_cast<std::uint32_t>((static_cast<Wide>(low) * divisor_) >> 64);
  }

 private:
  std::uint32_t divisor_;
  std::uint64_t multiplier_;
};

}  // namespace kelmo
