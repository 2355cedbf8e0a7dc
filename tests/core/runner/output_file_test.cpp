/*
 * Checks OutputFile in a per-process temporary folder whose latest-line path, ~tmpdata.tmp, is set
 * before every open. It refuses links, FIFOs, directories and second names of the latest-line
 * file, and it knows that file under any name. It ends a cut-off last line before appending and
 * writes lines, given in pieces, to the output and the latest-line file with "\r\n" endings.
 * Whatever sits at the latest-line path is replaced, and a failed write stops a RunController at
 * once.
 */
#include "core/runner/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/runner/run_controller.h"
#include "support/file_size_limit.h"
#include "support/file_text.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps concurrent test processes apart.
    dir = fs::temp_directory_path() / ("kelmo-of-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    latest = (dir / "~tmpdata.tmp").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string at(const char* name) const { return (dir / name).string(); }
  // Binary mode keeps "\r\n" and every other byte exactly as given.
  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  bool open(OutputFile& output, const std::string& path,
            OutputFile::OpenMode mode = OutputFile::OpenMode::Overwrite) {
    output.setLatestLinePath(latest);
    return output.open(path, mode);
  }

  fs::path dir;
  std::string latest;
};

TEST_F(OutputFileTest, OnlyRegularFilesOpenAndNothingBlocksOrIsTruncated) {
  write(latest, "LATEST\r\n");
  fs::create_symlink(latest, at("link.izl"));
  fs::create_hard_link(latest, at("hard.izl"));
  ASSERT_EQ(::mkfifo(at("fifo.izl").c_str(), 0600), 0);
  fs::create_directory(at("dir.izl"));
  // Every name is refused in both modes, and opening the FIFO returns instead of waiting for a
  // reader.
  for (const char* name : {"link.izl", "hard.izl", "fifo.izl", "dir.izl"}) {
    for (auto mode : {OutputFile::OpenMode::Overwrite, OutputFile::OpenMode::Append}) {
      OutputFile output;
      EXPECT_FALSE(open(output, at(name), mode)) << name;
    }
  }
  EXPECT_EQ(probeOutputFile(at("fifo.izl")), OutputFileState::Unknown);
  EXPECT_EQ(probeOutputFile(at("dir.izl")), OutputFileState::Unknown);
  // Neither mode truncated the latest-line file or wrote to it through its other names.
  EXPECT_EQ(testing::fileBytes(latest), "LATEST\r\n");
}

TEST_F(OutputFileTest, TheLatestLineFileIsKnownUnderAnyName) {
  write(latest, "x");
  write(at("other.izl"), "y");
  fs::create_symlink(latest, at("link.izl"));
  fs::create_hard_link(latest, at("hard.izl"));
  EXPECT_TRUE(isLatestLineFile(at("~tmpdata.tmp"), latest));
  EXPECT_TRUE(isLatestLineFile("elsewhere/~tmpdata.tmp", latest));  // by its name alone
  EXPECT_TRUE(isLatestLineFile(at("link.izl"), latest));
  EXPECT_TRUE(isLatestLineFile(at("hard.izl"), latest));
  EXPECT_FALSE(isLatestLineFile(at("other.izl"), latest));
  EXPECT_FALSE(isLatestLineFile(at("missing.izl"), latest));
  // The latest-line file itself a link to the output file.
  fs::remove(latest);
  fs::create_symlink(at("other.izl"), latest);
  // When the latest-line path is itself a symlink, its target counts as the latest-line file.
  EXPECT_TRUE(isLatestLineFile(at("other.izl"), latest));
}

TEST_F(OutputFileTest, AppendingEndsALineThatWasCutOffFirst) {
  struct Case {
    const char* before;
    const char* after;
  };
  // An empty file gains nothing and an ended line stays as it is. A cut line gets "\r\n", and a
  // line ending in a lone "\r" gets just "\n".
  const Case cases[] = {
      {"", "#PAR"},
      {"  12: 0101\r\n", "  12: 0101\r\n#PAR"},
      {"  12: 01", "  12: 01\r\n#PAR"},
      {"  12: 01\r", "  12: 01\r\n#PAR"},
  };
  for (const Case& c : cases) {
    write(at("out.izl"), c.before);
    OutputFile output;
    ASSERT_TRUE(open(output, at("out.izl"), OutputFile::OpenMode::Append));
    output.writePar(RunValues{10, 26, 5, 3}, 1, 1);
    ASSERT_TRUE(output.close());
    const std::string bytes = testing::fileBytes(at("out.izl"));
    // Only the bytes up to and including "#PAR" are compared.
    EXPECT_EQ(bytes.substr(0, bytes.find("#PAR") + 4), c.after) << c.before;
  }
}

