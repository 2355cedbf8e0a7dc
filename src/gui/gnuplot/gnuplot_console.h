#pragma once

// One small window per gnuplot process: it shows what gnuplot prints (errors included), answers a
// `pause -1 "..."` prompt with "OK" (one newline to gnuplot) or "Cancel" (SIGINT, which ends the
// script), and, for an interactive gnuplot, sends the commands typed in its input line.
//
// gnuplot runs as a child with pipes and `-persist`, so a finished plot stays on screen. Closing
// the window or destroying it ends a gnuplot that still runs.

#include <QByteArray>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "core/gnuplot/gnuplot_command.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelmo {

class GnuplotConsole : public QWidget {
  Q_OBJECT

 public:
  // `terminal` is the screen terminal, given to gnuplot as GNUTERM ("qt"; tests use "dumb").
  // An interactive gnuplot (no script of its own) gets the input line.
  GnuplotConsole(const GnuplotCommand& command, const QString& terminal, bool interactive);
  ~GnuplotConsole() override;

  // Starts gnuplot and waits until it runs. False when it cannot be started (missing program,
  // not executable); the window is then not shown.
  bool start();

  bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
  bool isInteractive() const { return m_interactive; }
  // The prompt gnuplot waits on; empty when it does not wait.
  QString prompt() const { return m_promptText; }
  QString output() const;
  int exitCode() const { return m_exitCode; }

  // The answers to a pause prompt.
  void answerOk();
  void answerCancel();
  // Ends gnuplot if it still runs: SIGINT, end of input, then a kill if it does not go.
  void endGnuplot();

 signals:
  void promptShown(const QString& prompt);
  void finished(int exitCode);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void readStandardOutput();
  void readStandardError();
  void showPendingPrompt();
  void appendLines(QByteArray& pending, const QByteArray& data);
  void onFinished(int exitCode);
  void sendInput();

  QProcess m_process;
  bool m_interactive = false;
  int m_exitCode = -1;
  QByteArray m_pendingOutput;  // standard output after its last line end
  QByteArray m_pendingError;   // standard error after its last line end: a prompt when it stays
  QString m_promptText;
  QTimer m_promptTimer;
  QPlainTextEdit* m_log = nullptr;
  QLabel* m_prompt = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QLineEdit* m_input = nullptr;
};

// gnuplot's bytes as text: UTF-8 when they are valid UTF-8, else Windows-1250 (what Kelmo's own
// command files hold).
QString gnuplotText(const QByteArray& bytes);

}  // namespace kelmo
