/*
 * Applies a mode or selection choice to the record: Series1 lowers each P1–P4 minimum above its
 * maximum to it, and tournament raises P4 percentages below 10 to 10.
 */
#include "core/experiment/mode_rules.h"

#include <algorithm>

namespace kelmo {

void applyModeChoice(Experiment& experiment, Mode mode) {
  experiment.mode = mode;
  if (mode != Mode::Series1) return;
  for (ParamRow* row :
       {&experiment.p1, &experiment.p2, &experiment.p3Percent, &experiment.p4Percent}) {
    // Compared by value, P3 % and P4 % included: min 60, max 50 becomes 50.
    row->min = std::min(row->min, row->max);
  }
}

void applySelectionChoice(Experiment& experiment, bool tournament) {
  experiment.A = tournament ? 0 : 1;
  if (!tournament) return;
  ParamRow& p4 = experiment.p4Percent;
  for (int* value : {&p4.min, &p4.max, &p4.step}) *value = std::max(*value, 10);
}

}  // namespace kelmo
