// The start button: runs from the window give the same file as kelmo-run with the same seed, the
// window's state while running and after, stopping, the question about an existing output file,
// refusals, a tournament run's P3 values, and loading or closing while a run is in progress; with
// several runs at once, the file of kelmo-run --jobs.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/file_size_limit.h"
#include "cli/run_command.h"
#include "core/engine/print_format.h"
#include "core/experiment/parameter_file.h"
#include "gui/main_window/status_panes.h"
#include "support/window_driver.h"

using namespace kelmo;
using namespace kelmo::test;

Q_DECLARE_METATYPE(kelmo::Experiment)

namespace {

const QString kStart = "Po&kreni\nevoluciju !";
const QString kStop = "Pre&kini\nevoluciju !";
const QString kExistingFileQuestion =
    "Izlazna datoteka sadrži rezultate prethodnih mjerenja. Sadržaj datoteke se može zamijeniti "
    "novim podacima ili se novi mogu dodati iza starih podataka.";
const QString kSaveQuestion = "\nProjekt default je mijenjan!\nDa li želite snimiti izmjene?";
const QString kCannotWrite = "Ne mogu pisati u izlaznu datoteku!";
const QString kCannotOpen = "Ne mogu otvoriti izlaznu datoteku!";
// Iterations a run cannot finish during a test: such runs end by a stop or an edit of I.
const QString kEndless = "1000000000";

// Controls a run disables; the dimension stays disabled afterwards for function 7.
constexpr int kLocked[] = {1049, 1050, 1051, 1004, 1005, 1011, 1012, 1025, 1013, 1017, 1044};
// Controls that stay editable during a run.
constexpr int kEditable[] = {1019, 1020, 1024, 1066, 1040, 1035, 1026, 1027, 1046};

QString text(QWidget* window, int id) {
  QWidget* widget = control(window, id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  return control<QAbstractButton>(window, id)->text();
}

QString pane(const Session& s, int index) { return s.window->statusPanes()->paneText(index); }

QString timeLeft(const Session& s) {
  return s.w()->findChild<QLabel*>(QStringLiteral("timeLeft"))->text();
}

// Runs of a series computed at once, as the options sheet sets them.
void setParallelRuns(Session& s, int runs) {
  Options options = s.window->options();
  options.parallelRuns = runs;
  s.window->applyOptions(options);
}

QByteArray slurp(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QList<QByteArray> lines(const QByteArray& bytes) {
  QList<QByteArray> out = bytes.split('\n');
  if (!out.isEmpty() && out.back().isEmpty()) out.pop_back();
  for (QByteArray& line : out) {
    if (line.endsWith('\r')) line.chop(1);
  }
  return out;
}

QList<QByteArray> tagged(const QByteArray& bytes, const char* tag) {
  QList<QByteArray> out;
  for (const QByteArray& line : lines(bytes)) {
    if (line.startsWith(tag)) out << line;
  }
  return out;
}

// The last result line of every run, in order.
QList<QByteArray> runEnds(const QByteArray& bytes) {
  const QList<QByteArray> l = lines(bytes);
  QList<QByteArray> out;
  for (qsizetype i = 1; i < l.size(); ++i) {
    if (l[i].startsWith('#') && !l[i - 1].startsWith('#')) out << l[i - 1];
  }
  return out;
}

// kelmo-run in-process with --seed `seed` (and --jobs `jobs` unless 0); returns the output file.
QByteArray kelmoRun(const QString& parameterFile, const QString& outputFile, int jobs = 0,
                    std::uint32_t seed = 7) {
  const QByteArray ul = QFile::encodeName(parameterFile);
  const QByteArray izl = QFile::encodeName(outputFile);
  const std::string seedText = std::to_string(seed);
  const std::string jobsText = std::to_string(jobs);
  std::vector<const char*> argv{"kelmo-run",    "--seed", seedText.c_str(), "-u",
                                ul.constData(), "-i",     izl.constData(),  "--quiet"};
  if (jobs > 0) argv.insert(argv.end(), {"--jobs", jobsText.c_str()});
  std::ostringstream out;
  std::ostringstream err;
  const int code = runKelmoCli(static_cast<int>(argv.size()), argv.data(), {out, err, false});
  if (code != kExitDone) qWarning("kelmo-run: %s", err.str().c_str());
  return slurp(outputFile);
}

// Clicks the start button; `during` runs at the window's first event processing inside the run.
// A run that is still going a minute later is stopped, and the test fails.
void startAndThen(Session& s, const std::function<void()>& during) {
  bool called = false;
  QTimer::singleShot(0, s.w(), [&] {
    called = true;
    during();
  });
  bool tooLong = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    tooLong = true;
    s.window->requestStop();
  });
  guard.start(60000);
  control<QPushButton>(s.w(), 1001)->click();
  QVERIFY(called);
  QVERIFY(!tooLong);
}

void verifyRunningState(const Session& s) {
  QVERIFY(s.window->isRunning());
  QCOMPARE(text(s.w(), 1001), kStop);
  QCOMPARE(text(s.w(), 1039), QString("Prikaži\n&rezultat"));
  for (int id : kLocked)
    QVERIFY2(!control(s.w(), id)->isEnabled(), qPrintable(QString::number(id)));
  for (int id : kEditable)
    QVERIFY2(control(s.w(), id)->isEnabled(), qPrintable(QString::number(id)));
}

void verifyIdleState(const Session& s) {
  QVERIFY(!s.window->isRunning());
  QCOMPARE(text(s.w(), 1001), kStart);
  QCOMPARE(text(s.w(), 1039), QString("Prikaži\n&rezultate"));
  QCOMPARE(control<QProgressBar>(s.w(), 1032)->value(), 0);
  QCOMPARE(control<QProgressBar>(s.w(), 1081)->value(), 0);
  for (int p = 0; p < 4; ++p) QCOMPARE(pane(s, p), QString());
  QVERIFY2(QRegularExpression("^Ukupno: \\d\\d h \\d\\d min \\d\\d sec \\(100 %\\)$")
               .match(pane(s, 6))
               .hasMatch(),
           qPrintable(pane(s, 6)));
  QCOMPARE(text(s.w(), 1053), QString());
  QCOMPARE(text(s.w(), 1052), QString("Vrsta"));
  QCOMPARE(timeLeft(s), QString());
  for (int id : kLocked) {
    const bool stillOff = id == 1013;  // function 7
    QCOMPARE(control(s.w(), id)->isEnabled(), !stillOff);
  }
}

// Drops the real user id for access() checks, so that a root test run sees a read-only file as
// read-only too.
class NotRoot {
 public:
  NotRoot() : m_wasRoot(::getuid() == 0) {
    if (m_wasRoot && ::setreuid(65534, static_cast<uid_t>(-1)) != 0) m_wasRoot = false;
  }
  ~NotRoot() {
    if (m_wasRoot && ::setreuid(0, static_cast<uid_t>(-1)) != 0) qFatal("cannot restore uid");
  }
  NotRoot(const NotRoot&) = delete;
  NotRoot& operator=(const NotRoot&) = delete;

