#include "core/sweep/shard_merge.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/runner/output_format.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kShardTag = "#SHARD ";

std::string_view withoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// A shard file read through: its header and where each combination block begins and ends.
struct ShardFile {
  std::string path;
  ShardHeader header;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> blocks;
};

std::uint64_t expectedBlocks(const ShardHeader& h) {
  const auto first = static_cast<std::uint64_t>(h.shard.index - 1);
  if (first >= h.combinations) return 0;
  return (h.combinations - first + h.shard.count - 1) / h.shard.count;
}

// Reads one shard file; a message when it is no complete shard.
std::optional<std::string> scanShard(ShardFile& shard) {
  // A FIFO would hold the merge in open(), a device could be read without end.
  std::error_code error;
  const fs::file_status status = fs::status(shard.path, error);
  if (fs::exists(status) && !fs::is_regular_file(status))
    return shard.path + " is not a regular file";
  std::ifstream in(shard.path, std::ios::binary);
  if (!in) return "cannot read " + shard.path;
  std::string line;
  if (!std::getline(in, line) || in.eof()) return shard.path + " is not a shard file";
  const auto header = parseShardHeader(withoutLineEnd(line));
  if (!header) return shard.path + " is not a shard file (no #SHARD line)";
  shard.header = *header;
  std::uint64_t offset = line.size() + 1;
  std::uint64_t blockStart = offset;
  int run = 0;  // #PAR lines of the block at hand
  int ana = 0;
  bool complete = true;
  while (std::getline(in, line)) {
    if (in.eof()) {
      complete = false;
      break;
    }
    offset += line.size() + 1;
    const std::string_view text = withoutLineEnd(line);
    if (text.substr(0, kParTag.size()) == kParTag) {
      RunValues values;
      int j = 0, runs = 0;
      if (parseParLine(text, values, j, runs) != 6 || runs != header->J || j != run + 1 || ana != 0)
        return shard.path + ": \"" + std::string(text) + "\" is out of place";
      ++run;
    } else if (text.substr(0, kAnaTag.size()) == kAnaTag) {
      if (run != header->J || text.size() < 5 || text[4] != '1' + ana)
        return shard.path + ": \"" + std::string(text) + "\" is out of place";
      if (++ana == 3) {
        shard.blocks.emplace_back(blockStart, offset);
        blockStart = offset;
        run = 0;
        ana = 0;
      }
    } else if (run == 0) {
      return shard.path + ": a line outside any run: \"" + std::string(text) + "\"";
    }
  }
  if (!complete || run != 0 || shard.blocks.size() != expectedBlocks(*header)) {
    return shard.path + " is incomplete (" + std::to_string(shard.blocks.size()) + " of " +
           std::to_string(expectedBlocks(*header)) +
           " combinations); finish it with --resume first";
  }
  return std::nullopt;
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::exists(a, error) && fs::exists(b, error) && fs::equivalent(a, b, error);
}

}  // namespace

std::string shardHeaderLine(const SweepPlan& plan) {
  const ShardSpec shard = plan.shard.value_or(ShardSpec{});
  char line[160];
  std::snprintf(line, sizeof line,
                "#SHARD %d/%d SEED=%" PRIu32 " COMBINATIONS=%zu J=%d PLAN=%016" PRIx64 "\r\n",
                shard.index, shard.count, plan.seed, plan.combinations.size(), plan.J,
                plan.fingerprint());
  return line;
}

std::optional<ShardHeader> parseShardHeader(std::string_view line) {
  if (line.substr(0, kShardTag.size()) != kShardTag) return std::nullopt;
  const std::string text(line);
  ShardHeader h;
  unsigned long long combinations = 0;
  unsigned long long fingerprint = 0;
  unsigned seed = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "#SHARD %d/%d SEED=%u COMBINATIONS=%llu J=%d PLAN=%16llx%n",
                  &h.shard.index, &h.shard.count, &seed, &combinations, &h.J, &fingerprint,
                  &used) != 6 ||
      static_cast<std::size_t>(used) != text.size())
    return std::nullopt;
  if (h.shard.count < 1 || h.shard.index < 1 || h.shard.index > h.shard.count || h.J < 1)
    return std::nullopt;
  h.seed = seed;
  h.combinations = combinations;
  h.fingerprint = fingerprint;
  return h;
}

