#pragma once

// What a sweep report rests on: the combinations of an output file whose aggregates were
// written, ranked by an evaluation, with the values every parameter takes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/analysis/analysis_terms.h"
#include "core/runner/run_index.h"

namespace kelmo {

struct SweepSummary {
  Evaluation evaluation = Evaluation::Hits;
  // The final records, ranked as kelmo-analyze ranks them (the analysis sort and tie-break,
  // starting from the file's order).
  std::vector<RunRecord> ranked;
  // Every parameter's distinct values over the combinations, ascending.
  std::array<std::vector<std::int32_t>, kParameterCount> values;
  // The parameters with more than one value, in parameter order.
  std::vector<Parameter> varied;
  std::int32_t fewestRuns = 0;  // runs per combination, smallest and largest
  std::int32_t mostRuns = 0;
  std::int64_t runs = 0;       // the runs of all combinations
  std::size_t runRecords = 0;  // every "#PAR" line of the file
};

// One pass over the run index (in any order: the final records are put back into file order
// before they are ranked, so the result does not depend on earlier sorts).
SweepSummary summariseSweep(const std::vector<RunRecord>& records, Evaluation evaluation);

}  // namespace kelmo