 private:
  bool m_wasRoot;
};

}  // namespace

class EvolutionRunTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void runGivesTheSameFileAsKelmoRun_data();
  void runGivesTheSameFileAsKelmoRun();
  void stopInASeriesFinishesTheCombinationOnly();
  void existingOutputFileQuestion_data();
  void existingOutputFileQuestion();
  void refusedStartsTouchNothing_data();
  void refusedStartsTouchNothing();
  void tournamentRunZeroesP3AndPutsItBack();
  void loadDuringARunStopsItAndKeepsTheLoadedExperiment();
  void closeDuringARun_data();
  void closeDuringARun();
  void failedWriteIsReported_data();
  void failedWriteIsReported();
  void startTakesOverTypedAbsoluteFields_data();
  void startTakesOverTypedAbsoluteFields();
  void runsAtOnceGiveTheFileOfKelmoRunJobs_data();
  void runsAtOnceGiveTheFileOfKelmoRunJobs();
  void stopWithRunsAtOnceKeepsWholeCombinations();
  void tournamentWithRunsAtOnceZeroesP3AndPutsItBack();
  void seriesTooLargeForRunsAtOnceIsRefused();

 private:
  QString path(const QString& name) const { return m_dir->filePath(name); }
  QString writeExperiment(const QString& name, const Experiment& experiment) {
    const QString file = path(name);
    const std::string bytes = parameterFileBytes(experiment);
    writeFile(file, QByteArray::fromStdString(bytes));
    return file;
  }

  std::unique_ptr<QTemporaryDir> m_dir;
  QString m_previousDirectory;
};

void EvolutionRunTest::initTestCase() { qputenv("KELMO_SEED", "7"); }

// Every test runs in a directory of its own: "~tmpdata.tmp" goes to the current directory.
void EvolutionRunTest::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  m_previousDirectory = QDir::currentPath();
  QDir::setCurrent(m_dir->path());
}

void EvolutionRunTest::cleanup() {
  QDir::setCurrent(m_previousDirectory);
  m_dir.reset();
}

