// --resume cuts a file back and continues it: what it cuts away must be what this sweep writes
// there, and reading the file must take little memory whatever it holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "sweep_fixture.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

// Where the n-th (0-based) line that begins with `tag` begins.
std::size_t nthLine(const std::string& text, const std::string& tag, int n) {
  // A match at offset 0 has no newline before it, so it is checked on its own; otherwise the +1
  // steps past the newline in front of the tag.
  std::size_t at = text.compare(0, tag.size(), tag) == 0 ? 0 : text.find("\n" + tag) + 1;
  // Each search starts at the current line's first byte, whose newline lies just before it, so
  // only a later line can match.
  for (int i = 0; i < n; ++i) at = text.find("\n" + tag, at) + 1;
  return at;
}

// Just after the end of the line that begins at `at`.
std::size_t lineEnd(const std::string& text, std::size_t at) { return text.find('\n', at) + 1; }

TEST_F(SweepTest, ResumeContinuesEveryPrefixOfTheSweepEvenInsideALine) {
  write("x.ul", seriesText(0, true, 15, 3));
  ASSERT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "full.izl", "--jobs", "2"}), 0);
  const std::string full = testing::fileBytes("full.izl");
  // End of the first #ANA3 line, the first combination's last line.
  const std::size_t secondCombination = lineEnd(full, nthLine(full, "#ANA3", 0));
  // End of the fifth #PAR line, since index 4 is 0-based.
  const std::size_t firstResult = lineEnd(full, nthLine(full, "#PAR", 4));
  // Cuts at 3 bytes, one byte short of that line end, on it, 5 bytes past it, at the next line's
  // end, inside the second #ANA1 and #ANA2 lines, and 4 bytes past the first combination.
  for (std::size_t length :
       {std::size_t{3}, firstResult - 1, firstResult, firstResult + 5, lineEnd(full, firstResult),
        nthLine(full, "#ANA1", 1) + 3, nthLine(full, "#ANA2", 1) + 7, secondCombination + 4}) {
    write("part.izl", full.substr(0, length));
    // Resumed without --jobs, although the full file was made with --jobs 2, so the worker count
    // must not change the bytes.
    ASSERT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "part.izl", "--resume"}), 0)
        << length << err.str();
    EXPECT_TRUE(testing::fileBytes("part.izl") == full) << length;
  }
  // A shard whose first line was cut off.
  ASSERT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "shard.izl", "--shard", "2/3"}), 0);
  const std::string shard = testing::fileBytes("shard.izl");
  // Nine bytes keep only part of the shard's first line.
  write("part.izl", shard.substr(0, 9));
  // The resume repeats --shard 2/3, the shard the file was written as.
  ASSERT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "part.izl", "--shard", "2/3", "--resume"}), 0)
      << err.str();
  EXPECT_TRUE(testing::fileBytes("part.izl") == shard);
}

