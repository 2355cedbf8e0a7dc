// --merge on shard files that do not fit together, on a shard count no sweep has, and with a
// link planted where its temporary file could go.

#include "core/sweep/shard_merge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "sweep_fixture.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

// The combination blocks of a shard file: its header line, then each block's bytes.
std::vector<std::string> blocksOf(const std::string& shard) {
  std::vector<std::string> parts{shard.substr(0, shard.find('\n') + 1)};
  std::size_t at = parts[0].size();
  while (at < shard.size()) {
    const std::size_t end = shard.find('\n', shard.find("#ANA3", at)) + 1;
    parts.push_back(shard.substr(at, end - at));
    at = end;
  }
  return parts;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += part;
  return out;
}

class ShardMergeTest : public SweepTest {
 protected:
  void SetUp() override {
    SweepTest::SetUp();
    write("x.ul", seriesText(1, false, 10, 2));
    for (const char* which : {"1/2", "2/2"}) {
      const std::string out = std::string("s") + which[0] + ".izl";
      ASSERT_EQ(run({"--seed", "7", "-u", "x.ul", "-i", out.c_str(), "--shard", which}), 0);
    }
    ASSERT_EQ(run({"--merge", "merged.izl", "s1.izl", "s2.izl"}), 0) << err.str();
    write("out.izl", "keep");
  }
};

TEST_F(ShardMergeTest, BlocksOutOfTheOrderOfTheSweepAreRefused) {
  const std::vector<std::string> blocks = blocksOf(testing::fileBytes("s2.izl"));
  ASSERT_EQ(blocks.size(), 15u);  // the header and 14 combinations
  std::vector<std::string> swapped = blocks;
  std::swap(swapped[3], swapped[4]);
  std::vector<std::string> copied = blocks;
  copied[5] = copied[2];
  std::vector<std::string> oneMore = blocks;
  oneMore.push_back(blocks[14]);
  struct Case {
    const char* what;
    std::string shard;
    const char* why;
  };
  for (const Case& c : {Case{"two blocks swapped", joined(swapped), "out of place"},
                        Case{"a block copied over another", joined(copied), "out of place"},
                        Case{"a block too many", joined(oneMore),
                             "holds more combinations than the 14 of shard 2/2"}}) {
    write("bad.izl", c.shard);
    EXPECT_EQ(run({"--merge", "out.izl", "s1.izl", "bad.izl"}), 2) << c.what;
    EXPECT_NE(err.str().find(c.why), std::string::npos) << c.what << ": " << err.str();
    EXPECT_EQ(testing::fileBytes("out.izl"), "keep") << c.what;
  }
}

// A shard count is checked against the files given before anything is laid out for it, and a
// count above the number of combinations is none that a sweep can use.
TEST_F(ShardMergeTest, ShardCountsNoSweepHasAreRefusedWithoutMemory) {
  const std::string shard = testing::fileBytes("s1.izl");
  const std::string body = shard.substr(shard.find('\n') + 1);
  const std::string plan =
      shard.substr(shard.find(" PLAN="), shard.find('\n') - 1 - shard.find(" PLAN="));
  write("big.izl",
        "#SHARD 1/2147483647 SEED=7 COMBINATIONS=30064771058 J=2" + plan + "\r\n" + body);
  write("many.izl", "#SHARD 1/100000000 SEED=7 COMBINATIONS=1400000000 J=2" + plan + "\r\n" + body);
  write("over.izl", "#SHARD 1/29 SEED=7 COMBINATIONS=28 J=2" + plan + "\r\n" + body);
  const long idlePeakKiB = idleKelmoRunPeakKiB();
  ChildLimits limits;
  limits.errorFile = (dir / "err.txt").string();
  struct Case {
    const char* shard;
    const char* why;
  };
  for (const Case& c : {Case{"big.izl", "2147483647 shard files are needed, 1 given"},
                        Case{"many.izl", "100000000 shard files are needed, 1 given"},
                        Case{"over.izl", "not a shard file"}}) {
    long peakKiB = 0;
    EXPECT_EQ(runKelmoRunProcess({"--merge", "out.izl", c.shard}, limits, &peakKiB), 2) << c.shard;
    EXPECT_NE(testing::fileBytes("err.txt").find(c.why), std::string::npos)
        << c.shard << ": " << testing::fileBytes("err.txt");
    EXPECT_LT(peakKiB, idlePeakKiB + 64 * 1024) << c.shard;
    EXPECT_EQ(testing::fileBytes("out.izl"), "keep") << c.shard;
  }
  // kelmo-run writes no such shard: 28 combinations make at most 28 shards.
  for (const char* which : {"1/29", "29/29", "1/2147483647"}) {
    EXPECT_EQ(run({"--seed", "7", "-u", "x.ul", "-i", "out.izl", "--shard", which}), 2) << which;
    EXPECT_NE(err.str().find("28 combinations"), std::string::npos) << err.str();
    EXPECT_EQ(testing::fileBytes("out.izl"), "keep") << which;
  }
  EXPECT_EQ(run({"--seed", "7", "-u", "x.ul", "-i", "s28.izl", "--shard", "28/28"}), 0);
}

// Whatever lies where the temporary file might go, the merge writes its own new file there and
// replaces the output only with it; a new output gets the permissions any new file gets.
TEST_F(ShardMergeTest, TheTemporaryFileIsItsOwnEvenWhereALinkWasPlanted) {
  write("victim.txt", "victim");
  const std::string guessed = "new.izl.merge-" + std::to_string(::getpid());
  fs::create_symlink("victim.txt", guessed);
  ASSERT_EQ(mergeShards("new.izl", {"s1.izl", "s2.izl"}).status, MergeStatus::Done);
  EXPECT_EQ(testing::fileBytes("victim.txt"), "victim");
  EXPECT_TRUE(testing::fileBytes("new.izl") == testing::fileBytes("merged.izl"));
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status("new.izl").permissions(), static_cast<fs::perms>(0666 & ~mask));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"merged.izl", "new.izl", guessed, "out.izl", "s1.izl",
                                             "s2.izl", "victim.txt", "x.ul", "~tmpdata.tmp"}));
}

}  // namespace
}  // namespace kelmo
