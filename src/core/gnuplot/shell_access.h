#pragma once

// Gnuplot runs the result lines of an output file as commands, and a print format from someone
// else's parameter file can write any line there. Before such a script is handed to gnuplot, the
// lines through which gnuplot could run a program, load code or write a file are looked for, so
// the user can be asked first.
//
// The search is conservative: it follows gnuplot 5.4's own reading of a line (comments, quotes,
// continuation lines, abbreviated command names) and rather names a harmless line than misses
// one. A line is named when, outside comments and quotes, it has
// - a shell command: "!" (not "!="), the `shell` or `system` command, the system() function;
// - a command built at run time: a macro "@", `evaluate`, a key `bind`ing, `load` or `call` of
//   another script, `import` of a shared library, a lua terminal;
// - a file written: `set output`, `set print`, `set table`, `set fit`, `save`, `history`,
//   `update`;
// - a text that comes from outside the script: ARG0..ARG9, ARGV, GPVAL_ variables, value(),
//   strcol(), stringcolumn(), columnhead(), or a character made from a number (sprintf with a
//   "%c" or a format that is not a plain literal);
// and anywhere in it (quotes and comments too): a backquote (command substitution), "<" or "|"
// (a pipe from or to a program, also through a data block's lines), or a backslash before a digit
// or x/u (an escape that can make "<" or "|"). A data block's "$name << EOD" line is no pipe.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelmo {

// A line longer than this cannot be checked and is named as it is.
inline constexpr std::size_t kMaxCheckedLine = 64 * 1024;

// Asked before such a script goes to gnuplot: %1 the line number, %2 the file the commands come
// from, %3 the line.
inline constexpr const char* kShellAccessQuestion =
    "Gnuplot treba izvršiti naredbe iz datoteke %2.\r\nRedak %1 tih naredbi može pokrenuti "
    "program ili pisati u datoteke:\r\n\r\n%3\r\n\r\nDa li ih ipak želite predati Gnuplotu?";

struct ShellAccess {
  std::size_t line = 0;  // 1-based: the first line of the command (continuation lines joined)
  std::string text;      // the command's bytes as the script holds them, at most kShownBytes
  static constexpr std::size_t kShownBytes = 200;
};

// The first command of `script` through which gnuplot could reach the shell, load code or write
// a file; nothing when there is none. Lines end in "\n" or "\r\n".
std::optional<ShellAccess> findShellAccess(std::string_view script);

// The same for the regular file at `path`, read block by block: memory stays bounded whatever
// the file holds, and opening never waits (a FIFO or a device is not read).
struct ScriptFileCheck {
  bool readable = false;
  std::optional<ShellAccess> access;
};
ScriptFileCheck checkScriptFile(const std::string& path);

}  // namespace kelmo
