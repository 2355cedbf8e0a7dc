#pragma once

// The ranked list: a page of at most 100 sorted run records at a time, as text.

#include <cstdint>
#include <string>
#include <vector>

#include "core/analysis/analysis_terms.h"
#include "core/runner/run_index.h"

namespace kelmo {

inline constexpr const char* kRankedListHeader = "Rbr.\tP1\tP2\tP3\tP4\tVrijednost";

// Record indices [start, end) of the sorted run index.
struct ListPage {
  std::int32_t start = 0;
  std::int32_t end = 100;
  bool operator==(const ListPage&) const = default;
};

// The page after a sort: [0, min(combination count, 100)).
ListPage firstPage(std::int32_t combinationCount);
// "+100": the next 100, never past the combination count; nothing on the last page.
ListPage pageForward(ListPage page, std::int32_t combinationCount);
// "-100": the previous 100; nothing on the first page.
ListPage pageBack(ListPage page);

// One line per record of the page: "%d.\t" rank, the four values "%d\t", the evaluation's
// aggregate text, "\r\n". Indices outside the record array are left out.
std::string rankedListText(const std::vector<RunRecord>& records, ListPage page,
                           Evaluation evaluation);

// One line of the list for the record at `index` (rank index + 1), without the line end.
std::string rankedListLine(const RunRecord& record, std::size_t index, Evaluation evaluation);

}  // namespace kelmo
