/*
 * parseSweepOption checks argv[i] against the four sweep options and moves i past any values it
 * takes. It returns NotMine for anything else, so the caller can try its own options, and Bad with
 * error set when a value is missing or out of range.
 */
#include "cli/sweep_options.h"

#include <charconv>
#include <string_view>

namespace kelmo {
namespace {

// The whole text has to be a number: "3x", " 3", "+3" and empty text fail, and a value too large
// for int fails as out of range.
bool parseInt(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

OptionMatch parseSweepOption(int argc, const char* const* argv, int& i, SweepOptions& options,
                             std::string& error) {
  const std::string_view arg = argv[i];
  const bool hasValue = i + 1 < argc;
  if (arg == "--jobs") {
    int jobs = -1;
    // 0 is allowed and means every core. The upper limit is kMaxJobs (1024).
    if (!hasValue || !parseInt(argv[i + 1], jobs) || jobs < 0 || jobs > kMaxJobs) {
      error = "--jobs needs a number of workers from 1 to " + std::to_string(kMaxJobs) +
              ", or 0 for every core";
      return OptionMatch::Bad;
    }
    options.jobs = jobs;
    ++i;
    return OptionMatch::Taken;
  }
  if (arg == "--shard") {
    // A missing value becomes empty text, which has no slash, so the error shows ''.
    const std::string_view text = hasValue ? std::string_view(argv[i + 1]) : std::string_view();
    const std::size_t slash = text.find('/');
    ShardSpec shard;
    if (slash == std::string_view::npos || !parseInt(text.substr(0, slash), shard.index) ||
        !parseInt(text.substr(slash + 1), shard.count) || shard.count < 1 || shard.index < 1 ||
        shard.index > shard.count) {
      error = "--shard needs I/N with 1 <= I <= N, not '" + std::string(text) + "'";
      return OptionMatch::Bad;
    }
    options.shard = shard;
    ++i;
    return OptionMatch::Taken;
  }
  if (arg == "--resume") {
    options.resume = true;
    return OptionMatch::Taken;
  }
  if (arg == "--merge") {
    if (!hasValue) {
      error = "--merge needs OUTPUT.izl and the shard files";
      return OptionMatch::Bad;
    }
    // The output name is taken even when it begins with '-'.
    options.mergeOutput = argv[++i];
    while (i + 1 < argc && argv[i + 1][0] != '-') options.mergeShards.emplace_back(argv[++i]);
    if (options.mergeShards.empty()) {
      error = "--merge needs the shard files after OUTPUT.izl";
      return OptionMatch::Bad;
    }
    return OptionMatch::Taken;
  }
  return OptionMatch::NotMine;
}

}  // namespace kelmo
