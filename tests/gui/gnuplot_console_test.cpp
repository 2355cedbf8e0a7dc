// The gnuplot console as a person uses it, with the real gnuplot: it answers pauses while a modal
// dialog is open (clicks go through the window system, where modality applies), it offers OK and
// Cancel for every pause a script holds, and the plot windows gnuplot starts (gnuplot_qt, here
// on the offscreen platform) end with Cancel and with Kelmo, leaving nothing in the temporary
// folder.

#include "gui/gnuplot/gnuplot_console.h"

#include <dirent.h>
#include <signal.h>
#include <sys/types.h>

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <iterator>

#include "core/gnuplot/plot_files.h"
#include "gui/gnuplot/gnuplot_frame.h"
#include "support/fake_dialogs.h"

using namespace kelmo;
using kelmo::test::FakeDialogs;

namespace {

// Every process gnuplot starts inherits the test's environment, and with it this variable: the
// test finds them by it, whatever Kelmo itself does to find them.
constexpr const char* kTestMarkVariable = "KELMO_CONSOLE_TEST_MARK";

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Live processes (zombies left out) whose environment holds `mark`.
QStringList processesWithMark(const QByteArray& mark) {
  QStringList found;
  DIR* proc = ::opendir("/proc");
  if (!proc) return found;
  const std::string entry = std::string(kTestMarkVariable) + "=" + mark.toStdString();
  while (const dirent* d = ::readdir(proc)) {
    const std::string pid = d->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = readWhole("/proc/" + pid + "/stat");
    const auto paren = stat.rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] == 'Z') continue;
    const std::string environment = readWhole("/proc/" + pid + "/environ");
    std::size_t start = 0;
    while (start < environment.size()) {
      const std::size_t end = std::min(environment.find('\0', start), environment.size());
      if (environment.compare(start, end - start, entry) == 0) {
        const std::string command = readWhole("/proc/" + pid + "/cmdline");
        found << QString::fromStdString(pid + " " + command.substr(0, command.find('\0')));
        break;
      }
      start = end + 1;
    }
  }
  ::closedir(proc);
  return found;
}

// Clicks a button the way the window system delivers a click: to its window, where a modal
// dialog that blocks the window swallows it.
void clickThroughWindow(QPushButton* button) {
  QWidget* window = button->window();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    button->mapTo(window, button->rect().center()));
}

QPushButton* okButton(GnuplotConsole* console) {
  return console->findChild<QPushButton*>(QStringLiteral("gnuplotOk"));
}

QPushButton* cancelButton(GnuplotConsole* console) {
  return console->findChild<QPushButton*>(QStringLiteral("gnuplotCancel"));
}

// The sockets plot windows listen on ("qtgnuplot" and the pid of gnuplot_qt) directly in
// `folder`. One left by a plot window that was killed stays; once its pid comes round again,
// the new plot window cannot listen there and its gnuplot waits 30 s for it in vain.
QStringList plotSocketsIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("qtgnuplot*")}, QDir::System | QDir::Files);
}

}  // namespace

class GnuplotConsoleTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void consoleAnswersWhileAModalDialogIsOpen();
  void consoleStaysUsableWhenDialogsOpenAfterIt();
  void everyPauseCanBeAnswered_data();
  void everyPauseCanBeAnswered();
  void cancelClosesThePlotWindow();
  void closingKelmoLeavesNoGnuplotBehind();

 private:
  std::unique_ptr<GnuplotFrame> makeFrame(const QString& terminal);
  QString script(const QByteArray& text);
  GnuplotConsole* launch(GnuplotFrame& frame, const QByteArray& text, QWidget* parent = nullptr);

  QByteArray m_mark;
  // The system's temporary folder as the test's processes see it (TMPDIR).
  std::unique_ptr<QTemporaryDir> m_systemTemp;
  std::unique_ptr<QTemporaryDir> m_dir;
  FakeDialogs m_dialogs;
  std::unique_ptr<GnuplotFrame> m_frame;
};

void GnuplotConsoleTest::initTestCase() {
  QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("gnuplot")).isEmpty(),
           "gnuplot is not installed (scripts/install-deps.sh)");
  m_mark = QByteArray::number(QCoreApplication::applicationPid()) + "-" +
           QByteArray::number(QDateTime::currentMSecsSinceEpoch());
  qputenv(kTestMarkVariable, m_mark);
  m_systemTemp = std::make_unique<QTemporaryDir>();
  QVERIFY(m_systemTemp->isValid());
  qputenv("TMPDIR", QFile::encodeName(m_systemTemp->path()));
}

void GnuplotConsoleTest::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  m_dialogs.clear();
}

void GnuplotConsoleTest::cleanup() {
  m_frame.reset();
  // Whatever a failed test left behind must not outlive it.
  for (const QString& process : processesWithMark(m_mark)) {
    ::kill(process.section(' ', 0, 0).toInt(), SIGKILL);
  }
}

