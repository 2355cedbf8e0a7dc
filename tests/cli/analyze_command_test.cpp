/*
 * Drives kelmo-analyze through the fixture's run() over a small series file and compares what it
 * prints, writes and returns: the ranked list against the window's own text, the fixed-parameter
 * table, CSV and JSON rows, gnuplot scripts and pictures, the rules for plot targets, and each bad
 * argument's exit code and message. Tests write into the working folder and call gnuplot; two of
 * them change PATH or TMPDIR and restore them before asserting.
 */
#include "cli/analyze_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyze_fixture.h"
#include "core/analysis/analysis_data.h"
#include "core/analysis/ranked_list.h"
#include "core/analysis/run_sort.h"
#include "support/file_text.h"
#include "support/gnuplot_check.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

// Eight combinations of two runs each: V_POP 10/20, BR_B 8, M 2/5, BR_MUT 1/3.
const std::string kSeries = std::string(KELMO_TEST_DATA) + "/analysis_series.izl";

using KelmoAnalyzeTest = AnalyzeCommandTest;

TEST_F(KelmoAnalyzeTest, RankedListIsTheAnalysisWindowsList) {
  ASSERT_EQ(run({kSeries.c_str()}), 0) << err.str();
  // Three combinations hit in both runs, three in one of two, two in neither.
  EXPECT_EQ(out.str(),
            "Rbr.\tP1\tP2\tP3\tP4\tVrijednost\n"
            "1.\t10\t8\t2\t3\t100 %\n"
            "2.\t20\t8\t2\t1\t100 %\n"
            "3.\t20\t8\t5\t1\t100 %\n"
            "4.\t10\t8\t2\t1\t50 %\n"
            "5.\t10\t8\t5\t3\t50 %\n"
            "6.\t20\t8\t2\t3\t50 %\n"
            "7.\t10\t8\t5\t1\t0 %\n"
            "8.\t20\t8\t5\t3\t0 %\n");

  // The window's first page of the same sort, with its line ends: the same lines.
  RunIndex index;
  ReadProgress progress;
  std::string message;
  ASSERT_TRUE(index.read(kSeries, progress, message));
  // sortRuns orders the records in place, so buildAnalysisData and rankedListText below see the
  // same hits order the command used.
  sortRuns(index.records(), Evaluation::Hits);
  const auto count = buildAnalysisData(index.records()).derived.combinationCount(16);
  std::string window = std::string(kRankedListHeader) + "\r\n" +
                       rankedListText(index.records(), firstPage(count), Evaluation::Hits);
  // The window's text ends lines with CR LF and the command's with LF alone; dropping every CR
  // lets the two be compared byte for byte.
  std::erase(window, '\r');
  EXPECT_EQ(out.str(), window);

  // Without a hit last, shown as "-".
  ASSERT_EQ(run({kSeries.c_str(), "--by", "speed"}), 0) << err.str();
  // By speed the two combinations with no hit fall to the bottom with '-' in place of a value.
  EXPECT_EQ(out.str().substr(out.str().find("7.")), "7.\t10\t8\t5\t1\t-\n8.\t20\t8\t5\t3\t-\n");
  // The best by speed must be the first line after the header: its position equals one past the
  // header's newline.
  EXPECT_EQ(out.str().find("1.\t20\t8\t2\t1\t12\n"), out.str().find('\n') + 1);
}

TEST_F(KelmoAnalyzeTest, TableWithTitleAxisNamesAndCells) {
  // The title lists the fixed parameters as BR_B then BR_MUT, though --fix gives BR_MUT first,
  // with values padded to two digits; the axis columns follow --observe.
  ASSERT_EQ(
      run({kSeries.c_str(), "--fix", "BR_MUT=1,BR_B=8", "--observe", "V_POP,M", "--by", "mean"}), 0)
      << err.str();
  EXPECT_EQ(out.str(),
            "BR_B = 08, BR_MUT = 01\n"
            "Veličina populacije\tBroj jedinki za eliminaciju\tProsjek svih rezultata\n"
            "10\t2\t0.950000\n"
            "10\t5\t0.800000\n"
            "20\t2\t0.999500\n"
            "20\t5\t0.998000\n");
  // A fixed value without final records: an empty table.
  ASSERT_EQ(run({kSeries.c_str(), "--fix", "BR_B=9,BR_MUT=1", "--observe", "M,V_POP"}), 0);
  // No record has BR_B 9, so only the title and header come out; M leads because --observe names
  // it first, and with no --by the value column is the default hits measure.
  EXPECT_EQ(out.str(),
            "BR_B = 09, BR_MUT = 01\n"
            "Broj jedinki za eliminaciju\tVeličina populacije\tProsjek broja pogodaka (%)\n");
}

