// Iterations per second of an experiment run from the window's start button (offscreen, shown,
// with its bars, clocks and event processing) against the same experiment run by kelmo-run with
// the same seed. Both must write the same file; the window should keep at least 95 % of the
// headless throughput. With --jobs N the window computes N runs at once (the options' "KM Dretva"
// page) and is compared with kelmo-run --jobs N.
//
//   kelmo_gui_bench [--repeat N] [--jobs N] [EXPERIMENT.ul ...]
//
// Without files it runs two built-in experiments: long runs of cheap iterations (where the
// per-iteration hook costs most) and a series of short runs (the run bar moves every iteration).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/experiment/parameter_file.h"
#include "core/runner/run_plan.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/main_window/ckmdlg.h"

namespace {

using namespace kelmo;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kSeed = 1;

// Answers every question with its first button ("Obriši stare") and reports messages.
class BenchDialogs final : public DialogService {
 public:
  void message(QWidget*, const QString& text, MessageIcon, const QString&) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
  }
  int question(QWidget*, const QString&, const QString&, int, const QString&,
               const QString&) override {
    return kAnswerFirst;
  }
  QString openFile(QWidget*, const FileDialogRequest&) override { return {}; }
  QString saveFile(QWidget*, const FileDialogRequest&) override { return {}; }
};

struct Scenario {
  QString name;
  QString parameterFile;
};

QByteArray slurp(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// kelmo-run as its own process (a process without Qt); its summary line gives the time of the
// run alone, as the window's figure is the time of the run alone.
double headlessSeconds(const Scenario& scenario, const QString& output, int jobs) {
  QStringList arguments{QStringLiteral("--seed"), QString::number(kSeed), QStringLiteral("-u"),
                        scenario.parameterFile,   QStringLiteral("-i"),   output};
  if (jobs > 1) arguments << QStringLiteral("--jobs") << QString::number(jobs);
  QProcess process;
  process.start(QStringLiteral(KELMO_RUN_PATH), arguments);
  process.waitForFinished(-1);
  const QString err = QString::fromLocal8Bit(process.readAllStandardError());
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("evaluations in ([0-9.]+) s")).match(err);
  if (process.exitCode() != 0 || !match.hasMatch()) {
    std::fprintf(stderr, "kelmo-run: %s", qPrintable(err));
    return 0;
  }
  return match.captured(1).toDouble();
}

double windowSeconds(const Scenario& scenario, const QString& output, int jobs, double& totalWork) {
  BenchDialogs dialogs;
  CKmDlg::StartArguments arguments;
  arguments.parameterFile = scenario.parameterFile;
  arguments.outputFile = output;
  arguments.seed = kSeed;
  CKmDlg window(dialogs, arguments);
  Options options = window.options();
  options.parallelRuns = jobs;
  window.applyOptions(options);
  window.show();
  QApplication::processEvents();
  totalWork = kelmo::totalWork(window.experiment());
  auto* start = window.findChild<QPushButton*>(QStringLiteral("1001"));
  const auto begin = Clock::now();
  start->click();
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

QString writeExperiment(const QTemporaryDir& dir, const QString& name, const Experiment& e) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(QByteArray::fromStdString(parameterFileBytes(e)));
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;

  int repeat = 3;
  int jobs = 1;
  std::vector<Scenario> scenarios;
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  for (int i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--repeat") && i + 1 < arguments.size()) {
      repeat = std::max(1, arguments[++i].toInt());
    } else if (arguments[i] == QLatin1String("--jobs") && i + 1 < arguments.size()) {
      jobs = std::max(1, arguments[++i].toInt());
    } else {
      scenarios.push_back({arguments[i], QFileInfo(arguments[i]).absoluteFilePath()});
    }
  }
  QDir::setCurrent(dir.path());  // "~tmpdata.tmp" goes here
  if (scenarios.empty()) {
    Experiment longRuns;
    longRuns.mode = Mode::Single;
    longRuns.I = 2000000;
    longRuns.J = 2;
    scenarios.push_back({QStringLiteral("long runs (V_POP 10, I 2000000, J 2)"),
                         writeExperiment(dir, QStringLiteral("long.ul"), longRuns)});
    Experiment shortRuns;
    shortRuns.p1 = {10, 300, 10};
    shortRuns.I = 100;
    shortRuns.J = 30;
    scenarios.push_back({QStringLiteral("short runs (V_POP 10..300, I 100, J 30)"),
                         writeExperiment(dir, QStringLiteral("short.ul"), shortRuns)});
  }

  int status = 0;
  for (const Scenario& scenario : scenarios) {
    // Alternating, so that both meet the machine in the same state. The best of each gives the
    // rates; the ratio is the median of the ratios within a repeat, where a drift of a shared
    // machine's speed between repeats cancels out.
    double headless = 1e300;
    double window = 1e300;
    double work = 0;
    bool same = true;
    std::vector<double> ratios;
    for (int r = 0; r < repeat; ++r) {
      const double h = headlessSeconds(scenario, dir.filePath("headless.izl"), jobs);
      const double w = windowSeconds(scenario, dir.filePath("window.izl"), jobs, work);
      headless = std::min(headless, h);
      window = std::min(window, w);
      if (w > 0) ratios.push_back(h / w);
      same = same && slurp(dir.filePath("headless.izl")) == slurp(dir.filePath("window.izl"));
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t n = ratios.size();
    const double medianRatio =
        n == 0 ? 0 : (n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2);
    const double headlessRate = work / headless;
    const double windowRate = work / window;
    std::printf("%s: %.0f iterations%s\n", qPrintable(scenario.name), work,
                jobs > 1 ? qPrintable(QStringLiteral(", %1 runs at once").arg(jobs)) : "");
    std::printf("  kelmo-run: %12.0f iterations/s (%.3f s)\n", headlessRate, headless);
    std::printf("  window:    %12.0f iterations/s (%.3f s)\n", windowRate, window);
    std::printf(
        "  window / kelmo-run: %.1f %% (best of each), %.1f %% (median within a repeat)%s\n",
        100.0 * windowRate / headlessRate, 100.0 * medianRatio,
        same ? "" : "  (the files differ!)");
    if (!same) status = 1;
  }
  return status;
}
