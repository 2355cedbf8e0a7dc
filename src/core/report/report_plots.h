#pragma once

// The pictures of a sweep report as one gnuplot script for its svg terminal: the main-effect
// plots and the interaction heatmaps, each figure one SVG file, all drawn by a single gnuplot
// process from the data blocks of the script itself. Pure text: the caller writes the script
// and runs gnuplot.
//
// Every text the script holds is the program's own (parameter names, numbers) except the folder,
// which is passed single-quoted, so gnuplot expands nothing in it; a folder with a line break
// cannot be used.

#include <string>
#include <string_view>
#include <vector>

#include "core/report/interactions.h"
#include "core/report/main_effects.h"

namespace kelmo {

// What a figure shows.
enum class ReportQuantity { HitShare, MeanANA3 };

struct ReportFigure {
  std::string name;  // the SVG file's name inside the folder, without ".svg"
  int width = 0;     // pixels
  int height = 0;
  bool valuesInCells = false;  // heatmaps: the cells are large enough for their values
};

struct ReportPlots {
  std::string script;  // UTF-8, "\n" line ends; a data block per panel
  std::vector<ReportFigure> figures;
};

// The colour-blind-safe palette of the heatmaps (viridis), as stops from 0 to 1; gnuplot and
// the page's legends interpolate linearly between them.
struct PaletteStop {
  double position;
  const char* colour;  // "#rrggbb"
};
extern const PaletteStop kReportPalette[9];

std::string effectsFigureName(ReportQuantity quantity);
std::string pairFigureName(const PairInteraction& pair, ReportQuantity quantity);

// The script writes `folder`/NAME.svg for every figure.
// Figures without a single value to show are left out (a sweep whose ANA3 lines are missing has
// no ANA3 figures).
ReportPlots buildReportPlots(const std::vector<MainEffect>& effects,
                             const std::vector<PairInteraction>& pairs, const SweepSummary& summary,
                             std::string_view folder);

}  // namespace kelmo
