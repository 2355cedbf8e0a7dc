/*
 * Runs runWithWorkers on one thread over a writer that appends to the sweep file. The thread
 * publishes its progress under a mutex for written(). finish() joins the thread, keeps only
 * complete combinations and closes the file.
 */
#include "core/sweep/background_sweep.h"

#include <system_error>
#include <utility>

namespace kelmo {

BackgroundSweep::BackgroundSweep(const SweepPlan& plan, SweepFile& file, int workers,
                                 std::string latestLinePath)
    : plan_(plan),
      file_(file),
      writer_(plan, file, 0, std::move(latestLinePath)),
      inFlight_(workers) {
  // If no thread can be started, the outcome says so and the sweep counts as done at once.
  try {
    thread_ = std::thread(&BackgroundSweep::run, this, workers);
  } catch (const std::system_error&) {
    outcome_.noWorker = true;
    done_.store(true, std::memory_order_release);
  }
}

BackgroundSweep::~BackgroundSweep() {
  requestStop();
  if (thread_.joinable()) thread_.join();
}

void BackgroundSweep::run(int workers) {
  const auto noteWritten = [this] {
    std::lock_guard lock(mutex_);
    written_ = Written{writer_.runsWritten(), writer_.lastEvaluations(), writer_.nextTask()};
  };
  // Called on this thread after every batch of runs written and at least every 50 ms.
  const auto shouldStop = [&] {
    noteWritten();
    return stop_.load(std::memory_order_relaxed);
  };
  // outcome_ is written here and read by finish() only after the join.
  outcome_ = runWithWorkers(plan_, writer_, workers, iterations_, shouldStop, &inFlight_);
  noteWritten();
  done_.store(true, std::memory_order_release);
}

BackgroundSweep::Written BackgroundSweep::written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

BackgroundSweep::Outcome BackgroundSweep::finish() {
  if (thread_.joinable()) thread_.join();
  Outcome result;
  // A second call returns a default Outcome and touches the file no more.
  if (finished_) return result;
  finished_ = true;
  result.pool = outcome_;
  result.complete = writer_.finished() && !outcome_.writeFailed;
  // Only complete combinations stay, as after an interrupted kelmo-run --jobs.
  const bool cutOk = result.complete || file_.cutBack(writer_.completeLength());
  const bool closed = file_.close();
  result.fileOk = !outcome_.writeFailed && cutOk && closed;
  return result;
}

}  // namespace kelmo
