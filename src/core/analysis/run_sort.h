#pragma once

// Ranking the run records by an evaluation. The whole run index is reordered in place, final
// records and the others alike, so the order carries into the next analysis of the same file.

#include <cstdint>
#include <vector>

#include "core/analysis/analysis_terms.h"
#include "core/runner/run_index.h"

namespace kelmo {

// V_POP × 1000 + BR_B × 100 + M × 10 + BR_MUT in unsigned 32-bit arithmetic. It breaks ties
// between equal evaluations; values of 10 or more overlap other digits, as they always did.
std::uint32_t parameterKey(const RunRecord& record);

// Sorts by the evaluation (Hits: ANA1 descending; Speed: ANA2 ascending with -1 taken as
// 2147483647; Mean: ANA3 descending), then every group of equal evaluations by the parameter
// key, ascending. Records with equal evaluation and parameter key keep their previous relative
// order (the sort is stable), so the result depends only on the order it starts from. A NaN
// aggregate (a hand-edited file) ranks after every number. The vector keeps its identity;
// pointers to its elements are invalidated.
void sortRuns(std::vector<RunRecord>& records, Evaluation evaluation);

}  // namespace kelmo
