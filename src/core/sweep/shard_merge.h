#pragma once

// Shards of a sweep for the job arrays of batch schedulers: shard I of N runs the combinations c
// with c mod N = I - 1 and begins its file with a line that names the shard, the seed and the
// experiment. Merging puts the combination blocks of all N shard files back into enumeration
// order, which gives the file of an unsharded sweep.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sweep/sweep_plan.h"

namespace kelmo {

struct ShardHeader {
  ShardSpec shard;
  std::uint32_t seed = 0;
  std::uint64_t combinations = 0;
  int J = 0;
  std::uint64_t fingerprint = 0;
};

// "#SHARD I/N SEED=S COMBINATIONS=C J=J PLAN=<16 hex digits>\r\n"
std::string shardHeaderLine(const SweepPlan& plan);
std::optional<ShardHeader> parseShardHeader(std::string_view line);

enum class MergeStatus { Done, Refused, IoFailure, Stopped };

struct MergeResult {
  MergeStatus status = MergeStatus::Done;
  std::string message;  // why it was refused or failed
};

// Writes `output` from the shard files; refuses (writing nothing) shards of different
// experiments, seeds or shard counts, a missing or doubled shard and an incomplete shard.
// `shouldStop` is asked before every combination block: true abandons the merge and leaves
// `output` as it was.
MergeResult mergeShards(const std::string& output, const std::vector<std::string>& shards,
                        const std::function<bool()>& shouldStop = {});

}  // namespace kelmo
