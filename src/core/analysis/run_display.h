#pragma once

// The display of one run from the analysis with gnuplot: a script with the run's description as
// its title followed by the run's result lines as the runner wrote them.

#include <cstdint>
#include <string>
#include <vector>

namespace kelmo {

// One run of a table row, as the analysis resolves it.
struct SelectedRun {
  std::int32_t V_POP = 0;
  std::int32_t BR_B = 0;
  std::int32_t M = 0;
  std::int32_t BR_MUT = 0;
  std::int32_t run = 0;
  std::int64_t resultOffset = 0;
  std::int32_t resultLines = 0;
};

// "V_POP=%d, BR_B=%d, M=%d, BR_MUT=%d, VRSTA=%d".
std::string runDescription(const SelectedRun& run);

// Reads the run's result lines (UTF-8, without line ends) from the output file at `path`. False
// when the file cannot be opened or ends before the run's lines do; `lines` then holds what was
// read.
bool readRunResultLines(const std::string& path, const SelectedRun& run,
                        std::vector<std::string>& lines);

// "set title \"<description>\"\n", then every result line followed by "\n".
std::string runDisplayScript(const std::string& description, const std::vector<std::string>& lines);

}  // namespace kelmo
