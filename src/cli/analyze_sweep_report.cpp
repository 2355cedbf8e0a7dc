#include "cli/analyze_sweep_report.h"

#include <filesystem>
#include <string>

#include "cli/gnuplot_session.h"
#include "core/experiment/parameter_file.h"
#include "core/report/report_writer.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

// Messages use "\r\n" for the line breaks of a message box.
void report(std::ostream& err, const std::string& message) {
  std::string text;
  for (const char c : message)
    if (c != '\r') text += c;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  err << "kelmo-analyze: " << text << '\n';
}

bool sameExistingFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

int runSweepReport(const AnalyzeOptions& options, CliStreams streams) {
  // 1 - The report must not take the place of the files it is made from.
  for (const std::string* input : {&options.outputFile, &options.experimentFile}) {
    if (!input->empty() && sameExistingFile(options.reportFile, *input)) {
      report(streams.err, "the report file " + options.reportFile + " is the input file " + *input +
                              "; give another report file");
      return kExitRefused;
    }
  }

  // 2 - The experiment of the header, as the window loads it.
  SweepReportRequest request;
  request.outputFile = options.outputFile;
  request.reportFile = options.reportFile;
  request.evaluation = options.evaluation;
  if (!options.experimentFile.empty()) {
    const LoadResult loaded = loadParameterFile(options.experimentFile, Experiment{});
    for (const std::string& message : loaded.messages) report(streams.err, message);
    if (!loaded.ok) return loaded.cannotOpen ? kExitIoFailure : kExitRefused;
    request.experiment = ReportExperiment{fileNameOf(options.experimentFile), loaded.record};
  }

  // 3 - gnuplot from PATH, started now so that it is ready when the pictures are; then the run
  // index, as the analysis window reads it.
  GnuplotSession gnuplot("gnuplot");
  RunIndex index;
  ReadProgress progress;
  std::string message;
  if (!index.read(options.outputFile, progress, message)) {
    report(streams.err, message);
    return message == kCannotReadData ? kExitIoFailure : kExitRefused;
  }

  // 4 - The report.
  const SweepReportOutcome outcome = writeSweepReport(
      index.records(), request, [&](const std::string& script) { return gnuplot.run(script); });
  if (outcome.status == SweepReportOutcome::Status::Done) return kExitDone;
  report(streams.err, outcome.message);
  return kExitIoFailure;
}

}  // namespace kelmo
