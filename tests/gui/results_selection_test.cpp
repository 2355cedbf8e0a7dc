// Showing results from the main window: the run-selection dialog (its lists in text order, its
// first items selected, the search for the chosen run, its messages and results) and the
// show-results command for each mode and display choice, with gnuplot replaced by a recorder.

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <optional>

#include "core/runner/run_index.h"
#include "gui/dialogs/cporukadlg.h"
#include "gui/results/codabirrezdlg.h"
#include "gui/results/crezdlg.h"
#include "gui/results/results_gnuplot.h"
#include "support/window_driver.h"

using namespace kelmo;
using namespace kelmo::test;

namespace {

// The message the show-results command gives when the output file field is empty.
const QString kNothingToShow =
    "Nema nikakvih rezultata za prikaz!\nMolim specificirajte izlaznu datoteku";

// One showRun call as the recorder received it.
struct RecordedRun {
  QString file;
  QString title;
  RunRecord record;
};

// Takes gnuplot's place in these tests by recording each call instead of starting anything; starts
// keeps one script list per start call, runs one entry per showRun call.
class RecordingGnuplot : public ResultsGnuplot {
 public:
  void start(const QStringList& scripts) override { starts.push_back(scripts); }
  void showRun(const QString& outputFile, const QString& title, const RunRecord& record) override {
    runs.push_back({outputFile, title, record});
  }
  std::vector<QStringList> starts;
  std::vector<RecordedRun> runs;
};

// V_POP, BR_B, M, BR_MUT of one combination.
using Combination = std::array<int, 4>;

// An output file: every combination run `runs` times, each run with one result line that names
// its combination's place in the list and its run number, then the aggregate lines.
QByteArray series(const QList<Combination>& combinations, int runs) {
  // For example, two combinations with runs 2 give, per combination, two #PAR lines each followed
  // by its result line, then three aggregate lines: 2 × (2 × 2 + 3) = 14 lines.
  QByteArray text;
  for (qsizetype c = 0; c < combinations.size(); ++c) {
    const Combination& v = combinations[c];
    for (int run = 1; run <= runs; ++run) {
      // VRSTA is written as run/total, so with runs 12 the last #PAR line of a combination ends in
      // VRSTA=12/12.
      text += QString::asprintf("#PAR V_POP=%d, BR_B=%d, M=%d, BR_MUT=%d, VRSTA=%d/%d\r\n", v[0],
                                v[1], v[2], v[3], run, runs)
                  .toLatin1();
      // The combination index c counts from 0, so the lines a view shows tell which combination's
      // run it was.
      text += QString::asprintf("  100: combination %d run %d\r\n", int(c), run).toLatin1();
    }
    text += "#ANA1 1.00\r\n#ANA2 5\r\n#ANA3 1.000000\r\n";
  }
  return text;
}

// Writes the bytes to name in dir and returns the full path; a failed open aborts the whole test
// program through qFatal.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(bytes);
  return path;
}

// Indexes the file through RunIndex with a progress object nobody watches; a read failure aborts
// with the index's message.
std::vector<RunRecord> readIndex(const QString& path) {
  RunIndex index;
  ReadProgress quiet;
  std::string message;
  if (!index.read(path.toStdString(), quiet, message)) qFatal("index: %s", message.c_str());
  return index.records();
}

// Item texts in display order, which is what the ordering checks compare.
QStringList items(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

// Makes the one item with exactly this text current; no match or several matches abort the test
// program, so a wrong expected text cannot pass silently.
void select(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  if (found.size() != 1) qFatal("no item %s", qPrintable(text));
  list->setCurrentItem(found.front());
}

// What a text view showed: its title and its lines.
struct SeenView {
  QString title;
  QStringList lines;
};

// Closes the next text view and tells what it showed.
std::shared_ptr<std::optional<SeenView>> closeNextView() {
  // The handler is registered now and runs when the next modal opens, which happens inside a later
  // click; the shared optional outlives this function and stays empty when that modal is not a
  // text view.
  auto seen = std::make_shared<std::optional<SeenView>>();
  onNextModal([seen](QWidget* modal) {
    auto* view = qobject_cast<CRezDlg*>(modal);
    if (view) {
      SeenView shown{view->windowTitle(), {}};
      for (std::int64_t i = 0; i < view->lines().lineCount(); ++i)
        shown.lines << QString::fromStdString(view->lines().text(i));
      *seen = shown;
    }
    // Every modal is closed, text view or not, so the click that opened it can return.
    modal->close();
  });
  return seen;
}

}  // namespace