void EvolutionRunTest::runGivesTheSameFileAsKelmoRun_data() {
  QTest::addColumn<Experiment>("experiment");
  QTest::addColumn<int>("combinations");
  Experiment single;
  single.mode = Mode::Single;
  single.p1 = {12, 12, 1};
  single.p4Percent = {20, 20, 10};
  single.I = 300;
  single.J = 3;
  QTest::newRow("one experiment") << single << 1;
  Experiment series;
  series.p1 = {10, 20, 10};
  series.I = 200;
  series.J = 2;
  series.printFormat = " R: D x=V, f(x)=F.";  // D: the project name, the path as typed
  QTest::newRow("two combinations") << series << 2;
}

void EvolutionRunTest::runGivesTheSameFileAsKelmoRun() {
  QFETCH(Experiment, experiment);
  QFETCH(int, combinations);
  const QString ul = writeExperiment("e.ul", experiment);
  Session s({"-u", ul, "-i", path("window.izl")});
  QCOMPARE(s.dialogs.messageTexts(), QStringList());
  QCOMPARE(s.window->experiment().J, experiment.J);

  control<QPushButton>(s.w(), 1001)->click();
  QCOMPARE(s.dialogs.messageTexts(), QStringList());
  QVERIFY(s.dialogs.questions.empty());  // the file did not exist
  const QByteArray window = slurp(path("window.izl"));
  const QByteArray latest = slurp("~tmpdata.tmp");

  const QByteArray headless = kelmoRun(ul, path("headless.izl"));
  QVERIFY(!headless.isEmpty());
  QCOMPARE(window, headless);
  QCOMPARE(tagged(window, "#PAR").size(), combinations * experiment.J);
  QCOMPARE(tagged(window, "#ANA3").size(), combinations);
  QCOMPARE(latest, slurp("~tmpdata.tmp"));
  QCOMPARE(latest, runEnds(window).back() + "\r\n");
  verifyIdleState(s);
  QVERIFY(pane(s, 4).startsWith("Broj evaluacija = "));
  QVERIFY(pane(s, 5).endsWith("(100 %)"));
}

void EvolutionRunTest::stopInASeriesFinishesTheCombinationOnly() {
  Experiment series;
  series.p1 = {10, 20, 10};
  series.J = 5;
  Session s({"-u", writeExperiment("e.ul", series), "-i", path("out.izl")});
  typeAndLeave(s.w(), 1019, kEndless);

  startAndThen(s, [&] {
    verifyRunningState(s);
    QCOMPARE(pane(s, 0), QString("parametar 1 = 10"));
    QCOMPARE(pane(s, 1), QString("parametar 2 = 26"));
    QCOMPARE(pane(s, 2), QString("parametar 3 = 5"));
    QCOMPARE(pane(s, 3), QString("parametar 4 = 3"));
    QCOMPARE(pane(s, 4), QString("Broj evaluacija = 0"));
    QVERIFY(pane(s, 5).startsWith("Vrsta: 00 h "));
    QVERIFY2(timeLeft(s).startsWith("Preostalo: "), qPrintable(timeLeft(s)));
    QCOMPARE(text(s.w(), 1052), QString("1. vrsta"));
    // "NOVI" as soon as the first result line is written.
    QCOMPARE(text(s.w(), 1053) == "NOVI", QFile::exists("~tmpdata.tmp"));
    control<QPushButton>(s.w(), 1001)->click();
    QVERIFY(s.window->stopRequested());
    QVERIFY(s.window->isRunning());  // the run ends after its current iteration
  });

  const QByteArray file = slurp(path("out.izl"));
  QList<QByteArray> expectedPars;
  for (int j = 1; j <= 5; ++j) {
    expectedPars << QByteArray("#PAR V_POP=10, BR_B=26, M=5, BR_MUT=3, VRSTA=") +
                        QByteArray::number(j) + "/5";
  }
  QCOMPARE(tagged(file, "#PAR"), expectedPars);
  QCOMPARE(tagged(file, "#ANA").size(), 3);
  QVERIFY(lines(file).back().startsWith("#ANA3 "));
  const QList<QByteArray> ends = runEnds(file);
  QCOMPARE(ends.size(), 5);
  for (int r = 1; r < 5; ++r) QVERIFY2(ends[r].startsWith("    0:"), ends[r].constData());
  verifyIdleState(s);
  QVERIFY(pane(s, 4) != "Broj evaluacija = 0");
  QVERIFY(s.window->stopRequested());  // until the next start
}

void EvolutionRunTest::existingOutputFileQuestion_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("runs");
  QTest::addColumn<bool>("keepsOld");
  QTest::addColumn<int>("atOnce");
  QTest::newRow("Obriši stare") << kAnswerFirst << true << false << 1;
  QTest::newRow("Dodaj nove") << kAnswerSecond << true << true << 1;
  QTest::newRow("Odustani") << kAnswerCancel << false << true << 1;
  QTest::newRow("failed dialog") << kAnswerFailed << false << true << 1;
  QTest::newRow("Obriši stare, two at once") << kAnswerFirst << true << false << 2;
  QTest::newRow("Dodaj nove, two at once") << kAnswerSecond << true << true << 2;
  QTest::newRow("Odustani, two at once") << kAnswerCancel << false << true << 2;
}

