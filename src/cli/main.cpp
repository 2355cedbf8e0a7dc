#include <unistd.h>

#include <csignal>
#include <iostream>

#include "cli/run_command.h"

namespace {

extern "C" void onInterrupt(int) {
  // The first Ctrl+C stops the run cleanly; a second one ends the program at once.
  kelmo::requestCliStop();
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, onInterrupt);
  return kelmo::runKelmoCli(argc, argv, {std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0});
}
