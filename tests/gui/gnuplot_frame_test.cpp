// The gnuplot frame with the real gnuplot on the dumb terminal: the console answers pause
// prompts, shows errors and takes commands; the results plots write their run scripts; the save
// dialogs of the output targets; the message when gnuplot cannot be started.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "core/gnuplot/plot_files.h"
#include "core/runner/run_index.h"
#include "gui/gnuplot/gnuplot_console.h"
#include "gui/gnuplot/gnuplot_launcher.h"
#include "support/fake_dialogs.h"
#include "support/window_driver.h"

using namespace kelmo;
using kelmo::test::FakeDialogs;

namespace {

// Reads the whole file, or gives an empty array when it cannot be opened, so a missing script
// fails the content comparison rather than this helper.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY here only returns from this helper on failure, and the calling test goes on; a failed
// write then shows up in that test's own later checks.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Finds the scripts the frame writes by their "KMP" prefix, sorted by name so that the list comes
// out in the same order on every run.
QStringList kmpFiles(const QString& dir) {
  return QDir(dir).entryList({QStringLiteral("KMP*")}, QDir::Files, QDir::Name);
}

}  // namespace

// Each test builds its own GnuplotLauncher over a fresh temporary folder. FakeDialogs answers the
// messages and save dialogs, so no real dialog blocks a test.
class GnuplotFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void pausePromptAnswers_data();
  void pausePromptAnswers();
  void errorsAppearInTheConsole();
  void interactiveGnuplotTakesCommandsAndEndsWithTheFrame();
  void gnuplotThatCannotStartGivesTheMessage_data();
  void gnuplotThatCannotStartGivesTheMessage();
  void showRunWritesTheRunScriptAndStartsGnuplot();
  void showRunFailures();
  void outputTargetDialogs_data();
  void outputTargetDialogs();
  void mainWindowPlotsThroughTheLauncher();

 private:
  std::unique_ptr<GnuplotLauncher> makeLauncher(const QString& program);

  // init creates this again before every test, so each test starts with an empty folder.
  std::unique_ptr<QTemporaryDir> m_dir;
  QString m_gnuplot;
  // makeLauncher's lambda reads this member on each call. That is why showRunFailures can point an
  // existing launcher at another folder just by assigning to it.
  QString m_temporary;  // where the plot files go
  FakeDialogs m_dialogs;
};

// Runs before every test. Without gnuplot on PATH, each test fails at this first step instead of
// failing later for a less clear reason.
void GnuplotFrameTest::init() {
  m_gnuplot = QStandardPaths::findExecutable(QStringLiteral("gnuplot"));
  QVERIFY2(!m_gnuplot.isEmpty(), "gnuplot is not installed (scripts/install-deps.sh)");
  m_dir = std::make_unique<QTemporaryDir>();
  m_temporary = m_dir->filePath(QStringLiteral("tmp"));
  QVERIFY(QDir().mkpath(m_temporary));
  m_dialogs.clear();
}

std::unique_ptr<GnuplotLauncher> GnuplotFrameTest::makeLauncher(const QString& program) {
  // SET.PLT exists only in the tests that write it (interactive, not executable). Elsewhere the
  // configuration path names a file that is not there.
  const std::string configuration = m_dir->filePath(QStringLiteral("SET.PLT")).toStdString();
  auto launcher = std::make_unique<GnuplotLauncher>(
      m_dialogs, nullptr,
      GnuplotFrame::Settings{[program, configuration] {
                               return GnuplotPaths{program.toStdString(), configuration, true};
                             },
                             [this] { return m_temporary; }});
  // The dumb terminal prints plots as text into the console, so these tests start no plot window.
  launcher->frame().setTerminal(QStringLiteral("dumb"));
  return launcher;
}

void GnuplotFrameTest::pausePromptAnswers_data() {
  QTest::addColumn<bool>("ok");
  QTest::newRow("OK lets gnuplot write its file") << true;
  QTest::newRow("Cancel ends the script") << false;
}

