// A file-size limit (ulimit -f, common in batch jobs) is a write error for kelmo-run: exit status 1
// with its message, and a sweep's file cut back to whole combinations, never the end of the
// program by SIGXFSZ in the middle of a run group.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/file_text.h"
#include "sweep_fixture.h"

namespace kelmo {
namespace {

TEST_F(SweepTest, AFileSizeLimitIsAWriteError) {
  write("x.ul", seriesText(1, false, 10, 2));
  ASSERT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "full.izl", "--jobs", "2"}), 0);
  const std::string full = testing::fileBytes("full.izl");
  ASSERT_GT(full.size(), 3 * 4096u);
  ChildLimits limits;
  limits.fileSize = 4096;
  limits.errorFile = (dir / "err.txt").string();
  for (const char* jobs : {"", "2"}) {
    SCOPED_TRACE(*jobs ? "--jobs 2" : "one random stream");
    std::vector<std::string> args{"--seed", "5", "-u", "x.ul", "-i", "part.izl", "--quiet"};
    if (*jobs) args.insert(args.end(), {"--jobs", jobs});
    EXPECT_EQ(runKelmoRunProcess(args, limits), 1);
    EXPECT_NE(testing::fileBytes("err.txt").find("Ne mogu pisati u izlaznu datoteku!"),
              std::string::npos)
        << testing::fileBytes("err.txt");
    const std::string part = testing::fileBytes("part.izl");
    EXPECT_LE(part.size(), 4096u);
    if (*jobs) {
      // Whole combinations of the sweep.
      EXPECT_TRUE(full.compare(0, part.size(), part) == 0);
      ASSERT_GT(part.size(), 2u);
      EXPECT_EQ(part.compare(part.rfind("\r\n", part.size() - 3) + 2, 5, "#ANA3"), 0);
    }
  }
}

}  // namespace
}  // namespace kelmo
