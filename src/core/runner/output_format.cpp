/*
 * Builds the text of the output file's lines and reads a #PAR line back: parLine wraps
 * runParameterText's list in the tag, the run, the run count and a "\n", and anaLines writes the
 * three aggregate lines with fixed decimals. Line ends here are plain "\n".
 */
#include "core/runner/output_format.h"

#include "core/common/number_text.h"

namespace kelmo {

std::string runParameterText(int V_POP, int BR_B, int M, int BR_MUT, int run) {
  std::string text = "V_POP=";
  appendInt(text, V_POP);
  text += ", BR_B=";
  appendInt(text, BR_B);
  text += ", M=";
  appendInt(text, M);
  text += ", BR_MUT=";
  appendInt(text, BR_MUT);
  text += ", VRSTA=";
  appendInt(text, run);
  return text;
}

std::string parLine(const RunValues& values, int run, int runs) {
  std::string line = "#PAR ";
  line += runParameterText(values.V_POP, values.BR_B, values.M, values.BR_MUT, run);
  line += '/';
  appendInt(line, runs);
  line += '\n';
  return line;
}

std::string anaLines(const Aggregates& aggregates) {
  std::string lines = "#ANA1 ";
  appendFixed(lines, aggregates.hitShare, 2);
  lines += "\n#ANA2 ";
  appendInt(lines, aggregates.meanHitIteration);
  lines += "\n#ANA3 ";
  appendFixed(lines, aggregates.meanFinalBest, 6);
  lines += '\n';
  return lines;
}

int parseParLine(std::string_view line, RunValues& values, int& run, int& runs) {
  // Literal parts and the integer after each, as the scanf pattern has them; a blank in the
  // pattern matches any run of white space, as in scanf.
  static constexpr std::string_view kLiterals[] = {
      "#PAR V_POP=", ", BR_B=", ", M=", ", BR_MUT=", ", VRSTA=", "/"};
  int* targets[] = {&values.V_POP, &values.BR_B, &values.M, &values.BR_MUT, &run, &runs};
  std::size_t pos = 0;
  int read = 0;
  for (int k = 0; k < 6; ++k) {
    for (char c : kLiterals[k]) {
      if (c == ' ') {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
      } else {
        // A literal that does not match ends parsing: for "#PAR V_POP=50, BR_B=10, M=x" the count
        // is 2, with V_POP and BR_B set and the others untouched.
        if (pos >= line.size() || line[pos] != c) return read;
        ++pos;
      }
    }
    std::size_t used = 0;
    int value = 0;
    if (!scanInt(line.substr(pos), value, &used)) return read;
    *targets[k] = value;
    // Parsing resumes right after the characters scanInt reported as used, so the next literal
    // must follow them directly.
    pos += used;
    ++read;
  }
  return read;
}

}  // namespace kelmo
