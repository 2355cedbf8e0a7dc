/*
 * Writes the sweep report on a QThread while the calling thread runs a local event loop that a 50
 * ms timer polls. The worker and the poll share only two atomics. The worker stores its percentage
 * in `done` and reads `cancel`. The poll copies `done` into the progress window and sets `cancel`
 * when "Prekini" was pressed. Each gnuplot the report starts runs as a child process of the worker
 * and is killed once `cancel` is set. The call returns only after the worker has ended and the
 * progress window is hidden.
 */
#include "gui/analysis/sweep_report_job.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

#include "gui/dialogs/cporukadlg.h"

namespace kelmo {
namespace {

// gnuplot on the worker thread, ended when the user cancels.
ReportGnuplotRun runGnuplot(const QString& program, const std::string& scriptPath,
                            const std::atomic<bool>& cancel) {
  ReportGnuplotRun run;
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, {QFile::decodeName(QByteArray::fromStdString(scriptPath))});
  // waitForStarted uses Qt's default timeout. A gnuplot that cannot be started returns the run
  // without `started` being set.
  if (!process.waitForStarted()) return run;
  run.started = true;
  // The wait is cut into 50 ms slices rather than one blocking wait, so a cancel is noticed within
  // about 50 ms.
  while (process.state() != QProcess::NotRunning) {
    if (cancel) {
      process.kill();
      process.waitForFinished();
      run.cancelled = true;
      return run;
    }
    process.waitForFinished(50);
  }
  // A crashed or killed process reports -1 rather than whatever exitCode holds.
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  // Standard output goes to the null device, so only standard error is collected, and it is read
  // once the process has exited.
  run.errors = process.readAllStandardError().toStdString();
  return run;
}

}  // namespace

SweepReportOutcome runSweepReportJob(const std::vector<RunRecord>& records,
                                     const SweepReportRequest& request,
                                     const QString& gnuplotProgram, CPorukaDlg& progress,
                                     QWidget* owner) {
  std::atomic<int> done{0};
  std::atomic<bool> cancel{false};
  SweepReportOutcome outcome;
  // The lambda captures locals by reference. That holds because worker->wait() below keeps them
  // alive until the thread has ended, and `outcome` is read only after that wait.
  std::unique_ptr<QThread> worker(QThread::create([&] {
    outcome = writeSweepReport(
        records, request,
        [&](const std::string& script) { return runGnuplot(gnuplotProgram, script, cancel); },
        [&](int percent) {
          done = percent;
          // Returning false after a cancel tells writeSweepReport to stop between its steps.
          return !cancel;
        });
  }));

  progress.setRange(0, 100);
  // An already shown window is reused as it is; create() disables the owner's top-level window.
  if (!progress.isVisible()) progress.create(owner);
  QEventLoop loop;
  // finished is emitted on the worker thread, so the quit is queued and runs inside loop.exec()
  // even when the worker ends before exec starts.
  QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
  QTimer poll;
  poll.setInterval(50);
  // checkCancel() also processes pending events and clears its flag, so each press of "Prekini" is
  // turned into the cancel once.
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    progress.setPosition(done);
    if (progress.checkCancel()) cancel = true;
  });
  worker->start();
  poll.start();
  loop.exec();
  // Destroying a QThread that is still running is fatal, so the thread is joined before the
  // unique_ptr releases it.
  worker->wait();
  poll.stop();
  progress.destroy();
  return outcome;
}

}  // namespace kelmo
