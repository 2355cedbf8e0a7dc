/*
 * Tests kelmo-run called in-process through runKelmoCli, each test in a fixture whose scratch
 * working folder holds a copy of the default parameter file. run() puts the program name first,
 * empties the captured streams and returns the exit status, so each check of err sees only the
 * latest call's messages. The tests cover equal seeds giving equal bytes, what --append and
 * --best-only write, refusals (status 2) and input failures (status 1) that leave existing files
 * alone, a failed write ending the run with status 1, the help text, and output that must match
 * recorded files byte for byte.
 */
#include "cli/run_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/experiment/parameter_file.h"
#include "support/file_size_limit.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

class KelmoRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries only the process id, so every test in this process asks for the same
    // name; TearDown releases the previous folder object before the next SetUp makes a new one.
    scratch =
        std::make_unique<testing::ScratchWorkingFolder>("kelmo-cli-" + std::to_string(::getpid()));
    dir = scratch->path();
    // The destination is relative, so the copy lands in the scratch folder, which is the working
    // folder from here on.
    fs::copy_file(fs::path(KELMO_TEST_DATA) / "ul_default.ul", "default.ul");
  }
  void TearDown() override { scratch.reset(); }

  // args is taken by value, so inserting the program name never changes the caller's vector.
  int run(std::vector<const char*> args) {
    args.insert(args.begin(), "kelmo-run");
    out.str("");
    err.str("");
    return runKelmoCli(static_cast<int>(args.size()), args.data(), {out, err, false});
  }

  // Binary mode keeps the "\r\n" line ends byte for byte.
  void writeExperiment(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }

  std::unique_ptr<testing::ScratchWorkingFolder> scratch;
  fs::path dir;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(KelmoRunTest, SameSeedGivesIdenticalFilesWithRunGroupsAndAggregates) {
  ASSERT_EQ(run({"--seed", "7", "-u", "default.ul", "-i", "a.izl", "--quiet"}), 0) << err.str();
  ASSERT_EQ(run({"--seed", "7", "-u", "default.ul", "-i", "b.izl"}), 0) << err.str();
  const std::string a = testing::fileBytes("a.izl");
  EXPECT_EQ(a, testing::fileBytes("b.izl"));
  // rfind with position 0 only matches at the start, so this checks that the file begins with this
  // #PAR line.
  EXPECT_EQ(a.rfind("#PAR V_POP=10, BR_B=26, M=5, BR_MUT=3, VRSTA=1/1\r\n", 0), 0u);
  EXPECT_NE(a.find("\r\n#ANA1 "), std::string::npos);
  EXPECT_NE(a.find("\r\n#ANA2 "), std::string::npos);
  EXPECT_NE(a.find("\r\n#ANA3 "), std::string::npos);
  // The latest-line file is left in the working folder after a normal run.
  EXPECT_TRUE(fs::exists("~tmpdata.tmp"));
  // The b.izl run has no --quiet, so its summary is what err holds here.
  EXPECT_NE(err.str().find("kelmo-run: 1 runs, "), std::string::npos);
  ASSERT_EQ(run({"--seed", "8", "-u", "default.ul", "-i", "c.izl", "--quiet"}), 0);
  EXPECT_NE(testing::fileBytes("c.izl"), a);

  // A file with CR alone as its line ends runs what it says, as with CR LF.
  const std::string twoRuns = testing::fileBytes("default.ul") + "# J 2\r\n";
  std::string crOnly = twoRuns;
  // Removing every '\n' turns each CR LF into a lone CR, so the two files differ only in their
  // line ends and must give the same bytes.
  std::erase(crOnly, '\n');
  writeExperiment("crlf.ul", twoRuns);
  writeExperiment("cr.ul", crOnly);
  ASSERT_EQ(run({"--seed", "7", "-u", "crlf.ul", "-i", "d.izl", "--quiet"}), 0) << err.str();
  ASSERT_EQ(run({"--seed", "7", "-u", "cr.ul", "-i", "e.izl", "--quiet"}), 0) << err.str();
  EXPECT_NE(testing::fileBytes("e.izl").find("VRSTA=2/2"), std::string::npos);
  EXPECT_EQ(testing::fileBytes("e.izl"), testing::fileBytes("d.izl"));
}

