#pragma once

// kelmo-mpi: rank 0 reads the experiment, hands runs out to the other ranks on request and
// writes the output file with the same ordered writer as kelmo-run --jobs; the other ranks only
// compute.

#include "cli/sweep_backend.h"

namespace kelmo {

// Rank 0's side: the runs go to the other ranks (to a thread of its own when it is alone).
class MpiBackend : public SweepBackend {
 public:
  PoolOutcome execute(const SweepPlan& plan, OrderedWriter& writer,
                      std::atomic<long long>& iterationsDone,
                      const std::function<bool()>& shouldStop) override;

  // After kelmo-run's logic has returned on rank 0: tells ranks that never got a plan to end
  // with `exitCode`, or aborts the job when ranks are still computing abandoned runs.
  void finish(int exitCode);

 private:
  bool started_ = false;
  bool workersDone_ = false;
};

// The other ranks: waits for the plan, computes runs until told to stop; the exit code.
int runMpiWorker();

}  // namespace kelmo
