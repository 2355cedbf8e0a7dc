#pragma once

// How a run talks to the outside: once per iteration (stop request, progress, event processing)
// and once per result line. The window and the headless runner each supply their own.

#include <string_view>

namespace kelmo {

class IterationHook {
 public:
  virtual ~IterationHook() = default;
  // Read once per iteration, right after the hit test; true ends the run after this iteration.
  virtual bool stopRequested() = 0;
  // After every iteration that goes on: the run's progress (0-100) and the whole run's (0-100).
  // The window processes pending events here.
  virtual void iterationDone(int runPercent, int totalPercent) = 0;
};

class ResultSink {
 public:
  virtual ~ResultSink() = default;
  // One result line in Windows-1250 bytes, "\n" for every line end (the last character is one).
  virtual void resultLine(std::string_view line) = 0;
};

}  // namespace kelmo
