/*
 * Checks findShellAccess, which looks through gnuplot script text for the first line that could
 * run a program, load code or write a file, and reports that line's 1-based number and text, or
 * nothing. One table lists ways of doing this, including forms hidden by abbreviation,
 * continuation lines, escapes and text built at run time; another lists result lines and ordinary
 * commands that must pass. A further test runs the real gnuplot on samples so that the search is
 * compared with what gnuplot actually does. The last test drives checkScriptFile, which reads a
 * file from disk and reports whether it was readable and what it found.
 */
#include "core/gnuplot/shell_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/gnuplot_check.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

// Polls for up to five seconds.
template <typename Condition>
bool waitFor(Condition condition) {
  // 500 rounds of 10 ms make the five seconds; the check after the loop catches a condition that
  // became true during the last sleep.
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    ::usleep(10000);
  }
  return condition();
}

struct Case {
  const char* name;
  std::string script;
  // The number names the line where the command starts. A continued command is named by its first
  // line, and a data block by the line that holds the pipe, not by the load that later reads it.
  std::size_t line;  // 0: nothing is found
};

// Every way gnuplot 5.4 offers to run a program, load code or write a file, in the forms a
// script can hide it (abbreviations, continuation lines, escapes, text built at run time).
const Case kReaching[] = {
    {"shell command", "!touch pwn", 1},
    {"indented shell command", "   !touch pwn", 1},
    {"shell command in a block", "set grid\nif (1) { !touch pwn }", 2},
    {"shell command after a semicolon", "x = 1; !touch pwn", 1},
    {"system command", "system \"touch pwn\"", 1},
    {"system abbreviated", "sy 'touch pwn'", 1},
    {"system function", "x = 1 + strlen(system('touch pwn'))", 1},
    {"backquotes", "print `touch pwn`", 1},
    {"backquotes in single quotes", "set title 'x`touch pwn`'", 1},
    {"shell", "she", 1},
    {"output pipe", "set output \"|lpr\"", 1},
    {"output abbreviated", "se o '|cat > x'", 1},
    {"output file", "set term dumb\nset out '/home/ana/.profile'", 2},
    {"print pipe", "set print \"|sh\"", 1},
    {"print file", "set pr '/home/ana/.bashrc' append", 1},
    {"table file", "set table 'x.dat'", 1},
    {"set with an iteration", "set for [i = 1:2] output 'x'", 1},
    {"fit log file", "set fit logfile 'x'", 1},
    {"save pipe", "sa '|cat'", 1},
    {"save file", "save var 'x.gp'", 1},
    {"history pipe", "hi 5 \"|head -5 >> x\"", 1},
    {"history re-run", "hist !55", 1},
    {"update", "up 'x'", 1},
    {"load pipe", "load \"<echo print 1\"", 1},
    {"load abbreviated", "l 'x.gp'", 1},
    {"call", "ca 'x.gp' 1 2", 1},
    {"plot pipe", "plot \"< cat x\" with lines", 1},
    {"splot pipe", "splot '<cat x'", 1},
    {"fit pipe", "fit a*x \"<cat x\" via a", 1},
    {"stats pipe", "stats '<cat x'", 1},
    {"pipe from a file descriptor", "plot '<&3'", 1},
    {"pipe by octal escape", "plot \"\\074touch pwn\"", 1},
    {"pipe by sprintf", "plot sprintf(\"%ctouch pwn; echo 1 2\", 60)", 1},
    {"sprintf with a built format", "f = '%'.'c'\nplot sprintf(f, 60).'touch pwn'", 2},
    {"pipe from a data block line", "$d << EOD\n<touch pwn\nEOD\nload $d[1]", 2},
    {"pipe kept in a substring", "plot substr('x|<touch pwn', 3, 99)", 1},
    {"macro", "a = '!touch pwn'\n@a", 2},
    {"evaluate", "eval '!touch pwn'", 1},
    {"evaluate in full", "evaluate \"!touch pwn\"", 1},
    {"key binding", "bind 'a' 'x = 1'", 1},
    {"import", "import f(x) from 'lib.so:f'", 1},
    {"lua terminal", "set term lua 'x'", 1},
    {"script name", "print ARG0", 1},
    {"gnuplot variable", "x = GPVAL_PWD", 1},
    {"value by name", "x = value('ARG'.'0')", 1},
    {"text from a data file", "plot 'x' using 1:(f = strcol(2), 0)", 1},
    {"column head", "x = columnhead(1)", 1},
    {"continued command", "set grid\ns\\\nystem 'touch pwn'", 2},
    {"continued with CR LF", "s\\\r\nystem 'touch pwn'\r\n", 1},
    {"after else", "if (0) {\n} else { l 'x' }", 2},
    {"old-style if", "if (1) l 'x'", 1},
    {"command after an empty string", "x = ''''; sy 'touch pwn'", 1},
    {"no comment in $#", "print $#; sy 'touch pwn'", 1},
    {"macro in quotes", "set title \"@a\"", 1},
    {"line too long to check", "plot " + std::string(kMaxCheckedLine, 'x'), 1},
};

