/*
 * Draws the analysis dialog's two gnuplot plots, the table of two observed parameters and the
 * stored results of one run. Both follow the same path: for the Cgm, Gif and Eps formats they
 * first ask where to save, then write temporary files through the GnuplotFrame, and then hand
 * those files to launch. An empty path from writeTemporaryFile ends the plot at that step, and so
 * does a cancelled save dialog. The table plot builds its data file and its script in two passes
 * of buildTablePlot. The run plot reads the run's lines back from the output file.
 */
#include "gui/analysis/frame_analysis_gnuplot.h"

#include <QApplication>
#include <QFile>

#include "core/analysis/plot_file_text.h"
#include "core/gnuplot/gnuplot_scripts.h"
#include "core/gnuplot/plot_files.h"
#include "core/gnuplot/shell_access.h"
#include "core/runner/run_index.h"
#include "core/runner/run_lines.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/gnuplot/gnuplot_frame.h"
#include "gui/gnuplot/script_check.h"

namespace kelmo {

namespace {

// Only these three formats write to a file the user names; Screen, Printer and any other format
// skip the save dialog.
bool needsOutputTarget(GnuplotOutputFormat format) {
  return format == GnuplotOutputFormat::Cgm || format == GnuplotOutputFormat::Gif ||
         format == GnuplotOutputFormat::Eps;
}

// The save dialog of formats 1-3; false when the user cancelled.
bool chooseTarget(GnuplotFrame& frame, QWidget* parent, GnuplotOutputFormat format,
                  OutputTarget& target) {
  // Formats without a file keep the default-constructed target and go on as if the user had
  // confirmed.
  if (!needsOutputTarget(format)) return true;
  const std::optional<OutputTarget> chosen = frame.chooseOutputTarget(parent, format);
  if (!chosen) return false;
  target = *chosen;
  return true;
}

}  // namespace

void FrameAnalysisGnuplot::plotTable(QWidget* parent, const AnalysisPlotRequest& request) {
  const GnuplotOutputFormat format = request.options.outputFormat;
  OutputTarget target;
  if (!chooseTarget(m_frame, parent, format, target)) return;

  // The first pass has no data path and no terminal lines yet, because only the data bytes are
  // wanted from it.
  TablePlotInput input{request.rows,    request.evaluation, request.ranges, request.largestANA2,
                       request.options, std::string(),      nullptr};
  // The data file does not depend on its own name: write it first, then the script naming it.
  const TablePlotResult data = buildTablePlot(input);
  // A refusal is reported only here; the second pass gets the same rows, so it is not reported
  // again.
  if (!data.plot) {
    m_dialogs.message(parent, QString::fromStdString(data.refusal), MessageIcon::Warning);
    return;
  }
  const QString dataPath =
      m_frame.writeTemporaryFile(parent, kPlotDataPrefix, plotFileBytes(data.plot->data));
  if (dataPath.isEmpty()) return;
  // The script names the data file in a line of its own.
  input.dataPath = QFile::encodeName(dataPath).toStdString();
  // A path that cannot stand on one script line stops the plot. The message is kNameWithLineBreak
  // followed by the path itself.
  if (!fitsOnScriptLine(input.dataPath)) {
    m_dialogs.message(parent, QString::fromUtf8(kNameWithLineBreak) + dataPath);
    return;
  }
  // The lambda holds target by reference, which is sound only because buildTablePlot calls it
  // within this function while target is still alive.
  input.terminalLines = [format, &target](const std::string& plotCommand) {
    return terminalLinesAfterPlot(format, target, plotCommand);
  };
  const TablePlotResult plot = buildTablePlot(input);
  if (!plot.plot) return;  // the same rows refuse the same way; reported above
  const QString script =
      m_frame.writeTemporaryFile(parent, kPlotScriptPrefix, scriptFileBytes(plot.plot->script));
  if (script.isEmpty()) return;
  // The table plot never takes the configuration file.
  launch(parent, {script}, false, format);
}

void FrameAnalysisGnuplot::showRun(QWidget* parent, const QString& outputFile,
                                   const SelectedRun& run, GnuplotOutputFormat format) {
  const std::string description = runDescription(run);
  QString terminal;
  // Screen needs no terminal script. Every other format gets one, written before the results are
  // read, so a cancel or a failed write leaves nothing read.
  if (format != GnuplotOutputFormat::Screen) {
    OutputTarget target;
    if (!chooseTarget(m_frame, parent, format, target)) return;
    terminal = m_frame.writeTemporaryFile(parent, kPlotScriptPrefix,
                                          scriptFileBytes(terminalScript(format, target)));
    if (terminal.isEmpty()) return;
  }

  // Only the offset and line count are filled, since readRunResultLines needs just these to find
  // the run's lines in the output file.
  RunRecord record;
  record.resultOffset = run.resultOffset;
  record.resultLines = run.resultLines;
  std::vector<std::string> lines;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool read = readRunResultLines(QFile::encodeName(outputFile).toStdString(), record, lines);
  QApplication::restoreOverrideCursor();
  if (!read) {
    m_dialogs.message(parent, QString::fromUtf8(kCannotReadData), MessageIcon::Warning);
    return;
  }
  const std::string bytes = runScriptBytes(description, lines);
  // The script is scanned for shell access, and allowScriptCommands may refuse it; that ends the
  // plot before the script file is written.
  if (!allowScriptCommands(m_dialogs, parent, outputFile, findShellAccess(bytes))) return;
  const QString script = m_frame.writeTemporaryFile(parent, kPlotScriptPrefix, bytes);
  if (script.isEmpty()) return;
  QStringList scripts{script};
  // The terminal script follows the run script in the list, so gnuplot gets it after the run's own
  // commands.
  if (!terminal.isEmpty()) scripts << terminal;
  // Unlike the table plot, the run plot takes the configuration file.
  launch(parent, scripts, true, format);
}

void FrameAnalysisGnuplot::launch(QWidget* parent, const QStringList& scripts,
                                  bool takesConfiguration, GnuplotOutputFormat format) {
  const bool printing = format == GnuplotOutputFormat::Printer;
  // Before a printer plot, the printer file is removed, so the print step that follows never picks
  // up an older file.
  if (printing) GnuplotFrame::removePrinterFile();
  const GnuplotCommand command = m_frame.command(scripts, takesConfiguration);
  GnuplotConsole* console = m_frame.launch(parent, command, false);
  // Printing is started only when a console was actually launched; a null console ends the printer
  // case here.
  if (printing && console) m_frame.printAfterGnuplot(parent, console);
}

}  // namespace kelmo
