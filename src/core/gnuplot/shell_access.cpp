#include "core/gnuplot/shell_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "core/runner/line_reader.h"

namespace kelmo {
namespace {

// A gnuplot name and the shortest abbreviation gnuplot takes for it ("sy" for "system").
struct Abbreviated {
  std::string_view name;
  std::size_t shortest;
};

// Commands that run a program, run other commands or write a file.
constexpr std::array kReachingCommands = {Abbreviated{"bind", 2},     Abbreviated{"call", 2},
                                          Abbreviated{"evaluate", 4}, Abbreviated{"history", 2},
                                          Abbreviated{"import", 6},   Abbreviated{"load", 1},
                                          Abbreviated{"save", 2},     Abbreviated{"shell", 3},
                                          Abbreviated{"system", 2},   Abbreviated{"update", 2}};
constexpr Abbreviated kSet{"set", 2};
// What `set` can point at a file or a program.
constexpr std::array kReachingSetOptions = {Abbreviated{"fit", 3}, Abbreviated{"output", 1},
                                            Abbreviated{"print", 2}, Abbreviated{"table", 3}};
// Names that reach the shell or bring text from outside the script, wherever they stand.
constexpr std::array<std::string_view, 15> kReachingNames = {
    "system", "shell",   "import", "evaluate", "eval",         "bind",       "load", "call",
    "save",   "history", "value",  "strcol",   "stringcolumn", "columnhead", "lua"};

// ASCII only, whatever the locale: a byte of a letter of another code page splits words here, so
// a command right after it is still seen.
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isIdentifierChar(char c) { return isIdentifierStart(c) || isAsciiDigit(c); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool abbreviates(std::string_view word, const Abbreviated& command) {
  return word.size() >= command.shortest && word.size() <= command.name.size() &&
         command.name.substr(0, word.size()) == word;
}

template <std::size_t N>
bool abbreviatesAny(std::string_view word, const std::array<Abbreviated, N>& commands) {
  for (const Abbreviated& command : commands)
    if (abbreviates(word, command)) return true;
  return false;
}

bool isReachingName(std::string_view word) {
  for (std::string_view name : kReachingNames)
    if (word == name) return true;
  if (word == "ARGV" || word.starts_with("GPVAL_")) return true;
  return word.size() == 4 && word.starts_with("ARG") && isAsciiDigit(word[3]);
}

// "$name << END", the head of a data block: its "<<" is no pipe.
bool isDataBlockHead(std::string_view line) {
  std::size_t i = 0;
  const auto blanks = [&] {
    while (i < line.size() && isBlank(line[i])) ++i;
  };
  blanks();
  if (i >= line.size() || line[i] != '$') return false;
  ++i;
  if (i >= line.size() || !isIdentifierStart(line[i])) return false;
  while (i < line.size() && isIdentifierChar(line[i])) ++i;
  blanks();
  if (line.substr(i, 2) != "<<") return false;
  i += 2;
  blanks();
  const std::size_t word = i;
  while (i < line.size() && isIdentifierChar(line[i])) ++i;
  if (i == word) return false;
  blanks();
  return i == line.size();
}

// Characters that reach the shell wherever they stand, quotes and comments included (the macro
// expansion keeps track of quotes a little differently from the scanner).
bool hasReachingCharacter(std::string_view line) {
  if (line.find_first_of("`@") != std::string_view::npos) return true;
  if (line.find_first_of("<|") != std::string_view::npos && !isDataBlockHead(line)) return true;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] != '\\') continue;
    const char next = line[i + 1];
    if (isAsciiDigit(next) || next == 'x' || next == 'X' || next == 'u' || next == 'U') return true;
  }
  return false;
}

// The end of the quoted text that starts at `begin` (just after its closing quote), as gnuplot's
// scanner reads it: a backslash escapes in double quotes; in single quotes a character followed
// by two quotes takes them in as one. An open quote runs to the end of the line.
std::size_t quoteEnd(std::string_view line, std::size_t begin) {
  const char quote = line[begin];
  std::size_t i = begin + 1;
  while (i < line.size() && line[i] != quote) {
    if (quote == '"' && line[i] == '\\' && i + 1 < line.size()) {
      i += 2;
    } else if (quote == '\'' && line.substr(i + 1, 2) == "''") {
      i += 3;
    } else {
      ++i;
    }
  }
  return std::min(i + 1, line.size());
}

