// Every kind of command file Kelmo writes, run by the real gnuplot on the dumb terminal in a
// temporary folder: the file terminals really write their files there, and the pause prompts
// read end of input and go on.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/gnuplot/gnuplot_command.h"
#include "core/gnuplot/gnuplot_scripts.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;
using F = GnuplotOutputFormat;

// Returns the first PATH folder's gnuplot that access reports as executable, or an empty string
// when PATH is unset or holds none, which SetUp turns into a failed assertion. An empty PATH
// element yields the relative name gnuplot.
std::string findGnuplot() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const fs::path candidate = fs::path(folder) / "gnuplot";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

struct Outcome {
  int exitCode = -1;
  std::string errors;
};

// Runs the command in `dir` with GNUTERM=dumb and standard input at end of file.
Outcome run(const GnuplotCommand& command, const fs::path& dir) {
  // Standard error goes to a file in the test folder that is truncated on every run, so each
  // Outcome reads only its own run's messages once the child has ended.
  const fs::path errorFile = dir / "stderr.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Changing folder first makes relative output names such as OUT.PRN land in the test folder.
    // Exit code 127 here, or after a failed execv, reaches the parent as exitCode 127.
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::setenv("GNUTERM", "dumb", 1);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // execv does not search PATH, so command.program must name the file itself, as findGnuplot
    // supplies it; the list ends with the null pointer that execv needs.
    std::vector<char*> argv{const_cast<char*>(command.program.c_str())};
    for (const std::string& a : command.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // waitpid has no time limit, so every pause must return on its own, which standard input at end
  // of file ensures.
  int status = 0;
  ::waitpid(pid, &status, 0);
  Outcome outcome;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errorFile, std::ios::binary);
  outcome.errors.assign(std::istreambuf_iterator<char>(in), {});
  return outcome;
}

