#pragma once

// One independent run of a sweep on a worker's own engine, and what it leaves: its result lines
// and the values the aggregate lines of its combination need.

#include <cstddef>
#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "core/sweep/sweep_plan.h"

namespace kelmo {

struct RunResult {
  std::size_t task = 0;
  std::vector<std::string> lines;  // result lines as the engine writes them ("\n" line ends)
  int evaluations = 0;
  int hitFlag = 0;
  int hitIteration = -1;
  float finalBest = 0.0f;
  bool stopped = false;  // the iteration hook ended the run early: not a complete run
};

// Runs `task` of the plan from the state a fresh program start has, with the generator state of
// its run number. `engine.settings` must hold the plan's settings; the engine's iteration hook
// (progress, stop) is used as it is set.
RunResult runIndependent(Engine& engine, const SweepPlan& plan, std::size_t task);

}  // namespace kelmo
