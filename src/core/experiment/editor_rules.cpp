#include "core/experiment/editor_rules.h"

#include <algorithm>
#include <climits>

namespace kelmo {

void lowerMinimaToMaxima(Experiment& experiment) {
  for (ParamRow* row : {&experiment.p1, &experiment.p2}) row->min = std::min(row->min, row->max);
  // The validation orders P3 and P4 by their counts at P1 max, so the larger percentage may be
  // the minimum of a valid series; it is lowered only when its count there is the larger too.
  const int population = experiment.p1.max;
  for (ParamRow* row : {&experiment.p3Percent, &experiment.p4Percent}) {
    if (row->min > row->max &&
        percentCount(row->min, population) > percentCount(row->max, population)) {
      row->min = row->max;
    }
  }
}

void raiseTournamentP4(Experiment& experiment) {
  ParamRow& p4 = experiment.p4Percent;
  for (int* value : {&p4.min, &p4.max, &p4.step}) *value = std::max(*value, 10);
}

bool dimensionEditable(int functionNumber, bool running) {
  return functionNumber >= 10 && !running;
}

bool dataPointsEditable(int functionNumber) { return functionNumber >= 20; }

P3SpinRanges p3SpinRanges(const Experiment& experiment) {
  // A series line of a parameter file is taken without a range check: compute wide, keep the
  // divisions defined and the limits within int.
  const long long p1Min = experiment.p1.min;
  const long long p1Max = std::max(experiment.p1.max, 1);
  const auto narrow = [](long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
  };
  const int maxPercent = narrow((p1Max - 2) * 100 / p1Max);
  return P3SpinRanges{
      SpinRange{0, narrow((p1Min - 2) * 100 / p1Max)},
      SpinRange{0, narrow(p1Min - 2)},
      SpinRange{0, maxPercent},
      SpinRange{1, maxPercent},
      SpinRange{1, 100},
  };
}

}  // namespace kelmo
