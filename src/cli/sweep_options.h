#pragma once

// The options of large sweeps: --jobs, --shard, --resume and --merge.

#include <optional>
#include <string>
#include <vector>

#include "core/sweep/sweep_plan.h"

namespace kelmo {

struct SweepOptions {
  std::optional<int> jobs;  // 0: every core
  std::optional<ShardSpec> shard;
  bool resume = false;
  std::optional<std::string> mergeOutput;
  std::vector<std::string> mergeShards;

  // Any of these makes every run independent (seeded from the seed and its run number).
  bool independent() const { return jobs || shard || resume; }
};

enum class OptionMatch { NotMine, Taken, Bad };

// Takes argv[i] (and its values, advancing i) when it is a sweep option.
OptionMatch parseSweepOption(int argc, const char* const* argv, int& i, SweepOptions& options,
                             std::string& error);

inline constexpr int kMaxJobs = 1024;

}  // namespace kelmo