void EvolutionRunTest::existingOutputFileQuestion() {
  QFETCH(int, answer);
  QFETCH(bool, runs);
  QFETCH(bool, keepsOld);
  QFETCH(int, atOnce);
  const QString out = path("out.izl");
  writeFile(out, "OLD\r\n");
  Session s({"-i", out});
  setParallelRuns(s, atOnce);
  s.dialogs.answers.push_back(answer);
  control<QPushButton>(s.w(), 1001)->click();

  QCOMPARE(s.dialogs.questions.size(), std::size_t{1});
  const RecordedQuestion& q = s.dialogs.questions[0];
  QCOMPARE(q.caption, out);
  QCOMPARE(q.text, kExistingFileQuestion);
  QCOMPARE(q.iconId, 166);
  QCOMPARE(q.first, QString("Obriši stare"));
  QCOMPARE(q.second, QString("Dodaj nove"));
  QCOMPARE(s.dialogs.messageTexts(), QStringList());

  const QByteArray file = slurp(out);
  QCOMPARE(file.startsWith("OLD\r\n"), keepsOld);
  QCOMPARE(file.contains("#PAR V_POP=10, BR_B=26, M=5, BR_MUT=3, VRSTA=1/1\r\n"), runs);
  if (runs) {
    QVERIFY(file.endsWith("\r\n"));
    QVERIFY(lines(file).back().startsWith("#ANA3 "));
    QCOMPARE(file.startsWith("#PAR "), !keepsOld);
  } else {
    QCOMPARE(file, QByteArray("OLD\r\n"));
    QCOMPARE(pane(s, 6), QString("Ukupno: 00 h 00 min 00 sec (0 %)"));  // never started
  }
  QVERIFY(!s.window->isRunning());
}

void EvolutionRunTest::refusedStartsTouchNothing_data() {
  QTest::addColumn<QString>("case_");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("icon");
  const int none = static_cast<int>(MessageIcon::None);
  const int warning = static_cast<int>(MessageIcon::Warning);
  QTest::newRow("no output file") << "none"
                                  << "Nije specificirana izlazna datoteka!" << none;
  QTest::newRow("temporary result file")
      << "tmpdata"
      << "~tmpdata.tmp ne moze biti izlazna datoteka!!!\r\nMolim izaberite ponovo." << none;
  QTest::newRow("print format names too many variables")
      << "format" << QString(kPrintFormatError) << none;
  // Values a parameter file brought in that the window's checks never let through.
  QTest::newRow("loaded value that breaks a rule")
      << "brokenrule"
      << "Nedozvoljena vrijednost P1 Min: -5!\r\nIspravite je prije pokretanja." << none;
  QTest::newRow("loaded bound that is not a number")
      << "nan"
      << "Granica varijable u 1. retku nije konačan broj!" << none;
  QTest::newRow("read-only file") << "readonly" << kCannotWrite << warning;
  QTest::newRow("file cannot be tested") << "untestable" << kCannotOpen << warning;
  QTest::newRow("file cannot be opened") << "directory" << kCannotOpen << warning;
  QTest::newRow("link to the temporary result file")
      << "link"
      << "~tmpdata.tmp ne moze biti izlazna datoteka!!!\r\nMolim izaberite ponovo." << none;
  QTest::newRow("FIFO") << "fifo" << kCannotOpen << warning;
}

