#pragma once

// The progress line of kelmo-run on a terminal: a bar with percentage, elapsed time and an
// estimate of the time left, redrawn at most five times a second.

#include <chrono>
#include <csignal>
#include <iosfwd>
#include <string>

#include "core/engine/engine.h"

namespace kelmo {

class ProgressBar : public IterationHook {
 public:
  // `out` null: draws nothing. The run stops once `*stop` is set (by a signal handler).
  ProgressBar(const Engine& engine, std::ostream* out, const volatile std::sig_atomic_t* stop);

  bool stopRequested() override;
  void iterationDone(int runPercent, int totalPercent) override;
  void finish();  // clears the bar's line
  // Redraws from the engine's work counts when the last drawing is old enough (for sweeps whose
  // workers count the work elsewhere).
  void refresh();

 private:
  void draw();

  const Engine& engine_;
  std::ostream* out_;
  const volatile std::sig_atomic_t* stop_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
  unsigned ticks_ = 0;
  bool drawn_ = false;
};

std::string formatDuration(double seconds);  // "hh:mm:ss"

}  // namespace kelmo
