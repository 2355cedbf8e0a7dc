#pragma once

// How the tasks of a sweep are shared out among those who compute them (a pool of threads, the
// ranks of an MPI job): in task order, to whoever asked first, and never further ahead of the
// writer than a window, so that the runs waiting in memory for their turn stay bounded.

#include <cstddef>
#include <deque>
#include <vector>

namespace kelmo {

class TaskDispatcher {
 public:
  struct Grant {
    int requester = 0;
    std::size_t first = 0;
    std::size_t count = 0;  // 0: no task is left; the requester gets no more grants
    bool operator==(const Grant&) const = default;
  };

  // Tasks firstTask .. endTask - 1 for requesters 0 .. requesters - 1; at most `window` tasks
  // (at least 1) past the writer's next task.
  TaskDispatcher(std::size_t firstTask, std::size_t endTask, int requesters, std::size_t window);

  // `requester` asks for `count` more tasks (a finished run asks for the next one).
  void want(int requester, std::size_t count);
  // Hands out what may go now that the writer waits for task `writerNext`: appends the grants to
  // `out`, the earliest request first. Consecutive tasks go to one requester in one grant.
  void handOut(std::size_t writerNext, std::vector<Grant>& out);

  std::size_t nextTask() const { return next_; }
  // Tasks asked for and not yet granted.
  std::size_t wanted(int requester) const { return wants_[static_cast<std::size_t>(requester)]; }

 private:
  std::size_t next_;
  std::size_t end_;
  std::size_t window_;
  std::vector<std::size_t> wants_;
  std::vector<bool> queued_;  // in order_
  std::vector<bool> done_;    // told that no task is left
  std::deque<int> order_;     // requesters that want tasks, the earliest first
};

}  // namespace kelmo
