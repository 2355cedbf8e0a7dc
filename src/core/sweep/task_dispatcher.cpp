/*
 * Tracks the next ungranted task, what each requester still wants and a queue of requesters
 * ordered by first request. handOut grants consecutive tasks from the front of that queue, up to a
 * limit tied to the writer.
 */
#include "core/sweep/task_dispatcher.h"

#include <algorithm>

namespace kelmo {

TaskDispatcher::TaskDispatcher(std::size_t firstTask, std::size_t endTask, int requesters,
                               std::size_t window)
    : next_(firstTask),
      end_(endTask),
      window_(std::max<std::size_t>(window, 1)),
      wants_(static_cast<std::size_t>(std::max(requesters, 0)), 0),
      queued_(wants_.size(), false),
      done_(wants_.size(), false) {}

void TaskDispatcher::want(int requester, std::size_t count) {
  const auto r = static_cast<std::size_t>(requester);
  if (requester < 0 || r >= wants_.size() || done_[r] || count == 0) return;
  wants_[r] += count;
  if (!queued_[r]) {
    queued_[r] = true;
    order_.push_back(requester);
  }
}

void TaskDispatcher::handOut(std::size_t writerNext, std::vector<Grant>& out) {
  const std::size_t limit = std::min(end_, writerNext + window_);
  while (!order_.empty()) {
    const int requester = order_.front();
    const auto r = static_cast<std::size_t>(requester);
    std::size_t count = 0;
    if (next_ < end_) {
      // With next_ 10, writerNext 8 and window 4 the limit is 12. A requester wanting 5 gets tasks
      // 10 and 11 and stays queued wanting 3, and the next pass returns here.
      if (next_ >= limit) return;  // the writer is a window behind: wait for it
      count = std::min(wants_[r], limit - next_);
    }
    out.push_back({requester, next_, count});
    next_ += count;
    wants_[r] -= count;
    // Once the tasks run out, each queued requester gets one zero-count grant and is marked done,
    // so want ignores it afterwards.
    if (count == 0) done_[r] = true;
    if (wants_[r] == 0 || done_[r]) {
      wants_[r] = 0;
      queued_[r] = false;
      order_.pop_front();
    }
  }
}

}  // namespace kelmo
