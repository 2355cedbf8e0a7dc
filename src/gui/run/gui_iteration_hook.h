#pragma once

// The engine's per-iteration hook in the window. Between two iterations it answers the stop
// request, and when at least ~20 ms have passed it shows the latest progress in the two bars and
// lets the window process its pending events (the stop button, edits, the one-second timer,
// painting). Where processing or painting is dear, they come less often, so that they keep to a
// small share of the run's time (see the .cpp). The clock is read only every few iterations: how
// many adapts to the cost of an iteration, so that a cheap iteration does not pay for the clock
// and a dear one does not delay the events.

#include <QElapsedTimer>

#include "core/engine/run_hooks.h"

class QProgressBar;

namespace kelmo {

class GuiIterationHook : public IterationHook {
 public:
  static constexpr qint64 kEventIntervalNs = 20'000'000;

  // `stopRequest` is the window's flag, read after every iteration. The bars are not owned and
  // must outlive the hook. `eventIntervalNs` is the least time between two event processings
  // (and two repaints of the bars).
  GuiIterationHook(const bool& stopRequest, QProgressBar* runBar, QProgressBar* totalBar,
                   qint64 eventIntervalNs = kEventIntervalNs);

  bool stopRequested() override { return m_stopRequest; }
  void iterationDone(int runPercent, int totalPercent) override;

  // A run begins: its iterations may cost more than the last run's, so the clock is read after
  // its first iteration again.
  void runStarting();

  // Writes the latest percentages to the bars where they changed.
  void showProgress();

 private:
  void checkClock();

  const bool& m_stopRequest;
  QProgressBar* m_runBar;
  QProgressBar* m_totalBar;
  qint64 m_eventIntervalNs;
  qint64 m_eventGapNs;     // the least time from one event processing to the next
  qint64 m_barsGapNs = 0;  // and from one repaint of the bars to the next
  QElapsedTimer m_clock;
  qint64 m_lastCheckNs = 0;
  qint64 m_lastEventsNs = 0;
  qint64 m_lastBarsNs = 0;
  int m_runPercent = 0;
  int m_totalPercent = 0;
  int m_shownRun = -1;
  int m_shownTotal = -1;
  int m_checkEvery = 1;  // iterations between two looks at the clock
  int m_sinceCheck = 0;
};

}  // namespace kelmo