TEST_F(KelmoRunTest, AppendAddsToTheFileAndBestOnlyWritesOnlyRunEnds) {
  ASSERT_EQ(run({"--seed", "1", "-u", "default.ul", "-i", "o.izl", "--quiet"}), 0);
  const std::string first = testing::fileBytes("o.izl");
  ASSERT_EQ(run({"--seed", "1", "-u", "default.ul", "-i", "o.izl", "--quiet", "--append"}), 0);
  // With the same seed a second run writes the same bytes, so appending exactly doubles the file.
  EXPECT_EQ(testing::fileBytes("o.izl"), first + first);
  ASSERT_EQ(run({"--seed", "1", "-u", "default.ul", "-i", "o.izl", "--quiet", "--best-only"}), 0);
  const std::string best = testing::fileBytes("o.izl");
  EXPECT_EQ(std::count(best.begin(), best.end(), '\n'), 5);  // #PAR, one line, three #ANA
}

TEST_F(KelmoRunTest, ArgumentsAndRefusalsLeaveTheOutputFileUntouched) {
  std::ofstream("keep.izl", std::ios::binary) << "old";
  // The symlink and the FIFO below are planted so that later cases can try them as outputs; the
  // loop checks that the latest-line file still reads "latest" after every case.
  std::ofstream("~tmpdata.tmp", std::ios::binary) << "latest";
  fs::create_symlink("~tmpdata.tmp", "latest.izl");
  ASSERT_EQ(::mkfifo("fifo.izl", 0600), 0);
  writeExperiment("badformat.ul", testing::fileBytes("default.ul") + "# SV V\r\n");
  writeExperiment("shortbounds.ul", "# DIM 3\r\n# G -1 1\r\n# G -1 1\r\n");
  writeExperiment("empty.ul", testing::fileBytes("default.ul") + "# vVELPOP -5 -5 1\r\n");
  writeExperiment("endless.ul", "# A 0\r\n# vVELPOP 2147483647 2147483647 1\r\n");
  writeExperiment("nan.ul", testing::fileBytes("default.ul") + "# G nan 1\r\n");
  writeExperiment("count.ul", "# VELPOP 100\r\n# M 29\r\n");
  // Text with no key line at all: no parameter file, though every line of it could be read.
  writeExperiment("readme.txt", "Kelmo\r\n\r\n0.5 run it\r\n#\r\n# notes\r\n# vremenski niz:\r\n");
  ASSERT_EQ(::mkfifo("fifo.ul", 0600), 0);
  struct Case {
    std::vector<const char*> args;
    int code;
    const char* message;
  };
  // Status 2 marks bad arguments or file contents; status 1 marks a file that cannot be opened.
  // Either way keep.izl must still read "old".
  const Case cases[] = {
      {{"-u", "default.ul"}, 2, "-i OUTPUT.izl"},
      {{"-u", "default.ul", "-i", "keep.izl", "--seed", "x"}, 2, "--seed"},
      {{"-u", "default.ul", "-i", "keep.izl", "--bogus"}, 2, "unknown argument"},
      {{"-u", "badformat.ul", "-i", "keep.izl"}, 2, "greska u nacinu ispisa! (br_v>=DIM)"},
      {{"-u", "shortbounds.ul", "-i", "keep.izl"}, 2, "G - Nesto nedostaje!"},
      {{"-u", "empty.ul", "-i", "keep.izl"}, 2, "Nedozvoljena vrijednost P1 Min: -5!"},
      {{"-u", "endless.ul", "-i", "keep.izl"}, 2, "P1 Min: 2147483647!"},
      {{"-u", "nan.ul", "-i", "keep.izl"}, 2, "Granica varijable u 1. retku nije konačan broj!"},
      {{"-u", "count.ul", "-i", "keep.izl"}, 2, "Stavka M: u datoteci je 29, a izvelo bi se 28!"},
      {{"-u", "readme.txt", "-i", "keep.izl"}, 2, "readme.txt holds no parameter line"},
      {{"-u", "readme.txt", "-i", "keep.izl", "--jobs", "2"}, 2, "holds no parameter line"},
      // Whatever keeps the parameter file from being read is the same input failure.
      {{"-u", "missing.ul", "-i", "keep.izl"}, 1, "Ne mogu otvoriti datoteku missing.ul !"},
      {{"-u", ".", "-i", "keep.izl"}, 1, "Ne mogu otvoriti datoteku . !"},
      {{"-u", "fifo.ul", "-i", "keep.izl"}, 1, "Ne mogu otvoriti datoteku fifo.ul !"},
      {{"-u", "/dev/zero", "-i", "keep.izl"}, 1, "Ne mogu otvoriti datoteku /dev/zero !"},
      {{"-u", "default.ul", "-i", "~tmpdata.tmp"}, 2, "~tmpdata.tmp"},
      {{"-u", "default.ul", "-i", "no/such/dir/x.izl"}, 1, "Ne mogu otvoriti izlaznu datoteku!"},
      // The latest-line file under another name; a FIFO, which must not hold the program.
      {{"-u", "default.ul", "-i", "latest.izl"}, 2, "~tmpdata.tmp"},
      {{"-u", "default.ul", "-i", "fifo.izl"}, 1, "Ne mogu otvoriti izlaznu datoteku!"},
  };
  // The message text is the stream on failure, so a wrong status still shows which case failed.
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), c.code) << c.message;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_EQ(testing::fileBytes("keep.izl"), "old");
    EXPECT_EQ(testing::fileBytes("~tmpdata.tmp"), "latest");
  }
}

