/*
 * Turns one record into the ten analyze fields: four parameters and runs, three aggregates and the
 * two Wilson bounds. writeCsv writes these as rows after the header.
 */
#include "core/analysis/combination_csv.h"

#include <cmath>

#include "core/analysis/hit_interval.h"
#include "core/common/number_text.h"

namespace kelmo {

CombinationFields combinationFields(const RunRecord& r) {
  CombinationFields f;
  const std::int32_t ints[] = {r.V_POP, r.BR_B, r.M, r.BR_MUT, r.runs};
  for (int i = 0; i < 5; ++i) appendInt(f.values[i], ints[i]);
  appendFixed(f.values[5], static_cast<double>(r.ANA1), 2);
  // Only the float aggregates can be infinite or NaN, so only they get a flag; the integer fields
  // stay true.
  f.finite[5] = std::isfinite(r.ANA1);
  appendInt(f.values[6], r.ANA2);
  appendFixed(f.values[7], static_cast<double>(r.ANA3));
  f.finite[7] = std::isfinite(r.ANA3);
  if (const auto interval = hitInterval(r.ANA1, r.runs)) {
    appendFixed(f.values[8], interval->low, 4);
    appendFixed(f.values[9], interval->high, 4);
  } else {
    // The bound fields stay empty strings here.
    f.finite[8] = f.finite[9] = false;
  }
  return f;
}

void writeCsv(std::ostream& out, const std::vector<const RunRecord*>& combinations) {
  out << kAnalyzeCsvHeader << '\n';
  for (const RunRecord* r : combinations) {
    const CombinationFields f = combinationFields(*r);
    // Empty fields are still separated, so every row keeps ten columns.
    for (int i = 0; i < kCombinationFieldCount; ++i) out << (i ? "," : "") << f.values[i];
    out << '\n';
  }
}

}  // namespace kelmo
