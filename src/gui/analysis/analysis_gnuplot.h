#pragma once
// What the analysis dialog needs of gnuplot: the plot of its table and the display of one run.
// The program plots through the gnuplot frame; tests put a recording fake in its place.
#include <QString>
#include <vector>

#include "core/analysis/analysis_table.h"
#include "core/analysis/run_display.h"
#include "core/analysis/table_plot.h"
#include "core/gnuplot/gnuplot_options.h"

class QWidget;

namespace kelmo {

// The table plot as the dialog hands it over once its own refusals (too few rows, a Max field
// below its Min field) have passed.
struct AnalysisPlotRequest {
  const std::vector<TableRow>& rows;
  Evaluation evaluation = Evaluation::Hits;
  PlotRanges ranges;
  std::int32_t largestANA2 = 0;
  const GnuplotOptions& options;
};

class AnalysisGnuplot {
 public:
  virtual ~AnalysisGnuplot() = default;
  // Chooses the output target, writes the data and script files, starts gnuplot and prints for
  // the printer format. Refusals and failures are reported to the user here.
  virtual void plotTable(QWidget* parent, const AnalysisPlotRequest& request) = 0;
  // The run's result lines under its description as title, with the terminal script of `format`.
  virtual void showRun(QWidget* parent, const QString& outputFile, const SelectedRun& run,
                       GnuplotOutputFormat format) = 0;
};

}  // namespace kelmo
