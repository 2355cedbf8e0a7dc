#pragma once

// The analysis table: the finished combinations that share the selected values of the two fixed
// parameters, laid out by the two observed parameters (X and Y).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis/analysis_terms.h"
#include "core/gnuplot/gnuplot_options.h"
#include "core/runner/run_index.h"

namespace kelmo {

struct TableRow {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t convergence = 0;  // ANA2; set only for the Speed evaluation
  float value = 0.0f;            // ANA1 (Hits) or ANA3 (Mean)
  Parameter xParameter = Parameter::V_POP;
  Parameter yParameter = Parameter::BR_B;
  std::int64_t resultOffset = 0;
  std::int32_t resultLines = 0;
  std::int32_t ignored = 0;  // 1: left out of plots
  bool operator==(const TableRow&) const = default;
};

// A fixed parameter with the text of its list's selected item ("%02d", so 5 reads "05").
struct FixedValue {
  Parameter parameter = Parameter::BR_B;
  std::string text;
};

struct TableRequest {
  Parameter xParameter = Parameter::V_POP;
  Parameter yParameter = Parameter::BR_B;
  Evaluation evaluation = Evaluation::Hits;
  std::array<FixedValue, 2> fixed;  // the other two parameters, in any order
};

// Builds the table from the records in their current (sorted) order: final records whose fixed
// values match, sorted by X × 100 + Y ascending as unsigned 32-bit numbers (stable, so equal
// keys keep the sorted order). Writes the title ("V_POP = 20, M = 05", fixed parameters in
// parameter order) and, when a row is taken, the axis titles of `options`.
std::vector<TableRow> buildTable(const std::vector<RunRecord>& records, const TableRequest& request,
                                 GnuplotOptions& options);

// The texts of grid columns 1, 2 and 3: X and Y "%d", the value as the ranked list shows it.
std::array<std::string, 3> tableCellTexts(const TableRow& row, Evaluation evaluation);

struct TableExtremes {
  std::int32_t smallestX = 0;
  std::int32_t largestX = 0;
  std::int32_t smallestY = 0;
  std::int32_t largestY = 0;
};

// The smallest and largest X and Y; nothing for an empty table (its Min/Max fields are emptied).
std::optional<TableExtremes> tableExtremes(const std::vector<TableRow>& rows);

}  // namespace kelmo
