/*
 * Runs program, looked up on PATH by posix_spawnp, with the script as its one argument, and waits
 * for it to end. The child reads /dev/null and writes to the two given files, both truncated
 * first; the error file is read back into the outcome afterwards. started is set only when the
 * spawn succeeded, and exitCode is -1 when the child did not exit normally.
 */
#include "cli/gnuplot_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace kelmo {

GnuplotOutcome runGnuplotScript(const std::string& program, const std::string& script,
                                const std::string& standardOutput,
                                const std::string& standardError) {
  GnuplotOutcome outcome;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, standardOutput.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, standardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::string arg0 = program;
  std::string arg1 = script;
  // argv needs mutable char pointers, so the strings are copied into locals that live until the
  // spawn returns.
  char* const argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return outcome;

  outcome.started = true;
  int status = 0;
  // waitpid is retried when a signal interrupts it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream errors(standardError, std::ios::binary);
  std::stringstream text;
  text << errors.rdbuf();
  outcome.errors = text.str();
  return outcome;
}

}  // namespace kelmo
