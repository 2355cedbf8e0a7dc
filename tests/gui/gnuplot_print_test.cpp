// Printing a plot end to end: gnuplot writes its printer file after OK at the pause, and Kelmo
// sends it raw to a private CUPS server whose queue copies every job to a file. The server runs
// with its own configuration and spool folders and is stopped at the end; it needs root, as CI
// runs.

#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/gnuplot/plot_files.h"
#include "gui/gnuplot/gnuplot_console.h"
#include "gui/gnuplot/gnuplot_frame.h"
#include "gui/gnuplot/printer_chooser.h"
#include "support/fake_dialogs.h"

using namespace kelmo;
using kelmo::test::FakeDialogs;

namespace {

// Stands in for the printer chooser. It adds one to the int that `calls` points at, which must be
// set before choosePrinter runs, then returns `answer` as given.
struct FakePrinterChooser : PrinterChooser {
  std::optional<QString> answer;
  int* calls = nullptr;
  std::optional<QString> choosePrinter(QWidget*) override {
    ++*calls;
    return answer;
  }
};

// If the file cannot be opened, QVERIFY fails the current test and returns from this helper before
// anything is written.
void writeText(const QString& path, const QByteArray& text) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

// Returns empty bytes for a missing or unreadable file, so callers can compare contents without
// checking existence first.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// One private CUPS server serves every test function: initTestCase starts it and creates its
// queues, init gives each test a fresh working folder, and cleanupTestCase stops the server.
class GnuplotPrintTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void okPrintsTheBytesGnuplotWrote();
  void cancelledPausePrintsNothing();
  void printsWhileTheAnalysisDialogStaysOpen();
  void printingFailures_data();
  void printingFailures();

 private:
  bool runCups(const QString& program, const QStringList& arguments);
  // Plots to the printer from `window` and answers the pause; returns after printAfterGnuplot.
  // With `click`, OK is clicked the way the window system delivers it; else answered in code.
  void plotToPrinter(bool ok, const std::optional<QString>& printer, QWidget* window = nullptr,
                     bool click = false);

  // Holds the server's whole tree: configuration, spool, logs, backends, and the out folder that
  // the capture backend writes to.
  QTemporaryDir m_cups;
  QString m_socket;
  QProcess m_cupsd;
  // Replaced in init for each test; it is also the current directory, where gnuplot writes
  // OUT.PRN.
  std::unique_ptr<QTemporaryDir> m_work;
  FakeDialogs m_dialogs;
  int m_chooserCalls = 0;
  bool m_parentWasDisabled = false;
  QString m_prompt;
};

