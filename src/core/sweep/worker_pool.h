#pragma once

// Runs the tasks of a sweep on a pool of threads, each with its own engine, and hands every
// finished run to the thread that owns the pool.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/sweep/independent_run.h"
#include "core/sweep/ordered_writer.h"
#include "core/sweep/sweep_plan.h"

namespace kelmo {

class Engine;
class RunsInFlight;

// Threads that compute the tasks given to them, in the order given, and leave the finished runs
// for the owner to collect. Only the owner calls the member functions.
class WorkerPool {
 public:
  // Starts `threads` threads (fewer when the system cannot start that many; see started()).
  // `iterationsDone` counts the iterations of all of them (for progress). `inFlight`, when given,
  // shows which run each thread computes and how far it is; it caps the threads at its slots.
  WorkerPool(const SweepPlan& plan, int threads, std::atomic<long long>& iterationsDone,
             RunsInFlight* inFlight = nullptr);
  // Abandons what is left and waits for the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int started() const { return static_cast<int>(threads_.size()); }
  // Queues the tasks first .. first + count - 1.
  void add(std::size_t first, std::size_t count = 1);
  // No more tasks: each thread ends once the queue is empty.
  void close();
  // Ends the runs in progress unfinished (they are never collected) and drops the queue.
  void abandon();
  // Waits until a run is finished or every thread has ended, at most `timeout`, and appends the
  // finished runs to `out`. True when every thread had ended before these runs were taken, so
  // no run will follow them.
  bool collect(std::vector<RunResult>& out, std::chrono::microseconds timeout);

 private:
  void work(const SweepPlan& plan, std::atomic<long long>& iterationsDone, RunsInFlight* inFlight,
            int worker);
  void runTasks(Engine& engine, const SweepPlan& plan, std::atomic<long long>& iterationsDone,
                RunsInFlight* inFlight, int worker);

  std::mutex mutex_;
  std::condition_variable taskReady_;
  std::condition_variable resultReady_;
  std::deque<std::size_t> queue_;
  std::vector<RunResult> results_;
  bool closed_ = false;
  int running_ = 0;  // threads still in their loop
  std::atomic<bool> abandon_{false};
  std::vector<std::thread> threads_;
};

struct PoolOutcome {
  bool stopped = false;      // `shouldStop` said so: the runs in flight were abandoned
  bool writeFailed = false;  // the writer could not write; the pool stopped
  bool noWorker = false;     // no worker thread could be started, or all ran out of memory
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
