#pragma once

// kelmo-analyze called in-process from a scratch folder of the test's own, which it works in and
// removes afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/analyze_command.h"
#include "support/scratch_folder.h"

namespace kelmo {

class AnalyzeCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = std::make_unique<testing::ScratchWorkingFolder>(
        "kelmo-analyze-" + std::to_string(::getpid()) + "-" +
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    dir = scratch->path();
  }
  void TearDown() override { scratch.reset(); }

  int run(std::vector<const char*> args) {
    args.insert(args.begin(), "kelmo-analyze");
    out.str("");
    err.str("");
    return runKelmoAnalyze(static_cast<int>(args.size()), args.data(), {out, err, false});
  }

  std::unique_ptr<testing::ScratchWorkingFolder> scratch;
  std::filesystem::path dir;
  std::ostringstream out;
  std::ostringstream err;
};

}  // namespace kelmo
