/*
 * Prints what kelmo-analyze ranks or tabulates: the combinations as JSON, the ranked list as text,
 * and the two-parameter table as tab-separated text. The text forms take their header and line
 * texts from the analysis helpers (rankedListLine, tableCellTexts and the list texts). The JSON
 * takes each combination's ten field texts from combinationFields, so the numbers appear as that
 * helper writes them.
 */
#include "cli/analyze_report.h"

#include <cmath>

#include "core/analysis/ranked_list.h"
#include "core/common/number_text.h"

namespace kelmo {
namespace {

// The empty view after the switch is reached only for a value outside the three enumerators.
std::string_view evaluationName(Evaluation evaluation) {
  switch (evaluation) {
    case Evaluation::Hits:
      return "hits";
    case Evaluation::Speed:
      return "speed";
    case Evaluation::Mean:
      return "mean";
  }
  return {};
}

void writeJsonString(std::ostream& out, std::string_view text) {
  out << '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      const char* hex = "0123456789abcdef";
      // Here c is below 0x20, so c >> 4 is 0 or 1 and both indices stay within the sixteen hex
      // digits.
      out << "\\u00" << hex[(c >> 4) & 0xF] << hex[c & 0xF];
    } else {
      out << c;
    }
  }
  out << '"';
}

}  // namespace

void writeJson(std::ostream& out, Evaluation evaluation, const std::string& title,
               const std::vector<const RunRecord*>& combinations) {
  static const char* const names[] = {"V_POP", "BR_B", "M",    "BR_MUT",  "runs",
                                      "ANA1",  "ANA2", "ANA3", "hit_low", "hit_high"};
  out << "{\"evaluation\": ";
  writeJsonString(out, evaluationName(evaluation));
  if (!title.empty()) {
    out << ", \"title\": ";
    writeJsonString(out, title);
  }
  out << ", \"combinations\": [";
  for (std::size_t k = 0; k < combinations.size(); ++k) {
    // A field without a finite value is written as null; the others are written unquoted, as the
    // text combinationFields gave.
    const CombinationFields f = combinationFields(*combinations[k]);
    out << (k ? ",\n  {" : "\n  {");
    for (int i = 0; i < 10; ++i)
      out << (i ? ", \"" : "\"") << names[i] << "\": " << (f.finite[i] ? f.values[i] : "null");
    out << '}';
  }
  // An empty list closes on the same line, as "[]}".
  out << (combinations.empty() ? "]}\n" : "\n]}\n");
}

void writeRankedText(std::ostream& out, Evaluation evaluation,
                     const std::vector<const RunRecord*>& combinations) {
  out << kRankedListHeader << '\n';
  for (std::size_t i = 0; i < combinations.size(); ++i)
    out << rankedListLine(*combinations[i], i, evaluation) << '\n';
}

void writeTableText(std::ostream& out, Evaluation evaluation, const std::string& title, Parameter x,
                    Parameter y, const std::vector<TableRow>& rows) {
  out << title << '\n'
      << parameterListText(x) << '\t' << parameterListText(y) << '\t'
      << evaluationListText(evaluation) << '\n';
  for (const TableRow& row : rows) {
    const auto cells = tableCellTexts(row, evaluation);
    out << cells[0] << '\t' << cells[1] << '\t' << cells[2] << '\n';
  }
}

}  // namespace kelmo
