#pragma once

// The single writer of a sweep: takes finished runs in any order and writes their run groups
// strictly in task order (a run that finished early waits in memory), with each combination's
// "#ANA" lines after its last run. Every run group reaches the file in one write, so the file is
// always a prefix of complete combinations plus complete run groups.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/sweep/independent_run.h"
#include "core/sweep/sweep_file.h"
#include "core/sweep/sweep_plan.h"

namespace kelmo {

class OrderedWriter {
 public:
  // Writes tasks from `firstTask` on (a whole combination's first run). `latestLinePath` gets the
  // latest result line written, as "~tmpdata.tmp" does for a plain run; empty: no copy.
  OrderedWriter(const SweepPlan& plan, SweepFile& file, std::size_t firstTask,
                std::string latestLinePath);

  // Takes a finished run and writes every run group that is now next in order. False when the
  // file could not be written (nothing more is written then).
  bool accept(RunResult result);

  std::size_t nextTask() const { return next_; }
  bool finished() const { return next_ >= plan_.taskCount(); }
  bool failed() const { return failed_; }
  std::size_t waiting() const { return pending_.size(); }
  // File length at the end of the last complete combination (where a cut-back goes).
  std::uint64_t completeLength() const { return completeLength_; }
  int runsWritten() const { return runsWritten_; }
  long long evaluationsWritten() const { return evaluations_; }
  int lastEvaluations() const { return lastEvaluations_; }  // of the last run written

 private:
  bool writeNext(const RunResult& result);

  const SweepPlan& plan_;
  SweepFile& file_;
  std::string latestLinePath_;
  std::size_t next_;
  std::map<std::size_t, RunResult> pending_;
  std::uint64_t completeLength_;
  std::string group_;  // reused
  bool failed_ = false;
  int runsWritten_ = 0;
  long long evaluations_ = 0;
  int lastEvaluations_ = 0;
  // The aggregates of the combination being written.
  float hitCount_ = 0.0f;
  long long hitIterationSum_ = 0;
  int hitRuns_ = 0;
  double finalBestSum_ = 0.0;
};

}  // namespace kelmo
