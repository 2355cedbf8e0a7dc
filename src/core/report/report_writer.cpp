/*
 * Writes the sweep report. It summarises the records into effects, interactions and a CSV table,
 * has the caller's runner start gnuplot once on a script in a private temporary folder, inlines
 * each SVG it draws, builds the HTML and puts it in place of the report file. The progress
 * callback gets 20, 30, 80, 90 and 100; returning false at any point before 100 cancels.
 * WorkFolder's destructor deletes the folder on every return. fileNameOf and reportPathFor derive
 * names from the output file's path.
 */
#include "core/report/report_writer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/analysis/combination_csv.h"
#include "core/gnuplot/plot_files.h"
#include "core/report/interactions.h"
#include "core/report/main_effects.h"
#include "core/report/report_plots.h"
#include "core/report/svg_inline.h"
#include "core/report/sweep_summary.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

using Status = SweepReportOutcome::Status;

// A private folder for the pictures of one report, removed with everything in it.
class WorkFolder {
 public:
  explicit WorkFolder(std::string base) {
    std::error_code ec;
    if (base.empty()) base = fs::temp_directory_path(ec).string();
    // The folder's name goes into the script: a line break would end a command in it.
    if (ec || base.empty() || base.find_first_of("\r\n") != std::string::npos) base = "/tmp";
    // mkdtemp replaces the X's with a unique suffix and creates the folder; if it fails, path_
    // stays empty and the caller must check path().
    std::string pattern = base + "/kelmo-report-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~WorkFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // With copying deleted, only one object ever removes the folder.
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

bool readWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  return static_cast<bool>(in) || in.eof();
}

// Writes `bytes` into a new file beside `path` and renames it into place, so an existing report
// stays as it was until the new one is complete.
bool replaceFile(const std::string& path, const std::string& bytes) {
  std::string partial = path + ".kelmo-XXXXXX";
  // The partial file sits in the target's folder, so the rename stays on the same file system and
  // replaces any old report in a single step.
  const int fd = ::mkstemp(partial.data());
  if (fd < 0) return false;
  // A new file gets the mode of any other file the user makes, not mkstemp's 0600.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  // write may take fewer bytes than asked, hence the loop; a return of zero or less stops it, and
  // the short count then marks the write as failed.
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // The file counts as complete only when every byte was written and close succeeded.
  const bool complete = written == bytes.size() && ::close(fd) == 0;
  std::error_code ec;
  if (complete) fs::rename(partial, path, ec);
  // On any failure the partial file is removed, and an existing report is left as it was.
  if (!complete || ec) {
    fs::remove(partial, ec);
    return false;
  }
  return true;
}

SweepReportOutcome failure(Status status, std::string message) {
  return {status, std::move(message)};
}

}  // namespace

std::string fileNameOf(const std::string& path) {
  // Only '/' counts as a separator.
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string reportPathFor(const std::string& outputFile) {
  const std::string name = fileNameOf(outputFile);
  // Example: "run.IZL" becomes "run.html", "data.txt" becomes "data.txt.html", and a name that is
  // just ".izl" gets ".html" appended.
  if (name.size() > 4) {
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ending == ".izl") return outputFile.substr(0, outputFile.size() - 4) + ".html";
  }
  return outputFile + ".html";
}

SweepReportOutcome writeSweepReport(const std::vector<RunRecord>& records,
                                    const SweepReportRequest& request,
                                    const ReportGnuplotRunner& runGnuplot,
                                    const ReportProgress& progress) {
  // With no callback the work always goes on; a callback that returns false cancels.
  const auto goOn = [&](int percent) { return !progress || progress(percent); };
  const std::string cannotWrite = "Ne mogu pisati u datoteku " + request.reportFile + " !";

  // 1 - What the page says: the summary, the effects, the interactions, the data.
  ReportFileFacts file;
  file.name = fileNameOf(request.outputFile);
  struct stat status {};
  // If stat fails, the size stays 0 and the date stays empty.
  if (::stat(request.outputFile.c_str(), &status) == 0) {
    file.size = status.st_size;
    file.modified = reportDate(status.st_mtime);
  }
  const SweepSummary summary = summariseSweep(records, request.evaluation);
  const std::vector<MainEffect> effects = mainEffects(summary);
  const std::vector<PairInteraction> pairs = interactions(summary);
  std::ostringstream csv;
  std::vector<const RunRecord*> combinations;
  // The CSV lists the combinations in summary.ranked order.
  for (const RunRecord& record : summary.ranked) combinations.push_back(&record);
  writeCsv(csv, combinations);
  if (!goOn(20)) return failure(Status::Cancelled, {});

  // 2 - The pictures, all from one gnuplot process.
  WorkFolder folder(request.temporaryDirectory);
  // An empty path means the folder could not be created.
  if (folder.path().empty()) return failure(Status::CannotCreateFiles, kCannotCreateHelperFiles);
  const ReportPlots plots = buildReportPlots(effects, pairs, summary, folder.path());
  std::map<std::string, std::string> pictures;
  // Without figures gnuplot is never run, and the page gets no pictures.
  if (!plots.figures.empty()) {
    const std::string scriptPath = folder.path() + "/report.plt";
    if (!writeFileWithRetries(scriptPath, plots.script))
      return failure(Status::CannotCreateFiles, kCannotCreateHelperFiles);
    if (!goOn(30)) return failure(Status::Cancelled, {});
    const ReportGnuplotRun run = runGnuplot(scriptPath);
    if (run.cancelled) return failure(Status::Cancelled, {});
    if (!run.started) return failure(Status::CannotStartGnuplot, kCannotStartGnuplot);
    if (run.exitCode != 0)
      return failure(Status::GnuplotFailed,
                     "Gnuplot nije nacrtao slike izvještaja:\r\n" + run.errors);
    if (!goOn(80)) return failure(Status::Cancelled, {});
    for (std::size_t i = 0; i < plots.figures.size(); ++i) {
      std::string svg;
      const std::string& name = plots.figures[i].name;
      std::string inlined;
      if (readWhole(folder.path() + "/" + name + ".svg", svg))
        inlined = inlineSvg(svg, "f" + std::to_string(i + 1) + "-");
      if (inlined.empty())
        return failure(Status::GnuplotFailed,
                       "Gnuplot nije nacrtao slike izvještaja:\r\n" + name + ".svg");
      pictures.emplace(name, std::move(inlined));
    }
  }

  // 3 - The page, in place of the report file only once it is complete.
  const ReportPage page{file,  request.experiment, summary,  effects,
                        pairs, plots.figures,      pictures, csv.str()};
  // The page holds references to locals of this function, which all outlive this call.
  const std::string html = sweepReportHtml(page);
  if (!goOn(90)) return failure(Status::Cancelled, {});
  if (!replaceFile(request.reportFile, html)) return failure(Status::CannotWrite, cannotWrite);
  // The result is ignored here, since the report is already in place.
  goOn(100);
  return {};
}

}  // namespace kelmo
