/*
 * Shows one run with gnuplot. runDescription gives the run's title text, readRunResultLines reads
 * the run's lines through the runner's reader, and runDisplayScript joins the two into a script.
 */
#include "core/analysis/run_display.h"

#include "core/common/cp1250.h"
#include "core/runner/output_format.h"
#include "core/runner/run_lines.h"

namespace kelmo {

std::string runDescription(const SelectedRun& run) {
  return runParameterText(run.V_POP, run.BR_B, run.M, run.BR_MUT, run.run);
}

bool readRunResultLines(const std::string& path, const SelectedRun& run,
                        std::vector<std::string>& lines) {
  RunRecord record;
  // Only the offset and line count are copied into the temporary record handed to the runner's
  // reader.
  record.resultOffset = run.resultOffset;
  record.resultLines = run.resultLines;
  const bool read = readRunResultLines(path, record, lines);
  // Lines are converted to UTF-8 even when the read failed, so a partial result is still readable.
  for (std::string& line : lines) line = cp1250ToUtf8(line);
  // Success also needs exactly the run's line count.
  return read && static_cast<std::int32_t>(lines.size()) == run.resultLines;
}

std::string runDisplayScript(const std::string& description,
                             const std::vector<std::string>& lines) {
  std::string script = "set title \"" + description + "\"\n";
  for (const std::string& line : lines) script += line + "\n";
  return script;
}

}  // namespace kelmo
