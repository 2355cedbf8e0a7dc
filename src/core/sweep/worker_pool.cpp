#include "core/sweep/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>

#include "core/engine/engine.h"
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

}  // namespace

WorkerPool::WorkerPool(const SweepPlan& plan, int threads, std::atomic<long long>& iterationsDone,
                       RunsInFlight* inFlight) {
  threads = std::max(threads, 1);
  if (inFlight) threads = std::min(threads, inFlight->workers());
  threads_.reserve(static_cast<std::size_t>(threads));
  std::lock_guard lock(mutex_);  // the threads wait for it before they count themselves out
  running_ = threads;
  for (int t = 0; t < threads; ++t) {
    try {
      threads_.emplace_back(&WorkerPool::work, this, std::cref(plan), std::ref(iterationsDone),
                            inFlight, t);
    } catch (const std::system_error&) {
      // Out of threads or of address space for their stacks: the threads started so far do all
      // the work, and the file is the same.
      running_ -= threads - t;
      break;
    }
  }
}

WorkerPool::~WorkerPool() {
  abandon();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::add(std::size_t first, std::size_t count) {
  {
    std::lock_guard lock(mutex_);
    for (std::size_t task = first; task < first + count; ++task) queue_.push_back(task);
  }
  if (count == 1) {
    taskReady_.notify_one();
  } else {
    taskReady_.notify_all();
  }
}

void WorkerPool::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  taskReady_.notify_all();
}

void WorkerPool::abandon() {
  {
    std::lock_guard lock(mutex_);
    abandon_ = true;
    queue_.clear();
  }
  taskReady_.notify_all();
}

bool WorkerPool::collect(std::vector<RunResult>& out, std::chrono::microseconds timeout) {
  std::unique_lock lock(mutex_);
  resultReady_.wait_for(lock, timeout, [&] { return !results_.empty() || running_ == 0; });
  const bool ended = running_ == 0;
  for (RunResult& result : results_) out.push_back(std::move(result));
  results_.clear();
  return ended;
}

void WorkerPool::work(const SweepPlan& plan, std::atomic<long long>& iterationsDone,
                      RunsInFlight* inFlight, int worker) {
  // Where memory runs out (many threads under an address-space limit), a thread that cannot get
  // its engine or finish a run hands its task back and ends; the others do the work. If none is
  // left, the owner finds the sweep unfinished.
  std::unique_ptr<Engine> engine;
  try {
    engine = std::make_unique<Engine>();
  } catch (const std::bad_alloc&) {
  }
  if (engine) runTasks(*engine, plan, iterationsDone, inFlight, worker);
  std::lock_guard lock(mutex_);
  --running_;
  resultReady_.notify_one();
}

void WorkerPool::runTasks(Engine& engine, const SweepPlan& plan,
                          std::atomic<long long>& iterationsDone, RunsInFlight* inFlight,
                          int worker) {
  engine.settings = plan.settings;
  WorkerHook hook(abandon_, iterationsDone, engine.state, inFlight, worker);
  engine.setIterationHook(&hook);
  for (;;) {
    std::size_t task;
    {
      std::unique_lock lock(mutex_);
      taskReady_.wait(lock, [&] { return abandon_ || closed_ || !queue_.empty(); });
      if (abandon_ || queue_.empty()) break;
      task = queue_.front();
      queue_.pop_front();
    }
    if (inFlight) inFlight->starting(worker, task);
    RunResult result;
    try {
      result = runIndependent(engine, plan, task);
    } catch (const std::bad_alloc&) {
      if (inFlight) inFlight->finished(worker);
      std::lock_guard lock(mutex_);
      queue_.push_front(task);
      taskReady_.notify_one();
      break;
    }
    if (inFlight) inFlight->finished(worker);
    hook.publish();
    if (result.stopped) break;
    std::lock_guard lock(mutex_);
    results_.push_back(std::move(result));
    resultReady_.notify_one();
  }
  engine.setIterationHook(nullptr);
}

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
  WorkerPool pool(plan, workers, iterationsDone, inFlight);
  if (pool.started() == 0) {
    outcome.noWorker = true;
    return outcome;
  }
  const std::size_t end = plan.taskCount();
  const std::size_t window = kLookAheadPerWorker * static_cast<std::size_t>(pool.started());
  std::size_t next = writer.nextTask();
  const auto handOut = [&] {
    const std::size_t limit = std::min(end, writer.nextTask() + window);
    if (next < limit) pool.add(next, limit - next);
    next = std::max(next, limit);
    if (next >= end) pool.close();
  };
  handOut();
  std::vector<RunResult> batch;
  for (;;) {
    const bool allEnded = pool.collect(batch, std::chrono::milliseconds(50));
    for (RunResult& result : batch) {
      if (!writer.accept(std::move(result))) outcome.writeFailed = true;
    }
    batch.clear();
    if (!outcome.writeFailed) handOut();
    if (!outcome.writeFailed && !writer.finished() && shouldStop()) outcome.stopped = true;
    if (outcome.writeFailed || outcome.stopped) {
      pool.abandon();
      break;
    }
    if (writer.finished()) break;
    if (allEnded) {
      outcome.noWorker = true;  // every thread ran out of memory with tasks left
      break;
    }
  }
  return outcome;
}

}  // namespace kelmo
