#pragma once

// Who computes the runs of a sweep of independent runs: the threads of this process, or the
// ranks of an MPI job. Either way the calling thread's writer puts them into the file.

#include <atomic>
#include <functional>

#include "core/sweep/ordered_writer.h"
#include "core/sweep/sweep_plan.h"
#include "core/sweep/worker_pool.h"

namespace kelmo {

class SweepBackend {
 public:
  virtual ~SweepBackend() = default;
  // Runs the writer's remaining tasks (see runWithWorkers for the arguments).
  virtual PoolOutcome execute(const SweepPlan& plan, OrderedWriter& writer,
                              std::atomic<long long>& iterationsDone,
                              const std::function<bool()>& shouldStop) = 0;
};

class ThreadBackend : public SweepBackend {
 public:
  explicit ThreadBackend(int workers) : workers_(workers) {}
  PoolOutcome execute(const SweepPlan& plan, OrderedWriter& writer,
                      std::atomic<long long>& iterationsDone,
                      const std::function<bool()>& shouldStop) override {
    return runWithWorkers(plan, writer, workers_, iterationsDone, shouldStop);
  }

 private:
  int workers_;
};

}  // namespace kelmo
