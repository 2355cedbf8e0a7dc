// The operations on one individual: random initialisation, copy, evaluation with best tracking
// and the print test, crossover and the two mutations.

#include <array>
#include <cmath>

#include "core/engine/engine.h"
#include "core/engine/test_functions.h"

namespace kelmo {
namespace {

// 2^bits - 1 for bits 0..31, exact in double precision.
constexpr std::array<double, 32> kGeneMaximum = [] {
  std::array<double, 32> table{};
  for (int bits = 0; bits < 32; ++bits) table[bits] = static_cast<double>((1ull << bits) - 1);
  return table;
}();
double geneMaximum(int bits) { return kGeneMaximum[static_cast<unsigned>(bits) & 31u]; }

bool sameGenes(const CJedinka& a, const CJedinka& b, int dim) {
  for (int i = 0; i < dim; ++i) {
    if (a.genes[i] != b.genes[i]) return false;
  }
  return true;
}

bool sameValues(const CJedinka& a, const CJedinka& b, int dim) {
  for (int i = 0; i < dim; ++i) {
    if (!(a.x[i] == b.x[i])) return false;
  }
  return true;
}

}  // namespace

void Engine::randomInit(CJedinka& individual) {
  individual.bits = settings.run.BR_B;
  const int dim = settings.DIM;
  // A local copy of the generator: writes to the individual cannot alias its state.
  RandomSource random = random_;
  if (settings.representation == Representation::Binary) {
    const std::uint32_t mask = static_cast<std::uint32_t>(geneMaximum(individual.bits));
    // random(2^bits) is the low `bits` bits of the draw.
    for (int i = 0; i < dim; ++i) individual.genes[i] = random.rand30() & mask;
  } else {
    for (int i = 0; i < dim; ++i) {
      individual.x[i] = random.real(settings.lower[i], settings.upper[i]);
    }
  }
  random_ = random;
}

void Engine::copyInto(CJedinka& to, const CJedinka& from) const {
  const int dim = settings.DIM;
  if (settings.representation == Representation::Binary) {
    for (int i = 0; i < dim; ++i) to.genes[i] = from.genes[i];
  } else {
    for (int i = 0; i < dim; ++i) to.x[i] = from.x[i];
  }
  to.fitness = from.fitness;
}

void Engine::evaluate(CJedinka& individual) {
  const int dim = settings.DIM;
  // 1. Decode the chromosome.
  if (settings.representation == Representation::Binary) {
    const double maximum = geneMaximum(individual.bits);
    for (int i = 0; i < dim; ++i) individual.x[i] = decode(i, individual.genes[i], maximum);
  }
  evaluateDecoded(individual);
}

void Engine::evaluateDecoded(CJedinka& individual) {
  const int dim = settings.DIM;
  // 2. Fitness (also sets the known optimum).
  const FitnessInput input{individual.x.data(), dim, settings.dataPoints.data(),
                           settings.dataPointCount};
  const double fitness = testFunction(settings.RBR_FJE, input, state.knownOptimum);
  individual.fitness = fitness;
  // 3. Nothing prints in iteration 0: the baseline follows every evaluation there.
  if (state.currentIteration == 0) state.printBaseline = fitness;
  // 4. A strictly better fitness becomes the best and may be printed.
  if (fitness > state.bestFitness) {
    state.bestIndex = individual.index;
    state.bestFitness = fitness;
    const double factor = 1 + settings.O / 100.0;
    const double threshold =
        fitness > 0 ? state.printBaseline * factor : state.printBaseline / factor;
    if (fitness > threshold) {
      state.printBaseline = fitness;
      if (!settings.bestOnly) printLine(individual);
    }
  }
  // 5. Every evaluation counts.
  ++state.evaluationCount;
}

void Engine::breedInto(CJedinka& first, CJedinka& second, CJedinka& slot) {
  const int dim = settings.DIM;
  if (!crossoverBufferReady_ || settings.representation != Representation::Binary ||
      sameGenes(first, second, dim)) {
    copyInto(slot, crossover(first, second));
    evaluate(slot);
    return;
  }
  // Differing binary parents: the crossover, the copy into the slot and the decoding in one pass
  // (the same values as crossover(), copyInto() and evaluate() one after the other).
  CJedinka& child = crossoverBuffer_;
  RandomSource random = random_;
  const double maximum = geneMaximum(slot.bits);
  for (int i = 0; i < dim; ++i) {
    const std::uint32_t r = random.rand30();
    const std::uint32_t a = first.genes[i];
    const std::uint32_t b = second.genes[i];
    const std::uint32_t gene = (a & b) | (r & (a ^ b));
    child.genes[i] = gene;
    slot.genes[i] = gene;
    slot.x[i] = decode(i, gene, maximum);
  }
  random_ = random;
  slot.fitness = child.fitness;
  evaluateDecoded(slot);
}

const CJedinka& Engine::crossover(CJedinka& first, CJedinka& second) {
  if (!crossoverBufferReady_) {
    randomInit(crossoverBuffer_);
    crossoverBufferReady_ = true;
  }
  const int dim = settings.DIM;
  CJedinka& child = crossoverBuffer_;
  if (settings.representation == Representation::Binary) {
    const bool identical = sameGenes(first, second, dim);
    if (identical && second.index != state.bestIndex) {
      mutateBinaryAndEvaluate(second, 6);
    }
    const std::uint32_t geneMask = static_cast<std::uint32_t>(geneMaximum(settings.run.BR_B));
    RandomSource random = random_;
    for (int i = 0; i < dim; ++i) {
      const std::uint32_t r = random.rand30();
      if (identical) {
        child.genes[i] = r & geneMask;  // r mod 2^BR_B
      } else {
        const std::uint32_t a = first.genes[i];
        const std::uint32_t b = second.genes[i];
        child.genes[i] = (a & b) | (r & (a ^ b));
      }
    }
    random_ = random;
  } else {
    if (sameValues(first, second, dim)) {
      mutateFloat(second, 0.1);
      evaluate(second);
      mutateFloat(child, 1.0);
    } else {
      for (int i = 0; i < dim; ++i) child.x[i] = random_.real(first.x[i], second.x[i]);
    }
  }
  return child;
}

void Engine::mutateBinaryAndEvaluate(CJedinka& individual, int count) {
  const int dim = settings.DIM;
  if (individual.bits < 1) {
    evaluate(individual);
    return;
  }
  // The flips of each variable and its decoding in one pass.
  const FastModulo& bits = divisor(bitsDivisor_, static_cast<std::uint32_t>(individual.bits));
  const double maximum = geneMaximum(individual.bits);
  RandomSource random = random_;
  for (int i = 0; i < dim; ++i) {
    std::uint32_t gene = individual.genes[i];
    for (int k = 0; k < count; ++k) gene ^= 1u << random.below(bits);
    individual.genes[i] = gene;
    individual.x[i] = decode(i, gene, maximum);
  }
  random_ = random;
  evaluateDecoded(individual);
}

void Engine::mutateFloat(CJedinka& individual, double width) {
  const int dim = settings.DIM;
  for (int i = 0; i < dim; ++i) {
    if (random_.below(threeDivisor_) != 0) continue;
    const double span = settings.upper[i] - settings.lower[i];
    double lo = individual.x[i] - span * width;
    if (lo < settings.lower[i]) lo = settings.lower[i];
    double hi = individual.x[i] + span * width;
    if (hi > settings.upper[i]) hi = settings.upper[i];
    individual.x[i] = random_.real(lo, hi);
  }
}

double Engine::mutationWidth() {
  const double u = random_.unit();
  const double t = static_cast<double>(state.currentIteration) / settings.I;
  return 1 - std::pow(u, std::pow(1 - t, 5.0));
}

}  // namespace kelmo
