#include "gui/gnuplot/gnuplot_console.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <ctime>

#include "core/common/cp1250.h"
#include "gui/gnuplot/gnuplot_processes.h"

namespace kelmo {

namespace {

// gnuplot writes a prompt without a line end and then waits; it counts as waiting once it has
// been quiet this long and waits for its input. Until then the console looks again this often.
constexpr int kQuietMs = 150;
constexpr int kEndWaitMs = 2000;
constexpr auto kPlotWindowsGrace = std::chrono::milliseconds(1000);
// The console keeps the latest lines only, and a line never grows past this.
constexpr int kMaxLogLines = 5000;
constexpr qsizetype kMaxLineBytes = 64 * 1024;

}  // namespace

QString gnuplotText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  const std::string converted = cp1250ToUtf8(std::string_view(bytes.constData(), bytes.size()));
  return QString::fromStdString(converted);
}

GnuplotConsole::GnuplotConsole(const GnuplotCommand& command, const QString& terminal,
                               bool interactive, const QString& mark,
                               const QString& temporaryFolder)
    : QWidget(nullptr, Qt::Dialog), m_interactive(interactive), m_mark(mark) {
  setObjectName(QStringLiteral("gnuplotConsole"));
  setWindowTitle(QStringLiteral("Gnuplot"));
  setAttribute(Qt::WA_QuitOnClose, false);  // a console left open does not keep Kelmo running

  m_log = new QPlainTextEdit(this);
  m_log->setObjectName(QStringLiteral("gnuplotOutput"));
  m_log->setReadOnly(true);
  m_log->setMaximumBlockCount(kMaxLogLines);
  m_log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_prompt = new QLabel(this);
  m_prompt->setObjectName(QStringLiteral("gnuplotPrompt"));
  m_prompt->setWordWrap(true);
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setObjectName(QStringLiteral("gnuplotOk"));
  m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_cancel->setObjectName(QStringLiteral("gnuplotCancel"));
  m_inputLine = new QLineEdit(this);
  m_inputLine->setObjectName(QStringLiteral("gnuplotInput"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_prompt, 1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_log, 1);
  layout->addLayout(buttons);
  layout->addWidget(m_inputLine);
  m_inputLine->setVisible(m_interactive);
  m_ok->setEnabled(false);
  m_cancel->setEnabled(false);
  resize(520, 260);

  connect(m_ok, &QPushButton::clicked, this, &GnuplotConsole::answerOk);
  connect(m_cancel, &QPushButton::clicked, this, &GnuplotConsole::answerCancel);
  connect(m_inputLine, &QLineEdit::returnPressed, this, &GnuplotConsole::sendInput);

  m_quietTimer.setSingleShot(true);
  m_quietTimer.setInterval(kQuietMs);
  connect(&m_quietTimer, &QTimer::timeout, this, &GnuplotConsole::checkWaiting);

  QStringList arguments{QStringLiteral("-persist")};
  for (const std::string& argument : command.arguments) {
    arguments << QFile::decodeName(QByteArray::fromStdString(argument));
  }
  m_process.setProgram(QFile::decodeName(QByteArray::fromStdString(command.program)));
  m_process.setArguments(arguments);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("GNUTERM"), terminal);
  if (!m_mark.isEmpty()) environment.insert(QString::fromLatin1(kGnuplotMarkVariable), m_mark);
  if (!temporaryFolder.isEmpty()) environment.insert(QStringLiteral("TMPDIR"), temporaryFolder);
  m_process.setProcessEnvironment(environment);
  connect(&m_process, &QProcess::readyReadStandardOutput, this,
          &GnuplotConsole::readStandardOutput);
  connect(&m_process, &QProcess::readyReadStandardError, this, &GnuplotConsole::readStandardError);
  connect(&m_process, &QProcess::finished, this,
          [this](int exitCode, QProcess::ExitStatus) { onFinished(exitCode); });
}

GnuplotConsole::~GnuplotConsole() {
  endGnuplot();
  closeInput();
}

bool GnuplotConsole::start() {
  // gnuplot's standard input is a pipe of Kelmo's own rather than QProcess's: its unread bytes
  // tell whether gnuplot has taken the last answer.
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return false;
  const int readEnd = pipe[0];
  m_input = pipe[1];
  ::fcntl(m_input, F_SETFL, O_NONBLOCK);
  m_process.setStandardInputFile(QProcess::nullDevice());
  m_process.setChildProcessModifier([readEnd] {
    if (readEnd == STDIN_FILENO) {
      ::fcntl(readEnd, F_SETFD, 0);
    } else {
      ::dup2(readEnd, STDIN_FILENO);
    }
  });
  m_process.start();
  ::close(readEnd);
  if (!m_process.waitForStarted()) {
    closeInput();
    return false;
  }
  setWindowTitle(QStringLiteral("Gnuplot (%1)").arg(m_process.processId()));
  if (!m_interactive) m_quietTimer.start();  // a pause may come before any output
  return true;
}

void GnuplotConsole::showOnTop() {
  winId();  // the native window, so that it has its owner before it is mapped
  followModalWindow();
  show();
  raise();
  activateWindow();
}

void GnuplotConsole::followModalWindow() {
  QWindow* own = windowHandle();
  QWindow* modal = QGuiApplication::modalWindow();
  if (!own || !modal || modal == own || own->transientParent() == modal) return;
  // A transient window of the modal dialog is not blocked by it.
  own->setTransientParent(modal);
}

bool GnuplotConsole::event(QEvent* event) {
  if (event->type() == QEvent::WindowBlocked) followModalWindow();
  return QWidget::event(event);
}

