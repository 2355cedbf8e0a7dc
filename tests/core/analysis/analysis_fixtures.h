#pragma once

// Run records built in a line each, for the analysis tests.

#include <cstdint>
#include <vector>

#include "core/runner/run_index.h"

namespace kelmo::testing {

struct Combination {
  std::int32_t V_POP, BR_B, M, BR_MUT;
};

// A final record (run = runs) with its aggregates.
inline RunRecord finalRun(Combination c, float ana1, std::int32_t ana2, float ana3,
                          std::int32_t runs = 2) {
  RunRecord r;
  r.V_POP = c.V_POP;
  r.BR_B = c.BR_B;
  r.M = c.M;
  r.BR_MUT = c.BR_MUT;
  r.run = runs;
  r.runs = runs;
  r.ANA1 = ana1;
  r.ANA2 = ana2;
  r.ANA3 = ana3;
  return r;
}

// A record that is not its combination's last run: the aggregates keep their initial values.
inline RunRecord earlierRun(Combination c, std::int32_t runs = 2) {
  RunRecord r;
  r.V_POP = c.V_POP;
  r.BR_B = c.BR_B;
  r.M = c.M;
  r.BR_MUT = c.BR_MUT;
  r.run = 1;
  r.runs = runs;
  return r;
}

}  // namespace kelmo::testing
