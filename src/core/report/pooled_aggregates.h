#pragma once

// The aggregates of several combinations taken together: their hit counts added up, and their
// mean best values (ANA3) averaged with the runs of each as its weight. A combination whose
// aggregate was not written (or is not a number) adds nothing to that aggregate.

#include <cmath>
#include <cstdint>
#include <optional>

#include "core/analysis/hit_interval.h"
#include "core/runner/run_index.h"

namespace kelmo {

class PooledAggregates {
 public:
  void add(const RunRecord& record) {
    ++combinations_;
    if (const auto hits = hitCount(record.ANA1, record.runs)) {
      hits_ += *hits;
      hitRuns_ += record.runs;
    }
    if (record.runs > 0 && std::isfinite(record.ANA3) && record.ANA3 != RunRecord{}.ANA3) {
      weightedANA3_ += static_cast<double>(record.ANA3) * record.runs;
      ana3Runs_ += record.runs;
    }
  }

  std::int64_t combinations() const { return combinations_; }
  std::int64_t hits() const { return hits_; }
  std::int64_t hitRuns() const { return hitRuns_; }  // the runs behind the hit share
  std::optional<double> hitShare() const {
    if (hitRuns_ == 0) return std::nullopt;
    return static_cast<double>(hits_) / static_cast<double>(hitRuns_);
  }
  std::optional<HitInterval> hitInterval() const {
    if (hitRuns_ == 0) return std::nullopt;
    return wilsonInterval(static_cast<double>(hits_), static_cast<double>(hitRuns_));
  }
  std::optional<double> meanANA3() const {
    if (ana3Runs_ == 0) return std::nullopt;
    return weightedANA3_ / static_cast<double>(ana3Runs_);
  }

 private:
  std::int64_t combinations_ = 0;
  std::int64_t hits_ = 0;
  std::int64_t hitRuns_ = 0;
  double weightedANA3_ = 0.0;
  std::int64_t ana3Runs_ = 0;
};

}  // namespace kelmo