std::unique_ptr<GnuplotFrame> GnuplotConsoleTest::makeFrame(const QString& terminal) {
  auto frame = std::make_unique<GnuplotFrame>(
      m_dialogs, GnuplotFrame::Settings{[] {
                                          return GnuplotPaths{"gnuplot", {}, false};
                                        },
                                        [this] { return m_dir->path(); }});
  frame->setTerminal(terminal);
  return frame;
}

QString GnuplotConsoleTest::script(const QByteArray& text) {
  const QString path = m_frame->writeTemporaryFile(nullptr, kPlotScriptPrefix, text.toStdString());
  if (path.isEmpty()) qFatal("cannot write the script");
  return path;
}

GnuplotConsole* GnuplotConsoleTest::launch(GnuplotFrame& frame, const QByteArray& text,
                                           QWidget* parent) {
  return frame.launch(parent, frame.command({script(text)}, false), false);
}

void GnuplotConsoleTest::consoleAnswersWhileAModalDialogIsOpen() {
  m_frame = makeFrame(QStringLiteral("dumb"));
  const QString gif = m_dir->filePath(QStringLiteral("slika.gif"));
  const std::string plot = "plot x*x\n";
  const QByteArray text = QByteArray::fromStdString(
      gnuplotFileBytes(plot + terminalLinesAfterPlot(GnuplotOutputFormat::Gif,
                                                     splitOutputTarget(gif.toStdString()), plot)));

  // The selection and analysis dialogs are application-modal, as exec() makes them.
  QDialog dialog;
  bool writtenWithDialogOpen = false;
  bool secondAnswered = false;
  QTimer::singleShot(0, &dialog, [&] {
    for (int plotNumber = 0; plotNumber < 2; ++plotNumber) {
      GnuplotConsole* console = launch(*m_frame, text, &dialog);
      QVERIFY(console);
      QTRY_VERIFY_WITH_TIMEOUT(okButton(console)->isEnabled(), 10000);
      clickThroughWindow(okButton(console));
      QTRY_VERIFY_WITH_TIMEOUT(!console->isRunning(), 10000);
      QCOMPARE(console->exitCode(), 0);
      QVERIFY(QFile::exists(gif));
      writtenWithDialogOpen = dialog.isVisible();
      secondAnswered = plotNumber == 1;
      QFile::remove(gif);
    }
  });
  QTimer::singleShot(30000, &dialog, &QDialog::reject);  // a blocked console must not hang
  QTimer::singleShot(0, &dialog, [&] {
    // Once the test above is done (or has failed), the dialog closes.
    auto* poll = new QTimer(&dialog);
    connect(poll, &QTimer::timeout, &dialog, [&] {
      if (secondAnswered || QTest::currentTestFailed()) dialog.reject();
    });
    poll->start(20);
  });
  dialog.exec();
  QVERIFY(writtenWithDialogOpen);
  QVERIFY(secondAnswered);
}

// A console already on screen when a modal dialog opens, and another dialog over that one (the
// gnuplot options over the analysis dialog, say): each in turn would block it.
void GnuplotConsoleTest::consoleStaysUsableWhenDialogsOpenAfterIt() {
  m_frame = makeFrame(QStringLiteral("dumb"));
  GnuplotConsole* console = launch(*m_frame, "plot x*x\npause -1 \"Prvi\"\npause -1 \"Drugi\"\n");
  QVERIFY(console);
  QTRY_VERIFY_WITH_TIMEOUT(console->isWaiting(), 10000);

  QDialog outer;
  QDialog inner(&outer);
  QStringList answered;
  QTimer::singleShot(0, &outer, [&] {
    clickThroughWindow(okButton(console));  // "Prvi", with the outer dialog open
    QTRY_COMPARE_WITH_TIMEOUT(console->prompt(), QStringLiteral("Drugi"), 10000);
    answered << QStringLiteral("Prvi");
    QTimer::singleShot(0, &inner, [&] {
      clickThroughWindow(okButton(console));  // "Drugi", with both open
      QTRY_VERIFY_WITH_TIMEOUT(!console->isRunning(), 10000);
      answered << QStringLiteral("Drugi");
    });
    QTimer::singleShot(0, &inner, [&] {
      auto* poll = new QTimer(&inner);
      connect(poll, &QTimer::timeout, &inner, [&] {
        if (answered.size() == 2 || QTest::currentTestFailed()) inner.reject();
      });
      poll->start(20);
    });
    inner.exec();
    outer.reject();
  });
  QTimer::singleShot(30000, &outer, [&] {
    inner.reject();
    outer.reject();
  });
  outer.exec();
  QCOMPARE(answered, (QStringList{QStringLiteral("Prvi"), QStringLiteral("Drugi")}));
  QCOMPARE(console->exitCode(), 0);
}

