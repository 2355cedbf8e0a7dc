#include <unistd.h>

#include <csignal>
#include <iostream>

#include "cli/run_command.h"

namespace {

extern "C" void onInterrupt(int signal) {
  // The first Ctrl+C (or the SIGTERM of a batch scheduler) stops the run cleanly; a second one
  // ends the program at once.
  kelmo::requestCliStop();
  std::signal(signal, SIG_DFL);
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
  // A file-size limit (ulimit -f) makes a write fail instead of ending the program, so the
  // output file is cut back to whole run groups and the failure reported.
  std::signal(SIGXFSZ, SIG_IGN);
  return kelmo::runKelmoCli(argc, argv, {std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0});
}
