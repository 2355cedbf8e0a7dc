/*
 * Builds the analysis table from the run index. buildTable keeps the final records that match both
 * fixed values and copies the observed X and Y and the chosen aggregate into rows. It rewrites the
 * title and, when a row is taken, the axis titles of the shared GnuplotOptions, then sorts the
 * rows by X × 100 + Y. tableCellTexts and tableExtremes both work on the rows that buildTable
 * returns.
 */
#include "core/analysis/analysis_table.h"

#include <algorithm>

#include "core/common/number_text.h"

namespace kelmo {
namespace {

// Any value outside the four enumerators falls through the switch and gives an empty prefix.
std::string_view titlePrefix(Parameter parameter) {
  switch (parameter) {
    case Parameter::V_POP:
      return "V_POP = ";
    case Parameter::BR_B:
      return "BR_B = ";
    case Parameter::M:
      return "M = ";
    case Parameter::BR_MUT:
      return "BR_MUT = ";
  }
  return {};
}

std::uint32_t rowKey(const TableRow& row) {
  // Worked: X 20, Y 5 gives 2005; X 3, Y 120 gives 420, the same key as X 4, Y 20.
  return static_cast<std::uint32_t>(row.x) * 100u + static_cast<std::uint32_t>(row.y);
}

}  // namespace

std::vector<TableRow> buildTable(const std::vector<RunRecord>& records, const TableRequest& request,
                                 GnuplotOptions& options) {
  // 1. The title names the fixed values with their list texts, in parameter order.
  std::array<FixedValue, 2> fixed = request.fixed;
  // Ordering by enumerator makes the title independent of the request's order: fixed {M, V_POP}
  // reads "V_POP = …, M = …".
  if (static_cast<int>(fixed[1].parameter) < static_cast<int>(fixed[0].parameter))
    std::swap(fixed[0], fixed[1]);
  options.title.clear();
  std::array<std::int32_t, 2> fixedValue{};
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    // The integer compared with records is taken from the list text by leadingInt, while the title
    // shows the text itself, such as "05".
    fixedValue[i] = leadingInt(fixed[i].text);
    options.title += titlePrefix(fixed[i].parameter);
    options.title += fixed[i].text;
    // The separator goes only after the first entry, so the title never ends with one.
    if (i == 0) options.title += ", ";
  }

  // 2-3. One row per final record with the fixed values, in the records' order.
  std::vector<TableRow> rows;
  for (const RunRecord& record : records) {
    // Non-final runs are skipped because only a combination's last run carries its aggregates.
    if (parameterValue(record, fixed[0].parameter) != fixedValue[0] ||
        parameterValue(record, fixed[1].parameter) != fixedValue[1] || !isFinalRecord(record))
      continue;
    TableRow row;
    row.x = parameterValue(record, request.xParameter);
    row.y = parameterValue(record, request.yParameter);
    // Speed fills only convergence and the others only value; the unused field stays 0.
    if (request.evaluation == Evaluation::Speed)
      row.convergence = record.ANA2;
    else
      row.value = request.evaluation == Evaluation::Hits ? record.ANA1 : record.ANA3;
    row.xParameter = request.xParameter;
    row.yParameter = request.yParameter;
    row.resultOffset = record.resultOffset;
    row.resultLines = record.resultLines;
    rows.push_back(row);
  }
  // With no rows the axis titles keep their earlier texts, although the title was rewritten.
  if (!rows.empty()) {
    options.xAxisTitle = parameterListText(request.xParameter);
    options.yAxisTitle = parameterListText(request.yParameter);
  }

  // 4. By X × 100 + Y.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TableRow& a, const TableRow& b) { return rowKey(a) < rowKey(b); });
  return rows;
}

std::array<std::string, 3> tableCellTexts(const TableRow& row, Evaluation evaluation) {
  std::array<std::string, 3> cells;
  appendInt(cells[0], row.x);
  appendInt(cells[1], row.y);
  // The row holds only the value its evaluation used, so that value is passed as both ANA1 and
  // ANA3.
  cells[2] = aggregateText(evaluation, row.value, row.convergence, row.value);
  return cells;
}

std::optional<TableExtremes> tableExtremes(const std::vector<TableRow>& rows) {
  if (rows.empty()) return std::nullopt;
  // The extremes are seeded from the first row, so no sentinel is needed; the loop revisits that
  // row without effect.
  TableExtremes e{rows[0].x, rows[0].x, rows[0].y, rows[0].y};
  for (const TableRow& row : rows) {
    e.smallestX = std::min(e.smallestX, row.x);
    e.largestX = std::max(e.largestX, row.x);
    e.smallestY = std::min(e.smallestY, row.y);
    e.largestY = std::max(e.largestY, row.y);
  }
  return e;
}

}  // namespace kelmo
