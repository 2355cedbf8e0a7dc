/*
 * Keeps the final records of a run index, puts them into file order by result offset and ranks
 * them by the evaluation. One pass over that ranking then collects each parameter's values, the
 * total runs and the smallest and largest runs per combination. Each value list is sorted and
 * deduplicated, and a parameter counts as varied when more than one value remains.
 */
#include "core/report/sweep_summary.h"

#include <algorithm>

#include "core/analysis/run_sort.h"

namespace kelmo {

SweepSummary summariseSweep(const std::vector<RunRecord>& records, Evaluation evaluation) {
  SweepSummary summary;
  summary.evaluation = evaluation;
  summary.runRecords = records.size();
  for (const RunRecord& record : records)
    if (isFinalRecord(record)) summary.ranked.push_back(record);

  // The file's order first: a run index that an analysis sorted before gives the same ranking.
  std::stable_sort(
      summary.ranked.begin(), summary.ranked.end(),
      [](const RunRecord& a, const RunRecord& b) { return a.resultOffset < b.resultOffset; });
  sortRuns(summary.ranked, evaluation);

  for (const RunRecord& record : summary.ranked) {
    for (int p = 0; p < kParameterCount; ++p)
      summary.values[static_cast<std::size_t>(p)].push_back(
          parameterValue(record, static_cast<Parameter>(p)));
    summary.runs += record.runs;
    // Zero means no smallest value yet; with no final records all three run counts stay 0.
    if (summary.fewestRuns == 0 || record.runs < summary.fewestRuns)
      summary.fewestRuns = record.runs;
    summary.mostRuns = std::max(summary.mostRuns, record.runs);
  }
  for (int p = 0; p < kParameterCount; ++p) {
    auto& values = summary.values[static_cast<std::size_t>(p)];
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    if (values.size() > 1) summary.varied.push_back(static_cast<Parameter>(p));
  }
  return summary;
}

}  // namespace kelmo
