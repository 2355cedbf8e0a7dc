/*
 * Builds a sweep plan from an experiment and hashes its experiment part. makeSweepPlan collects
 * every combination through a visitor, then keeps the combination numbers of the requested shard.
 * fitsInAPlan applies the same P3 zeroing before counting, so its answer matches the plan that
 * would be built.
 */
#include "core/sweep/sweep_plan.h"

#include "core/runner/run_plan.h"
#include "core/sweep/sweep_codec.h"

namespace kelmo {

std::uint64_t SweepPlan::fingerprint() const {
  std::string bytes;
  encodeSettings(bytes, settings);
  appendValue(bytes, J);
  for (const RunValues& v : combinations) appendValue(bytes, v);
  // FNV-1a over the encoded experiment.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

bool fitsInAPlan(const Experiment& experiment) {
  Experiment planned = experiment;
  if (planned.tournament()) zeroP3ForTournament(planned);
  return combinationCount(planned) <= kMaxPlannedCombinations;
}

SweepPlan makeSweepPlan(const Experiment& experiment, const std::string& projectName,
                        std::uint32_t seed, std::optional<ShardSpec> shard) {
  SweepPlan plan;
  plan.settings = EngineSettings::fromExperiment(experiment, projectName);
  plan.seed = seed;
  plan.J = experiment.J;
  plan.shard = shard;
  Experiment planned = experiment;
  if (planned.tournament()) zeroP3ForTournament(planned);
  struct Collect : CombinationVisitor {
    std::vector<RunValues>& out;
    explicit Collect(std::vector<RunValues>& o) : out(o) {}
    // Both callbacks return true, so the enumeration always runs to its end.
    bool enterLevel(int, int) override { return true; }
    bool combination(const RunValues& values) override {
      out.push_back(values);
      return true;
    }
  } collect(plan.combinations);
  enumerateCombinations(planned, collect);
  for (std::size_t c = 0; c < plan.combinations.size(); ++c) {
    // With count 3 and index 2, c mod 3 must be 1, which selects combinations 1, 4, 7 and so on.
    // Without a shard every c is taken, and selected stays ascending either way.
    if (!shard || static_cast<int>(c % static_cast<std::size_t>(shard->count)) == shard->index - 1)
      plan.selected.push_back(c);
  }
  return plan;
}

}  // namespace kelmo
