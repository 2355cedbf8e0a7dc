#pragma once

// kelmo-mpi: rank 0 reads the experiment, hands the runs out to every rank on request (itself
// included) and writes the output file with the same ordered writer as kelmo-run --jobs; every
// rank computes runs on --jobs threads of its own.

#include <csignal>
#include <string>
#include <vector>

#include "cli/sweep_backend.h"
#include "mpi/mpi_transport.h"

namespace kelmo {

// Rank 0's side.
class MpiBackend : public SweepBackend {
 public:
  PoolOutcome execute(const SweepPlan& plan, OrderedWriter& writer, int jobs,
                      std::atomic<long long>& iterationsDone,
                      const std::function<bool()>& shouldStop) override;

  // After kelmo-run's logic has returned on rank 0 (the file written or cut back, the messages
  // given): tells ranks that never got a plan to end with `exitCode`, or tells the computing
  // ranks to end and waits for them; a rank that does not end in time aborts the job.
  void finish(int exitCode);

 private:
  bool started_ = false;
  std::vector<bool> ended_;  // by rank: its threads have ended (it said kBye)
  int endedCount_ = 0;
  Outbox outbox_;
  void noteEnded(int rank);
};

// Every other rank: waits for the plan, computes the tasks it is given until told to end, and
// asks rank 0 to stop the job when `stopSignal` is set. The exit code.
int runMpiWorker(const volatile std::sig_atomic_t* stopSignal);

// kelmo-mpi's --help.
extern const char* const kMpiUsage;

}  // namespace kelmo