// Runs a CUPS command-line tool and waits up to 20 seconds. It returns false on a timeout, a crash
// or a nonzero exit, and logs the tool's stderr when the exit code is nonzero. While the server
// starts, it is polled through QTRY_VERIFY.
bool GnuplotPrintTest::runCups(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(20000)) return false;
  if (process.exitCode() != 0) qWarning() << program << arguments << process.readAllStandardError();
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void GnuplotPrintTest::initTestCase() {
  // A missing gnuplot or cupsd fails the test case instead of skipping it; only a run without root
  // is skipped.
  QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("gnuplot")).isEmpty(),
           "gnuplot is not installed (scripts/install-deps.sh)");
  const QString cupsd = QStandardPaths::findExecutable(
      QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
  QVERIFY2(!cupsd.isEmpty(), "cupsd is not installed (scripts/install-deps.sh)");
  if (::geteuid() != 0) QSKIP("a private cupsd needs root");

  // 1 - Folders, and a server folder whose one own backend copies each job to a file.
  const QString c = m_cups.path();
  for (const char* dir : {"etc/ppd", "etc/ssl", "spool/tmp", "run/certs", "cache", "log", "out",
                          "serverbin/backend"}) {
    QVERIFY(QDir().mkpath(c + '/' + dir));
  }
  // The out folder is world-writable with the sticky bit, so the backend can write there whichever
  // user the server runs it as.
  QVERIFY(::chmod(qPrintable(c + "/out"), 01777) == 0);
  // Links the installed CUPS helper folders into this server's own ServerBin, so its filters and
  // helpers are the stock ones while backend holds only capture.
  for (const char* dir : {"filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"}) {
    QFile::link(QStringLiteral("/usr/lib/cups/") + dir, c + "/serverbin/" + dir);
  }
  const QString backend = c + "/serverbin/backend/capture";
  // With no arguments the backend exits 0. Otherwise it takes the target path from DEVICE_URI
  // after "capture:", copies the job from the sixth argument or from stdin into a .part file, and
  // renames it, so the target appears only when complete.
  writeText(
      backend,
      "#!/bin/sh\n"
      "[ $# -eq 0 ] && exit 0\n"
      "out=\"${DEVICE_URI#capture:}\"\n"
      "if [ $# -ge 6 ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi || exit 1\n"
      "mv \"$out.part\" \"$out\"\n");
  QVERIFY(::chmod(qPrintable(backend), 0700) == 0);

  // 2 - Its configuration: a local socket only, everything under the temporary folder.
  m_socket = c + "/cups.sock";
  // Substituting the temporary path for %1 places every folder the server writes to under the
  // temporary tree; only read-only data comes from /usr/share/cups.
  writeText(c + "/etc/cups-files.conf",
            QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                           "StateDir %1/run\nCacheDir %1/cache\nAccessLog %1/log/access_log\n"
                           "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                           "ServerBin %1/serverbin\nDataDir /usr/share/cups\n"
                           "DocumentRoot /usr/share/cups/doc-root\nUser lp\nGroup lp\n"
                           "SystemGroup root lpadmin\n")
                .arg(c)
                .toUtf8());
  // The server listens on the local socket only and allows every operation without authentication,
  // so lpadmin and cupsreject work from this process.
  writeText(c + "/etc/cupsd.conf",
            QStringLiteral("LogLevel debug\nListen %1\nBrowsing No\nWebInterface No\n"
                           "DefaultAuthType Basic\n<Location />\n  Order allow,deny\n  Allow all\n"
                           "</Location>\n<Location /admin>\n  Order allow,deny\n  Allow all\n"
                           "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                           "  </Limit>\n</Policy>\n")
                .arg(m_socket)
                .toUtf8());

  // 3 - Start it; every client of this process (libcups included) talks to it.
  m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), c + "/etc/cupsd.conf",
                        QStringLiteral("-s"), c + "/etc/cups-files.conf"});
  // -f keeps cupsd in the foreground, so QProcess owns it and cleanupTestCase can stop it; -c and
  // -s point it at the two files written above.
  QVERIFY(m_cupsd.waitForStarted());
  qputenv("CUPS_SERVER", m_socket.toUtf8());
  // The socket file can appear before the server answers, so lpstat -r is then polled until it
  // succeeds.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_socket), 15000);
  QTRY_VERIFY_WITH_TIMEOUT(runCups(QStringLiteral("lpstat"), {QStringLiteral("-r")}), 15000);

  // 4 - A queue that takes jobs and one that refuses them.
  QVERIFY(runCups(QStringLiteral("lpadmin"),
                  {"-p", "capture", "-E", "-v", "capture:" + c + "/out/capture.prn"}));
  // -E creates both queues enabled and accepting; cupsreject then makes "rejecting" refuse new
  // jobs, which printingFailures relies on.
  QVERIFY(runCups(QStringLiteral("lpadmin"),
                  {"-p", "rejecting", "-E", "-v", "capture:" + c + "/out/rejecting.prn"}));
  QVERIFY(runCups(QStringLiteral("cupsreject"), {QStringLiteral("rejecting")}));
}

