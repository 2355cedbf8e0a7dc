#pragma once

// What Kelmo learns about the gnuplot processes it starts from /proc (Linux).
//
// gnuplot draws its screen plots in gnuplot_qt, a process it starts detached: it is not
// gnuplot's child and, with -persist, outlives gnuplot. Kelmo therefore puts a mark into the
// environment of every gnuplot it starts; gnuplot_qt inherits it, so Kelmo can find the plot
// windows of its own, and only those, and close them.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo {

inline constexpr const char* kGnuplotMarkVariable = "KELMO_GNUPLOT";

// A mark no other Kelmo uses, nor an earlier one that had the same process id: "PID-RANDOM-".
// Marks of single gnuplots add their own ending to it.
std::string newGnuplotMarkPrefix();

enum class MarkMatch {
  Exact,   // the mark is the whole value of the variable
  Prefix,  // the value starts with the mark
};

// The live processes of this user (zombies and Kelmo itself left out) whose environment carries
// the mark.
std::vector<pid_t> markedProcesses(std::string_view mark, MarkMatch match);

// Ends the marked processes: SIGTERM (a plot window closes), then SIGKILL for any still there
// after `grace`. Returns once none is left or after the kill.
void endMarkedProcesses(std::string_view mark, MarkMatch match, std::chrono::milliseconds grace);

// A plot window (gnuplot_qt) listens on the socket "qtgnuplot<its pid>" in its TMPDIR, and its
// gnuplot finds it there by that name. Killed, it leaves the socket behind; a later plot window
// that gets the same pid cannot listen there, and its gnuplot waits 30 s for it in vain. Kelmo
// therefore gives its gnuplots a TMPDIR of its own, if a socket path in it fits into the 108
// bytes a Unix socket's name may have ("/qtgnuplot" and 7 digits after the folder)...
inline constexpr std::size_t kMaxPlotSocketFolderBytes = 90;
// ...and removes from there the sockets of plot windows that are gone: those of no process in
// `live`.
void removeStalePlotSockets(const std::string& folder, const std::vector<pid_t>& live);

// Whether a running process waits for its standard input, as far as /proc tells: a read of
// descriptor 0, or a select() (gnuplot's screen terminals wait with it on standard input and
// their plot window at once). Unknown when /proc does not tell.
enum class InputWait { Waiting, Busy, Unknown };
InputWait inputWait(pid_t pid);

}  // namespace kelmo