void EvolutionRunTest::refusedStartsTouchNothing() {
  QFETCH(QString, case_);
  QFETCH(QString, message);
  QFETCH(int, icon);
  QString out = path("out.izl");
  writeFile(out, "OLD\r\n");
  writeFile(path("~tmpdata.tmp"), "LATEST\r\n");
  if (case_ == "none") out.clear();
  if (case_ == "tmpdata") out = path("~tmpdata.tmp");
  if (case_ == "readonly") {
    QFile::setPermissions(out, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Another user may look into the folder, but not write the file.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::ExeOther);
  }
  if (case_ == "untestable") out = path("out.izl/inside.izl");  // a file is no folder
  if (case_ == "directory") out = m_dir->path();
  if (case_ == "link") {
    out = path("link.izl");
    QVERIFY(QFile::link(path("~tmpdata.tmp"), out));
  }
  if (case_ == "fifo") {
    out = path("fifo.izl");
    QCOMPARE(::mkfifo(QFile::encodeName(out).constData(), 0600), 0);  // opening must not wait
  }
  QStringList arguments = out.isEmpty() ? QStringList() : QStringList{"-i", out};
  if (case_ == "brokenrule") {
    writeFile(path("broken.ul"), "# vVELPOP -5 -5 1\r\n");
    arguments << "-u" << path("broken.ul");
  }
  if (case_ == "nan") {
    writeFile(path("nan.ul"), "# DIM 1\r\n# G nan 1\r\n");
    arguments << "-u" << path("nan.ul");
  }
  Session s(arguments);
  if (case_ == "format") typeAndLeave(s.w(), 1026, " V V.");
  s.dialogs.messages.clear();                 // what the load said about its values
  s.dialogs.answers.push_back(kAnswerFirst);  // for the directory, which exists and is writable
  {
    std::optional<NotRoot> notRoot;
    if (case_ == "readonly") notRoot.emplace();
    control<QPushButton>(s.w(), 1001)->click();
  }

  QStringList expected{message};
  // Start first checks the field being edited, which holds the loaded value, then refuses.
  if (case_ == "brokenrule") expected.prepend(QString("Unesite cijeli broj između 3 i 300."));
  QCOMPARE(s.dialogs.messageTexts(), expected);
  QCOMPARE(static_cast<int>(s.dialogs.messages.back().icon), icon);
  QVERIFY(s.dialogs.questions.empty());
  QCOMPARE(slurp(path("out.izl")), QByteArray("OLD\r\n"));
  QCOMPARE(slurp(path("~tmpdata.tmp")), QByteArray("LATEST\r\n"));
  QCOMPARE(text(s.w(), 1001), kStart);
  QCOMPARE(pane(s, 6), QString("Ukupno: 00 h 00 min 00 sec (0 %)"));
}

void EvolutionRunTest::tournamentRunZeroesP3AndPutsItBack() {
  Session s({"-i", path("out.izl")});
  control<QRadioButton>(s.w(), 1005)->click();  // tournament
  typeAndLeave(s.w(), 1021, "10");
  typeAndLeave(s.w(), 1035, "30");
  typeAndLeave(s.w(), 1037, "10");
  typeAndLeave(s.w(), 1019, kEndless);
  QCOMPARE(s.dialogs.messageTexts(), QStringList());
  const Experiment before = s.window->experiment();
  const QStringList p3Fields{"1022", "1040", "1045", "1084", "1034"};
  const auto p3Texts = [&] {
    QStringList texts;
    for (const QString& id : p3Fields) texts << text(s.w(), id.toInt());
    return texts;
  };
  const QStringList beforeTexts = p3Texts();
  QCOMPARE(beforeTexts, (QStringList{"50", "50", "10", "5", "1"}));

  startAndThen(s, [&] {
    // The record's zeroed values are in the fields, so a validation reads them back unchanged.
    QCOMPARE(p3Texts(), (QStringList{"0", "0", "11", "0", "11"}));
    const Experiment zeroed = s.window->experiment();
    // Fewer iterations, taken over by the running engine: this run ends, the next ones are short.
    typeAndLeave(s.w(), 1019, "40");
    QCOMPARE(s.dialogs.messageTexts(), QStringList());
    QCOMPARE(s.window->experiment().p3Percent, zeroed.p3Percent);
    QCOMPARE(s.window->experiment().p3StepAbsolute, zeroed.p3StepAbsolute);
    QCOMPARE(s.window->experiment().I, 40);
    // Saving meanwhile writes the experiment as set, not the zeroed values.
    s.dialogs.saveAnswers.push_back(path("during.ul"));
    control<QPushButton>(s.w(), 1018)->click();
    Experiment asSet = before;
    asSet.I = 40;
    QCOMPARE(slurp(path("during.ul")), QByteArray::fromStdString(parameterFileBytes(asSet)));
    QCOMPARE(s.window->experiment().p3Percent, zeroed.p3Percent);
  });

  QCOMPARE(p3Texts(), beforeTexts);
  QCOMPARE(s.window->experiment().p3Percent, before.p3Percent);
  QCOMPARE(s.window->experiment().p3MinAbsolute, before.p3MinAbsolute);
  QCOMPARE(s.window->experiment().p3StepAbsolute, before.p3StepAbsolute);
  const QByteArray file = slurp(path("out.izl"));
  QCOMPARE(tagged(file, "#PAR"),
           (QList<QByteArray>{"#PAR V_POP=10, BR_B=26, M=0, BR_MUT=1, VRSTA=1/1",
                              "#PAR V_POP=10, BR_B=26, M=0, BR_MUT=2, VRSTA=1/1",
                              "#PAR V_POP=10, BR_B=26, M=0, BR_MUT=3, VRSTA=1/1"}));
  const QList<QByteArray> ends = runEnds(file);
  QCOMPARE(ends.size(), 3);
  QVERIFY(ends[1].startsWith("   40:"));
  QVERIFY(ends[2].startsWith("   40:"));
  verifyIdleState(s);
}

