#pragma once

// CPopulacija: the individuals of one run and the working arrays of elimination selection. All
// storage is fixed-size, so a run allocates nothing once its engine exists.

#include <array>
#include <cstdint>
#include <limits>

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
  // Running sum of (maximum - fitness); a slot chosen for elimination holds kMarked, a value no
  // live entry holds and no draw of the wheel reaches.
  std::array<double, kMaxPopulation> cumulativeBadness{};
  std::array<CJedinka, kMaxPopulation> individuals{};

  static constexpr double kMarked = -std::numeric_limits<double>::infinity();
};

}  // namespace kelmo