// Each test either builds the run-selection dialog directly or drives the main window through
// Session, checking the messages its dialogs object collected.
class ResultsSelectionTest : public QObject {
  Q_OBJECT

 private slots:
  // A run prints its first line only once its best improves by O percent, which for some seeds
  // takes longer than a test may wait: the window's runs here use one fixed seed.
  void initTestCase() { qputenv("KELMO_SEED", "7"); }
  void listsInTextOrderWithTheFirstItemsSelected();
  void damagedRunCountListsABoundedNumberOfRuns();
  void showSelectedFindsTheFirstMatchingRun();
  void enterEscAndStopResults();
  void strayClicksKeepTheSelection();
  void showResultsCommand_data();
  void showResultsCommand();
  void latestResultWhileRunning();
};

// Four combinations with 12 runs each exercise the ordering: values are sorted as text, so V_POP
// gives 10, 100, 20 and the runs give 1, 10, 11, 12, 2 and so on up to 9.
void ResultsSelectionTest::listsInTextOrderWithTheFirstItemsSelected() {
  QTemporaryDir dir;
  const QString path = writeFile(
      dir, "s.izl", series({{10, 8, 5, 3}, {20, 8, 5, 3}, {100, 8, 5, 3}, {10, 9, 105, 3}}, 12));
  const std::vector<RunRecord> records = readIndex(path);
  FakeDialogs dialogs;
  COdabirRezDlg dialog(dialogs, nullptr, COdabirRezDlg::ShowAsText, path, records,
                       std::make_unique<CPorukaDlg>(), nullptr);
  QVERIFY(dialog.initialise());
  QCOMPARE(dialog.windowTitle(), "Prikaz rezultata - " + path);

  // Going by the series values, control 1088 holds V_POP, 1087 BR_B, 1086 M, 1085 BR_MUT and 1089
  // the run number; BR_B and M appear with two digits, 8 as 08, while 105 keeps its three.
  const QList<std::pair<int, QStringList>> expected = {
      {1088, {"10", "100", "20"}},
      {1087, {"08", "09"}},
      {1086, {"05", "105"}},
      {1085, {"03"}},
      {1089, {"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"}}};
  for (const auto& [id, texts] : expected) {
    auto* list = control<QListWidget>(&dialog, id);
    QCOMPARE(items(list), texts);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().front()->text(), texts.front());
  }
  QVERIFY(dialogs.messages.empty());
}

// A run count of two billion in VRSTA must not produce that many list items: the run list stops at
// kMaxListedRuns and still selects 1.
void ResultsSelectionTest::damagedRunCountListsABoundedNumberOfRuns() {
  QTemporaryDir dir;
  const QString path = writeFile(
      dir, "s.izl",
      "#PAR V_POP=10, BR_B=8, M=5, BR_MUT=3, VRSTA=1/2000000000\r\n  1: x\r\n#ANA1 0.00\r\n");
  const std::vector<RunRecord> records = readIndex(path);
  FakeDialogs dialogs;
  COdabirRezDlg dialog(dialogs, nullptr, COdabirRezDlg::ShowAsText, path, records,
                       std::make_unique<CPorukaDlg>(), nullptr);
  QVERIFY(dialog.initialise());
  auto* runs = control<QListWidget>(&dialog, 1089);
  QCOMPARE(runs->count(), kMaxListedRuns);
  QCOMPARE(runs->selectedItems().front()->text(), QString("1"));
}

