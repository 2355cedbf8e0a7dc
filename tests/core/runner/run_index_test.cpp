/*
 * Tests RunIndex, which scans a results file into one RunRecord per #PAR line and attaches the
 * #ANA1..#ANA3 aggregates that follow a combination's runs to that combination's last record. The
 * fixture writes text to a temp file named after the process id, reads it through a
 * RecordingProgress that logs the announced range, each position and each cancel poll, and removes
 * the file afterwards. The cases cover field parsing, the skipping of a re-read until
 * markOutOfDate, the message constant given for each unusable file, refusal of files that are not
 * regular, a file appended to during the read, percent progress with cancellation, and LF-only
 * line ends.
 */
#include "core/runner/run_index.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kelmo {
namespace {

namespace fs = std::filesystem;

// Progress stub that keeps every reported position; cancelRequested answers true only on the poll
// whose zero-based count equals cancelAfter, so the default -1 never cancels and 3 cancels on the
// fourth poll.
struct RecordingProgress : ReadProgress {
  std::vector<int> positions;
  int cancelAfter = -1;  // cancel at this poll
  int polls = 0;
  bool started = false;
  // started becomes true only when the reader announces exactly the range 0..200.
  void start(int min, int max) override { started = min == 0 && max == 200; }
  void setPosition(int position) override { positions.push_back(position); }
  bool cancelRequested() override { return polls++ == cancelAfter; }
};

class RunIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test processes apart; every test in one process reuses the
    // name, and TearDown removes the file.
    path =
        (fs::temp_directory_path() / ("kelmo-ri-" + std::to_string(::getpid()) + ".izl")).string();
  }
  void TearDown() override { fs::remove(path); }
  void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // Every read goes through the fixture's one index and one progress, so state left by a read (the
  // up-to-date mark, recorded positions) carries into the next read of the same test.
  bool read(std::string& message) { return index.read(path, progress, message); }

  // Builds one run: a #PAR line naming the combination and run number out of runs, then
  // resultLines result lines, all ending in CRLF; with resultLines 0 the text is the #PAR line
  // alone, which the offset check below relies on.
  static std::string group(int pop, int run, int runs, int resultLines) {
    std::string text = "#PAR V_POP=" + std::to_string(pop) +
                       ", BR_B=26, M=5, BR_MUT=3, VRSTA=" + std::to_string(run) + "/" +
                       std::to_string(runs) + "\r\n";
    for (int i = 0; i < resultLines; ++i) text += "  100: x=0.5\r\n";
    return text;
  }

  std::string path;
  RunIndex index;
  RecordingProgress progress;
};

TEST_F(RunIndexTest, ReadsRecordsAndGivesAggregatesToTheLastRunOfEachCombination) {
  std::string text = "leading text\r\n";
  // Two combinations of three runs with two result lines each, so records 0-2 belong to V_POP 10
  // and 3-5 to V_POP 20, and only records 2 and 5 are followed by aggregates.
  for (int pop : {10, 20}) {
    for (int run = 1; run <= 3; ++run) text += group(pop, run, 3, 2);
    text += pop == 10 ? "#ANA1 0.67\r\n#ANA2 57\r\n#ANA3 0.999997\r\n"
                      : "#ANA1 0.00\r\n#ANA2 -1\r\n#ANA3 0.5\r\n";
  }
  write(text);
  std::string message;
  ASSERT_TRUE(read(message)) << message;
  const auto& r = index.records();
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].V_POP, 10);
  EXPECT_EQ(r[0].BR_B, 26);
  EXPECT_EQ(r[0].M, 5);
  EXPECT_EQ(r[0].BR_MUT, 3);
  EXPECT_EQ(r[4].run, 2);
  EXPECT_EQ(r[4].runs, 3);
  // Records that are not the last run of their combination keep the default aggregates and count
  // only their own two result lines.
  for (int i : {0, 1, 3, 4}) {
    EXPECT_EQ(r[i].ANA1, -1.0f);
    EXPECT_EQ(r[i].ANA2, -1);
    EXPECT_EQ(r[i].ANA3, -3.4028235e38f);
    EXPECT_EQ(r[i].resultLines, 2);
  }
  EXPECT_EQ(r[2].ANA1, 0.67f);
  EXPECT_EQ(r[2].ANA2, 57);
  EXPECT_EQ(r[2].ANA3, 0.999997f);
  // The last run counts its two result lines plus the three #ANA lines that follow them: 2 + 3 =
  // 5.
  EXPECT_EQ(r[2].resultLines, 5);
  // An ANA2 of -1 read from the file is stored as given, which equals the default.
  EXPECT_EQ(r[5].ANA2, -1);
  // The offset points just after the #PAR line.
  EXPECT_EQ(r[0].resultOffset, static_cast<std::int64_t>(std::string("leading text\r\n").size() +
                                                         group(10, 1, 3, 0).size()));
  EXPECT_TRUE(progress.started);
  ASSERT_FALSE(progress.positions.empty());
  // The first reported position is 0, the start of the file.
  EXPECT_EQ(progress.positions.front(), 0);
}

