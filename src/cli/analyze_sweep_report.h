#pragma once

// kelmo-analyze --report: the sweep report of an output file, with the pictures drawn by gnuplot
// from PATH.

#include "cli/analyze_options.h"
#include "cli/run_command.h"

namespace kelmo {

// Exit codes as kelmo-analyze's: 0 done, 1 a file that cannot be read or written or gnuplot
// that cannot draw, 2 a file the reader or the parameter-file loader refuses.
int runSweepReport(const AnalyzeOptions& options, CliStreams streams);

}  // namespace kelmo
