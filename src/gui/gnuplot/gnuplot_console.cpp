#include "gui/gnuplot/gnuplot_console.h"

#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <algorithm>
#include <csignal>

#include "core/common/cp1250.h"

namespace kelmo {

namespace {

// gnuplot writes a prompt without a line end and then waits; a partial line that stays this long
// without more output is taken to be one. Error messages always end their lines.
constexpr int kPromptQuietMs = 150;
constexpr int kEndWaitMs = 2000;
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
                               bool interactive)
    : QWidget(nullptr, Qt::Window), m_interactive(interactive) {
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
  m_input = new QLineEdit(this);
  m_input->setObjectName(QStringLiteral("gnuplotInput"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_prompt, 1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_log, 1);
  layout->addLayout(buttons);
  layout->addWidget(m_input);
  m_input->setVisible(m_interactive);
  m_ok->setEnabled(false);
  m_cancel->setEnabled(false);
  resize(520, 260);

  connect(m_ok, &QPushButton::clicked, this, &GnuplotConsole::answerOk);
  connect(m_cancel, &QPushButton::clicked, this, &GnuplotConsole::answerCancel);
  connect(m_input, &QLineEdit::returnPressed, this, &GnuplotConsole::sendInput);

  m_promptTimer.setSingleShot(true);
  m_promptTimer.setInterval(kPromptQuietMs);
  connect(&m_promptTimer, &QTimer::timeout, this, &GnuplotConsole::showPendingPrompt);

  QStringList arguments{QStringLiteral("-persist")};
  for (const std::string& argument : command.arguments) {
    arguments << QFile::decodeName(QByteArray::fromStdString(argument));
  }
  m_process.setProgram(QFile::decodeName(QByteArray::fromStdString(command.program)));
  m_process.setArguments(arguments);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("GNUTERM"), terminal);
  m_process.setProcessEnvironment(environment);
  connect(&m_process, &QProcess::readyReadStandardOutput, this,
          &GnuplotConsole::readStandardOutput);
  connect(&m_process, &QProcess::readyReadStandardError, this, &GnuplotConsole::readStandardError);
  connect(&m_process, &QProcess::finished, this,
          [this](int exitCode, QProcess::ExitStatus) { onFinished(exitCode); });
}

GnuplotConsole::~GnuplotConsole() { endGnuplot(); }

bool GnuplotConsole::start() {
  m_process.start();
  if (!m_process.waitForStarted()) return false;
  setWindowTitle(QStringLiteral("Gnuplot (%1)").arg(m_process.processId()));
  return true;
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
  m_log->appendPlainText(gnuplotText(lines));
}

void GnuplotConsole::readStandardOutput() {
  appendLines(m_pendingOutput, m_process.readAllStandardOutput());
}

void GnuplotConsole::readStandardError() {
  appendLines(m_pendingError, m_process.readAllStandardError());
  if (m_pendingError.isEmpty()) {
    m_promptTimer.stop();
  } else {
    m_promptTimer.start();
  }
}

void GnuplotConsole::showPendingPrompt() {
  if (m_pendingError.isEmpty() || !isRunning()) return;
  m_promptText = gnuplotText(m_pendingError);
  m_prompt->setText(m_promptText);
  m_ok->setEnabled(true);
  m_cancel->setEnabled(true);
  m_ok->setDefault(true);
  m_ok->setFocus();
  raise();
  activateWindow();
  emit promptShown(m_promptText);
}

void GnuplotConsole::answerOk() {
  if (m_promptText.isEmpty()) return;
  m_log->appendPlainText(m_promptText + QStringLiteral(" OK"));
  m_pendingError.clear();
  m_promptText.clear();
  m_prompt->clear();
  m_ok->setEnabled(false);
  m_cancel->setEnabled(false);
  m_process.write("\n");  // the qt terminal's pause takes one character, the others one line
}

void GnuplotConsole::answerCancel() {
  if (m_promptText.isEmpty()) return;
  m_log->appendPlainText(m_promptText + QStringLiteral(" Cancel"));
  m_pendingError.clear();
  m_promptText.clear();
  m_prompt->clear();
  m_ok->setEnabled(false);
  m_cancel->setEnabled(false);
  // gnuplot's own cancel path: the script ends and its plot window closes (SIGTERM would leave
  // the plot window behind).
  if (isRunning()) ::kill(static_cast<pid_t>(m_process.processId()), SIGINT);
}

void GnuplotConsole::sendInput() {
  if (!isRunning()) return;
  const QString command = m_input->text();
  m_log->appendPlainText(QStringLiteral("gnuplot> ") + command);
  m_process.write(command.toUtf8() + '\n');
  m_input->clear();
}

void GnuplotConsole::onFinished(int exitCode) {
  m_promptTimer.stop();
  m_exitCode = exitCode;
  if (!m_pendingOutput.isEmpty()) m_log->appendPlainText(gnuplotText(m_pendingOutput));
  if (!m_pendingError.isEmpty()) m_log->appendPlainText(gnuplotText(m_pendingError));
  m_pendingOutput.clear();
  m_pendingError.clear();
  m_promptText.clear();
  m_prompt->setText(QStringLiteral("Gnuplot je završio."));
  m_ok->setEnabled(false);
  m_cancel->setEnabled(false);
  m_input->setEnabled(false);
  emit finished(exitCode);
}

void GnuplotConsole::endGnuplot() {
  if (!isRunning()) return;
  ::kill(static_cast<pid_t>(m_process.processId()), SIGINT);
  m_process.closeWriteChannel();
  if (m_process.waitForFinished(kEndWaitMs)) return;
  m_process.kill();
  m_process.waitForFinished(kEndWaitMs);
}

void GnuplotConsole::closeEvent(QCloseEvent* event) {
  endGnuplot();
  event->accept();
}

}  // namespace kelmo
