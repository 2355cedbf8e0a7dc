// The text results view on a long output file: the time to open it (lines read and the first
// screen painted), the time to scroll to the end and paint there, and the memory the view takes,
// against the file's size.
//
//   kelmo_text_view_bench [--megabytes N] [OUTPUT.izl]
//
// Without a file it writes an output file of about N MB (default 200) in a temporary folder:
// a sweep's "#PAR" lines, result lines of the default print format and the aggregate lines.
// Peak memory is the process's high-water mark (VmHWM); the figure that matters is its growth
// while the view opens and scrolls, which the goal keeps under 1.5 x the file's size.

#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "gui/dialogs/dialog_service.h"
#include "gui/results/crezdlg.h"
#include "gui/results/text_view_area.h"

namespace {

using namespace kelmo;
using Clock = std::chrono::steady_clock;

class BenchDialogs final : public DialogService {
 public:
  void message(QWidget*, const QString& text, MessageIcon, const QString&) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
  }
  int question(QWidget*, const QString&, const QString&, int, const QString&,
               const QString&) override {
    return kAnswerCancel;
  }
  QString openFile(QWidget*, const FileDialogRequest&) override { return {}; }
  QString saveFile(QWidget*, const FileDialogRequest&) override { return {}; }
};

// The process's peak resident memory in KiB.
long peakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Resets the high-water mark to the current resident size, where the kernel allows it.
void resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

void writeOutputFile(const QString& path, long long megabytes) {
  std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (!out) qFatal("cannot write %s", qPrintable(path));
  const long long target = megabytes * 1024 * 1024;
  long long written = 0;
  int run = 0;
  char line[256];
  while (written < target) {
    ++run;
    written += std::fprintf(out, "#PAR V_POP=%d, BR_B=26, M=5, BR_MUT=3, VRSTA=%d/10\r\n",
                            10 + 10 * (run / 10 % 30), run % 10 + 1);
    for (int i = 0; i < 40; ++i) {
      const int n =
          std::snprintf(line, sizeof line, "%5d: 10110011100011110000111101 x=%f, f(x)=%f\r\n",
                        i * 25, 0.25 / (i + 1), 1.0 - 0.06 / (i + 1));
      written += static_cast<long long>(std::fwrite(line, 1, static_cast<std::size_t>(n), out));
    }
    if (run % 10 == 0) written += std::fprintf(out, "#ANA1 0.50\r\n#ANA2 57\r\n#ANA3 0.999997\r\n");
  }
  std::fclose(out);
}

// User and system time of the process: what the machine's other load does not inflate.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  long long megabytes = 200;
  QString path;
  const QStringList arguments = app.arguments();
  for (int i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--megabytes" && i + 1 < arguments.size()) {
      megabytes = arguments[++i].toLongLong();
    } else {
      path = arguments[i];
    }
  }
  QTemporaryDir dir;
  if (path.isEmpty()) {
    path = dir.filePath("long.izl");
    writeOutputFile(path, megabytes);
  }
  const double fileMiB = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);

  BenchDialogs dialogs;
  resetPeak();
  const long before = peakKiB();

  // Open: the lines are read, the window is shown and its first screen painted.
  const double cpuBefore = cpuSeconds();
  auto start = Clock::now();
  CRezDlg view(dialogs, nullptr, path);
  if (!view.create()) return 1;
  const double readSeconds = secondsSince(start);
  const double readCpu = cpuSeconds();
  view.show();
  view.area()->viewport()->repaint();
  QApplication::processEvents();
  const double openSeconds = secondsSince(start);

  // End: to the last line, painted.
  start = Clock::now();
  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
  QApplication::sendEvent(view.area(), &end);
  view.area()->viewport()->repaint();
  QApplication::processEvents();
  const double endSeconds = secondsSince(start);
  const bool atEnd = view.area()->verticalPosition() == view.area()->verticalScrollBar()->maximum();

  const long after = peakKiB();
  const double grownMiB = static_cast<double>(after - before) / 1024.0;
  std::printf("file: %.1f MiB, %lld lines\n", fileMiB,
              static_cast<long long>(view.lines().lineCount()));
  std::printf("open (read + first paint): %.3f s (lines read in %.3f s, %.3f s of CPU)\n",
              openSeconds, readSeconds, readCpu - cpuBefore);
  std::printf("scroll to the end (+ paint): %.4f s%s\n", endSeconds, atEnd ? "" : " (NOT AT END)");
  std::printf("peak memory: %.1f MiB before opening, %.1f MiB after (+%.1f MiB, %.2f x the file)\n",
              before / 1024.0, after / 1024.0, grownMiB, grownMiB / fileMiB);
  std::printf("whole process peak / file size: %.2f\n", (after / 1024.0) / fileMiB);
  return atEnd ? 0 : 1;
}