// Whether a sprintf format can make a character from a number: a "%c" conversion, or a format
// that is not one plain literal. `at` is just after the word "sprintf".
bool sprintfMakesCharacters(std::string_view line, std::size_t at) {
  const auto skipBlanks = [&] {
    while (at < line.size() && isBlank(line[at])) ++at;
  };
  skipBlanks();
  if (at >= line.size() || line[at] != '(') return true;
  ++at;
  skipBlanks();
  if (at >= line.size() || (line[at] != '"' && line[at] != '\'')) return true;
  const std::size_t end = quoteEnd(line, at);
  const std::string_view format = line.substr(at + 1, end >= at + 2 ? end - at - 2 : 0);
  at = end;
  skipBlanks();
  if (at >= line.size() || (line[at] != ',' && line[at] != ')')) return true;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    ++i;
    while (i < format.size() &&
           std::string_view("-+ #0123456789.*hlLqjzt").find(format[i]) != std::string_view::npos)
      ++i;
    if (i < format.size() && format[i] == 'c') return true;
  }
  return false;
}

// The index just after the bracketed group that starts at `begin` with `open`.
std::size_t groupEnd(std::string_view line, std::size_t begin, char open, char close) {
  int depth = 0;
  for (std::size_t i = begin; i < line.size(); ++i) {
    if (line[i] == '"' || line[i] == '\'') {
      i = quoteEnd(line, i) - 1;
    } else if (line[i] == open) {
      ++depth;
    } else if (line[i] == close && --depth == 0) {
      return i + 1;
    }
  }
  return line.size();
}

bool isDigit(std::string_view line, std::size_t i) {
  return i < line.size() && isAsciiDigit(line[i]);
}

// A number starts with a digit, or with a point before a digit (a lone point joins strings).
bool isNumberStart(std::string_view line, std::size_t i) {
  return isDigit(line, i) || (line[i] == '.' && isDigit(line, i + 1));
}

// Digits and points, then an exponent: "12", "0.5", "1.5e-3".
std::size_t numberEnd(std::string_view line, std::size_t i) {
  while (isDigit(line, i) || (i < line.size() && line[i] == '.')) ++i;
  if (i < line.size() && (line[i] == 'e' || line[i] == 'E')) {
    std::size_t exponent = i + 1;
    if (exponent < line.size() && (line[exponent] == '+' || line[exponent] == '-')) ++exponent;
    if (isDigit(line, exponent)) {
      i = exponent;
      while (isDigit(line, i)) ++i;
    }
  }
  return i;
}

