/*
 * Builds AnalysisData by passing each record, in order, to add.
 */
#include "core/analysis/analysis_data.h"

namespace kelmo {

AnalysisData buildAnalysisData(const std::vector<RunRecord>& records) {
  AnalysisData data;
  for (const RunRecord& record : records) data.add(record);
  return data;
}

}  // namespace kelmo