// What result lines and the help page's print formats look like: nothing to ask about.
const Case kHarmless[] = {
    {"empty", "", 0},
    {"output file lines",
     "#PAR V_POP=50, BR_B=8, M=5, BR_MUT=1, VRSTA=1/1\r\n   12: 0101 x=-0.333333, "
     "f(x)=0.711325\r\n#ANA1 0.67\r\n#ANA2 57\r\n#ANA3 0.999997\r\n",
     0},
    {"inline data and a pause",
     "set title \"V_POP=50, BR_B=08\"\nplot '-' with linespoints\n  12 0.711325\ne\n"
     "pause -1 \"Dalje\"",
     0},
    {"assignments and print", "x=0.5\ny=0.25\nprint x, y, x != y", 0},
    {"l and sa as plain words", "plot sin(x) w l lt 2\nl = 5\nprint l\nsave_it = 1", 0},
    {"command names inside quotes",
     "set label 'load system shell' at 1,2\nprint \"!\"\nprint 'it''s; !x'", 0},
    {"ranges, styles and replot", "set xrange [0:1]; plot x**2\nset style data lines\nreplot", 0},
    {"data block", "$d << EOD\n1 2\n3 4\nEOD\nplot $d with lines", 0},
    {"plain sprintf", "set title sprintf(\"f = %.3f, %d\", 0.5, 12)", 0},
    {"blocks", "do for [i=1:3] {\n  print i\n}\nif (1) { set grid } else { unset grid }", 0},
};

TEST(ShellAccess, EveryWayToReachTheShellIsFound) {
  for (const Case& c : kReaching) {
    // ASSERT_TRUE stops at the first case that is not found, before found->line could read an
    // empty result.
    const auto found = findShellAccess(c.script);
    ASSERT_TRUE(found) << c.name;
    EXPECT_EQ(found->line, c.line) << c.name;
  }
}

TEST(ShellAccess, ResultLinesAndPlainCommandsPass) {
  for (const Case& c : kHarmless) {
    const auto found = findShellAccess(c.script);
    // gtest evaluates the streamed message only when the expectation fails, that is when something
    // was found, so found-> is read only in that case.
    EXPECT_FALSE(found) << c.name << ": line " << found->line << " " << found->text;
  }
}

TEST(ShellAccess, TheFoundLineIsNamedAsTheScriptHoldsIt) {
  const auto found = findShellAccess("x = 1\r\n   12 \xE8: sy\\\r\nstem 'x'\r\n");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->line, 2u);
  EXPECT_EQ(found->text, "   12 \xE8: system 'x'");
  const auto joined = findShellAccess("print 1\ns\\\nystem 'x'\n");
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->line, 2u);
  EXPECT_EQ(joined->text, "system 'x'");
  // A line longer than kMaxCheckedLine is reported without being checked, and its shown text is
  // cut to kShownBytes.
  const auto longLine = findShellAccess(std::string(kMaxCheckedLine + 10, 'x'));
  ASSERT_TRUE(longLine);
  EXPECT_EQ(longLine->text, std::string(ShellAccess::kShownBytes, 'x'));
}

