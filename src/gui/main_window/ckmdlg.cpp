#include "gui/main_window/ckmdlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <ctime>

#include "core/engine/engine.h"
#include "gui/analysis/analysis_gnuplot.h"
#include "gui/app/ckmdretva.h"
#include "gui/dialogs/caboutdlg.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/gnuplot/gnuplot_launcher.h"
#include "gui/grid/cmsflexgrid.h"
#include "gui/help/help_window.h"
#include "gui/main_window/status_panes.h"
#include "gui/options/options_sheet.h"
#include "gui/results/results_gnuplot.h"

namespace kelmo {

namespace {

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

CKmDlg::CKmDlg(DialogService& dialogs, const StartArguments& arguments, QWidget* parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_temporaryDirectory(arguments.temporaryDirectory) {
  setWindowTitle(QStringLiteral("Kelmo"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/128.png")));

  // 1 - The controls, the menu bar and the status bar.
  createControls();
  for (int i = 0; i < kIntFieldCount; ++i) {
    m_intEdits[static_cast<std::size_t>(i)] =
        static_cast<QLineEdit*>(m_controls.value(controlId(static_cast<IntField>(i))));
  }

  // 4 - The work area; the window cannot be made smaller than nine tenths of it. It starts
  // maximised: the window manager then fits the whole frame, title bar included, to the work
  // area (the frame is not known before the window is on screen).
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    setMinimumSize(static_cast<int>(0.9 * (area.x() + area.width())),
                   static_cast<int>(0.9 * (area.y() + area.height())));
    move(area.topLeft());
    resize(area.size());
  }
  setWindowState(windowState() | Qt::WindowMaximized);

  // 5 - The engine, its random source seeded once for the program's life.
  m_engine = std::make_unique<Engine>(
      arguments.seed.value_or(static_cast<std::uint32_t>(std::time(nullptr))));

  // 6 - Default Gnuplot paths.
  const QString workingDirectory = QDir::currentPath() + QLatin1Char('/');
  m_gnuplotPath = QStandardPaths::findExecutable(QStringLiteral("gnuplot"));
  if (m_gnuplotPath.isEmpty()) m_gnuplotPath = workingDirectory + QStringLiteral("gnuplot");
  m_configurationPath = workingDirectory + QStringLiteral("SET.PLT");
  // The results plots read the options afresh at each start.
  setResultsGnuplot(std::make_unique<GnuplotLauncher>(
      m_dialogs, this,
      GnuplotFrame::Settings{[this] {
                               return GnuplotPaths{
                                   QFile::encodeName(m_gnuplotPath).toStdString(),
                                   QFile::encodeName(m_configurationPath).toStdString(),
                                   m_useConfiguration != 0};
                             },
                             [this] { return m_temporaryDirectory; }}));

  // 7 - Status bar.
  m_status->setPaneText(4, QStringLiteral("Broj evaluacija = 0"));
  m_status->setPaneText(5,
                        QString::asprintf("Vrsta: %02d h %02d min %02d sec (%d %%)", 0, 0, 0, 0));
  m_status->setPaneText(6,
                        QString::asprintf("Ukupno: %02d h %02d min %02d sec (%d %%)", 0, 0, 0, 0));

  // 8, 9 - Spin ranges and the checked radio buttons.
  initialiseSpinRanges();
  m_elimination->setChecked(true);
  m_binary->setChecked(true);
  m_modeSeries1->setChecked(true);
  m_resultsText->setChecked(true);

  // 11 - The worker thread: started with normal priority, then given the worker priority.
  m_worker = std::make_unique<CKmDretva>();
  m_worker->start(QThread::NormalPriority);
  m_worker->setWorkerPriority(m_workerPriority);

  // 12 - Nothing running, the run index not read yet.
  m_running = false;
  markRunIndexOutOfDate();

  // 13 - The parameter file of the command line, or the default experiment.
  setUpDefaultExperiment();
  if (!arguments.parameterFile.isEmpty()) {
    loadParameters(arguments.parameterFile, arguments.parameterFile);
  }
  // 14 - The output file of the command line (empty when none).
  m_outputFileEdit->setText(arguments.outputFile);

  // 15 - Enter released outside the grids validates; focus changes are watched here too.
  qApp->installEventFilter(this);
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, [this] {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    if (focus->objectName() == QLatin1String("1025")) openHelpTopic(HelpWindow::kFunctionTopic);
    if (focus->objectName() == QLatin1String("1026")) openHelpTopic(HelpWindow::kFormatTopic);
  });

  // 16
  m_validationGuard = false;
}

CKmDlg::~CKmDlg() {
  qApp->removeEventFilter(this);
  if (m_worker) {
    m_worker->quit();
    m_worker->wait();
  }
}

QString CKmDlg::outputFile() const { return m_outputFileEdit->text(); }

void CKmDlg::setResultsGnuplot(std::unique_ptr<ResultsGnuplot> gnuplot) {
  m_gnuplotForResults = std::move(gnuplot);
}

void CKmDlg::onAbout() {
  CAboutDlg about(this);
  about.exec();
}

void CKmDlg::onHelpContents() { openHelpTopic(HelpWindow::kContents); }

void CKmDlg::onOptions() {
  OptionsSheet sheet(m_dialogs, options(), QCoreApplication::applicationFilePath(), this);
  if (sheet.exec() != QDialog::Accepted) return;
  applyOptions(sheet.options());
}

Options CKmDlg::options() const {
  return {m_workerPriority, m_gnuplotPath, m_configurationPath, m_useConfiguration != 0,
          m_parallelRuns};
}

void CKmDlg::applyOptions(const Options& chosen) {
  m_workerPriority = chosen.workerPriority;
  m_worker->setWorkerPriority(m_workerPriority);
  m_gnuplotPath = chosen.gnuplotPath;
  m_configurationPath = chosen.configurationPath;
  m_useConfiguration = chosen.useConfiguration ? 1 : 0;
  // A series in progress goes on as it started; the next one takes the new number.
  m_parallelRuns = std::max(chosen.parallelRuns, 1);
}

void CKmDlg::openHelpTopic(const QString& page) {
  if (!m_help) m_help = std::make_unique<HelpWindow>();
  m_help->showPage(page);
}

// Closing during a run asks about unsaved changes first, then stops the run and lets it unwind:
// the window closes when the start command has finished (it calls close() again), because the
// run still uses the window's record, engine and controls until then.
void CKmDlg::closeEvent(QCloseEvent* event) {
  if (!m_closeAfterRun) {
    commitPendingEdit();
    if (!askToSaveChanges()) {
      event->ignore();
      return;
    }
  }
  requestStop();
  if (m_running) {
    m_closeAfterRun = true;
    event->ignore();
    return;
  }
  m_closeAfterRun = false;
  if (m_help) m_help->close();
  event->accept();
}

// Restored from maximised, the window keeps to the work area too: by then the frame is known, so
// the whole window, frame included, fits. The restored size arrives after the state change, with
// the next resize.
void CKmDlg::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
  m_fitAfterRestore = (before & Qt::WindowMaximized) && windowState() == Qt::WindowNoState;
}

void CKmDlg::fitFrameToWorkArea() {
  if (windowState() != Qt::WindowNoState) return;
  const QScreen* screen = this->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = frameGeometry();
  if (area.contains(frame)) return;
  const QSize decorations = frame.size() - size();
  resize(area.size() - decorations);
  move(area.topLeft());
}

void CKmDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void CKmDlg::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (m_fitAfterRestore && windowState() == Qt::WindowNoState) {
    m_fitAfterRestore = false;
    QTimer::singleShot(0, this, &CKmDlg::fitFrameToWorkArea);
  }
  m_status->layoutPanes(width());
  layoutGridColumns();
}

bool CKmDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  const bool inThisWindow = widget && widget->window() == this;
  switch (event->type()) {
    case QEvent::Resize:
      if (watched == m_boundsGrid) layoutGridColumns();
      break;
    case QEvent::FocusOut: {
      if (!inThisWindow) break;
      // Only leaving the field counts: a menu, a dialog or another program coming up does not
      // take the field away (commands that use the experiment take a pending edit over first).
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason ||
          reason == Qt::ActiveWindowFocusReason) {
        break;
      }
      if (isFocusValidated(widget)) validateOnFocusLoss();
      break;
    }
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (isEnterKey(key->key()) && !key->isAutoRepeat()) m_enterPressed = inThisWindow;
      break;
    }
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (isEnterKey(key->key()) && !key->isAutoRepeat() && m_enterPressed && inThisWindow) {
        m_enterPressed = false;
        onEnterReleased();
      }
      break;
    }
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace kelmo
