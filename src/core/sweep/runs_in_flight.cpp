/*
 * Keeps one slot per worker, at least one even for zero workers. A worker fills its slot when it
 * starts a run and marks it idle when the run ends, and oldest scans all slots for the lowest task
 * in flight.
 */
#include "core/sweep/runs_in_flight.h"

#include <algorithm>

namespace kelmo {

RunsInFlight::RunsInFlight(int workers)
    : slots_(std::make_unique<Slot[]>(static_cast<std::size_t>(std::max(workers, 1)))),
      count_(std::max(workers, 1)) {}

void RunsInFlight::starting(int worker, std::size_t task) {
  Slot& slot = slots_[static_cast<std::size_t>(worker)];
  slot.iteration.store(0, std::memory_order_relaxed);
  slot.started.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
  // The task is stored last with release, so a reader that loads this task with acquire also sees
  // the start time stored for it.
  slot.task.store(task, std::memory_order_release);
}

void RunsInFlight::finished(int worker) {
  slots_[static_cast<std::size_t>(worker)].task.store(kIdle, std::memory_order_release);
}

std::optional<RunsInFlight::Run> RunsInFlight::oldest() const {
  std::optional<Run> found;
  for (int w = 0; w < count_; ++w) {
    const Slot& slot = slots_[static_cast<std::size_t>(w)];
    const std::size_t task = slot.task.load(std::memory_order_acquire);
    // Idle slots and tasks no lower than the best so far are skipped: with slots on task 9, idle
    // and task 4, the result is task 4.
    if (task == kIdle || (found && found->task <= task)) continue;
    found = Run{task, slot.iteration.load(std::memory_order_relaxed),
                Clock::time_point(Clock::duration(slot.started.load(std::memory_order_relaxed)))};
  }
  return found;
}

}  // namespace kelmo
