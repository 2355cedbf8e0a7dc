// Scripts built from file contents are looked at before gnuplot gets them: a line through which
// gnuplot could run a program or write a file is named in a question, and only "Da" lets gnuplot
// run it. The real gnuplot on the dumb terminal shows that a refused line never runs.

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/gnuplot/plot_files.h"
#include "core/gnuplot/shell_access.h"
#include "core/runner/run_index.h"
#include "gui/analysis/frame_analysis_gnuplot.h"
#include "gui/gnuplot/gnuplot_console.h"
#include "gui/gnuplot/gnuplot_launcher.h"
#include "support/fake_dialogs.h"

using namespace kelmo;
using kelmo::test::FakeDialogs;

namespace {

// QVERIFY fails the current test if the file cannot be opened for writing.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every output file below starts with this header line; its byte length is the offset where a
// run's result lines begin.
const QByteArray kPar = "#PAR V_POP=10, BR_B=8, M=2, BR_MUT=1, VRSTA=1/1\r\n";

}  // namespace

// Each test gets a fresh temporary folder as its current directory, a launcher and analysis frame
// that use the real gnuplot, and fake dialogs whose queued answers settle each question.
class GnuplotScriptCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void onlyYesRunsALineThatReachesTheShell_data();
  void onlyYesRunsALineThatReachesTheShell();
  void theQuestionNamesTheLine();
  void harmlessScriptsStartWithoutAQuestion();
  void theLatestLineIsCheckedAsGnuplotGetsIt();
  void anOutputFileThatCannotBeReadIsReported();

 private:
  // Starts the plot of `kind` on the output file: "file" (the whole file), "run" (one run of the
  // selection dialog) or "analysis" (one run of the analysis dialog).
  void plot(const QString& kind);
  QStringList scriptFiles() const;

  std::unique_ptr<QTemporaryDir> m_dir;
  QString m_previousDirectory;
  QString m_temporary;
  QString m_output;
  FakeDialogs m_dialogs;
  std::unique_ptr<GnuplotLauncher> m_launcher;
  std::unique_ptr<FrameAnalysisGnuplot> m_analysis;
};

void GnuplotScriptCheckTest::init() {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("gnuplot"));
  QVERIFY2(!program.isEmpty(), "gnuplot is not installed (scripts/install-deps.sh)");
  m_dir = std::make_unique<QTemporaryDir>();
  m_previousDirectory = QDir::currentPath();
  QDir::setCurrent(m_dir->path());  // where the latest result line is
  // Scripts are written into tmp, where scriptFiles counts them by the KMP prefix.
  m_temporary = m_dir->filePath(QStringLiteral("tmp"));
  QVERIFY(QDir().mkpath(m_temporary));
  m_output = m_dir->filePath(QStringLiteral("rez.izl"));
  m_dialogs.clear();
  m_dialogs.answers.clear();
  // The frame runs the gnuplot found on PATH and keeps its temporary files in m_temporary.
  m_launcher = std::make_unique<GnuplotLauncher>(
      m_dialogs, nullptr,
      GnuplotFrame::Settings{[program] {
                               return GnuplotPaths{program.toStdString(), "", false};
                             },
                             [this] { return m_temporary; }});
  m_launcher->frame().setTerminal(QStringLiteral("dumb"));
  // The analysis frame is built on the launcher's frame, so consoles started through either one
  // are counted in the same list.
  m_analysis = std::make_unique<FrameAnalysisGnuplot>(m_dialogs, m_launcher->frame());
}

void GnuplotScriptCheckTest::cleanup() {
  // The analysis frame holds the launcher's frame, so it is destroyed first; the earlier current
  // directory is restored afterwards.
  m_analysis.reset();
  m_launcher.reset();
  QDir::setCurrent(m_previousDirectory);
}

void GnuplotScriptCheckTest::plot(const QString& kind) {
  if (kind == QLatin1String("file")) {
    m_launcher->start({m_output});
  } else if (kind == QLatin1String("run")) {
    RunRecord record;
    // The run's result starts right after the header line and spans two lines.
    record.resultOffset = kPar.size();
    record.resultLines = 2;
    m_launcher->showRun(m_output, QStringLiteral("V_POP=10"), record);
  } else {
    // The first five values match the header's V_POP, BR_B, M, BR_MUT and VRSTA; the last two give
    // the same offset and line count as the "run" case.
    m_analysis->showRun(nullptr, m_output, {10, 8, 2, 1, 1, kPar.size(), 2},
                        GnuplotOutputFormat::Screen);
  }
}

QStringList GnuplotScriptCheckTest::scriptFiles() const {
  return QDir(m_temporary).entryList({QStringLiteral("KMP*")}, QDir::Files);
}

// Three plot kinds times three answers give nine rows, and only kAnswerFirst may let the line run.
void GnuplotScriptCheckTest::onlyYesRunsALineThatReachesTheShell_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("answer");
  for (const char* kind : {"file", "run", "analysis"}) {
    QTest::addRow("%s, Odustani", kind) << kind << kAnswerCancel;
    QTest::addRow("%s, Ne", kind) << kind << kAnswerSecond;
    QTest::addRow("%s, Da", kind) << kind << kAnswerFirst;
  }
}

