#pragma once

// kelmo-analyze: the analysis of a series without a window. Ranks the combinations of an output
// file, tabulates them over two parameters, and draws or writes the table's gnuplot plot.

#include "cli/run_command.h"

namespace kelmo {

// Exit codes as kelmo-run's: 0 done, 1 input/output failure, 2 bad arguments, a file the reader
// refuses, or a table that cannot be plotted.
int runKelmoAnalyze(int argc, const char* const* argv, CliStreams streams);

}  // namespace kelmo
