// Start-up: the command line (parser and its effect on the window), the screen check, and the
// program's private temporary directory that exit processing removes.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "gui/app/ckmapp.h"
#include "gui/app/command_line.h"
#include "support/window_driver.h"

using namespace kelmo;
using namespace kelmo::test;

// Every test runs inside one temporary directory that becomes the working directory, so the
// relative names in the rows ("x.ul", "fifo.ul", ".") all resolve there.
class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void parserFollowsItsStates_data();
  void parserFollowsItsStates();
  void commandLineReachesTheWindow_data();
  void commandLineReachesTheWindow();
  void unreadableStartFileStartsTheDefaultExperiment_data();
  void unreadableStartFileStartsTheDefaultExperiment();

 private:
  // Holds x.ul and fifo.ul, made once in initTestCase; it lives as long as the test object, so
  // both files exist for every test.
  QTemporaryDir m_dir;
  // Restored in cleanupTestCase, so the process leaves the temporary directory before m_dir is
  // destroyed.
  QString m_previousDirectory;
};

void StartupTest::initTestCase() {
  m_previousDirectory = QDir::currentPath();
  // The relative names below depend on this change; if it fails, the whole test case stops here.
  QVERIFY(QDir::setCurrent(m_dir.path()));
  QFile file("x.ul");
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("# RBR_FJE 10\r\n# DIM 2\r\n# G -2.5 2.5\r\n# G -1 3\r\n# VELPOP 20\r\n# I 40\r\n");
  // A FIFO with no writer cannot be read to an end, so the "fifo" row checks that start-up still
  // finishes.
  QCOMPARE(::mkfifo("fifo.ul", 0600), 0);
}

void StartupTest::cleanupTestCase() { QDir::setCurrent(m_previousDirectory); }

// The rows follow the parser's states. "-ux.ul" joins the name to the switch, and "/" works like
// "-". A trailing "-u" or a lone "-" is no error. "-U" and a bare name are errors. A second "-u"
// appends, so "a" then "b" gives "ab".
void StartupTest::parserFollowsItsStates_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("parameterFile");
  QTest::addColumn<QString>("outputFile");
  QTest::addColumn<bool>("error");
  QTest::newRow("none") << QStringList{} << ""
                        << "" << false;
  QTest::newRow("-u x.ul") << QStringList{"-u", "x.ul"} << "x.ul"
                           << "" << false;
  QTest::newRow("-ux.ul") << QStringList{"-ux.ul"} << "x.ul"
                          << "" << false;
  QTest::newRow("-u x.ul -i y.izl") << QStringList{"-u", "x.ul", "-i", "y.izl"} << "x.ul"
                                    << "y.izl" << false;
  QTest::newRow("/ux.ul /iy.izl") << QStringList{"/ux.ul", "/iy.izl"} << "x.ul"
                                  << "y.izl" << false;
  QTest::newRow("-i only") << QStringList{"-i", "y.izl"} << ""
                           << "y.izl" << false;
  QTest::newRow("no switch") << QStringList{"x.ul"} << ""
                             << "" << true;
  QTest::newRow("-U upper case") << QStringList{"-U", "x.ul"} << ""
                                 << "" << true;
  QTest::newRow("two blanks") << QStringList{"-u", "", "x.ul"} << ""
                              << "" << true;
  QTest::newRow("two blanks in one argument") << QStringList{"-u  x.ul"} << ""
                                              << "" << true;
  QTest::newRow("-u at the end") << QStringList{"-u"} << ""
                                 << "" << false;
  QTest::newRow("lone switch character") << QStringList{"-"} << ""
                                         << "" << false;
  QTest::newRow("quotes are part of the name") << QStringList{"-u\"a.ul\""} << "\"a.ul\""
                                               << "" << false;
  QTest::newRow("name with a blank from the desktop")
      << QStringList{"-u", "/home/ana/Moji pokusi/a.ul"} << "/home/ana/Moji pokusi/a.ul"
      << "" << false;
  QTest::newRow("names collected before the error") << QStringList{"-i", "y.izl", "extra"} << ""
                                                    << "y.izl" << true;
  QTest::newRow("second -u appends to the same name") << QStringList{"-u", "a", "-u", "b"} << "ab"
                                                      << "" << false;
}

