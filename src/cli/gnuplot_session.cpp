/*
 * Starts gnuplot with posix_spawnp as soon as a session is built, with a pipe as its standard
 * input, /dev/null as its output and an unlinked temporary file as its errors. run() sends one
 * load command and closes the pipe so gnuplot ends, reaps it through finish(), and reads its
 * errors back from the file. The destructor also calls finish(), so a session that never ran still
 * closes the pipe and waits for the child.
 */
#include "cli/gnuplot_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "core/gnuplot/gnuplot_scripts.h"

extern char** environ;

namespace kelmo {
namespace {

// mkstemp fills in the X's with a unique name. Unlinking at once leaves only the descriptor, so
// the file disappears when it is closed. Returns -1 when no file could be made.
int temporaryFile() {
  std::error_code ec;
  std::string pattern = std::filesystem::temp_directory_path(ec).string();
  if (ec || pattern.empty()) pattern = "/tmp";
  pattern += "/kelmo-gnuplot-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd >= 0) ::unlink(pattern.c_str());
  return fd;
}

// Writes all of `text` to a pipe whose reader may have gone: without SIGPIPE ending the program.
bool writeToPipe(int fd, const std::string& text) {
  // SIGPIPE is ignored only for the length of this write and then restored, so a vanished reader
  // makes write fail instead of ending the program.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A return of zero or any error other than EINTR gives up, and the function returns false.
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::sigaction(SIGPIPE, &previous, nullptr);
  return written == text.size();
}

}  // namespace

GnuplotSession::GnuplotSession(const std::string& program) {
  int pipeEnds[2];
  // O_CLOEXEC keeps the write end out of gnuplot. If the child held it, closing input_ in finish()
  // would never bring gnuplot to the end of its input. The dup2 onto descriptor 0 gives that copy
  // no close-on-exec.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
  errors_ = temporaryFile();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (errors_ >= 0)
    posix_spawn_file_actions_adddup2(&actions, errors_, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string arg0 = program;
  char* const argv[] = {arg0.data(), nullptr};
  pid_t pid = -1;
  // posix_spawnp returns an error number instead of setting errno. A failure leaves pid_ at -1, so
  // run() reports started as false.
  const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[0]);
  if (failed != 0) {
    ::close(pipeEnds[1]);
    return;
  }
  pid_ = pid;
  input_ = pipeEnds[1];
}

GnuplotSession::~GnuplotSession() {
  finish();
  if (errors_ >= 0) ::close(errors_);
}

int GnuplotSession::finish() {
  if (input_ >= 0) {
    ::close(input_);
    input_ = -1;
  }
  if (pid_ < 0) return -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // A child ended by a signal gives -1, like a session with no child.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ReportGnuplotRun GnuplotSession::run(const std::string& scriptPath) {
  ReportGnuplotRun run;
  if (pid_ < 0) return run;
  run.started = true;
  // A gnuplot that ended already (or a path it could not take) shows in its exit status.
  const bool sent = scriptPath.find_first_of("\r\n") == std::string::npos &&
                    writeToPipe(input_, "load " + singleQuoted(scriptPath) + "\n");
  // Closing the input after the load line lets gnuplot end once the script is done.
  run.exitCode = finish();
  // A path with a line break, or a failed write, would otherwise look like a clean run if gnuplot
  // exited with 0.
  if (!sent && run.exitCode == 0) run.exitCode = -1;
  if (errors_ >= 0) {
    char buffer[4096];
    ::lseek(errors_, 0, SEEK_SET);
    // gnuplot's writes moved the shared file offset, so reading starts again from 0. The limit is
    // checked before each read, so up to 65536 + 4095 bytes can be kept.
    for (ssize_t n; (n = ::read(errors_, buffer, sizeof buffer)) > 0 && run.errors.size() < 65536;)
      run.errors.append(buffer, static_cast<std::size_t>(n));
  }
  return run;
}

}  // namespace kelmo