TEST_F(KelmoAnalyzeTest, CsvAndJsonCarryTheSameFieldsPerCombination) {
  // With BR_MUT as X and V_POP as Y the rows sort by X * 100 + Y: 110, 120, 310, 320. A
  // combination with no hit has ANA2 -1, and the hit bounds follow the hits of two runs: 0 give
  // 0.0000 to 0.6576, 2 give 0.3424 to 1.0000, 1 gives 0.0945 to 0.9055.
  ASSERT_EQ(run({kSeries.c_str(), "--fix", "BR_B=8,M=5", "--observe", "BR_MUT,V_POP", "--format",
                 "csv", "--by", "speed"}),
            0);
  // Table order: X * 100 + Y.
  EXPECT_EQ(out.str(),
            "V_POP,BR_B,M,BR_MUT,runs,ANA1,ANA2,ANA3,hit_low,hit_high\n"
            "10,8,5,1,2,0.00,-1,0.800000,0.0000,0.6576\n"
            "20,8,5,1,2,1.00,18,0.998000,0.3424,1.0000\n"
            "10,8,5,3,2,0.50,60,0.900000,0.0945,0.9055\n"
            "20,8,5,3,2,0.00,-1,0.750000,0.0000,0.6576\n");
  ASSERT_EQ(run({kSeries.c_str(), "--format", "json"}), 0);
  const std::string json = out.str();
  // rfind from position 0 returning 0 is a starts-with test: the JSON opens with the best
  // combination by hits, the same one as the ranked list's first line.
  EXPECT_EQ(
      json.rfind(
          "{\"evaluation\": \"hits\", \"combinations\": [\n"
          "  {\"V_POP\": 10, \"BR_B\": 8, \"M\": 2, \"BR_MUT\": 3, \"runs\": 2, \"ANA1\": 1.00, "
          "\"ANA2\": 25, \"ANA3\": 0.999000, \"hit_low\": 0.3424, \"hit_high\": 1.0000},\n",
          0),
      0u)
      << json;
  // The last combination has no hit, so its bounds are the 0-of-2 pair.
  EXPECT_TRUE(json.ends_with("\"hit_low\": 0.0000, \"hit_high\": 0.6576}\n]}\n")) << json;
}

TEST_F(KelmoAnalyzeTest, ScriptIsTheWindowsScreenPlotAndRunsInGnuplot) {
  ASSERT_EQ(run({kSeries.c_str(), "--fix", "BR_B=8,BR_MUT=1", "--observe", "V_POP,M", "--script",
                 "study"}),
            0)
      << err.str();
  // The .dat path is absolute, built from the current folder, because the script's splot line
  // names it in full.
  const std::string data = (fs::current_path() / "study.dat").string();
  // Data lines are X, Y and value with CR LF ends, in the same X-then-Y order as the table.
  EXPECT_EQ(testing::fileBytes("study.dat"),
            "10 2 0.500000\r\n10 5 0.000000\r\n20 2 1.000000\r\n20 5 1.000000\r\n");
  const std::string script = testing::fileBytes("study.plt");
  // 33 bytes cover the first two script lines and the CR LF between them.
  EXPECT_EQ(script.substr(0, 33), "set parametric\r\nset dgrid3d 10,10");
  // The label's č is a single Windows-1250 byte, not UTF-8.
  EXPECT_NE(script.find("set xlabel \"Veli\xe8ina populacije\"\r\n"), std::string::npos);
  // The title names where the extremes lie: 0 at X=10, Y=5, and of the two points at 1, the later
  // one, X=20, Y=5.
  EXPECT_NE(script.find("set title \"BR_B = 08, BR_MUT = 01 (min=0.000000 za X=10,Y=5; "
                        "max=1.000000 za X=20,Y=5)\"\r\n"),
            std::string::npos);
  EXPECT_NE(script.find("splot '" + data +
                        "' with lines \r\npause -1 \"Pritisnite OK za "
                        "nastavak\"\r\n"),
            std::string::npos);
  // gnuplot must accept the script with exit code 0; its errors are shown on failure.
  const testing::GnuplotRun gnuplot = testing::runGnuplot(fs::current_path(), {"study.plt"});
  EXPECT_EQ(gnuplot.exitCode, 0) << gnuplot.errors;
}

