#pragma once

// Who computes the runs of a sweep of independent runs: the threads of this process, or the
// ranks of an MPI job with threads of their own. Either way the calling thread's writer puts
// them into the file.

#include <atomic>
#include <functional>

#include "core/sweep/ordered_writer.h"
#include "core/sweep/sweep_plan.h"
#include "core/sweep/worker_pool.h"

namespace kelmo {

class SweepBackend {
 public:
  virtual ~SweepBackend() = default;
  // Runs the writer's remaining tasks with `jobs` threads in each process (0: one per core the
  // process may use); see runWithWorkers for the other arguments.
  virtual PoolOutcome execute(const SweepPlan& plan, OrderedWriter& writer, int jobs,
                              std::atomic<long long>& iterationsDone,
                              const std::function<bool()>& shouldStop) = 0;
};

class ThreadBackend : public SweepBackend {
 public:
  PoolOutcome execute(const SweepPlan& plan, OrderedWriter& writer, int jobs,
                      std::atomic<long long>& iterationsDone,
                      const std::function<bool()>& shouldStop) override {
    return runWithWorkers(plan, writer, jobs == 0 ? coreCount() : jobs, iterationsDone, shouldStop);
  }
};

}  // namespace kelmo
