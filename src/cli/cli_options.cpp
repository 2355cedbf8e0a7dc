/*
 * Turns the kelmo-run command line into CliOptions, or into an error message for the caller to
 * print. parseCliOptions handles -u, -i, the seed and the plain flags itself and offers every
 * other argument to parseSweepOption. That call either claims the argument and fills options.sweep
 * or answers NotMine, and only then is the argument unknown. After the loop, help or a set
 * sweep.mergeOutput returns at once; any other run needs both -u and -i.
 */
#include "cli/cli_options.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "cli/option_value.h"

namespace kelmo {

// The seed range and option names stated here match the checks in parseCliOptions below, so a
// change to one needs the same change in the other.
const char* const kCliUsage =
    "Usage: kelmo-run -u EXPERIMENT.ul -i OUTPUT.izl [--seed N] [--append] [--best-only] "
    "[--quiet]\n"
    "                 [--jobs N] [--shard I/N] [--resume]\n"
    "       kelmo-run --merge OUTPUT.izl SHARD.izl...\n"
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
    "Large sweeps:\n"
    "  --jobs N       run on N workers (0: every core); the file is the same for every N\n"
    "  --shard I/N    run only the combinations c = 0, 1, ... with c mod N = I-1 (one task of a\n"
    "                 job array); the file begins with a #SHARD line for --merge\n"
    "  --resume       finish the output file of an interrupted sweep: give the same options and\n"
    "                 --seed; the file is cut back to its last complete combination and\n"
    "                 continued (a missing file is started)\n"
    "  --merge OUTPUT.izl SHARD.izl...\n"
    "                 put the files of all N shards together in enumeration order\n"
    "\n"
    "With --jobs, --shard or --resume (and always in kelmo-mpi, which takes the same options,\n"
    "--jobs being the threads of each rank) every run is independent: run k (0, 1, ... over\n"
    "all combinations) starts from a fresh engine whose generator state is\n"
    "    z = (uint64(seed) << 32) ^ k;  z += 0x9E3779B97F4A7C15;\n"
    "    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;\n"
    "    state = uint32(z ^ (z >> 31))\n"
    "(64-bit unsigned arithmetic), so the file depends only on the seed, not on the number of\n"
    "workers, machines or shards. Without these options one random stream runs through the\n"
    "whole experiment, as in the window. In a sweep, Ctrl+C or SIGTERM abandons the runs in\n"
    "progress and cuts the file back to its last complete combination (exit 130); --resume\n"
    "finishes it.\n"
    "\n"
    "Messages of the parameter file and of its checks go to standard error. Ctrl+C stops the\n"
    "run after its current iteration: the combination's remaining runs get one iteration each\n"
    "and its #ANA lines are written, as the stop button of the window does; SIGTERM does the\n"
    "same.\n"
    "\n"
    "Exit status: 0 done, 1 input/output failure (also a parameter file that cannot be opened:\n"
    "missing, unreadable, a directory or other special file, or larger than 256 KiB), 2 bad\n"
    "arguments or an experiment that cannot run (nothing is written then), 130 stopped by\n"
    "Ctrl+C or SIGTERM.\n";

std::optional<CliOptions> parseCliOptions(int argc, const char* const* argv, std::string& error) {
  CliOptions options;
  // A repeated flag stays set, and a repeated --seed keeps the last accepted value.
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&](std::string& target) {
      return takeOptionValue(i, argc, argv, target, error);
    };
    if (arg == "-u") {
      if (!value(options.parameterFile)) return std::nullopt;
    } else if (arg == "-i") {
      if (!value(options.outputFile)) return std::nullopt;
    } else if (arg == "--seed") {
      // strtoull accepts a leading minus and wraps the result, so a '-' as the first character is
      // refused by hand. The upper bound keeps the seed in 32 bits: "4294967295" is accepted and
      // "4294967296" refused.
      std::string text;
      if (!value(text)) return std::nullopt;
      char* end = nullptr;
      // errno is cleared first so that the check below sees only a range error from this strtoull
      // call.
      errno = 0;
      const unsigned long long seed = std::strtoull(text.c_str(), &end, 10);
      // An empty text leaves end at the terminating NUL and gives 0, so it needs its own check to
      // be refused.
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
  // --merge returns before the -u and -i check, so it needs neither of them; --help needs nothing
  // at all.
  if (options.help || options.sweep.mergeOutput) return options;
  if (options.parameterFile.empty() || options.outputFile.empty()) {
    error = "both -u EXPERIMENT.ul and -i OUTPUT.izl are needed";
    return std::nullopt;
  }
  return options;
}

}  // namespace kelmo