void ResultsSelectionTest::showSelectedFindsTheFirstMatchingRun() {
  QTemporaryDir dir;
  // The same combination twice in one file: the first one is shown.
  const QString path =
      writeFile(dir, "s.izl", series({{10, 8, 5, 3}, {20, 8, 5, 4}, {10, 8, 5, 3}}, 2));
  const std::vector<RunRecord> records = readIndex(path);
  FakeDialogs dialogs;
  RecordingGnuplot gnuplot;
  for (auto mode : {COdabirRezDlg::ShowAsText, COdabirRezDlg::ShowWithGnuplot}) {
    COdabirRezDlg dialog(dialogs, nullptr, mode, path, records, std::make_unique<CPorukaDlg>(),
                         &gnuplot);
    QVERIFY(dialog.initialise());
    // With the first items preselected, choosing run 2 matches combination 0's second run;
    // combination 2 repeats the same values and is passed over.
    select(control<QListWidget>(&dialog, 1089), "2");
    std::shared_ptr<std::optional<SeenView>> seen;
    // The handler must be in place before the click, because the text view opens, and must be
    // closed, during it.
    if (mode == COdabirRezDlg::ShowAsText) seen = closeNextView();
    control<QPushButton>(&dialog, 1001)->click();
    // The selected values as the lists show them, 8 as 08, followed by the run number.
    const QString title = "V_POP=10, BR_B=08, M=05, BR_MUT=03, VRSTA=2";
    if (mode == COdabirRezDlg::ShowAsText) {
      QVERIFY(seen->has_value());
      QCOMPARE((*seen)->title, title);
      // The result lines up to the next "#PAR": here the combination's aggregates too.
      QCOMPARE((*seen)->lines, (QStringList{"  100: combination 0 run 2", "#ANA1 1.00", "#ANA2 5",
                                            "#ANA3 1.000000"}));
      QVERIFY(gnuplot.runs.empty());
    } else {
      // In gnuplot mode nothing is shown as text; the recorder gets exactly one run, carrying the
      // same record the index holds at position 1.
      QCOMPARE(gnuplot.runs.size(), size_t(1));
      QCOMPARE(gnuplot.runs[0].file, path);
      QCOMPARE(gnuplot.runs[0].title, title);
      QCOMPARE(gnuplot.runs[0].record.resultOffset, records[1].resultOffset);
      QCOMPARE(gnuplot.runs[0].record.resultLines, records[1].resultLines);
    }
  }

  // Values that no run has together: the message, and the dialog stays.
  COdabirRezDlg dialog(dialogs, nullptr, COdabirRezDlg::ShowAsText, path, records,
                       std::make_unique<CPorukaDlg>(), &gnuplot);
  QVERIFY(dialog.initialise());
  dialog.show();
  // Only combination 1 has BR_MUT 4, and its V_POP is 20, so with 10 still selected no run
  // matches.
  select(control<QListWidget>(&dialog, 1085), "04");  // with V_POP 10 selected
  control<QPushButton>(&dialog, 1001)->click();
  QCOMPARE(dialogs.messageTexts(), QStringList{kNoMatchingRun});
  QVERIFY(dialog.isVisible());

  // "Prikaži sve" shows the whole file, titled with its name, in either display mode.
  auto seen = closeNextView();
  control<QPushButton>(&dialog, 1000)->click();
  QVERIFY(seen->has_value());
  QCOMPARE((*seen)->title, path);
  // Three combinations of two runs, each run a #PAR and a result line, plus three aggregate lines
  // per combination: 3 × 2 × 2 + 3 × 3 = 21.
  QCOMPARE((*seen)->lines.size(), 3 * 2 * 2 + 3 * 3);
  QVERIFY(dialog.isVisible());
}