// The script plots to the screen and then adds the GIF terminal lines. The pause comes before the
// GIF is written, and only OK lets gnuplot go on to write it; Cancel ends the script with exit
// code 1.
void GnuplotFrameTest::pausePromptAnswers() {
  QFETCH(bool, ok);
  auto launcher = makeLauncher(m_gnuplot);
  GnuplotFrame& frame = launcher->frame();
  const QString gif = m_dir->filePath(QStringLiteral("slika.gif"));
  const std::string plot = "plot x*x\n";
  const QString script = frame.writeTemporaryFile(
      nullptr, kPlotScriptPrefix,
      gnuplotFileBytes(plot + terminalLinesAfterPlot(GnuplotOutputFormat::Gif,
                                                     splitOutputTarget(gif.toStdString()), plot)));
  QVERIFY(!script.isEmpty());
  GnuplotConsole* console = frame.launch(nullptr, frame.command({script}, false), false);
  QVERIFY(console);
  QVERIFY(console->isVisible());

  // The prompt stays empty until gnuplot reaches its pause, which can take up to 10 s.
  QTRY_VERIFY_WITH_TIMEOUT(!console->prompt().isEmpty(), 10000);
  QCOMPARE(console->prompt(),
           QStringLiteral("OK - ispis u .gif datoteku, Cancel - povratak bez ispisa"));
  QCOMPARE(console->findChild<QLabel*>(QStringLiteral("gnuplotPrompt"))->text(), console->prompt());
  QVERIFY(console->isRunning());
  // While gnuplot waits at the pause, the GIF must not exist yet.
  QVERIFY(!QFile::exists(gif));

  auto* button = console->findChild<QPushButton*>(ok ? QStringLiteral("gnuplotOk")
                                                     : QStringLiteral("gnuplotCancel"));
  QVERIFY(button->isEnabled());
  // Clicked on the widget itself: no modal dialog is open here, so the click need not go through
  // the window system.
  QTest::mouseClick(button, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!console->isRunning(), 10000);
  QCOMPARE(console->exitCode(), ok ? 0 : 1);
  QCOMPARE(QFile::exists(gif), ok);
  // After either answer, the buttons stay disabled because no further pause follows.
  QVERIFY(!button->isEnabled());
}

void GnuplotFrameTest::errorsAppearInTheConsole() {
  auto launcher = makeLauncher(m_gnuplot);
  const QString script = launcher->frame().writeTemporaryFile(
      nullptr, kPlotScriptPrefix, "set title \"x\"\r\n   12: 0101 x=-0.333333\r\n");
  // Starting with one script must open exactly one console.
  launcher->start({script});
  QCOMPARE(launcher->frame().consoles().size(), std::size_t{1});
  GnuplotConsole* console = launcher->frame().consoles().front();
  QTRY_VERIFY_WITH_TIMEOUT(!console->isRunning(), 10000);
  QCOMPARE(console->exitCode(), 1);
  QVERIFY2(console->output().contains(QStringLiteral("line 2: invalid command")),
           qPrintable(console->output()));
  QVERIFY(console->prompt().isEmpty());
}

// Started without scripts, gnuplot becomes interactive. SET.PLT sets k=6, so "print k*7" can give
// 42 only if the configuration ran before the typed command.
void GnuplotFrameTest::interactiveGnuplotTakesCommandsAndEndsWithTheFrame() {
  // The configuration file runs first, then gnuplot goes on with the console's commands.
  writeBytes(m_dir->filePath(QStringLiteral("SET.PLT")), "k=6\r\n");
  auto launcher = makeLauncher(m_gnuplot);
  launcher->start({});
  QCOMPARE(launcher->frame().consoles().size(), std::size_t{1});
  GnuplotConsole* console = launcher->frame().consoles().front();
  QVERIFY(console->isInteractive());
  auto* input = console->findChild<QLineEdit*>(QStringLiteral("gnuplotInput"));
  QVERIFY(input->isVisibleTo(console));
  input->setText(QStringLiteral("print k*7"));
  QTest::keyClick(input, Qt::Key_Return);
  // The leading line end makes "42" match only at the start of a line of output, where gnuplot
  // prints the result.
  QTRY_VERIFY_WITH_TIMEOUT(console->output().contains(QStringLiteral("\n42")), 10000);
  QVERIFY(console->isRunning());
  // The QPointer becomes null once the console is deleted. Resetting the launcher must destroy the
  // console even while its gnuplot still runs.
  QPointer<GnuplotConsole> alive(console);
  launcher.reset();  // Kelmo closing
  QVERIFY(!alive);
}

