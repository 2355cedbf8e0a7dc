#pragma once

// A sweep of independent runs computed by a worker pool and written by its ordered writer on a
// thread of their own, so that the thread that starts it (a window's) stays free: it looks at
// the progress whenever it likes, may ask for a stop, and finishes the sweep once it is done.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/sweep/ordered_writer.h"
#include "core/sweep/runs_in_flight.h"
#include "core/sweep/sweep_file.h"
#include "core/sweep/sweep_plan.h"
#include "core/sweep/worker_pool.h"

namespace kelmo {

class BackgroundSweep {
 public:
  // What the writer has done so far.
  struct Written {
    int runs = 0;             // run groups written
    int lastEvaluations = 0;  // the evaluation count of the last of them
    std::size_t nextTask = 0;
  };

  // Starts writing the plan's tasks from the beginning into `file` (open, and positioned where
  // the sweep begins), with `workers` threads; `latestLinePath` as for OrderedWriter. The plan
  // and the file must outlive the sweep.
  BackgroundSweep(const SweepPlan& plan, SweepFile& file, int workers, std::string latestLinePath);
  // Abandons the runs in flight if it is still going, and waits for its threads.
  ~BackgroundSweep();
  BackgroundSweep(const BackgroundSweep&) = delete;
  BackgroundSweep& operator=(const BackgroundSweep&) = delete;

  // The runs in flight are abandoned; their lines are never written.
  void requestStop() { stop_.store(true, std::memory_order_relaxed); }
  // Every run written, or stopped, or failed: finish() will not wait.
  bool done() const { return done_.load(std::memory_order_acquire); }
  long long iterationsDone() const { return iterations_.load(std::memory_order_relaxed); }
  Written written() const;
  // The run the file waits for (the lowest task in flight), if any.
  std::optional<RunsInFlight::Run> oldestRun() const { return inFlight_.oldest(); }

  // Waits for the sweep to end; a sweep that did not write every run (stopped, failed or without
  // a worker) is cut back to its last complete combination. Then the file is closed. Call once.
  struct Outcome {
    PoolOutcome pool;
    bool complete = false;  // every run written
    bool fileOk = false;    // every write, the cut-back and the close succeeded
  };
  Outcome finish();

 private:
  void run(int workers);

  const SweepPlan& plan_;
  SweepFile& file_;
  OrderedWriter writer_;
  RunsInFlight inFlight_;
  std::atomic<long long> iterations_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  mutable std::mutex mutex_;
  Written written_;  // under mutex_
  PoolOutcome outcome_;
  std::thread thread_;
  bool finished_ = false;
};

}  // namespace kelmo
