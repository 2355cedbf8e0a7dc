#pragma once

// What the window shows of a run in progress: the swept values in status panes 0 to 3, the
// evaluations of the last run in pane 4, the run's and the whole run's elapsed time in panes 5
// and 6 (refreshed by a one-second timer), and the run number in label 1052.

#include <QObject>
#include <QTimer>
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

class RunDisplay : public QObject, public RunObserver {
  Q_OBJECT

 public:
  // Nothing is owned; everything must outlive the display. `p3Changed` is called when the record's
  // P3 values were zeroed or put back by a tournament run.
  RunDisplay(StatusPanes* panes, QLabel* runLabel, const Engine& engine, GuiIterationHook& hook,
             std::function<void()> p3Changed);

  // The start of the whole run: zero times in panes 4 to 6, the clock and the timer started.
  void start();
  // The end of the whole run: the timer stopped, panes 0 to 3 emptied, pane 6 at 100 %, label
  // 1052 back to "Vrsta".
  void finish();

  void sweepValue(int pane, int value) override;
  void runStarting(int run) override;
  void runFinished(int evaluations) override;
  void p3ValuesChanged() override;

  // The timer's tick: panes 5 and 6 from the clock.
  void tick();

 private:
  StatusPanes* m_panes;
  QLabel* m_runLabel;
  const Engine& m_engine;
  GuiIterationHook& m_hook;
  std::function<void()> m_p3Changed;
  QTimer m_timer;
  std::time_t m_start = 0;
  std::time_t m_runStart = 0;
  long m_totalElapsed = 0;  // as the timer last computed them
  long m_runElapsed = 0;
};

}  // namespace kelmo
