#include "core/analysis/run_sort.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis_fixtures.h"
#include "core/analysis/analysis_data.h"

namespace kelmo {
namespace {

using testing::Combination;
using testing::earlierRun;
using testing::finalRun;

std::vector<std::uint32_t> keysOf(const std::vector<RunRecord>& records) {
  std::vector<std::uint32_t> keys;
  for (const RunRecord& r : records) keys.push_back(parameterKey(r));
  return keys;
}

struct SortCase {
  const char* name;
  Evaluation evaluation;
  std::vector<RunRecord> records;
  std::vector<std::uint32_t> expectedKeys;  // parameter keys in the expected order
};

class RunSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(RunSortTest, RanksByEvaluationThenParameterKey) {
  std::vector<RunRecord> records = GetParam().records;
  sortRuns(records, GetParam().evaluation);
  EXPECT_EQ(keysOf(records), GetParam().expectedKeys);
}

const float kNaN = std::nanf("");

INSTANTIATE_TEST_SUITE_P(
    Cases, RunSortTest,
    ::testing::Values(
        // Largest share first; equal shares by parameter key; earlier runs (-1) last.
        SortCase{"HitsDescending",
                 Evaluation::Hits,
                 {earlierRun({10, 8, 2, 1}), finalRun({30, 8, 2, 1}, 0.5f, 10, 0.9f),
                  finalRun({20, 8, 2, 1}, 0.5f, 10, 0.9f), finalRun({40, 8, 2, 1}, 1.0f, 5, 1.0f)},
                 {40821, 20821, 30821, 10821}},
        // Smallest convergence first; no hit (-1) shares 2147483647 with the earlier runs, and
        // they all follow by parameter key.
        SortCase{"SpeedAscendingWithoutHitLast",
                 Evaluation::Speed,
                 {finalRun({30, 8, 2, 1}, 0.0f, -1, 0.1f), earlierRun({10, 8, 2, 1}),
                  finalRun({20, 8, 2, 1}, 0.5f, 40, 0.9f), finalRun({40, 8, 2, 1}, 1.0f, 7, 1.0f),
                  finalRun({50, 8, 2, 1}, 1.0f, 2147483647, 1.0f)},
                 {40821, 20821, 10821, 30821, 50821}},
        // Largest mean first; -0 equals 0; NaN (a hand-edited file) after every number.
        SortCase{"MeanDescendingNaNLast",
                 Evaluation::Mean,
                 {finalRun({10, 8, 2, 1}, 0, 0, kNaN), finalRun({20, 8, 2, 1}, 0, 0, -0.0f),
                  finalRun({30, 8, 2, 1}, 0, 0, 0.0f), earlierRun({40, 8, 2, 1}),
                  finalRun({50, 8, 2, 1}, 0, 0, 2.5f)},
                 {50821, 20821, 30821, 40821, 10821}},
        // Values of 10 or more overlap: BR_B 8 with M 12 and BR_B 9 with M 2 both give 920 in the
        // lower digits; the keys compare as unsigned 32-bit numbers.
        SortCase{"OverlappingKeysKeepTheirOrder",
                 Evaluation::Hits,
                 {finalRun({10, 9, 2, 0}, 0.5f, 1, 1), finalRun({10, 8, 12, 0}, 0.5f, 1, 1),
                  finalRun({10, 1, 1, 1}, 0.5f, 1, 1)},
                 {10111, 10920, 10920}}),
    [](const auto& info) { return info.param.name; });

TEST(RunSortTest, EqualKeysKeepTheOrderTheSortStartsFrom) {
  // The two 920 records in both starting orders: each keeps its own.
  const RunRecord a = finalRun({10, 9, 2, 0}, 0.5f, 1, 1);
  const RunRecord b = finalRun({10, 8, 12, 0}, 0.5f, 1, 1);
  for (const bool aFirst : {true, false}) {
    std::vector<RunRecord> records = aFirst ? std::vector{a, b} : std::vector{b, a};
    sortRuns(records, Evaluation::Mean);
    EXPECT_EQ(records[0].BR_B, aFirst ? 9 : 8);
  }
}

TEST(RunSortTest, ReopeningAnUnchangedFileStartsFromThePreviousOrder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kelmo-sort-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "series.izl").string();
  std::ofstream(path, std::ios::binary)
      << "#PAR V_POP=10, BR_B=8, M=2, BR_MUT=1, VRSTA=1/1\r\n   5: x\r\n"
         "#ANA1 0.00\r\n#ANA2 -1\r\n#ANA3 0.100000\r\n"
         "#PAR V_POP=20, BR_B=8, M=4, BR_MUT=1, VRSTA=1/1\r\n   5: x\r\n"
         "#ANA1 1.00\r\n#ANA2 3\r\n#ANA3 0.900000\r\n";
  RunIndex index;
  ReadProgress progress;
  std::string message;
  ASSERT_TRUE(index.read(path, progress, message)) << message;
  EXPECT_EQ(buildAnalysisData(index.records()).index.values(Parameter::V_POP),
            (std::vector<std::int32_t>{10, 20}));
  sortRuns(index.records(), Evaluation::Hits);

  // The second analysis of the same file reads nothing and sees the sorted order.
  ASSERT_TRUE(index.read(path, progress, message)) << message;
  const AnalysisData again = buildAnalysisData(index.records());
  EXPECT_EQ(again.index.values(Parameter::V_POP), (std::vector<std::int32_t>{20, 10}));
  EXPECT_EQ(again.index.values(Parameter::M), (std::vector<std::int32_t>{4, 2}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kelmo
