#pragma once

// CJedinka: one candidate solution. A plain fixed-size record: copying it is a byte copy, and it
// owns no other storage, so populations of them need no allocation per iteration.

#include <array>
#include <cstdint>

#include "core/experiment/experiment.h"

namespace kelmo {

struct CJedinka {
  std::int32_t bits = 0;   // chromosome length per variable, from BR_B at random initialisation
  std::int32_t index = 0;  // slot in the population; never changed by copying
  std::array<std::uint32_t, kMaxDim> genes{};  // binary chromosome: 0 .. 2^bits - 1 per variable
  std::array<double, kMaxDim> x{};             // decoded (binary) or own (floating point) values
  double fitness = 0.0;
};

}  // namespace kelmo
