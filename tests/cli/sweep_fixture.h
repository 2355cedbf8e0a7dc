#pragma once

// What the tests of large sweeps share: a series experiment, a fixture that runs kelmo-run
// in-process in a folder of its own, and a real kelmo-run process with limits of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_command.h"
#include "cli/sweep_backend.h"
#include "support/scratch_folder.h"

namespace kelmo {

// A series over population sizes 3 to 300, so that runs differ widely in cost and finish out of
// order on several workers: 28 combinations (16 with tournament selection).
inline std::string seriesText(int selection, bool floatingPoint, int iterations, int runs) {
  std::ostringstream text;
  text << "# A " << selection << "\r\n"
       << (floatingPoint ? "# FP PRIKAZ\r\n" : "# BINARNI PRIKAZ\r\n")
       << "# RBR_FJE 10\r\n# DIM 2\r\n# G -1.5 2.0\r\n# G -1.5 2.0\r\n"
       << "# vVELPOP 3 300 99\r\n# vNB 12 20 8\r\n# vM 20 50 30\r\n# vK_MUT 10 30 20\r\n"
       << "# I " << iterations << "\r\n# J " << runs << "\r\n# O 0\r\n# S R: V V F.\r\n";
  return text.str();
}

class SweepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = std::make_unique<testing::ScratchWorkingFolder>("kelmo-sweep-" +
                                                              std::to_string(::getpid()));
    dir = scratch->path();
  }
  void TearDown() override { scratch.reset(); }

  int run(std::vector<const char*> args, SweepBackend* backend = nullptr) {
    args.insert(args.begin(), "kelmo-run");
    args.push_back("--quiet");
    err.str("");
    std::ostringstream out;
    return runKelmoCli(static_cast<int>(args.size()), args.data(), {out, err, false}, backend);
  }

  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  std::unique_ptr<testing::ScratchWorkingFolder> scratch;
  std::filesystem::path dir;
  std::ostringstream err;
};

// What a kelmo-run process may use, and where its standard error goes.
struct ChildLimits {
  rlim_t addressSpace = 0;  // bytes; 0: no limit
  rlim_t fileSize = 0;      // bytes; 0: no limit
  std::string errorFile;    // empty: /dev/null
};

// Starts kelmo-run as it starts from a shell: every signal at its default action.
inline pid_t startKelmoRun(const std::vector<std::string>& args, const ChildLimits& limits = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (limits.addressSpace > 0) {
      const rlimit limit{limits.addressSpace, limits.addressSpace};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    if (limits.fileSize > 0) {
      const rlimit limit{limits.fileSize, limits.fileSize};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::signal(SIGXFSZ, SIG_DFL);
    const int null = ::open("/dev/null", O_WRONLY);
    const int error =
        limits.errorFile.empty()
            ? null
            : ::open(limits.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(error, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(KELMO_RUN_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(KELMO_RUN_BINARY, argv.data());
    ::_exit(127);
  }
  return pid;
}

// Runs kelmo-run to its end: its exit status, or 1000 + the signal that ended it. `peakKiB`, when
// given, gets the most memory the process held at once.
inline int runKelmoRunProcess(const std::vector<std::string>& args, const ChildLimits& limits,
                              long* peakKiB = nullptr) {
  const pid_t pid = startKelmoRun(args, limits);
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return -1;
  if (peakKiB) *peakKiB = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// The peak memory of a kelmo-run that does nothing (--help), started as runKelmoRunProcess starts
// one. The child counts the test's own memory from before its exec, which a sanitized test
// program has plenty of: a bound on a run's memory is a margin above this.
inline long idleKelmoRunPeakKiB() {
  long peakKiB = 0;
  runKelmoRunProcess({"--help"}, ChildLimits{}, &peakKiB);
  return peakKiB;
}

}  // namespace kelmo
