#pragma once

// The lines of an output file that the run controller writes and the run-index reader reads back:
// one place for their tags and layouts.

#include <string>
#include <string_view>

#include "core/experiment/experiment.h"

namespace kelmo {

inline constexpr std::string_view kParTag = "#PAR";
inline constexpr std::string_view kAnaTag = "#ANA";
inline constexpr const char* kTmpDataFileName = "~tmpdata.tmp";

// "V_POP=%d, BR_B=%d, M=%d, BR_MUT=%d, VRSTA=%d": a run as the #PAR line and the analysis name it.
std::string runParameterText(int V_POP, int BR_B, int M, int BR_MUT, int run);

// "#PAR V_POP=%d, BR_B=%d, M=%d, BR_MUT=%d, VRSTA=%d/%d\n"
std::string parLine(const RunValues& values, int run, int runs);

struct Aggregates {
  float hitShare = 0.0f;       // hit runs / J
  int meanHitIteration = -1;   // sum of hit iterations / hit runs, -1 without hits
  double meanFinalBest = 0.0;  // sum of final bests / J
};

// "#ANA1 %.2f\n#ANA2 %d\n#ANA3 %f\n"
std::string anaLines(const Aggregates& aggregates);

// Parses "#PAR V_POP=%d, BR_B=%d, M=%d, BR_MUT=%d, VRSTA=%d/%d" like sscanf: the number of
// values read (6 when the line is complete).
int parseParLine(std::string_view line, RunValues& values, int& run, int& runs);

}  // namespace kelmo
