#include "core/runner/run_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kelmo {
namespace {

namespace fs = std::filesystem;

TEST(RunLines, CopiesTheRecordsLinesByOffsetAndCount) {
  const std::string path =
      (fs::temp_directory_path() / ("kelmo-rl-" + std::to_string(::getpid()) + ".izl")).string();
  const std::string first = "#PAR V_POP=10, BR_B=08, M=1, BR_MUT=1, VRSTA=1/2\r\n";
  const std::string second = "#PAR V_POP=10, BR_B=08, M=1, BR_MUT=1, VRSTA=2/2\n";
  std::ofstream(path, std::ios::binary) << first << "  1: a\r\n  2: b\r\n"
                                        << second << "  1: c\n#ANA1 0.50\r\n#ANA2 3\r\n#ANA3 1.0";
  RunRecord record;
  std::vector<std::string> lines;

  record.resultOffset = static_cast<std::int64_t>(first.size());
  record.resultLines = 2;
  ASSERT_TRUE(readRunResultLines(path, record, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"  1: a", "  2: b"}));

  // The last run of a combination carries its #ANA lines; LF lines and a missing last line end
  // are read too.
  record.resultOffset = static_cast<std::int64_t>(first.size() + 16 + second.size());
  record.resultLines = 4;
  ASSERT_TRUE(readRunResultLines(path, record, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"  1: c", "#ANA1 0.50", "#ANA2 3", "#ANA3 1.0"}));

  record.resultLines = 0;
  ASSERT_TRUE(readRunResultLines(path, record, lines));
  EXPECT_TRUE(lines.empty());

  // A record that counts more lines than the file has (the file changed) gives what is there.
  record.resultOffset = static_cast<std::int64_t>(first.size() + 8);
  record.resultLines = 100;
  ASSERT_TRUE(readRunResultLines(path, record, lines));
  EXPECT_EQ(lines.size(), 6u);

  fs::remove(path);
  EXPECT_FALSE(readRunResultLines(path, record, lines));
}

}  // namespace
}  // namespace kelmo
