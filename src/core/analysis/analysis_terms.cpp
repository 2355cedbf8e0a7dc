/*
 * Maps the parameter and evaluation enums to the texts of lists, titles and output fields, and
 * reads a parameter's value from a record. It also formats list values and aggregates. Each switch
 * returns an empty view, or 0, for a value outside its enum.
 */
#include "core/analysis/analysis_terms.h"

#include "core/common/number_text.h"

namespace kelmo {

std::string_view parameterListText(Parameter parameter) {
  switch (parameter) {
    case Parameter::V_POP:
      return "Veličina populacije";
    case Parameter::BR_B:
      return "Broj bitova";
    case Parameter::M:
      return "Broj jedinki za eliminaciju";
    case Parameter::BR_MUT:
      return "Broj mutacija po iteraciji";
  }
  return {};
}

std::string_view parameterFieldName(Parameter parameter) {
  switch (parameter) {
    case Parameter::V_POP:
      return "V_POP";
    case Parameter::BR_B:
      return "BR_B";
    case Parameter::M:
      return "M";
    case Parameter::BR_MUT:
      return "BR_MUT";
  }
  return {};
}

std::string_view evaluationListText(Evaluation evaluation) {
  switch (evaluation) {
    case Evaluation::Hits:
      return "Prosjek broja pogodaka (%)";
    case Evaluation::Speed:
      return "Prosjek brzine konvergencije";
    case Evaluation::Mean:
      return "Prosjek svih rezultata";
  }
  return {};
}

std::int32_t parameterValue(const RunRecord& record, Parameter parameter) {
  switch (parameter) {
    case Parameter::V_POP:
      return record.V_POP;
    case Parameter::BR_B:
      return record.BR_B;
    case Parameter::M:
      return record.M;
    case Parameter::BR_MUT:
      return record.BR_MUT;
  }
  return 0;
}

// Worked: 5 gives "05", 12 gives "12", 123 gives "123".
std::string listValueText(std::int32_t value) {
  std::string text;
  if (value >= 0) {
    appendInt(text, value);
    // The padding only fills up to two characters; longer numbers are left as they are.
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  } else {
    // printf("%02d", -5) gives "-5": the sign takes one of the two places.
    appendInt(text, value);
  }
  return text;
}

std::string aggregateText(Evaluation evaluation, float ana1, std::int32_t ana2, float ana3) {
  std::string text;
  switch (evaluation) {
    case Evaluation::Hits:
      // The share times 100 in single precision, as the percentage always was.
      appendFixed(text, static_cast<double>(ana1 * 100), 0);
      text += " %";
      break;
    case Evaluation::Speed:
      // An ANA2 of -1 marks a combination with no hit.
      if (ana2 == -1)
        text.push_back('-');
      else
        appendInt(text, ana2);
      break;
    case Evaluation::Mean:
      // No precision is passed, so ANA3 gets appendFixed's default.
      appendFixed(text, static_cast<double>(ana3));
      break;
  }
  return text;
}

}  // namespace kelmo
