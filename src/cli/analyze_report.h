#pragma once

// How kelmo-analyze prints the combinations it ranks or tabulates.

#include <ostream>
#include <string>
#include <vector>

#include "core/analysis/analysis_table.h"
#include "core/analysis/analysis_terms.h"
#include "core/runner/run_index.h"

namespace kelmo {

// The header of the CSV form; the JSON form carries the same fields.
inline constexpr const char* kAnalyzeCsvHeader =
    "V_POP,BR_B,M,BR_MUT,runs,ANA1,ANA2,ANA3,hit_low,hit_high";

// One row per final record, in the given order, as CSV (with the header) or as JSON (an object
// with the evaluation, the title when there is one, and the combinations).
void writeCsv(std::ostream& out, const std::vector<const RunRecord*>& combinations);
void writeJson(std::ostream& out, Evaluation evaluation, const std::string& title,
               const std::vector<const RunRecord*>& combinations);

// The ranked list as the analysis window shows it: the header, then one line per combination.
void writeRankedText(std::ostream& out, Evaluation evaluation,
                     const std::vector<const RunRecord*>& combinations);

// The table as the analysis window shows it: the title, a line naming X, Y and the evaluation,
// then X, Y and the value of every row.
void writeTableText(std::ostream& out, Evaluation evaluation, const std::string& title, Parameter x,
                    Parameter y, const std::vector<TableRow>& rows);

}  // namespace kelmo
