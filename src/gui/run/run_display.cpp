/*
 * Formats run progress and writes it into the status panes and labels. start resets the texts and
 * starts a one-second timer whose tick recomputes elapsed times and percentages from the engine's
 * counts. runFinished only records the evaluations and queues one zero-delay call, so many
 * finishes between two event processings are shown once. finish stops the timer and shows any
 * pending finished run before clearing the panes.
 */
#include "gui/run/run_display.h"

#include <QLabel>

#include "core/engine/engine.h"
#include "gui/main_window/status_panes.h"
#include "gui/run/gui_iteration_hook.h"

namespace kelmo {

namespace {

QString hoursMinutesSeconds(long seconds) {
  // Hours are not wrapped. Example: 3725 s gives "01 h 02 min 05 sec".
  return QString::asprintf("%02ld h %02d min %02d sec", seconds / 3600,
                           static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

}  // namespace

QString elapsedText(const QString& label, long seconds, double percent) {
  // %.0lf rounds, so 49.6 shows as "50".
  return label + QStringLiteral(": ") + hoursMinutesSeconds(seconds) +
         QString::asprintf(" (%.0lf %%)", percent);
}

QString timeLeftText(double elapsed, double done, double total) {
  // The negated test also rejects NaN, not only zero or negative work.
  if (!(done > 0)) return QStringLiteral("Preostalo: --");
  // This extrapolates linearly. Example: 60 s for 25 of 100 gives 60 * 75 / 25 = 180 s, "00 h 03
  // min 00 sec". Once done reaches total, nothing is left.
  const double left = done < total ? elapsed * (total - done) / done : 0.0;
  return QStringLiteral("Preostalo: ") + hoursMinutesSeconds(static_cast<long>(left));
}

RunDisplay::RunDisplay(StatusPanes* panes, Labels labels, const Engine& engine,
                       GuiIterationHook* hook, std::function<void()> p3Changed)
    : m_panes(panes),
      m_labels(labels),
      m_engine(engine),
      m_hook(hook),
      m_p3Changed(std::move(p3Changed)) {
  m_timer.setInterval(1000);
  connect(&m_timer, &QTimer::timeout, this, &RunDisplay::tick);
}

void RunDisplay::start() {
  m_panes->setPaneText(4, QStringLiteral("Broj evaluacija = 0"));
  m_panes->setPaneText(5, elapsedText(QStringLiteral("Vrsta"), 0, 0));
  m_panes->setPaneText(6, elapsedText(QStringLiteral("Ukupno"), 0, 0));
  m_labels.timeLeft->setText(timeLeftText(0, 0, 0));
  m_start = std::time(nullptr);
  m_runStart = m_start;
  // The time-left estimate uses the steady clock, so a change to the wall clock does not bend it;
  // the elapsed panes use time_t seconds.
  m_started = std::chrono::steady_clock::now();
  m_totalElapsed = 0;
  m_runElapsed = 0;
  m_timer.start();
}

void RunDisplay::finish() {
  m_timer.stop();
  // This shows the pending run at once; clearing the flag turns the already queued single shot
  // into a no-op.
  showFinishedRun();
  for (int pane = 0; pane < 4; ++pane) m_panes->setPaneText(pane, QString());
  m_panes->setPaneText(6, elapsedText(QStringLiteral("Ukupno"), m_totalElapsed, 100));
  m_labels.run->setText(QStringLiteral("Vrsta"));
  m_labels.timeLeft->clear();
}

void RunDisplay::sweepValue(int pane, int value) {
  m_panes->setPaneText(pane, QString::asprintf("parametar %d = %d", pane + 1, value));
}

void RunDisplay::runStarting(int run) { runStartedAt(run, std::time(nullptr)); }

void RunDisplay::runStartedAt(int run, std::time_t started) {
  m_runStart = started;
  // Painted with the window's next event processing, at most ~20 ms later: painting it at once
  // would cost more than a short run.
  m_labels.run->setText(QString::asprintf("%d. vrsta", run));
  if (m_hook) m_hook->runStarting();
}

void RunDisplay::runFinished(int evaluations) {
  m_finishedEvaluations = evaluations;
  // While a display is pending, later finishes only overwrite the count, so only one call is ever
  // queued.
  if (m_finishedPending) return;
  m_finishedPending = true;
  QTimer::singleShot(0, this, &RunDisplay::showFinishedRun);
}

void RunDisplay::showFinishedRun() {
  // tick and finish also call this, so the queued call may find nothing left to show.
  if (!m_finishedPending) return;
  m_finishedPending = false;
  m_panes->setPaneText(4, QString::asprintf("Broj evaluacija = %d", m_finishedEvaluations));
  // The run time shown here is the one the timer last computed, paired with 100 %.
  m_panes->setPaneText(5, elapsedText(QStringLiteral("Vrsta"), m_runElapsed, 100));
}

void RunDisplay::p3ValuesChanged() {
  if (m_p3Changed) m_p3Changed();
}

void RunDisplay::tick() {
  // A run that ended before this tick shows first; the tick's times then replace its time.
  showFinishedRun();
  const std::time_t now = std::time(nullptr);
  // The run time counts from m_runStart, which runStartedAt sets, possibly in the past for a run
  // begun on another thread.
  m_runElapsed = static_cast<long>(now - m_runStart);
  m_totalElapsed = static_cast<long>(now - m_start);
  const double runPercent =
      m_engine.settings.I > 0 ? m_engine.state.currentIteration * 100.0 / m_engine.settings.I : 0;
  const double totalPercent =
      m_engine.state.totalWork > 0 ? m_engine.state.workDone * 100.0 / m_engine.state.totalWork : 0;
  m_panes->setPaneText(5, elapsedText(QStringLiteral("Vrsta"), m_runElapsed, runPercent));
  m_panes->setPaneText(6, elapsedText(QStringLiteral("Ukupno"), m_totalElapsed, totalPercent));
  // The time-left estimate uses fractional steady-clock seconds, while the panes use whole
  // wall-clock seconds.
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
  m_labels.timeLeft->setText(
      timeLeftText(elapsed, m_engine.state.workDone, m_engine.state.totalWork));
}

}  // namespace kelmo
