/*
 * Entry point of kelmo-analyze: passes the arguments and standard streams to runKelmoAnalyze.
 */
#include <iostream>

#include "cli/analyze_command.h"

int main(int argc, char** argv) {
  return kelmo::runKelmoAnalyze(argc, argv, {std::cout, std::cerr, false});
}
