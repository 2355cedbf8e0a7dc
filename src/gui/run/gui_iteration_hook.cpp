#include "gui/run/gui_iteration_hook.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <algorithm>

namespace kelmo {

namespace {

// Looks at the clock about every millisecond, at most every 1024 iterations.
constexpr qint64 kCheckTargetNs = 1'000'000;
constexpr int kMaxCheckEvery = 1024;

}  // namespace

GuiIterationHook::GuiIterationHook(const bool& stopRequest, QProgressBar* runBar,
                                   QProgressBar* totalBar, qint64 eventIntervalNs)
    : m_stopRequest(stopRequest),
      m_runBar(runBar),
      m_totalBar(totalBar),
      m_eventIntervalNs(eventIntervalNs) {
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
  if (now - m_lastEventsNs < m_eventIntervalNs) return;

  showProgress();
  QCoreApplication::processEvents();
  m_lastEventsNs = m_clock.nsecsElapsed();
  m_lastCheckNs = m_lastEventsNs;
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
