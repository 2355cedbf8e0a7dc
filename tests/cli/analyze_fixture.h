#pragma once

// kelmo-analyze called in-process from a scratch folder of the test's own, which it works in and
// removes afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/analyze_command.h"

namespace kelmo {

class AnalyzeCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    dir = std::filesystem::temp_directory_path() /
          ("kelmo-analyze-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
  }

  int run(std::vector<const char*> args) {
    args.insert(args.begin(), "kelmo-analyze");
    out.str("");
    err.str("");
    return runKelmoAnalyze(static_cast<int>(args.size()), args.data(), {out, err, false});
  }

  std::filesystem::path previous;
  std::filesystem::path dir;
  std::ostringstream out;
  std::ostringstream err;
};

}  // namespace kelmo
