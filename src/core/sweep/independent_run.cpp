/*
 * Runs one task of a sweep on a worker's engine. It swaps in a sink that gathers the result lines
 * into the RunResult and a hook that wraps the engine's own, then resets the engine to the run's
 * generator state and combination and runs it. Afterwards it restores the previous hook, clears
 * the sink and copies the hit and best values out of the engine state.
 */
#include "core/sweep/independent_run.h"

#include "core/sweep/independent_seed.h"

namespace kelmo {
namespace {

class LineCollector : public WholeLineSink {
 public:
  explicit LineCollector(std::vector<std::string>& lines) : lines_(lines) {}
  void resultLine(std::string_view line) override { lines_.emplace_back(line); }

 private:
  std::vector<std::string>& lines_;
};

// Sees whether the engine's own hook stopped the run.
class StopWatch : public IterationHook {
 public:
  explicit StopWatch(IterationHook* inner) : inner_(inner) {}
  // Once the wrapped hook has asked for a stop, stopped stays true, so every later call also
  // answers yes.
  bool stopRequested() override {
    if (inner_ && inner_->stopRequested()) stopped = true;
    return stopped;
  }
  void iterationDone(int runPercent, int totalPercent) override {
    if (inner_) inner_->iterationDone(runPercent, totalPercent);
  }
  bool stopped = false;

 private:
  IterationHook* inner_;
};

}  // namespace

RunResult runIndependent(Engine& engine, const SweepPlan& plan, std::size_t task) {
  RunResult result;
  result.task = task;
  LineCollector collector(result.lines);
  IterationHook* hook = engine.iterationHook();
  StopWatch watch(hook);
  engine.setResultSink(&collector);
  engine.setIterationHook(&watch);
  engine.resetForIndependentRun(independentRunState(plan.seed, plan.runNumber(task)));
  engine.settings.run = plan.combinations[plan.combinationOf(task)];
  // Both are set before every run, so a run without a hit reports -1 and 0 whatever the previous
  // run on this engine left.
  engine.state.hitIteration = -1;
  engine.state.hitFlag = 0;
  engine.run();
  engine.setIterationHook(hook);
  engine.setResultSink(nullptr);
  result.evaluations = engine.state.evaluationCount;
  result.hitFlag = engine.state.hitFlag;
  result.hitIteration = engine.state.hitIteration;
  result.finalBest = engine.state.finalBest;
  result.stopped = watch.stopped;
  return result;
}

}  // namespace kelmo