QString GnuplotConsole::output() const { return m_log->toPlainText(); }

void GnuplotConsole::appendLines(QByteArray& pending, const QByteArray& data) {
  pending += data;
  qsizetype end = pending.lastIndexOf('\n');
  if (end < 0 && pending.size() > kMaxLineBytes) end = pending.size();
  if (end < 0) return;
  QByteArray lines = pending.left(end);
  pending.remove(0, std::min(end + 1, pending.size()));
  lines.replace("\r", "");
  if (&pending == &m_pendingError) {
    const qsizetype lastStart = lines.lastIndexOf('\n') + 1;
    m_lastErrorLine = gnuplotText(lines.mid(lastStart));
  }
  m_log->appendPlainText(gnuplotText(lines));
}

void GnuplotConsole::readStandardOutput() {
  appendLines(m_pendingOutput, m_process.readAllStandardOutput());
  if (!m_interactive && !m_waiting) m_quietTimer.start();
}

void GnuplotConsole::readStandardError() {
  appendLines(m_pendingError, m_process.readAllStandardError());
  if (!m_interactive && !m_waiting) m_quietTimer.start();
}

void GnuplotConsole::checkWaiting() {
  if (!isRunning() || m_interactive || m_waiting) return;
  // An answer gnuplot has not read yet, or gnuplot busy with something else: look again later.
  if (inputUnread() || inputWait(static_cast<pid_t>(m_process.processId())) == InputWait::Busy) {
    m_quietTimer.start();
    return;
  }
  showPrompt();
}

void GnuplotConsole::showPrompt() {
  m_waiting = true;
  // The prompt is what stays after the last line end; a prompt that ends its own line is the
  // last line.
  m_promptText = m_pendingError.isEmpty() ? m_lastErrorLine : gnuplotText(m_pendingError);
  m_prompt->setText(m_promptText);
  m_ok->setEnabled(true);
  m_cancel->setEnabled(true);
  m_ok->setDefault(true);
  m_ok->setFocus();
  raise();
  activateWindow();
  emit promptShown(m_promptText);
}

void GnuplotConsole::clearPrompt() {
  m_waiting = false;
  m_pendingError.clear();
  m_lastErrorLine.clear();
  m_promptText.clear();
  m_prompt->clear();
  m_ok->setEnabled(false);
  m_cancel->setEnabled(false);
}

void GnuplotConsole::answerOk() {
  if (!m_waiting) return;
  m_log->appendPlainText(m_promptText + QStringLiteral(" OK"));
  clearPrompt();
  writeInput("\n");  // the qt terminal's pause takes one character, the others one line
  m_quietTimer.start();
}

void GnuplotConsole::answerCancel() {
  if (!m_waiting) return;
  m_log->appendPlainText(m_promptText + QStringLiteral(" Cancel"));
  clearPrompt();
  // gnuplot's own cancel path: the script ends (SIGTERM would leave its plot window behind,
  // still drawn by gnuplot_qt). The plot window goes when gnuplot has ended.
  m_ending = true;
  if (isRunning()) ::kill(static_cast<pid_t>(m_process.processId()), SIGINT);
}

void GnuplotConsole::sendInput() {
  if (!isRunning()) return;
  const QString command = m_inputLine->text();
  m_log->appendPlainText(QStringLiteral("gnuplot> ") + command);
  writeInput(command.toUtf8() + '\n');
  m_inputLine->clear();
}

bool GnuplotConsole::writeInput(const QByteArray& bytes) {
  if (m_input < 0) return false;
  // A gnuplot that has just ended would raise SIGPIPE: keep it off this thread and drop it.
  sigset_t pipeSignal;
  sigset_t previous;
  ::sigemptyset(&pipeSignal);
  ::sigaddset(&pipeSignal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::write(m_input, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // gone, or a pipe full of commands gnuplot does not read
    done += n;
  }
  if (done < bytes.size() && errno == EPIPE) {
    const timespec noWait{};
    ::sigtimedwait(&pipeSignal, nullptr, &noWait);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return done == bytes.size();
}

bool GnuplotConsole::inputUnread() const {
  int unread = 0;
  return m_input >= 0 && ::ioctl(m_input, FIONREAD, &unread) == 0 && unread > 0;
}

void GnuplotConsole::closeInput() {
  if (m_input >= 0) ::close(m_input);
  m_input = -1;
}

void GnuplotConsole::onFinished(int exitCode) {
  m_quietTimer.stop();
  m_exitCode = exitCode;
  if (!m_pendingOutput.isEmpty()) m_log->appendPlainText(gnuplotText(m_pendingOutput));
  if (!m_pendingError.isEmpty()) m_log->appendPlainText(gnuplotText(m_pendingError));
  m_pendingOutput.clear();
  clearPrompt();
  m_prompt->setText(QStringLiteral("Gnuplot je završio."));
  m_inputLine->setEnabled(false);
  closeInput();
  // A plot cancelled or ended by Kelmo does not stay on screen.
  if (m_ending) endMarkedProcesses(m_mark.toStdString(), MarkMatch::Exact, kPlotWindowsGrace);
  emit finished(exitCode);
}

void GnuplotConsole::endGnuplot() {
  if (!isRunning()) return;
  m_ending = true;
  ::kill(static_cast<pid_t>(m_process.processId()), SIGINT);
  closeInput();
  if (m_process.waitForFinished(kEndWaitMs)) return;
  m_process.kill();
  m_process.waitForFinished(kEndWaitMs);
}

void GnuplotConsole::closeEvent(QCloseEvent* event) {
  endGnuplot();
  event->accept();
}

}  // namespace kelmo
