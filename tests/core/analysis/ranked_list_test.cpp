/*
 * Tests the ranked list's paging and line text. Pages move by a hundred combinations and clamp at
 * both ends. Each line shows the record's position plus one as its rank, then the four parameter
 * values and the evaluation's value, all separated by tabs and ending in CR LF.
 */
#include "core/analysis/ranked_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis_fixtures.h"

namespace kelmo {
namespace {

using testing::earlierRun;
using testing::finalRun;

// One starting page and the number of combinations, with the pages that one step forward and one
// step back must give.
struct PageCase {
  ListPage from;
  std::int32_t combinations;
  ListPage forward;
  ListPage back;
};

TEST(ListPageTest, MovesByHundredAndStopsAtBothEnds) {
  const PageCase cases[] = {
      {{0, 100}, 250, {100, 200}, {0, 100}},      // first page: back changes nothing
      {{100, 200}, 250, {200, 250}, {0, 100}},    // the last page is short
      {{200, 250}, 250, {200, 250}, {100, 200}},  // last page: forward changes nothing
      {{0, 40}, 40, {0, 40}, {0, 40}},            // one page only
      {{0, 0}, 0, {0, 0}, {0, 0}},                // nothing to rank
  };
  for (const PageCase& c : cases) {
    EXPECT_EQ(pageForward(c.from, c.combinations), c.forward) << c.from.start << " " << c.from.end;
    EXPECT_EQ(pageBack(c.from), c.back) << c.from.start << " " << c.from.end;
  }
  EXPECT_EQ(firstPage(250), (ListPage{0, 100}));
  EXPECT_EQ(firstPage(7), (ListPage{0, 7}));
}

TEST(RankedListTest, LinesShowRankValuesAndTheEvaluationsText) {
  const std::vector<RunRecord> records = {finalRun({20, 8, 5, 3}, 0.29f, 57, 0.999997f),
                                          finalRun({10, 26, 12, 1}, 0.0f, -1, -1.5f),
                                          earlierRun({10, 26, 12, 1})};
  // Hits prints the share times 100 with " %", so 0.29 gives "29 %". Speed prints "-" for a
  // convergence of -1, which covers both runs without a hit and earlier runs. Mean prints every
  // value with six decimals, even -1.5.
  EXPECT_EQ(rankedListText(records, {0, 2}, Evaluation::Hits),
            "1.\t20\t8\t5\t3\t29 %\r\n2.\t10\t26\t12\t1\t0 %\r\n");
  EXPECT_EQ(rankedListText(records, {1, 3}, Evaluation::Speed),
            "2.\t10\t26\t12\t1\t-\r\n3.\t10\t26\t12\t1\t-\r\n");
  EXPECT_EQ(rankedListText(records, {0, 1}, Evaluation::Speed), "1.\t20\t8\t5\t3\t57\r\n");
  EXPECT_EQ(rankedListText(records, {0, 2}, Evaluation::Mean),
            "1.\t20\t8\t5\t3\t0.999997\r\n2.\t10\t26\t12\t1\t-1.500000\r\n");
  // A page reaching past the records shows what there is.
  EXPECT_EQ(rankedListText(records, {2, 100}, Evaluation::Hits), "3.\t10\t26\t12\t1\t-100 %\r\n");
}

}  // namespace
}  // namespace kelmo
