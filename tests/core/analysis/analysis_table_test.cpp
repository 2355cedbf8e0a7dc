/*
 * Checks buildTable, which keeps the final records that match every fixed value and turns each
 * into a row with the chosen X and Y parameters and the evaluation's value. It sorts the rows by X
 * * 100 + Y and fills the chart title and axis titles into the GnuplotOptions it is given.
 * tableCellTexts formats a row's three cells for an evaluation, and tableExtremes gives the X and
 * Y ranges, or nothing for an empty table.
 */
#include "core/analysis/analysis_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis_fixtures.h"

namespace kelmo {
namespace {

using testing::earlierRun;
using testing::finalRun;

// X = BR_MUT, Y = BR_B, fixed V_POP = 20 and M = 5.
TableRequest request(Evaluation evaluation) {
  TableRequest r;
  r.xParameter = Parameter::BR_MUT;
  r.yParameter = Parameter::BR_B;
  r.evaluation = evaluation;
  // Given with M first and V_POP second, yet the title still lists V_POP first.
  r.fixed = {FixedValue{Parameter::M, "05"}, FixedValue{Parameter::V_POP, "20"}};
  return r;
}

// Four records pass: the earlier run is not final, {20, 8, 6, 1} has M = 6 and {30, 8, 5, 1} has
// V_POP = 30.
const std::vector<RunRecord> kRecords = {finalRun({20, 9, 5, 2}, 0.5f, 30, 0.25f),
                                         finalRun({20, 8, 5, 3}, 1.0f, 12, 0.75f),
                                         earlierRun({20, 8, 5, 1}),
                                         finalRun({20, 8, 5, 1}, 0.0f, -1, -1.0f),
                                         finalRun({20, 8, 6, 1}, 0.9f, 9, 0.5f),
                                         finalRun({30, 8, 5, 1}, 0.9f, 9, 0.5f),
                                         finalRun({20, 7, 5, 30}, 0.1f, 99, 0.125f)};

TEST(AnalysisTableTest, FinalRecordsWithTheFixedValuesSortedByXTimes100PlusY) {
  GnuplotOptions options;
  const std::vector<TableRow> rows = buildTable(kRecords, request(Evaluation::Hits), options);
  // Fixed parameters in parameter order, each with its list text.
  EXPECT_EQ(options.title, "V_POP = 20, M = 05");
  EXPECT_EQ(options.xAxisTitle, "Broj mutacija po iteraciji");
  EXPECT_EQ(options.yAxisTitle, "Broj bitova");
  ASSERT_EQ(rows.size(), 4u);
  // Keys 108, 209, 308, 3007.
  EXPECT_EQ((std::vector<std::int32_t>{rows[0].x, rows[1].x, rows[2].x, rows[3].x}),
            (std::vector<std::int32_t>{1, 2, 3, 30}));
  EXPECT_EQ(rows[1].y, 9);
  // rows[1] has key 209 (BR_MUT 2, BR_B 9), whose Hits value is its ANA1, 0.5.
  EXPECT_EQ(rows[1].value, 0.5f);
  EXPECT_EQ(rows[1].xParameter, Parameter::BR_MUT);
  EXPECT_EQ(rows[1].ignored, 0);
  // Key 308 has ANA1 1.0, shown as "100 %".
  EXPECT_EQ(tableCellTexts(rows[2], Evaluation::Hits),
            (std::array<std::string, 3>{"3", "8", "100 %"}));

  const auto extremes = tableExtremes(rows);
  ASSERT_TRUE(extremes);
  EXPECT_EQ(extremes->smallestX, 1);
  EXPECT_EQ(extremes->largestX, 30);
  EXPECT_EQ(extremes->smallestY, 7);
  EXPECT_EQ(extremes->largestY, 9);
}

TEST(AnalysisTableTest, EachEvaluationFillsItsOwnField) {
  GnuplotOptions options;
  const auto speed = buildTable(kRecords, request(Evaluation::Speed), options);
  // speed[0] has key 108, whose ANA2 of -1 is kept as convergence, with value 0 and a cell of "-".
  EXPECT_EQ(speed[0].convergence, -1);
  EXPECT_EQ(speed[0].value, 0.0f);
  EXPECT_EQ(tableCellTexts(speed[0], Evaluation::Speed)[2], "-");
  EXPECT_EQ(tableCellTexts(speed[1], Evaluation::Speed)[2], "30");
  const auto mean = buildTable(kRecords, request(Evaluation::Mean), options);
  // Key 3007's ANA3 of 0.125 is printed with six decimals, and convergence stays 0 in this
  // evaluation.
  EXPECT_EQ(mean[3].value, 0.125f);
  EXPECT_EQ(mean[3].convergence, 0);
  EXPECT_EQ(tableCellTexts(mean[3], Evaluation::Mean)[2], "0.125000");
}

TEST(AnalysisTableTest, EqualRowKeysKeepTheSortedOrder) {
  // X 1, Y 100 and X 2, Y 0 both give 200.
  const std::vector<RunRecord> records = {finalRun({20, 100, 5, 1}, 0.1f, 1, 1),
                                          finalRun({20, 0, 5, 2}, 0.2f, 1, 1)};
  GnuplotOptions options;
  const auto rows = buildTable(records, request(Evaluation::Hits), options);
  ASSERT_EQ(rows.size(), 2u);
  // The tie keeps the records' order: the record with X 1 came first.
  EXPECT_EQ(rows[0].x, 1);
  EXPECT_EQ(rows[1].x, 2);
}

TEST(AnalysisTableTest, NoMatchingFinalRecordGivesAnEmptyTableAndKeepsTheAxisTitles) {
  GnuplotOptions options;
  options.xAxisTitle = "earlier X";
  options.yAxisTitle = "earlier Y";
  TableRequest r = request(Evaluation::Hits);
  // fixed[1] is V_POP, and no record has V_POP 40.
  r.fixed[1].text = "40";
  const auto rows = buildTable(kRecords, r, options);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(options.title, "V_POP = 40, M = 05");
  // An empty table leaves the axis titles as they were, though the title is still rewritten.
  EXPECT_EQ(options.xAxisTitle, "earlier X");
  EXPECT_EQ(options.yAxisTitle, "earlier Y");
  EXPECT_FALSE(tableExtremes(rows));
}

}  // namespace
}  // namespace kelmo
