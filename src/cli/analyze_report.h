#pragma once

// How kelmo-analyze prints the combinations it ranks or tabulates.

#include <ostream>
#include <string>
#include <vector>

#include "core/analysis/analysis_table.h"
#include "core/analysis/analysis_terms.h"
#include "core/analysis/combination_csv.h"
#include "core/runner/run_index.h"

namespace kelmo {

// One row per final record, in the given order, as JSON (an object with the evaluation, the
// title when there is one, and the combinations); the CSV form is combination_csv.h's writeCsv.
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
