#pragma once

// What choosing a mode or a selection type does to the record, before the validation that
// follows it.

#include "core/experiment/experiment.h"

namespace kelmo {

// Choosing a mode: in "&Niz eksperimenata 1" each minimum above its maximum (P1, P2, P3 %, P4 %)
// is lowered to the maximum; the other modes change nothing. Sets the record's mode.
void applyModeChoice(Experiment& experiment, Mode mode);

// Choosing tournament selection raises each P4 percentage (min, max, step) below 10 to 10;
// choosing elimination changes no value. Sets the record's selection type.
void applySelectionChoice(Experiment& experiment, bool tournament);

}  // namespace kelmo
