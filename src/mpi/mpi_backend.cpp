#include <iostream>
#include <thread>

#include "core/sweep/sweep_codec.h"
#include "core/sweep/task_dispatcher.h"
#include "mpi/mpi_sweep.h"

namespace kelmo {
namespace {

// How far ahead of the writer the threads of all ranks may run: bounds the runs waiting in
// memory.
constexpr std::size_t kLookAheadPerThread = 16;
// How long rank 0 waits for the other ranks to end once it has told them to.
constexpr std::chrono::seconds kEndWait{5};
constexpr int kRank0 = 0;

}  // namespace

void MpiBackend::noteEnded(int rank) {
  if (rank > 0 && rank < static_cast<int>(ended_.size()) && !ended_[rank]) {
    ended_[rank] = true;
    ++endedCount_;
  }
}

PoolOutcome MpiBackend::execute(const SweepPlan& plan, OrderedWriter& writer, int jobs,
                                std::atomic<long long>& iterationsDone,
                                const std::function<bool()>& shouldStop) {
  started_ = true;
  broadcastStart(plan, jobs);
  const int threads = jobs == 0 ? coreCount() : jobs;
  const ThreadCounts counts = gatherThreadCounts(threads);
  if (counts.ranksShortOfCores > 0) {
    std::cerr << "kelmo-mpi: warning: " << counts.ranksShortOfCores
              << " rank(s) may use fewer cores than their --jobs threads; give each rank as many "
                 "cores (mpirun --map-by slot:PE=N or --bind-to none, srun --cpus-per-task=N)\n";
  }
  int ranks = 1;
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  ended_.assign(static_cast<std::size_t>(ranks), false);
  if (ranks == 1) return runWithWorkers(plan, writer, threads, iterationsDone, shouldStop);

  PoolOutcome outcome;
  WorkerPool pool(plan, threads, iterationsDone);
  const auto window = static_cast<std::size_t>(std::max<long long>(counts.threads, 1) *
                                               static_cast<long long>(kLookAheadPerThread));
  TaskDispatcher dispatcher(writer.nextTask(), plan.taskCount(), ranks, window);
  dispatcher.want(kRank0, static_cast<std::size_t>(pool.started()));
  bool poolEnded = pool.started() == 0;
  std::vector<RunResult> runs;
  std::vector<TaskDispatcher::Grant> grants;
  std::string message;
  WorkReport report;
  PollPause pause;
  auto lastCheck = std::chrono::steady_clock::now();
  const auto accept = [&](RunResult& run) {
    if (!outcome.writeFailed && !writer.accept(std::move(run))) outcome.writeFailed = true;
  };
  for (;;) {
    // Runs of this rank's threads: each one finished asks for the next.
    if (!poolEnded) {
      poolEnded = pool.collect(runs, pause.current());
    } else {
      std::this_thread::sleep_for(pause.current());
    }
    bool active = !runs.empty();
    for (RunResult& run : runs) accept(run);
    dispatcher.want(kRank0, runs.size());
    runs.clear();
    // Messages of the other ranks.
    while (const auto incoming = receiveWaiting(MPI_ANY_SOURCE, message)) {
      active = true;
      if (incoming->tag == kReport) {
        if (!decodeWorkReport(message, report)) {
          std::cerr << "kelmo-mpi: rank " << incoming->source << " sent a damaged report\n";
          MPI_Abort(MPI_COMM_WORLD, 1);
        }
        for (RunResult& run : report.runs) accept(run);
        iterationsDone += static_cast<long long>(report.runs.size()) * plan.settings.I;
        dispatcher.want(incoming->source, report.wanted);
      } else if (incoming->tag == kStopRequest) {
        outcome.stopped = true;
      } else if (incoming->tag == kBye) {
        noteEnded(incoming->source);
      }
    }
    // New tasks for whoever asked.
    dispatcher.handOut(writer.nextTask(), grants);
    for (const TaskDispatcher::Grant& grant : grants) {
      if (grant.requester != kRank0) {
        outbox_.send(grant.requester, kGrant, encodeGrant(grant.first, grant.count));
      } else if (grant.count > 0) {
        pool.add(grant.first, grant.count);
      } else {
        pool.close();
      }
    }
    grants.clear();
    outbox_.progress();

    const auto now = std::chrono::steady_clock::now();
    if ((active || now - lastCheck > std::chrono::milliseconds(50)) && !outcome.stopped &&
        !writer.finished()) {
      lastCheck = now;
      if (shouldStop()) outcome.stopped = true;
    }
    // A stop or a failure does not wait for the runs in flight: finish() ends the other ranks.
    if (outcome.stopped || outcome.writeFailed || writer.finished()) break;
    if (poolEnded && endedCount_ == ranks - 1) {
      outcome.noWorker = true;  // every rank has ended without a thread to compute
      break;
    }
    pause.after(active);
  }
  if (writer.finished()) outcome.stopped = false;  // nothing was left to stop
  return outcome;
}

void MpiBackend::finish(int exitCode) {
  if (!started_) {
    broadcastExitCode(exitCode);
    return;
  }
  const int ranks = static_cast<int>(ended_.size());
  for (int rank = 1; rank < ranks; ++rank) {
    if (!ended_[rank]) outbox_.send(rank, kStop, std::string());
  }
  // The other ranks abandon their runs and end; their last reports are read and dropped.
  const auto until = std::chrono::steady_clock::now() + kEndWait;
  std::string message;
  PollPause pause;
  while (endedCount_ < ranks - 1) {
    bool active = false;
    while (const auto incoming = receiveWaiting(MPI_ANY_SOURCE, message)) {
      active = true;
      if (incoming->tag == kBye) noteEnded(incoming->source);
    }
    outbox_.progress();
    if (std::chrono::steady_clock::now() > until) {
      std::cerr << "kelmo-mpi: " << ranks - 1 - endedCount_
                << " rank(s) did not end when told to; the job is aborted\n";
      MPI_Abort(MPI_COMM_WORLD, exitCode != 0 ? exitCode : 1);
    }
    pause.after(active);
    std::this_thread::sleep_for(pause.current());
  }
  outbox_.flush(std::chrono::seconds(1));
}

}  // namespace kelmo