void GnuplotConsoleTest::everyPauseCanBeAnswered_data() {
  QTest::addColumn<QByteArray>("pauses");
  QTest::addColumn<QString>("prompt");
  QTest::addColumn<int>("answers");
  QTest::newRow("no text") << QByteArray("pause -1\n") << QString() << 1;
  QTest::newRow("text ending in a line end")
      << QByteArray("pause -1 \"Dalje?\\n\"\n") << QStringLiteral("Dalje?") << 1;
  QTest::newRow("two in a row without output")
      << QByteArray("pause -1\npause -1\n") << QString() << 2;
  QTest::newRow("text") << QByteArray("pause -1 \"Dalje?\"\n") << QStringLiteral("Dalje?") << 1;
}

void GnuplotConsoleTest::everyPauseCanBeAnswered() {
  QFETCH(QByteArray, pauses);
  QFETCH(QString, prompt);
  QFETCH(int, answers);
  m_frame = makeFrame(QStringLiteral("dumb"));
  GnuplotConsole* console = launch(*m_frame, "plot x*x\n" + pauses + "print \"Nakon pauze\"\n");
  QVERIFY(console);
  for (int answer = 0; answer < answers; ++answer) {
    QTRY_VERIFY_WITH_TIMEOUT(okButton(console)->isEnabled(), 10000);
    QVERIFY(cancelButton(console)->isEnabled());
    QVERIFY(console->isWaiting());
    QCOMPARE(console->prompt(), prompt);
    QCOMPARE(console->findChild<QLabel*>(QStringLiteral("gnuplotPrompt"))->text(), prompt);
    clickThroughWindow(okButton(console));
    QVERIFY(!okButton(console)->isEnabled());
  }
  QTRY_VERIFY_WITH_TIMEOUT(!console->isRunning(), 10000);
  QCOMPARE(console->exitCode(), 0);
  QVERIFY2(console->output().contains(QStringLiteral("Nakon pauze")),
           qPrintable(console->output()));
}

void GnuplotConsoleTest::cancelClosesThePlotWindow() {
  m_frame = makeFrame(QStringLiteral("qt"));  // gnuplot_qt draws offscreen, as the test runs
  GnuplotConsole* console = launch(*m_frame, "plot x*x\npause -1 \"Dalje?\"\n");
  QVERIFY(console);
  QTRY_VERIFY_WITH_TIMEOUT(okButton(console)->isEnabled(), 20000);
  // gnuplot and its plot window.
  QCOMPARE(processesWithMark(m_mark).size(), 2);
  clickThroughWindow(cancelButton(console));
  QTRY_VERIFY_WITH_TIMEOUT(!console->isRunning(), 10000);
  QCOMPARE(console->exitCode(), 1);
  QTRY_VERIFY_WITH_TIMEOUT(processesWithMark(m_mark).isEmpty(), 10000);
  QCOMPARE(plotSocketsIn(m_systemTemp->path()), QStringList());
  // The killed plot window's socket, left in Kelmo's own folder, goes before the next plot.
  QCOMPARE(plotSocketsIn(m_dir->path()).size(), 1);
  GnuplotConsole* next = launch(*m_frame, "plot x\n");
  QVERIFY(next);
  QTRY_VERIFY_WITH_TIMEOUT(!next->isRunning(), 20000);
  const QStringList live = processesWithMark(m_mark);
  QCOMPARE(live.size(), 1);  // the plot window, which stays after its gnuplot (-persist)
  QCOMPARE(plotSocketsIn(m_dir->path()),
           QStringList{QStringLiteral("qtgnuplot") + live.first().section(' ', 0, 0)});
}

void GnuplotConsoleTest::closingKelmoLeavesNoGnuplotBehind() {
  m_frame = makeFrame(QStringLiteral("qt"));
  // A plot that has ended: its window stays on screen (-persist) until Kelmo closes.
  GnuplotConsole* finished = launch(*m_frame, "plot x*x\n");
  QVERIFY(finished);
  QTRY_VERIFY_WITH_TIMEOUT(!finished->isRunning(), 20000);
  QCOMPARE(finished->exitCode(), 0);
  // A plot waiting at its pause, with its console closed by the user.
  GnuplotConsole* waiting = launch(*m_frame, "plot x\npause -1 \"Dalje?\"\n");
  QVERIFY(waiting);
  QTRY_VERIFY_WITH_TIMEOUT(okButton(waiting)->isEnabled(), 20000);
  // And one waiting with its console open.
  GnuplotConsole* open = launch(*m_frame, "plot x\npause -1 \"Dalje?\"\n");
  QVERIFY(open);
  QTRY_VERIFY_WITH_TIMEOUT(okButton(open)->isEnabled(), 20000);
  QTRY_COMPARE_WITH_TIMEOUT(processesWithMark(m_mark).size(), 5, 10000);
  waiting->close();
  QVERIFY(!waiting->isRunning());

  m_frame.reset();  // Kelmo closing
  QTRY_VERIFY2_WITH_TIMEOUT(processesWithMark(m_mark).isEmpty(),
                            qPrintable(processesWithMark(m_mark).join('|')), 10000);
  QCOMPARE(plotSocketsIn(m_systemTemp->path()), QStringList());
}

QTEST_MAIN(GnuplotConsoleTest)
#include "gnuplot_console_test.moc"
