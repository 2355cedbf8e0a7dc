#include "core/sweep/shard_file.h"

#include <gtest/gtest.h>

#include <string>

namespace kelmo {
namespace {

// A shard header holds exactly the numbers kelmo-run writes: no sign, no blank, nothing beyond
// the range of its field, and as many blocks as shard I of N has of C combinations, up to the
// largest C.
TEST(ShardHeader, NumbersAreReadExactlyAndBlocksCountedWithoutOverflow) {
  const auto header = [](const std::string& fields) {
    return parseShardHeader("#SHARD " + fields + " PLAN=00000000000000ff");
  };
  const auto parsed = header("2/3 SEED=4294967295 COMBINATIONS=18446744073709551615 J=30");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->seed, 4294967295u);
  EXPECT_EQ(parsed->fingerprint, 0xffu);
  EXPECT_EQ(parsed->blockCount(), 6148914691236517205u);
  EXPECT_EQ(header("3/3 SEED=1 COMBINATIONS=7 J=1")->blockCount(), 2u);
  EXPECT_EQ(header("1/3 SEED=1 COMBINATIONS=7 J=1")->blockCount(), 3u);
  for (const char* fields :
       {"2/3 SEED=1 COMBINATIONS=18446744073709551616 J=1",
        "2/3 SEED=4294967296 COMBINATIONS=9 J=1", "2/3 SEED=1 COMBINATIONS=9 J=2147483648",
        "2/2147483648 SEED=1 COMBINATIONS=9 J=1", "+2/3 SEED=1 COMBINATIONS=9 J=1",
        "2/3 SEED= 1 COMBINATIONS=9 J=1", "2/3 SEED=-1 COMBINATIONS=9 J=1",
        "4/3 SEED=1 COMBINATIONS=9 J=1", "2/3 SEED=1 COMBINATIONS=2 J=1",
        "2/3 SEED=1 COMBINATIONS=9 J=0"})
    EXPECT_FALSE(header(fields)) << fields;
  EXPECT_FALSE(parseShardHeader("#SHARD 1/1 SEED=1 COMBINATIONS=1 J=1 PLAN=0x0000000000000f"));
  EXPECT_FALSE(parseShardHeader("#SHARD 1/1 SEED=1 COMBINATIONS=1 J=1 PLAN=00000000000000f"));
}

}  // namespace
}  // namespace kelmo
