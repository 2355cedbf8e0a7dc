#include "core/runner/run_plan.h"

#include <algorithm>

#include "core/engine/print_format.h"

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

}  // namespace

void enumerateCombinations(const Experiment& experiment, CombinationVisitor& visitor) {
  if (experiment.mode == Mode::Single) {
    enumerateSingle(experiment, visitor);
  } else {
    enumerateSeries(experiment, visitor);
  }
}

double totalWork(const Experiment& experiment) {
  struct Sum : CombinationVisitor {
    const Experiment& e;
    double total = 0.0;
    explicit Sum(const Experiment& experiment) : e(experiment) {}
    bool enterLevel(int, int) override { return true; }
    bool combination(const RunValues&) override {
      total += static_cast<double>(e.I) * e.J;
      return true;
    }
  } sum(experiment);
  enumerateCombinations(experiment, sum);
  return sum.total;
}

bool withinEngineLimits(const RunValues& v, bool tournament) {
  if (v.V_POP < kMinPopulation || v.V_POP > kMaxPopulation) return false;
  if (v.BR_B < 1 || v.BR_B > kMaxBits) return false;
  if (v.M < 0 || v.M > v.V_POP - 2) return false;
  // At most the mutations that a full P4 percentage of its base can give.
  return tournament ? v.BR_MUT >= 1 && v.BR_MUT <= 10 : v.BR_MUT >= 0 && v.BR_MUT <= 10 * v.V_POP;
}

std::optional<std::string> whyNotRunnable(const Experiment& experiment) {
  if (!checkPrintFormat(experiment.printFormat, experiment.DIM))
    return std::string(kPrintFormatError);
  if (experiment.I < 1 || experiment.J < 1) {
    return std::string("Broj iteracija i broj vrsta moraju biti barem 1!");
  }
  // Tournament runs zero P3 first, as the run itself will.
  Experiment planned = experiment;
  if (planned.tournament()) zeroP3ForTournament(planned);
  struct Check : CombinationVisitor {
    bool tournament;
    std::optional<RunValues> bad;
    explicit Check(bool t) : tournament(t) {}
    bool enterLevel(int, int) override { return true; }
    bool combination(const RunValues& v) override {
      if (withinEngineLimits(v, tournament)) return true;
      bad = v;
      return false;
    }
  } check(planned.tournament());
  enumerateCombinations(planned, check);
  if (!check.bad) return std::nullopt;
  const RunValues& v = *check.bad;
  return "Parametri izvan dopuštenih granica: V_POP=" + std::to_string(v.V_POP) +
         ", BR_B=" + std::to_string(v.BR_B) + ", M=" + std::to_string(v.M) +
         ", BR_MUT=" + std::to_string(v.BR_MUT) +
         " (V_POP 3..300, BR_B 1..31, M 0..V_POP-2, BR_MUT 0..10*V_POP, kod turnirske selekcije "
         "1..10)";
}

TournamentSave zeroP3ForTournament(Experiment& e) {
  const TournamentSave save{e.p3Percent, e.p3MinAbsolute, e.p3StepAbsolute};
  e.p3MinAbsolute = 0;
  e.p3Percent.min = 0;
  e.p3Percent.max = 0;
  e.p3StepAbsolute = e.p1.min + 1;
  e.p3Percent.step = 100 / std::max(e.p1.min, 1) + 1;
  return save;
}

void restoreP3(Experiment& e, const TournamentSave& save) {
  e.p3Percent = save.p3Percent;
  e.p3MinAbsolute = save.p3MinAbsolute;
  e.p3StepAbsolute = save.p3StepAbsolute;
}

}  // namespace kelmo