TEST_F(KelmoAnalyzeTest, PlotWritesThePictureOnlyWhenGnuplotSucceeds) {
  ASSERT_EQ(run({kSeries.c_str(), "--fix", "BR_B=8,M=2", "--observe", "V_POP,BR_MUT", "--plot",
                 "surface.png"}),
            0)
      << err.str();
  // A PNG file starts with this eight-byte signature.
  EXPECT_EQ(testing::fileBytes("surface.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  // Another pair of observed parameters, as SVG.
  EXPECT_EQ(run({kSeries.c_str(), "--fix", "V_POP=10,BR_B=8", "--observe", "M,BR_MUT", "--plot",
                 "curve.svg"}),
            0)
      << err.str();
  EXPECT_NE(testing::fileBytes("curve.svg").find("<svg"), std::string::npos);

  // Without gnuplot the earlier picture stays as it was.
  const std::string before = testing::fileBytes("surface.png");
  // With PATH pointing at the test folder, which holds no gnuplot, the command cannot start
  // gnuplot and exits with 1.
  const std::string path = ::getenv("PATH");
  ::setenv("PATH", dir.c_str(), 1);
  const int code = run({kSeries.c_str(), "--fix", "BR_B=8,M=2", "--observe", "V_POP,BR_MUT",
                        "--plot", "surface.png"});
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.str().find("Ne mogu pokrenuti Gnuplot!"), std::string::npos);
  // The failed attempt leaves the earlier picture byte for byte as it was.
  EXPECT_EQ(testing::fileBytes("surface.png"), before);
  // The folder still holds only two entries, so the failed attempt left no file of its own there.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(KelmoAnalyzeTest, RefusedPlotWritesNothing) {
  // Fixing both M and BR_MUT leaves one row per V_POP: V_POP 10 and 20 over one BR_B, so two
  // points, which the default smoothing refuses.
  EXPECT_EQ(run({kSeries.c_str(), "--fix", "M=2,BR_MUT=1", "--observe", "V_POP,BR_B", "--script",
                 "two", "--plot", "two.png"}),
            2);
  // Exit code 2 and neither file: the two-point check comes before the script or picture is
  // written.
  EXPECT_NE(err.str().find("kelmo-analyze: Nemoguće je prikazati izglađenu krivulju kroz samo "
                           "dvije točke!\nAko ipak"),
            std::string::npos);
  EXPECT_FALSE(fs::exists("two.plt"));
  EXPECT_FALSE(fs::exists("two.png"));
}

// Names with Croatian letters reach gnuplot as their own bytes: the script's data path, and the
// private folder of --plot under such a $TMPDIR.
TEST_F(KelmoAnalyzeTest, CroatianLettersInNamesAndTheTemporaryFolder) {
  const std::string folder = "\xC5\xA0ibenik";  // "Šibenik"
  // The folder has to exist before --script writes into it.
  fs::create_directories(folder);
  const std::string name = folder + "/\xC4\x8Dvor";  // "čvor"
  ASSERT_EQ(run({kSeries.c_str(), "--fix", "BR_B=8,BR_MUT=1", "--observe", "V_POP,M", "--script",
                 name.c_str()}),
            0)
      << err.str();
  // The script's data path keeps the name's UTF-8 bytes as given.
  const std::string data = (fs::current_path() / (name + ".dat")).string();
  const std::string script = testing::fileBytes(name + ".plt");
  EXPECT_NE(script.find("splot '" + data + "' with lines \r\n"), std::string::npos) << script;
  // Kelmo's own words stay Windows-1250.
  EXPECT_NE(script.find("set xlabel \"Veli\xe8ina populacije\"\r\n"), std::string::npos);
  const testing::GnuplotRun gnuplot = testing::runGnuplot(fs::current_path(), {name + ".plt"});
  EXPECT_EQ(gnuplot.exitCode, 0) << gnuplot.errors;

  const fs::path temporary = dir / "tmp \xC4\x8D\xC4\x87\xC5\xBE";
  fs::create_directories(temporary);
  // TMPDIR may be unset; remembering whether it was lets the test unset it again rather than leave
  // an empty value.
  const char* previousTmp = ::getenv("TMPDIR");
  const std::string saved = previousTmp ? previousTmp : "";
  ::setenv("TMPDIR", temporary.c_str(), 1);
  const int code = run({kSeries.c_str(), "--fix", "BR_B=8,M=2", "--observe", "V_POP,BR_MUT",
                        "--plot", "\xC4\x91\xC5\xA1.png"});
  if (previousTmp)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_EQ(code, 0) << err.str();
  EXPECT_EQ(testing::fileBytes("\xC4\x91\xC5\xA1.png").substr(0, 4), "\x89PNG");
  // The private folder made under TMPDIR is gone after the plot.
  EXPECT_TRUE(fs::is_empty(temporary));
}

// --plot writes its picture where kelmo-run would write an output file: through a link to the
// linked file, never over a file that may not be written, a directory, a FIFO, the latest result
// line or the analysed file itself; a refused target stays as it was.
TEST_F(KelmoAnalyzeTest, PlotTargetFollowsTheOutputRulesOfKelmoRun) {
  const auto plot = [&](const char* target) {
    return run(
        {kSeries.c_str(), "--fix", "BR_B=8,M=2", "--observe", "V_POP,BR_MUT", "--plot", target});
  };
  // The target allows owner read and write only; writing through the link must keep those bits and
  // keep link.png a link.
  std::ofstream("picture.png", std::ios::binary) << "old";
  fs::permissions("picture.png", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("picture.png", "link.png");
  ASSERT_EQ(plot("link.png"), 0) << err.str();
  EXPECT_TRUE(fs::is_symlink("link.png"));
  EXPECT_EQ(testing::fileBytes("picture.png").substr(0, 4), "\x89PNG");
  EXPECT_EQ(fs::status("picture.png").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  // A link to a file that does not exist yet makes that file.
  fs::create_symlink("later.png", "dangling.png");
  // Plotting to a dangling link creates later.png, the file it names.
  ASSERT_EQ(plot("dangling.png"), 0) << err.str();
  EXPECT_TRUE(fs::is_symlink("dangling.png"));
  EXPECT_EQ(testing::fileBytes("later.png").substr(0, 4), "\x89PNG");

  ASSERT_EQ(::mkfifo("fifo.png", 0600), 0);
  fs::create_directory("folder.png");
  // A link to the latest result line's file is refused with code 2, as the expected message names
  // that file.
  std::ofstream("~tmpdata.tmp", std::ios::binary) << "latest";
  fs::create_symlink("~tmpdata.tmp", "latest.png");
  // The analysed file is a copy, so the test can check it stays unchanged while series.png links
  // to it.
  fs::copy_file(kSeries, "series.izl");
  fs::create_symlink("series.izl", "series.png");
  std::ofstream("readonly.png", std::ios::binary) << "kept";
  fs::permissions("readonly.png", fs::perms::owner_read);
  struct Case {
    const char* target;
    int code;
    const char* message;
  };
  std::vector<Case> cases = {
      {"fifo.png", 1, "Ne mogu pisati u datoteku fifo.png !"},
      {"folder.png", 1, "Ne mogu pisati u datoteku folder.png !"},
      {"latest.png", 2, "~tmpdata.tmp je privremena datoteka rezultata"},
  };
  // Permissions do not bind root.
  if (::geteuid() != 0) cases.push_back({"readonly.png", 1, "Ne mogu pisati u datoteku"});
  // Each refused target gives its own code and message and prints nothing to out.
  for (const Case& c : cases) {
    EXPECT_EQ(plot(c.target), c.code) << c.target;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.target << ": " << err.str();
    EXPECT_EQ(out.str(), "") << c.target;
  }
  const std::string analysed = testing::fileBytes("series.izl");
  // Plotting onto a link to the very file being read is refused with code 2, and that file is left
  // unchanged.
  EXPECT_EQ(run({"series.izl", "--fix", "BR_B=8,M=2", "--observe", "V_POP,BR_MUT", "--plot",
                 "series.png"}),
            2);
  EXPECT_NE(err.str().find("the analysed file"), std::string::npos) << err.str();
  EXPECT_EQ(testing::fileBytes("series.izl"), analysed);
  // Every refused target is checked afterwards to be as it was.
  EXPECT_TRUE(fs::is_symlink("latest.png"));
  EXPECT_EQ(testing::fileBytes("~tmpdata.tmp"), "latest");
  EXPECT_EQ(fs::status("fifo.png").type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_directory("folder.png"));
  EXPECT_TRUE(fs::is_empty("folder.png"));
  EXPECT_EQ(testing::fileBytes("readonly.png"), "kept");
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".kelmo-"), std::string::npos) << entry.path();
}

// A combination whose final run was cut off before its #ANA lines has no aggregates: it takes no
// part in the list, the table or the plot.
TEST_F(KelmoAnalyzeTest, CombinationsWithoutAggregatesTakeNoPart) {
  std::string series = testing::fileBytes(kSeries);
  // Everything from the last #ANA1 to the end is cut, so the last combination keeps its runs but
  // loses all its aggregate lines.
  series.erase(series.rfind("#ANA1"));  // the last combination: V_POP 20, M 5, BR_MUT 3
  std::ofstream("cut.izl", std::ios::binary) << series;
  for (const char* by : {"hits", "speed", "mean"}) {
    ASSERT_EQ(run({"cut.izl", "--by", by}), 0) << err.str();
    const std::string list = out.str();
    // The cut combination's parameter row must not appear under any of the three orders.
    EXPECT_EQ(list.find("\t20\t8\t5\t3\t"), std::string::npos) << by << "\n" << list;
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 8) << by;  // header + 7
  }
  ASSERT_EQ(run({"cut.izl", "--format", "csv"}), 0) << err.str();
  EXPECT_EQ(out.str().find("20,8,5,3,"), std::string::npos) << out.str();
  ASSERT_EQ(run({"cut.izl", "--fix", "BR_B=8,M=5", "--observe", "V_POP,BR_MUT"}), 0);
  // The table over BR_B 8, M 5 loses the V_POP 20, BR_MUT 3 row and keeps the three others.
  EXPECT_EQ(out.str(),
            "BR_B = 08, M = 05\n"
            "Veličina populacije\tBroj mutacija po iteraciji\tProsjek broja pogodaka (%)\n"
            "10\t1\t0 %\n"
            "10\t3\t50 %\n"
            "20\t1\t100 %\n");
}

