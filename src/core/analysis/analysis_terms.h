#pragma once

// The vocabulary of the analysis: the four swept parameters and the three evaluations, with the
// texts the lists, titles and cells show.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/runner/run_index.h"

namespace kelmo {

// The swept parameters in the order of the parameter lists.
enum class Parameter : std::int32_t { V_POP = 0, BR_B = 1, M = 2, BR_MUT = 3 };
inline constexpr int kParameterCount = 4;

// The evaluations in the order of the evaluation list.
enum class Evaluation : std::int32_t {
  Hits = 0,   // ANA1, largest first
  Speed = 1,  // ANA2, smallest first, -1 (no hit) last
  Mean = 2    // ANA3, largest first
};

// "Veličina populacije", "Broj bitova", "Broj jedinki za eliminaciju", "Broj mutacija po
// iteraciji".
std::string_view parameterListText(Parameter parameter);
// "V_POP", "BR_B", "M", "BR_MUT": the field names of the output file.
std::string_view parameterFieldName(Parameter parameter);
// "Prosjek broja pogodaka (%)", "Prosjek brzine konvergencije", "Prosjek svih rezultata".
std::string_view evaluationListText(Evaluation evaluation);

std::int32_t parameterValue(const RunRecord& record, Parameter parameter);

// The record that carries its combination's aggregates: the combination's last run.
inline bool isFinalRecord(const RunRecord& record) { return record.run == record.runs; }

// Whether the record's #ANA lines were read: a last run cut off before them keeps the reader's
// defaults (ANA1 -1, ANA3 the lowest float), which no written aggregate has.
inline bool hasAggregates(const RunRecord& record) {
  return record.ANA1 >= 0.0f && record.ANA3 > std::numeric_limits<float>::lowest();
}

// A parameter value as the lists show it: "%02d".
std::string listValueText(std::int32_t value);

// How a list line and a grid cell show a record's aggregate for an evaluation: ANA1 × 100 as
// "%.0f %%", ANA2 as "%d" or "-" for -1, ANA3 as "%f".
std::string aggregateText(Evaluation evaluation, float ana1, std::int32_t ana2, float ana3);

}  // namespace kelmo
