// Names in plot scripts, with the real gnuplot on the dumb terminal: a chosen output file or folder
// and the temporary folder reach gnuplot as their own bytes and literally (Croatian letters,
// backquotes), a name with a line break is refused with a message, and the results plots read
// their Windows-1250 scripts as such.

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "core/analysis/table_plot.h"
#include "core/gnuplot/gnuplot_scripts.h"
#include "core/gnuplot/plot_files.h"
#include "gui/analysis/frame_analysis_gnuplot.h"
#include "gui/gnuplot/gnuplot_console.h"
#include "gui/gnuplot/gnuplot_launcher.h"
#include "support/fake_dialogs.h"

using namespace kelmo;
using kelmo::test::FakeDialogs;

namespace {

// Every row puts V_POP on the x axis and M on the y axis. kRows form a 2×2 grid: x is 10 or 20, y
// is 2 or 4.
TableRow row(std::int32_t x, std::int32_t y, float value) {
  TableRow r;
  r.x = x;
  r.y = y;
  r.value = value;
  r.xParameter = Parameter::V_POP;
  r.yParameter = Parameter::M;
  return r;
}

const std::vector<TableRow> kRows = {row(10, 2, 0.5f), row(10, 4, 0.25f), row(20, 2, 1.0f),
                                     row(20, 4, 0.75f)};

// Answers every pause prompt of the console with OK and waits for gnuplot to end.
bool finishWithOk(GnuplotConsole* console) {
  // The signal answers pauses that come after this point. The check below covers a prompt that was
  // already showing before the connection was made. Returns false if gnuplot is still running
  // after 20 s.
  QObject::connect(console, &GnuplotConsole::promptShown, console,
                   [console] { console->answerOk(); });
  if (!console->prompt().isEmpty()) console->answerOk();
  return QTest::qWaitFor([console] { return !console->isRunning(); }, 20000);
}

}  // namespace

class GnuplotNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void outputTargetsReachGnuplotLiterally_data();
  void outputTargetsReachGnuplotLiterally();
  void namesWithLineBreaksAreRefused_data();
  void namesWithLineBreaksAreRefused();
  void resultsPlotsReadWindows1250();

 private:
  void makeFrame();
  void plotTable(GnuplotOutputFormat format);
  GnuplotConsole* lastConsole() const;

  std::unique_ptr<QTemporaryDir> m_dir;
  QString m_gnuplot;
  QString m_temporary;
  FakeDialogs m_dialogs;
  std::unique_ptr<GnuplotLauncher> m_launcher;
  std::unique_ptr<FrameAnalysisGnuplot> m_analysis;
  GnuplotOptions m_options;
};

void GnuplotNamesTest::init() {
  m_gnuplot = QStandardPaths::findExecutable(QStringLiteral("gnuplot"));
  QVERIFY2(!m_gnuplot.isEmpty(), "gnuplot is not installed (scripts/install-deps.sh)");
  m_dir = std::make_unique<QTemporaryDir>();
  // The temporary folder's name carries Croatian letters, so every test here passes a non-ASCII
  // path to gnuplot.
  m_temporary = m_dir->filePath(QStringLiteral("tmp čćž"));
  QVERIFY(QDir().mkpath(m_temporary));
  m_dialogs.clear();
  m_options = GnuplotOptions{};
  m_options.title = QStringLiteral("Veličina").toStdString();
  makeFrame();
}

// Both launchers share m_dialogs. The analysis frame plots through the launcher's frame, so its
// consoles appear in that frame's list.
void GnuplotNamesTest::makeFrame() {
  const QString program = m_gnuplot;
  m_launcher = std::make_unique<GnuplotLauncher>(
      m_dialogs, nullptr,
      GnuplotFrame::Settings{[program] {
                               return GnuplotPaths{program.toStdString(), "", false};
                             },
                             [this] { return m_temporary; }});
  m_launcher->frame().setTerminal(QStringLiteral("dumb"));
  m_analysis = std::make_unique<FrameAnalysisGnuplot>(m_dialogs, m_launcher->frame());
}

void GnuplotNamesTest::plotTable(GnuplotOutputFormat format) {
  m_options.outputFormat = format;
  m_analysis->plotTable(nullptr,
                        {kRows, Evaluation::Hits, {10, 20, 2, 4, 0.0f, 1.0f}, 0, m_options});
}

// The newest console is the last one in the frame's list; this returns null when there is none.
GnuplotConsole* GnuplotNamesTest::lastConsole() const {
  const auto& consoles = m_launcher->frame().consoles();
  return consoles.empty() ? nullptr : consoles.back().data();
}

void GnuplotNamesTest::outputTargetsReachGnuplotLiterally_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("file");
  QTest::newRow("Croatian letters")
      << QStringLiteral("Rezultati čćž") << QStringLiteral("graf đš.gif");
  // gnuplot runs text in backquotes as a shell command. A file named PWN would show that the name
  // reached gnuplot as a command instead of literally.
  QTest::newRow("backquotes in the file name")
      << QStringLiteral("grafovi") << QStringLiteral("x`touch PWN`.gif");
  QTest::newRow("backquotes and a quote in the folder")
      << QStringLiteral("it's `touch PWN`") << QStringLiteral("y.gif");
}

