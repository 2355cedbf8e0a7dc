#include "core/runner/run_plan.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/engine/print_format.h"
#include "core/experiment/validation.h"

namespace kelmo {
namespace {

int atLeastOne(int step) { return std::max(step, 1); }

void enumerateSingle(const Experiment& e, CombinationVisitor& visitor) {
  const int p = e.p1.max;
  const RunValues values{p, e.p2.max, percentCount(e.p3Percent.max, p),
                         percentCount(e.p4Percent.max, p4Base(e.tournament(), p))};
  visitor.enterLevel(0, values.V_POP);
  visitor.enterLevel(1, values.BR_B);
  visitor.enterLevel(2, values.M);
  visitor.combination(values);
}

void enumerateSeries(const Experiment& e, CombinationVisitor& visitor) {
  const bool absolute = e.mode == Mode::Series2;
  // The counters are wider than the values: a maximum near the top of the int range (a series
  // line of a parameter file is not range-checked) must still end its loop.
  for (long long p = e.p1.min; p <= e.p1.max; p += atLeastOne(e.p1.step)) {
    if (!visitor.enterLevel(0, static_cast<int>(p))) return;
    for (long long bits = e.p2.min; bits <= e.p2.max; bits += atLeastOne(e.p2.step)) {
      if (!visitor.enterLevel(1, static_cast<int>(bits))) return;
      const int population = static_cast<int>(p);
      const long long m0 = absolute ? e.p3MinAbsolute : percentCount(e.p3Percent.min, population);
      for (long long m = m0; m <= percentCount(e.p3Percent.max, population);
           m +=
           atLeastOne(absolute ? e.p3StepAbsolute : percentCount(e.p3Percent.step, population))) {
        if (!visitor.enterLevel(2, static_cast<int>(m))) return;
        // The P4 base follows the population (and the selection type) at every test.
        const auto base = [&] { return p4Base(e.tournament(), population); };
        const long long k0 = absolute ? e.p4MinAbsolute : percentCount(e.p4Percent.min, base());
        for (long long k = k0; k <= percentCount(e.p4Percent.max, base());
             k +=
             atLeastOne(absolute ? e.p4StepAbsolute : percentCount(e.p4Percent.step, base()))) {
          const RunValues values{population, static_cast<int>(bits), static_cast<int>(m),
                                 static_cast<int>(k)};
          if (!visitor.combination(values)) return;
        }
      }
    }
  }
}

// The values of one series loop: an arithmetic progression from `first` while not above the
// maximum. Counted, not walked, so the size of a range costs nothing.
struct Progression {
  long long first = 0;
  long long step = 1;
  long long count = 0;  // 0: the loop takes no value
  long long last() const { return first + (count - 1) * step; }
};

Progression progression(long long first, long long max, int step) {
  Progression values{first, atLeastOne(step), 0};
  if (max >= first) values.count = (max - first) / values.step + 1;
  return values;
}

// The first value of a non-empty progression outside low .. high, if any.
std::optional<long long> firstOutside(const Progression& values, long long low, long long high) {
  if (values.first < low || values.first > high) return values.first;
  if (values.last() <= high) return std::nullopt;
  return values.first + ((high - values.first) / values.step + 1) * values.step;
}

Progression populations(const Experiment& e) { return progression(e.p1.min, e.p1.max, e.p1.step); }
Progression bitValues(const Experiment& e) { return progression(e.p2.min, e.p2.max, e.p2.step); }

// The P3 and P4 loops of one population, exactly as enumerateSeries runs them.
struct InnerLoops {
  Progression m;
  Progression k;
};

InnerLoops innerLoops(const Experiment& e, int population) {
  const bool absolute = e.mode == Mode::Series2;
  const int base = p4Base(e.tournament(), population);
  return InnerLoops{
      progression(absolute ? e.p3MinAbsolute : percentCount(e.p3Percent.min, population),
                  percentCount(e.p3Percent.max, population),
                  absolute ? e.p3StepAbsolute : percentCount(e.p3Percent.step, population)),
      progression(absolute ? e.p4MinAbsolute : percentCount(e.p4Percent.min, base),
                  percentCount(e.p4Percent.max, base),
                  absolute ? e.p4StepAbsolute : percentCount(e.p4Percent.step, base)),
  };
}

// Calls `visit` with each population of the P1 loop that the engine can take; the others cannot
// run (they are refused before a run). At most kMaxPopulation - kMinPopulation + 1 calls.
template <typename Visit>
void forEachRunnablePopulation(const Experiment& e, Visit visit) {
  const Progression values = populations(e);
  if (values.count == 0) return;
  long long p = values.first;
  if (p < kMinPopulation) p += (kMinPopulation - p + values.step - 1) / values.step * values.step;
  for (; p <= values.last() && p <= kMaxPopulation; p += values.step) {
    visit(static_cast<int>(p));
  }
}

// The first combination, in the order of the run, that lies outside the engine's limits.
std::optional<RunValues> firstCombinationOutsideLimits(const Experiment& e) {
  const bool tournament = e.tournament();
  if (e.mode == Mode::Single) {
    const int p = e.p1.max;
    const RunValues values{p, e.p2.max, percentCount(e.p3Percent.max, p),
                           percentCount(e.p4Percent.max, p4Base(tournament, p))};
    if (withinEngineLimits(values, tournament)) return std::nullopt;
    return values;
  }
  const auto narrow = [](long long value) { return static_cast<int>(value); };
  const Progression pValues = populations(e);
  const Progression bits = bitValues(e);
  if (bits.count == 0) return std::nullopt;
  // Only called on records whose P1 row passed its rule: at most 298 populations.
  for (long long i = 0; i < pValues.count; ++i) {
    const int p = narrow(pValues.first + i * pValues.step);
    const InnerLoops loops = innerLoops(e, p);
    if (loops.m.count == 0 || loops.k.count == 0) continue;
    const int b0 = narrow(bits.first);
    const int m0 = narrow(loops.m.first);
    const int k0 = narrow(loops.k.first);
    // The P3 and P4 values do not depend on the bits: a bad pair shows with the first bits value.
    const auto badBits = firstOutside(bits, 1, kMaxBits);
    const auto badM = firstOutside(loops.m, 0, p - 2);
    const auto badK =
        tournament ? firstOutside(loops.k, 1, 10) : firstOutside(loops.k, 0, 10LL * p);
    if (p < kMinPopulation || p > kMaxPopulation || badBits == bits.first || badM == m0) {
      return RunValues{p, b0, m0, k0};
    }
    if (badK) return RunValues{p, b0, m0, narrow(*badK)};
    if (badM) return RunValues{p, b0, narrow(*badM), k0};
    if (badBits) return RunValues{p, narrow(*badBits), m0, k0};
  }
  return std::nullopt;
}

// The first bounds row or data point, 1-based, that holds a number that is not finite.
std::optional<std::string> nonFiniteNumber(const Experiment& e) {
  for (int i = 0; i < e.DIM && i < kMaxDim; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (!std::isfinite(e.lower[k]) || !std::isfinite(e.upper[k])) {
      return "Granica varijable u " + std::to_string(i + 1) + ". retku nije konačan broj!";
    }
  }
  for (int i = 0; i < e.dataPointCount && i < kMaxDataPoints; ++i) {
    const DataPoint& point = e.dataPoints[static_cast<std::size_t>(i)];
    if (!std::isfinite(point.t) || !std::isfinite(point.y)) {
      return "Točka vremenskog niza u " + std::to_string(i + 1) + ". retku nije konačan broj!";
    }
  }
  return std::nullopt;
}

}  // namespace

void enumerateCombinations(const Experiment& experiment, CombinationVisitor& visitor) {
  if (experiment.mode == Mode::Single) {
    enumerateSingle(experiment, visitor);
  } else {
    enumerateSeries(experiment, visitor);
  }
}

double combinationCount(const Experiment& experiment) {
  if (experiment.mode == Mode::Single) return 1.0;
  double count = 0.0;
  forEachRunnablePopulation(experiment, [&](int population) {
    const InnerLoops loops = innerLoops(experiment, population);
    count += static_cast<double>(loops.m.count) * static_cast<double>(loops.k.count);
  });
  return count * static_cast<double>(bitValues(experiment).count);
}

double totalWork(const Experiment& experiment) {
  return combinationCount(experiment) * static_cast<double>(experiment.I) * experiment.J;
}

bool withinEngineLimits(const RunValues& v, bool tournament) {
  if (v.V_POP < kMinPopulation || v.V_POP > kMaxPopulation) return false;
  if (v.BR_B < 1 || v.BR_B > kMaxBits) return false;
  if (v.M < 0 || v.M > v.V_POP - 2) return false;
  // At most the mutations that a full P4 percentage of its base can give.
  return tournament ? v.BR_MUT >= 1 && v.BR_MUT <= 10 : v.BR_MUT >= 0 && v.BR_MUT <= 10 * v.V_POP;
}

std::optional<std::string> whyNotRunnable(const Experiment& experiment) {
  // A value that breaks a rule of the validation stays in the record after a load until the user
  // corrects it; such a record is not run. The rules also bound every range the checks below walk.
  if (const auto field = brokenRuleField(experiment)) {
    return "Nedozvoljena vrijednost " + fieldName(*field) + ": " +
           std::to_string(fieldValue(experiment, *field)) + "!\r\nIspravite je prije pokretanja.";
  }
  if (!checkPrintFormat(experiment.printFormat, experiment.DIM))
    return std::string(kPrintFormatError);
  if (auto why = nonFiniteNumber(experiment)) return why;
  // Tournament runs zero P3 first, as the run itself will.
  Experiment planned = experiment;
  if (planned.tournament()) zeroP3ForTournament(planned);
  if (const auto bad = firstCombinationOutsideLimits(planned)) {
    const RunValues& v = *bad;
    return "Parametri izvan dopuštenih granica: V_POP=" + std::to_string(v.V_POP) +
           ", BR_B=" + std::to_string(v.BR_B) + ", M=" + std::to_string(v.M) +
           ", BR_MUT=" + std::to_string(v.BR_MUT) +
           " (V_POP 3..300, BR_B 1..31, M 0..V_POP-2, BR_MUT 0..10*V_POP, kod turnirske "
           "selekcije 1..10)";
  }
  if (combinationCount(planned) == 0.0) {
    return std::string("Zadani parametri ne daju nijednu vrstu za izvođenje!");
  }
  return std::nullopt;
}

TournamentSave zeroP3ForTournament(Experiment& e) {
  const TournamentSave save{e.p3Percent, e.p3MinAbsolute, e.p3StepAbsolute};
  e.p3MinAbsolute = 0;
  e.p3Percent.min = 0;
  e.p3Percent.max = 0;
  // A step beyond the population ends the absolute P3 loop after its first value, 0.
  e.p3StepAbsolute = static_cast<int>(std::min<long long>(e.p1.min + 1LL, INT_MAX));
  e.p3Percent.step = 100 / std::max(e.p1.min, 1) + 1;
  return save;
}

void restoreP3(Experiment& e, const TournamentSave& save) {
  e.p3Percent = save.p3Percent;
  e.p3MinAbsolute = save.p3MinAbsolute;
  e.p3StepAbsolute = save.p3StepAbsolute;
}

}  // namespace kelmo
