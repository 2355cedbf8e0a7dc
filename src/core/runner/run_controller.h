#pragma once

// Runs an experiment: every combination of its mode J times through the engine, with the "#PAR"
// line before each run and the "#ANA" lines after each combination. The caller opens the output
// file before and closes it after; the window or the headless runner watches through
// RunObserver and stops the run through the engine's IterationHook.

#include <string>

#include "core/engine/engine.h"
#include "core/experiment/experiment.h"
#include "core/runner/output_file.h"
#include "core/runner/run_plan.h"

namespace kelmo {

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void sweepValue(int /*pane*/, int /*value*/) {}  // panes 0-3: P1..P4 being run
  virtual void runStarting(int /*run*/) {}                 // run number 1..J
  virtual void runFinished(int /*evaluations*/) {}
  // A tournament run has zeroed the P3 values of the record, or put them back at its end: the
  // window shows the record's P3 values again.
  virtual void p3ValuesChanged() {}
};

class RunController {
 public:
  // `experiment` is the live record: it is read afresh at every loop test and may be edited
  // between two iterations. `hook` is the engine's iteration hook (it also decides stops).
  RunController(Engine& engine, Experiment& experiment, OutputFile& output, IterationHook& hook,
                RunObserver& observer, std::string projectName);

  // The whole run. Tournament selection zeroes the P3 values for the run and puts them back.
  // The first write to the output file that fails ends the run after the iteration at hand.
  void runExperiment();

  // J runs of one combination and its aggregate lines.
  void runCombination(const RunValues& values);

  // Takes over the values that may be edited during a run (I, O, the best-only option, the data
  // points and a print format that fits DIM) and recomputes the total work.
  void refreshLiveSettings();

  // Another experiment was put into the live record during the run (a parameter file was
  // loaded): its P3 values are its own, so a tournament run does not put the saved ones back.
  void recordReplaced() { restoreP3_ = false; }

  int runsDone() const { return runsDone_; }
  long long evaluationsDone() const { return evaluationsDone_; }

 private:
  class StopOnWriteFailure;
  bool stopping() const;  // a stop request, or an output file that can no longer be written

  Engine& engine_;
  Experiment& experiment_;
  OutputFile& output_;
  IterationHook& hook_;
  RunObserver& observer_;
  std::string projectName_;
  int runsDone_ = 0;
  long long evaluationsDone_ = 0;
  bool restoreP3_ = true;
};

}  // namespace kelmo
