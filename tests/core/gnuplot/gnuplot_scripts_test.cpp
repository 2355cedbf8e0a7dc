/*
 * Checks the exact text that the gnuplot script builders produce, the byte conversion that turns
 * that text into files, the argument list used to start gnuplot, and the temporary files that
 * scripts are written to. The builders return text with plain \n line ends and words already
 * converted. scriptFileBytes and gnuplotFileBytes add the CR LF line ends, and gnuplotFileBytes
 * also converts UTF-8 words. splitOutputTarget splits an output path into a folder and a file
 * name, and fitsOnScriptLine tells whether a name can sit on a single script line.
 */
#include "core/gnuplot/gnuplot_scripts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/gnuplot/gnuplot_command.h"
#include "core/gnuplot/plot_files.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;
using F = GnuplotOutputFormat;

// The title goes between double quotes on the first line, and each result line follows exactly as
// given, with every line ending in CR LF. Bytes outside ASCII in the lines pass through unchanged,
// and with no lines only the title line is written.
TEST(GnuplotScripts, RunScriptForTheExampleTitleIsExactBytes) {
  const std::vector<std::string> lines = {"   12: x=0.5, f(x)=0.25", "#ANA1 0.33",
                                          "\xE8\x9A lines keep their own bytes"};
  EXPECT_EQ(runScriptBytes("V_POP=50, BR_B=08, M=05, BR_MUT=01, VRSTA=3", lines),
            "set title \"V_POP=50, BR_B=08, M=05, BR_MUT=01, VRSTA=3\"\r\n"
            "   12: x=0.5, f(x)=0.25\r\n"
            "#ANA1 0.33\r\n"
            "\xE8\x9A lines keep their own bytes\r\n");
  EXPECT_EQ(runScriptBytes("T", {}), "set title \"T\"\r\n");
}

TEST(GnuplotScripts, TerminalLinesAfterThePlotByFormat) {
  // The file name ends in .cgm for every format, which shows that the name goes into set output as
  // given and is never renamed to suit the format.
  const OutputTarget target{"/home/ana/grafovi", "slika.cgm"};
  const std::string plot = "splot 'd' with lines\n";
  struct Case {
    F format;
    std::string expected;
  };
  // Each file format pauses with an OK or Cancel prompt, changes to the single-quoted folder, sets
  // the terminal and output, and repeats the plot. The printer case neither changes folder nor
  // uses the target: it writes OUT.PRN, in double quotes, to the current folder.
  const Case cases[] = {
      {F::Screen, "pause -1 \"Pritisnite OK za nastavak\"\n"},
      {F::Cgm,
       "pause -1 \"OK - ispis u .cgm datoteku, Cancel - povratak bez ispisa\"\n"
       "cd '/home/ana/grafovi'\nset terminal cgm solid 'Arial Bold' 8\n"
       "set output 'slika.cgm'\nsplot 'd' with lines\n"},
      {F::Gif,
       "pause -1 \"OK - ispis u .gif datoteku, Cancel - povratak bez ispisa\"\n"
       "cd '/home/ana/grafovi'\nset terminal gif noenhanced\nset output 'slika.cgm'\n"
       "splot 'd' with lines\n"},
      {F::Eps,
       "pause -1 \"OK - ispis u .eps datoteku, Cancel - povratak bez ispisa\"\n"
       "cd '/home/ana/grafovi'\nset terminal postscript eps color noenhanced\n"
       "set output 'slika.cgm'\nsplot 'd' with lines\n"},
      {F::Printer,
       "pause -1 \"OK - ispis na pisa\xE8, Cancel - povratak bez ispisa\"\n"
       "set terminal pcl5 noenhanced\nset output \"OUT.PRN\"\nsplot 'd' with lines\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminalLinesAfterPlot(c.format, target, plot), c.expected)
        << static_cast<int>(c.format);
  }
}

// With no plot to repeat, terminal scripts end in replot. The screen format has nothing to switch
// to and gives empty text, and the cgm font size is 6 here, against the 8 used after a plot.
TEST(GnuplotScripts, TerminalScriptsByFormat) {
  const OutputTarget target{"/tmp/x", "a.gif"};
  EXPECT_EQ(terminalScript(F::Screen, target), "");
  EXPECT_EQ(terminalScript(F::Cgm, target),
            "cd '/tmp/x'\nset terminal cgm solid 'Arial Bold' 6\nset output 'a.gif'\nreplot\n");
  EXPECT_EQ(terminalScript(F::Gif, target),
            "cd '/tmp/x'\nset terminal gif noenhanced\nset output 'a.gif'\nreplot\n");
  EXPECT_EQ(terminalScript(F::Eps, target),
            "cd '/tmp/x'\nset terminal postscript eps color noenhanced\nset output 'a.gif'\n"
            "replot\n");
  EXPECT_EQ(terminalScript(F::Printer, target),
            "set terminal pcl5 noenhanced\nset output \"OUT.PRN\"\nreplot\n");
}

TEST(GnuplotScripts, OutputTargetSplitAndQuoting) {
  EXPECT_EQ(splitOutputTarget("/home/ana/a.cgm").directory, "/home/ana");
  EXPECT_EQ(splitOutputTarget("/home/ana/a.cgm").fileName, "a.cgm");
  // A file in the root folder still gets a folder to change to.
  EXPECT_EQ(splitOutputTarget("/a.cgm").directory, "/");
  EXPECT_EQ(splitOutputTarget("/a.cgm").fileName, "a.cgm");
  // Names are single-quoted: gnuplot runs backquotes inside double quotes, and a quote in a name
  // cannot end the string early and add commands.
  EXPECT_EQ(terminalScript(F::Gif, {"/tmp/it's", "x`touch PWN`\"; system \"rm -rf ~\\"}),
            "cd '/tmp/it''s'\nset terminal gif noenhanced\n"
            "set output 'x`touch PWN`\"; system \"rm -rf ~\\'\nreplot\n");
  // Names keep their own bytes (UTF-8 on Linux); only Kelmo's own words become Windows-1250.
  EXPECT_EQ(
      terminalScript(F::Gif, {"/home/ana/Rezultati \u010D\u0107\u017E", "graf \u0111\u0161.gif"}),
      "cd '/home/ana/Rezultati \xC4\x8D\xC4\x87\xC5\xBE'\nset terminal gif noenhanced\n"
      "set output 'graf \xC4\x91\xC5\xA1.gif'\nreplot\n");
  // Bytes outside ASCII are allowed on a script line. A line feed or carriage return would end the
  // line and let the rest start a new command, so such names are refused.
  EXPECT_TRUE(fitsOnScriptLine("/home/ana/graf \xC4\x91.gif"));
  EXPECT_FALSE(fitsOnScriptLine("/home/ana/x\n!touch PWN"));
  EXPECT_FALSE(fitsOnScriptLine("/home/ana/x\r.gif"));
}

TEST(GnuplotScripts, FileBytesAreWindows1250WithCrLf) {
  // The pause line already holds its converted byte, so scriptFileBytes only turns the line end
  // into CR LF. gnuplotFileBytes also converts the UTF-8 letter, and scriptText converts the
  // letter alone and adds no line end.
  EXPECT_EQ(scriptFileBytes(pauseLine(F::Printer)),
            "pause -1 \"OK - ispis na pisa\xE8, Cancel - povratak bez ispisa\"\r\n");
  EXPECT_EQ(gnuplotFileBytes("set title \"Veli\u010Dina\"\n"), "set title \"Veli\xE8ina\"\r\n");
  EXPECT_EQ(scriptText("Veli\u010Dina"), "Veli\xE8ina");
}

// A real file is needed because gnuplotCommand passes the configuration only when the file is
// present; the process id keeps parallel test processes apart.
class GnuplotCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    configuration =
        (fs::temp_directory_path() / ("kelmo-set-" + std::to_string(::getpid()) + ".plt")).string();
    std::ofstream(configuration) << "set grid\n";
  }
  void TearDown() override { fs::remove(configuration); }
  std::string configuration;
};

