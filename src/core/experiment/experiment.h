#pragma once

// The one current experiment: what the editor shows, the parameter file stores, the run controller
// enumerates and the engine reads. Defaults are those of a new experiment.

#include <array>
#include <limits>
#include <string>

namespace kelmo {

inline constexpr int kMaxDim = 40;
inline constexpr int kMaxDataPoints = 40;
inline constexpr int kMaxPrintFormatLength = 1023;
inline constexpr int kMinPopulation = 3;
inline constexpr int kMaxPopulation = 300;
inline constexpr int kMaxBits = 31;
inline constexpr int kMaxRuns = 30;

enum class Mode {
  Single,   // "&Jedan eksperiment": the Max row only
  Series1,  // "&Niz eksperimenata 1": P3 and P4 in percent
  Series2,  // "&Niz eksperimenata 2": P3 and P4 minimum and step as absolute numbers
};

enum class Representation { Binary = 0, FloatingPoint = 1 };

struct ParamRow {
  int min;
  int max;
  int step;
  bool operator==(const ParamRow&) const = default;
};

struct DataPoint {
  double t = 0.0;
  double y = 0.0;
  bool operator==(const DataPoint&) const = default;
};

struct Experiment {
  int A = 1;  // selection type: 1 elimination, 0 tournament
  Representation representation = Representation::Binary;
  Mode mode = Mode::Series1;

  ParamRow p1{10, 10, 10};         // population size V_POP
  ParamRow p2{26, 26, 1};          // bits per variable BR_B
  ParamRow p3Percent{50, 50, 10};  // eliminated per iteration M, % of the population
  int p3MinAbsolute = 5;
  int p3StepAbsolute = 1;
  ParamRow p4Percent{30, 30, 10};  // mutations per iteration BR_MUT, % of the P4 base
  int p4MinAbsolute = 3;
  int p4StepAbsolute = 1;

  int I = 100;      // iterations per run
  int J = 1;        // runs per combination
  int RBR_FJE = 7;  // test function number
  int DIM = 1;      // number of variables
  std::array<double, kMaxDim> lower = defaultBounds(-1.0);
  std::array<double, kMaxDim> upper = defaultBounds(1.0);
  int dataPointCount = 0;
  std::array<DataPoint, kMaxDataPoints> dataPoints{};
  std::string printFormat = " R: B x=V, f(x)=F.";  // UTF-8; converted at the file boundary
  int O = 1;                                       // print percentage
  bool bestOnly = false;                           // "Ispis samo najboljeg rezultata ili svakih"

  bool tournament() const { return A == 0; }
  bool operator==(const Experiment&) const = default;

 private:
  static constexpr std::array<double, kMaxDim> defaultBounds(double first) {
    std::array<double, kMaxDim> bounds{};
    bounds[0] = first;
    return bounds;
  }
};

// The values of the run being executed, set by the run controller before every run.
struct RunValues {
  int V_POP = 10;
  int BR_B = 26;
  int M = 5;
  int BR_MUT = 3;
  bool operator==(const RunValues&) const = default;
};

// P4 base b(p): 10 for tournament selection, the population size for elimination.
inline int p4Base(bool tournament, int population) { return tournament ? 10 : population; }

// Count of a percentage q of a base: trunc(q / 100 * base), in double precision. A count beyond
// the int range (possible only for values no validation has checked yet) saturates.
inline int percentCount(int percent, int base) {
  const double count = static_cast<double>(percent) / 100.0 * static_cast<double>(base);
  if (count >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (count <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(count);
}

}  // namespace kelmo
