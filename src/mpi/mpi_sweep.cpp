#include "mpi/mpi_sweep.h"

#include <mpi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "core/engine/engine.h"
#include "core/sweep/independent_run.h"
#include "core/sweep/sweep_codec.h"

namespace kelmo {
namespace {

constexpr int kTagResult = 1;  // worker -> rank 0: the last run's result (empty at first)
constexpr int kTagTask = 2;    // rank 0 -> worker: the next task, or kNoMoreTasks
constexpr std::uint64_t kNoMoreTasks = std::numeric_limits<std::uint64_t>::max();
constexpr int kGo = -1;  // the first broadcast: a plan follows; otherwise the exit code
// How far ahead of the writer the ranks may run: bounds the runs waiting in memory.
constexpr std::size_t kLookAheadPerRank = 16;
// Rank 0's sleep between two looks for a message: doubled while none arrives.
constexpr std::chrono::microseconds kShortestPause{20};
constexpr std::chrono::microseconds kLongestPause{2000};

void broadcastStatus(int status) { MPI_Bcast(&status, 1, MPI_INT, 0, MPI_COMM_WORLD); }

void sendTask(int rank, std::uint64_t task) {
  MPI_Send(&task, 1, MPI_UINT64_T, rank, kTagTask, MPI_COMM_WORLD);
}

}  // namespace

PoolOutcome MpiBackend::execute(const SweepPlan& plan, OrderedWriter& writer,
                                std::atomic<long long>& iterationsDone,
                                const std::function<bool()>& shouldStop) {
  started_ = true;
  broadcastStatus(kGo);
  std::string bytes = encodePlan(plan);
  std::uint64_t size = bytes.size();
  MPI_Bcast(&size, 1, MPI_UINT64_T, 0, MPI_COMM_WORLD);
  MPI_Bcast(bytes.data(), static_cast<int>(size), MPI_BYTE, 0, MPI_COMM_WORLD);

  int ranks = 1;
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  if (ranks == 1) {
    workersDone_ = true;
    return runWithWorkers(plan, writer, 1, iterationsDone, shouldStop);
  }

  PoolOutcome outcome;
  const std::size_t end = plan.taskCount();
  const std::size_t window = kLookAheadPerRank * static_cast<std::size_t>(ranks - 1);
  std::size_t nextTask = writer.nextTask();
  std::deque<int> waiting;  // ranks that asked while the writer was too far behind
  int working = ranks - 1;
  std::string message;
  auto lastCheck = std::chrono::steady_clock::now();
  std::chrono::microseconds pause = kShortestPause;
  const auto serve = [&](int rank) {
    if (outcome.stopped || outcome.writeFailed || nextTask >= end) {
      sendTask(rank, kNoMoreTasks);
      --working;
    } else if (nextTask < writer.nextTask() + window) {
      sendTask(rank, nextTask++);
    } else {
      waiting.push_back(rank);
    }
  };
  while (working > 0) {
    int arrived = 0;
    MPI_Status status;
    MPI_Iprobe(MPI_ANY_SOURCE, kTagResult, MPI_COMM_WORLD, &arrived, &status);
    if (!arrived) {
      // Rank 0 only waits: it sleeps instead of spinning so that it leaves its core to a
      // computing rank, and sleeps longer the longer nothing arrives, so that long runs do not
      // cost thousands of wake-ups a second while short ones are still answered quickly.
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, kLongestPause);
    } else {
      pause = kShortestPause;
      int count = 0;
      MPI_Get_count(&status, MPI_BYTE, &count);
      message.resize(static_cast<std::size_t>(count));
      MPI_Recv(message.data(), count, MPI_BYTE, status.MPI_SOURCE, kTagResult, MPI_COMM_WORLD,
               MPI_STATUS_IGNORE);
      if (!message.empty()) {
        RunResult result;
        if (!decodeRunResult(message, result) || !writer.accept(std::move(result))) {
          outcome.writeFailed = true;
        }
        iterationsDone += plan.settings.I;
      }
      serve(status.MPI_SOURCE);
      for (std::size_t n = waiting.size(); n > 0; --n) {
        const int rank = waiting.front();
        waiting.pop_front();
        serve(rank);
      }
    }
    const auto now = std::chrono::steady_clock::now();
    if ((arrived || now - lastCheck > std::chrono::milliseconds(50)) && !outcome.stopped &&
        !writer.finished()) {
      lastCheck = now;
      if (shouldStop()) outcome.stopped = true;
    }
    // A stop or a failure does not wait for the runs in flight: finish() ends the job.
    if (outcome.stopped || outcome.writeFailed) return outcome;
  }
  workersDone_ = true;
  return outcome;
}

void MpiBackend::finish(int exitCode) {
  if (!started_) {
    broadcastStatus(exitCode);
  } else if (!workersDone_) {
    MPI_Abort(MPI_COMM_WORLD, exitCode);
  }
}

int runMpiWorker() {
  int status = 0;
  MPI_Bcast(&status, 1, MPI_INT, 0, MPI_COMM_WORLD);
  if (status != kGo) return status;
  std::uint64_t size = 0;
  MPI_Bcast(&size, 1, MPI_UINT64_T, 0, MPI_COMM_WORLD);
  std::string bytes(size, '\0');
  MPI_Bcast(bytes.data(), static_cast<int>(size), MPI_BYTE, 0, MPI_COMM_WORLD);
  SweepPlan plan;
  if (!decodePlan(bytes, plan)) return 1;
  auto engine = std::make_unique<Engine>();
  engine->settings = plan.settings;
  std::string reply;  // empty: the first request
  for (;;) {
    MPI_Send(reply.data(), static_cast<int>(reply.size()), MPI_BYTE, 0, kTagResult, MPI_COMM_WORLD);
    std::uint64_t task = kNoMoreTasks;
    MPI_Recv(&task, 1, MPI_UINT64_T, 0, kTagTask, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    if (task == kNoMoreTasks || task >= plan.taskCount()) return 0;
    reply = encodeRunResult(runIndependent(*engine, plan, static_cast<std::size_t>(task)));
  }
}

}  // namespace kelmo
