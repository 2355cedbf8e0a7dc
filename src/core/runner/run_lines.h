#pragma once

// The result lines of one run, copied out of its output file by the run record.

#include <string>
#include <vector>

#include "core/runner/run_index.h"

namespace kelmo {

// Reads the record's result lines (the lines after its "#PAR" line, as many as it counts) from
// the output file at `path`, as the file holds them, without line ends (CR LF or LF). The file is
// opened with up to ten attempts; false when it cannot be opened or read. A file that ends early
// gives the lines it has.
bool readRunResultLines(const std::string& path, const RunRecord& record,
                        std::vector<std::string>& lines);

}  // namespace kelmo