void ResultsSelectionTest::enterEscAndStopResults() {
  QTemporaryDir dir;
  const std::vector<RunRecord> records =
      readIndex(writeFile(dir, "s.izl", series({{10, 8, 5, 3}}, 1)));
  FakeDialogs dialogs;
  // Return and Enter both accept with kSelectionOk and Escape cancels with kSelectionCancel; each
  // key gets a new dialog.
  for (auto [key, result] :
       {std::pair{Qt::Key_Return, kSelectionOk}, std::pair{Qt::Key_Enter, kSelectionOk},
        std::pair{Qt::Key_Escape, kSelectionCancel}}) {
    COdabirRezDlg dialog(dialogs, nullptr, COdabirRezDlg::ShowWithGnuplot, "s.izl", records,
                         std::make_unique<CPorukaDlg>(), nullptr);
    // key is copied into its own capture because a structured binding cannot be captured by name
    // before C++20.
    onNextModal([key = key](QWidget* modal) {
      // Enter on a list or a button still closes the dialog.
      QTest::keyClick(modal->findChild<QListWidget*>("1088"), key);
    });
    QCOMPARE(dialog.exec(), result);
  }

  // "Prekini" pressed while the lists fill: result 0, and the dialog is never shown.
  auto progress = std::make_unique<CPorukaDlg>();
  // The progress dialog is created and its button 2 pressed before exec, so the stop is already
  // requested when the dialog starts filling its lists.
  progress->create(nullptr);
  control<QPushButton>(progress.get(), 2)->click();
  COdabirRezDlg dialog(dialogs, nullptr, COdabirRezDlg::ShowAsText, "s.izl", records,
                       std::move(progress), nullptr);
  // exec returns kSelectionStopped without showing the dialog or giving any message.
  QCOMPARE(dialog.exec(), kSelectionStopped);
  QVERIFY(!dialog.isVisible());
  QVERIFY(dialogs.messages.empty());
}

// A list box keeps a selection once it has one: a click below the last item or a Ctrl+click on
// the selected item leaves it selected, and the chosen run is still found.
void ResultsSelectionTest::strayClicksKeepTheSelection() {
  QTemporaryDir dir;
  const QString path = writeFile(dir, "s.izl", series({{10, 8, 5, 3}, {20, 8, 5, 3}}, 2));
  const std::vector<RunRecord> records = readIndex(path);
  FakeDialogs dialogs;
  RecordingGnuplot gnuplot;
  COdabirRezDlg dialog(dialogs, nullptr, COdabirRezDlg::ShowWithGnuplot, path, records,
                       std::make_unique<CPorukaDlg>(), &gnuplot);
  QVERIFY(dialog.initialise());
  // The fixed size and the wait for exposure let the lists lay out, so viewport sizes and item
  // rectangles are real when the clicks are placed.
  dialog.resize(700, 400);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // Non-first values are selected, so the title checked at the end shows that the selection
  // outlived the clicks.
  select(control<QListWidget>(&dialog, 1088), "20");
  select(control<QListWidget>(&dialog, 1089), "2");
  for (int id : {1088, 1087, 1086, 1085, 1089}) {
    auto* list = control<QListWidget>(&dialog, id);
    const QString chosen = list->selectedItems().front()->text();
    QWidget* area = list->viewport();
    // A click near the bottom edge of the viewport, below the items.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() / 2, area->height() - 3));
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().front()->text(), chosen);
    const QRect item = list->visualItemRect(list->selectedItems().front());
    // A Ctrl+click on the selected item itself, which must not leave the list with an empty
    // selection.
    QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier, item.center());
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().front()->text(), chosen);
  }
  control<QPushButton>(&dialog, 1001)->click();
  QVERIFY2(dialogs.messages.empty(), qPrintable(dialogs.messageTexts().join('|')));
  QCOMPARE(gnuplot.runs.size(), std::size_t{1});
  QCOMPARE(gnuplot.runs[0].title, QString("V_POP=20, BR_B=08, M=05, BR_MUT=03, VRSTA=2"));
}

// How a data row answers the modal the command opens: not at all, by closing the text view, or
// with a key on the selection dialog.
enum class Answer { None, CloseView, Enter, Escape };