// Means that all round to the same two decimals leave gnuplot an empty range; --value-range sets
// it, as the window's value Min and Max fields do.
TEST_F(KelmoAnalyzeTest, ValueRangeOfMeanPlots) {
  // Four one-run combinations, each with ANA3 0.5, so every mean is the same and the plotted value
  // range is empty.
  std::string file;
  for (const char* vpop : {"10", "20"})
    for (const char* m : {"2", "5"})
      file += std::string("#PAR V_POP=") + vpop + ", BR_B=8, M=" + m +
              ", BR_MUT=1, VRSTA=1/1\r\n   5: x\r\n#ANA1 0.00\r\n#ANA2 -1\r\n#ANA3 0.500000\r\n";
  std::ofstream("flat.izl", std::ios::binary) << file;
  const auto plot = [&](std::vector<const char*> extra) {
    std::vector<const char*> args = {"flat.izl",  "--by",    "mean",   "--fix",   "BR_B=8,BR_MUT=1",
                                     "--observe", "V_POP,M", "--plot", "flat.png"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(args);
  };
  // gnuplot's own complaint about the empty z range reaches err, and the run exits with 1.
  EXPECT_EQ(plot({}), 1);
  EXPECT_NE(err.str().find("empty z range"), std::string::npos) << err.str();
  EXPECT_EQ(plot({"--value-range", "0:1"}), 0) << err.str();
  EXPECT_EQ(testing::fileBytes("flat.png").substr(0, 4), "\x89PNG");
  ASSERT_EQ(run({"flat.izl", "--by", "mean", "--fix", "BR_B=8,BR_MUT=1", "--observe", "V_POP,M",
                 "--script", "flat", "--value-range", "-0.5:1.5"}),
            0)
      << err.str();
  // The range is written into the script with six decimals.
  EXPECT_NE(testing::fileBytes("flat.plt").find("set zrange [-0.500000:1.500000]\r\n"),
            std::string::npos);
  // The window's refusal of a Min above its Max.
  EXPECT_EQ(plot({"--value-range", "1:0"}), 2);
  // Min above Max is an argument error with exit code 2, not a gnuplot failure.
  EXPECT_NE(err.str().find("Jedna od donjih granica je veća od gornje!"), std::string::npos);
}

// One refused invocation: its arguments, the exit code it must give, and a piece of the message
// err must contain.
struct BadCase {
  std::vector<const char*> args;
  int code;
  const char* message;
};

TEST_F(KelmoAnalyzeTest, BadArgumentsAndFilesGiveTheirExitCodeAndMessage) {
  // The #PAR line names only two parameters, which the reader refuses with code 2.
  std::ofstream("broken.izl", std::ios::binary) << "#PAR V_POP=10, BR_B=8\r\n#ANA1 0.5\r\n";
  // A parameter line and one run with no #ANA lines is read but holds nothing to analyse.
  std::ofstream("unfinished.izl", std::ios::binary)
      << "#PAR V_POP=10, BR_B=8, M=2, BR_MUT=1, VRSTA=1/2\r\n   5: x\r\n";
  const std::string s = kSeries;
  // Argument errors give 2, a file that cannot be opened gives 1, and a file that cannot be
  // understood gives 2.
  const BadCase cases[] = {
      {{}, 2, "the output file OUTPUT.izl is needed"},
      {{s.c_str(), "other.izl"}, 2, "only one output file"},
      {{s.c_str(), "--by", "fast"}, 2, "--by needs hits, speed or mean"},
      {{s.c_str(), "--format", "xml"}, 2, "--format needs text, csv or json"},
      {{s.c_str(), "--by"}, 2, "missing value after --by"},
      {{s.c_str(), "--fix", "M=2,BR_MUT=1"}, 2, "--fix and --observe go together"},
      {{s.c_str(), "--fix", "M=2", "--observe", "V_POP,BR_B"}, 2, "--fix needs two parameters"},
      {{s.c_str(), "--fix", "M=x,BR_MUT=1", "--observe", "V_POP,BR_B"}, 2, "whole number after M="},
      {{s.c_str(), "--fix", "P=2,BR_MUT=1", "--observe", "V_POP,BR_B"}, 2, "'P' is not one of"},
      {{s.c_str(), "--fix", "M=2,BR_MUT=1", "--observe", "V_POP,M"}, 2, "M is named twice"},
      {{s.c_str(), "--plot", "a.png"}, 2, "give --fix and --observe"},
      {{s.c_str(), "--value-range", "0:1"}, 2, "give --fix and --observe"},
      {{s.c_str(), "--fix", "M=2,BR_MUT=1", "--observe", "V_POP,BR_B", "--plot", "a.jpg"},
       2,
       "writes .png, .svg or .eps"},
      {{s.c_str(), "--fix", "M=2,BR_MUT=1", "--observe", "V_POP,BR_B", "--script", "a\nb"},
       2,
       "line breaks"},
      {{s.c_str(), "--verbose"}, 2, "unknown argument '--verbose'"},
      {{s.c_str(), "--value-range", "0.5"}, 2, "--value-range needs MIN:MAX"},
      {{s.c_str(), "--value-range", "a:1"}, 2, "--value-range needs MIN:MAX"},
      {{s.c_str(), "--value-range", "0:1x"}, 2, "--value-range needs MIN:MAX"},
      {{"missing.izl"}, 1, "Ne mogu procitati podatke!\nMolim pokusajte ponovo."},
      {{"broken.izl"}, 2, "Ne mogu procitati format #PAR taga!"},
      {{"unfinished.izl"}, 2, "Izlazna datoteka ne sadrži odgovarajuće podatke!"},
  };
  for (const BadCase& c : cases) {
    EXPECT_EQ(run(c.args), c.code) << c.message;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "") << c.message;
  }
  // --help prints the usage to out and exits with 0.
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out.str().find("Usage: kelmo-analyze OUTPUT.izl"), std::string::npos);
}

}  // namespace
}  // namespace kelmo
