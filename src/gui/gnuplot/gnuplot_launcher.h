#pragma once

// The results plots: gnuplot on an output file, on the latest result line, interactively, or on
// the script of one run of a series. The main window installs it as its ResultsGnuplot.

#include <memory>

#include "gui/gnuplot/gnuplot_frame.h"
#include "gui/results/results_gnuplot.h"

namespace kelmo {

class GnuplotLauncher final : public ResultsGnuplot {
 public:
  // `parent` owns the message boxes.
  GnuplotLauncher(DialogService& dialogs, QWidget* parent, GnuplotFrame::Settings settings);

  void start(const QStringList& scripts) override;
  void showRun(const QString& outputFile, const QString& title, const RunRecord& record) override;

  GnuplotFrame& frame() { return m_frame; }

 private:
  DialogService& m_dialogs;
  QWidget* m_parent;
  GnuplotFrame m_frame;
};

}  // namespace kelmo
