#pragma once

// A sweep of independent runs laid out in advance: the engine settings, the seed, J and every
// combination of the experiment in enumeration order, and which of them this program runs (all,
// or one shard's). Run k of the whole experiment is run j (1..J) of combination c, k = c*J + j-1;
// a "task" is the position of a run among the selected ones, the order of the output file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/engine_settings.h"
#include "core/experiment/experiment.h"

namespace kelmo {

struct ShardSpec {
  int index = 1;  // 1..count
  int count = 1;
};

struct SweepPlan {
  EngineSettings settings;
  std::uint32_t seed = 0;
  int J = 1;
  std::vector<RunValues> combinations;  // every combination of the experiment
  std::optional<ShardSpec> shard;
  std::vector<std::size_t> selected;  // combination numbers this program runs, ascending

  std::size_t taskCount() const { return selected.size() * static_cast<std::size_t>(J); }
  std::size_t combinationOf(std::size_t task) const { return selected[task / J]; }
  int runOf(std::size_t task) const { return static_cast<int>(task % J) + 1; }
  std::uint64_t runNumber(std::size_t task) const {
    return static_cast<std::uint64_t>(combinationOf(task)) * J + (task % J);
  }
  // Identifies the experiment (settings, J and combinations; not the seed or the shard).
  std::uint64_t fingerprint() const;
};

// A plan holds every combination in memory (some 24 bytes each). A series with more than this
// many is refused before it is planned, rather than exhausting the memory.
inline constexpr double kMaxPlannedCombinations = 1 << 22;

// The experiment's combinations fit in a plan.
bool fitsInAPlan(const Experiment& experiment);

// The plan of a runnable experiment (tournament selection runs with its P3 values zeroed, as the
// run controller does). `shard` selects the combinations c with c mod count = index - 1.
SweepPlan makeSweepPlan(const Experiment& experiment, const std::string& projectName,
                        std::uint32_t seed, std::optional<ShardSpec> shard);

}  // namespace kelmo
