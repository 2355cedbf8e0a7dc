/*
 * Tests buildTablePlot, which takes table rows, an evaluation, ranges, a convergence limit and
 * gnuplot options. It either refuses with a message or returns the data text and script for a
 * surface (splot) or a curve (plot). The two exact-text tests fix every line of the script. The
 * parameterized shape cases check each refusal, which plot kind is chosen, and the title and range
 * lines. The last tests check how the data path and the titles are encoded, and how plotFileBytes
 * converts the finished text.
 */
#include "core/analysis/table_plot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/analysis/plot_file_text.h"

namespace kelmo {
namespace {

// Builds one table row. The defaults give V_POP over BR_B with convergence 0, which the surface
// tests and the shape cases rely on.
TableRow row(std::int32_t x, std::int32_t y, float value, std::int32_t convergence = 0,
             Parameter xParameter = Parameter::V_POP, Parameter yParameter = Parameter::BR_B) {
  TableRow r;
  r.x = x;
  r.y = y;
  r.value = value;
  r.convergence = convergence;
  r.xParameter = xParameter;
  r.yParameter = yParameter;
  return r;
}

// Terminal-line callback that ignores the plot command it is given and adds only the screen pause,
// so each script ends with that one line.
std::string screenPause(const std::string&) { return "pause -1 \"Pritisnite OK za nastavak\"\n"; }

// X and Y each span two values, so the result is a surface. The default options give grid,
// hidden3d, nokey, nocontour and lines. The tics are start, step and end, with step = (max - min)
// / (distinct values - 1): for X (20 - 10) / 1 = 10, and for Y (9 - 8) / 1 = 1. The title gains
// the minimum and maximum with their X,Y.
TEST(TablePlotTest, SurfaceScriptAndDataForASmallTable) {
  // X = V_POP, Y = BR_B, fixed M = 05 and BR_MUT = 03, hit shares.
  const std::vector<TableRow> rows = {row(10, 8, 0.5f), row(10, 9, 0.7f), row(20, 8, 1.0f),
                                      row(20, 9, 0.2f)};
  GnuplotOptions options;
  options.title = "M = 05, BR_MUT = 03";
  options.xAxisTitle = "Veličina populacije";
  options.yAxisTitle = "Broj bitova";
  const TablePlotResult result = buildTablePlot({rows,
                                                 Evaluation::Hits,
                                                 {10, 20, 8, 9, 0.0f, 1.0f},
                                                 40,
                                                 options,
                                                 "/tmp/k/KMD1",
                                                 screenPause});
  ASSERT_TRUE(result.plot) << result.refusal;
  EXPECT_TRUE(result.plot->threeD);
  EXPECT_EQ(result.plot->data, "10 8 0.500000\n10 9 0.700000\n20 8 1.000000\n20 9 0.200000\n");
  EXPECT_EQ(
      result.plot->script,
      "set parametric\n"
      "set dgrid3d 10,10,5\n"
      "set view 60,30,1.000000,1.000000\n"
      "set grid\n"
      "set hidden3d\n"
      "set nokey\n"
      "set nocontour\n"
      "set xlabel \"Veli\xE8ina populacije\"\n"  // Windows-1250, as the file holds it
      "set ylabel \"Broj bitova\"\n"
      "set title \"M = 05, BR_MUT = 03 (min=0.200000 za X=20,Y=9; max=1.000000 za X=20,Y=8)\"\n"
      "set zrange [0:1]\n"
      "set xtics 10,10,20\n"
      "set ytics 8,1,9\n"
      "splot '/tmp/k/KMD1' with lines \n"
      "pause -1 \"Pritisnite OK za nastavak\"\n");
}

// The Y range is narrowed to 5..5, so this is a curve over X. The row with convergence -1 is left
// out of the data, and convergence is written as an integer. The tied minimum 25 at X=3 and X=4 is
// reported at X=4, the later row. Only an xlabel is set, and the yrange runs from 0 to the limit
// 60.
TEST(TablePlotTest, CurveScriptAndDataForASmallTable) {
  // X = BR_MUT over one value of Y = M, convergence; the combination without a hit is left out.
  const auto r = [](std::int32_t x, std::int32_t convergence) {
    return row(x, 5, 0.0f, convergence, Parameter::BR_MUT, Parameter::M);
  };
  const std::vector<TableRow> rows = {r(1, 40), r(2, -1), r(3, 25), r(4, 25)};
  GnuplotOptions options;
  options.title = "V_POP = 20, BR_B = 08";
  options.xAxisTitle = "Broj mutacija po iteraciji";
  options.yAxisTitle = "Broj jedinki za eliminaciju";
  const TablePlotResult result = buildTablePlot(
      {rows, Evaluation::Speed, {1, 4, 5, 5, 0.0f, 1.0f}, 60, options, "/tmp/k/KMD2", screenPause});
  ASSERT_TRUE(result.plot) << result.refusal;
  EXPECT_FALSE(result.plot->threeD);
  EXPECT_EQ(result.plot->data, "1 40\n3 25\n4 25\n");
  EXPECT_EQ(result.plot->script,
            "set grid\n"
            "set nokey\n"
            "set xlabel \"Broj mutacija po iteraciji\"\n"
            "set title \"V_POP = 20, BR_B = 08, M = 5 (min=25 za X=4; max=40 za X=1)\"\n"
            "set yrange [0:60]\n"
            "plot '/tmp/k/KMD2', '/tmp/k/KMD2' smooth csplines\n"
            "pause -1 \"Pritisnite OK za nastavak\"\n");
}

// One shape case. An empty refusal means a plot is expected, and the remaining fields then
// describe it. titleAndRange only has to appear somewhere in the script.
struct ShapeCase {
  const char* name;
  std::vector<TableRow> rows;
  Evaluation evaluation;
  PlotRanges ranges;
  bool smoothed;
  std::string refusal;  // empty: a plot
  bool threeD;
  std::string data;
  std::string titleAndRange;  // a part of the script that shows the case
};

class TablePlotShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// The limit 77 and a null terminal callback are shared by every case. 77 shows up as the zrange
// top when the evaluation is Speed.
TEST_P(TablePlotShapeTest, RefusesOrPlotsTheRightShape) {
  const ShapeCase& c = GetParam();
  GnuplotOptions options;
  options.title = "T";
  options.xAxisTitle = "XT";
  options.yAxisTitle = "YT";
  options.smoothed2D = c.smoothed;
  const TablePlotResult result =
      buildTablePlot({c.rows, c.evaluation, c.ranges, 77, options, "/d", nullptr});
  EXPECT_EQ(result.refusal, c.refusal);
  // A result holds either a refusal or a plot, never both.
  ASSERT_EQ(result.plot.has_value(), c.refusal.empty());
  if (!result.plot) return;
  EXPECT_EQ(result.plot->threeD, c.threeD);
  EXPECT_EQ(result.plot->data, c.data);
  EXPECT_NE(result.plot->script.find(c.titleAndRange), std::string::npos) << result.plot->script;
}

// Marks a row ignored, so it does not count toward the points a plot needs.
TableRow ignoredRow(std::int32_t x, std::int32_t y) {
  TableRow r = row(x, y, 0.5f);
  r.ignored = 1;
  return r;
}

// Two X values by two Y values: a full 2x2 surface unless a range narrows it.
const std::vector<TableRow> kGrid = {row(10, 1, 0.5f), row(10, 2, 0.25f), row(20, 1, 1.0f),
                                     row(20, 2, 0.75f)};

// A single row is refused before any range check. A lower bound above its upper bound is refused
// for X and for the value fields alike. Two ignored rows out of three leave one point, which is
// too few. Smoothing needs three points, while two unsmoothed points still plot. Narrowing X swaps
// the roles, and the Y title becomes the xlabel. In UnevenXStep every value ties, so the minimum
// and maximum both land on the last row. In ExtremeValuesStep the step (2147483647 - -2147483648)
// / 1 = 4294967295 only fits in arithmetic wider than 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TablePlotShapeTest,
    ::testing::Values(
        ShapeCase{"OneRow",
                  {row(1, 1, 1)},
                  Evaluation::Hits,
                  {1, 1, 1, 1, 0, 1},
                  true,
                  kPlotNeedsTwoRows,
                  false,
                  "",
                  ""},
        ShapeCase{"XMaxBelowXMin",
                  kGrid,
                  Evaluation::Hits,
                  {20, 10, 1, 2, 0, 1},
                  true,
                  kPlotLowerAboveUpper,
                  false,
                  "",
                  ""},
        // The value fields filter nothing but are still compared for every evaluation.
        ShapeCase{"ValueMaxBelowMinWithHits",
                  kGrid,
                  Evaluation::Hits,
                  {10, 20, 1, 2, 1, 0},
                  true,
                  kPlotLowerAboveUpper,
                  false,
                  "",
                  ""},
        ShapeCase{"IgnoredRowsLeaveOne",
                  {row(10, 1, 0.5f), ignoredRow(20, 1), ignoredRow(30, 1)},
                  Evaluation::Hits,
                  {10, 30, 1, 1, 0, 1},
                  false,
                  kPlotTooFewPoints,
                  false,
                  "",
                  ""},
        ShapeCase{"TwoPointsSmoothed",
                  {row(10, 1, 0.5f), row(20, 1, 1.0f)},
                  Evaluation::Hits,
                  {10, 20, 1, 1, 0, 1},
                  true,
                  kPlotSmoothNeedsThree,
                  false,
                  "",
                  ""},
        ShapeCase{"TwoPointsNotSmoothed",
                  {row(10, 1, 0.5f), row(20, 1, 1.0f)},
                  Evaluation::Hits,
                  {10, 20, 1, 1, 0, 1},
                  false,
                  "",
                  false,
                  "10 0.500000\n20 1.000000\n",
                  "set title \"T, BR_B = 1 (min=0.500000 za X=10; max=1.000000 za X=20)\"\n"
                  "set yrange [0:1]\n"},
        // X Min = X Max narrows a grid to a curve over Y, named after X's value.
        ShapeCase{"NarrowedXGivesCurveOverY",
                  kGrid,
                  Evaluation::Mean,
                  {20, 20, 1, 2, -1, 2},
                  false,
                  "",
                  false,
                  "1 1.000000\n2 0.750000\n",
                  "set xlabel \"YT\"\nset title \"T, V_POP = 20 (min=0.750000 za X=2; "
                  "max=1.000000 za X=1)\"\nset yrange [-1.000000:2.000000]\n"},
        // Unevenly spaced X: (40 - 10) / 2 new extremes = 15, in integer division.
        ShapeCase{"UnevenXStep",
                  {row(20, 1, 0.5f), row(10, 2, 0.5f), row(40, 1, 0.5f), row(40, 3, 0.5f)},
                  Evaluation::Speed,
                  {0, 99, 0, 99, 0, 1},
                  true,
                  "",
                  true,
                  "20 1 0\n10 2 0\n40 1 0\n40 3 0\n",
                  "set title \"T (min=0 za X=40,Y=3; max=0 za X=40,Y=3)\"\nset zrange [0:77]\n"
                  "set xtics 10,15,40\nset ytics 1,1,3\n"},
        // Values from a hand-edited file at both ends of the int range: the step still comes out.
        ShapeCase{"ExtremeValuesStep",
                  {row(-2147483647 - 1, 1, 0.5f), row(2147483647, 2, 0.5f)},
                  Evaluation::Hits,
                  {-2147483647 - 1, 2147483647, 1, 2, 0, 1},
                  true,
                  "",
                  true,
                  "-2147483648 1 0.500000\n2147483647 2 0.500000\n",
                  "set xtics -2147483648,4294967295,2147483647\nset ytics 1,1,2\n"}),
    [](const auto& info) { return info.param.name; });

// The data path keeps its own bytes in single quotes while the titles become Windows-1250, or
// stay UTF-8 for a script that says so.
TEST(TablePlotTest, DataPathKeepsItsBytesAndTitlesTheirEncoding) {
  // Three X values over one BR_B value give a curve. The path holds a single quote and non-ASCII
  // letters.
  const std::vector<TableRow> rows = {row(10, 8, 0.5f), row(20, 8, 0.7f), row(30, 8, 1.0f)};
  GnuplotOptions options;
  options.title = "\u010Cvor";
  TablePlotInput input{rows,   Evaluation::Hits, {10, 30, 8, 8, 0.0f, 1.0f},
                       40,     options,          "/tmp/o'brien \u010D\u0107\u017E/KMD1",
                       nullptr};
  // These rows always give a plot, so plot is read without a check.
  std::string script = buildTablePlot(input).plot->script;
  // The single quote in the path is doubled to stay inside gnuplot's single-quoted string, and the
  // path's UTF-8 bytes pass through unchanged.
  EXPECT_NE(script.find("plot '/tmp/o''brien \xC4\x8D\xC4\x87\xC5\xBE/KMD1'"), std::string::npos)
      << script;
  EXPECT_NE(script.find("set title \"\xC8vor, BR_B = 8"), std::string::npos) << script;
  // With UTF-8 encoding chosen, the title keeps the text exactly as given.
  input.encoding = ScriptEncoding::Utf8;
  script = buildTablePlot(input).plot->script;
  EXPECT_NE(script.find("set title \"\u010Cvor, BR_B = 8"), std::string::npos) << script;
}

// plotFileBytes converts UTF-8 text to Windows-1250 bytes and turns each LF into CR LF.
TEST(PlotFileTextTest, WindowsCodePageWithCrLf) {
  EXPECT_EQ(plotFileBytes("set xlabel \"Veličina\"\nplot 'x'\n"),
            "set xlabel \"Veli\xe8ina\"\r\nplot 'x'\r\n");
}

}  // namespace
}  // namespace kelmo