void GnuplotScriptCheckTest::onlyYesRunsALineThatReachesTheShell() {
  QFETCH(QString, kind);
  QFETCH(int, answer);
  // A print format "!touch PWN." writes such a result line.
  writeBytes(m_output, kPar + "!touch PWN\r\n   12 0.5\r\n");
  m_dialogs.answers.push_back(answer);
  plot(kind);
  // Every answer must produce exactly one question and no error message; a refusal must also leave
  // no script file and no PWN behind.
  QCOMPARE(m_dialogs.questions.size(), std::size_t{1});
  QVERIFY(m_dialogs.messages.empty());
  const bool yes = answer == kAnswerFirst;
  QCOMPARE(m_launcher->frame().consoles().size(), std::size_t{yes ? 1u : 0u});
  if (!yes) {
    QVERIFY(scriptFiles().isEmpty());
    QVERIFY(!QFile::exists(QStringLiteral("PWN")));
    return;
  }
  GnuplotConsole* console = m_launcher->frame().consoles().front();
  // Waits up to 20 seconds for gnuplot to exit before the file made by the shell line must exist;
  // on failure the console output is printed.
  QVERIFY(QTest::qWaitFor([console] { return !console->isRunning(); }, 20000));
  QVERIFY2(QFile::exists(QStringLiteral("PWN")), qPrintable(console->output()));
}

void GnuplotScriptCheckTest::theQuestionNamesTheLine() {
  writeBytes(m_output, kPar + "   12 0.5\r\nset output '|lpr' # \xE8\x1b\r\n");
  plot(QStringLiteral("file"));
  QCOMPARE(m_dialogs.questions.size(), std::size_t{1});
  const test::RecordedQuestion& q = m_dialogs.questions.front();
  QCOMPARE(q.caption, QStringLiteral("Gnuplot"));
  QCOMPARE(q.first, QStringLiteral("Da"));
  QCOMPARE(q.second, QStringLiteral("Ne"));
  // The file's Windows-1250 shown as text, a control character as "?".
  QCOMPARE(q.text, QString::fromUtf8(kShellAccessQuestion)
                       .arg(3)
                       .arg(m_output, QStringLiteral("set output '|lpr' # č?")));
}

void GnuplotScriptCheckTest::harmlessScriptsStartWithoutAQuestion() {
  // Inline data and #ANA lines start a console for all three kinds without asking.
  writeBytes(m_output,
             kPar + "plot '-' with lines\r\n1 2\r\n#ANA1 1.00\r\n#ANA2 5\r\n#ANA3 0.5\r\n");
  for (const char* kind : {"file", "run", "analysis"}) plot(QString::fromLatin1(kind));
  QVERIFY(m_dialogs.questions.empty());
  QVERIFY2(m_dialogs.messages.empty(), qPrintable(m_dialogs.messageTexts().join('/')));
  QCOMPARE(m_launcher->frame().consoles().size(), std::size_t{3});
}

void GnuplotScriptCheckTest::theLatestLineIsCheckedAsGnuplotGetsIt() {
  // A run goes on rewriting the latest line: gnuplot gets the copy that was looked at.
  writeBytes(QStringLiteral("~tmpdata.tmp"), "   12 0.5\r\n");
  m_launcher->start({QStringLiteral("~tmpdata.tmp")});
  QVERIFY(m_dialogs.questions.empty());
  QCOMPARE(m_launcher->frame().consoles().size(), std::size_t{1});
  QCOMPARE(scriptFiles().size(), 1);
  // The script file holds the data bytes unchanged, and that is the copy gnuplot reads.
  QCOMPARE(fileBytes(QDir(m_temporary).filePath(scriptFiles().front())),
           QByteArray("   12 0.5\r\n"));

  writeBytes(QStringLiteral("~tmpdata.tmp"), "plot '<touch PWN'\r\n");
  m_launcher->start({QStringLiteral("~tmpdata.tmp")});
  // With no answer queued, the flagged content starts no new console and leaves no new script
  // file.
  QCOMPARE(m_dialogs.questions.size(), std::size_t{1});
  QVERIFY(m_dialogs.questions.front().text.contains(QStringLiteral("~tmpdata.tmp")));
  QCOMPARE(m_launcher->frame().consoles().size(), std::size_t{1});
  QCOMPARE(scriptFiles().size(), 1);

  // Not there yet (no result line so far).
  QVERIFY(QFile::remove(QStringLiteral("~tmpdata.tmp")));
  m_launcher->start({QStringLiteral("~tmpdata.tmp")});
  // Once the file is gone, the start is reported as unreadable and nothing new is launched.
  QCOMPARE(m_dialogs.messageTexts(), QStringList{QString::fromUtf8(kCannotReadData)});
  QCOMPARE(m_launcher->frame().consoles().size(), std::size_t{1});
}

void GnuplotScriptCheckTest::anOutputFileThatCannotBeReadIsReported() {
  // A missing output file stops before the check: one read error, no question and no console.
  m_launcher->start({m_dir->filePath(QStringLiteral("missing.izl"))});
  QCOMPARE(m_dialogs.messageTexts(), QStringList{QString::fromUtf8(kCannotReadData)});
  QVERIFY(m_dialogs.questions.empty());
  QVERIFY(m_launcher->frame().consoles().empty());
}

QTEST_MAIN(GnuplotScriptCheckTest)
#include "gnuplot_script_check_test.moc"
