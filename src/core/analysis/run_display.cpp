#include "core/analysis/run_display.h"

#include "core/common/cp1250.h"
#include "core/common/number_text.h"
#include "core/runner/run_lines.h"

namespace kelmo {

std::string runDescription(const SelectedRun& run) {
  std::string text = "V_POP=";
  appendInt(text, run.V_POP);
  text += ", BR_B=";
  appendInt(text, run.BR_B);
  text += ", M=";
  appendInt(text, run.M);
  text += ", BR_MUT=";
  appendInt(text, run.BR_MUT);
  text += ", VRSTA=";
  appendInt(text, run.run);
  return text;
}

bool readRunResultLines(const std::string& path, const SelectedRun& run,
                        std::vector<std::string>& lines) {
  RunRecord record;
  record.resultOffset = run.resultOffset;
  record.resultLines = run.resultLines;
  const bool read = readRunResultLines(path, record, lines);
  for (std::string& line : lines) line = cp1250ToUtf8(line);
  return read && static_cast<std::int32_t>(lines.size()) == run.resultLines;
}

std::string runDisplayScript(const std::string& description,
                             const std::vector<std::string>& lines) {
  std::string script = "set title \"" + description + "\"\n";
  for (const std::string& line : lines) script += line + "\n";
  return script;
}

}  // namespace kelmo
