// The analysis command "&Analiza": the run index of the output file brought up to date, then the
// analysis dialog on it.
#include <memory>

#include "gui/analysis/canalizadlg.h"
#include "gui/analysis/frame_analysis_gnuplot.h"
#include "gui/dialogs/cporukadlg.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/gnuplot/gnuplot_launcher.h"
#include "gui/main_window/ckmdlg.h"

namespace kelmo {

void CKmDlg::setAnalysisGnuplot(std::unique_ptr<AnalysisGnuplot> gnuplot) {
  m_analysisGnuplot = std::move(gnuplot);
}

void CKmDlg::onAnalysis() {
  // 1
  const QString file = outputFile();
  if (file.isEmpty()) {
    m_dialogs.message(this, QString::fromUtf8(kNothingToAnalyse), MessageIcon::Information);
    return;
  }
  // 2, 3
  auto progress = std::make_unique<CPorukaDlg>();
  if (!readRunIndex(file, progress)) return;
  // 4 - The plots go through the frame of the results plots unless a test put its own in place.
  std::unique_ptr<FrameAnalysisGnuplot> frameGnuplot;
  AnalysisGnuplot* gnuplot = m_analysisGnuplot.get();
  if (!gnuplot) {
    if (auto* launcher = dynamic_cast<GnuplotLauncher*>(resultsGnuplot())) {
      frameGnuplot = std::make_unique<FrameAnalysisGnuplot>(m_dialogs, launcher->frame());
      gnuplot = frameGnuplot.get();
    }
  }
  std::unique_ptr<CAnalizaDlg> analysis;
  try {
    analysis = std::make_unique<CAnalizaDlg>(m_dialogs, this, file, m_runIndex.records(),
                                             std::move(progress), gnuplot);
  } catch (const std::bad_alloc&) {
    m_dialogs.message(this, QString::fromUtf8(kCannotCreateDialog), MessageIcon::Warning);
    return;
  }
  m_openAnalysis = analysis.get();
  analysis->exec();
  m_openAnalysis = nullptr;
}

}  // namespace kelmo