class GnuplotAcceptance : public ::testing::Test {
 protected:
  void SetUp() override {
    gnuplot = findGnuplot();
    ASSERT_FALSE(gnuplot.empty()) << "gnuplot is not installed (scripts/install-deps.sh)";
    dir = fs::temp_directory_path() / ("kelmo-ga-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "out" / "it's");
    // Six rows on a grid of x 10, 20, 30 by y 10, 20, with a third value per point. They are
    // stored through write, with the same byte conversion as the scripts.
    data = write("KMDdata", "10 10 0.5\n10 20 0.7\n20 10 0.6\n20 20 0.9\n30 10 0.8\n30 20 0.95\n");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes the script as Kelmo writes every file and returns its full path.
  std::string write(const std::string& name, const std::string& utf8Text) {
    const fs::path path = dir / name;
    std::ofstream(path, std::ios::binary) << gnuplotFileBytes(utf8Text);
    return path.string();
  }
  // Writes script text (Kelmo's words already Windows-1250, paths as their own bytes).
  std::string writeScript(const std::string& name, const std::string& text) {
    const fs::path path = dir / name;
    // Unlike write, which converts all of its text, this keeps the given bytes apart from line
    // ends, so UTF-8 folder and file names reach the script unchanged.
    std::ofstream(path, std::ios::binary) << scriptFileBytes(text);
    return path.string();
  }
  Outcome runScripts(const std::vector<std::string>& scripts, bool takesConfiguration = false) {
    // gnuplotCommand passes SET.PLT only when takesConfiguration is set and the file exists, and
    // only the configuration test creates that file.
    const GnuplotPaths paths{gnuplot, (dir / "SET.PLT").string(), true};
    return run(gnuplotCommand(paths, takesConfiguration, scripts), dir);
  }

  std::string gnuplot;
  fs::path dir;
  std::string data;
};

// The eps target's folder holds a single quote and its file name a double quote, so gnuplot itself
// runs the quoting of both parts. The screen case writes no file and is checked only by its exit
// code.
TEST_F(GnuplotAcceptance, PlotScriptsOfEveryFormatRunAndWriteTheirFiles) {
  struct Case {
    F format;
    std::string plot;
    fs::path written;
  };
  const fs::path out = dir / "out";
  const Case cases[] = {
      {F::Screen, "plot '" + data + "' using 1:3 smooth unique\n", {}},
      {F::Cgm, "splot '" + data + "' with lines\n", out / "a.cgm"},
      {F::Gif, "plot '" + data + "' using 1:3, '' using 1:3 smooth csplines\n", out / "b.gif"},
      {F::Eps, "splot '" + data + "' with points\n", out / "it's" / "c\"d.eps"},
      {F::Printer, "plot '" + data + "' using 1:3\n", dir / "OUT.PRN"},
  };
  for (const Case& c : cases) {
    // The printer case expects OUT.PRN in the test folder because run starts gnuplot there and the
    // printer lines change no folder.
    const OutputTarget target = splitOutputTarget(c.written.string());
    const std::string header =
        "set dgrid3d 10,10,5\nset view 60,30,1.000000,1.000000\nset grid\nset hidden3d\n"
        "set nokey\nset contour surface\nset title \"Dobrota: čćžšđ\"\n";
    const std::string script =
        write("KMPplot", header + c.plot + terminalLinesAfterPlot(c.format, target, c.plot));
    const Outcome outcome = runScripts({script});
    EXPECT_EQ(outcome.exitCode, 0) << static_cast<int>(c.format) << ": " << outcome.errors;
    if (!c.written.empty()) {
      EXPECT_TRUE(fs::exists(c.written)) << c.written;
      EXPECT_GT(fs::file_size(c.written), 0u) << c.written;
    }
  }
}

// The first script plots and pauses, and the second only switches terminal and replots, so the
// file can only come from replot repeating the earlier plot. Removing the file first keeps a
// leftover from passing the check.
TEST_F(GnuplotAcceptance, TerminalScriptsReplotAfterTheRunDisplay) {
  const fs::path out = dir / "out";
  const std::pair<F, fs::path> cases[] = {{F::Cgm, out / "r.cgm"},
                                          {F::Gif, out / "r.gif"},
                                          {F::Eps, out / "r.eps"},
                                          {F::Printer, dir / "OUT.PRN"}};
  for (const auto& [format, written] : cases) {
    fs::remove(written);
    const std::string plot =
        write("KMPplot", "plot '" + data + "' using 1:3 with linespoints\n" + pauseLine(F::Screen));
    const std::string terminal =
        write("KMPterm", terminalScript(format, splitOutputTarget(written.string())));
    const Outcome outcome = runScripts({plot, terminal});
    EXPECT_EQ(outcome.exitCode, 0) << static_cast<int>(format) << ": " << outcome.errors;
    EXPECT_TRUE(fs::exists(written)) << written;
  }
}

// The files show the title as the screen does: "V_POP" and "BR_MUT" are not subscripts.
TEST_F(GnuplotAcceptance, FileTerminalsWriteTitlesAsTheyAre) {
  const std::string title = "V_POP=50, BR_MUT=01";
  const std::string plot = "plot '" + data + "' using 1:3\n";
  const fs::path out = dir / "out";
  const std::pair<F, fs::path> cases[] = {{F::Cgm, out / "t.cgm"},
                                          {F::Gif, out / "t.gif"},
                                          {F::Eps, out / "t.eps"},
                                          {F::Printer, dir / "OUT.PRN"}};
  for (const auto& [format, written] : cases) {
    // The closing show terminal makes gnuplot describe the terminal last set. That text arrives on
    // standard error, which is why outcome.errors is searched.
    const std::string script = writeScript(
        "KMPtitle", scriptText("set title \"" + title + "\"\n" + plot) +
                        terminalLinesAfterPlot(format, splitOutputTarget(written.string()), plot) +
                        "show terminal\n");
    const Outcome outcome = runScripts({script});
    ASSERT_EQ(outcome.exitCode, 0) << static_cast<int>(format) << ": " << outcome.errors;
    const std::size_t shown = outcome.errors.find("terminal type is");
    ASSERT_NE(shown, std::string::npos) << outcome.errors;
    const std::string terminal = outcome.errors.substr(shown);
    // The leading space matters: " enhanced" is not part of " noenhanced", so only a terminal left
    // in enhanced mode fails.
    EXPECT_EQ(terminal.find(" enhanced"), std::string::npos) << terminal;
    std::ifstream in(written, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The vector formats carry the title as one piece of text; the gif is a picture.
    if (format != F::Gif) {
      EXPECT_NE(bytes.find(title), std::string::npos) << written;
    }
  }
}

// Folder and file names reach gnuplot as their own bytes and literally: Croatian letters, a
// quote, and backquotes that gnuplot would run inside double quotes.
TEST_F(GnuplotAcceptance, OutputNamesReachGnuplotLiterally) {
  const fs::path croatian = dir / "Rezultati \u010D\u0107\u017E";
  const fs::path quoted = dir / "it's";
  fs::create_directories(croatian);
  fs::create_directories(quoted);
  const fs::path targets[] = {croatian / "graf \u0111\u0161.gif", quoted / "x`touch PWN`.gif",
                              croatian / "y`touch PWN`.cgm"};
  for (const fs::path& target : targets) {
    const F format = target.extension() == ".cgm" ? F::Cgm : F::Gif;
    const std::string plot = "plot '" + data + "' using 1:3\n";
    const OutputTarget split = splitOutputTarget(target.string());
    const std::string withPlot =
        writeScript("KMPplot", scriptText(plot) + terminalLinesAfterPlot(format, split, plot));
    Outcome outcome = runScripts({withPlot});
    EXPECT_EQ(outcome.exitCode, 0) << target << ": " << outcome.errors;
    EXPECT_TRUE(fs::exists(target)) << target;
    // Removing the file makes the second run (a plain plot script, then terminalScript) prove on
    // its own that the name also works through replot.
    fs::remove(target);
    // The run display's terminal script after a plot.
    const std::string terminal = writeScript("KMPterm", terminalScript(format, split));
    outcome = runScripts({writeScript("KMPrun", scriptText(plot)), terminal});
    EXPECT_EQ(outcome.exitCode, 0) << target << ": " << outcome.errors;
    EXPECT_TRUE(fs::exists(target)) << target;
  }
  // A backquoted command would run in gnuplot's current folder, which is the test folder at start
  // or the target's folder after cd, so all three folders are searched.
  for (const fs::path& folder : std::vector<fs::path>{dir, croatian, quoted})
    EXPECT_FALSE(fs::exists(folder / "PWN")) << "a name ran a command in " << folder;
}

TEST_F(GnuplotAcceptance, RunScriptsWithAndWithoutTheConfigurationFile) {
  // Result lines of a print format that writes gnuplot assignments, and a run record that
  // carries its #ANA lines.
  const std::vector<std::string> results = {"x=-0.333333", "y=0.711325", "#ANA1 0.67", "#ANA2 57",
                                            "#ANA3 0.999997"};
  const std::string withLines = dir / "KMPrun1";
  const std::string titleOnly = dir / "KMPrun2";
  std::ofstream(withLines, std::ios::binary)
      << runScriptBytes("V_POP=50, BR_B=08, M=05, BR_MUT=01, VRSTA=3", results);
  std::ofstream(titleOnly, std::ios::binary) << runScriptBytes("V_POP=03, BR_B=01", {});
  for (bool configuration : {false, true}) {
    // In the first pass no SET.PLT exists, so gnuplotCommand leaves it out; in the second pass it
    // is passed ahead of each run script.
    if (configuration) write("SET.PLT", "set grid\nset key\n");
    for (const std::string& script : {withLines, titleOnly}) {
      const Outcome outcome = runScripts({script}, true);
      EXPECT_EQ(outcome.exitCode, 0) << script << ": " << outcome.errors;
    }
  }
  // A broken configuration file shows that it really runs first.
  write("SET.PLT", "set nosuchthing\n");
  // gnuplot stops with exit code 1 on the unknown option; with the configuration left out, this
  // script alone ends with 0, as in the loop above.
  EXPECT_EQ(runScripts({titleOnly}, true).exitCode, 1);
}

}  // namespace
}  // namespace kelmo
