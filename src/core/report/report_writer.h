#pragma once

// Writes the sweep report of an output file: the summary, the effects and the interactions from
// the run index, the pictures drawn by one gnuplot process in a private folder, and the page,
// which replaces the report file only once it is complete. Starting gnuplot is the caller's (the
// command line and the window each start it their own way).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis/analysis_terms.h"
#include "core/report/report_html.h"
#include "core/runner/run_index.h"

namespace kelmo {

struct ReportGnuplotRun {
  bool started = false;
  bool cancelled = false;  // the caller ended it on a cancel request
  int exitCode = -1;
  std::string errors;  // what gnuplot wrote to standard error
};

// Runs gnuplot on the script at the given path, with standard input at its end, and waits for
// it. The script writes its pictures itself.
using ReportGnuplotRunner = std::function<ReportGnuplotRun(const std::string& scriptPath)>;

// Told the share of the work done (0 to 100) between the steps; false cancels the report.
using ReportProgress = std::function<bool(int percent)>;

struct SweepReportRequest {
  std::string outputFile;  // the output file the run index was read from
  std::string reportFile;
  Evaluation evaluation = Evaluation::Hits;
  std::optional<ReportExperiment> experiment;
  std::string temporaryDirectory;  // where the private folder goes; empty: the system's
};

struct SweepReportOutcome {
  enum class Status {
    Done,
    Cancelled,
    CannotCreateFiles,
    CannotStartGnuplot,
    GnuplotFailed,
    CannotWrite
  };
  Status status = Status::Done;
  std::string message;  // for the user (Croatian, "\r\n" line breaks); empty when done
};

// The file name without its folder.
std::string fileNameOf(const std::string& path);

// The report's default place: the output file with ".html" in place of an ".izl" ending (any
// case), or added to any other name.
std::string reportPathFor(const std::string& outputFile);

SweepReportOutcome writeSweepReport(const std::vector<RunRecord>& records,
                                    const SweepReportRequest& request,
                                    const ReportGnuplotRunner& runGnuplot,
                                    const ReportProgress& progress = nullptr);

}  // namespace kelmo
