#pragma once

// Runs the real gnuplot on script files the way a check of generated scripts needs it: in a
// given directory, the dumb terminal as the screen, standard input at its end (so "pause -1"
// returns at once) and standard error kept for the failure message.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_text.h"

extern char** environ;

namespace kelmo::testing {

struct GnuplotRun {
  int exitCode = -1;
  std::string errors;
};

inline GnuplotRun runGnuplot(const std::filesystem::path& directory,
                             const std::vector<std::string>& scripts) {
  const std::filesystem::path errors = directory / "gnuplot-stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> env = {"GNUTERM=dumb"};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("GNUTERM=", 0) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {"gnuplot"};
  args.insert(args.end(), scripts.begin(), scripts.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  GnuplotRun run;
  pid_t pid = 0;
  if (posix_spawnp(&pid, "gnuplot", &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    run.errors = "gnuplot could not be started (is it installed?)\n";
  }
  posix_spawn_file_actions_destroy(&actions);
  run.errors += fileBytes(errors);
  return run;
}

}  // namespace kelmo::testing
