#include "core/analysis/run_sort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace kelmo {
namespace {

// A float as an unsigned number in the same order; -0 counts as 0, NaN above everything.
std::uint32_t ascendingFloatKey(float value) {
  if (std::isnan(value)) return 0xFFFFFFFFu;
  if (value == 0.0f) value = 0.0f;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

std::uint32_t descendingFloatKey(float value) {
  if (std::isnan(value)) return 0xFFFFFFFFu;  // last in this direction too
  return ~ascendingFloatKey(value);
}

// The evaluation as an unsigned number that sorts ascending in the evaluation's rank order.
std::uint32_t evaluationKey(const RunRecord& record, Evaluation evaluation) {
  switch (evaluation) {
    case Evaluation::Hits:
      return descendingFloatKey(record.ANA1);
    case Evaluation::Speed: {
      const std::int32_t speed = record.ANA2 == -1 ? 2147483647 : record.ANA2;
      return static_cast<std::uint32_t>(speed) ^ 0x80000000u;
    }
    case Evaluation::Mean:
      return descendingFloatKey(record.ANA3);
  }
  return 0;
}

struct SortEntry {
  std::uint64_t key;  // evaluation key, then parameter key
  std::uint32_t position;
};

}  // namespace

std::uint32_t parameterKey(const RunRecord& record) {
  return static_cast<std::uint32_t>(record.V_POP) * 1000u +
         static_cast<std::uint32_t>(record.BR_B) * 100u +
         static_cast<std::uint32_t>(record.M) * 10u + static_cast<std::uint32_t>(record.BR_MUT);
}

void sortRuns(std::vector<RunRecord>& records, Evaluation evaluation) {
  // Sorting by (evaluation, parameter key) at once is the sort followed by the tie-break of every
  // group of equal evaluations. A least-significant-digit radix sort of small entries is stable
  // and keeps a million records well within a wait cursor's patience.
  std::vector<SortEntry> entries(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    entries[i].key = (static_cast<std::uint64_t>(evaluationKey(records[i], evaluation)) << 32) |
                     parameterKey(records[i]);
    entries[i].position = static_cast<std::uint32_t>(i);
  }
  std::vector<SortEntry> buffer(entries.size());
  for (int shift = 0; shift < 64; shift += 8) {
    std::array<std::size_t, 257> start{};
    for (const SortEntry& e : entries) ++start[((e.key >> shift) & 0xFF) + 1];
    // A digit that all entries share leaves the order as it is.
    if (std::find(start.begin() + 1, start.end(), entries.size()) != start.end()) continue;
    for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    for (const SortEntry& e : entries) buffer[start[(e.key >> shift) & 0xFF]++] = e;
    entries.swap(buffer);
  }
  std::vector<RunRecord> sorted;
  sorted.reserve(records.size());
  for (const SortEntry& entry : entries) sorted.push_back(records[entry.position]);
  records.swap(sorted);
}

}  // namespace kelmo