// Sends a terminate request and kills the server if it has not exited within 10 seconds.
void GnuplotPrintTest::cleanupTestCase() {
  if (m_cupsd.state() != QProcess::NotRunning) {
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(10000)) m_cupsd.kill();
    m_cupsd.waitForFinished();
  }
  // Moves the current directory out of the last test's working folder before that folder is
  // removed along with the test object.
  QDir::setCurrent(QDir::tempPath());
}

void GnuplotPrintTest::init() {
  // The new folder is created before the old one is released, so each test starts in an empty
  // directory.
  m_work = std::make_unique<QTemporaryDir>();
  QVERIFY(QDir::setCurrent(m_work->path()));  // gnuplot shares it and writes OUT.PRN there
  m_dialogs.clear();
  m_chooserCalls = 0;
  m_parentWasDisabled = false;
  // A capture file left by an earlier test would let the waits for it pass at once, so it is
  // removed first.
  QFile::remove(m_cups.filePath(QStringLiteral("out/capture.prn")));
}

void GnuplotPrintTest::plotToPrinter(bool ok, const std::optional<QString>& printer,
                                     QWidget* window, bool click) {
  // The frame runs the gnuplot found on PATH and writes its temporary files into the test's
  // working folder; the dumb terminal gives text output instead of a plot window.
  GnuplotFrame frame(m_dialogs, {[] {
                                   return GnuplotPaths{"gnuplot", {}, false};
                                 },
                                 [this] { return m_work->path(); }});
  frame.setTerminal(QStringLiteral("dumb"));
  auto chooser = std::make_unique<FakePrinterChooser>();
  chooser->answer = printer;
  chooser->calls = &m_chooserCalls;
  frame.setPrinterChooser(std::move(chooser));

  // An earlier plot left a printer file behind.
  writeText(QStringLiteral("OUT.PRN"), "stale");
  // removePrinterFile must delete the stale file, so any later OUT.PRN can only be what gnuplot
  // wrote in this run.
  GnuplotFrame::removePrinterFile();
  const std::string plot = "plot sin(x) with lines\n";
  // The script sets a title and plots, then appends the printer-output lines built from the same
  // plot command; these lines contain the pause whose prompt is checked below.
  const QString script = frame.writeTemporaryFile(
      nullptr, kPlotScriptPrefix,
      scriptFileBytes(scriptText("set title \"Ispis\"\n" + plot) +
                      terminalLinesAfterPlot(GnuplotOutputFormat::Printer, {}, plot)));
  QWidget ownWindow;
  if (!window) {
    window = &ownWindow;
    window->show();
  }
  GnuplotConsole* console = frame.launch(window, frame.command({script}, false), false);
  QVERIFY(console);
  // Runs when gnuplot pauses: it records whether the parent window was disabled and what the
  // prompt says, then answers through the button named for OK or Cancel.
  connect(console, &GnuplotConsole::promptShown, this, [this, console, ok, click, window] {
    m_parentWasDisabled = !window->isEnabled();
    m_prompt = console->prompt();
    auto* button = console->findChild<QPushButton*>(ok ? QStringLiteral("gnuplotOk")
                                                       : QStringLiteral("gnuplotCancel"));
    if (click) {
      // A real mouse event goes to the console's native window at the button's centre, mapped into
      // console coordinates, so it passes through the application's modal handling like a user's
      // click.
      QTest::mouseClick(console->windowHandle(), Qt::LeftButton, {},
                        button->mapTo(console, button->rect().center()));
    } else {
      ok ? console->answerOk() : console->answerCancel();
    }
  });
  frame.printAfterGnuplot(window, console);
  // The script's Windows-1250 prompt reads as written.
  QCOMPARE(m_prompt, QStringLiteral("OK - ispis na pisač, Cancel - povratak bez ispisa"));
  QVERIFY(m_parentWasDisabled);  // its commands waited for gnuplot
  QVERIFY(window->isEnabled());
  QCOMPARE(console->exitCode(), ok ? 0 : 1);
}

