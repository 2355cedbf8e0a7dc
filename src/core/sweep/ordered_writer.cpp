/*
 * Writes finished runs in task order. accept parks each result in pending_ keyed by its task, then
 * drains pending_ for as long as the next task is there, so run 7 arriving before run 6 waits for
 * 6. writeNext formats one run group and keeps the combination's running aggregates. After the
 * J-th run it appends the #ANA lines and records the file length as the cut-back point.
 */
#include "core/sweep/ordered_writer.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "core/runner/output_file.h"
#include "core/runner/output_format.h"

namespace kelmo {

OrderedWriter::OrderedWriter(const SweepPlan& plan, SweepFile& file, std::size_t firstTask,
                             std::string latestLinePath)
    : plan_(plan),
      file_(file),
      latestLinePath_(std::move(latestLinePath)),
      next_(firstTask),
      completeLength_(file.length()) {}

bool OrderedWriter::accept(RunResult result) {
  // Results for tasks already written (below next_) are dropped. After a failure every result is
  // refused.
  if (failed_ || result.task < next_) return !failed_;
  pending_.emplace(result.task, std::move(result));
  // next_ is looked up afresh after each write because it moves on: with next_ = 3 and tasks 4 and
  // 5 pending nothing is written, then task 3 arriving writes 3, 4 and 5.
  for (auto it = pending_.find(next_); it != pending_.end(); it = pending_.find(next_)) {
    const bool ok = writeNext(it->second);
    pending_.erase(it);
    if (!ok) {
      failed_ = true;
      pending_.clear();
      return false;
    }
    ++next_;
  }
  return true;
}

bool OrderedWriter::writeNext(const RunResult& r) {
  const int j = plan_.runOf(r.task);
  // j counts the runs of a combination from 1, so j == 1 starts a new combination's aggregates.
  if (j == 1) {
    hitCount_ = 0.0f;
    hitIterationSum_ = 0;
    hitRuns_ = 0;
    finalBestSum_ = 0.0;
  }
  group_.clear();
  appendCrlf(group_, parLine(plan_.combinations[plan_.combinationOf(r.task)], j, plan_.J));
  for (const std::string& line : r.lines) appendCrlf(group_, line);
  if (r.hitFlag == 1) {
    hitCount_ += 1;
    hitIterationSum_ += r.hitIteration;
    hitRuns_ += 1;
  }
  finalBestSum_ += r.finalBest;
  const bool lastRun = j == plan_.J;
  if (lastRun) {
    // The same arithmetic as the plain run controller's aggregate lines.
    Aggregates aggregates;
    aggregates.hitShare = hitCount_ / static_cast<float>(plan_.J);
    // Integer division: an iteration sum of 25 over 2 hit runs gives 12, and no hit gives -1.
    aggregates.meanHitIteration = hitRuns_ > 0 ? static_cast<int>(hitIterationSum_ / hitRuns_) : -1;
    aggregates.meanFinalBest = finalBestSum_ / plan_.J;
    appendCrlf(group_, anaLines(aggregates));
  }
  if (!file_.write(group_)) return false;
  // Only the end of a whole combination becomes completeLength_, so a sweep cut back there never
  // keeps part of a combination.
  if (lastRun) completeLength_ = file_.length();
  ++runsWritten_;
  evaluations_ += r.evaluations;
  lastEvaluations_ = r.evaluations;
  if (!latestLinePath_.empty() && !r.lines.empty()) {
    std::string latest;
    appendCrlf(latest, r.lines.back());
    // A copy that cannot be written is skipped: the output file is what matters.
    if (const int fd = openLatestLineFile(latestLinePath_); fd >= 0) {
      [[maybe_unused]] const ssize_t written = ::write(fd, latest.data(), latest.size());
      ::close(fd);
    }
  }
  return true;
}

}  // namespace kelmo