// In these rows 1049 is one experiment, 1050 series 1 and 1051 series 2; only mode 1050 is
// answered with Enter or Escape on the selection dialog.
void ResultsSelectionTest::showResultsCommand_data() {
  QTest::addColumn<int>("mode");  // 1049, 1050 or 1051
  QTest::addColumn<bool>("gnuplot");
  QTest::addColumn<QString>("file");  // "good", "bad" or "" for none
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("expectedView");        // title of the text view; "" for none
  // Each expected start is one start call's script list joined with |, with good replaced by the
  // file's path; the Enter row expects one start with an empty list, which joins to an empty
  // string.
  QTest::addColumn<QStringList>("expectedStarts");  // "-" for no start; items joined with "|"
  QTest::addColumn<QString>("expectedMessage");

  const QString noData = QString::fromUtf8(kNoSuitableData);
  QTest::newRow("no file, text") << 1049 << false << "" << int(Answer::None) << "" << QStringList{}
                                 << kNothingToShow;
  QTest::newRow("no file, gnuplot")
      << 1050 << true << "" << int(Answer::None) << "" << QStringList{} << kNothingToShow;
  QTest::newRow("one experiment, text")
      << 1049 << false << "good" << int(Answer::CloseView) << "good" << QStringList{} << "";
  QTest::newRow("series 2, text") << 1051 << false << "good" << int(Answer::CloseView) << "good"
                                  << QStringList{} << "";
  QTest::newRow("one experiment, gnuplot")
      << 1049 << true << "good" << int(Answer::None) << "" << QStringList{"good"} << "";
  QTest::newRow("series 2, gnuplot")
      << 1051 << true << "good" << int(Answer::None) << "" << QStringList{"good"} << "";
  QTest::newRow("series 1, text, Esc")
      << 1050 << false << "good" << int(Answer::Escape) << "" << QStringList{} << "";
  QTest::newRow("series 1, gnuplot, Enter: no script")
      << 1050 << true << "good" << int(Answer::Enter) << "" << QStringList{""} << "";
  QTest::newRow("series 1, gnuplot, Esc: nothing")
      << 1050 << true << "good" << int(Answer::Escape) << "" << QStringList{} << "";
  // A file with no #PAR line gives kNoSuitableData in both display modes and starts nothing.
  QTest::newRow("series 1, text, no runs in the file")
      << 1050 << false << "bad" << int(Answer::None) << "" << QStringList{} << noData;
  QTest::newRow("series 1, gnuplot, no runs in the file")
      << 1050 << true << "bad" << int(Answer::None) << "" << QStringList{} << noData;
}