// The loaded experiment replaces the record of a tournament run: the run stops after its
// combination, and the P3 values the file brought stay (not those saved when the run began).
void EvolutionRunTest::loadDuringARunStopsItAndKeepsTheLoadedExperiment() {
  Experiment other;
  other.p1 = {20, 40, 10};
  other.p3Percent = {20, 40, 10};
  other.p3MinAbsolute = 2;
  other.p3StepAbsolute = 3;
  const QString ul = writeExperiment("other.ul", other);
  Session s({"-i", path("out.izl")});
  control<QRadioButton>(s.w(), 1005)->click();
  typeAndLeave(s.w(), 1024, "10");
  typeAndLeave(s.w(), 1066, "20");  // a series of two combinations
  typeAndLeave(s.w(), 1019, kEndless);
  QCOMPARE(s.dialogs.messageTexts(), QStringList());

  Experiment loaded;
  startAndThen(s, [&] {
    s.dialogs.answers.push_back(kAnswerSecond);  // "Ne": do not save the changes
    s.dialogs.openAnswers.push_back(ul);
    control<QPushButton>(s.w(), 1000)->click();
    QVERIFY(s.window->stopRequested());
    QCOMPARE(s.w()->windowTitle(), QString("Kelmo - other.ul"));
    loaded = s.window->experiment();
    QCOMPARE(loaded.p3Percent, other.p3Percent);
  });

  QCOMPARE(s.window->experiment(), loaded);
  QCOMPARE(text(s.w(), 1022), QString("20"));
  QCOMPARE(text(s.w(), 1040), QString("40"));
  const QByteArray file = slurp(path("out.izl"));
  QCOMPARE(tagged(file, "#PAR"),
           QList<QByteArray>{"#PAR V_POP=10, BR_B=26, M=0, BR_MUT=3, VRSTA=1/1"});
  QVERIFY(lines(file).back().startsWith("#ANA3 "));
  QVERIFY(!s.window->isRunning());
}

void EvolutionRunTest::closeDuringARun_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("closes");
  QTest::addColumn<int>("atOnce");
  QTest::newRow("Ne: stop, then close") << kAnswerSecond << true << 1;
  QTest::newRow("Odustani: the run goes on") << kAnswerCancel << false << 1;
  QTest::newRow("Ne, two at once") << kAnswerSecond << true << 2;
  QTest::newRow("Odustani, two at once") << kAnswerCancel << false << 2;
}

void EvolutionRunTest::closeDuringARun() {
  QFETCH(int, answer);
  QFETCH(bool, closes);
  QFETCH(int, atOnce);
  Session s({"-i", path("out.izl")});
  setParallelRuns(s, atOnce);
  typeAndLeave(s.w(), 1019, kEndless);  // the project is changed
  startAndThen(s, [&] {
    s.dialogs.answers.push_back(answer);
    s.w()->close();
    QCOMPARE(s.dialogs.questions.size(), std::size_t{1});
    QCOMPARE(s.dialogs.questions[0].text, kSaveQuestion);
    // The window stays until the run has unwound: the run still uses it.
    QVERIFY(s.window->isVisible());
    QVERIFY(s.window->isRunning());
    QCOMPARE(s.window->stopRequested(), closes);
    if (!closes) control<QPushButton>(s.w(), 1001)->click();
  });
  QCOMPARE(s.window->isVisible(), !closes);
  QCOMPARE(s.dialogs.questions.size(), std::size_t{1});  // asked once
  const QByteArray file = slurp(path("out.izl"));
  if (atOnce == 1) {
    QCOMPARE(tagged(file, "#PAR").size(), 1);
    QVERIFY(lines(file).back().startsWith("#ANA3 "));
  } else {
    QCOMPARE(file, QByteArray());  // no combination was complete
  }
  QVERIFY(!s.window->isRunning());
}

void EvolutionRunTest::failedWriteIsReported_data() {
  QTest::addColumn<int>("atOnce");
  QTest::newRow("one at a time") << 1;
  QTest::newRow("two at once") << 2;
}