TEST_F(RunIndexTest, AnUnchangedFileIsReadOnce) {
  write(group(10, 1, 1, 1) + "#ANA1 1.00\r\n#ANA2 3\r\n#ANA3 1.0\r\n");
  std::string message;
  ASSERT_TRUE(read(message));
  index.records()[0].V_POP = 99;  // a second read would restore it
  ASSERT_TRUE(read(message));
  EXPECT_EQ(index.records()[0].V_POP, 99);
  // markOutOfDate makes the next read scan the file again although the file has not changed.
  index.markOutOfDate();
  ASSERT_TRUE(read(message));
  EXPECT_EQ(index.records()[0].V_POP, 10);
}

TEST_F(RunIndexTest, MessagesOfFilesThatCannotBeUsed) {
  struct Case {
    std::string text;
    const char* message;
  };
  const std::string ana = "#ANA1 1.00\r\n#ANA2 3\r\n#ANA3 1.0\r\n";
  const Case cases[] = {
      {"nothing here\r\n", kNoSuitableData},
      {group(10, 1, 2, 3), kNoSuitableData},  // interrupted before its aggregates
      {"#PAR V_POP=10, BR_B=x\r\n" + ana, kBadParTag},
      {group(10, 1, 1, 0) + "#ANAx\r\n", kBadAnaTag},
      {group(10, 1, 1, 0) + "#ANA4 1\r\n", kUnsupportedAna},
      // Before the first run an aggregate has no record to go to, but it is still checked.
      {"#ANA4 1\r\n" + group(10, 1, 1, 0) + ana, kUnsupportedAna},
      {"#ANA\r\n" + group(10, 1, 1, 0) + ana, kBadAnaTag},
      {"#ANA1 0.5\r\n" + group(10, 1, 2, 0), kNoSuitableData},
  };
  for (const Case& c : cases) {
    write(c.text);
    // Without markOutOfDate the index could treat the new text as already read and keep the
    // previous case's result.
    index.markOutOfDate();
    std::string message;
    EXPECT_FALSE(read(message)) << c.text;
    EXPECT_EQ(message, c.message) << c.text;
  }
  // A file that does not exist gives kCannotReadData, not kNoSuitableData.
  fs::remove(path);
  std::string message;
  EXPECT_FALSE(read(message));
  EXPECT_EQ(message, kCannotReadData);
}

TEST_F(RunIndexTest, OnlyRegularFilesAreReadAndNothingBlocks) {
  const fs::path dir = path + ".d";
  const fs::path fifo = path + ".fifo";
  fs::create_directory(dir);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A directory, a FIFO with no writer and an endless character device must each be refused with
  // kCannotReadData; opening that FIFO for reading or reading /dev/zero to its end would otherwise
  // leave the test waiting.
  for (const fs::path& special : {dir, fifo, fs::path("/dev/zero")}) {
    // A fresh index for each path keeps one refusal from influencing the next.
    RunIndex fresh;
    std::string message;
    EXPECT_FALSE(fresh.read(special.string(), progress, message)) << special;
    EXPECT_EQ(message, kCannotReadData) << special;
  }
  fs::remove(dir);
  fs::remove(fifo);
}