void ResultsSelectionTest::showResultsCommand() {
  QFETCH(int, mode);
  QFETCH(bool, gnuplot);
  QFETCH(QString, file);
  QFETCH(int, answer);
  QFETCH(QString, expectedView);
  QFETCH(QStringList, expectedStarts);
  QFETCH(QString, expectedMessage);

  QTemporaryDir dir;
  const QString good = writeFile(dir, "good.izl", series({{10, 8, 5, 3}}, 2));
  const QString bad = writeFile(dir, "bad.izl", "no runs here\r\n");
  // good, bad, or an empty path that leaves the output field empty.
  const QString path = file == "good" ? good : file == "bad" ? bad : QString();
  Session s;
  // The window takes ownership of the recorder; the raw pointer is kept to read its calls
  // afterwards, while the session keeps the window alive.
  auto recorder = std::make_unique<RecordingGnuplot>();
  RecordingGnuplot* recorded = recorder.get();
  s.window->setResultsGnuplot(std::move(recorder));
  // 1031 is the output file field; mode picks one of the three mode buttons, and 1096 or 1097
  // picks text or gnuplot display.
  control<QLineEdit>(s.w(), 1031)->setText(path);
  control<QRadioButton>(s.w(), mode)->click();
  control<QRadioButton>(s.w(), gnuplot ? 1097 : 1096)->click();

  std::shared_ptr<std::optional<SeenView>> seen;
  QString selectionTitle;  // of the run-selection dialog, when it opened
  switch (Answer(answer)) {
    case Answer::None:
      break;
    case Answer::CloseView:
      seen = closeNextView();
      break;
    case Answer::Enter:
    case Answer::Escape:
      // The title is recorded only when the modal is the selection dialog, so the later check
      // shows that dialog opened; the key goes to whichever modal opened.
      onNextModal([&selectionTitle, answer](QWidget* modal) {
        if (qobject_cast<COdabirRezDlg*>(modal)) selectionTitle = modal->windowTitle();
        QTest::keyClick(modal, Answer(answer) == Answer::Enter ? Qt::Key_Return : Qt::Key_Escape);
      });
      break;
  }
  // Button 1039 runs the show-results command; all modal handling happens inside this click.
  control<QPushButton>(s.w(), 1039)->click();

  QCOMPARE(s.dialogs.messageTexts(),
           expectedMessage.isEmpty() ? QStringList{} : QStringList{expectedMessage});
  if (!expectedView.isEmpty()) {
    QVERIFY(seen && seen->has_value());
    QCOMPARE((*seen)->title, path);
  }
  if (Answer(answer) == Answer::Enter || Answer(answer) == Answer::Escape) {
    QCOMPARE(selectionTitle, "Prikaz rezultata - " + path);
  }
  QStringList starts;
  for (const QStringList& scripts : recorded->starts) starts << scripts.join('|');
  QStringList expected;
  for (const QString& e : expectedStarts) expected << (e == "good" ? path : e);
  QCOMPARE(starts, expected);
  // In none of these rows does the command reach showRun.
  QVERIFY(recorded->runs.empty());
  QVERIFY(s.window->isEnabled());  // the progress window gave the window back
}

// Control 1019 set to a billion makes a run that only a stop ends; the label 1053 reads NOVI once
// a new result line is out.
void ResultsSelectionTest::latestResultWhileRunning() {
  QTemporaryDir dir;
  Session s({"-i", dir.filePath("out.izl")});
  typeAndLeave(s.w(), 1019, "1000000000");  // a run that ends only by a stop
  auto* indicator = control<QLabel>(s.w(), 1053);
  std::optional<SeenView> seen;
  QString indicatorAfter = "unset";

  // Once the first result line is out, show it; then stop the run.
  QTimer poll;
  // Every 5 ms while the window runs: once the label shows NOVI, polling stops, the next text view
  // is captured, show results is pressed mid-run, and the label is read back before the stop is
  // requested.
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!s.window->isRunning() || indicator->text() != "NOVI") return;
    poll.stop();
    auto shown = closeNextView();
    control<QPushButton>(s.w(), 1039)->click();
    if (shown->has_value()) seen = **shown;
    indicatorAfter = indicator->text();
    s.window->requestStop();
  });
  QTimer guard;
  guard.setSingleShot(true);
  // A stop after 60 seconds whatever happens, so a run that never reports a result ends the test
  // instead of hanging it.
  QObject::connect(&guard, &QTimer::timeout, [&] { s.window->requestStop(); });
  guard.start(60000);
  poll.start();
  // Both timers fire while this click runs the experiment; the checks below need the run to have
  // ended by the time it returns.
  control<QPushButton>(s.w(), 1001)->click();

  QVERIFY(seen.has_value());
  // While running, the view shows the temporary data file with one line holding f(x)=, and showing
  // it clears the label.
  QCOMPARE(seen->title, QString("~tmpdata.tmp"));
  QCOMPARE(seen->lines.size(), 1);
  QVERIFY2(seen->lines[0].contains("f(x)="), qPrintable(seen->lines[0]));
  QCOMPARE(indicatorAfter, QString());
  QVERIFY(s.dialogs.messages.empty());
}

QTEST_MAIN(ResultsSelectionTest)
#include "results_selection_test.moc"
