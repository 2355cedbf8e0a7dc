#pragma once

// What the window shows of a run in progress: the swept values in status panes 0 to 3, the
// evaluations of the last run in pane 4, the run's and the whole run's elapsed time in panes 5
// and 6 (refreshed by a one-second timer), the run number in label 1052, and the estimated time
// left for the whole experiment beside the total bar.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <functional>

#include "core/runner/run_controller.h"

class QLabel;

namespace kelmo {

class Engine;
class GuiIterationHook;
class StatusPanes;

// "Vrsta: 01 h 02 min 05 sec (50 %)" for `label` "Vrsta": whole hours (not limited to 24),
// minutes and seconds of `seconds`, and `percent` rounded to a whole number.
QString elapsedText(const QString& label, long seconds, double percent);

// "Preostalo: 00 h 02 min 30 sec": the time left when `done` of `total` work took `elapsed`
// seconds, as kelmo-run's progress bar estimates it; "Preostalo: --" before anything is done.
QString timeLeftText(double elapsed, double done, double total);

class RunDisplay : public QObject, public RunObserver {
  Q_OBJECT

 public:
  struct Labels {
    QLabel* run = nullptr;       // 1052
    QLabel* timeLeft = nullptr;  // beside the total bar
  };

  // Nothing is owned; everything must outlive the display. The engine's iteration, I and work
  // counts give the percentages. `hook` (may be null) hears when a run starts. `p3Changed` is
  // called when the record's P3 values were zeroed or put back by a tournament run.
  RunDisplay(StatusPanes* panes, Labels labels, const Engine& engine, GuiIterationHook* hook,
             std::function<void()> p3Changed);

  // The start of the whole run: zero times in panes 4 to 6, the clock and the timer started.
  void start();
  // The end of the whole run: the timer stopped, panes 0 to 3 emptied, pane 6 at 100 %, label
  // 1052 back to "Vrsta", no time left shown.
  void finish();

  void sweepValue(int pane, int value) override;
  void runStarting(int run) override;
  // Panes 4 and 5 follow at the window's next event processing: a short run ends far more often
  // than the window can show it, and measuring the texts for their panes costs more than the run.
  void runFinished(int evaluations) override;
  void p3ValuesChanged() override;

  // A run that began earlier (on another thread) is now the one shown.
  void runStartedAt(int run, std::time_t started);

  // The timer's tick: panes 5 and 6 and the time left from the clock.
  void tick();

 private:
  void showFinishedRun();

  StatusPanes* m_panes;
  Labels m_labels;
  const Engine& m_engine;
  GuiIterationHook* m_hook;
  std::function<void()> m_p3Changed;
  QTimer m_timer;
  std::time_t m_start = 0;
  std::time_t m_runStart = 0;
  std::chrono::steady_clock::time_point m_started;
  long m_totalElapsed = 0;  // as the timer last computed them
  long m_runElapsed = 0;
  int m_finishedEvaluations = 0;
  bool m_finishedPending = false;
};

}  // namespace kelmo
