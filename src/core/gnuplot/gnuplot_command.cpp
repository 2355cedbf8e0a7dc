/*
 * Builds the gnuplot launch command: the program path, then the configuration file if one applies,
 * then the given scripts in order.
 */
#include "core/gnuplot/gnuplot_command.h"

#include <filesystem>
#include <system_error>

namespace kelmo {

GnuplotCommand gnuplotCommand(const GnuplotPaths& paths, bool takesConfiguration,
                              const std::vector<std::string>& scripts) {
  GnuplotCommand command{paths.program, {}};
  std::error_code error;
  // The error_code overload of exists returns false instead of throwing, so a filesystem error
  // just leaves the configuration out.
  if (takesConfiguration && paths.useConfiguration && !paths.configuration.empty() &&
      std::filesystem::exists(paths.configuration, error)) {
    command.arguments.push_back(paths.configuration);
  }
  command.arguments.insert(command.arguments.end(), scripts.begin(), scripts.end());
  return command;
}

}  // namespace kelmo
