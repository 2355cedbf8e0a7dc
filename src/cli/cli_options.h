#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/sweep_options.h"

namespace kelmo {

struct CliOptions {
  std::string parameterFile;  // -u
  std::string outputFile;     // -i
  std::optional<std::uint32_t> seed;
  bool append = false;
  bool bestOnly = false;
  bool quiet = false;
  bool help = false;
  SweepOptions sweep;  // --jobs, --shard, --resume, --merge
};

// Parses the arguments after the program name. On failure returns nothing and sets `error`.
std::optional<CliOptions> parseCliOptions(int argc, const char* const* argv, std::string& error);

extern const char* const kCliUsage;

}  // namespace kelmo
