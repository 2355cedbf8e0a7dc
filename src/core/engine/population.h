#pragma once

// CPopulacija: the individuals of one run and the working arrays of elimination selection. All
// storage is fixed-size, so a run allocates nothing once its engine exists.

#include <array>
#include <cstdint>

#include "core/engine/jedinka.h"
#include "core/experiment/experiment.h"

namespace kelmo {

struct CPopulacija {
  std::int32_t count = 0;       // n, the V_POP of the run
  std::int32_t worstIndex = 0;  // slot of the lowest fitness (statistics step)
  std::int32_t survivorCount = 0;
  std::array<std::int32_t, kMaxPopulation> survivors{};   // unchosen slots, ascending
  std::array<std::int32_t, kMaxPopulation> eliminated{};  // chosen slots, in the order chosen
  std::array<double, kMaxPopulation> goodness{};          // fitness - minimum
  // Running sum of (maximum - fitness); a slot chosen for elimination holds kMarked.
  std::array<double, kMaxPopulation> cumulativeBadness{};
  std::array<CJedinka, kMaxPopulation> individuals{};

  static constexpr double kMarked = -1.0;
};

}  // namespace kelmo