// A run that goes on appending while the file is read must not make the reader write past its
// records or keep a half-read file as current.
TEST_F(RunIndexTest, AFileThatGrowsWhileItIsReadGivesWholeRecordsAndIsReadAgain) {
  const std::string ana = "#ANA1 1.00\r\n#ANA2 3\r\n#ANA3 1.0\r\n";
  std::string text;
  for (int run = 1; run <= 3; ++run) text += group(10, run, 3, 2);
  write(text + ana);
  // Appends the extra text as soon as the reader calls start or reports counting(false); clearing
  // more makes the append happen only once.
  struct Appending : RecordingProgress {
    std::string path;
    std::string more;
    void start(int, int) override {
      std::ofstream(path, std::ios::binary | std::ios::app) << more;
      more.clear();
    }
    void counting(bool busy) override {
      if (!busy) start(0, 200);
    }
  } appending;
  appending.path = path;
  // Fifty runs of V_POP 99 plus their aggregates, so a reader that sees the whole grown file finds
  // 3 + 50 = 53 records.
  for (int run = 1; run <= 50; ++run) appending.more += group(99, run, 50, 3);
  appending.more += ana;
  std::string message;
  ASSERT_TRUE(index.read(path, appending, message)) << message;
  const auto& r = index.records();
  // Depending on when the append lands during the scan, the first read holds either the original 3
  // records or all 53, never a partly read record.
  ASSERT_TRUE(r.size() == 3 || r.size() == 53) << r.size();
  for (const RunRecord& record : r) EXPECT_TRUE(record.V_POP == 10 || record.V_POP == 99);
  // The file changed while it was first read, so this read must scan it again and now sees all 53.
  ASSERT_TRUE(read(message)) << message;
  EXPECT_EQ(index.records().size(), 53u);
  EXPECT_EQ(index.records().back().V_POP, 99);
}

TEST_F(RunIndexTest, ProgressAdvancesInPercentStepsAndCancelFailsQuietly) {
  std::string text;
  // Two hundred runs without result lines make the file long enough for every percent of it to be
  // passed.
  for (int run = 1; run <= 200; ++run) text += group(10, run, 200, 0);
  text += "#ANA1 1.00\r\n#ANA2 3\r\n#ANA3 1.0\r\n";
  write(text);
  std::string message;
  ASSERT_TRUE(read(message));
  // Every percent of the file once, in order.
  ASSERT_GE(progress.positions.size(), 95u);
  for (std::size_t i = 1; i < progress.positions.size(); ++i)
    EXPECT_GT(progress.positions[i], progress.positions[i - 1]);
  EXPECT_LE(progress.positions.back(), 99);

  RecordingProgress cancelling;
  // Cancelling on the fourth poll makes the read fail with an empty message, so a cancel is not
  // reported as an error.
  cancelling.cancelAfter = 3;
  RunIndex fresh;
  EXPECT_FALSE(fresh.read(path, cancelling, message));
  EXPECT_EQ(message, "");
}

TEST_F(RunIndexTest, AcceptsLineFeedOnlyFilesAndAppendedSeries) {
  // Two series one after the other with LF line ends only; each set of aggregates closes its own
  // combination.
  write(group(10, 1, 1, 1) + "#ANA1 1.00\n#ANA2 3\n#ANA3 1.0\n" + group(20, 1, 1, 1) +
        "#ANA1 0.00\n#ANA2 -1\n#ANA3 0.5\n");
  std::string message;
  ASSERT_TRUE(read(message)) << message;
  ASSERT_EQ(index.records().size(), 2u);
  EXPECT_EQ(index.records()[1].V_POP, 20);
  EXPECT_EQ(index.records()[1].ANA3, 0.5f);
}

}  // namespace
}  // namespace kelmo
