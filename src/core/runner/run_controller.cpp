#include "core/runner/run_controller.h"

#include <utility>

#include "core/common/cp1250.h"
#include "core/engine/print_format.h"

namespace kelmo {

RunController::RunController(Engine& engine, Experiment& experiment, OutputFile& output,
                             IterationHook& hook, RunObserver& observer, std::string projectName)
    : engine_(engine),
      experiment_(experiment),
      output_(output),
      hook_(hook),
      observer_(observer),
      projectName_(std::move(projectName)) {}

// The caller's hook, and a stop as soon as the output file cannot be written any more.
class RunController::StopOnWriteFailure : public IterationHook {
 public:
  StopOnWriteFailure(IterationHook& hook, const OutputFile& output)
      : hook_(hook), output_(output) {}
  bool stopRequested() override { return output_.failed() || hook_.stopRequested(); }
  void iterationDone(int runPercent, int totalPercent) override {
    hook_.iterationDone(runPercent, totalPercent);
  }

 private:
  IterationHook& hook_;
  const OutputFile& output_;
};

bool RunController::stopping() const { return output_.failed() || hook_.stopRequested(); }

void RunController::runExperiment() {
  StopOnWriteFailure hook(hook_, output_);
  engine_.setIterationHook(&hook);
  engine_.setResultSink(&output_);
  engine_.settings = EngineSettings::fromExperiment(experiment_, projectName_);

  // 1. Tournament selection runs with M = 0: every P3 loop yields the single value 0.
  const bool tournament = experiment_.tournament();
  TournamentSave save{};
  restoreP3_ = true;
  if (tournament) {
    save = zeroP3ForTournament(experiment_);
    observer_.p3ValuesChanged();
  }

  // 2. The work of the whole run, for the overall progress.
  engine_.state.totalWork = totalWork(experiment_);
  engine_.state.workDone = 0.0;

  // 3. Every combination of the mode.
  struct Runner : CombinationVisitor {
    RunController& controller;
    explicit Runner(RunController& c) : controller(c) {}
    bool enterLevel(int pane, int value) override {
      controller.observer_.sweepValue(pane, value);
      return !controller.stopping();
    }
    bool combination(const RunValues& values) override {
      controller.observer_.sweepValue(3, values.BR_MUT);
      controller.runCombination(values);
      return !controller.stopping();
    }
  } runner(*this);
  enumerateCombinations(experiment_, runner);
  engine_.setIterationHook(&hook_);

  // 4. Put the P3 values back, unless the record holds another experiment by now.
  if (tournament && restoreP3_) {
    restoreP3(experiment_, save);
    observer_.p3ValuesChanged();
  }
}

void RunController::runCombination(const RunValues& values) {
  const bool tournament = experiment_.tournament();
  float hitCount = 0.0f;
  long long hitIterationSum = 0;
  int hitRuns = 0;
  double finalBestSum = 0.0;
  // The runs of a combination do not test the stop request: after a stop each remaining run
  // performs one iteration, so the aggregate lines are always written. A file that cannot be
  // written any more ends everything at once.
  for (int j = 1; j <= experiment_.J; ++j) {
    engine_.state.hitIteration = -1;
    engine_.state.hitFlag = 0;
    engine_.settings.run = values;
    output_.writePar(values, j, experiment_.J);
    if (output_.failed()) return;
    observer_.runStarting(j);
    // Values that slipped outside the engine's limits through an edit during the run would
    // hang it: such a run is written with its #PAR line only.
    if (withinEngineLimits(values, tournament)) {
      engine_.run();
    } else {
      engine_.state.evaluationCount = 0;
      engine_.state.finalBest = 0.0f;
    }
    ++runsDone_;
    evaluationsDone_ += engine_.state.evaluationCount;
    observer_.runFinished(engine_.state.evaluationCount);
    if (engine_.state.hitFlag == 1) {
      hitCount += 1;
      hitIterationSum += engine_.state.hitIteration;
      hitRuns += 1;
    }
    finalBestSum += engine_.state.finalBest;
    output_.flush();
    if (output_.failed()) return;
  }
  const int runs = experiment_.J > 0 ? experiment_.J : 1;
  Aggregates aggregates;
  aggregates.hitShare = hitCount / static_cast<float>(runs);
  aggregates.meanHitIteration = hitRuns > 0 ? static_cast<int>(hitIterationSum / hitRuns) : -1;
  aggregates.meanFinalBest = finalBestSum / runs;
  output_.writeAggregates(aggregates);
  output_.flush();
}

void RunController::refreshLiveSettings() {
  EngineSettings& s = engine_.settings;
  s.I = experiment_.I;
  s.O = experiment_.O;
  s.bestOnly = experiment_.bestOnly;
  s.dataPointCount = experiment_.dataPointCount;
  s.dataPoints = experiment_.dataPoints;
  if (checkPrintFormat(experiment_.printFormat, s.DIM)) {
    s.printFormat = utf8ToCp1250(experiment_.printFormat);
  }
  engine_.state.totalWork = totalWork(experiment_);
}

}  // namespace kelmo