// Three ways to fail: a path that does not exist, a file that cannot be run, and an empty path.
void GnuplotFrameTest::gnuplotThatCannotStartGivesTheMessage_data() {
  QTest::addColumn<QString>("program");
  QTest::newRow("missing") << QStringLiteral("/nonexistent/gnuplot");
  QTest::newRow("not executable") << QStringLiteral("SET.PLT");
  QTest::newRow("empty path") << QString();
}

void GnuplotFrameTest::gnuplotThatCannotStartGivesTheMessage() {
  QFETCH(QString, program);
  // The row gives only a name. Here it becomes a text file in the test folder, which exists but is
  // not a program.
  if (program == QLatin1String("SET.PLT")) {
    program = m_dir->filePath(program);
    writeBytes(program, "set grid\n");
  }
  auto launcher = makeLauncher(program);
  launcher->start({});
  // Each failure gives exactly this one message and opens no console.
  QCOMPARE(m_dialogs.messageTexts(), QStringList{QString::fromUtf8(kCannotStartGnuplot)});
  QVERIFY(launcher->frame().consoles().empty());
}

void GnuplotFrameTest::showRunWritesTheRunScriptAndStartsGnuplot() {
  const QString output = m_dir->filePath(QStringLiteral("rez.izl"));
  // resultOffset skips this #PAR header, and resultLines 5 takes the x, y and three #ANA lines
  // after it. The expected script is the title line followed by those five lines unchanged.
  const QByteArray par = "#PAR V_POP=50, BR_B=8, M=5, BR_MUT=1, VRSTA=3/3\r\n";
  writeBytes(output, par + "x=0.5\r\ny=0.25\r\n#ANA1 0.67\r\n#ANA2 57\r\n#ANA3 0.99\r\n");
  RunRecord record;
  record.resultOffset = par.size();
  record.resultLines = 5;
  const QString title = QStringLiteral("V_POP=50, BR_B=08, M=05, BR_MUT=01, VRSTA=3");

  auto launcher = makeLauncher(m_gnuplot);
  launcher->showRun(output, title, record);
  // Showing the same run twice writes two separate KMP scripts, not one shared script.
  launcher->showRun(output, title, record);
  QVERIFY(m_dialogs.messages.empty());
  const QStringList scripts = kmpFiles(m_temporary);
  QCOMPARE(scripts.size(), 2);  // the same run twice: two scripts
  for (const QString& name : scripts) {
    QCOMPARE(fileBytes(m_temporary + '/' + name),
             QByteArray("set title \"V_POP=50, BR_B=08, M=05, BR_MUT=01, VRSTA=3\"\r\n"
                        "x=0.5\r\ny=0.25\r\n#ANA1 0.67\r\n#ANA2 57\r\n#ANA3 0.99\r\n"));
  }
  // Each showRun opens a console without input, and each gnuplot must finish with code 0.
  QCOMPARE(launcher->frame().consoles().size(), std::size_t{2});
  for (GnuplotConsole* console : launcher->frame().consoles()) {
    QVERIFY(!console->isInteractive());
    QTRY_VERIFY_WITH_TIMEOUT(!console->isRunning(), 10000);
    QCOMPARE(console->exitCode(), 0);
  }
}

