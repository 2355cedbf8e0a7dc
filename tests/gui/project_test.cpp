// Project commands of the main window: loading and saving the parameter file through the file
// dialogs, the question about unsaved changes, the output file, closing, and files that cannot
// be read or written.

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "core/experiment/parameter_file.h"
#include "gui/grid/cmsflexgrid.h"
#include "gui/help/help_window.h"
#include "support/window_driver.h"

using namespace kelmo;
using namespace kelmo::test;

namespace {

// A fresh Session's project is named "default"; the leading newline is part of the expected text.
const QString kSaveQuestion = "\nProjekt default je mijenjan!\nDa li želite snimiti izmjene?";

// A failing QVERIFY here returns only from this helper; the bytes are flushed when `file` is
// destroyed at the end of the helper.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QString text(QWidget* window, int id) { return control<QLineEdit>(window, id)->text(); }

}  // namespace

// init runs before every test slot, so each test gets an empty temporary directory of its own.
class ProjectTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void saveAndLoadRoundTrip();
  void saveAndLoadKeepTheCountsOfOneExperiment();
  void fileDialogsAreAskedAsSpecified();
  void saveQuestionPaths_data();
  void saveQuestionPaths();
  void cancelledLoadLeavesChangesUnmarked();
  void closingAsksAboutChanges();
  void temporaryResultFileIsRefusedAsOutput();
  void unreadableFileKeepsTheExperiment_data();
  void unreadableFileKeepsTheExperiment();
  void failedSaveChangesNothing();
  void loadedValuesOutsideTheirRulesAreRepaired();
  void saveTakesOverTheFieldBeingEdited();
  void failedSaveInTheQuestionAbandonsTheCommand_data();
  void failedSaveInTheQuestionAbandonsTheCommand();
  void closingWhileHelpIsActiveTakesOverTheTypedValue();

 private:
  // Held by pointer so init can replace it, deleting the previous test's directory and files.
  std::unique_ptr<QTemporaryDir> m_dir;
  QString path(const QString& name) const { return m_dir->filePath(name); }
};

void ProjectTest::init() { m_dir = std::make_unique<QTemporaryDir>(); }

