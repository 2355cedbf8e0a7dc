#include "gui/gnuplot/gnuplot_launcher.h"

#include <QApplication>
#include <QFile>

#include "core/gnuplot/gnuplot_scripts.h"
#include "core/gnuplot/plot_files.h"
#include "core/runner/run_lines.h"
#include "gui/dialogs/dialog_service.h"

namespace kelmo {

GnuplotLauncher::GnuplotLauncher(DialogService& dialogs, QWidget* parent,
                                 GnuplotFrame::Settings settings)
    : m_dialogs(dialogs), m_parent(parent), m_frame(dialogs, std::move(settings)) {}

void GnuplotLauncher::start(const QStringList& scripts) {
  m_frame.launch(m_parent, m_frame.command(scripts, true), scripts.isEmpty());
}

void GnuplotLauncher::showRun(const QString& outputFile, const QString& title,
                              const RunRecord& record) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // 1 - The run's result lines from the output file.
  std::vector<std::string> lines;
  if (!readRunResultLines(QFile::encodeName(outputFile).toStdString(), record, lines)) {
    QApplication::restoreOverrideCursor();
    m_dialogs.message(m_parent, QString::fromUtf8(kCannotReadData));
    return;
  }
  // 2 - 6 - The script: the title line, then the lines as the file holds them.
  const QString script = m_frame.writeTemporaryFile(m_parent, kPlotScriptPrefix,
                                                    runScriptBytes(title.toStdString(), lines));
  QApplication::restoreOverrideCursor();
  if (script.isEmpty()) return;
  // 7 - gnuplot on it, after the configuration file.
  start({script});
}

}  // namespace kelmo
