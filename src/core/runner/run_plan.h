#pragma once

// The parameter combinations of an experiment, in the order the run controller runs them. The
// enumeration reads the experiment afresh at every loop test, so a record edited while it runs
// (between two iterations) steers the loops that follow.

#include <optional>
#include <string>

#include "core/experiment/experiment.h"

namespace kelmo {

class CombinationVisitor {
 public:
  virtual ~CombinationVisitor() = default;
  // A sweep loop (pane 0: P1, 1: P2, 2: P3) takes a value; false leaves the enumeration.
  virtual bool enterLevel(int pane, int value) = 0;
  // One combination to run (its P4 value is pane 3); false leaves the enumeration.
  virtual bool combination(const RunValues& values) = 0;
};

// Walks the combinations of the experiment's mode. Percentage counts use p4Base/percentCount;
// a series step whose count truncates to 0 advances by 1, so every loop ends.
void enumerateCombinations(const Experiment& experiment, CombinationVisitor& visitor);

// The number of combinations the enumeration runs, counted without walking the loops; a
// population outside the engine's limits counts none (such a record is refused before a run).
double combinationCount(const Experiment& experiment);

// Iterations of the whole run: the sum of I x J over every combination.
double totalWork(const Experiment& experiment);

// Why the experiment cannot run, or nothing: a value that breaks a rule of the validation, a
// print format that names more variables than the experiment has, a bound or data point that is
// not a finite number, a combination outside the engine's limits (V_POP 3..300, BR_B 1..31,
// M 0..V_POP-2, BR_MUT 0..10 x V_POP, and 1..10 for tournament selection), or no combination at
// all. Its time does not depend on the sizes of the ranges.
std::optional<std::string> whyNotRunnable(const Experiment& experiment);

// The values of one combination are within the engine's limits.
bool withinEngineLimits(const RunValues& values, bool tournament);

// The P3 values a tournament run zeroes, and puts back when it ends.
struct TournamentSave {
  ParamRow p3Percent;
  int p3MinAbsolute;
  int p3StepAbsolute;
};
TournamentSave zeroP3ForTournament(Experiment& experiment);
void restoreP3(Experiment& experiment, const TournamentSave& save);

}  // namespace kelmo