void GnuplotPrintTest::okPrintsTheBytesGnuplotWrote() {
  plotToPrinter(true, QStringLiteral("capture"));
  // Exactly one chooser call is expected; cancelledPausePrintsNothing shows that Cancel at the
  // pause never asks for a printer.
  QCOMPARE(m_chooserCalls, 1);
  QVERIFY2(m_dialogs.messages.empty(), qPrintable(m_dialogs.messageTexts().join('|')));
  const QByteArray printed = fileBytes(QStringLiteral("OUT.PRN"));
  QVERIFY(
      printed.startsWith("\x1b"
                         "E"));  // PCL reset: gnuplot's pcl5 output
  const QString captured = m_cups.filePath(QStringLiteral("out/capture.prn"));
  // The backend creates the file by renaming it into place, so once it exists it holds the whole
  // job and can be compared byte for byte.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(captured), 20000);
  QCOMPARE(fileBytes(captured), printed);
  QVERIFY(QFile::exists(QStringLiteral("OUT.PRN")));  // it stays in place

  cups_job_t* jobs = nullptr;
  // CUPS_WHICHJOBS_ALL lists completed jobs too, so jobs from earlier tests may be present; only
  // the title of the last entry is compared with the job name.
  const int count = cupsGetJobs(&jobs, "capture", 0, CUPS_WHICHJOBS_ALL);
  QVERIFY(count >= 1);
  QCOMPARE(QString::fromUtf8(jobs[count - 1].title), QString::fromUtf8(kPrintJobName));
  cupsFreeJobs(count, jobs);
}

void GnuplotPrintTest::cancelledPausePrintsNothing() {
  plotToPrinter(false, QStringLiteral("capture"));
  QVERIFY(!QFile::exists(QStringLiteral("OUT.PRN")));
  QCOMPARE(m_chooserCalls, 0);
  QVERIFY(m_dialogs.messages.empty());
  // Half a second gives any wrongly sent job time to reach the backend before its absence is
  // checked.
  QTest::qWait(500);
  QVERIFY(!QFile::exists(m_cups.filePath(QStringLiteral("out/capture.prn"))));
}

void GnuplotPrintTest::printsWhileTheAnalysisDialogStaysOpen() {
  // The analysis dialog is application-modal (exec()); the console must take the click anyway.
  QDialog dialog;
  bool printedWithDialogOpen = false;
  // A zero-delay timer runs the printing inside exec()'s event loop, after the dialog is modal and
  // visible.
  QTimer::singleShot(0, &dialog, [&] {
    plotToPrinter(true, QStringLiteral("capture"), &dialog, true);
    printedWithDialogOpen = dialog.isVisible() && m_chooserCalls == 1;
    dialog.reject();
  });
  // A console the click cannot reach would wait for ever: give up after a while.
  QTimer::singleShot(30000, &dialog, [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* console = qobject_cast<GnuplotConsole*>(window)) console->endGnuplot();
    }
  });
  dialog.exec();
  QVERIFY(printedWithDialogOpen);
  QVERIFY(m_dialogs.messages.empty());
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_cups.filePath(QStringLiteral("out/capture.prn"))),
                           20000);
}

// The rows are a queue that refuses jobs, a name that no queue has, and an empty printer name;
// each must end in exactly one print-failed message.
void GnuplotPrintTest::printingFailures_data() {
  QTest::addColumn<QString>("printer");
  QTest::newRow("queue not accepting jobs") << QStringLiteral("rejecting");
  QTest::newRow("no such printer") << QStringLiteral("nosuch");
  QTest::newRow("no printer at all") << QString();
}

void GnuplotPrintTest::printingFailures() {
  QFETCH(QString, printer);
  plotToPrinter(true, printer);
  QCOMPARE(m_chooserCalls, 1);
  QCOMPARE(m_dialogs.messageTexts(), QStringList{QString::fromUtf8(kPrintFailed)});
  QVERIFY(QFile::exists(QStringLiteral("OUT.PRN")));
}

QTEST_MAIN(GnuplotPrintTest)
#include "gnuplot_print_test.moc"
