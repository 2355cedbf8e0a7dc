#include "core/sweep/ordered_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/file_text.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

// The latest result line of a sweep goes to a file of its own: a link planted at its name (in a
// shared folder) is replaced, and the file it points to is left as it was.
TEST(OrderedWriter, TheLatestLineReplacesALinkAtItsName) {
  const fs::path dir = fs::temp_directory_path() / ("kelmo-ow-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string latest = (dir / "~tmpdata.tmp").string();
  const std::string victim = (dir / "victim.txt").string();
  std::ofstream(victim, std::ios::binary) << "victim";
  fs::create_symlink(victim, latest);

  Experiment experiment;
  const SweepPlan plan = makeSweepPlan(experiment, "x.ul", 1, std::nullopt);
  SweepFile file;
  ASSERT_TRUE(file.open((dir / "out.izl").string(), SweepFile::OpenMode::Overwrite));
  OrderedWriter writer(plan, file, 0, latest);
  RunResult run;
  run.lines = {"   1: first\n", "   2: latest\n"};
  ASSERT_TRUE(writer.accept(run));
  EXPECT_EQ(testing::fileBytes(victim), "victim");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(latest)));
  EXPECT_EQ(testing::fileBytes(latest), "   2: latest\r\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kelmo