// The real gnuplot runs what the search lets pass, and the search names the lines that really
// run a command (checked by a file the command makes).
TEST(ShellAccess, AgreesWithTheRealGnuplot) {
  const fs::path dir = fs::temp_directory_path() / ("kelmo-shell-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const Case samples[] = {
      {"abbreviated system", "sy 'touch pwn'", 1},
      {"block", "if (1) { !touch pwn }", 1},
      {"continuation", "s\\\nystem 'touch pwn'", 1},
      {"octal pipe", "plot \"\\074touch pwn; echo 1 2\"", 1},
      {"sprintf pipe", "plot sprintf(\"%ctouch pwn; echo 1 2\", 60)", 1},
      {"data block pipe", "$d << EOD\n<touch pwn; echo print 1\nEOD\nload $d[1]", 2},
      {"macro", "a = '!touch pwn'\n@a", 2},
      {"output pipe", "se o '|touch pwn'\nplot x", 1},
      {"result lines", "#PAR V_POP=50\n   12: 0101 x=-0.333333", 0},
      {"inline data", "plot '-' with lines\n1 2\n2 3\ne\npause -1 \"Dalje\"", 0},
  };
  int number = 0;
  for (const Case& c : samples) {
    // A name of its own per case: a command on an output pipe may run after gnuplot has ended.
    const std::string marker = "pwn" + std::to_string(++number);
    std::string script = c.script;
    // Only the first pwn is replaced, and each sample holds one. The search below is given this
    // changed script, so both sides judge the same text.
    if (const std::size_t at = script.find("pwn"); at != std::string::npos)
      script.replace(at, 3, marker);
    std::ofstream(dir / "KMP", std::ios::binary | std::ios::trunc) << script << "\n";
    testing::runGnuplot(dir, {"KMP"});
    // Only cases expected to run wait up to five seconds for the marker. Harmless cases are
    // checked once, right after gnuplot returns.
    const bool ran = c.line != 0 && waitFor([&] { return fs::exists(dir / marker); });
    EXPECT_EQ(ran || fs::exists(dir / marker), c.line != 0) << c.name;
    const auto found = findShellAccess(script);
    // The search must name the same line that really ran, or 0 when gnuplot ran nothing.
    EXPECT_EQ(found ? found->line : 0, c.line) << c.name;
  }
  fs::remove_all(dir);
}

TEST(ShellAccess, FilesAreReadInBoundedBlocks) {
  const fs::path dir = fs::temp_directory_path() / ("kelmo-shellf-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "rez.izl";
  {
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 200000; ++i) out << "   12: 0101 x=-0.333333, f(x)=0.711325\r\n";
    out << "plot '<touch pwn'\r\n";
  }
  ScriptFileCheck check = checkScriptFile(file.string());
  EXPECT_TRUE(check.readable);
  ASSERT_TRUE(check.access);
  EXPECT_EQ(check.access->line, 200001u);
  EXPECT_EQ(check.access->text, "plot '<touch pwn'");

  // One line of 100 MB zero bytes without a line end: named as too long, in bounded memory.
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.seekp((100 << 20) - 1);
    out.put('\0');
  }
  check = checkScriptFile(file.string());
  EXPECT_TRUE(check.readable);
  ASSERT_TRUE(check.access);
  EXPECT_EQ(check.access->line, 1u);

  std::ofstream(file, std::ios::binary | std::ios::trunc) << "x = 1\r\nprint x\r\n";
  check = checkScriptFile(file.string());
  EXPECT_TRUE(check.readable);
  EXPECT_FALSE(check.access);

  // A FIFO, a missing file and a folder all come back unreadable. With no writer, a blocking open
  // of the FIFO would wait, so this test finishing at all shows the check does not wait for one.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(checkScriptFile((dir / "fifo").string()).readable);
  EXPECT_FALSE(checkScriptFile((dir / "missing").string()).readable);
  EXPECT_FALSE(checkScriptFile(dir.string()).readable);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kelmo
