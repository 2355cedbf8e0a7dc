#include "gui/gnuplot/gnuplot_launcher.h"

#include <QApplication>
#include <QFile>

#include "core/gnuplot/gnuplot_scripts.h"
#include "core/gnuplot/plot_files.h"
#include "core/gnuplot/shell_access.h"
#include "core/runner/output_file.h"
#include "core/runner/run_lines.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/gnuplot/script_check.h"

namespace kelmo {

GnuplotLauncher::GnuplotLauncher(DialogService& dialogs, QWidget* parent,
                                 GnuplotFrame::Settings settings)
    : m_dialogs(dialogs), m_parent(parent), m_frame(dialogs, std::move(settings)) {}

namespace {

// The latest result line is one line; anything larger is no file the runner wrote.
constexpr std::size_t kMaxLatestLineFile = 1 << 20;

}  // namespace

void GnuplotLauncher::start(const QStringList& scripts) {
  QStringList checked;
  for (const QString& script : scripts) {
    const QString runnable = checkedScript(script);
    if (runnable.isEmpty()) return;
    checked << runnable;
  }
  m_frame.launch(m_parent, m_frame.command(checked, true), checked.isEmpty());
}

QString GnuplotLauncher::checkedScript(const QString& file) {
  const std::string path = QFile::encodeName(file).toStdString();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (isLatestLineFile(path)) {
    // A run rewrites it at every new result line: gnuplot gets the copy that was looked at.
    std::string bytes;
    const bool read = readRegularFile(path, kMaxLatestLineFile, bytes);
    QApplication::restoreOverrideCursor();
    if (!read) {
      m_dialogs.message(m_parent, QString::fromUtf8(kCannotReadData));
      return {};
    }
    if (!allowScriptCommands(m_dialogs, m_parent, file, findShellAccess(bytes))) return {};
    return m_frame.writeTemporaryFile(m_parent, kPlotScriptPrefix, bytes);
  }
  const ScriptFileCheck check = checkScriptFile(path);
  QApplication::restoreOverrideCursor();
  if (!check.readable) {
    m_dialogs.message(m_parent, QString::fromUtf8(kCannotReadData));
    return {};
  }
  return allowScriptCommands(m_dialogs, m_parent, file, check.access) ? file : QString();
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
  const std::string bytes = runScriptBytes(title.toStdString(), lines);
  QApplication::restoreOverrideCursor();
  if (!allowScriptCommands(m_dialogs, m_parent, outputFile, findShellAccess(bytes))) return;
  const QString script = m_frame.writeTemporaryFile(m_parent, kPlotScriptPrefix, bytes);
  if (script.isEmpty()) return;
  // 7 - gnuplot on it, after the configuration file.
  m_frame.launch(m_parent, m_frame.command({script}, true), false);
}

}  // namespace kelmo