// All three fields are compared even when error is set, so a row also fixes the names gathered
// before the error, such as "y.izl".
void StartupTest::parserFollowsItsStates() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, parameterFile);
  QFETCH(QString, outputFile);
  QFETCH(bool, error);
  const CommandLine line = parseCommandLine(arguments);
  QCOMPARE(line.parameterFile, parameterFile);
  QCOMPARE(line.outputFile, outputFile);
  QCOMPARE(line.error, error);
}

// The caption is "Kelmo - " followed by the loaded file name, or "default" when nothing was
// loaded. 1031 is the output field filled from -i.
void StartupTest::commandLineReachesTheWindow_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("outputField");
  QTest::addColumn<bool>("errorMessage");
  QTest::newRow("none") << QStringList{} << "Kelmo - default"
                        << "" << false;
  // The output field shows the (empty) -i argument, not the name the load proposed.
  QTest::newRow("-u x.ul") << QStringList{"-u", "x.ul"} << "Kelmo - x.ul"
                           << "" << false;
  QTest::newRow("-i y.izl") << QStringList{"-i", "y.izl"} << "Kelmo - default"
                            << "y.izl" << false;
  QTest::newRow("-u x.ul -i y.izl") << QStringList{"-u", "x.ul", "-i", "y.izl"} << "Kelmo - x.ul"
                                    << "y.izl" << false;
  QTest::newRow("/ux.ul /iy.izl") << QStringList{"/ux.ul", "/iy.izl"} << "Kelmo - x.ul"
                                  << "y.izl" << false;
  QTest::newRow("x.ul") << QStringList{"x.ul"} << "Kelmo - default"
                        << "" << true;
  QTest::newRow("-U x.ul") << QStringList{"-U", "x.ul"} << "Kelmo - default"
                           << "" << true;
}

void StartupTest::commandLineReachesTheWindow() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, caption);
  QFETCH(QString, outputField);
  QFETCH(bool, errorMessage);
  Session s(arguments);
  QCOMPARE(s.w()->windowTitle(), caption);
  QCOMPARE(control<QLineEdit>(s.w(), 1031)->text(), outputField);
  // The expected error text is built with programName(), so the test passes whatever the
  // executable is called.
  const QStringList expected =
      errorMessage ? QStringList{"Greška u parametrima komandne linije!\nFormat: " + programName() +
                                 " [-u <ime datoteke s parametrima>] [-i <ime izlazne datoteke>]"}
                   : QStringList{};
  QCOMPARE(s.dialogs.messageTexts(), expected);
  // Only rows whose caption names x.ul loaded a file. They check the values written in
  // initTestCase, Single mode, the name in field 1002, and that a fresh load leaves the window
  // unmodified.
  if (caption.endsWith("x.ul")) {
    QCOMPARE(s.window->projectName(), QString("x.ul"));
    QCOMPARE(control<QLineEdit>(s.w(), 1002)->text(), QString("x.ul"));
    QCOMPARE(s.window->experiment().DIM, 2);
    QCOMPARE(s.window->experiment().upper[1], 3.0);
    QCOMPARE(s.window->experiment().I, 40);
    QCOMPARE(s.window->mode(), Mode::Single);
    QVERIFY(!s.window->isModified());
  } else {
    // Without a loaded file, the experiment must equal a default-constructed Experiment.
    QCOMPARE(s.window->experiment(), Experiment{});
  }
  QVERIFY(s.window->isVisible());
}

// Each row names something that exists or not but cannot be read as a parameter file.
void StartupTest::unreadableStartFileStartsTheDefaultExperiment_data() {
  QTest::addColumn<QString>("file");
  QTest::newRow("missing") << "missing.ul";
  QTest::newRow("directory") << ".";
  // Neither blocks the start: a FIFO without a writer, a device without an end.
  QTest::newRow("fifo") << "fifo.ul";
  // /dev/zero never reaches an end of file, so reading it fully would not finish.
  QTest::newRow("endless device") << "/dev/zero";
}

// Each unreadable file gives one message with the name exactly as passed, then a visible window
// holding the default experiment.
void StartupTest::unreadableStartFileStartsTheDefaultExperiment() {
  QFETCH(QString, file);
  Session s({"-u", file});
  QCOMPARE(s.dialogs.messageTexts(), QStringList{"Ne mogu otvoriti datoteku " + file + " !"});
  QVERIFY(s.window->isVisible());
  QCOMPARE(s.w()->windowTitle(), QString("Kelmo - default"));
  QCOMPARE(s.window->experiment(), Experiment{});
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