// A full disk: exit 1 at the first write that fails, not after hours of runs.
TEST_F(KelmoRunTest, AFailedWriteEndsTheRunWithStatusOne) {
  Experiment series;
  // A series large enough that its output passes the 4096-byte limit long before the runs are
  // done.
  series.p1 = {10, 300, 10};
  series.p2 = {1, 31, 1};
  series.J = 30;
  writeExperiment("long.ul", parameterFileBytes(series));
  int code = 0;
  {
    // The block limits this object's lifetime to the one run, so the checks after it run without
    // the limit.
    testing::FileSizeLimit full(4096);
    code = run({"--seed", "1", "-u", "long.ul", "-i", "out.izl"});
  }
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.str().find("Ne mogu pisati u izlaznu datoteku!"), std::string::npos) << err.str();
  // Whatever was written before the failure stays within the limit.
  EXPECT_LE(fs::file_size("out.izl"), 4096u);
}

TEST_F(KelmoRunTest, HelpDocumentsEveryOption) {
  EXPECT_EQ(run({"--help"}), 0);
  // The list also holds a constant that the help text must print verbatim.
  for (const char* option : {"-u", "-i", "--seed", "--append", "--best-only", "--quiet", "--jobs",
                             "--shard", "--resume", "--merge", "0x9E3779B97F4A7C15"}) {
    EXPECT_NE(out.str().find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace kelmo

namespace kelmo {
namespace {

// Output files recorded with seed 9 from the first, plain implementation of the engine: faster
// engines must keep every byte (both selection schemes, both representations, a function of all
// variables and two fitting functions).
TEST_F(KelmoRunTest, OutputMatchesRunsRecordedWithTheSameSeed) {
  // Each recorded case is a pair: name.ul to run and name.izl with the bytes it must produce.
  const fs::path recorded = fs::path(KELMO_TEST_DATA) / "recorded";
  for (const char* name :
       {"elimination_binary_fit21", "elimination_float_f10", "elimination_float_fit30",
        "tournament_binary_f10", "tournament_float_f0"}) {
    const std::string experiment = std::string(name) + ".ul";
    // The copy lets the run name the parameter file relative to the working folder; out.izl is
    // rewritten on each pass, since --append is not given.
    fs::copy_file(recorded / experiment, experiment);
    ASSERT_EQ(run({"--seed", "9", "-u", experiment.c_str(), "-i", "out.izl", "--quiet"}), 0)
        << name << err.str();
    EXPECT_EQ(testing::fileBytes("out.izl"),
              testing::fileBytes(recorded / (std::string(name) + ".izl")))
        << name;
  }
}

}  // namespace
}  // namespace kelmo
