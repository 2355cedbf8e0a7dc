#include "core/sweep/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/engine/engine.h"
#include "core/sweep/independent_run.h"
#include "core/sweep/runs_in_flight.h"

namespace kelmo {
namespace {

// How far ahead of the writer the workers may run: bounds the runs waiting in memory.
constexpr std::size_t kLookAheadPerWorker = 16;

// A worker's iteration hook: stops when the pool is abandoned, and adds its iterations to the
// shared count in batches so that workers do not contend for it every iteration. With a display
// watching, it also shows how far the worker's run has come.
class WorkerHook : public IterationHook {
 public:
  WorkerHook(const std::atomic<bool>& abandon, std::atomic<long long>& total,
             const EngineState& state, RunsInFlight* inFlight, int worker)
      : abandon_(abandon), total_(total), state_(state), inFlight_(inFlight), worker_(worker) {}
  ~WorkerHook() override { publish(); }
  bool stopRequested() override { return abandon_.load(std::memory_order_relaxed); }
  void iterationDone(int, int) override {
    if (inFlight_) inFlight_->iteration(worker_, state_.currentIteration);
    if (++local_ == 256) publish();
  }
  void publish() {
    total_.fetch_add(local_, std::memory_order_relaxed);
    local_ = 0;
  }

 private:
  const std::atomic<bool>& abandon_;
  std::atomic<long long>& total_;
  const EngineState& state_;
  RunsInFlight* inFlight_;
  int worker_;
  long long local_ = 0;
};

struct Shared {
  std::mutex mutex;
  std::condition_variable resultReady;
  std::condition_variable spaceFree;
  std::vector<RunResult> results;
  std::size_t nextToHand = 0;
  std::size_t written = 0;  // the writer's next task
  int running = 0;          // workers still in their loop
  std::atomic<bool> abandon{false};
};

void workerLoop(const SweepPlan& plan, Shared& shared, std::size_t window,
                std::atomic<long long>& iterationsDone, RunsInFlight* inFlight, int worker) {
  auto engine = std::make_unique<Engine>();
  engine->settings = plan.settings;
  WorkerHook hook(shared.abandon, iterationsDone, engine->state, inFlight, worker);
  engine->setIterationHook(&hook);
  const std::size_t end = plan.taskCount();
  for (;;) {
    std::size_t task;
    {
      std::unique_lock lock(shared.mutex);
      shared.spaceFree.wait(lock, [&] {
        return shared.abandon || shared.nextToHand >= end ||
               shared.nextToHand < shared.written + window;
      });
      if (shared.abandon || shared.nextToHand >= end) break;
      task = shared.nextToHand++;
    }
    if (inFlight) inFlight->starting(worker, task);
    RunResult result = runIndependent(*engine, plan, task);
    if (inFlight) inFlight->finished(worker);
    hook.publish();
    if (result.stopped) break;
    std::lock_guard lock(shared.mutex);
    shared.results.push_back(std::move(result));
    shared.resultReady.notify_one();
  }
  std::lock_guard lock(shared.mutex);
  --shared.running;
  shared.resultReady.notify_one();
}

}  // namespace

int coreCount() {
  // The cores this process may run on: a batch scheduler's task or taskset gives it fewer than
  // the machine has, and more workers than cores only make every run slower.
  cpu_set_t cores;
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

PoolOutcome runWithWorkers(const SweepPlan& plan, OrderedWriter& writer, int workers,
                           std::atomic<long long>& iterationsDone,
                           const std::function<bool()>& shouldStop, RunsInFlight* inFlight) {
  PoolOutcome outcome;
  workers = std::max(workers, 1);
  if (inFlight) workers = std::min(workers, inFlight->workers());
  Shared shared;
  shared.nextToHand = writer.nextTask();
  shared.written = writer.nextTask();
  shared.running = workers;
  const std::size_t window = kLookAheadPerWorker * static_cast<std::size_t>(workers);
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(workers));
  for (int w = 0; w < workers; ++w) {
    try {
      threads.emplace_back(workerLoop, std::cref(plan), std::ref(shared), window,
                           std::ref(iterationsDone), inFlight, w);
    } catch (const std::system_error&) {
      // Out of threads or of address space for their stacks: the workers started so far do all
      // the work, and the file is the same.
      std::lock_guard lock(shared.mutex);
      shared.running -= workers - w;
      break;
    }
  }
  if (threads.empty()) {
    outcome.noWorker = true;
    return outcome;
  }

  std::vector<RunResult> batch;
  for (;;) {
    bool allExited;
    {
      std::unique_lock lock(shared.mutex);
      shared.resultReady.wait_for(lock, std::chrono::milliseconds(50),
                                  [&] { return !shared.results.empty() || shared.running == 0; });
      batch.swap(shared.results);
      allExited = shared.running == 0;
    }
    for (RunResult& result : batch) {
      if (!writer.accept(std::move(result))) outcome.writeFailed = true;
    }
    batch.clear();
    {
      std::lock_guard lock(shared.mutex);
      shared.written = writer.nextTask();
    }
    shared.spaceFree.notify_all();
    if (!outcome.writeFailed && !writer.finished() && shouldStop()) outcome.stopped = true;
    if (outcome.writeFailed || outcome.stopped) {
      {
        std::lock_guard lock(shared.mutex);
        shared.abandon = true;
      }
      shared.spaceFree.notify_all();
      break;
    }
    if (writer.finished() || allExited) break;
  }
  for (std::thread& t : threads) t.join();
  return outcome;
}

}  // namespace kelmo
