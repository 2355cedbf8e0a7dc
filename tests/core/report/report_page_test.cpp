// The text of the sweep report: the page's sections, its escaping, the inline pictures and the
// gnuplot script that draws them.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "core/analysis/analysis_fixtures.h"
#include "core/report/html_text.h"
#include "core/report/report_html.h"
#include "core/report/report_plots.h"
#include "core/report/report_writer.h"
#include "core/report/svg_inline.h"

namespace kelmo {
namespace {

using testing::finalRun;

// Counts matches of what, resuming one byte past each, so overlaps count: "aaa" holds "aa" twice.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Every stage the page needs, kept together for page(); pictures maps each figure's name to its
// SVG text.
struct Built {
  SweepSummary summary;
  std::vector<MainEffect> effects;
  std::vector<PairInteraction> pairs;
  std::vector<ReportFigure> figures;
  std::map<std::string, std::string> pictures;
};

// Runs the stages in order: the summary, then the effects and interactions, then the plots, of
// which only the figures are kept. Each picture is an empty svg element whose id is the figure's
// name.
Built build(const std::vector<RunRecord>& records) {
  Built b;
  b.summary = summariseSweep(records, Evaluation::Hits);
  b.effects = mainEffects(b.summary);
  b.pairs = interactions(b.summary);
  b.figures = buildReportPlots(b.effects, b.pairs, b.summary, "/tmp/x").figures;
  for (const ReportFigure& f : b.figures) b.pictures[f.name] = "<svg id=\"" + f.name + "\"></svg>";
  return b;
}

std::string page(const Built& b, const std::string& fileName = "sweep.izl") {
  return sweepReportHtml({{fileName, 1234567, "01.02.2026. 10:11:12"},
                          std::nullopt,
                          b.summary,
                          b.effects,
                          b.pairs,
                          b.figures,
                          b.pictures,
                          "V_POP\n"});
}

// A vPops by brMuts grid starting at V_POP 10 and BR_MUT 1, with BR_B and M fixed. The share (v +
// m) % 3 / 2.0f cycles through 0, 0.5 and 1; v 1, m 1 gives 2 / 2.0 = 1.
std::vector<RunRecord> sweep(int vPops, int brMuts) {
  std::vector<RunRecord> records;
  for (int v = 0; v < vPops; ++v)
    for (int m = 0; m < brMuts; ++m)
      records.push_back(finalRun({10 + v, 8, 2, 1 + m}, (v + m) % 3 / 2.0f, 5, 0.5f, 4));
  return records;
}

TEST(ReportPageTest, SectionsFollowWhatTheSweepVaries) {
  struct Case {
    const char* name;
    std::vector<RunRecord> records;
    bool effects;
    bool interactions;
  };
  // sweep(1, 1) varies nothing, sweep(3, 1) varies only V_POP, and sweep(3, 2) varies V_POP and
  // BR_MUT.
  const Case cases[] = {
      {"one combination", sweep(1, 1), false, false},
      {"one varied parameter", sweep(3, 1), true, false},
      {"two varied parameters", sweep(3, 2), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string html = page(build(c.records));
    // rfind from position 0 matches only at the start, so the page must open with the doctype.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("<section id=\"poredak\">"), std::string::npos);
    EXPECT_NE(html.find("<section id=\"podaci\">"), std::string::npos);
    EXPECT_EQ(html.find("<section id=\"glavni-efekti\">") != std::string::npos, c.effects);
    EXPECT_EQ(html.find("<section id=\"interakcije\">") != std::string::npos, c.interactions);
    EXPECT_EQ(html.find("<script"), std::string::npos);
  }
  // Without a single finished combination: the header and a note, nothing else.
  const std::string empty = page(build({}));
  EXPECT_NE(empty.find("nema rezultata za prikaz"), std::string::npos);
  EXPECT_EQ(empty.find("<section id=\"poredak\">"), std::string::npos);
}

TEST(ReportPageTest, LeaderboardShowsTwentyRowsAndFoldsTheRest) {
  // Twenty-five combinations: twenty visible rows and five folded, their count given in the
  // summary.
  const std::string html = page(build(sweep(5, 5)));
  const std::size_t details = html.find("<details>\n<summary>Ostale kombinacije (5)</summary>");
  ASSERT_NE(details, std::string::npos);
  // Only text before the fold is counted; inside it the numbering goes on at 21.
  EXPECT_EQ(count(html.substr(0, details), "<tr><td>"), 20u);
  EXPECT_NE(html.find("<tr><td>21.</td>", details), std::string::npos);
  EXPECT_NE(html.find("<tr><td>25.</td>", details), std::string::npos);
  // The interval bar of every row.
  EXPECT_EQ(count(html, "<svg class=\"ci\""), 25u + 5u + 5u);  // rows and the two effects
}

TEST(ReportPageTest, OutsideTextIsEscapedAndValidUtf8) {
  // The name holds HTML metacharacters and the lone byte 0xff, which is not valid UTF-8.
  const std::string html = page(build(sweep(1, 1)), "<b>\"x\" & \xff.izl");
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  // Metacharacters become entities and the stray byte becomes U+FFFD, whose UTF-8 is EF BF BD.
  EXPECT_NE(html.find("&lt;b&gt;&quot;x&quot; &amp; \xEF\xBF\xBD.izl"), std::string::npos);
  // The CSV's name comes from the file's.
  EXPECT_NE(html.find("download=\"&lt;b&gt;&quot;x&quot; &amp; \xEF\xBF\xBD.csv\""),
            std::string::npos);
  // The CSV travels inside the page as a base64 data URL.
  EXPECT_NE(html.find("href=\"data:text/csv;charset=utf-8;base64,Vl9QT1AK\""), std::string::npos);
}

TEST(HtmlTextTest, EscapesAndRepairs) {
  // Each byte of a broken sequence becomes its own U+FFFD: one for the cut lead byte, two for the
  // overlong pair and three for the surrogate.
  const std::pair<std::string, std::string> cases[] = {
      {"Veličina", "Veličina"},
      {"a<b>&'\"", "a&lt;b&gt;&amp;&#39;&quot;"},
      {"\xc3", "\xEF\xBF\xBD"},                                  // cut sequence
      {"\xc0\xaf", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
      {"\xed\xa0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {std::string("a\0b\x1b", 4),
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},
      {"tab\tline\n", "tab\tline\n"},
  };
  // NUL and ESC are replaced while tab and newline are kept; the length-taking string constructor
  // is what keeps the embedded NUL in that input.
  for (const auto& [in, out] : cases) EXPECT_EQ(htmlText(in), out) << in;
  // Padding: one byte gives two characters and "==", two bytes give three and "=", and six bytes
  // need none.
  EXPECT_EQ(base64(""), "");
  EXPECT_EQ(base64("f"), "Zg==");
  EXPECT_EQ(base64("fo"), "Zm8=");
  EXPECT_EQ(base64("foobar"), "Zm9vYmFy");
}

TEST(SvgInlineTest, DropsThePrologueAndPrefixesEveryId) {
  const std::string svg =
      "<?xml version=\"1.0\"?>\n<svg width=\"10\">\n<g id=\"gnuplot_canvas\">"
      "<circle id='gpDot'/><use xlink:href='#gpDot' id='gpPt6'/>"
      "<rect filter=\"url(#textbox)\"/><text>grid=\"x\"</text></g></svg>\n";
  // The prologue and trailing newline are dropped and every id and every reference to one gets the
  // prefix, while text content is left alone. This way several pictures inlined in one page keep
  // distinct ids.
  EXPECT_EQ(inlineSvg(svg, "f2-"),
            "<svg width=\"10\">\n<g id=\"f2-gnuplot_canvas\"><circle id='f2-gpDot'/>"
            "<use xlink:href='#f2-gpDot' id='f2-gpPt6'/><rect filter=\"url(#f2-textbox)\"/>"
            "<text>grid=\"x\"</text></g></svg>");
  EXPECT_EQ(inlineSvg("gnuplot: no output", "f1-"), "");
}

TEST(ReportPlotsTest, OneScriptForEveryFigureWithItsTextsSingleQuoted) {
  // Two values each of V_POP, M and BR_MUT give three varied parameters, hence three pairs with
  // two panels each; the mean 0.25 * m is 0.5 or 1.
  const SweepSummary summary = summariseSweep(
      [] {
        std::vector<RunRecord> r;
        for (int v : {10, 20})
          for (int m : {2, 4})
            for (int b : {1, 3}) r.push_back(finalRun({v, 8, m, b}, 0.5f, 5, 0.25f * m, 4));
        return r;
      }(),
      Evaluation::Hits);
  const auto effects = mainEffects(summary);
  const auto pairs = interactions(summary);
  const ReportPlots plots = buildReportPlots(effects, pairs, summary, "/tmp/it's");

  std::vector<std::string> names;
  for (const ReportFigure& f : plots.figures) names.push_back(f.name);
  // Two main-effect figures come first, then two per pair, with hits before ANA3.
  EXPECT_EQ(names, (std::vector<std::string>{"effects-hits", "effects-ana3", "pair-V_POP-M-hits",
                                             "pair-V_POP-M-ana3", "pair-V_POP-BR_MUT-hits",
                                             "pair-V_POP-BR_MUT-ana3", "pair-M-BR_MUT-hits",
                                             "pair-M-BR_MUT-ana3"}));
  // gnuplot expands backquotes inside double quotes: the script has none.
  EXPECT_EQ(plots.script.find('"'), std::string::npos);
  // The directory's apostrophe is doubled inside gnuplot single quotes.
  EXPECT_NE(plots.script.find("set output '/tmp/it''s/effects-hits.svg'"), std::string::npos);
  EXPECT_EQ(count(plots.script, "set output '"), plots.figures.size());
  // Every figure's panels, each with its data block: three effects for each quantity, and two
  // panels per pair for each quantity.
  EXPECT_EQ(count(plots.script, " << EOD\n"), 3u + 3u + 6u * 2u);
  EXPECT_EQ(count(plots.script, "\nplot $d"), 3u + 3u + 6u * 2u);
  // Heatmaps share one scale per quantity, with the legend on the first panel.
  EXPECT_EQ(count(plots.script, "set cbrange [0:100]"), 3u);
  EXPECT_EQ(count(plots.script, "set cbrange [0.5:1]"), 3u);
  // Twelve heatmap panels less the six first ones, which keep the legend.
  EXPECT_EQ(count(plots.script, "unset colorbox"), 6u);
  // Small grids have room for the values in their cells.
  EXPECT_TRUE(plots.figures[2].valuesInCells);
  // The grids are two by two, so all twelve heatmap panels print their values.
  EXPECT_EQ(count(plots.script, "with labels"), 12u);
}

TEST(ReportPathTest, BesideTheOutputFile) {
  // An .izl ending, in any case, is replaced by .html; any other name gets .html appended,
  // including a directory named .izl, a bare .izl and x.izl.bak.
  const std::pair<const char*, const char*> cases[] = {
      {"sweep.izl", "sweep.html"}, {"/a/b/Sweep.IZL", "/a/b/Sweep.html"},
      {"results", "results.html"}, {"/a.izl/b", "/a.izl/b.html"},
      {".izl", ".izl.html"},       {"x.izl.bak", "x.izl.bak.html"},
  };
  for (const auto& [output, report] : cases) EXPECT_EQ(reportPathFor(output), report) << output;
}

}  // namespace
}  // namespace kelmo
