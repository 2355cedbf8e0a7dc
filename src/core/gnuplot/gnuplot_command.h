#pragma once

// The command line that starts gnuplot, as a program and an argument vector: it is handed to the
// process start as it is, never through a shell, so no path can change what runs.

#include <string>
#include <vector>

namespace kelmo {

// The options that say which gnuplot runs and what it loads first (kept by the main window).
struct GnuplotPaths {
  std::string program;
  std::string configuration;
  bool useConfiguration = true;
};

struct GnuplotCommand {
  std::string program;
  std::vector<std::string> arguments;
};

// The configuration file comes first when the plot takes it, the switch is on and a file exists
// at its path; then the scripts in the order gnuplot runs them. No scripts: interactive gnuplot.
GnuplotCommand gnuplotCommand(const GnuplotPaths& paths, bool takesConfiguration,
                              const std::vector<std::string>& scripts);

}  // namespace kelmo
