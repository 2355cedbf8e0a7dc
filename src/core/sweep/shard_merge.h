#pragma once

// Merging the shard files of a sweep (see shard_file.h) puts the combination blocks of all N
// shard files back into enumeration order, which gives the file of an unsharded sweep.

#include <functional>
#include <string>
#include <vector>

#include "core/sweep/shard_file.h"

namespace kelmo {

enum class MergeStatus { Done, Refused, IoFailure, Stopped };

struct MergeResult {
  MergeStatus status = MergeStatus::Done;
  std::string message;  // why it was refused or failed
};

// Writes `output` from the shard files; refuses (writing nothing) shards of different
// experiments, seeds or shard counts, a missing or doubled shard, an incomplete shard and
// combination blocks that are not in the order of a sweep. `shouldStop` is asked before every
// combination block and every megabyte: true abandons the merge, removes its temporary file and
// leaves `output` as it was.
MergeResult mergeShards(const std::string& output, const std::vector<std::string>& shards,
                        const std::function<bool()>& shouldStop = {});

}  // namespace kelmo