// One command line (continuations joined) as gnuplot's scanner reads it: words at the start of a
// command are commands, "#" outside quotes ends the line.
bool reachesShell(std::string_view line) {
  if (hasReachingCharacter(line)) return true;
  enum class Expect { Command, SetOption, Other };
  Expect expect = Expect::Command;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (isBlank(c) || c == '\n') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"' || c == '\'') {
      i = quoteEnd(line, i);
      expect = Expect::Other;
    } else if (c == '!') {
      if (i + 1 >= line.size() || line[i + 1] != '=') return true;
      i += 2;
    } else if (c == ';' || c == '{' || c == '}') {
      ++i;
      expect = Expect::Command;
    } else if (c == '$') {
      // A data block or a column: "$name" and "$1" are no commands, and the "#" of "$#" starts
      // no comment.
      ++i;
      if (i < line.size() && line[i] == '#') ++i;
      while (i < line.size() && isIdentifierChar(line[i])) ++i;
      expect = Expect::Other;
    } else if (isNumberStart(line, i)) {
      i = numberEnd(line, i);
      expect = Expect::Other;
    } else if (isIdentifierStart(c)) {
      const std::size_t begin = i;
      while (i < line.size() && isIdentifierChar(line[i])) ++i;
      const std::string_view word = line.substr(begin, i - begin);
      if (isReachingName(word)) return true;
      if (word == "sprintf" && sprintfMakesCharacters(line, i)) return true;
      if (expect == Expect::SetOption) {
        if (abbreviatesAny(word, kReachingSetOptions)) return true;
        if (word == "for") {
          // "set for [i = 1:2] ...": the option follows the iteration.
          std::size_t next = i;
          while (next < line.size() && isBlank(line[next])) ++next;
          if (next < line.size() && line[next] == '[') i = groupEnd(line, next, '[', ']');
        } else {
          expect = Expect::Other;
        }
      } else if (expect == Expect::Command) {
        std::size_t next = i;
        while (next < line.size() && isBlank(line[next])) ++next;
        const bool assignment = next < line.size() && line[next] == '=' &&
                                (next + 1 >= line.size() || line[next + 1] != '=');
        if (assignment) {
          expect = Expect::Other;
        } else if (word == "if" || word == "while") {
          // The condition; what follows it is a command again (old-style "if (x) command").
          if (next < line.size() && line[next] == '(') i = groupEnd(line, next, '(', ')');
        } else if (word == "else") {
          // A command may follow.
        } else if (abbreviatesAny(word, kReachingCommands)) {
          return true;
        } else {
          expect = abbreviates(word, kSet) ? Expect::SetOption : Expect::Other;
        }
      }
    } else {
      ++i;
      expect = Expect::Other;
    }
  }
  return false;
}

// Feeds a script line by line; joins continuation lines as gnuplot does, and checks every line
// on its own as well, in case gnuplot does not join it.
class Scanner {
 public:
  // `line` without its line end; `whole` false when the line was longer than what is kept.
  void add(std::string_view line, bool whole) {
    ++number_;
    if (found_) return;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!whole || reachesShell(line)) {
      report(number_, line);
      return;
    }
    if (parts_ == 0) start_ = number_;
    const bool continues = !line.empty() && line.back() == '\\';
    if (joined_.size() + line.size() > kMaxCheckedLine) {
      joined_ += line.substr(0, kMaxCheckedLine - std::min(kMaxCheckedLine, joined_.size()));
      report(start_, joined_);
      return;
    }
    joined_ += continues ? line.substr(0, line.size() - 1) : line;
    ++parts_;
    if (continues) return;
    if (parts_ > 1 && reachesShell(joined_)) report(start_, joined_);
    joined_.clear();
    parts_ = 0;
  }
  std::optional<ShellAccess> finish() {
    if (!found_ && parts_ > 1 && reachesShell(joined_)) report(start_, joined_);
    return found_;
  }
  bool done() const { return found_.has_value(); }

 private:
  void report(std::size_t line, std::string_view text) {
    found_ = ShellAccess{line, std::string(text.substr(0, ShellAccess::kShownBytes))};
  }

  std::size_t number_ = 0;
  std::size_t start_ = 0;
  std::size_t parts_ = 0;
  std::string joined_;
  std::optional<ShellAccess> found_;
};

}  // namespace

std::optional<ShellAccess> findShellAccess(std::string_view script) {
  Scanner scanner;
  while (!script.empty() && !scanner.done()) {
    const std::size_t end = script.find('\n');
    const std::string_view line = script.substr(0, end);
    scanner.add(line, line.size() <= kMaxCheckedLine);
    if (end == std::string_view::npos) break;
    script.remove_prefix(end + 1);
  }
  return scanner.finish();
}

ScriptFileCheck checkScriptFile(const std::string& path) {
  ScriptFileCheck check;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return check;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return check;
  }
  LineReader reader(fd, info.st_size);
  Scanner scanner;
  std::string_view line;
  LineReader::Status status = LineReader::Status::Line;
  while (!scanner.done() && (status = reader.next(line)) == LineReader::Status::Line) {
    // The reader keeps a long line only up to its first kMaxKeptLine bytes.
    scanner.add(line, line.size() < LineReader::kMaxKeptLine);
  }
  ::close(fd);
  check.readable = status != LineReader::Status::Error;
  check.access = scanner.finish();
  return check;
}

}  // namespace kelmo
