#pragma once

// Which run each worker of a sweep computes and how far it has come, for a display of progress:
// the workers write their own slot, any thread may read. A reader can see a slot between two
// writes (a new task with the iteration of the last one); the next look is right again.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace kelmo {

class RunsInFlight {
 public:
  using Clock = std::chrono::steady_clock;

  struct Run {
    std::size_t task = 0;
    int iteration = 0;          // the engine's current iteration
    Clock::time_point started;  // when the worker began the run
  };

  explicit RunsInFlight(int workers);

  // The worker's side.
  void starting(int worker, std::size_t task);
  void iteration(int worker, int iteration) {
    slots_[static_cast<std::size_t>(worker)].iteration.store(iteration, std::memory_order_relaxed);
  }
  void finished(int worker);

  // The run with the lowest task among those in flight: the one the file waits for.
  std::optional<Run> oldest() const;
  int workers() const { return count_; }

 private:
  static constexpr std::size_t kIdle = static_cast<std::size_t>(-1);
  // A cache line each, so that workers writing their iteration do not slow each other down.
  struct alignas(64) Slot {
    std::atomic<std::size_t> task{kIdle};
    std::atomic<int> iteration{0};
    std::atomic<Clock::rep> started{0};
  };
  std::unique_ptr<Slot[]> slots_;
  int count_;
};

}  // namespace kelmo
