// Every script the analysis writes must run in the real gnuplot: each style mix of both plot
// kinds, each output format's terminal lines after the plot, and the run display with and without
// the configuration file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/analysis/plot_file_text.h"
#include "core/analysis/run_display.h"
#include "core/analysis/table_plot.h"
#include "support/gnuplot_check.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

class GnuplotAcceptanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kelmo-gp-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << plotFileBytes(text);
  }
  void writeScript(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << scriptFileBytes(text);
  }

  // Writes the plot's files and runs gnuplot on the script.
  void expectAccepted(const TablePlotInput& input, const std::string& label) {
    const TablePlotResult result = buildTablePlot(input);
    ASSERT_TRUE(result.plot) << label << ": " << result.refusal;
    write("KMD1", result.plot->data);
    writeScript("KMP1", result.plot->script);
    const testing::GnuplotRun run = testing::runGnuplot(dir, {"KMP1"});
    EXPECT_EQ(run.exitCode, 0) << label << "\n" << result.plot->script << run.errors;
  }

  fs::path dir;
};

// The lines a plot script carries after its plot command, per output format; the formats that
// write a file plot once more after moving to the target's folder.
std::string terminalLines(GnuplotOutputFormat format, const fs::path& dir,
                          const std::string& plot) {
  const std::string cd = "cd '" + dir.string() + "'\n";
  switch (format) {
    case GnuplotOutputFormat::Screen:
      return "pause -1 \"Pritisnite OK za nastavak\"\n";
    case GnuplotOutputFormat::Cgm:
      return "pause -1 \"OK - ispis u .cgm datoteku, Cancel - povratak bez ispisa\"\n" + cd +
             "set terminal cgm solid 'Arial Bold' 8\nset output \"out.cgm\"\n" + plot;
    case GnuplotOutputFormat::Gif:
      return "pause -1 \"OK - ispis u .gif datoteku, Cancel - povratak bez ispisa\"\n" + cd +
             "set terminal gif\nset output \"out.gif\"\n" + plot;
    case GnuplotOutputFormat::Eps:
      return "pause -1 \"OK - ispis u .eps datoteku, Cancel - povratak bez ispisa\"\n" + cd +
             "set terminal postscript eps color\nset output \"out.eps\"\n" + plot;
    case GnuplotOutputFormat::Printer:
      return scriptText(
                 "pause -1 \"OK - ispis na pisač, Cancel - povratak bez ispisa\"\n"
                 "set terminal pcl5\nset output \"OUT.PRN\"\n") +
             plot;
  }
  return {};
}

const char* outputName(GnuplotOutputFormat format) {
  switch (format) {
    case GnuplotOutputFormat::Cgm:
      return "out.cgm";
    case GnuplotOutputFormat::Gif:
      return "out.gif";
    case GnuplotOutputFormat::Eps:
      return "out.eps";
    case GnuplotOutputFormat::Printer:
      return "OUT.PRN";
    case GnuplotOutputFormat::Screen:
      break;
  }
  return nullptr;
}

TableRow row(std::int32_t x, std::int32_t y, float value, std::int32_t convergence) {
  TableRow r;
  r.x = x;
  r.y = y;
  r.value = value;
  r.convergence = convergence;
  r.xParameter = Parameter::V_POP;
  r.yParameter = Parameter::M;
  return r;
}

const std::vector<TableRow> kSurface = {row(10, 2, 0.5f, 10), row(10, 4, 0.25f, 30),
                                        row(20, 2, 1.0f, 20), row(20, 4, 0.75f, 5),
                                        row(30, 2, 0.5f, 15), row(30, 4, 0.0f, -1)};
const PlotRanges kSurfaceRanges{10, 30, 2, 4, -1.0f, 2.0f};
const PlotRanges kCurveRanges{10, 30, 2, 2, -1.0f, 2.0f};  // Y narrowed: a curve over X

GnuplotOptions titled() {
  GnuplotOptions o;
  o.title = "BR_B = 08, BR_MUT = 03";
  o.xAxisTitle = "Veličina populacije";
  o.yAxisTitle = "Broj jedinki za eliminaciju";
  return o;
}