// Output that does not reach the disk is reported once the run has ended.
// A full disk ends the run at the first write that fails, not after hours of runs. Several runs
// at once leave the file at its last complete combination.
void EvolutionRunTest::failedWriteIsReported() {
  QFETCH(int, atOnce);
  Experiment series;  // hours of runs, were the failure not seen
  series.p1 = {10, 300, 10};
  series.p2 = {1, 31, 1};
  series.J = 10;
  Session s({"-u", writeExperiment("e.ul", series), "-i", path("out.izl")});
  setParallelRuns(s, atOnce);
  {
    kelmo::testing::FileSizeLimit full(4096);
    control<QPushButton>(s.w(), 1001)->click();
  }
  QCOMPARE(s.dialogs.messageTexts(), QStringList{kCannotWrite});
  QCOMPARE(s.dialogs.messages[0].icon, MessageIcon::Warning);
  verifyIdleState(s);
  const QByteArray file = slurp(path("out.izl"));
  QVERIFY(file.size() <= 4096);
  if (atOnce > 1) {
    QVERIFY(lines(file).size() > 1 && lines(file).back().startsWith("#ANA3 "));
    QCOMPARE(tagged(file, "#PAR").size(), 10 * tagged(file, "#ANA3").size());
  }
}

void EvolutionRunTest::startTakesOverTypedAbsoluteFields_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<int>("value");
  QTest::addColumn<QByteArray>("firstPar");  // the first "#PAR" line of the run
  QTest::newRow("P3 min absolute")
      << 1084 << 2 << QByteArray("#PAR V_POP=10, BR_B=26, M=2, BR_MUT=3");
  QTest::newRow("P3 step absolute")
      << 1034 << 2 << QByteArray("#PAR V_POP=10, BR_B=26, M=5, BR_MUT=3");
  QTest::newRow("P4 min absolute")
      << 1033 << 2 << QByteArray("#PAR V_POP=10, BR_B=26, M=5, BR_MUT=2");
  QTest::newRow("P4 step absolute")
      << 1036 << 2 << QByteArray("#PAR V_POP=10, BR_B=26, M=5, BR_MUT=3");
}

// Leaving an absolute field does not validate it; the start button still runs what it shows.
void EvolutionRunTest::startTakesOverTypedAbsoluteFields() {
  QFETCH(int, field);
  QFETCH(int, value);
  QFETCH(QByteArray, firstPar);
  Session s({"-i", path("out.izl")});
  control<QRadioButton>(s.w(), 1051)->click();
  typeAndLeave(s.w(), 1019, "20");
  typeAndLeave(s.w(), field, QString::number(value));
  control<QPushButton>(s.w(), 1001)->click();
  QCOMPARE(s.dialogs.messageTexts(), QStringList());
  QCOMPARE(text(s.w(), field), QString::number(value));
  const QList<QByteArray> pars = tagged(slurp(path("out.izl")), "#PAR");
  QVERIFY(!pars.isEmpty());
  QVERIFY2(pars[0].startsWith(firstPar), pars[0].constData());
  const Experiment& e = s.window->experiment();
  const int taken[] = {e.p3MinAbsolute, e.p3StepAbsolute, e.p4MinAbsolute, e.p4StepAbsolute};
  const int fields[] = {1084, 1034, 1033, 1036};
  for (int i = 0; i < 4; ++i) {
    if (fields[i] == field) QCOMPARE(taken[i], value);
  }
}

void EvolutionRunTest::runsAtOnceGiveTheFileOfKelmoRunJobs_data() {
  QTest::addColumn<Experiment>("experiment");
  QTest::addColumn<int>("atOnce");
  Experiment series;
  series.p1 = {10, 30, 10};
  series.p4Percent = {10, 30, 20};
  series.I = 200;
  series.J = 3;
  series.printFormat = " R: D x=V, f(x)=F.";  // D: the project name, the path as typed
  QTest::newRow("series, two at once") << series << 2;
  Experiment single;
  single.mode = Mode::Single;
  single.I = 300;
  single.J = 5;
  QTest::newRow("one experiment, three at once") << single << 3;
}

// Whatever the number of runs at once, the file is kelmo-run --jobs's for the window's seed; the
// next series in the same window draws with the seed the window's random source has moved on to.
void EvolutionRunTest::runsAtOnceGiveTheFileOfKelmoRunJobs() {
  QFETCH(Experiment, experiment);
  QFETCH(int, atOnce);
  const QString ul = writeExperiment("e.ul", experiment);
  Session s({"-u", ul, "-i", path("window.izl")});
  setParallelRuns(s, atOnce);

  control<QPushButton>(s.w(), 1001)->click();
  QCOMPARE(s.dialogs.messageTexts(), QStringList());
  const QByteArray window = slurp(path("window.izl"));
  const QByteArray latest = slurp("~tmpdata.tmp");
  QCOMPARE(window, kelmoRun(ul, path("jobs.izl"), 2));
  QVERIFY(window != kelmoRun(ul, path("plain.izl")));  // another kind of seeding
  QCOMPARE(latest, runEnds(window).back() + "\r\n");
  verifyIdleState(s);
  QVERIFY(pane(s, 4).startsWith("Broj evaluacija = "));
  QVERIFY(pane(s, 4) != "Broj evaluacija = 0");

  s.dialogs.answers.push_back(kAnswerFirst);  // "Obriši stare"
  control<QPushButton>(s.w(), 1001)->click();
  const std::uint32_t nextSeed = 7u * 214013u + 2531011u;  // one step of the random source
  QCOMPARE(slurp(path("window.izl")), kelmoRun(ul, path("next.izl"), 2, nextSeed));
}

