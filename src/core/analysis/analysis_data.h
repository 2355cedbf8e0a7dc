#pragma once

// What the analysis builds once from the run index when it opens: the distinct-value index and
// the derived values. A caller that shows progress adds the records itself, one at a time.

#include <vector>

#include "core/analysis/derived_values.h"
#include "core/analysis/value_index.h"
#include "core/runner/run_index.h"

namespace kelmo {

struct AnalysisData {
  DistinctValueIndex index;
  DerivedValues derived;

  void add(const RunRecord& record) {
    index.add(record);
    derived.add(record);
  }
};

AnalysisData buildAnalysisData(const std::vector<RunRecord>& records);

}  // namespace kelmo
