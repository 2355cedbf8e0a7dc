/*
 * Tests that each sweep run can be reproduced on its own: independentRunState derives a generator
 * state from the seed and the run number, and runIndependent must give the same lines, evaluation
 * count and final best whether its Engine is fresh or has already run other tasks. The same file
 * checks that the sweep codec carries a plan, a RunResult and a work report through encoding and
 * back, and refuses input that is cut short or has extra bytes at its end.
 */
#include "core/sweep/independent_run.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/sweep/independent_seed.h"
#include "core/sweep/sweep_codec.h"
#include "core/sweep/sweep_plan.h"

namespace kelmo {
namespace {

// Seed 7, run 0, worked through the rule step by step:
//   z = 7 << 32                         = 0x0000000700000000
//   z += 0x9E3779B97F4A7C15             = 0x9E3779C07F4A7C15
//   z = (z ^ z >> 30) * 0xBF58476D1CE4E5B9 = 0x221479826817F574
//   z = (z ^ z >> 27) * 0x94D049BB133111EB = 0xBCDA46813A3ED453
//   state = uint32(z ^ z >> 31)         = 0x438A5951
// and the generator's first draws from that state: state * 214013 + 2531011, bits 16..30.
TEST(IndependentRunState, FirstRunOfSeedSevenMatchesTheRuleWorkedByHand) {
  EXPECT_EQ(independentRunState(7, 0), 0x438A5951u);
  EXPECT_EQ(independentRunState(7, 1), 0x25C3A340u);
  EXPECT_EQ(independentRunState(7, 5), 0x2B02A930u);
  RandomSource random(independentRunState(7, 0));
  for (std::uint32_t draw : {308u, 5897u, 5888u, 2275u}) EXPECT_EQ(random.rand15(), draw);
}

// A small floating-point series whose print format shows the genes too: the children of the
// crossover buffer carry its stale genes, so a buffer left over from an earlier run shows.
Experiment floatSeries() {
  Experiment e;
  e.mode = Mode::Series1;
  e.representation = Representation::FloatingPoint;
  e.RBR_FJE = 10;
  e.DIM = 2;
  e.lower[1] = -1.0;
  e.upper[1] = 1.0;
  // Populations 3 and 13 with J = 3 give the plan its 6 tasks.
  e.p1 = {3, 13, 10};
  e.p2 = {8, 8, 1};
  e.p3Percent = {50, 50, 10};
  e.p4Percent = {30, 30, 10};
  e.I = 30;
  e.J = 3;
  e.O = 0;
  e.printFormat = "R: B B V V F.";
  return e;
}

TEST(IndependentRun, EveryRunStartsLikeAFreshEngineWhateverRanBefore) {
  const SweepPlan plan = makeSweepPlan(floatSeries(), "p.ul", 7, std::nullopt);
  ASSERT_EQ(plan.taskCount(), 6u);
  // An engine with an unrelated seed runs tasks 5, 2 and 0 out of order so that it carries
  // leftover state into the checked runs.
  auto used = std::make_unique<Engine>(12345);
  used->settings = plan.settings;
  for (std::size_t task : {5u, 2u, 0u}) runIndependent(*used, plan, task);  // leaves state behind
  for (std::size_t task : {0u, 4u}) {
    const RunResult again = runIndependent(*used, plan, task);
    // A fresh engine seeded with the task's own state and handed the task's combination directly,
    // with hitIteration reset to -1.
    auto fresh = std::make_unique<Engine>(independentRunState(7, plan.runNumber(task)));
    fresh->settings = plan.settings;
    fresh->settings.run = plan.combinations[plan.combinationOf(task)];
    fresh->state.hitIteration = -1;
    const RunResult first = runIndependent(*fresh, plan, task);
    struct Lines : WholeLineSink {
      std::vector<std::string> lines;
      void resultLine(std::string_view line) override { lines.emplace_back(line); }
    } sink;
    // plain runs the engine itself, without runIndependent, and collects whole lines through the
    // sink; both results must match it.
    auto plain = std::make_unique<Engine>(independentRunState(7, plan.runNumber(task)));
    plain->settings = fresh->settings;
    plain->setResultSink(&sink);
    plain->run();
    EXPECT_EQ(again.lines, sink.lines) << task;
    EXPECT_EQ(first.lines, sink.lines) << task;
    EXPECT_EQ(again.evaluations, plain->state.evaluationCount);
    EXPECT_EQ(again.finalBest, plain->state.finalBest);
    EXPECT_FALSE(again.stopped);
  }
}

TEST(SweepCodec, PlanRunResultAndWorkReportSurviveTheTripAndTruncationIsRejected) {
  // ShardSpec{2, 3} makes the plan a shard, whose index must come back through the codec.
  SweepPlan plan = makeSweepPlan(floatSeries(), "p.ul", 9, ShardSpec{2, 3});
  const std::string bytes = encodePlan(plan);
  SweepPlan back;
  ASSERT_TRUE(decodePlan(bytes, back));
  EXPECT_EQ(back.fingerprint(), plan.fingerprint());
  EXPECT_EQ(back.selected, plan.selected);
  EXPECT_EQ(back.seed, 9u);
  ASSERT_TRUE(back.shard.has_value());
  EXPECT_EQ(back.shard->index, 2);
  // Dropping the last byte must make decoding fail rather than yield a partial plan.
  EXPECT_FALSE(decodePlan(std::string_view(bytes).substr(0, bytes.size() - 1), back));

  // The second line holds two newlines, so decoding must not split line contents on them.
  const RunResult result{7, {"a\n", "b\nc\n"}, 40, 1, 12, 0.5f, false};
  const std::string encoded = encodeRunResult(result);
  RunResult decoded;
  ASSERT_TRUE(decodeRunResult(encoded, decoded));
  EXPECT_EQ(decoded.task, 7u);
  EXPECT_EQ(decoded.lines, result.lines);
  EXPECT_EQ(decoded.hitIteration, 12);
  EXPECT_FALSE(decodeRunResult(encoded.substr(0, encoded.size() - 2), decoded));

  const RunResult other{8, {}, 2, 0, -1, 1.5f, false};
  const std::string report = encodeWorkReport(3, {result, other});
  WorkReport back2;
  ASSERT_TRUE(decodeWorkReport(report, back2));
  EXPECT_EQ(back2.wanted, 3u);
  ASSERT_EQ(back2.runs.size(), 2u);
  EXPECT_EQ(back2.runs[0].lines, result.lines);
  EXPECT_EQ(back2.runs[1].task, 8u);
  // Cuts after 1 byte, after 20 bytes and one byte short of the end must all fail, as must one
  // extra trailing byte.
  for (std::size_t cut : {std::size_t{1}, std::size_t{20}, report.size() - 1})
    EXPECT_FALSE(decodeWorkReport(std::string_view(report).substr(0, cut), back2)) << cut;
  EXPECT_FALSE(decodeWorkReport(report + "x", back2));
}

}  // namespace
}  // namespace kelmo
