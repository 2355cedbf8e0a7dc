/*
 * Unit tests for Engine, each built by the fixture with seed 1, settings taken from a default
 * Experiment, run values cleared and result lines collected in memory. Most tests drive one step
 * directly: decoding, random initialisation, evaluation with best tracking, crossover, mutation
 * width, elimination, tournament and hit test. They do so by writing engine->settings and
 * engine->state first and then reading them back. The last two tests run whole runs to check stop
 * handling and that the seed fixes the output. Several tests copy the engine's RandomSource to
 * predict its next draws, so they rely on the order in which the engine draws.
 */
#include "core/engine/engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kelmo {
namespace {

// Keeps every result line the engine emits, so tests can count printed improvements and read the
// last line of a run.
struct Lines : WholeLineSink {
  std::vector<std::string> lines;
  void resultLine(std::string_view line) override { lines.emplace_back(line); }
};

// Asks the engine to stop once iterationDone has been called n times. With n = 0, stopRequested is
// true from the start.
struct StopAfter : IterationHook {
  int iterations;
  int seen = 0;
  explicit StopAfter(int n) : iterations(n) {}
  bool stopRequested() override { return seen >= iterations; }
  void iterationDone(int, int) override { ++seen; }
};

class EngineTest : public ::testing::Test {
 protected:
  // Seed 1 makes every draw repeatable. The engine only keeps a pointer to sink, so it must be set
  // again if the engine is replaced.
  EngineTest() : engine(std::make_unique<Engine>(1)) {
    Experiment experiment;
    engine->settings = EngineSettings::fromExperiment(experiment, "default");
    // Clearing the run values derived from the experiment lets each test set only the counts it
    // uses.
    engine->settings.run = RunValues{};
    engine->setResultSink(&sink);
  }
  // Short access to the settings the engine reads on each call, so tests can change them between
  // calls.
  EngineSettings& s() { return engine->settings; }
  std::unique_ptr<Engine> engine;
  Lines sink;
};

// The all-zero gene must give exactly lower and the all-one gene exactly upper, not a value one
// step short.
TEST_F(EngineTest, DecodingMapsGeneEndsExactlyToTheBounds) {
  s().DIM = 2;
  s().lower = {-1.0, 3.0};
  s().upper = {1.0, 7.5};
  CJedinka individual;
  individual.bits = 20;
  // (1u << 20) - 1 = 1048575 is the largest 20-bit gene.
  individual.genes = {0, (1u << 20) - 1};
  engine->evaluate(individual);
  EXPECT_EQ(individual.x[0], -1.0);
  EXPECT_EQ(individual.x[1], 7.5);
}

// With 31 bits no gene may reach 2^30. 50 individuals of 40 genes give 2000 draws in which a set
// top bit would show.
TEST_F(EngineTest, RandomInitialisationWithThirtyOneBitsStaysBelowTwoToThirty) {
  s().run.BR_B = 31;
  s().DIM = 40;
  for (int n = 0; n < 50; ++n) {
    CJedinka individual;
    engine->randomInit(individual);
    EXPECT_EQ(individual.bits, 31);
    for (int i = 0; i < 40; ++i) EXPECT_LT(individual.genes[i], 1u << 30);
  }
}

// One individual is re-evaluated with different x[0] to step the best and the print baseline
// through strict and percentage thresholds.
TEST_F(EngineTest, EvaluationTracksTheBestAndPrintsOnlyClearImprovements) {
  s().RBR_FJE = 21;  // fitness = -(x0 - y)^2 for one point: easy to steer
  s().representation = Representation::FloatingPoint;
  s().dataPointCount = 1;
  s().dataPoints[0] = {0.0, 0.0};
  s().O = 0;
  // A best of -100 lets the first evaluation (-25) become the best at once.
  engine->state.bestFitness = -100.0;
  engine->state.currentIteration = 0;
  CJedinka a;
  a.index = 4;
  a.x[0] = 5.0;  // -25
  engine->evaluate(a);
  // bestIndex takes the index field of the evaluated individual, not a position in a population.
  EXPECT_EQ(engine->state.bestIndex, 4);
  EXPECT_TRUE(sink.lines.empty());  // nothing prints in iteration 0
  engine->state.currentIteration = 3;
  a.index = 6;
  engine->evaluate(a);  // equal fitness: not an improvement
  EXPECT_EQ(engine->state.bestIndex, 4);
  a.x[0] = 4.0;  // -16 > -25 / 1.0
  engine->evaluate(a);
  EXPECT_EQ(engine->state.bestIndex, 6);
  ASSERT_EQ(sink.lines.size(), 1u);
  // printBaseline follows the fitness last printed, here -16, and later thresholds are measured
  // from it.
  EXPECT_EQ(engine->state.printBaseline, -16.0);
  // O = 10 with negative fitness: must exceed -16 / 1.1.
  s().O = 10;
  a.x[0] = 3.9;  // -15.21 < -14.545...
  engine->evaluate(a);
  EXPECT_EQ(sink.lines.size(), 1u);
  a.x[0] = 3.0;  // -9
  engine->evaluate(a);
  EXPECT_EQ(sink.lines.size(), 2u);
  // With bestOnly set, the improvement from -9 to 0 is tracked but not printed.
  s().bestOnly = true;
  a.x[0] = 0.0;
  engine->evaluate(a);
  EXPECT_EQ(sink.lines.size(), 2u);
  // -0.0 compares equal to 0.0, so this holds whichever sign of zero the fitness function yields.
  EXPECT_EQ(engine->state.bestFitness, -0.0);
  // Six evaluate calls were made and each is counted, including the one with equal fitness that
  // changed nothing.
  EXPECT_EQ(engine->state.evaluationCount, 6);
}

// Identical binary parents: the second is mutated and re-evaluated unless it is the best, and the
// child buffer gets a fresh individual.
TEST_F(EngineTest, CrossoverOfIdenticalBinaryParentsMutatesTheSecondAndDrawsAFreshChild) {
  s().run.BR_B = 8;
  CJedinka first;
  first.bits = 8;
  first.index = 1;
  first.genes[0] = 0x5A;
  CJedinka second = first;
  second.index = 2;
  engine->state.bestIndex = 0;
  engine->crossover(first, second);  // the first crossover also initialises the buffer
  const int evaluations = engine->state.evaluationCount;
  EXPECT_EQ(evaluations, 1);  // the second parent was re-evaluated
  // The fresh child is drawn with BR_B = 8 bits, so its gene stays below 2^8 = 256.
  EXPECT_LT(engine->crossoverBuffer().genes[0], 256u);
  // Best individual as second parent: left alone.
  CJedinka third = first;
  third.index = 0;
  engine->state.bestIndex = 0;
  const CJedinka before = third;
  engine->crossover(first, third);
  EXPECT_EQ(third.genes, before.genes);
  // No evaluation was added, which confirms the best parent was neither mutated nor re-evaluated.
  EXPECT_EQ(engine->state.evaluationCount, evaluations);
}

// Uniform crossover: wherever both parents hold the same bit, the child holds it too.
TEST_F(EngineTest, UniformCrossoverKeepsAgreeingBits) {
  s().run.BR_B = 31;
  CJedinka first;
  first.bits = 31;
  first.genes[0] = 0x7FFFFFFFu;
  CJedinka second;
  second.bits = 31;
  second.genes[0] = 0x40000000u;  // agree on bit 30 only
  // Twenty draws make it very unlikely that a mask ignoring agreement goes unseen.
  for (int n = 0; n < 20; ++n) {
    const std::uint32_t child = engine->crossover(first, second).genes[0];
    EXPECT_EQ(child & 0x40000000u, 0x40000000u);
  }
  // The parents now differ on bit 30: only the first has it.
  second.genes[0] = 0x0u;
  for (int n = 0; n < 20; ++n) {
    // The 30-bit mask never sets bit 30 where the parents differ.
    EXPECT_EQ(engine->crossover(first, second).genes[0] & 0x40000000u, 0u);
  }
}

// Identical floating-point parents are mutated even when the second is the best, and the mutation
// stays within the bounds.
TEST_F(EngineTest, IdenticalFloatingPointParentsMutateEvenTheBest) {
  s().representation = Representation::FloatingPoint;
  s().DIM = 3;
  s().lower = {-1, -1, -1};
  s().upper = {1, 1, 1};
  CJedinka first;
  first.x = {0.1, 0.2, 0.3};
  first.index = 1;
  CJedinka second = first;
  second.index = 0;
  engine->state.bestIndex = 0;
  const int before = engine->state.evaluationCount;
  const CJedinka& child = engine->crossover(first, second);
  // Exactly one evaluation is added, for the mutated parent.
  EXPECT_EQ(engine->state.evaluationCount, before + 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(child.x[i], -1.0);
    EXPECT_LE(child.x[i], 1.0);
  }
  // Differing parents: the child lies in the box they span.
  second.x = {0.5, -0.5, 0.3};
  const CJedinka& boxed = engine->crossover(first, second);
  EXPECT_GE(boxed.x[0], 0.1);
  EXPECT_LE(boxed.x[0], 0.5);
  EXPECT_LE(boxed.x[1], 0.2);
  EXPECT_GE(boxed.x[1], -0.5);
  // Both parents hold 0.3 in the third variable, so the box is a single point there and the child
  // must equal it exactly.
  EXPECT_EQ(boxed.x[2], 0.3);
}

// Mutation width is 0 at the last iteration whatever is drawn, and at iteration 0 it is 1 minus
// the next unit draw.
TEST_F(EngineTest, MutationWidthShrinksTowardsTheEnd) {
  s().I = 100;
  engine->state.currentIteration = 100;
  // Ten calls show the zero does not depend on a lucky draw.
  for (int n = 0; n < 10; ++n) EXPECT_EQ(engine->mutationWidth(), 0.0);
  engine->state.currentIteration = 0;
  // A copy of the RandomSource predicts the engine's next draw without using it up.
  RandomSource copy = engine->random();
  EXPECT_EQ(engine->mutationWidth(), 1 - copy.unit());
}

TEST_F(EngineTest, EliminationOfEqualFitnessTakesTheFirstSlots) {
  // Population 10, 26 bits, 4 to eliminate, 0 mutations, in the order the RunValues fields are
  // used throughout these tests.
  s().run = RunValues{10, 26, 4, 0};
  engine->construct(10);
  for (auto& individual : engine->population().individuals) individual.fitness = 0.5;
  // statistics must run before eliminationChoice; it fills the cumulative badness the choice draws
  // on.
  engine->statistics();
  engine->eliminationChoice();
  const CPopulacija& p = engine->population();
  EXPECT_EQ((std::vector<int>(p.eliminated.begin(), p.eliminated.begin() + 4)),
            (std::vector<int>{0, 1, 2, 3}));
  // The 6 survivors are the slots not eliminated, in order, so the first is slot 4.
  EXPECT_EQ(p.survivorCount, 6);
  EXPECT_EQ(p.survivors[0], 4);
  // An eliminated slot's cumulative badness entry is overwritten with kMarked so it cannot be
  // drawn again.
  EXPECT_EQ(p.cumulativeBadness[0], CPopulacija::kMarked);
}

// Badness is measured from the best fitness, so the best individual has zero width on the wheel
// and is never picked.
TEST_F(EngineTest, EliminationNeverTakesTheBestWhenTheWheelIsUneven) {
  s().run = RunValues{5, 26, 3, 0};
  engine->construct(5);
  const double fitness[] = {0.1, 0.9, 0.5, 0.3, 0.7};
  for (int round = 0; round < 50; ++round) {
    // Fitness is rewritten every round, so each round starts from the same wheel while the draws
    // move on.
    for (int i = 0; i < 5; ++i) engine->population().individuals[i].fitness = fitness[i];
    engine->statistics();
    EXPECT_EQ(engine->state.bestIndex, 1);
    EXPECT_EQ(engine->population().worstIndex, 0);
    // Badness is 0.9 minus each fitness: 0.8, 0.0, 0.4, 0.6 and 0.2. The last cumulative entry is
    // their sum, 2.0.
    EXPECT_DOUBLE_EQ(engine->population().cumulativeBadness[4], 0.8 + 0.0 + 0.4 + 0.6 + 0.2);
    engine->eliminationChoice();
    const CPopulacija& p = engine->population();
    // Over 50 rounds of 3 eliminations each, slot 1, the best, is never taken.
    for (int e = 0; e < 3; ++e) EXPECT_NE(p.eliminated[e], 1);
  }
}

TEST_F(EngineTest, TournamentLoserIsTheLowestWithTiesGoingToTheThirdThenSecond) {
  struct Case {
    double f1, f2, f3;
    int loser;  // 1, 2 or 3
  };
  const Case cases[] = {
      {0.5, 0.5, 0.5, 3}, {0.1, 0.5, 0.9, 1}, {0.5, 0.1, 0.9, 2}, {0.5, 0.9, 0.1, 3},
      {0.1, 0.1, 0.9, 2}, {0.1, 0.9, 0.1, 3}, {0.9, 0.1, 0.1, 3},
  };
  // Population 3, 8 bits, no eliminations, one mutation.
  s().run = RunValues{3, 8, 0, 1};
  for (const Case& c : cases) {
    // Rebuilding the population for each case gives fresh genes and lets the probe replay the
    // draws from the current state.
    engine->construct(3);
    auto& ind = engine->population().individuals;
    // With n = 3 the contestants are a permutation; find it by replaying the draws.
    RandomSource probe = engine->random();
    // The replay must draw exactly as tournamentStep does: three distinct indices, redrawing on a
    // repeat.
    const int t1 = static_cast<int>(probe.below(3));
    int t2 = static_cast<int>(probe.below(3));
    while (t2 == t1) t2 = static_cast<int>(probe.below(3));
    int t3 = static_cast<int>(probe.below(3));
    while (t3 == t1 || t3 == t2) t3 = static_cast<int>(probe.below(3));
    ind[t1].fitness = c.f1;
    ind[t2].fitness = c.f2;
    ind[t3].fitness = c.f3;
    // Maps the loser's position in the tournament (1 to 3) to its population index.
    const int slots[] = {t1, t2, t3};
    const int loser = slots[c.loser - 1];
    std::array<std::array<std::uint32_t, kMaxDim>, 3> genes{};
    for (int i = 0; i < 3; ++i) genes[i] = ind[i].genes;
    engine->state.bestIndex = -1;  // keep identical parents from mutating
    engine->tournamentStep();
    // Only the loser's slot may change; the other two must keep their genes exactly.
    for (int i = 0; i < 3; ++i) {
      if (i != loser) {
        EXPECT_EQ(ind[i].genes, genes[i]) << c.f1 << c.f2 << c.f3;
      }
    }
  }
}

// Hit test: the best counts as a hit when it is closer to the known optimum than the coarsest
// quantisation step.
TEST_F(EngineTest, HitTestUsesTheLargestQuantisationStep) {
  s().RBR_FJE = 0;
  s().run.BR_B = 20;
  engine->state.knownOptimum = 2.850274;
  // The gap is 1e-6, and with default bounds -1 and 1 the 20-bit step is 2 / (2^20 - 1), about
  // 1.9e-6, so this is a hit.
  engine->state.bestFitness = 2.850273;
  engine->state.currentIteration = 17;
  engine->state.hitFlag = 0;
  engine->hitTest();
  EXPECT_EQ(engine->state.hitFlag, 1);
  EXPECT_EQ(engine->state.hitIteration, 17);
  engine->state.currentIteration = 30;
  // A later call with the hit flag already set keeps the first hit iteration.
  engine->hitTest();
  EXPECT_EQ(engine->state.hitIteration, 17);
  // finalBest is stored as a float, so it is compared with the float literal.
  EXPECT_EQ(engine->state.finalBest, 2.850273f);
  // Zero-width bounds: precision 0, never a hit.
  s().upper[0] = s().lower[0];
  engine->state.hitFlag = 0;
  // The gap is now 0, yet a zero-width step still gives no hit.
  engine->state.bestFitness = engine->state.knownOptimum;
  engine->hitTest();
  EXPECT_EQ(engine->state.hitFlag, 0);
}

// A stop before the first iteration leaves iteration 0 with its best line printed. A stop after 10
// leaves iteration 10, and no hook runs to I.
TEST_F(EngineTest, RunsEndWithTheBestLineAndAStopLeavesTheIteration) {
  // a = 1 is elimination and a = 0 tournament; both selection types must end runs the same way.
  for (int a : {1, 0}) {
    s().A = a;
    // Population 10, 26 bits, 5 eliminated only under elimination, 3 mutations.
    s().run = RunValues{10, 26, a ? 5 : 0, 3};
    sink.lines.clear();
    StopAfter hook(0);
    engine->setIterationHook(&hook);
    engine->run();
    EXPECT_EQ(engine->state.currentIteration, 0);
    ASSERT_FALSE(sink.lines.empty());
    // The default format prints a space and the iteration four wide, so iteration 0 starts with "
    // 0:".
    EXPECT_EQ(sink.lines.back().substr(0, 6), "    0:");
    StopAfter later(10);
    engine->setIterationHook(&later);
    engine->run();
    EXPECT_EQ(engine->state.currentIteration, 10);
    engine->setIterationHook(nullptr);
    engine->run();
    EXPECT_EQ(engine->state.currentIteration, 100);
    EXPECT_EQ(sink.lines.back().substr(0, 6), "  100:");
  }
}

// Equal seeds must give identical lines over three runs in a row, for both representations and
// both selection types. Seeds 5 and 6 must differ.
TEST_F(EngineTest, SameSeedSameRunsDifferentSeedDifferentRuns) {
  const auto runAll = [](std::uint32_t seed, Representation representation, int a) {
    auto engine = std::make_unique<Engine>(seed);
    Lines lines;
    Experiment experiment;
    experiment.RBR_FJE = 10;
    experiment.DIM = 4;
    experiment.lower = {-1, -1, -1, -1};
    experiment.upper = {1, 1, 1, 1};
    engine->settings = EngineSettings::fromExperiment(experiment, "p");
    engine->settings.representation = representation;
    engine->settings.A = a;
    engine->settings.O = 0;
    // Population 20, 16 bits, 10 eliminated under elimination, 4 mutations.
    engine->settings.run = RunValues{20, 16, a ? 10 : 0, 4};
    engine->setResultSink(&lines);
    // Three runs on one engine check that the random stream carries over from run to run just as
    // repeatably.
    for (int run = 0; run < 3; ++run) engine->run();
    return lines.lines;
  };
  for (auto representation : {Representation::Binary, Representation::FloatingPoint}) {
    for (int a : {0, 1}) {
      EXPECT_EQ(runAll(5, representation, a), runAll(5, representation, a));
      EXPECT_NE(runAll(5, representation, a), runAll(6, representation, a));
    }
  }
}

}  // namespace
}  // namespace kelmo
