#include "gui/run/gui_iteration_hook.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <algorithm>

#include "core/common/vector_state.h"

namespace kelmo {

namespace {

// Looks at the clock about every millisecond, at most every 1024 iterations.
constexpr qint64 kCheckTargetNs = 1'000'000;
constexpr int kMaxCheckEvery = 1024;
// Processing the events and painting the bars take their share of the run's time: events at
// most ~2 %, the bars at most ~1 % (a wide bar can cost milliseconds to paint in some styles and
// on a remote display), but never less often than every 200 and 500 ms. Painting the window once
// costs about a millisecond, so it still answers within some 50 ms.
constexpr qint64 kEventsShare = 50;
constexpr qint64 kBarsShare = 100;
constexpr qint64 kMaxEventGapNs = 200'000'000;
constexpr qint64 kMaxBarsGapNs = 500'000'000;

}  // namespace

GuiIterationHook::GuiIterationHook(const bool& stopRequest, QProgressBar* runBar,
                                   QProgressBar* totalBar, qint64 eventIntervalNs)
    : m_stopRequest(stopRequest),
      m_runBar(runBar),
      m_totalBar(totalBar),
      m_eventIntervalNs(eventIntervalNs),
      m_eventGapNs(eventIntervalNs) {
  m_clock.start();
}

void GuiIterationHook::iterationDone(int runPercent, int totalPercent) {
  m_runPercent = runPercent;
  m_totalPercent = totalPercent;
  if (++m_sinceCheck >= m_checkEvery) checkClock();
}

void GuiIterationHook::runStarting() {
  m_checkEvery = 1;
  m_sinceCheck = 0;
  m_lastCheckNs = m_clock.nsecsElapsed();
}

void GuiIterationHook::checkClock() {
  const qint64 now = m_clock.nsecsElapsed();
  const qint64 sinceCheck = now - m_lastCheckNs;
  // Fewer looks while they come too often, more as soon as they come too seldom.
  if (sinceCheck < kCheckTargetNs / 2) {
    m_checkEvery = std::min(m_checkEvery * 2, kMaxCheckEvery);
  } else if (sinceCheck > 2 * kCheckTargetNs) {
    m_checkEvery =
        static_cast<int>(std::max<qint64>(1, m_checkEvery * kCheckTargetNs / sinceCheck));
  }
  m_sinceCheck = 0;
  m_lastCheckNs = now;
  if (now - m_lastEventsNs < m_eventGapNs) return;

  qint64 start = now;
  if (now - m_lastBarsNs >= m_barsGapNs) {
    showProgress();  // the bars repaint themselves at once
    const qint64 painted = m_clock.nsecsElapsed();
    m_barsGapNs = std::clamp((painted - start) * kBarsShare, m_eventIntervalNs, kMaxBarsGapNs);
    m_lastBarsNs = start;
    start = painted;
  }
  QCoreApplication::processEvents();
  clearUpperVectorState();  // painting can leave the engine's arithmetic slow
  const qint64 done = m_clock.nsecsElapsed();
  m_eventGapNs = std::clamp((done - start) * kEventsShare, m_eventIntervalNs, kMaxEventGapNs);
  m_lastEventsNs = done;
  m_lastCheckNs = done;
}

void GuiIterationHook::showProgress() {
  // An edit during the run can leave the work done above a smaller total, or the iteration
  // above a smaller I: the bars then stay full.
  const int run = std::clamp(m_runPercent, 0, 100);
  const int total = std::clamp(m_totalPercent, 0, 100);
  if (run != m_shownRun) {
    m_runBar->setValue(run);
    m_shownRun = run;
  }
  if (total != m_shownTotal) {
    m_totalBar->setValue(total);
    m_shownTotal = total;
  }
}

}  // namespace kelmo