// A default RunRecord is enough here: both failures happen before its fields matter. A missing
// data file gives kCannotReadData.
void GnuplotFrameTest::showRunFailures() {
  RunRecord record;
  auto launcher = makeLauncher(m_gnuplot);
  launcher->showRun(m_dir->filePath(QStringLiteral("missing.izl")), QStringLiteral("t"), record);
  QCOMPARE(m_dialogs.messageTexts(), QStringList{QString::fromUtf8(kCannotReadData)});

  m_dialogs.clear();
  const QString output = m_dir->filePath(QStringLiteral("rez.izl"));
  writeBytes(output, "#PAR V_POP=50, BR_B=8, M=5, BR_MUT=1, VRSTA=1/1\r\n");
  // The folder "gone" is never created. Writing the helper script fails with
  // kCannotCreateHelperFiles, and no console opens.
  m_temporary = m_dir->filePath(QStringLiteral("gone"));
  launcher->showRun(output, QStringLiteral("t"), record);
  QCOMPARE(m_dialogs.messageTexts(), QStringList{QString::fromUtf8(kCannotCreateHelperFiles)});
  QVERIFY(launcher->frame().consoles().empty());
}

// The format numbers are cast to GnuplotOutputFormat as they stand. The filters list
// description|pattern pairs and end with "||".
void GnuplotFrameTest::outputTargetDialogs_data() {
  QTest::addColumn<int>("format");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("extension");
  QTest::newRow("cgm") << 1 << "Odaberite .cgm izlaznu datoteku"
                       << "CGM datoteke (*.cgm)|*.cgm|Sve datoteke (*.*)|*.*||"
                       << "cgm";
  QTest::newRow("gif") << 2 << "Odaberite .gif izlaznu datoteku"
                       << "GIF datoteke (*.gif)|*.gif|Sve datoteke (*.*)|*.*||"
                       << "gif";
  QTest::newRow("eps") << 3 << "Odaberite .eps izlaznu datoteku"
                       << "EPS datoteke (*.eps)|*.eps|Sve datoteke (*.*)|*.*||"
                       << "eps";
}

void GnuplotFrameTest::outputTargetDialogs() {
  QFETCH(int, format);
  QFETCH(QString, title);
  QFETCH(QString, filter);
  QFETCH(QString, extension);
  auto launcher = makeLauncher(m_gnuplot);
  GnuplotFrame& frame = launcher->frame();
  const auto f = static_cast<GnuplotOutputFormat>(format);

  // Only one save answer is queued. The first chooseOutputTarget uses it, and the second, with
  // nothing left to answer, counts as cancelled.
  m_dialogs.saveAnswers.push_back(QStringLiteral("/home/ana/grafovi/slika.") + extension);
  const std::optional<OutputTarget> target = frame.chooseOutputTarget(nullptr, f);
  QVERIFY(target);
  // The chosen path comes back split into its folder and its file name.
  QCOMPARE(QString::fromStdString(target->directory), QStringLiteral("/home/ana/grafovi"));
  QCOMPARE(QString::fromStdString(target->fileName), QStringLiteral("slika.") + extension);
  QCOMPARE(m_dialogs.saveRequests.size(), std::size_t{1});
  const FileDialogRequest& request = m_dialogs.saveRequests.front();
  QCOMPARE(request.title, title);
  QCOMPARE(request.filter, filter);
  QCOMPARE(request.defaultSuffix, extension);
  // The dialog opens in the current directory, with no proposed name and without asking before
  // overwriting.
  QCOMPARE(request.directory, QDir::currentPath());
  QVERIFY(request.proposedName.isEmpty());
  QVERIFY(!request.confirmOverwrite);

  QVERIFY(!frame.chooseOutputTarget(nullptr, f));  // cancelled
  // The screen and the printer need no target.
  QVERIFY(!frame.chooseOutputTarget(nullptr, GnuplotOutputFormat::Screen));
  QVERIFY(!frame.chooseOutputTarget(nullptr, GnuplotOutputFormat::Printer));
  QCOMPARE(m_dialogs.saveRequests.size(), std::size_t{2});
}

void GnuplotFrameTest::mainWindowPlotsThroughTheLauncher() {
  // test::Session builds the main window. Its results plotter must be a GnuplotLauncher, and it
  // must find the same gnuplot on PATH that init found.
  test::Session session;
  QVERIFY(dynamic_cast<GnuplotLauncher*>(session.window->resultsGnuplot()));
  QCOMPARE(session.window->gnuplotPath(), m_gnuplot);  // found on PATH
}

QTEST_MAIN(GnuplotFrameTest)
#include "gnuplot_frame_test.moc"
