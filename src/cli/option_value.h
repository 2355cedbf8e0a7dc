#pragma once

// The value that follows an option on a command line.

#include <string>

namespace kelmo {

// Stores the argument after argv[i] in `target` and moves `i` onto it; false, with `error` set,
// when argv[i] is the last argument.
inline bool takeOptionValue(int& i, int argc, const char* const* argv, std::string& target,
                            std::string& error) {
  if (i + 1 >= argc) {
    error = "missing value after " + std::string(argv[i]);
    return false;
  }
  target = argv[++i];
  return true;
}

}  // namespace kelmo