TEST_F(OutputFileTest, LinesArriveInPiecesAtBothDestinations) {
  OutputFile output;
  ASSERT_TRUE(open(output, at("out.izl")));
  output.beginLine();
  output.linePiece("  12: a\nb");
  output.linePiece("c\n");
  output.endLine();
  // Every "\n" in a piece becomes "\r\n", the pieces join into one line, and after endLine the
  // latest-line file holds that line's text.
  EXPECT_EQ(testing::fileBytes(latest), "  12: a\r\nbc\r\n");
  output.beginLine();
  output.linePiece("d\n");
  output.endLine();
  ASSERT_TRUE(output.close());
  EXPECT_EQ(testing::fileBytes(at("out.izl")), "  12: a\r\nbc\r\nd\r\n");
  // The next line replaces the latest-line file's content, while the output keeps both lines.
  EXPECT_EQ(testing::fileBytes(latest), "d\r\n");
}

// In a shared folder someone may put a link, a second name of another file or a FIFO where the
// latest line goes: it is replaced by a file of the run's own, never written through.
TEST_F(OutputFileTest, TheLatestLineReplacesWhatEverElseIsAtItsName) {
  write(at("victim.txt"), "victim");
  const std::string victim = at("victim.txt");
  const auto plant = [&](const char* what) {
    fs::remove(latest);
    if (what == std::string("link")) fs::create_symlink(victim, latest);
    if (what == std::string("dangling")) fs::create_symlink(at("new.txt"), latest);
    if (what == std::string("hard link")) fs::create_hard_link(victim, latest);
    if (what == std::string("fifo")) {
      ASSERT_EQ(::mkfifo(latest.c_str(), 0600), 0);
    }
  };
  for (const char* what : {"link", "dangling", "hard link", "fifo"}) {
    plant(what);
    OutputFile output;
    ASSERT_TRUE(open(output, at("out.izl"))) << what;
    output.beginLine();
    output.linePiece("  12: a\n");
    output.endLine();
    ASSERT_TRUE(output.close());
    // The planted file is not written through and the dangling link's target is not created.
    // symlink_status, which does not follow links, then shows a regular file.
    EXPECT_EQ(testing::fileBytes(victim), "victim") << what;
    EXPECT_FALSE(fs::exists(at("new.txt"))) << what;
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(latest))) << what;  // a FIFO would block
    EXPECT_EQ(testing::fileBytes(latest), "  12: a\r\n") << what;
  }
}

// A full disk: the first write that fails stops the run; nothing goes on computing for nothing.
TEST_F(OutputFileTest, AFailedWriteEndsTheRunAtOnce) {
  Experiment experiment;
  experiment.J = 100000;  // hours of runs, were the failure not seen
  struct Never : IterationHook {
    bool stopRequested() override { return false; }
    void iterationDone(int, int) override {}
  } never;
  auto engine = std::make_unique<Engine>(1);
  OutputFile output;
  RunObserver observer;
  RunController controller(*engine, experiment, output, never, observer, "x.ul");
  {
    // While full lives, the test expects writes past 4096 bytes to fail.
    testing::FileSizeLimit full(4096);
    ASSERT_TRUE(open(output, at("out.izl")));
    controller.runExperiment();
    EXPECT_TRUE(output.failed());
    // close reports the earlier failure.
    EXPECT_FALSE(output.close());
  }
  // runsDone stays under 100 of the 100000 asked for.
  EXPECT_LT(controller.runsDone(), 100);
  EXPECT_LE(fs::file_size(at("out.izl")), 4096u);
}

}  // namespace
}  // namespace kelmo
