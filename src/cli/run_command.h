#pragma once

// kelmo-run: runs an experiment from a parameter file without a window and writes the same
// output file as the window would for the same seed.

#include <iosfwd>

namespace kelmo {

enum ExitCode { kExitDone = 0, kExitIoFailure = 1, kExitRefused = 2, kExitInterrupted = 130 };

struct CliStreams {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;  // a progress bar only on a terminal
};

class SweepBackend;

// `sweepBackend` (kelmo-mpi) runs every run as an independent run through it. `usage`: the
// program's --help text (null: kelmo-run's).
int runKelmoCli(int argc, const char* const* argv, CliStreams streams,
                SweepBackend* sweepBackend = nullptr, const char* usage = nullptr);

// Set by SIGINT: the run stops after its current iteration (as the stop button does).
void requestCliStop();

}  // namespace kelmo
