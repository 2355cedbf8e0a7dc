#pragma once

// Small file helpers shared by the core and command-line tests.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kelmo::testing {

// The whole file as bytes; empty when it cannot be read.
inline std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace kelmo::testing
