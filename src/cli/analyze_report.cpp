#include "cli/analyze_report.h"

#include <cmath>

#include "core/analysis/hit_interval.h"
#include "core/analysis/ranked_list.h"
#include "core/common/number_text.h"

namespace kelmo {
namespace {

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

// The fields of one combination as the output file writes its numbers; `finite` false when a
// value is not a number JSON can carry.
struct Fields {
  std::string values[10];
  bool finite[10] = {true, true, true, true, true, true, true, true, true, true};
};

Fields fieldsOf(const RunRecord& r) {
  Fields f;
  const std::int32_t ints[] = {r.V_POP, r.BR_B, r.M, r.BR_MUT, r.runs};
  for (int i = 0; i < 5; ++i) appendInt(f.values[i], ints[i]);
  appendFixed(f.values[5], static_cast<double>(r.ANA1), 2);
  f.finite[5] = std::isfinite(r.ANA1);
  appendInt(f.values[6], r.ANA2);
  appendFixed(f.values[7], static_cast<double>(r.ANA3));
  f.finite[7] = std::isfinite(r.ANA3);
  if (const auto interval = hitInterval(r.ANA1, r.runs)) {
    appendFixed(f.values[8], interval->low, 4);
    appendFixed(f.values[9], interval->high, 4);
  } else {
    f.finite[8] = f.finite[9] = false;  // empty in CSV, null in JSON
  }
  return f;
}

void writeJsonString(std::ostream& out, std::string_view text) {
  out << '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      const char* hex = "0123456789abcdef";
      out << "\\u00" << hex[(c >> 4) & 0xF] << hex[c & 0xF];
    } else {
      out << c;
    }
  }
  out << '"';
}

}  // namespace

void writeCsv(std::ostream& out, const std::vector<const RunRecord*>& combinations) {
  out << kAnalyzeCsvHeader << '\n';
  for (const RunRecord* r : combinations) {
    const Fields f = fieldsOf(*r);
    for (int i = 0; i < 10; ++i) out << (i ? "," : "") << f.values[i];
    out << '\n';
  }
}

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
    const Fields f = fieldsOf(*combinations[k]);
    out << (k ? ",\n  {" : "\n  {");
    for (int i = 0; i < 10; ++i)
      out << (i ? ", \"" : "\"") << names[i] << "\": " << (f.finite[i] ? f.values[i] : "null");
    out << '}';
  }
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
