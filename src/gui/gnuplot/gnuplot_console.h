#pragma once

// One small window per gnuplot process: it shows what gnuplot prints (errors included), answers
// a pause with "OK" (one newline to gnuplot) or "Cancel" (SIGINT, which ends the script), and,
// for an interactive gnuplot, sends the commands typed in its input line.
//
// A pause is seen by what gnuplot does, not by its text: once gnuplot has been quiet for a
// moment, has read every answer sent before and waits for its standard input, OK and Cancel
// are offered, with the prompt gnuplot wrote (a pause may write none).
//
// The console stands for the pause box of gnuplot's own: no dialog of Kelmo's blocks it. When an
// application-modal dialog opens, the console becomes that dialog's transient window, which
// keeps it usable (and above the dialog) while the dialog stays modal for everything else.
//
// gnuplot runs as a child with pipes and `-persist`, so a finished plot stays on screen. Closing
// the window or destroying it ends a gnuplot that still runs; a gnuplot ended that way or by
// Cancel takes its plot windows with it.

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
  // An interactive gnuplot (no script of its own) gets the input line. `mark` goes into
  // gnuplot's environment (see gnuplot_processes.h); the processes that carry it are this
  // gnuplot's. `temporaryFolder`, when given, is gnuplot's TMPDIR: the folder where its plot
  // windows put their sockets.
  GnuplotConsole(const GnuplotCommand& command, const QString& terminal, bool interactive,
                 const QString& mark = QString(), const QString& temporaryFolder = QString());
  ~GnuplotConsole() override;

  // Starts gnuplot and waits until it runs. False when it cannot be started (missing program,
  // not executable); the window is then not shown.
  bool start();
  // Shows the window on top; over the modal dialog that is open, if one is.
  void showOnTop();

  bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
  bool isInteractive() const { return m_interactive; }
  // Whether gnuplot waits for OK or Cancel.
  bool isWaiting() const { return m_waiting; }
  // The prompt of the pause gnuplot waits at; empty when it wrote none or does not wait.
  QString prompt() const { return m_promptText; }
  QString output() const;
  int exitCode() const { return m_exitCode; }

  // The answers to a pause.
  void answerOk();
  void answerCancel();
  // Ends gnuplot if it still runs: SIGINT, end of input, then a kill if it does not go; its
  // plot windows close with it.
  void endGnuplot();

 signals:
  void promptShown(const QString& prompt);
  void finished(int exitCode);

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void readStandardOutput();
  void readStandardError();
  void appendLines(QByteArray& pending, const QByteArray& data);
  void checkWaiting();
  void showPrompt();
  void clearPrompt();
  void onFinished(int exitCode);
  void sendInput();
  bool writeInput(const QByteArray& bytes);
  bool inputUnread() const;
  void closeInput();
  void followModalWindow();

  QProcess m_process;
  bool m_interactive = false;
  QString m_mark;
  int m_input = -1;  // gnuplot's standard input; Kelmo's own pipe, so it sees what is unread
  int m_exitCode = -1;
  bool m_waiting = false;
  bool m_ending = false;       // ended by Cancel, by closing the console or by Kelmo
  QByteArray m_pendingOutput;  // standard output after its last line end
  QByteArray m_pendingError;   // standard error after its last line end: a prompt when it stays
  QString m_lastErrorLine;     // the last whole line on standard error since the last answer
  QString m_promptText;
  QTimer m_quietTimer;
  QPlainTextEdit* m_log = nullptr;
  QLabel* m_prompt = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QLineEdit* m_inputLine = nullptr;
};

// gnuplot's bytes as text: UTF-8 when they are valid UTF-8, else Windows-1250 (what Kelmo's own
// command files hold).
QString gnuplotText(const QByteArray& bytes);

}  // namespace kelmo
