#pragma once
// The analysis plots through the gnuplot frame the results plots use.
#include "gui/analysis/analysis_gnuplot.h"

namespace kelmo {

class DialogService;
class GnuplotFrame;

class FrameAnalysisGnuplot final : public AnalysisGnuplot {
 public:
  FrameAnalysisGnuplot(DialogService& dialogs, GnuplotFrame& frame)
      : m_dialogs(dialogs), m_frame(frame) {}

  void plotTable(QWidget* parent, const AnalysisPlotRequest& request) override;
  void showRun(QWidget* parent, const QString& outputFile, const SelectedRun& run,
               GnuplotOutputFormat format) override;

 private:
  // Starts gnuplot on `command`, and for the printer format prints what it wrote.
  void launch(QWidget* parent, const QStringList& scripts, bool takesConfiguration,
              GnuplotOutputFormat format);

  DialogService& m_dialogs;
  GnuplotFrame& m_frame;
};

}  // namespace kelmo