// "Pre&kini" abandons the runs in progress and leaves the file at its last complete combination,
// as Ctrl+C does to kelmo-run --jobs: the first combinations of the same series.
void EvolutionRunTest::stopWithRunsAtOnceKeepsWholeCombinations() {
  Experiment series;  // a minute of runs and more
  series.p1 = {10, 300, 10};
  series.I = 20000;
  series.J = 2;
  Session s({"-u", writeExperiment("e.ul", series), "-i", path("out.izl")});
  setParallelRuns(s, 2);

  startAndThen(s, [&] {
    verifyRunningState(s);
    QTRY_VERIFY_WITH_TIMEOUT(slurp(path("out.izl")).contains("#ANA3"), 30000);
    // The display follows the runs in flight at its next look (every 20 ms): a window kept busy
    // may find the first combination written before it has looked once.
    QTRY_VERIFY2(pane(s, 0).startsWith("parametar 1 = "), qPrintable(pane(s, 0)));
    QTRY_COMPARE(pane(s, 1), QString("parametar 2 = 26"));
    QTRY_VERIFY2(text(s.w(), 1052).endsWith(". vrsta"), qPrintable(text(s.w(), 1052)));
    QTRY_COMPARE(text(s.w(), 1053), QString("NOVI"));
    QTRY_VERIFY(pane(s, 4) != "Broj evaluacija = 0");
    QTRY_VERIFY2(timeLeft(s).startsWith("Preostalo: "), qPrintable(timeLeft(s)));
    control<QPushButton>(s.w(), 1001)->click();
    QVERIFY(s.window->isRunning());
  });

  verifyIdleState(s);
  const QByteArray file = slurp(path("out.izl"));
  const qsizetype combinations = tagged(file, "#ANA3").size();
  QVERIFY(combinations >= 1 && combinations < 30);
  QVERIFY(lines(file).back().startsWith("#ANA3 "));
  Experiment done = series;
  done.p1.max = static_cast<int>(10 * combinations);
  QCOMPARE(file, kelmoRun(writeExperiment("done.ul", done), path("done.izl"), 2));
}

// As one run after the other, a tournament series shows its P3 values zeroed while it runs.
void EvolutionRunTest::tournamentWithRunsAtOnceZeroesP3AndPutsItBack() {
  Session s({"-i", path("out.izl")});
  setParallelRuns(s, 2);
  control<QRadioButton>(s.w(), 1005)->click();
  typeAndLeave(s.w(), 1019, kEndless);
  const QStringList p3Fields{"1022", "1040", "1045", "1084", "1034"};
  const auto p3Texts = [&] {
    QStringList texts;
    for (const QString& id : p3Fields) texts << text(s.w(), id.toInt());
    return texts;
  };
  const QStringList before = p3Texts();
  startAndThen(s, [&] {
    QCOMPARE(p3Texts(), (QStringList{"0", "0", "11", "0", "11"}));
    control<QPushButton>(s.w(), 1001)->click();
  });
  QCOMPARE(p3Texts(), before);
  verifyIdleState(s);
}

// Runs at once lay every combination out before they start: a series too large for that is
// refused before anything is asked or opened.
void EvolutionRunTest::seriesTooLargeForRunsAtOnceIsRefused() {
  Experiment huge;
  huge.p1 = {9, 300, 3};
  huge.p2 = {1, 31, 1};
  huge.p3Percent = {0, 33, 1};
  huge.p4Percent = {0, 100, 1};  // some 14 million combinations
  const QString out = path("out.izl");
  writeFile(out, "OLD\r\n");
  Session s({"-u", writeExperiment("huge.ul", huge), "-i", out});
  QCOMPARE(s.dialogs.messageTexts(), QStringList());
  setParallelRuns(s, 2);
  control<QPushButton>(s.w(), 1001)->click();
  QCOMPARE(s.dialogs.messageTexts(),
           QStringList{"Niz ima previše kombinacija parametara za istodobne vrste (najviše "
                       "4194304).\r\nU opcijama (KM Dretva) odaberite jednu vrstu odjednom."});
  QVERIFY(s.dialogs.questions.empty());
  QCOMPARE(slurp(out), QByteArray("OLD\r\n"));
  QCOMPARE(text(s.w(), 1001), kStart);
}

QTEST_MAIN(EvolutionRunTest)
#include "evolution_run_test.moc"
