/*
 * Runs a rank other than 0: it takes the start broadcast, reports its thread count, then loops
 * feeding granted tasks into a WorkerPool and sending finished runs back as reports, ending with
 * kBye once the pool has ended. A grant of zero tasks closes the pool; kStop or a local stop
 * signal abandons it, and from then on finished runs are not sent.
 */
#include <climits>
#include <iostream>

#include "core/sweep/sweep_codec.h"
#include "mpi/mpi_sweep.h"

namespace kelmo {
namespace {

constexpr int kRank0 = 0;

void sendToRank0(int tag, const std::string& bytes) {
  MPI_Send(bytes.data(), static_cast<int>(bytes.size()), MPI_BYTE, kRank0, tag, MPI_COMM_WORLD);
}

// One report, or one per run when together they would not fit in one message.
void sendReport(std::uint32_t wanted, std::vector<RunResult>& runs) {
  // MPI counts are int, so a report over INT_MAX bytes is split into one message per run, and only
  // the first of them carries the wanted count.
  std::string bytes = encodeWorkReport(wanted, runs);
  if (bytes.size() <= INT_MAX) {
    sendToRank0(kReport, bytes);
    return;
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    bytes = encodeWorkReport(i == 0 ? wanted : 0, {runs[i]});
    if (bytes.size() > INT_MAX) {
      std::cerr << "kelmo-mpi: the lines of one run are too large to send\n";
      MPI_Abort(MPI_COMM_WORLD, 1);
    }
    sendToRank0(kReport, bytes);
  }
}

}  // namespace

int runMpiWorker(const volatile std::sig_atomic_t* stopSignal) {
  int exitCode = 0;
  const std::optional<MpiStart> start = receiveStart(exitCode);
  if (!start) {
    if (exitCode == 1) {
      std::cerr << "kelmo-mpi: the sweep sent by rank 0 cannot be read\n";
      MPI_Abort(MPI_COMM_WORLD, 1);
    }
    return exitCode;
  }
  const int threads = start->jobs == 0 ? coreCount() : start->jobs;
  gatherThreadCounts(threads);
  std::atomic<long long> iterations{0};
  WorkerPool pool(start->plan, threads, iterations);
  std::vector<RunResult> runs;
  // The first report carries no runs: it only asks rank 0 for as many tasks as the pool reports
  // started.
  sendReport(static_cast<std::uint32_t>(pool.started()), runs);
  bool closed = false;  // no task is left
  bool stopping = false;
  std::string message;
  PollPause pause;
  for (;;) {
    bool active = false;
    while (const auto incoming = receiveWaiting(kRank0, message)) {
      active = true;
      std::uint64_t first = 0, count = 0;
      if (incoming->tag == kGrant && decodeGrant(message, first, count)) {
        if (count > 0 && !stopping) {
          pool.add(first, count);
        } else {
          closed = true;
          pool.close();
        }
      } else if (incoming->tag == kStop) {
        stopping = true;
        pool.abandon();
      }
    }
    if (*stopSignal && !stopping) {
      // A stop signal to this rank (Ctrl+C on mpirun reaches every rank): the whole job stops.
      sendToRank0(kStopRequest, std::string());
      stopping = true;
      pool.abandon();
    }
    const bool ended = pool.collect(runs, pause.current());
    if (!runs.empty()) {
      active = true;
      // Once closed, wanted is 0, so rank 0 is asked for nothing more; until then each finished
      // run asks for one more task.
      if (!stopping) sendReport(closed ? 0 : static_cast<std::uint32_t>(runs.size()), runs);
      runs.clear();
    }
    if (ended) break;
    pause.after(active);
  }
  sendToRank0(kBye, std::string());
  return 0;
}

}  // namespace kelmo
