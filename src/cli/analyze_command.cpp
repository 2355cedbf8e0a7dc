#include "cli/analyze_command.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "cli/analyze_options.h"
#include "cli/analyze_report.h"
#include "cli/analyze_sweep_report.h"
#include "cli/gnuplot_process.h"
#include "core/analysis/analysis_data.h"
#include "core/analysis/analysis_table.h"
#include "core/analysis/plot_file_text.h"
#include "core/analysis/run_sort.h"
#include "core/analysis/table_plot.h"
#include "core/common/number_text.h"
#include "core/runner/output_file.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

// Messages use "\r\n" for the line breaks of a message box.
std::string terminalText(const std::string& text) {
  std::string out;
  for (const char c : text)
    if (c != '\r') out += c;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void report(std::ostream& err, const std::string& message) {
  err << "kelmo-analyze: " << terminalText(message) << '\n';
}

// A private folder for the files of one plot, removed with everything in it.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::error_code ec;
    std::string base = fs::temp_directory_path(ec).string();
    // The folder's name goes into a script line: keep line breaks out of it.
    if (ec || base.find_first_of("\r\n") != std::string::npos) base = "/tmp";
    std::string pattern = base + "/kelmo-analyze-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

// The range fields as the analysis window fills them: the table's extremes, and the smallest and
// largest written mean as their "%.2f" texts read back.
PlotRanges initialRanges(const std::vector<TableRow>& rows, const DerivedValues& derived) {
  PlotRanges ranges;
  if (const auto e = tableExtremes(rows)) {
    ranges.xMin = e->smallestX;
    ranges.xMax = e->largestX;
    ranges.yMin = e->smallestY;
    ranges.yMax = e->largestY;
  }
  ranges.valueMin =
      static_cast<float>(leadingDouble(formatFixed(static_cast<double>(derived.smallestANA3), 2)));
  ranges.valueMax =
      static_cast<float>(leadingDouble(formatFixed(static_cast<double>(derived.largestANA3), 2)));
  return ranges;
}

std::string fileTerminal(const std::string& plotFile) {
  const std::string ext = fs::path(plotFile).extension().string();
  const auto is = [&](const char* wanted) {
    if (ext.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
      if (std::tolower(static_cast<unsigned char>(ext[i])) != wanted[i]) return false;
    return true;
  };
  // Plain text: the titles' underscores (V_POP, BR_MUT) are not subscripts.
  if (is(".png")) return "set terminal pngcairo noenhanced size 800,600\n";
  if (is(".svg")) return "set terminal svg noenhanced size 800,600\n";
  return "set terminal postscript eps noenhanced color\n";
}

// --script: NAME.plt and NAME.dat as the analysis window writes them for a screen plot.
int writeScript(const AnalyzeOptions& options, const TablePlotInput& base, std::ostream& err) {
  std::error_code ec;
  const fs::path dataPath = fs::absolute(options.scriptName + ".dat", ec).lexically_normal();
  TablePlotInput input = base;
  input.dataPath = dataPath.string();
  input.terminalLines = [](const std::string&) {
    return std::string("pause -1 \"Pritisnite OK za nastavak\"\n");
  };
  const TablePlotResult result = buildTablePlot(input);
  if (!result.plot) {
    report(err, result.refusal);
    return kExitRefused;
  }
  const std::string scriptPath = options.scriptName + ".plt";
  if (!writeFile(dataPath.string(), plotFileBytes(result.plot->data)) ||
      !writeFile(scriptPath, scriptFileBytes(result.plot->script))) {
    report(err, "Ne mogu pisati podatke!\r\nMolim pokusajte ponovo.");
    return kExitIoFailure;
  }
  return kExitDone;
}

// Refuses a plot file that kelmo-run would refuse as its output, before anything is read or
// written: the file of the latest result line and the analysed file itself (status 2), and,
// through any links, anything but a regular file that may be written (status 1).
int checkPlotFile(const AnalyzeOptions& options, std::ostream& err) {
  const std::string& plot = options.plotFile;
  if (isLatestLineFile(plot)) {
    report(err, std::string(kTmpDataFileName) + kLatestLineIsNoOutput);
    return kExitRefused;
  }
  if (isSameExistingFile(plot, options.outputFile)) {
    report(err, "the plot file " + plot + " is the analysed file; give another plot file");
    return kExitRefused;
  }
  const OutputFileState state = probeOutputFile(linkedFilePath(plot));
  if (state == OutputFileState::ReadOnly || state == OutputFileState::Unknown) {
    report(err, "Ne mogu pisati u datoteku " + plot + " !");
    return kExitIoFailure;
  }
  return kExitDone;
}

// --plot: the same plot through a file terminal; the picture replaces the target only when
// gnuplot succeeded. Through a link it replaces the linked file, which keeps its permissions.
int drawPlot(const AnalyzeOptions& options, const TablePlotInput& base, std::ostream& err) {
  PrivateFolder folder;
  if (folder.path().empty()) {
    report(err, "Ne mogu kreirati pomoćne datoteke! (read-only problem?)");
    return kExitIoFailure;
  }
  TablePlotInput input = base;
  input.dataPath = folder.path() + "/KMD";
  input.terminalLines = nullptr;
  input.encoding = ScriptEncoding::Utf8;
  const TablePlotResult result = buildTablePlot(input);
  if (!result.plot) {
    report(err, result.refusal);
    return kExitRefused;
  }
  const std::string scriptPath = folder.path() + "/KMP";
  const std::string script =
      "set encoding utf8\n" + fileTerminal(options.plotFile) + result.plot->script;
  if (!writeFile(input.dataPath, result.plot->data) || !writeFile(scriptPath, script)) {
    report(err, "Ne mogu kreirati pomoćne datoteke! (read-only problem?)");
    return kExitIoFailure;
  }
  // Next to the target, so the finished picture can be renamed into place.
  const std::string target = linkedFilePath(options.plotFile);
  std::string partial = target + ".kelmo-XXXXXX";
  const int fd = ::mkstemp(partial.data());
  if (fd < 0) {
    report(err, "Ne mogu pisati u datoteku " + options.plotFile + " !");
    return kExitIoFailure;
  }
  // A new file gets the mode of any other file the user makes, not mkstemp's 0600; a replaced
  // file keeps its own.
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) {
    ::fchmod(fd, existing.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  ::close(fd);
  const GnuplotOutcome outcome =
      runGnuplotScript("gnuplot", scriptPath, partial, folder.path() + "/errors");
  std::error_code ec;
  if (!outcome.started || outcome.exitCode != 0) {
    fs::remove(partial, ec);
    if (!outcome.started)
      report(err,
             "Ne mogu pokrenuti Gnuplot!\r\nMožda je pogrešna staza ili sve\r\nkomponente "
             "Gnuplota nisu u stazi!!!");
    else
      report(err, "gnuplot failed:\n" + outcome.errors);
    return kExitIoFailure;
  }
  fs::rename(partial, target, ec);
  if (ec) {
    fs::remove(partial, ec);
    report(err, "Ne mogu pisati u datoteku " + options.plotFile + " !");
    return kExitIoFailure;
  }
  return kExitDone;
}

}  // namespace

int runKelmoAnalyze(int argc, const char* const* argv, CliStreams streams) {
  std::string error;
  const auto options =
      parseAnalyzeOptions(argc > 0 ? argc - 1 : 0, argv + (argc > 0 ? 1 : 0), error);
  if (!options) {
    streams.err << "kelmo-analyze: " << error << "\n\n" << kAnalyzeUsage;
    return kExitRefused;
  }
  if (options->help) {
    streams.out << kAnalyzeUsage;
    return kExitDone;
  }
  if (!options->reportFile.empty()) return runSweepReport(*options, streams);
  if (!options->plotFile.empty()) {
    if (const int refused = checkPlotFile(*options, streams.err); refused != kExitDone)
      return refused;
  }

  // 1. The run index, as the analysis window reads it.
  RunIndex index;
  ReadProgress progress;
  std::string message;
  if (!index.read(options->outputFile, progress, message)) {
    report(streams.err, message);
    return message == kCannotReadData ? kExitIoFailure : kExitRefused;
  }
  std::vector<RunRecord>& records = index.records();
  // A combination whose last run was cut off before its #ANA lines has no aggregates to rank,
  // tabulate or plot (the window lists it with the reader's defaults).
  std::erase_if(records, [](const RunRecord& r) { return isFinalRecord(r) && !hasAggregates(r); });
  const AnalysisData data = buildAnalysisData(records);

  // 2. The ranking of the chosen evaluation.
  sortRuns(records, options->evaluation);

  // 3a. The ranked list: the combinations whose aggregates were written.
  if (!options->table) {
    std::vector<const RunRecord*> combinations;
    for (const RunRecord& record : records)
      if (isFinalRecord(record)) combinations.push_back(&record);
    switch (options->format) {
      case AnalyzeFormat::Text:
        writeRankedText(streams.out, options->evaluation, combinations);
        break;
      case AnalyzeFormat::Csv:
        writeCsv(streams.out, combinations);
        break;
      case AnalyzeFormat::Json:
        writeJson(streams.out, options->evaluation, {}, combinations);
        break;
    }
    return streams.out ? kExitDone : kExitIoFailure;
  }

  // 3b. The table.
  TableRequest request;
  request.xParameter = options->observed[0];
  request.yParameter = options->observed[1];
  request.evaluation = options->evaluation;
  for (std::size_t k = 0; k < 2; ++k)
    request.fixed[k] = {options->fixed[k], listValueText(options->fixedValues[k])};
  GnuplotOptions plotOptions;
  const std::vector<TableRow> rows = buildTable(records, request, plotOptions);
  if (options->format == AnalyzeFormat::Text) {
    writeTableText(streams.out, options->evaluation, plotOptions.title, request.xParameter,
                   request.yParameter, rows);
  } else {
    // Every row came from one final record; the result offset tells which.
    std::unordered_map<std::int64_t, const RunRecord*> byOffset;
    for (const RunRecord& record : records)
      if (isFinalRecord(record)) byOffset.emplace(record.resultOffset, &record);
    std::vector<const RunRecord*> combinations;
    for (const TableRow& row : rows) combinations.push_back(byOffset.at(row.resultOffset));
    if (options->format == AnalyzeFormat::Csv)
      writeCsv(streams.out, combinations);
    else
      writeJson(streams.out, options->evaluation, plotOptions.title, combinations);
  }
  if (!streams.out) return kExitIoFailure;

  // 4. The plot, with the range fields as the analysis window fills them, or as given.
  PlotRanges ranges = initialRanges(rows, data.derived);
  if (options->valueRange) std::tie(ranges.valueMin, ranges.valueMax) = *options->valueRange;
  const TablePlotInput input{
      rows, options->evaluation, ranges, data.derived.largestANA2, plotOptions, {}, nullptr};
  if (!options->scriptName.empty()) {
    const int code = writeScript(*options, input, streams.err);
    if (code != kExitDone) return code;
  }
  if (!options->plotFile.empty()) return drawPlot(*options, input, streams.err);
  return kExitDone;
}

}  // namespace kelmo