MergeResult mergeShards(const std::string& output, const std::vector<std::string>& paths,
                        const std::function<bool()>& shouldStop) {
  const auto refuse = [](std::string message) {
    return MergeResult{MergeStatus::Refused, std::move(message)};
  };
  if (paths.empty()) return refuse("no shard files given");
  std::vector<ShardFile> shards(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (sameFile(output, paths[i])) return refuse("the merged file would replace " + paths[i]);
    shards[i].path = paths[i];
    if (const auto why = scanShard(shards[i])) return refuse(*why);
  }
  const ShardHeader& first = shards[0].header;
  std::vector<const ShardFile*> byIndex(static_cast<std::size_t>(first.shard.count), nullptr);
  for (const ShardFile& shard : shards) {
    const ShardHeader& h = shard.header;
    if (h.shard.count != first.shard.count)
      return refuse(shard.path + " is one of " + std::to_string(h.shard.count) + " shards, " +
                    shards[0].path + " one of " + std::to_string(first.shard.count));
    if (h.seed != first.seed)
      return refuse(shard.path + " was run with seed " + std::to_string(h.seed) + ", " +
                    shards[0].path + " with seed " + std::to_string(first.seed));
    if (h.fingerprint != first.fingerprint || h.combinations != first.combinations ||
        h.J != first.J)
      return refuse(shard.path + " and " + shards[0].path + " are of different experiments");
    const ShardFile*& slot = byIndex[static_cast<std::size_t>(h.shard.index - 1)];
    if (slot)
      return refuse(slot->path + " and " + shard.path + " are both shard " +
                    std::to_string(h.shard.index) + "/" + std::to_string(h.shard.count));
    slot = &shard;
  }
  for (std::size_t i = 0; i < byIndex.size(); ++i) {
    if (!byIndex[i])
      return refuse("shard " + std::to_string(i + 1) + "/" + std::to_string(byIndex.size()) +
                    " is missing");
  }

  // The merged file goes where a run would write it: through a link to the linked file, and never
  // over a file that may not be written. It is written beside that file and renamed over it at
  // the end, so a failure leaves it as it was.
  std::error_code error;
  std::string target = output;
  if (fs::is_symlink(output, error)) {
    const fs::path linked = fs::weakly_canonical(output, error);
    if (error) return MergeResult{MergeStatus::IoFailure, "cannot write " + output};
    target = linked.string();
  }
  const fs::file_status existing = fs::status(target, error);
  const bool replacing = fs::exists(existing);
  if (replacing && (!fs::is_regular_file(existing) || ::access(target.c_str(), W_OK) != 0))
    return MergeResult{MergeStatus::IoFailure, "cannot write " + output};
  const std::string temporary = target + ".merge-" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    std::vector<std::ifstream> inputs;
    for (const ShardFile* shard : byIndex) inputs.emplace_back(shard->path, std::ios::binary);
    std::string buffer;
    const auto count = static_cast<std::uint64_t>(byIndex.size());
    bool stopped = false;
    for (std::uint64_t c = 0; out && c < first.combinations; ++c) {
      if (shouldStop && shouldStop()) {
        stopped = true;
        break;
      }
      const auto& [begin, end] = byIndex[c % count]->blocks[c / count];
      std::ifstream& in = inputs[c % count];
      buffer.resize(end - begin);
      in.seekg(static_cast<std::streamoff>(begin));
      if (!in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
        out.setstate(std::ios::failbit);
        break;
      }
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    }
    out.flush();
    if (stopped || !out) {
      out.close();
      std::remove(temporary.c_str());
      if (stopped) return MergeResult{MergeStatus::Stopped, output + " is left as it was"};
      return MergeResult{MergeStatus::IoFailure, "cannot write " + output};
    }
  }
  if (replacing) fs::permissions(temporary, existing.permissions(), error);
  fs::rename(temporary, target, error);
  if (error) {
    std::remove(temporary.c_str());
    return MergeResult{MergeStatus::IoFailure, "cannot write " + output + ": " + error.message()};
  }
  return {};
}

}  // namespace kelmo