TEST_F(SweepTest, ResumeRefusesAFileWhoseEndThisSweepWouldNotHaveWritten) {
  write("x.ul", seriesText(0, true, 15, 3));
  ASSERT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "full.izl", "--jobs", "2"}), 0);
  const std::string full = testing::fileBytes("full.izl");
  // Everything up to and including the first #ANA3 line.
  const std::string oneCombination = full.substr(0, lineEnd(full, nthLine(full, "#ANA3", 0)));
  const std::size_t secondRun = nthLine(full, "#PAR", 1);
  // Six bytes into the line that follows the fifth #PAR line.
  const std::size_t insideResult = lineEnd(full, nthLine(full, "#PAR", 4)) + 6;
  std::string changedResult = full.substr(0, insideResult);
  // Swapping the kept last byte between '7' and '8' makes it differ from the byte the sweep wrote
  // there, whichever it was.
  changedResult.back() = changedResult.back() == '7' ? '8' : '7';
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case must exit with 2, report the refusal and leave the file byte for byte as written.
  for (const Case& c : {
           Case{"notes", "notes without a line end"},
           Case{"zero bytes", std::string(4096, '\0')},
           Case{"a finished sweep and more", full + "x"},
           Case{"a foreign last line", oneCombination + "notes"},
           Case{"a foreign line after a combination", oneCombination + "notes\r\n"},
           Case{"a foreign line in a run", full.substr(0, secondRun) + "notes\r\n"},
           Case{"a foreign line where a run goes on", full.substr(0, secondRun) + "#PAR V_POP=4"},
           Case{"a cut result line that differs", changedResult},
           Case{"a cut #ANA line of the wrong number",
                oneCombination.substr(0, nthLine(full, "#ANA2", 0)) + "#ANA3"},
       }) {
    write("part.izl", c.bytes);
    EXPECT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "part.izl", "--resume"}), 2) << c.what;
    EXPECT_NE(err.str().find("cannot resume"), std::string::npos) << c.what << ": " << err.str();
    EXPECT_TRUE(testing::fileBytes("part.izl") == c.bytes) << c.what;
  }
  // A #SHARD header with an extra field, resumed as that same shard, is refused and left
  // untouched.
  write("part.izl", "#SHARD 2/3 SEED=5 GARBAGE");
  EXPECT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "part.izl", "--shard", "2/3", "--resume"}), 2);
  EXPECT_EQ(testing::fileBytes("part.izl"), "#SHARD 2/3 SEED=5 GARBAGE");
}

// Files of lines far longer than any line a sweep writes: the readers refuse them and take little
// memory on the way.
TEST_F(SweepTest, ResumeAndMergeReadHugeLinesInLittleMemory) {
  write("x.ul", seriesText(1, false, 5, 1));
  ASSERT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "s1.izl", "--shard", "1/2"}), 0);
  ASSERT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "s2.izl", "--shard", "2/2"}), 0);
  const std::string shard = testing::fileBytes("s2.izl");
  // 256 << 20 is 268,435,456 bytes, or 256 MiB.
  const std::uintmax_t huge = std::uintmax_t{256} << 20;  // zero bytes, as a sparse file
  write("zeros.izl", "");
  fs::resize_file("zeros.izl", huge);
  // The shard's text up to the end of its first #PAR line, then zeros up to 256 MiB: valid lines
  // followed by one line with no end.
  write("run.izl", shard.substr(0, lineEnd(shard, nthLine(shard, "#PAR", 0))));
  fs::resize_file("run.izl", huge);
  // Only the shard's first line, then zeros.
  write("header.izl", shard.substr(0, shard.find('\n') + 1));
  fs::resize_file("header.izl", huge);
  // The peak of a kelmo-run process doing nothing, as the baseline for each case.
  const long idlePeakKiB = idleKelmoRunPeakKiB();
  ChildLimits limits;
  // The child's error output goes to err.txt, which is shown when a case fails.
  limits.errorFile = (dir / "err.txt").string();
  struct Case {
    std::vector<std::string> args;
    const char* file;
  };
  for (const Case& c : {
           Case{{"--seed", "5", "-u", "x.ul", "-i", "zeros.izl", "--resume"}, "zeros.izl"},
           Case{{"--seed", "5", "-u", "x.ul", "-i", "run.izl", "--shard", "2/2", "--resume"},
                "run.izl"},
           Case{{"--merge", "out.izl", "s1.izl", "zeros.izl"}, "zeros.izl"},
           Case{{"--merge", "out.izl", "s1.izl", "header.izl"}, "header.izl"},
       }) {
    long peakKiB = 0;
    EXPECT_EQ(runKelmoRunProcess(c.args, limits, &peakKiB), 2)
        << c.args[c.args.size() - 1] << ": " << testing::fileBytes("err.txt");
    // The peak may exceed the baseline by at most 64 * 1024 KiB, or 64 MiB, a quarter of the
    // file's size.
    EXPECT_LT(peakKiB, idlePeakKiB + 64 * 1024) << c.args[c.args.size() - 1];
    // The refused file keeps its full size, so nothing was cut back.
    EXPECT_EQ(fs::file_size(c.file), huge);
    // A refused merge leaves no output file.
    EXPECT_FALSE(fs::exists("out.izl"));
  }
}

}  // namespace
}  // namespace kelmo
