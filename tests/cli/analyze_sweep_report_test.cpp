// kelmo-analyze --report called in-process: what it refuses, the experiment of -u in the header,
// and a report that replaces the old one only when it is complete.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyze_fixture.h"
#include "support/file_text.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

// Eight combinations of two runs each: V_POP 10/20, BR_B 8, M 2/5, BR_MUT 1/3.
const std::string kSeries = std::string(KELMO_TEST_DATA) + "/analysis_series.izl";
const std::string kExperiment = std::string(KELMO_TEST_DATA) + "/ul_default.ul";

// Tests that put a stand-in gnuplot first in PATH get the PATH back afterwards.
class SweepReportCommandTest : public AnalyzeCommandTest {
 protected:
  void SetUp() override {
    AnalyzeCommandTest::SetUp();
    savedPath = ::getenv("PATH") ? ::getenv("PATH") : "";
  }
  void TearDown() override {
    ::setenv("PATH", savedPath.c_str(), 1);
    AnalyzeCommandTest::TearDown();
  }

  static void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  std::string savedPath;
};

TEST_F(SweepReportCommandTest, RefusesWhatDoesNotGoWithTheReport) {
  const std::vector<std::vector<const char*>> refused = {
      {kSeries.c_str(), "--report", "r.html", "--format", "csv"},
      {kSeries.c_str(), "--report", "r.html", "--fix", "BR_B=8,M=2", "--observe", "V_POP,BR_MUT"},
      {kSeries.c_str(), "-u", kExperiment.c_str()},
      {kSeries.c_str(), "--report", ""},
      {kSeries.c_str(), "--report"},
  };
  for (const auto& args : refused) {
    EXPECT_EQ(run(args), 2) << args.size();
    EXPECT_NE(err.str().find("Usage: kelmo-analyze"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists("r.html"));
}

TEST_F(SweepReportCommandTest, NeverWritesOverItsInputs) {
  const std::string series = testing::fileBytes(kSeries);
  write("sweep.izl", series);
  write("sweep.ul", testing::fileBytes(kExperiment));
  fs::create_symlink("sweep.izl", "link.html");
  EXPECT_EQ(run({"sweep.izl", "--report", "sweep.izl"}), 2);
  EXPECT_NE(err.str().find("is the input file"), std::string::npos);
  EXPECT_EQ(run({"sweep.izl", "--report", "link.html"}), 2);
  EXPECT_EQ(run({"sweep.izl", "--report", "sweep.ul", "-u", "sweep.ul"}), 2);
  EXPECT_EQ(testing::fileBytes("sweep.izl"), series);
}

TEST_F(SweepReportCommandTest, HeaderDescribesTheExperimentOfTheParameterFile) {
  ASSERT_EQ(run({kSeries.c_str(), "--report", "r.html", "-u", kExperiment.c_str()}), 0)
      << err.str();
  const std::string html = testing::fileBytes("r.html");
  EXPECT_NE(html.find("<code>analysis_series.izl</code>"), std::string::npos);
  EXPECT_NE(html.find("<h3>Eksperiment</h3>"), std::string::npos);
  EXPECT_NE(html.find("<code>ul_default.ul</code>"), std::string::npos);
  EXPECT_NE(html.find("<tr><th>Vrsta selekcije</th><td>Eliminacijska</td></tr>"),
            std::string::npos);
  EXPECT_NE(html.find("<tr><th>Granice</th><td>x1: [-1.000000, 1.000000]</td></tr>"),
            std::string::npos);

  // A parameter file that cannot be opened is an input failure; nothing is written.
  EXPECT_EQ(run({kSeries.c_str(), "--report", "s.html", "-u", "missing.ul"}), 1);
  EXPECT_FALSE(fs::exists("s.html"));
  // An output file the reader refuses, as for the other forms.
  write("bad.izl", "no runs here\n");
  EXPECT_EQ(run({"bad.izl", "--report", "s.html"}), 2);
  EXPECT_FALSE(fs::exists("s.html"));
}

TEST_F(SweepReportCommandTest, WithoutGnuplotTheOldReportStays) {
  write("r.html", "old report");
  ::setenv("PATH", dir.c_str(), 1);
  EXPECT_EQ(run({kSeries.c_str(), "--report", "r.html"}), 1);
  EXPECT_NE(err.str().find("Ne mogu pokrenuti Gnuplot!"), std::string::npos);
  EXPECT_EQ(testing::fileBytes("r.html"), "old report");
  // Nothing of the attempt is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  // One combination needs no pictures, so no gnuplot either.
  const std::string series = testing::fileBytes(kSeries);
  write("one.izl", series.substr(0, series.find("#PAR", series.find("#ANA3"))));
  ASSERT_EQ(run({"one.izl", "--report", "r.html"}), 0) << err.str();
  const std::string html = testing::fileBytes("r.html");
  EXPECT_NE(html.find("<section id=\"poredak\">"), std::string::npos);
  EXPECT_EQ(html.find("<section id=\"glavni-efekti\">"), std::string::npos);
  EXPECT_EQ(html.find("<svg xmlns"), std::string::npos);
}

TEST_F(SweepReportCommandTest, AReportThatCannotBeWrittenIsAnInputOutputFailure) {
  EXPECT_EQ(run({kSeries.c_str(), "--report", "missing/r.html"}), 1);
  EXPECT_NE(err.str().find("Ne mogu pisati u datoteku missing/r.html !"), std::string::npos);
  EXPECT_FALSE(fs::exists("missing"));
}

TEST_F(SweepReportCommandTest, ALineBreakInTheTemporaryFolderStaysOutOfTheScript) {
  // gnuplot would read the rest of the folder's name as a command of its own.
  const fs::path odd = dir / "tmp\nsystem 'touch pwned'";
  fs::create_directories(odd);
  const char* saved = ::getenv("TMPDIR");
  const std::string previousTmp = saved ? saved : "";
  ::setenv("TMPDIR", odd.c_str(), 1);
  const int code = run({kSeries.c_str(), "--report", "r.html"});
  if (saved)
    ::setenv("TMPDIR", previousTmp.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  ASSERT_EQ(code, 0) << err.str();
  EXPECT_NE(testing::fileBytes("r.html").find("<section id=\"interakcije\">"), std::string::npos);
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_TRUE(fs::is_empty(odd));
}

TEST_F(SweepReportCommandTest, ANewReportGetsTheModeOfOtherNewFiles) {
  const mode_t mask = ::umask(022);
  ASSERT_EQ(run({kSeries.c_str(), "--report", "r.html"}), 0) << err.str();
  ::umask(mask);
  EXPECT_EQ(fs::status("r.html").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

}  // namespace
}  // namespace kelmo
