#pragma once

// The arguments of kelmo-analyze.

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "core/analysis/analysis_terms.h"

namespace kelmo {

enum class AnalyzeFormat { Text, Csv, Json };

struct AnalyzeOptions {
  std::string outputFile;
  Evaluation evaluation = Evaluation::Hits;
  AnalyzeFormat format = AnalyzeFormat::Text;
  // The table instead of the ranked list: two fixed parameters with their values, two observed.
  bool table = false;
  std::array<Parameter, 2> fixed{};
  std::array<std::int32_t, 2> fixedValues{};
  std::array<Parameter, 2> observed{};
  std::string plotFile;        // --plot: .png, .svg or .eps
  std::string scriptName;      // --script: NAME.plt and NAME.dat
  std::string reportFile;      // --report: the sweep report (HTML)
  std::string experimentFile;  // -u: the parameter file the report's header describes
  // --value-range: the value Min and Max fields of the analysis window (the range of a mean plot).
  std::optional<std::pair<float, float>> valueRange;
  bool help = false;
};

// Parses the arguments after the program name. On failure returns nothing and sets `error`.
std::optional<AnalyzeOptions> parseAnalyzeOptions(int argc, const char* const* argv,
                                                  std::string& error);

extern const char* const kAnalyzeUsage;

}  // namespace kelmo
