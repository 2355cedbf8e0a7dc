/*
 * runSweep checks a sweep against its plan and opens the output in one of three ways: from the
 * beginning, after old contents, or at the point where an interrupted sweep left it. It then hands
 * the plan's tasks to a backend that feeds an OrderedWriter. At the end it cuts the file back to
 * whole combinations if the sweep did not finish. runMerge joins shard files into one output.
 * sweepOptionConflict settles which options may be combined before either of them runs.
 */
#include "cli/sweep_command.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/progress_bar.h"
#include "core/engine/engine.h"
#include "core/runner/output_file.h"
#include "core/runner/output_format.h"
#include "core/sweep/ordered_writer.h"
#include "core/sweep/shard_merge.h"
#include "core/sweep/sweep_file.h"
#include "core/sweep/sweep_plan.h"
#include "core/sweep/sweep_resume.h"

namespace kelmo {
namespace {

void report(std::ostream& err, const std::string& message) {
  err << "kelmo-run: " << message << '\n';
}

// How the user finishes a sweep that ended early. A sweep appended to older contents cannot be
// resumed: its file does not begin with the sweep's first run.
std::string finishHint(const CliOptions& options, std::uint32_t seed) {
  // An appended sweep gets no resume command at all.
  if (options.append) return "a sweep appended to a file cannot be resumed";
  std::string hint = "finish it with the same options and --resume --seed " + std::to_string(seed);
  // The same shard has to be given again, because the plan depends on it.
  if (options.sweep.shard) {
    hint += " --shard " + std::to_string(options.sweep.shard->index) + "/" +
            std::to_string(options.sweep.shard->count);
  }
  return hint;
}

}  // namespace

std::string sweepOptionConflict(const CliOptions& options) {
  const SweepOptions& s = options.sweep;
  // A merge takes only its output and shard files, so any run option is refused.
  if (s.mergeOutput) {
    if (!options.parameterFile.empty() || !options.outputFile.empty() || options.seed ||
        options.append || options.bestOnly || s.independent())
      return "--merge OUTPUT.izl SHARD... takes no other options";
    return "";
  }
  // --append is refused with --resume and --shard, since an appended file cannot be resumed.
  if (options.append && (s.resume || s.shard)) return "--append cannot go with --resume or --shard";
  // The plan is built from the seed, so a resume without it would fall back to the clock's seed
  // and build a different plan.
  if (s.resume && !options.seed) return "--resume needs the --seed of the sweep it continues";
  return "";
}

int runSweep(const CliOptions& options, const Experiment& experiment, CliStreams streams,
             const volatile std::sig_atomic_t* stop, SweepBackend* backend) {
  // The plan holds every combination: a series too large for it is refused before anything is
  // written.
  if (!fitsInAPlan(experiment)) {
    report(streams.err,
           "the series has more combinations than a sweep of independent runs lays "
           "out (at most " +
               std::to_string(static_cast<long long>(kMaxPlannedCombinations)) +
               "); run it without --jobs, --shard and --resume");
    return kExitRefused;
  }
  // Without --seed the clock gives the seed, and finishHint prints it so the sweep can be resumed.
  const std::uint32_t seed =
      options.seed ? *options.seed : static_cast<std::uint32_t>(std::time(nullptr));
  const SweepPlan plan =
      makeSweepPlan(experiment, options.parameterFile, seed, options.sweep.shard);
  // More shards than combinations would leave shards without any.
  if (plan.shard && static_cast<std::size_t>(plan.shard->count) > plan.combinations.size()) {
    report(streams.err, "--shard " + std::to_string(plan.shard->index) + "/" +
                            std::to_string(plan.shard->count) + ": the experiment has " +
                            std::to_string(plan.combinations.size()) +
                            " combinations, so at most that many shards");
    return kExitRefused;
  }
  const std::string header = plan.shard ? shardHeaderLine(plan) : std::string();

  // 1. Where the file starts: from the beginning, after its old contents, or where an
  // interrupted sweep left it.
  SweepFile file;
  std::size_t firstTask = 0;
  bool opened = false;
  // Only shard files carry a header. A resume may find one already written and then skips it
  // (needsHeader).
  bool writeHeader = !header.empty();
  std::error_code missing;
  // If the file does not exist, or exists() fails, a resume starts a fresh file from task 0.
  // Overwrite is used because --append cannot go with --resume.
  if (options.sweep.resume && std::filesystem::exists(options.outputFile, missing)) {
    // A FIFO or a directory is no file to resume (reading a FIFO would wait for a writer).
    if (!std::filesystem::is_regular_file(options.outputFile, missing)) {
      report(streams.err, "Ne mogu otvoriti izlaznu datoteku!");
      return kExitIoFailure;
    }
    std::string why;
    const auto point = findResumePoint(options.outputFile, plan, header, why);
    if (!point) {
      report(streams.err,
             "cannot resume " + options.outputFile + ": " + why + "; the file is left as it was");
      return kExitRefused;
    }
    firstTask = point->firstTask;
    writeHeader = point->needsHeader;
    // Continue reopens the file at point->length, the end of what the resume point accepted.
    opened = file.open(options.outputFile, SweepFile::OpenMode::Continue, point->length);
  } else {
    opened = file.open(options.outputFile, options.append ? SweepFile::OpenMode::Append
                                                          : SweepFile::OpenMode::Overwrite);
  }
  if (!opened || (writeHeader && !file.write(header))) {
    report(streams.err, "Ne mogu otvoriti izlaznu datoteku!");
    return kExitIoFailure;
  }

  // 2. The runs, by the threads of this process or by the ranks of an MPI job.
  OrderedWriter writer(plan, file, firstTask, kTmpDataFileName);
  auto tally = std::make_unique<Engine>();  // carries the work counts the progress bar shows
  // Only the tasks still to run count: 40 remaining tasks with plan.settings.I at 1000 gives 40000
  // units of work.
  tally->state.totalWork = static_cast<double>(plan.taskCount() - firstTask) * plan.settings.I;
  const bool showProgress = !options.quiet && streams.errIsTerminal;
  // The bar gets no stop pointer of its own, because shouldStop reads the stop flag itself.
  ProgressBar progress(*tally, showProgress ? &streams.err : nullptr, nullptr);
  std::atomic<long long> iterations{0};
  // Each call to shouldStop also copies the iteration count into the tally and lets the bar redraw
  // if 200 ms have passed.
  const auto shouldStop = [&] {
    tally->state.workDone = static_cast<double>(iterations.load(std::memory_order_relaxed));
    progress.refresh();
    return stop && *stop != 0;
  };
  ThreadBackend threads;
  const auto started = std::chrono::steady_clock::now();
  const PoolOutcome outcome =
      (backend ? *backend : static_cast<SweepBackend&>(threads))
          .execute(plan, writer, options.sweep.jobs.value_or(1), iterations, shouldStop);
  progress.finish();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // 3. A stopped or failed sweep keeps only its complete combinations, so --resume can finish it.
  const bool cut = outcome.stopped || outcome.writeFailed || outcome.noWorker || !writer.finished();
  // cutBack is called only for a cut sweep, and its failure is reported like a failed write.
  const bool cutOk = !cut || file.cutBack(writer.completeLength());
  const bool closed = file.close();
  if (!options.quiet) {
    char summary[160];
    std::snprintf(summary, sizeof summary,
                  "kelmo-run: %d runs, %lld evaluations in %.2f s (%.0f evaluations/s)\n",
                  writer.runsWritten(), writer.evaluationsWritten(), seconds,
                  seconds > 0 ? static_cast<double>(writer.evaluationsWritten()) / seconds : 0.0);
    streams.err << summary;
  }
  // noWorker is checked before write failures, so its message comes first when both happen.
  if (outcome.noWorker) {
    report(streams.err,
           "cannot start or keep a worker thread (too little memory or too many processes); " +
               options.outputFile + " keeps its complete combinations; " +
               finishHint(options, seed));
    return kExitIoFailure;
  }
  if (outcome.writeFailed || !cutOk || !closed) {
    report(streams.err, "Ne mogu pisati u izlaznu datoteku! (" + options.outputFile +
                            " keeps its complete combinations; " + finishHint(options, seed) + ")");
    return kExitIoFailure;
  }
  if (cut) {
    // The combinations done are nextTask divided by plan.J: 17 / 5 gives 3, capped at the size of
    // plan.selected.
    const std::size_t done = writer.nextTask() / static_cast<std::size_t>(plan.J);
    report(streams.err, "stopped: the runs in progress were abandoned and " + options.outputFile +
                            " is cut back to its last complete combination (" +
                            std::to_string(std::min(done, plan.selected.size())) + " of " +
                            std::to_string(plan.selected.size()) + "); " +
                            finishHint(options, seed));
    return kExitInterrupted;
  }
  return kExitDone;
}

int runMerge(const CliOptions& options, CliStreams streams,
             const volatile std::sig_atomic_t* stop) {
  // Every result line of a later run overwrites the file of the latest line.
  if (isLatestLineFile(*options.sweep.mergeOutput)) {
    report(streams.err, std::string(kTmpDataFileName) + kLatestLineIsNoOutput);
    return kExitRefused;
  }
  const MergeResult result = mergeShards(*options.sweep.mergeOutput, options.sweep.mergeShards,
                                         [stop] { return stop && *stop != 0; });
  if (result.status == MergeStatus::Done) return kExitDone;
  if (result.status == MergeStatus::Stopped) {
    report(streams.err, "stopped: " + result.message);
    return kExitInterrupted;
  }
  report(streams.err,
         result.message + (result.status == MergeStatus::Refused ? "; nothing is written" : ""));
  // A refused merge writes nothing and exits with kExitRefused, and every other failure exits with
  // kExitIoFailure.
  return result.status == MergeStatus::Refused ? kExitRefused : kExitIoFailure;
}

}  // namespace kelmo
