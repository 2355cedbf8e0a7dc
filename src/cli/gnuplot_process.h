#pragma once

// Runs gnuplot on a script without a window and without a shell: the program and its arguments
// as a vector, standard input at its end (a "pause" returns at once), standard output into a
// file (the picture of a file terminal without "set output"), standard error kept.

#include <string>

namespace kelmo {

struct GnuplotOutcome {
  bool started = false;
  int exitCode = -1;   // gnuplot's exit status; -1 when it ended by a signal
  std::string errors;  // what gnuplot wrote to standard error
};

// `program` is looked up in PATH when it has no slash.
GnuplotOutcome runGnuplotScript(const std::string& program, const std::string& script,
                                const std::string& standardOutput,
                                const std::string& standardError);

}  // namespace kelmo
