#pragma once

// The gnuplot plot of the analysis table: the selected evaluation over the two observed
// parameters as a 3D surface, or over one of them as a 2D curve when the other does not vary.
// Pure text: the caller writes the data and script files and starts gnuplot.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis/analysis_table.h"
#include "core/analysis/analysis_terms.h"
#include "core/gnuplot/gnuplot_options.h"
#include "core/gnuplot/gnuplot_scripts.h"

namespace kelmo {

inline constexpr const char* kPlotNeedsTwoRows =
    "Nemoguće je prikazati rezultate 2D ili 3D grafom!";
inline constexpr const char* kPlotLowerAboveUpper = "Jedna od donjih granica je veća od gornje!";
inline constexpr const char* kPlotTooFewPoints = "Nema dovoljno podataka za grafički prikaz!";
inline constexpr const char* kPlotSmoothNeedsThree =
    "Nemoguće je prikazati izglađenu krivulju kroz samo dvije točke!\r\nAko ipak želite prikaz, "
    "isključite u opcijama prikaz izglađenih krivulja.";

// The six range fields of the dialog as read when the plot starts.
struct PlotRanges {
  std::int32_t xMin = 0;
  std::int32_t xMax = 0;
  std::int32_t yMin = 0;
  std::int32_t yMax = 0;
  float valueMin = 0.0f;
  float valueMax = 0.0f;
};

// The lines a script carries after its plot command for the output format, as script text (the
// plot command is handed over because the file formats plot it once more).
using TerminalLinesAfterPlot = std::function<std::string(const std::string& plotCommand)>;

struct TablePlotInput {
  const std::vector<TableRow>& rows;
  Evaluation evaluation = Evaluation::Hits;
  PlotRanges ranges;
  std::int32_t largestANA2 = 0;  // over the whole run index
  const GnuplotOptions& options;
  std::string dataPath;  // absolute: a "cd" in the terminal lines must not lose it
  TerminalLinesAfterPlot terminalLines;
  ScriptEncoding encoding = ScriptEncoding::Windows1250;  // of the titles
};

struct TablePlot {
  bool threeD = false;
  std::string data;    // the data file's text, "\n" line ends
  std::string script;  // script text: the titles in the input's encoding, the data path as its
                       // own bytes, "\n" line ends
};

// The refusals that come before anything is chosen or written: a table of at most one row, or
// a range field whose Max is below its Min. Empty when the plot may go on.
std::optional<std::string> tablePlotRefusal(std::size_t rowCount, const PlotRanges& ranges);

// The data file and the script, or the refusal message when the plot cannot be drawn.
struct TablePlotResult {
  std::optional<TablePlot> plot;
  std::string refusal;
};
TablePlotResult buildTablePlot(const TablePlotInput& input);

}  // namespace kelmo
