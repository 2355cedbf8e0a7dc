/*
 * Pages through the sorted run index 100 records at a time and renders a page as tab-separated
 * lines. firstPage starts a page after a sort, pageForward and pageBack move it, and
 * rankedListText renders it.
 */
#include "core/analysis/ranked_list.h"

#include <algorithm>

#include "core/common/number_text.h"

namespace kelmo {

ListPage firstPage(std::int32_t combinationCount) {
  // Worked: 37 combinations give [0, 37).
  return {0, std::min<std::int32_t>(combinationCount, 100)};
}

ListPage pageForward(ListPage page, std::int32_t combinationCount) {
  // On the last page the page comes back unchanged.
  if (page.end == combinationCount) return page;
  page.start += 100;
  // Worked: with 237 combinations, [0, 100) becomes [100, 200), then [200, 237).
  page.end = std::min<std::int32_t>(page.end + 100, combinationCount);
  return page;
}

ListPage pageBack(ListPage page) {
  if (page.start == 0) return page;
  // The end snaps to the old start, so going back from a short page [200, 237) gives [100, 200).
  page.end = page.start;
  page.start -= 100;
  return page;
}

std::string rankedListLine(const RunRecord& record, std::size_t index, Evaluation evaluation) {
  std::string line;
  appendInt(line, static_cast<long long>(index) + 1);
  line += ".\t";
  for (const std::int32_t value : {record.V_POP, record.BR_B, record.M, record.BR_MUT}) {
    appendInt(line, value);
    line += '\t';
  }
  line += aggregateText(evaluation, record.ANA1, record.ANA2, record.ANA3);
  return line;
}

std::string rankedListText(const std::vector<RunRecord>& records, ListPage page,
                           Evaluation evaluation) {
  std::string text;
  // Negative bounds clamp to 0, and an end past the records clamps to their count.
  const std::size_t start = static_cast<std::size_t>(std::max<std::int32_t>(page.start, 0));
  const std::size_t end =
      std::min(static_cast<std::size_t>(std::max<std::int32_t>(page.end, 0)), records.size());
  for (std::size_t i = start; i < end; ++i) {
    text += rankedListLine(records[i], i, evaluation);
    text += "\r\n";
  }
  return text;
}

}  // namespace kelmo
