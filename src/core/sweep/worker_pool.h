#pragma once

// Runs the tasks of a sweep on a pool of threads, each with its own engine, and hands every
// finished run to the ordered writer on the calling thread.

#include <atomic>
#include <functional>

#include "core/sweep/ordered_writer.h"
#include "core/sweep/sweep_plan.h"

namespace kelmo {

class RunsInFlight;

struct PoolOutcome {
  bool stopped = false;      // `shouldStop` said so: the runs in flight were abandoned
  bool writeFailed = false;  // the writer could not write; the pool stopped
  bool noWorker = false;     // not one worker thread could be started; nothing was run
};

// Runs the plan's tasks from writer.nextTask() to the end with `workers` threads (at least 1;
// fewer when the system cannot start that many).
// `iterationsDone` counts the iterations of all workers (for progress). `shouldStop` is called on
// the calling thread after every run written and at least every 50 ms; true abandons the runs
// in flight (their lines are never written). `inFlight`, when given (with a slot for every
// worker), shows which run each worker computes and how far it is.
PoolOutcome runWithWorkers(const SweepPlan& plan, OrderedWriter& writer, int workers,
                           std::atomic<long long>& iterationsDone,
                           const std::function<bool()>& shouldStop,
                           RunsInFlight* inFlight = nullptr);

// The number of workers "every core" means: the cores this process may run on.
int coreCount();

}  // namespace kelmo
