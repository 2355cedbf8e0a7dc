#pragma once

// The results plots: gnuplot on an output file, on the latest result line, interactively, or on
// the script of one run of a series. The main window installs it as its ResultsGnuplot. Every
// script made of result lines is looked at first, and a line that could reach the shell through
// gnuplot is asked about.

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
  // The script gnuplot gets for a file of results once it has been looked at; empty when the
  // plot is abandoned (after a message or the user's "Ne").
  QString checkedScript(const QString& file);

  DialogService& m_dialogs;
  QWidget* m_parent;
  GnuplotFrame m_frame;
};

}  // namespace kelmo
