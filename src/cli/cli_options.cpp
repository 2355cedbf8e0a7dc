#include "cli/cli_options.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace kelmo {

const char* const kCliUsage =
    "Usage: kelmo-run -u EXPERIMENT.ul -i OUTPUT.izl [--seed N] [--append] [--best-only] "
    "[--quiet]\n"
    "\n"
    "Runs the experiment of a parameter file (.ul) and writes its output file (.izl): a #PAR\n"
    "line before every run, the result lines of the run, and #ANA1/#ANA2/#ANA3 after every\n"
    "parameter combination. The latest result line is also written to ~tmpdata.tmp in the\n"
    "current directory. A file with series lines runs as a series, any other as one experiment.\n"
    "\n"
    "  -u FILE        parameter file to run (its name, as given, is the project name of code D)\n"
    "  -i FILE        output file; an existing one is overwritten unless --append is given\n"
    "  --seed N       seed of the random source (0..4294967295); the same seed gives the same\n"
    "                 output file; default: the current time\n"
    "  --append       add the new runs after the contents of an existing output file\n"
    "  --best-only    write only the best individual at the end of every run\n"
    "  --quiet        no progress bar and no summary line\n"
    "  --help         show this text\n"
    "\n"
    "Messages of the parameter file and of its checks go to standard error. Ctrl+C stops the\n"
    "run after its current iteration: the combination's remaining runs get one iteration each\n"
    "and its #ANA lines are written, as the stop button of the window does.\n"
    "\n"
    "Exit status: 0 done, 1 input/output failure, 2 bad arguments or an experiment that cannot\n"
    "run (nothing is written then), 130 stopped by Ctrl+C.\n";

std::optional<CliOptions> parseCliOptions(int argc, const char* const* argv, std::string& error) {
  CliOptions options;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&](std::string& target) {
      if (i + 1 >= argc) {
        error = "missing value after " + std::string(arg);
        return false;
      }
      target = argv[++i];
      return true;
    };
    if (arg == "-u") {
      if (!value(options.parameterFile)) return std::nullopt;
    } else if (arg == "-i") {
      if (!value(options.outputFile)) return std::nullopt;
    } else if (arg == "--seed") {
      std::string text;
      if (!value(text)) return std::nullopt;
      char* end = nullptr;
      errno = 0;
      const unsigned long long seed = std::strtoull(text.c_str(), &end, 10);
      if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || seed > 0xFFFFFFFFull) {
        error = "--seed needs a whole number from 0 to 4294967295, not '" + text + "'";
        return std::nullopt;
      }
      options.seed = static_cast<std::uint32_t>(seed);
    } else if (arg == "--append") {
      options.append = true;
    } else if (arg == "--best-only") {
      options.bestOnly = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (const OptionMatch match = parseSweepOption(argc, argv, i, options.sweep, error);
               match != OptionMatch::NotMine) {
      if (match == OptionMatch::Bad) return std::nullopt;
    } else {
      error = "unknown argument '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  if (options.help || options.sweep.mergeOutput) return options;
  if (options.parameterFile.empty() || options.outputFile.empty()) {
    error = "both -u EXPERIMENT.ul and -i OUTPUT.izl are needed";
    return std::nullopt;
  }
  return options;
}

}  // namespace kelmo
