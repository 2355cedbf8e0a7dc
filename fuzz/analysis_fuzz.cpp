// The analysis of a run index, as the analysis window and kelmo-analyze do it. Input: one byte
// that picks the observed parameters and the fixed values, then an output file.
//
// The derived values and the distinct-value index describe the records; each of the three sorts
// is a stable reordering in the order of its evaluation; the pages of the ranked list cover the
// combinations without a gap; the table holds exactly the matching final records in X x 100 + Y
// order; the plot script names its data file and holds no line through which gnuplot could reach
// the shell.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/analysis/analysis_data.h"
#include "core/analysis/analysis_table.h"
#include "core/analysis/ranked_list.h"
#include "core/analysis/run_sort.h"
#include "core/analysis/table_plot.h"
#include "core/gnuplot/gnuplot_scripts.h"
#include "core/gnuplot/shell_access.h"
#include "core/runner/run_index.h"
#include "memory_file.h"

namespace {

using namespace kelmo;

void check(bool condition) {
  if (!condition) std::abort();
}

bool sameRecord(const RunRecord& a, const RunRecord& b) {
  return a.resultOffset == b.resultOffset && a.resultLines == b.resultLines;
}

// -1, 0 or 1 as `first` ranks before, with or after `second`; NaN ranks after every number.
int rank(double first, double second, bool descending) {
  if (std::isnan(first) || std::isnan(second)) return std::isnan(first) - std::isnan(second);
  if (first == second) return 0;
  return (first < second) != descending ? -1 : 1;
}

// Whether `b` may follow `a` after sorting by `evaluation`.
bool inOrder(const RunRecord& a, const RunRecord& b, Evaluation evaluation) {
  const auto speed = [](const RunRecord& r) { return r.ANA2 == -1 ? 2147483647.0 : r.ANA2; };
  const int order = evaluation == Evaluation::Hits    ? rank(a.ANA1, b.ANA1, true)
                    : evaluation == Evaluation::Speed ? rank(speed(a), speed(b), false)
                                                      : rank(a.ANA3, b.ANA3, true);
  return order < 0 || (order == 0 && parameterKey(a) <= parameterKey(b));
}

// The pages from the first on, each "+100" further, cover the combinations without a gap.
void checkPages(const std::vector<RunRecord>& records, std::int32_t count, Evaluation evaluation) {
  ListPage page = firstPage(count);
  for (std::int32_t covered = 0; covered < 100000;) {
    check(page.start == covered && page.start <= page.end && page.end - page.start <= 100);
    const std::string text = rankedListText(records, page, evaluation);
    check(std::count(text.begin(), text.end(), '\n') <= page.end - page.start);
    covered = page.end;
    const ListPage next = pageForward(page, count);
    if (next == page) {
      check(covered == count);
      break;
    }
    check(pageBack(next) == page);
    page = next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static fuzz::MemoryFile file;
  const std::uint8_t choice = data[0];
  file.set(data + 1, size - 1);

  RunIndex index;
  ReadProgress progress;
  std::string message;
  if (!index.read(file.path(), progress, message)) return 0;
  const std::vector<RunRecord> original = index.records();
  const AnalysisData analysis = buildAnalysisData(original);
  const std::int32_t combinations = analysis.derived.combinationCount(original.size());
  check(combinations >= 0 && static_cast<std::size_t>(combinations) <= original.size());
  for (const RunRecord& record : original) {
    check(analysis.derived.largestRuns >= record.runs);
    for (int p = 0; p < kParameterCount; ++p) {
      const auto& values = analysis.index.values(static_cast<Parameter>(p));
      check(std::count(values.begin(), values.end(),
                       parameterValue(record, static_cast<Parameter>(p))) == 1);
    }
  }

  for (const Evaluation evaluation : {Evaluation::Hits, Evaluation::Speed, Evaluation::Mean}) {
    std::vector<RunRecord> records = original;
    sortRuns(records, evaluation);
    check(records.size() == original.size());
    for (const RunRecord& record : original) {
      const auto same = [&](const RunRecord& r) { return sameRecord(r, record); };
      check(std::count_if(records.begin(), records.end(), same) ==
            std::count_if(original.begin(), original.end(), same));
    }
    for (std::size_t i = 1; i < records.size(); ++i)
      check(inOrder(records[i - 1], records[i], evaluation));
    std::vector<RunRecord> again = records;
    sortRuns(again, evaluation);
    for (std::size_t i = 0; i < records.size(); ++i) check(sameRecord(again[i], records[i]));
    checkPages(records, combinations, evaluation);

    // The table over two observed parameters, the other two fixed at values of the index.
    const int x = choice % 4;
    const int y = (x + 1 + (choice / 4) % 3) % 4;
    TableRequest request;
    request.xParameter = static_cast<Parameter>(x);
    request.yParameter = static_cast<Parameter>(y);
    request.evaluation = evaluation;
    std::size_t slot = 0;
    for (int p = 0; p < kParameterCount; ++p) {
      if (p == x || p == y) continue;
      const auto& values = analysis.index.values(static_cast<Parameter>(p));
      const std::int32_t value = values.empty() ? 0 : values[(choice / 16) % values.size()];
      request.fixed[slot++] = {static_cast<Parameter>(p), listValueText(value)};
    }
    GnuplotOptions options;
    const std::vector<TableRow> rows = buildTable(records, request, options);
    std::size_t matching = 0;
    for (const RunRecord& record : records) {
      bool match = isFinalRecord(record);
      for (const FixedValue& fixed : request.fixed)
        match = match && listValueText(parameterValue(record, fixed.parameter)) == fixed.text;
      matching += match;
    }
    check(rows.size() == matching);
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const auto key = [](const TableRow& row) {
        return static_cast<std::uint32_t>(row.x) * 100u + static_cast<std::uint32_t>(row.y);
      };
      check(key(rows[i - 1]) <= key(rows[i]));
    }
    const auto extremes = tableExtremes(rows);
    check(extremes.has_value() == !rows.empty());

    PlotRanges ranges;
    if (extremes)
      ranges = {extremes->smallestX,           extremes->largestX,
                extremes->smallestY,           extremes->largestY,
                analysis.derived.smallestANA3, analysis.derived.largestANA3};
    const std::string dataPath = "/tmp/kelmo fuzz/it's.dat";
    const TablePlotInput input{rows,    evaluation, ranges, analysis.derived.largestANA2,
                               options, dataPath,   nullptr};
    const TablePlotResult result = buildTablePlot(input);
    check(result.plot.has_value() != !result.refusal.empty());
    if (result.plot) {
      check(result.plot->script.find(singleQuoted(dataPath)) != std::string::npos);
      check(!findShellAccess(result.plot->script));
    }
  }
  return 0;
}
