#include "cli/run_command.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/progress_bar.h"
#include "cli/sweep_command.h"
#include "core/engine/engine.h"
#include "core/experiment/editor_rules.h"
#include "core/experiment/parameter_file.h"
#include "core/experiment/validation.h"
#include "core/runner/output_file.h"
#include "core/runner/run_controller.h"
#include "core/runner/run_plan.h"

namespace kelmo {
namespace {

volatile std::sig_atomic_t stopFlag = 0;

// Messages use "\r\n" for the line breaks of a message box.
std::string terminalText(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void report(std::ostream& err, const std::string& message) {
  err << "kelmo-run: " << terminalText(message) << '\n';
}

// The validation that ends a load in the window: once after the mode is applied, once more
// afterwards. Messages are reported once each, in order.
Experiment validateLoaded(const Experiment& loaded, std::ostream& err) {
  Experiment record = loaded;
  std::vector<std::string> shown;
  for (int pass = 0; pass < 2; ++pass) {
    const ValidationResult result =
        validate(inputFromRecord(record, record.mode, record.tournament(), false));
    record = result.record;
    for (const ValidationMessage& message : result.messages) {
      bool seen = false;
      for (const std::string& s : shown) seen = seen || s == message.text;
      if (seen) continue;
      shown.push_back(message.text);
      report(err, message.text);
    }
  }
  return record;
}

}  // namespace

void requestCliStop() { stopFlag = 1; }

int runKelmoCli(int argc, const char* const* argv, CliStreams streams, SweepBackend* sweepBackend,
                const char* usage) {
  stopFlag = 0;
  if (!usage) usage = kCliUsage;
  std::string error;
  const auto options = parseCliOptions(argc > 0 ? argc - 1 : 0, argv + (argc > 0 ? 1 : 0), error);
  if (!options) {
    streams.err << "kelmo-run: " << error << "\n\n" << usage;
    return kExitRefused;
  }
  if (options->help) {
    streams.out << usage;
    return kExitDone;
  }
  if (const std::string conflict = sweepOptionConflict(*options); !conflict.empty()) {
    streams.err << "kelmo-run: " << conflict << "\n\n" << usage;
    return kExitRefused;
  }
  if (options->sweep.mergeOutput) return runMerge(*options, streams, &stopFlag);
  // By name, or under another name (a link): writing it would destroy the results.
  if (isLatestLineFile(options->outputFile)) {
    report(streams.err, std::string(kTmpDataFileName) + kLatestLineIsNoOutput);
    return kExitRefused;
  }
  // Writing the output over the parameter file would lose the experiment it was run from.
  if (isSameExistingFile(options->outputFile, options->parameterFile)) {
    report(streams.err, "the output file " + options->outputFile +
                            " is the parameter file; give another output file");
    return kExitRefused;
  }

  // 1. The parameter file, as the window loads it. A file that cannot be opened or read (missing,
  // unreadable, not a regular file, too large) is an input failure; a broken one is refused.
  const LoadResult loaded = loadParameterFile(options->parameterFile, Experiment{});
  for (const std::string& message : loaded.messages) report(streams.err, message);
  if (!loaded.ok) return loaded.cannotOpen ? kExitIoFailure : kExitRefused;
  // The window loads any text; a run from a text with no key line at all would only run the
  // defaults over the output file.
  if (!loaded.keyLineSeen) {
    report(streams.err, options->parameterFile +
                            " holds no parameter line (\"# A\", \"# DIM\", \"# S\" ...): it is not "
                            "a parameter file");
    return kExitRefused;
  }
  Experiment experiment = loaded.record;
  experiment.mode = loaded.series ? Mode::Series1 : Mode::Single;
  if (experiment.mode == Mode::Series1) lowerMinimaToMaxima(experiment);
  experiment.bestOnly = options->bestOnly;
  experiment = validateLoaded(experiment, streams.err);

  // 2. Refuse what cannot run, or would not run what the file says, before anything is written.
  if (const auto why = whyNotRunnable(experiment)) {
    report(streams.err, *why);
    return kExitRefused;
  }
  if (const auto why = countNotReproduced(loaded, experiment)) {
    report(streams.err, *why);
    return kExitRefused;
  }

  // Sweeps of independent runs have their own writer.
  if (sweepBackend || options->sweep.independent()) {
    return runSweep(*options, experiment, streams, &stopFlag, sweepBackend);
  }

  // 3. The output file.
  OutputFile output;
  const auto mode =
      options->append ? OutputFile::OpenMode::Append : OutputFile::OpenMode::Overwrite;
  if (!output.open(options->outputFile, mode)) {
    report(streams.err, "Ne mogu otvoriti izlaznu datoteku!");
    return kExitIoFailure;
  }

  // 4. The run.
  const std::uint32_t seed =
      options->seed ? *options->seed : static_cast<std::uint32_t>(std::time(nullptr));
  auto engine = std::make_unique<Engine>(seed);
  const bool showProgress = !options->quiet && streams.errIsTerminal;
  ProgressBar hook(*engine, showProgress ? &streams.err : nullptr, &stopFlag);
  RunObserver observer;
  RunController controller(*engine, experiment, output, hook, observer, options->parameterFile);
  const auto started = std::chrono::steady_clock::now();
  controller.runExperiment();
  hook.finish();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const bool written = output.close();

  if (!options->quiet) {
    char summary[160];
    std::snprintf(summary, sizeof summary,
                  "kelmo-run: %d runs, %lld evaluations in %.2f s (%.0f evaluations/s)\n",
                  controller.runsDone(), controller.evaluationsDone(), seconds,
                  seconds > 0 ? static_cast<double>(controller.evaluationsDone()) / seconds : 0.0);
    streams.err << summary;
  }
  if (!written) {
    report(streams.err, "Ne mogu pisati u izlaznu datoteku!");
    return kExitIoFailure;
  }
  return stopFlag ? kExitInterrupted : kExitDone;
}

}  // namespace kelmo