TEST_F(GnuplotCommandTest, ConfigurationOnlyWhenTakenSwitchedOnAndPresent) {
  using Args = std::vector<std::string>;
  const Args scripts = {"/tmp/k/KMPab12", "/tmp/k/KMPcd34"};
  GnuplotPaths paths{"/usr/bin/gnuplot", configuration, true};
  EXPECT_EQ(gnuplotCommand(paths, true, scripts).program, "/usr/bin/gnuplot");
  // The configuration comes first, ahead of the scripts, and with no scripts it is passed alone.
  // Switching its use off, or naming a file that does not exist, leaves only the scripts.
  EXPECT_EQ(gnuplotCommand(paths, true, scripts).arguments,
            (Args{configuration, "/tmp/k/KMPab12", "/tmp/k/KMPcd34"}));
  EXPECT_EQ(gnuplotCommand(paths, false, scripts).arguments, scripts);
  EXPECT_EQ(gnuplotCommand(paths, true, {}).arguments, Args{configuration});
  paths.useConfiguration = false;
  EXPECT_EQ(gnuplotCommand(paths, true, scripts).arguments, scripts);
  paths.useConfiguration = true;
  paths.configuration += ".missing";
  EXPECT_EQ(gnuplotCommand(paths, true, scripts).arguments, scripts);
}

// createTemporaryFile gives a new empty file whose name starts with the prefix, or nothing when
// the folder is missing. writeFileWithRetries writes the bytes exactly (5 for abc with CR LF) and
// reports false when the file cannot be made.
TEST(PlotFiles, TemporaryFilesAreNewAndDistinct) {
  const fs::path dir = fs::temp_directory_path() / ("kelmo-pf-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto first = createTemporaryFile(dir.string(), kPlotScriptPrefix);
  const auto second = createTemporaryFile(dir.string(), kPlotScriptPrefix);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(fs::path(*first).filename().string().substr(0, 3), "KMP");
  EXPECT_EQ(fs::file_size(*first), 0u);
  EXPECT_TRUE(writeFileWithRetries(*first, "abc\r\n"));
  EXPECT_EQ(fs::file_size(*first), 5u);
  EXPECT_FALSE(createTemporaryFile((dir / "missing").string(), kPlotDataPrefix));
  EXPECT_FALSE(writeFileWithRetries((dir / "missing" / "x").string(), "abc"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kelmo
