#pragma once

// The fields of a combination as kelmo-analyze's CSV and JSON carry them, and the CSV itself.

#include <ostream>
#include <string>
#include <vector>

#include "core/runner/run_index.h"

namespace kelmo {

inline constexpr const char* kAnalyzeCsvHeader =
    "V_POP,BR_B,M,BR_MUT,runs,ANA1,ANA2,ANA3,hit_low,hit_high";
inline constexpr int kCombinationFieldCount = 10;

// The fields of one combination with the numbers as the output file writes them; `finite` is
// false when a value is not a number JSON can carry (empty in CSV, null in JSON).
struct CombinationFields {
  std::string values[kCombinationFieldCount];
  bool finite[kCombinationFieldCount] = {true, true, true, true, true,
                                         true, true, true, true, true};
};

CombinationFields combinationFields(const RunRecord& record);

// The header and one row per final record, in the given order.
void writeCsv(std::ostream& out, const std::vector<const RunRecord*>& combinations);

}  // namespace kelmo