// Each row's target is chosen twice, once by the table plot and once by showRun. Each pass must
// write the file at exactly that path, and no PWN may appear in the test folder, the target folder
// or the current directory.
void GnuplotNamesTest::outputTargetsReachGnuplotLiterally() {
  QFETCH(QString, folder);
  QFETCH(QString, file);
  const QString target = QDir(m_dir->filePath(folder)).filePath(file);
  QVERIFY(QDir().mkpath(m_dir->filePath(folder)));
  // The table plot, then the run display of the analysis with its terminal script.
  for (int pass = 0; pass < 2; ++pass) {
    m_dialogs.saveAnswers.push_back(target);
    if (pass == 0) {
      plotTable(GnuplotOutputFormat::Gif);
    } else {
      const QString output = m_dir->filePath(QStringLiteral("rez.izl"));
      QFile izl(output);
      QVERIFY(izl.open(QIODevice::WriteOnly));
      const QByteArray par = "#PAR V_POP=10, BR_B=8, M=2, BR_MUT=1, VRSTA=1/1\r\n";
      izl.write(par + "plot x*x\r\n");
      izl.close();
      // The data offset is the header's size, so the single result line taken is "plot x*x".
      SelectedRun run{10, 8, 2, 1, 1, par.size(), 1};
      m_analysis->showRun(nullptr, output, run, GnuplotOutputFormat::Gif);
    }
    // Any message here means the name was refused or the plot failed.
    QVERIFY2(m_dialogs.messages.empty(), qPrintable(m_dialogs.messageTexts().join('/')));
    GnuplotConsole* console = lastConsole();
    QVERIFY(console);
    QVERIFY(finishWithOk(console));
    QVERIFY2(console->exitCode() == 0, qPrintable(console->output()));
    QVERIFY2(QFile::exists(target), qPrintable(target + "\n" + console->output()));
    // Removing the file lets the second pass prove that it wrote the file itself.
    QVERIFY(QFile::remove(target));
  }
  for (const QString& where : {m_dir->path(), m_dir->filePath(folder), QDir::currentPath()}) {
    QVERIFY2(!QFile::exists(QDir(where).filePath(QStringLiteral("PWN"))), qPrintable(where));
  }
}

// A line feed in the file name, a carriage return in the folder, and a line feed in the temporary
// folder. With no target, Screen output opens no save dialog, so only the temporary path is
// tested.
void GnuplotNamesTest::namesWithLineBreaksAreRefused_data() {
  QTest::addColumn<QString>("target");  // relative to the test folder; empty: no save dialog
  QTest::addColumn<QString>("temporary");
  QTest::newRow("file name") << QStringLiteral("x\n!touch PWN\n.gif") << QStringLiteral("tmp");
  QTest::newRow("folder") << QStringLiteral("a\rb/x.gif") << QStringLiteral("tmp");
  QTest::newRow("temporary folder") << QString() << QStringLiteral("tmp\n!touch PWN");
}

// Each case must end with exactly one kNameWithLineBreak message, no console and no KMP script
// left in the temporary folder.
void GnuplotNamesTest::namesWithLineBreaksAreRefused() {
  QFETCH(QString, target);
  QFETCH(QString, temporary);
  m_temporary = m_dir->filePath(temporary);
  QVERIFY(QDir().mkpath(m_temporary));
  if (!target.isEmpty()) {
    const QString path = m_dir->filePath(target);
    // Creating the parent folder makes a folder name with a line break really exist on disk.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    m_dialogs.saveAnswers.push_back(path);
  }
  plotTable(target.isEmpty() ? GnuplotOutputFormat::Screen : GnuplotOutputFormat::Gif);
  QCOMPARE(m_dialogs.messages.size(), std::size_t{1});
  QVERIFY2(m_dialogs.messages[0].text.startsWith(QString::fromUtf8(kNameWithLineBreak)),
           qPrintable(m_dialogs.messages[0].text));
  QVERIFY(m_launcher->frame().consoles().empty());
  QVERIFY(QDir(m_temporary).entryList({QStringLiteral("KMP*")}, QDir::Files).isEmpty());
}

void GnuplotNamesTest::resultsPlotsReadWindows1250() {
  // An output file handed to gnuplot as its script, and one run of it.
  const QString output = m_dir->filePath(QStringLiteral("rezultati čćž.izl"));
  QFile file(output);
  QVERIFY(file.open(QIODevice::WriteOnly));
  const QByteArray par = "#PAR V_POP=10, BR_B=8, M=2, BR_MUT=1, VRSTA=1/1\r\n";
  // The print string holds a single byte. The console must show "Veličina", which it can only do
  // if gnuplot reads the script as Windows-1250.
  file.write(par + "show encoding\r\nprint \"Veli\xE8ina\"\r\n");
  file.close();
  // The output file is run as a whole script, and the same run is shown through showRun. That
  // makes two consoles, and both must read the file as Windows-1250.
  m_launcher->start({output});
  RunRecord record;
  record.resultOffset = par.size();
  // Two result lines: "show encoding" and the print.
  record.resultLines = 2;
  m_launcher->showRun(output, QStringLiteral("V_POP=10"), record);
  QVERIFY2(m_dialogs.messages.empty(), qPrintable(m_dialogs.messageTexts().join('/')));
  QCOMPARE(m_launcher->frame().consoles().size(), std::size_t{2});
  for (GnuplotConsole* console : m_launcher->frame().consoles()) {
    QVERIFY(finishWithOk(console));
    QCOMPARE(console->exitCode(), 0);
    // "show encoding" must report cp1250 in both consoles.
    QVERIFY2(console->output().contains(QStringLiteral("cp1250")), qPrintable(console->output()));
    QVERIFY2(console->output().contains(QStringLiteral("Veličina")), qPrintable(console->output()));
  }
}

QTEST_MAIN(GnuplotNamesTest)
#include "gnuplot_names_test.moc"
