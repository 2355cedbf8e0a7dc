#include "gui/gnuplot/gnuplot_frame.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "core/gnuplot/plot_files.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/gnuplot/gnuplot_console.h"
#include "gui/gnuplot/gnuplot_processes.h"
#include "gui/gnuplot/printer_chooser.h"
#include "gui/gnuplot/raw_printer.h"

namespace kelmo {

namespace {

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString fromLocalPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

// The plot windows left on screen by finished gnuplots close at SIGTERM at once; this is only
// for one that does not.
constexpr auto kPlotWindowsGrace = std::chrono::milliseconds(2000);

struct TargetDialog {
  const char* extension;
  const char* label;
};

}  // namespace

GnuplotFrame::GnuplotFrame(DialogService& dialogs, Settings settings)
    : m_dialogs(dialogs),
      m_settings(std::move(settings)),
      m_printerChooser(std::make_unique<QtPrinterChooser>()),
      m_markPrefix(newGnuplotMarkPrefix()) {}

GnuplotFrame::~GnuplotFrame() {
  // 1 - The gnuplots that still run end, and with them their plot windows.
  for (const QPointer<GnuplotConsole>& console : m_consoles) delete console.data();
  // 2 - The plot windows of finished gnuplots (-persist), whether their consoles are open or not.
  endMarkedProcesses(m_markPrefix, MarkMatch::Prefix, kPlotWindowsGrace);
}

void GnuplotFrame::setPrinterChooser(std::unique_ptr<PrinterChooser> chooser) {
  m_printerChooser = std::move(chooser);
}

std::optional<OutputTarget> GnuplotFrame::chooseOutputTarget(QWidget* parent,
                                                             GnuplotOutputFormat format) {
  TargetDialog dialog{};
  switch (format) {
    case GnuplotOutputFormat::Cgm:
      dialog = {"cgm", "CGM"};
      break;
    case GnuplotOutputFormat::Gif:
      dialog = {"gif", "GIF"};
      break;
    case GnuplotOutputFormat::Eps:
      dialog = {"eps", "EPS"};
      break;
    case GnuplotOutputFormat::Screen:
    case GnuplotOutputFormat::Printer:
      return std::nullopt;
  }
  const QString extension = QString::fromLatin1(dialog.extension);
  FileDialogRequest request;
  request.title = QStringLiteral("Odaberite .%1 izlaznu datoteku").arg(extension);
  request.filter = QStringLiteral("%1 datoteke (*.%2)|*.%2|Sve datoteke (*.*)|*.*||")
                       .arg(QString::fromLatin1(dialog.label), extension);
  request.directory = QDir::currentPath();
  request.defaultSuffix = extension;
  request.confirmOverwrite = false;
  const QString path = m_dialogs.saveFile(parent, request);
  if (path.isEmpty()) return std::nullopt;
  const QString absolute = QFileInfo(path).absoluteFilePath();
  if (!fitsOnScriptLine(localPath(absolute))) {
    m_dialogs.message(parent, QString::fromUtf8(kNameWithLineBreak) + absolute);
    return std::nullopt;
  }
  return splitOutputTarget(localPath(absolute));
}

QString GnuplotFrame::writeTemporaryFile(QWidget* parent, std::string_view prefix,
                                         std::string_view bytes) {
  const auto path =
      createTemporaryFile(localPath(m_settings.temporaryDirectory()), std::string(prefix));
  if (!path) {
    m_dialogs.message(parent, QString::fromUtf8(kCannotCreateHelperFiles));
    return {};
  }
  if (!writeFileWithRetries(*path, bytes)) {
    m_dialogs.message(parent, QString::fromUtf8(kCannotWriteData));
    return {};
  }
  return fromLocalPath(*path);
}

void GnuplotFrame::removePrinterFile() { QFile::remove(QString::fromLatin1(kPrinterFileName)); }

GnuplotCommand GnuplotFrame::command(const QStringList& scripts, bool takesConfiguration) const {
  std::vector<std::string> files;
  for (const QString& script : scripts) files.push_back(localPath(script));
  GnuplotCommand command = gnuplotCommand(m_settings.paths(), takesConfiguration, files);
  // Kelmo's command files and output files are Windows-1250 text: without saying so, gnuplot
  // would draw "č" as a broken UTF-8 sequence. A configuration file loaded after this may still
  // change it. An interactive gnuplot reads the console's UTF-8 input.
  if (!scripts.isEmpty())
    command.arguments.insert(command.arguments.begin(), {"-e", "set encoding cp1250"});
  return command;
}

GnuplotConsole* GnuplotFrame::launch(QWidget* parent, const GnuplotCommand& command,
                                     bool interactive) {
  GnuplotCommand started = command;
  // After its files gnuplot would end; "-" makes it go on reading commands from the console.
  if (interactive && !started.arguments.empty()) started.arguments.emplace_back("-");
  const QString mark = QString::fromStdString(m_markPrefix) + QString::number(++m_launched);
  const QString folder = plotSocketFolder();
  if (!folder.isEmpty()) {
    removeStalePlotSockets(localPath(folder), markedProcesses(m_markPrefix, MarkMatch::Prefix));
  }
  auto console = std::make_unique<GnuplotConsole>(started, m_terminal, interactive, mark, folder);
  if (command.program.empty() || !console->start()) {
    m_dialogs.message(parent, QString::fromUtf8(kCannotStartGnuplot));
    return nullptr;
  }
  console->showOnTop();
  // Forget consoles the user has closed and whose gnuplot has ended.
  std::erase_if(m_consoles, [](const QPointer<GnuplotConsole>& c) {
    if (!c) return true;
    if (c->isVisible() || c->isRunning()) return false;
    delete c.data();
    return true;
  });
  m_consoles.emplace_back(console.get());
  return console.release();
}

QString GnuplotFrame::plotSocketFolder() const {
  const QString folder = m_settings.temporaryDirectory();
  if (folder.isEmpty() || localPath(folder).size() > kMaxPlotSocketFolderBytes) return {};
  return folder;
}

void GnuplotFrame::printAfterGnuplot(QWidget* parent, GnuplotConsole* console) {
  // 1 - Wait for gnuplot to end. The console stays usable (no dialog blocks it); the window
  // that asked stays painted, but its commands wait.
  if (console && console->isRunning()) {
    QWidget* window = parent ? parent->window() : nullptr;
    const bool wasEnabled = window && window->isEnabled();
    if (window) window->setEnabled(false);
    QEventLoop loop;
    QObject::connect(console, &GnuplotConsole::finished, &loop, &QEventLoop::quit);
    QObject::connect(console, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (console->isRunning()) loop.exec();
    if (window && wasEnabled) window->setEnabled(true);
  }
  // 2 - No printer file: the user cancelled at the pause.
  const QString printerFile =
      QDir::current().absoluteFilePath(QString::fromLatin1(kPrinterFileName));
  if (!QFileInfo::exists(printerFile)) return;
  // 3 - The printer setup.
  const std::optional<QString> printer = m_printerChooser->choosePrinter(parent);
  if (!printer) return;
  // 4, 5, 6 - Read the file, send it raw, report a failure. The file stays in place.
  if (!printRawFile(*printer, printerFile)) {
    m_dialogs.message(parent, QString::fromUtf8(kPrintFailed));
  }
}

}  // namespace kelmo
