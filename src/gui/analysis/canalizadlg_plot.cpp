// The plots: the table with gnuplot, the selected run with gnuplot, and the gnuplot options.

#include <QLineEdit>

#include "gui/analysis/analysis_gnuplot.h"
#include "gui/analysis/canalizadlg.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/gnuplot/cgnuplotopcijedlg.h"

namespace kelmo {

// Does nothing without rows, a resolved run or a gnuplot frontend. The description is stored just
// as the text view stores it.
void CAnalizaDlg::showSelectedWithGnuplot() {
  if (m_table.empty() || !m_selected || !m_gnuplot) return;
  m_runDescription = QString::fromStdString(runDescription(*m_selected));
  m_gnuplot->showRun(this, m_outputFile, *m_selected, m_options.outputFormat);
}

void CAnalizaDlg::onOptions() {
  CGnuplotOpcijeDlg options(m_options, this);
  options.exec();
}

void CAnalizaDlg::onPlotTable() {
  PlotRanges ranges;
  // Each box is read as typed. toInt and toFloat give 0 for empty or unreadable text, so an empty
  // box counts as 0.
  ranges.xMin = m_ranges[0]->text().trimmed().toInt();
  ranges.xMax = m_ranges[1]->text().trimmed().toInt();
  ranges.yMin = m_ranges[2]->text().trimmed().toInt();
  ranges.yMax = m_ranges[3]->text().trimmed().toInt();
  ranges.valueMin = m_ranges[4]->text().trimmed().toFloat();
  ranges.valueMax = m_ranges[5]->text().trimmed().toFloat();
  // The refusal is checked before the gnuplot frontend, so a bad range is reported even when plots
  // are switched off.
  if (const std::optional<std::string> refusal = tablePlotRefusal(m_table.size(), ranges)) {
    m_dialogs.message(this, QString::fromStdString(*refusal), MessageIcon::Warning);
    return;
  }
  if (!m_gnuplot) return;
  m_gnuplot->plotTable(this,
                       {m_table, evaluation(), ranges, m_data.derived.largestANA2, m_options});
}

}  // namespace kelmo