void ProjectTest::saveAndLoadRoundTrip() {
  Session s;
  control<QRadioButton>(s.w(), 1049)->click();  // one experiment
  // The values typed here come back after the load as p1.max 50 (1066), p3Percent.max 20 (1040), I
  // 250 (1019), RBR_FJE 21 (1025), DIM 2 (1013) and dataPointCount 1 (1028).
  typeAndLeave(s.w(), 1066, "50");
  typeAndLeave(s.w(), 1040, "20");
  typeAndLeave(s.w(), 1019, "250");
  typeAndLeave(s.w(), 1025, "21");
  typeAndLeave(s.w(), 1013, "2");
  typeAndLeave(s.w(), 1028, "1");
  const Experiment saved = s.window->experiment();
  QVERIFY(s.window->isModified());

  s.dialogs.saveAnswers.push_back(path("test.ul"));
  // Button 1018 saves; the fake save dialog answers with the queued path.
  control<QPushButton>(s.w(), 1018)->click();
  QCOMPARE(s.w()->windowTitle(), QString("Kelmo - test.ul"));
  QCOMPARE(text(s.w(), 1002), path("test.ul"));
  QVERIFY(!s.window->isModified());
  QFile file(path("test.ul"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // Each entry is "# NAME value" followed by a tab, and lines end with CRLF.
  QVERIFY(bytes.contains("# M 10\t"));
  QVERIFY(bytes.contains("# VELPOP 50\t"));
  QVERIFY(bytes.contains("\r\n"));

  // Change the window, then load the file back ("Ne" to the question).
  control<QRadioButton>(s.w(), 1051)->click();
  typeAndLeave(s.w(), 1019, "999");
  // The window is modified, so loading first asks the save question; kAnswerSecond ("Ne") skips
  // saving.
  s.dialogs.answers.push_back(kAnswerSecond);
  s.dialogs.openAnswers.push_back(path("test.ul"));
  control<QPushButton>(s.w(), 1000)->click();

  QCOMPARE(s.w()->windowTitle(), QString("Kelmo - test.ul"));
  QCOMPARE(s.window->mode(), Mode::Single);
  QVERIFY(control<QRadioButton>(s.w(), 1049)->isChecked());
  // The output field gets the project's path with the .izl extension.
  QCOMPARE(text(s.w(), 1031), path("test.izl"));
  QCOMPARE(s.window->experiment().I, 250);
  QCOMPARE(s.window->experiment().p1.max, 50);
  QCOMPARE(s.window->experiment().p3Percent.max, 20);
  QCOMPARE(s.window->experiment().DIM, 2);
  QCOMPARE(s.window->experiment().RBR_FJE, 21);
  QCOMPARE(s.window->experiment().dataPointCount, 1);
  QCOMPARE(s.window->experiment().lower, saved.lower);
  QCOMPARE(s.window->experiment().upper, saved.upper);
  // Grid 1017 has one row per dimension (2 here, 1 for the default DIM 1 in
  // unreadableFileKeepsTheExperiment); grid 1029 has one row per data point.
  QCOMPARE(control<CMSFlexGrid>(s.w(), 1017)->Rows(), 2);
  QCOMPARE(control<CMSFlexGrid>(s.w(), 1029)->Rows(), 1);
  QCOMPARE(text(s.w(), 1019), QString("250"));
  QCOMPARE(text(s.w(), 1026), QString(" R: B x=V, f(x)=F."));
  QVERIFY(!s.window->isModified());
  // A loaded project marks the run index as out of date.
  QVERIFY(s.window->runIndexOutOfDate());
  QVERIFY(s.dialogs.messages.empty());
}

// One experiment stores P3 and P4 as counts; loading them back must give the same counts, however
// often the file is saved and loaded (5 and 3 of 11 once came back as 4 and 2).
void ProjectTest::saveAndLoadKeepTheCountsOfOneExperiment() {
  Session s;
  control<QRadioButton>(s.w(), 1049)->click();  // one experiment
  // A population of 11 shows P3 and P4 counts of 5 and 3 in labels 1063 and 1138.
  typeAndLeave(s.w(), 1066, "11");
  QCOMPARE(control<QLabel>(s.w(), 1063)->text(), QString("5"));
  QCOMPARE(control<QLabel>(s.w(), 1138)->text(), QString("3"));
  // Two passes, because drift from rounding would show only after repeated save and load.
  for (int pass = 0; pass < 2; ++pass) {
    s.dialogs.saveAnswers.push_back(path("counts.ul"));
    control<QPushButton>(s.w(), 1018)->click();
    s.dialogs.openAnswers.push_back(path("counts.ul"));
    // No answer is queued for the question: the save just cleared the modified flag, so none is
    // asked.
    control<QPushButton>(s.w(), 1000)->click();
    QCOMPARE(control<QLabel>(s.w(), 1063)->text(), QString("5"));
    QCOMPARE(control<QLabel>(s.w(), 1138)->text(), QString("3"));
  }
  QVERIFY(s.dialogs.messages.empty());
}

void ProjectTest::fileDialogsAreAskedAsSpecified() {
  Session s;
  // No answers are queued, so all three dialogs are cancelled; 1000 loads and 1030 picks the
  // output file.
  control<QPushButton>(s.w(), 1018)->click();
  control<QPushButton>(s.w(), 1000)->click();
  control<QPushButton>(s.w(), 1030)->click();
  QCOMPARE(s.dialogs.saveRequests.size(), std::size_t{1});
  const FileDialogRequest& save = s.dialogs.saveRequests[0];
  QCOMPARE(save.title, QString("Spremanje datoteke s parametrima"));
  QCOMPARE(save.filter, QString("Ulazne datoteke (*.ul)|*.ul|Sve datoteke (*.*)|*.*||"));
  QCOMPARE(save.defaultSuffix, QString("ul"));
  QCOMPARE(save.proposedName, QString("default"));
  QVERIFY(save.confirmOverwrite);
  QCOMPARE(save.directory, QDir::currentPath());

  // The output file dialog is an open request too, recorded after the load dialog.
  QCOMPARE(s.dialogs.openRequests.size(), std::size_t{2});
  const FileDialogRequest& load = s.dialogs.openRequests[0];
  QCOMPARE(load.title, QString("Učitavanje datoteke s parametrima"));
  QCOMPARE(load.filter, save.filter);
  QVERIFY(load.mustExist);
  // Unlike save and output, loading proposes no default suffix.
  QCOMPARE(load.defaultSuffix, QString());
  const FileDialogRequest& output = s.dialogs.openRequests[1];
  QCOMPARE(output.title, QString("Odaberite postojeću ili specificirajte novu izlaznu datoteku"));
  QCOMPARE(output.filter, QString("Izlazne datoteke (*.izl)|*.izl|Sve datoteke (*.*)|*.*||"));
  QCOMPARE(output.defaultSuffix, QString("izl"));
  QVERIFY(!output.mustExist);

  // Cancelled dialogs change nothing.
  QCOMPARE(s.w()->windowTitle(), QString("Kelmo - default"));
  QCOMPARE(text(s.w(), 1031), QString());
  QVERIFY(s.dialogs.messages.empty());
}

void ProjectTest::saveQuestionPaths_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("saveDialogShown");
  QTest::addColumn<bool>("loadDialogShown");
  QTest::newRow("Odustani") << kAnswerCancel << false << false;
  // A question that fails is handled like "Odustani": neither dialog appears.
  QTest::newRow("question failed") << kAnswerFailed << false << false;
  QTest::newRow("Ne") << kAnswerSecond << false << true;
  // With "Da" and no queued save answer, the save dialog is cancelled, yet the load dialog still
  // follows.
  QTest::newRow("Da, save cancelled") << kAnswerFirst << true << true;
}

void ProjectTest::saveQuestionPaths() {
  QFETCH(int, answer);
  QFETCH(bool, saveDialogShown);
  QFETCH(bool, loadDialogShown);
  Session s;
  typeAndLeave(s.w(), 1019, "123");
  s.dialogs.answers.push_back(answer);
  control<QPushButton>(s.w(), 1000)->click();

  QCOMPARE(s.dialogs.questions.size(), std::size_t{1});
  const RecordedQuestion& q = s.dialogs.questions[0];
  QCOMPARE(q.caption, QString("KM"));
  QCOMPARE(q.text, kSaveQuestion);
  QCOMPARE(q.iconId, 167);
  QCOMPARE(q.first, QString("Da"));
  QCOMPARE(q.second, QString("Ne"));
  QCOMPARE(s.dialogs.saveRequests.size(), std::size_t{saveDialogShown ? 1u : 0u});
  QCOMPARE(s.dialogs.openRequests.size(), std::size_t{loadDialogShown ? 1u : 0u});
  QCOMPARE(s.window->experiment().I, 123);
  QCOMPARE(s.window->isModified(), !loadDialogShown);
}

void ProjectTest::cancelledLoadLeavesChangesUnmarked() {
  Session s;
  typeAndLeave(s.w(), 1019, "123");
  s.dialogs.answers.push_back(kAnswerSecond);
  control<QPushButton>(s.w(), 1000)->click();  // "Ne", then the load dialog is cancelled
  QCOMPARE(s.window->experiment().I, 123);
  QVERIFY(!s.window->isModified());
  // The flag was cleared by the cancelled load, so closing asks nothing and the question count
  // stays at one.
  s.window->close();  // nothing to ask any more
  QCOMPARE(s.dialogs.questions.size(), std::size_t{1});
  QVERIFY(!s.window->isVisible());
}

void ProjectTest::closingAsksAboutChanges() {
  Session s;
  typeAndLeave(s.w(), 1019, "123");
  // Escape: the question; "Odustani" keeps the window open.
  s.dialogs.answers.push_back(kAnswerCancel);
  // Escape goes through the same close path as the close box and asks the same question.
  QTest::keyClick(s.w(), Qt::Key_Escape);
  QCOMPARE(s.dialogs.questions.size(), std::size_t{1});
  QCOMPARE(s.dialogs.questions[0].text, kSaveQuestion);
  QVERIFY(s.window->isVisible());
  // A stop is requested only when the window really closes.
  QVERIFY(!s.window->stopRequested());
  // The close box with "Da": the save dialog (saved here), then the window closes.
  s.dialogs.answers.push_back(kAnswerFirst);
  s.dialogs.saveAnswers.push_back(path("closed.ul"));
  s.window->close();
  QVERIFY(!s.window->isVisible());
  QVERIFY(s.window->stopRequested());
  QVERIFY(QFile::exists(path("closed.ul")));
}

void ProjectTest::temporaryResultFileIsRefusedAsOutput() {
  Session s;
  // The fake dialog returns a file named ~tmpdata.tmp, which is refused as output; the message
  // shows only the file name, not the full path.
  s.dialogs.openAnswers.push_back(path("~tmpdata.tmp"));
  control<QPushButton>(s.w(), 1030)->click();
  QCOMPARE(s.dialogs.messageTexts(),
           QStringList{"~tmpdata.tmp ne moze biti izlazna datoteka!!!\r\nMolim izaberite ponovo."});
  QCOMPARE(text(s.w(), 1031), QString());
  // After the refusal the dialog is not opened again.
  QCOMPARE(s.dialogs.openRequests.size(), std::size_t{1});  // not asked again

  // The comparison is case-sensitive.
  s.dialogs.openAnswers.push_back(path("~TMPDATA.TMP"));
  control<QPushButton>(s.w(), 1030)->click();
  QCOMPARE(text(s.w(), 1031), path("~TMPDATA.TMP"));
  // The upper-case name is accepted, and no second message appears.
  QCOMPARE(s.dialogs.messages.size(), std::size_t{1});
}

void ProjectTest::unreadableFileKeepsTheExperiment_data() {
  QTest::addColumn<QByteArray>("contents");  // empty: no file at all
  QTest::addColumn<QString>("message");
  // %1 is replaced by the file's path before comparing.
  QTest::newRow("missing file") << QByteArray() << "Ne mogu otvoriti datoteku %1 !";
  // DIM 3 declares three G lines but the file has two.
  QTest::newRow("fewer G lines than DIM")
      << QByteArray("# DIM 3\r\n# G 1 2\r\n# G 3 4\r\n# I 5\r\n") << "G - Nesto nedostaje!";
}

// Loading a file that cannot be read shows the message and ends nothing: the window keeps its
// caption, its fields and its experiment.
void ProjectTest::unreadableFileKeepsTheExperiment() {
  QFETCH(QByteArray, contents);
  QFETCH(QString, message);
  const QString file = path("broken.ul");
  // Empty contents means no file is written, giving the missing-file case.
  if (!contents.isEmpty()) writeFile(file, contents);
  Session s;
  typeAndLeave(s.w(), 1019, "77");
  s.dialogs.answers.push_back(kAnswerSecond);
  s.dialogs.openAnswers.push_back(file);
  control<QPushButton>(s.w(), 1000)->click();

  QCOMPARE(s.dialogs.messageTexts(), QStringList{message.arg(file)});
  QVERIFY(s.window->isVisible());
  QCOMPARE(s.w()->windowTitle(), QString("Kelmo - default"));
  QCOMPARE(text(s.w(), 1002), QString());
  QCOMPARE(text(s.w(), 1031), QString());
  QCOMPARE(s.window->experiment().I, 77);
  // DIM stays at its default of 1 although the file declared 3, so nothing from the broken file is
  // applied.
  QCOMPARE(s.window->experiment().DIM, 1);
  QCOMPARE(control<CMSFlexGrid>(s.w(), 1017)->Rows(), 1);
}

void ProjectTest::failedSaveChangesNothing() {
  Session s;
  typeAndLeave(s.w(), 1019, "77");
  // The folder does not exist, so the save fails.
  s.dialogs.saveAnswers.push_back(path("no/such/folder/x.ul"));
  control<QPushButton>(s.w(), 1018)->click();
  QCOMPARE(s.dialogs.messages.size(), std::size_t{1});
  // Only the start is compared because the message goes on after the path.
  QVERIFY(s.dialogs.messages[0].text.startsWith("Ne mogu spremiti datoteku " +
                                                path("no/such/folder/x.ul")));
  QCOMPARE(s.w()->windowTitle(), QString("Kelmo - default"));
  QCOMPARE(s.window->projectName(), QString("default"));
  QCOMPARE(text(s.w(), 1002), QString());
  // A failed save keeps the name "default" and the modified flag.
  QVERIFY(s.window->isModified());
}

// Values that a file brings in without a check are repaired by the validation at the end of the
// load: a P3 minimum whose count leaves fewer than two individuals is lowered to the bound.
void ProjectTest::loadedValuesOutsideTheirRulesAreRepaired() {
  // The file's VELPOP of 500 lies outside 3 to 300, which gives the first message below; loading
  // this file ends in mode Series1 with a P3 minimum of 80.
  writeFile(path("p3.ul"),
            "# vVELPOP 10 10 10\r\n# vNB 26 26 1\r\n# vM 95 95 10\r\n# vK_MUT 30 30 10\r\n"
            "# VELPOP 500\r\n");
  Session s;
  s.dialogs.openAnswers.push_back(path("p3.ul"));
  control<QPushButton>(s.w(), 1000)->click();
  const QStringList messages = s.dialogs.messageTexts();
  // Further validation messages may follow, so only the first two are checked.
  QVERIFY(messages.size() >= 2);
  QCOMPARE(messages[0], QString("Velicina populacije mora biti izmedju 3 i 300"));
  QVERIFY(messages[1].startsWith("Nedozvoljena vrijednost broja mutacija po iteraciji!"));
  QCOMPARE(s.window->mode(), Mode::Series1);
  QCOMPARE(s.window->experiment().p3Percent.min, 80);
  QCOMPARE(text(s.w(), 1022), QString("80"));
  // The load still completes despite the messages: the title takes the file's name.
  QCOMPARE(s.w()->windowTitle(), QString("Kelmo - p3.ul"));
}

// Save reached without leaving the field (its mnemonic) still writes what the field shows.
void ProjectTest::saveTakesOverTheFieldBeingEdited() {
  Session s;
  // The window must be active so that focus and typed keys reach the field.
  s.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(s.w()));
  auto* iterations = control<QLineEdit>(s.w(), 1019);
  iterations->setFocus();
  // The text is typed without leaving the field; clicking save must still write 345.
  type(iterations, "345");
  s.dialogs.saveAnswers.push_back(path("typed.ul"));
  control<QPushButton>(s.w(), 1018)->click();
  QFile file(path("typed.ul"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QVERIFY(file.readAll().contains("# I 345\t"));
  QVERIFY(!s.window->isModified());
}

void ProjectTest::failedSaveInTheQuestionAbandonsTheCommand_data() {
  QTest::addColumn<bool>("closing");  // otherwise loading
  QTest::newRow("close") << true;
  QTest::newRow("load") << false;
}

// "Da" and a save that fails: the message, and the window keeps its changes, open.
void ProjectTest::failedSaveInTheQuestionAbandonsTheCommand() {
  QFETCH(bool, closing);
  // other.ul exists, so a load would succeed if reached; the empty openRequests below shows it was
  // not.
  writeFile(path("other.ul"), "# I 55\r\n");
  Session s;
  typeAndLeave(s.w(), 1019, "77");
  s.dialogs.answers.push_back(kAnswerFirst);
  // "Da" leads to this save, which fails because the folder does not exist.
  s.dialogs.saveAnswers.push_back(path("no/such/folder/x.ul"));
  s.dialogs.openAnswers.push_back(path("other.ul"));
  if (closing) {
    s.window->close();
  } else {
    control<QPushButton>(s.w(), 1000)->click();
  }
  QCOMPARE(s.dialogs.messages.size(), std::size_t{1});
  QVERIFY(s.dialogs.messages[0].text.startsWith("Ne mogu spremiti datoteku "));
  QVERIFY(s.window->isVisible());
  QVERIFY(s.dialogs.openRequests.empty());
  QCOMPARE(s.window->experiment().I, 77);
  QVERIFY(s.window->isModified());
  // No stop is requested, so closing was abandoned along with the load.
  QVERIFY(!s.window->stopRequested());
  QCOMPARE(s.w()->windowTitle(), QString("Kelmo - default"));
}

// F1 on the function number makes the help window active; closing the main window then still
// takes over the value typed there and asks about it.
void ProjectTest::closingWhileHelpIsActiveTakesOverTheTypedValue() {
  Session s;
  s.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(s.w()));
  // Field 1025 holds the function number, stored as RBR_FJE.
  auto* function = control<QLineEdit>(s.w(), 1025);
  function->setFocus();
  type(function, "41");
  // F1 on this field opens the help window.
  QTest::keyClick(function, Qt::Key_F1);
  QVERIFY(s.window->helpWindow() && s.window->helpWindow()->isVisible());
  s.window->helpWindow()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(s.window->helpWindow()));
  // Focus is no longer in the main window, so the typed value cannot have been taken over by
  // leaving the field there.
  QVERIFY(QApplication::focusWidget() == nullptr || QApplication::focusWidget()->window() != s.w());

  // "Odustani" keeps the window open, yet the question already saw the typed value 41.
  s.dialogs.answers.push_back(kAnswerCancel);
  s.window->close();
  QCOMPARE(s.dialogs.questions.size(), std::size_t{1});
  QCOMPARE(s.window->experiment().RBR_FJE, 41);
  QVERIFY(s.window->isVisible());
}

// QTEST_MAIN creates the application object and runs the slots; the .moc include is needed because
// the Q_OBJECT class sits in this .cpp file.
QTEST_MAIN(ProjectTest)
#include "project_test.moc"