TEST_F(GnuplotAcceptanceTest, EveryStyleMixOfBothPlotKinds) {
  const std::string data = (dir / "KMD1").string();
  const auto screen = [this](const std::string& plot) {
    return terminalLines(GnuplotOutputFormat::Screen, dir, plot);
  };
  for (int mix = 1; mix < 4; ++mix) {  // 3D lines, points, both
    GnuplotOptions o = titled();
    o.lines3D = mix & 1;
    o.points3D = (mix >> 1) & 1;
    // The switches off as well, so every "set no..." line runs once.
    o.grid = o.hiddenLines = mix != 2;
    o.key = o.contours = mix == 2;
    // Each mix with another evaluation, so every z range form runs once.
    const auto e = static_cast<Evaluation>(mix - 1);
    expectAccepted({kSurface, e, kSurfaceRanges, 30, o, data, screen},
                   "3D mix " + std::to_string(mix));
  }
  for (int mix = 1; mix < 8; ++mix) {  // 2D points, lines, smoothed in every combination
    GnuplotOptions o = titled();
    o.points2D = mix & 1;
    o.lines2D = (mix >> 1) & 1;
    o.smoothed2D = (mix >> 2) & 1;
    o.grid = o.key = mix % 2;
    const auto e = static_cast<Evaluation>(mix % 3);
    expectAccepted({kSurface, e, kCurveRanges, 30, o, data, screen},
                   "2D mix " + std::to_string(mix));
  }
}

TEST_F(GnuplotAcceptanceTest, EveryOutputFormatWritesItsFile) {
  const std::string data = (dir / "KMD1").string();
  for (const auto format :
       {GnuplotOutputFormat::Screen, GnuplotOutputFormat::Cgm, GnuplotOutputFormat::Gif,
        GnuplotOutputFormat::Eps, GnuplotOutputFormat::Printer}) {
    for (const PlotRanges& ranges : {kSurfaceRanges, kCurveRanges}) {
      const auto lines = [&](const std::string& plot) { return terminalLines(format, dir, plot); };
      expectAccepted({kSurface, Evaluation::Hits, ranges, 30, titled(), data, lines},
                     "format " + std::to_string(static_cast<int>(format)));
      if (const char* name = outputName(format)) {
        EXPECT_GT(fs::file_size(dir / name), 0u) << name;
        fs::remove(dir / name);
      }
    }
  }
}

TEST_F(GnuplotAcceptanceTest, RunDisplayWithAndWithoutTheConfigurationFile) {
  // A result-line format that writes gnuplot commands; the #ANA lines are comments to gnuplot.
  const std::string output = (dir / "series.izl").string();
  const std::string head = "#PAR V_POP=10, BR_B=26, M=5, BR_MUT=3, VRSTA=2/2\r\n";
  std::ofstream(output, std::ios::binary)
      << head << "print 12, 0.250000\r\nplot 0.999996\r\n#ANA1 0.50\r\n#ANA2 57\r\n";
  const SelectedRun run{10, 26, 5, 3, 2, static_cast<std::int64_t>(head.size()), 4};
  std::vector<std::string> lines;
  ASSERT_TRUE(readRunResultLines(output, run, lines));
  const std::string script = runDisplayScript(runDescription(run), lines);
  EXPECT_EQ(script,
            "set title \"V_POP=10, BR_B=26, M=5, BR_MUT=3, VRSTA=2\"\n"
            "print 12, 0.250000\nplot 0.999996\n#ANA1 0.50\n#ANA2 57\n");
  write("KMP1", script);
  write("SET.PLT", "set grid\nset key\n");
  // The terminal script of a file format: move to the target's folder, set the terminal, replot.
  write("KMP2", "cd '" + dir.string() + "'\nset terminal gif\nset output \"run.gif\"\nreplot\n");

  const testing::GnuplotRun plain = testing::runGnuplot(dir, {"KMP1"});
  EXPECT_EQ(plain.exitCode, 0) << plain.errors;
  const testing::GnuplotRun configured = testing::runGnuplot(dir, {"SET.PLT", "KMP1", "KMP2"});
  EXPECT_EQ(configured.exitCode, 0) << configured.errors;
  EXPECT_TRUE(fs::exists(dir / "run.gif"));

  // A run whose lines reach past the end of the file is not read.
  SelectedRun tooLong = run;
  tooLong.resultLines = 9;
  EXPECT_FALSE(readRunResultLines(output, tooLong, lines));
  EXPECT_FALSE(readRunResultLines((dir / "missing.izl").string(), run, lines));
}

}  // namespace
}  // namespace kelmo
