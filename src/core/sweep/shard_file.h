#pragma once

// A shard file of a sweep: shard I of N runs the combinations c with c mod N = I - 1 and begins
// its file with a line that names the shard, the seed and the experiment. Reading one gives its
// header and where each of its combination blocks (J run groups and their #ANA lines) lies,
// with little memory whatever the file holds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/experiment/experiment.h"
#include "core/sweep/sweep_plan.h"

namespace kelmo {

struct ShardHeader {
  ShardSpec shard;
  std::uint32_t seed = 0;
  std::uint64_t combinations = 0;
  int J = 0;
  std::uint64_t fingerprint = 0;

  // How many combinations the shard runs.
  std::uint64_t blockCount() const;
};

// "#SHARD I/N SEED=S COMBINATIONS=C J=J PLAN=<16 hex digits>\r\n"
std::string shardHeaderLine(const SweepPlan& plan);
// The header of a line without its line end. A shard count above the number of combinations is
// none: no sweep writes it (it would leave shards without a combination).
std::optional<ShardHeader> parseShardHeader(std::string_view line);

// A header line is far shorter than this.
inline constexpr std::uint64_t kLongestShardHeader = 256;

struct CombinationBlock {
  std::uint64_t begin = 0;  // file offsets
  std::uint64_t end = 0;
  RunValues values;  // of its #PAR lines
};

class ShardFile {
 public:
  ShardFile() = default;
  ShardFile(ShardFile&& other) noexcept;
  ShardFile& operator=(ShardFile&&) = delete;
  ShardFile(const ShardFile&) = delete;
  ~ShardFile();

  // Opens the file and reads its header: nothing, or why it is no shard file.
  std::optional<std::string> open(const std::string& path);
  // Reads its combination blocks: nothing, or why it is not a complete shard of its header.
  std::optional<std::string> readBlocks();

  const std::string& path() const { return path_; }
  const ShardHeader& header() const { return header_; }
  const std::vector<CombinationBlock>& blocks() const { return blocks_; }
  int fd() const { return fd_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t headerEnd_ = 0;
  ShardHeader header_;
  std::vector<CombinationBlock> blocks_;
};

}  // namespace kelmo
