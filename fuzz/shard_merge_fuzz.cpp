// Shard headers and --merge on any bytes. Input: one byte that says after how many questions the
// merge is stopped (0: never), then up to four shard files separated by "<<>>".
//
// A header that parses prints back to itself. A merge that succeeds writes the combination blocks
// of the shards in the order c = 0, 1, ... (block c / N of shard c mod N + 1), their combinations
// ascending; one that does not leaves the output as it was. No temporary file is left behind.

#include <dirent.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/runner/output_format.h"
#include "core/sweep/shard_merge.h"
#include "memory_file.h"

namespace {

using namespace kelmo;

void check(bool condition) {
  if (!condition) std::abort();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The folder of the merged file, in memory where there is a tmpfs.
const std::string& folder() {
  static const std::string path = [] {
    std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                          std::string("/kelmo-merge-fuzz-XXXXXX");
    check(::mkdtemp(pattern.data()) != nullptr);
    return pattern;
  }();
  return path;
}

std::vector<std::string> folderEntries() {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder().c_str());
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

void checkHeaderLines(const std::string& text) {
  std::size_t at = 0;
  while ((at = text.find("#SHARD", at)) != std::string::npos) {
    const std::size_t end = text.find_first_of("\r\n", at);
    const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
    at += 6;
    const auto header = parseShardHeader(line);
    if (!header) continue;
    check(header->shard.index >= 1 && header->shard.index <= header->shard.count);
    check(static_cast<std::uint64_t>(header->shard.count) <= header->combinations);
    check(header->J >= 1 && header->blockCount() >= 1);
    char printed[200];
    std::snprintf(printed, sizeof printed,
                  "#SHARD %d/%d SEED=%" PRIu32 " COMBINATIONS=%" PRIu64 " J=%d PLAN=%016" PRIx64,
                  header->shard.index, header->shard.count, header->seed, header->combinations,
                  header->J, header->fingerprint);
    const auto again = parseShardHeader(printed);
    check(again && again->shard.index == header->shard.index &&
          again->shard.count == header->shard.count && again->seed == header->seed &&
          again->combinations == header->combinations && again->J == header->J &&
          again->fingerprint == header->fingerprint);
  }
}

// The blocks of a shard file's text after its header: each ends after a line that begins "#ANA3".
std::vector<std::string> blocksOf(const std::string& text) {
  std::vector<std::string> blocks;
  std::size_t begin = text.find('\n') + 1;
  for (std::size_t at = begin; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    if (text.compare(at, 5, "#ANA3") == 0) {
      blocks.push_back(text.substr(begin, end + 1 - begin));
      begin = end + 1;
    }
    at = end + 1;
  }
  return blocks;
}

// The values of the first #PAR line of a block.
std::vector<int> valuesOf(const std::string& block) {
  RunValues v;
  int run = 0, runs = 0;
  std::string line = block.substr(0, block.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  check(parseParLine(line, v, run, runs) == 6);
  return {v.V_POP, v.BR_B, v.M, v.BR_MUT};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile files[4];
  if (size < 1) return 0;
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  checkHeaderLines(input);

  std::vector<std::string> texts;
  std::vector<std::string> paths;
  for (std::size_t at = 0; texts.size() < 4;) {
    const std::size_t marker = input.find("<<>>", at);
    texts.push_back(input.substr(at, marker == std::string::npos ? marker : marker - at));
    files[paths.size()].set(texts.back());
    paths.push_back(files[paths.size()].path());
    if (marker == std::string::npos) break;
    at = marker + 4;
  }
  const std::string output = folder() + "/out.izl";
  { std::ofstream(output, std::ios::binary) << "keep"; }
  int questions = data[0];
  const MergeResult result =
      mergeShards(output, paths, [&] { return data[0] != 0 && --questions <= 0; });

  check(folderEntries() == std::vector<std::string>{"out.izl"});
  const std::string merged = readFile(output);
  if (result.status != MergeStatus::Done) {
    check(merged == "keep" && !result.message.empty());
    return 0;
  }
  // The shards by their number, and the blocks in the order of the sweep.
  std::vector<std::vector<std::string>> byIndex(texts.size());
  std::uint64_t combinations = 0;
  for (const std::string& text : texts) {
    const auto header = parseShardHeader(text.substr(0, text.find_first_of("\r\n")));
    check(header && static_cast<std::size_t>(header->shard.count) == texts.size());
    combinations = header->combinations;
    byIndex[static_cast<std::size_t>(header->shard.index - 1)] = blocksOf(text);
  }
  std::string expected;
  std::vector<int> previous;
  for (std::uint64_t c = 0; c < combinations; ++c) {
    const std::string& block = byIndex[c % texts.size()].at(c / texts.size());
    const std::vector<int> values = valuesOf(block);
    check(previous.empty() || previous < values);
    previous = values;
    expected += block;
  }
  check(merged == expected);
  return 0;
}
