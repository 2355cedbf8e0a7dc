/*
 * Finds the gnuplot processes Kelmo started by reading /proc, ends them, clears plot-window
 * sockets they left behind, and judges whether a process waits for input. readProcFile is the only
 * reader of /proc files. markedProcesses builds on isProcessId, an owner check, isZombie and
 * carriesMark. endMarkedProcesses calls markedProcesses again every 10 ms until its grace time
 * ends. removeStalePlotSockets uses the list of live pids exactly as the caller gives it.
 */
#include "gui/gnuplot/gnuplot_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <thread>

namespace kelmo {

namespace {

// An environment is at most a few hundred KiB; reading stops there.
constexpr std::size_t kMaxProcFileBytes = 1 << 20;
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Reads until end of file or until kMaxProcFileBytes is reached; the last read may pass that limit
// by up to 4095 bytes. A failed open, such as for a process that is gone, gives an empty string,
// and callers read that as "nothing known". Reads interrupted by a signal are retried.
std::string readProcFile(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  while (text.size() < kMaxProcFileBytes) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

// Process directories in /proc have all-digit names; "self" or "1a" give false, and so does an
// empty name.
bool isProcessId(const char* name) {
  if (*name == '\0') return false;
  for (const char* c = name; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  return true;
}

// A process that has exited but not been waited for still has an entry; it has no window.
bool isZombie(const std::string& pid) {
  // The stat line reads "PID (comm) S ...", and comm may itself contain spaces or ')', so the
  // state is taken two bytes after the last ')'. For example, "42 (gnuplot) S 1" gives 'S'. A
  // short or empty read counts as gone, so the process is skipped.
  const std::string stat = readProcFile("/proc/" + pid + "/stat");
  const std::size_t paren = stat.rfind(')');
  if (paren == std::string::npos || paren + 2 >= stat.size()) return true;  // gone
  const char state = stat[paren + 2];
  return state == 'Z' || state == 'X';
}

// environ holds NUL-separated "NAME=value" entries, and only the first entry with the variable is
// checked. With Prefix, a frame's "PID-RANDOM-" matches every numbered mark it gave out.
bool carriesMark(const std::string& environment, std::string_view mark, MarkMatch match) {
  const std::string name = std::string(kGnuplotMarkVariable) + "=";
  std::size_t start = 0;
  while (start < environment.size()) {
    std::size_t end = environment.find('\0', start);
    if (end == std::string::npos) end = environment.size();
    const std::string_view entry(environment.data() + start, end - start);
    if (entry.substr(0, name.size()) == name) {
      const std::string_view value = entry.substr(name.size());
      return match == MarkMatch::Exact ? value == mark : value.substr(0, mark.size()) == mark;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

// Two random_device draws, the first shifted up 32 bits, are combined into 16 hex digits after
// Kelmo's pid. The trailing '-' lets each single mark append its number.
std::string newGnuplotMarkPrefix() {
  std::random_device device;
  const unsigned long long random =
      (static_cast<unsigned long long>(device()) << 32) ^ static_cast<unsigned long long>(device());
  char text[64];
  std::snprintf(text, sizeof text, "%ld-%016llx-", static_cast<long>(::getpid()), random);
  return text;
}

// Under Prefix an empty mark would match any value of the variable, so it finds nothing. A process
// that vanishes between readdir and stat fails stat and is skipped.
std::vector<pid_t> markedProcesses(std::string_view mark, MarkMatch match) {
  std::vector<pid_t> found;
  if (mark.empty()) return found;
  DIR* proc = ::opendir("/proc");
  if (!proc) return found;
  const pid_t self = ::getpid();
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(proc)) {
    if (!isProcessId(entry->d_name)) continue;
    const std::string pid = entry->d_name;
    const auto id = static_cast<pid_t>(std::stol(pid));
    struct stat owner {};
    if (id == self || ::stat(("/proc/" + pid).c_str(), &owner) != 0 || owner.st_uid != user) {
      continue;
    }
    if (isZombie(pid)) continue;
    if (carriesMark(readProcFile("/proc/" + pid + "/environ"), mark, match)) found.push_back(id);
  }
  ::closedir(proc);
  return found;
}

// Grace 0 skips the rescan, so every process found gets SIGKILL right after SIGTERM. Marked
// processes that appear during the wait are caught by the rescan.
void endMarkedProcesses(std::string_view mark, MarkMatch match, std::chrono::milliseconds grace) {
  std::vector<pid_t> left = markedProcesses(mark, match);
  if (left.empty()) return;
  for (pid_t pid : left) ::kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPollInterval);
    left = markedProcesses(mark, match);
  }
  for (pid_t pid : left) ::kill(pid, SIGKILL);
}

// Paths are collected first and unlinked only after closedir, so the folder is not changed while
// it is being read. A folder that cannot be opened changes nothing.
void removeStalePlotSockets(const std::string& folder, const std::vector<pid_t>& live) {
  DIR* directory = ::opendir(folder.c_str());
  if (!directory) return;
  constexpr std::string_view kSocketPrefix = "qtgnuplot";
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name.substr(0, kSocketPrefix.size()) != kSocketPrefix) continue;
    const std::string digits(name.substr(kSocketPrefix.size()));
    // Ten or more digits are skipped, which keeps the value below 10^9 so it fits pid_t exactly.
    if (!isProcessId(digits.c_str()) || digits.size() > 9) continue;
    const auto pid = static_cast<pid_t>(std::stol(digits));
    if (std::find(live.begin(), live.end(), pid) != live.end()) continue;
    struct stat status {};
    const std::string path = folder + "/" + std::string(name);
    // lstat does not follow symlinks, so only an actual socket entry is removed.
    if (::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) stale.push_back(path);
  }
  ::closedir(directory);
  for (const std::string& path : stale) ::unlink(path.c_str());
}

// The first field is the system call number and the second is its first argument in hex ("%llx"
// accepts "0x0"). A SYS_read on descriptor 0 means Waiting; select or pselect6 mean Waiting
// whatever their descriptors; any other number means Busy.
InputWait inputWait(pid_t pid) {
  // "NUMBER ARG0 ARG1 ...", or "running"; readable for Kelmo's own children.
  const std::string call = readProcFile("/proc/" + std::to_string(pid) + "/syscall");
  if (call.empty()) return InputWait::Unknown;
  long number = -1;
  unsigned long long firstArgument = 0;
  if (std::sscanf(call.c_str(), "%ld %llx", &number, &firstArgument) != 2) {
    return call.rfind("running", 0) == 0 ? InputWait::Busy : InputWait::Unknown;
  }
  if (number == SYS_read && firstArgument == 0) return InputWait::Waiting;
#ifdef SYS_select
  if (number == SYS_select) return InputWait::Waiting;
#endif
#ifdef SYS_pselect6
  if (number == SYS_pselect6) return InputWait::Waiting;
#endif
  return InputWait::Busy;
}

}  // namespace kelmo
