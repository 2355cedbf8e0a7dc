#include "gui/run/parallel_run_watch.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <chrono>
#include <ctime>

#include "core/engine/engine.h"
#include "core/sweep/background_sweep.h"
#include "gui/run/run_display.h"

namespace kelmo {

namespace {

constexpr int kPollIntervalMs = 20;

// The wall-clock second at which a run began, from its start on the steady clock.
std::time_t wallClockOf(RunsInFlight::Clock::time_point started) {
  const auto ago =
      std::chrono::duration_cast<std::chrono::seconds>(RunsInFlight::Clock::now() - started);
  // A negative age is treated as zero. Example: a run started 7 s ago gives the current time minus
  // 7.
  return std::time(nullptr) - static_cast<std::time_t>(std::max<long long>(ago.count(), 0));
}

}  // namespace

ParallelRunWatch::ParallelRunWatch(BackgroundSweep& sweep, const SweepPlan& plan, Views views,
                                   Engine& counts, const bool& stopRequest)
    : m_sweep(sweep), m_plan(plan), m_views(views), m_counts(counts), m_stopRequest(stopRequest) {
  m_counts.settings.I = plan.settings.I;
  m_counts.state = EngineState{};
  // Example: 12 tasks with I = 1000 give 12000 iterations of total work.
  m_counts.state.totalWork = static_cast<double>(plan.taskCount()) * plan.settings.I;
  m_timer.setInterval(kPollIntervalMs);
  connect(&m_timer, &QTimer::timeout, this, &ParallelRunWatch::poll);
}

void ParallelRunWatch::runUntilDone() {
  QEventLoop loop;
  // poll was connected to the same timeout in the constructor, so it runs before this done check
  // on every tick.
  const QMetaObject::Connection quit = connect(&m_timer, &QTimer::timeout, &loop, [&] {
    if (m_sweep.done()) loop.quit();
  });
  m_timer.start();
  poll();
  // The loop is entered only if the first poll did not already find the sweep done.
  if (!m_sweep.done()) loop.exec();
  m_timer.stop();
  disconnect(quit);
  // This catches runs written between the last tick and the end of the sweep.
  poll();  // what was written last
}

void ParallelRunWatch::poll() {
  if (m_stopRequest) m_sweep.requestStop();
  const BackgroundSweep::Written written = m_sweep.written();
  if (written.runs > m_runsWritten) {
    m_runsWritten = written.runs;
    // Only the latest run's evaluations are shown; runs written between two polls are not shown
    // one by one.
    m_views.display->runFinished(written.lastEvaluations);
    m_views.indicator->setText(QStringLiteral("NOVI"));  // the latest line is in ~tmpdata.tmp
  }
  showRun();
  m_counts.state.workDone = static_cast<double>(m_sweep.iterationsDone());
  showBars();
}

void ParallelRunWatch::showRun() {
  const auto oldest = m_sweep.oldestRun();
  if (!oldest || oldest->task >= m_plan.taskCount()) return;
  m_counts.state.currentIteration = oldest->iteration;
  // The iteration updates on every poll, while the panes and run label change only when the oldest
  // task changes.
  if (oldest->task == m_shownTask) return;
  m_shownTask = oldest->task;
  const std::size_t combination = m_plan.combinationOf(oldest->task);
  // Several runs share a combination, so panes 0 to 3 are rewritten only when it changes.
  if (combination != m_shownCombination) {
    m_shownCombination = combination;
    const RunValues& values = m_plan.combinations[combination];
    m_views.display->sweepValue(0, values.V_POP);
    m_views.display->sweepValue(1, values.BR_B);
    m_views.display->sweepValue(2, values.M);
    m_views.display->sweepValue(3, values.BR_MUT);
  }
  m_views.display->runStartedAt(m_plan.runOf(oldest->task), wallClockOf(oldest->started));
}

void ParallelRunWatch::showBars() {
  const int I = m_counts.settings.I;
  const double total = m_counts.state.totalWork;
  const int run =
      I > 0 ? static_cast<int>(static_cast<long long>(m_counts.state.currentIteration) * 100 / I)
            : 0;
  const int whole = total > 0 ? static_cast<int>(m_counts.state.workDone * 100 / total) : 0;
  // A bar is set only when its clamped percentage changes.
  if (std::clamp(run, 0, 100) != m_shownRunBar) {
    m_shownRunBar = std::clamp(run, 0, 100);
    m_views.runBar->setValue(m_shownRunBar);
  }
  if (std::clamp(whole, 0, 100) != m_shownTotalBar) {
    m_shownTotalBar = std::clamp(whole, 0, 100);
    m_views.totalBar->setValue(m_shownTotalBar);
  }
}

}  // namespace kelmo
