#pragma once

// The window's view of a series whose runs compute on other threads (BackgroundSweep): every
// ~20 ms it shows the progress in the bars, panes and labels as a run one after the other shows
// it, passes the window's stop request on, and ends its event loop once the sweep is done. The
// "current run" is the one the file waits for: the lowest run in flight.

#include <QObject>
#include <QTimer>
#include <cstddef>

#include "core/sweep/sweep_plan.h"

class QLabel;
class QProgressBar;

namespace kelmo {

class BackgroundSweep;
class Engine;
class RunDisplay;

class ParallelRunWatch : public QObject {
  Q_OBJECT

 public:
  struct Views {
    RunDisplay* display = nullptr;
    QProgressBar* runBar = nullptr;    // 1032
    QProgressBar* totalBar = nullptr;  // 1081
    QLabel* indicator = nullptr;       // 1053: "NOVI" once a run's lines are written
  };

  // Nothing is owned; everything must outlive the watch. `counts` is the engine whose iteration,
  // I and work counts the display reads: the watch keeps them as the sweep's. `stopRequest` is
  // the window's flag.
  ParallelRunWatch(BackgroundSweep& sweep, const SweepPlan& plan, Views views, Engine& counts,
                   const bool& stopRequest);

  // Processes the window's events, showing the progress, until the sweep is done.
  void runUntilDone();

  // One look at the sweep.
  void poll();

 private:
  void showRun();
  void showBars();

  BackgroundSweep& m_sweep;
  const SweepPlan& m_plan;
  Views m_views;
  Engine& m_counts;
  const bool& m_stopRequest;
  QTimer m_timer;
  int m_runsWritten = 0;
  std::size_t m_shownTask = static_cast<std::size_t>(-1);
  std::size_t m_shownCombination = static_cast<std::size_t>(-1);
  int m_shownRunBar = -1;
  int m_shownTotalBar = -1;
};

}  // namespace kelmo
